// The font table: its order and lookups over families the test reports, the default and
// Symbol entries, the external font record, the factory text styles, the font menu, and
// the Symbol fallback of the tests' own fonts (Arial resolves to a family without the
// angle sign, which the Symbol face has).
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <cstring>
#include <string>
#include <vector>

#include "gobjutil/recent_fonts.h"
#include "mfs/mfs_style.h"
#include "port/text/font_fallback.h"
#include "port/text/font_table.h"
#include "porvane/os/os_fonts.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// The defaults describe an upright sans-serif TrueType family: 0x22 and weight 400 raise no flag,
// so a test passes only what it is about.
FontFamilyReport Family(const char16_t* face, int32_t fontType = kFontTypeTrueType, uint8_t charSet = 0,
                        uint8_t pitchAndFamily = 0x22, int32_t weight = 400) {
  FontFamilyReport r{};
  r.face = face;
  r.charSet = charSet;
  r.pitchAndFamily = pitchAndFamily;
  r.weight = weight;
  r.fontType = fontType;
  return r;
}

// The enumerator is a function without arguments, so the families reach it through this global.
// Build fills it before the table asks.
std::vector<FontFamilyReport> gReports;
std::vector<FontFamilyReport> ReportedFamilies() { return gReports; }

// Takes a font number, which counts from 1. The table's index counts from 0, so number = index + 1
// throughout these tests.
std::u16string Face(int32_t fontNumber) { return FontTable_GetEntry(fontNumber)->faceName; }

// Reads a stored record back into a font number. The start value -1 is no font number, so a call
// that wrote nothing would show. The record's length travels in the context, and an empty record
// is passed as null with length 0.
int32_t Internalized(const std::vector<uint8_t>& record) {
  int32_t font = -1;
  const OS_FontRecordContext context{nullptr, static_cast<uint32_t>(record.size())};
  OS_InternalizeFontData(&font, record.empty() ? nullptr : record.data(), &context);
  return font;
}

// Lays out a record as two bytes of flags, the face with its terminator, and two zero bytes.
// "Arial" takes 2 + 5 + 1 + 2 = 10 bytes.
std::vector<uint8_t> Record(const char* face) {
  std::vector<uint8_t> record(2 + std::strlen(face) + 1 + 2, 0);
  std::memcpy(record.data() + 2, face, std::strlen(face) + 1);
  return record;
}

class FontTableTest : public CoreTest {
 protected:
  // The table and its default indices are global, so they are rebuilt here from the installed
  // fonts. Otherwise the next test would see this one's families.
  void TearDown() override {
    FontTable_SetEnumerator(nullptr);
    FontTable_Initialize();
    FontTable_SetDefaults();
    RecentFonts_Clear();
    CoreTest::TearDown();
  }
  // The defaults are looked up in the finished table, so FontTable_SetDefaults comes after
  // FontTable_Initialize. A failed ASSERT leaves only this helper, and the test itself carries on.
  void Build(std::vector<FontFamilyReport> reports) {
    gReports = std::move(reports);
    FontTable_SetEnumerator(ReportedFamilies);
    ASSERT_EQ(FontTable_Initialize(), 1);
    ASSERT_EQ(FontTable_SetDefaults(), 1);
  }
  // A null enumerator makes the table use the installed fonts in place of reported ones.
  void BuildInstalled() {
    FontTable_SetEnumerator(nullptr);
    ASSERT_EQ(FontTable_Initialize(), 1);
    ASSERT_EQ(FontTable_SetDefaults(), 1);
  }
};

TEST_F(FontTableTest, FacesSortByCodeUnitsAndLookupsIgnoreCaseTakingTheFirst) {
  Build({Family(u"arial"), Family(u"Zapf"), Family(u"Arial"), Family(u"Times New Roman"), Family(u"Tahoma")});
  // Entry 0 is Tahoma (the preferred default); then "Arial" < "Tahoma" < "Times New Roman"
  // < "Zapf" < "arial": capitals sort before small letters.
  ASSERT_EQ(FontTable_GetSize(), 6);
  EXPECT_EQ(Face(1), u"Tahoma");
  const std::u16string order[] = {u"Arial", u"Tahoma", u"Times New Roman", u"Zapf", u"arial"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Face(i + 2), order[i]) << i;
  // These lookups return an index, so Arial is 1 here although its font number is 2. A face that
  // is not found gives 0, the same index as the default entry.
  EXPECT_EQ(FontTable_FindFontIndex(u"ARIAL"), 1);
  EXPECT_EQ(FontTable_FindFontIndex(u"Helvetica"), 0);
  // The order of the list decides, not that of the table: Helvetica is missing, so zapf at index 4
  // wins over Arial at index 1.
  EXPECT_EQ(FontTable_FindFirstFontInList(u"Helvetica|zapf|Arial"), 4);
  EXPECT_EQ(FontTable_FindFirstFontInList(u"Helvetica|Courier"), 0);
  // Tahoma is in the table twice, and this index is its sorted place, not the copy at 0.
  EXPECT_EQ(gDefaultFontIndex, 2);
  EXPECT_EQ(gArialFontIndex, 1);
  EXPECT_EQ(gTimesFontIndex, 3);

  // Stored names: case-insensitive, the first in sort order; old names of other systems.
  EXPECT_EQ(Internalized(Record("arial")), 2);
  // A stored Geneva opens as Arial, font 2, and a stored times as Times New Roman, whose index 3
  // makes it font 4.
  EXPECT_EQ(Internalized(Record("Geneva")), 2);
  EXPECT_EQ(Internalized(Record("times")), 4);
  EXPECT_EQ(Internalized(Record("Tahoma")), 1);  // the default's own face is font 1
  EXPECT_EQ(Internalized(Record("No Such Face")), 1);
  EXPECT_EQ(Internalized({}), 1);
}

TEST_F(FontTableTest, DuplicatesKeepTheFirstUnlessATrueTypeFamilyReplacesIt) {
  // Mono begins as a raster font, is replaced by the TrueType one with character set 2, and then
  // keeps it against the later raster one. Plain is TrueType from the start and stays. The three
  // entries are the default, which is Mono as the first reported, then Mono and Plain.
  Build({Family(u"Mono", kFontTypeRaster, 0), Family(u"Mono", kFontTypeTrueType, 2), Family(u"Mono", kFontTypeRaster, 255),
         Family(u"Plain", kFontTypeTrueType, 0), Family(u"Plain", kFontTypeRaster, 2)});
  ASSERT_EQ(FontTable_GetSize(), 3);
  EXPECT_EQ(FontTable_GetEntry(2)->fontType, kFontTypeTrueType);
  EXPECT_EQ(FontTable_GetEntry(2)->charSet, 2);
  EXPECT_EQ(FontTable_GetEntry(3)->fontType, kFontTypeTrueType);
  EXPECT_EQ(FontTable_GetEntry(3)->charSet, 0);
}

TEST_F(FontTableTest, TheDefaultIsTahomaElseSystemElseTheFirstReported) {
  struct Case {
    std::vector<const char16_t*> faces;
    const char16_t* expected;
  };
  // Tahoma wins wherever it is reported, and System comes next. In the last case Zeta is chosen
  // because it was reported first, although Alpha sorts before it.
  const Case cases[] = {
      {{u"Zeta", u"System", u"Tahoma", u"Alpha"}, u"Tahoma"},
      {{u"Tahoma", u"System"}, u"Tahoma"},
      {{u"Zeta", u"System", u"Alpha"}, u"System"},
      {{u"Zeta", u"Alpha"}, u"Zeta"},
  };
  for (const Case& c : cases) {
    std::vector<FontFamilyReport> reports;
    for (const char16_t* f : c.faces) reports.push_back(Family(f));
    Build(reports);
    EXPECT_EQ(Face(1), c.expected);
    // The default entry and the default's sorted place must name the same face.
    EXPECT_EQ(Face(gDefaultFontIndex + 1), c.expected);
  }
}

TEST_F(FontTableTest, WithoutASymbolFontTheSymbolIndexStaysAtTheFirstFamily) {
  // Without a Symbol family the index is 1, the first entry after the default, here Alpha. With
  // one, the order is Alpha, Beta, Symbol and the index is 3.
  Build({Family(u"Beta"), Family(u"Alpha")});
  EXPECT_EQ(gSymbolFontIndex, 1);
  Build({Family(u"Beta"), Family(u"Symbol", kFontTypeTrueType, 2, 0x52), Family(u"Alpha")});
  EXPECT_EQ(gSymbolFontIndex, 3);
  EXPECT_TRUE(FontTable_GetEntry(gSymbolFontIndex + 1)->flags & kFontFlagSymbol);
}

TEST_F(FontTableTest, FlagsComeFromFamilyPitchWeightAndSlant) {
  struct Case {
    uint8_t pitchAndFamily;
    int32_t weight;
    uint8_t italic;
    uint16_t flags;
  };
  // The high half of the byte is the family (1 roman, 3 modern, 4 script) and its lowest bit marks
  // fixed pitch. 0x41 has that bit too, yet only the script flag is expected. A weight of 0 means
  // unknown and does not count as light.
  const Case cases[] = {
      {0x12, 400, 0, kFontFlagSerif},      {0x41, 400, 0, kFontFlagScript},
      {0x31, 400, 0, kFontFlagFixedPitch}, {0x11, 400, 0, kFontFlagSerif},  // roman wins over fixed
      {0x22, 300, 0, kFontFlagLight},      {0x22, 700, 1, kFontFlagBold | kFontFlagItalic},
      {0x22, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FontFamilyReport r = Family(u"Face", kFontTypeTrueType, 0, c.pitchAndFamily, c.weight);
    r.italic = c.italic;
    Build({r});
    // A single family fills both the default entry and its own, so font 2 is the reported one.
    EXPECT_EQ(FontTable_GetEntry(2)->flags, c.flags) << int(c.pitchAndFamily) << " " << c.weight;
  }
}

TEST_F(FontTableTest, AFontNumberBeyondTheTableIsTheDefaultFont) {
  Build({Family(u"Tahoma"), Family(u"Arial")});
  // The pointers are compared, not the contents: a number out of range gives the default entry
  // itself, never null.
  EXPECT_EQ(FontTable_GetEntry(0), FontTable_GetEntry(1));
  EXPECT_EQ(FontTable_GetEntry(-7), FontTable_GetEntry(1));
  EXPECT_EQ(FontTable_GetEntry(99), FontTable_GetEntry(1));
  MFS_Style style{};
  OS_InitPlainTextStyle(&style);
  style.attr[kMFSStyle_Font] = 99;
  QFont font;
  MakeMFSLogFont(&style, &font);
  EXPECT_EQ(font.family(), FontTable_GetEntry(1)->family);
}

TEST_F(FontTableTest, TheExternalRecordHoldsFlagsAndTheTerminatedFaceAndRoundTrips) {
  Build({Family(u"Tahoma"), Family(u"Arial", kFontTypeTrueType, 0, 0x12, 700)});
  uint8_t record[16];
  // The filling byte shows whether anything is written beyond the ten bytes of the record.
  std::memset(record, 0xEE, sizeof record);
  // With a null buffer the call only reports the size, so a caller can ask first and then
  // allocate. Both calls must agree on 10.
  ASSERT_EQ(OS_ExternalizeFontData_NumBytes(nullptr, 2, nullptr), 10);
  ASSERT_EQ(OS_ExternalizeFontData_NumBytes(record, 2, nullptr), 10);
  // The flags are stored low byte first.
  EXPECT_EQ(record[0] | (record[1] << 8), kFontFlagSerif | kFontFlagBold);
  EXPECT_EQ(std::memcmp(record + 2, "Arial\0\0\0", 8), 0);
  EXPECT_EQ(record[10], 0xEE);
  EXPECT_EQ(Internalized(std::vector<uint8_t>(record, record + 10)), 2);
  // Font 0 is written as the default font, just as font 1 is.
  EXPECT_EQ(OS_ExternalizeFontData_NumBytes(nullptr, 0, nullptr), OS_ExternalizeFontData_NumBytes(nullptr, 1, nullptr));

  // The table has three entries, so 4 is the first number beyond it. Unlike FontTable_GetEntry,
  // writing does not fall back to the default: it returns 0 and leaves one warning.
  EXPECT_EQ(OS_ExternalizeFontData_NumBytes(record, 4, nullptr), 0);
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("doesn't have a record of this font"), std::string::npos);
}

TEST_F(FontTableTest, DamagedRecordsOpenAsTheDefaultFont) {
  // Arial is font 2 here, so a result of 1 shows that the damaged name was given up and not
  // matched in part.
  Build({Family(u"Tahoma"), Family(u"Arial")});
  // The name runs to the end of the record with no terminator, so the reader must stop at the
  // given length and not search on.
  std::vector<uint8_t> unterminated = {0, 0, 'A', 'r', 'i', 'a', 'l'};
  EXPECT_EQ(Internalized(unterminated), 1);
  EXPECT_EQ(Internalized({0, 0}), 1);
  // The byte 0xC0 cannot occur in valid UTF-8, so the name cannot be converted.
  std::vector<uint8_t> invalid = Record("Ari\xC0l");
  EXPECT_EQ(Internalized(invalid), 1);
  // A face longer than any face is cut to 31 units before it is compared.
  EXPECT_EQ(Internalized(Record("ArialArialArialArialArialArialArialArial")), 1);
}

TEST_F(FontTableTest, FactoryStylesAndTheDefaultObjectFontComeFromTheirFaces) {
  // The numbers are 1 for the default, 2 for Arial, 3 for Tahoma and 4 for Times New Roman.
  Build({Family(u"Tahoma"), Family(u"Times New Roman", kFontTypeTrueType, 0, 0x12), Family(u"Arial")});
  MFS_Style style{};
  OS_GetFactoryTextStyle(0, &style);
  EXPECT_EQ(style.attr[kMFSStyle_Font], 4);
  EXPECT_EQ(style.attr[kMFSStyle_Size], 24);
  EXPECT_EQ(style.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(style.attr[kMFSStyle_Slant], 1);
  OS_GetFactoryTextStyle(2, &style);
  EXPECT_EQ(style.attr[kMFSStyle_Font], 2);
  EXPECT_EQ(style.attr[kMFSStyle_Size], 18);
  // The same style is used again, so the weight of 1 shows that the bold left by factory style 0
  // was overwritten.
  OS_GetFactoryTextStyle(7, &style);
  EXPECT_EQ(style.attr[kMFSStyle_Font], 1);
  EXPECT_EQ(style.attr[kMFSStyle_Size], 9);
  EXPECT_EQ(style.attr[kMFSStyle_Weight], 1);
  EXPECT_EQ(style.attr[kMFSStyle_ScriptLevel], 0);

  // This sets the size as well as the font: the 9 from the style above becomes 13.
  OS_SetDefaultTextStyleFont(&style);
  EXPECT_EQ(style.attr[kMFSStyle_Font], 2);
  EXPECT_EQ(style.attr[kMFSStyle_Size], 13);

  // Without the faces the factory styles use the default font.
  Build({Family(u"Tahoma")});
  OS_GetFactoryTextStyle(0, &style);
  EXPECT_EQ(style.attr[kMFSStyle_Font], 1);
  OS_SetDefaultTextStyleFont(&style);
  EXPECT_EQ(style.attr[kMFSStyle_Font], 1);
}

TEST_F(FontTableTest, CSSFamiliesSaySerifOrSansSerif) {
  Build({Family(u"Tahoma"), Family(u"Times New Roman", kFontTypeTrueType, 0, 0x12)});
  char16_t css[256];
  // Font 3 is Times New Roman, after the default and Tahoma. Its serif flag, from 0x12, picks the
  // generic name at the end.
  OS_GetFontCSSFamily(css, 3);
  EXPECT_EQ(std::u16string(css), u"\"Times New Roman\", serif");
  OS_GetFontCSSFamily(css, 1);
  EXPECT_EQ(std::u16string(css), u"\"Tahoma\", sans-serif");
}

TEST_F(FontTableTest, FontMenuItemsNameTheirFontsAndRecentFontsGoAboveThem) {
  // The sorted order is A&B, Arial, Tahoma, Zeta, as the ampersand comes before the letters.
  Build({Family(u"Tahoma"), Family(u"Arial"), Family(u"A&B"), Family(u"Zeta")});
  QMenu parent, fonts;
  fonts.addAction(QStringLiteral("Bold"));
  EXPECT_EQ(FontTable_AppendFontMenuItems(&fonts, &parent, 3), 5);
  const QList<QAction*> items = fonts.actions();
  ASSERT_EQ(items.size(), 5);
  // Item 0 is the Bold action that was there before. The default entry at index 0 gets no item, as
  // its face is listed at its own place.
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(items[k]->data().toInt(), 32899 + k);
    // The item of index k names font number k + 1.
    EXPECT_EQ(items[k]->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
              QString::fromStdU16String(Face(k + 1)));
  }
  EXPECT_EQ(items[1]->text(), QStringLiteral("A&&B"));

  FontTable_UpdateRecentFontsMenu();
  EXPECT_EQ(fonts.actions().size(), 5);  // nothing recent yet
  // The argument is an index, the same k that is added to 32899 in the item's data: 4 is Zeta and
  // 2 is Arial.
  FontTable_NoteRecentFont(4);
  FontTable_NoteRecentFont(2);
  FontTable_UpdateRecentFontsMenu();
  const QList<QAction*> after = fonts.actions();
  // The five items gain a title, two recent fonts and a separator, all placed between Bold and the
  // first font.
  ASSERT_EQ(after.size(), 9);
  EXPECT_EQ(after[1]->text(), QStringLiteral("Recent Fonts"));
  EXPECT_FALSE(after[1]->isEnabled());
  // In the order of the fonts, not of their use.
  EXPECT_EQ(after[2]->data().toInt(), 32899 + 2);
  EXPECT_EQ(after[3]->data().toInt(), 32899 + 4);
  EXPECT_TRUE(after[4]->isSeparator());
}

TEST_F(FontTableTest, InstalledFacesOfOtherSystemsGetEntriesThatDrawInTheirSubstitutes) {
  BuildInstalled();
  const int32_t arial = FontTable_FindFontIndex(u"Arial");
  const int32_t times = FontTable_FindFontIndex(u"Times New Roman");
  // Index 0 means not found, so these checks come before the indices are used.
  ASSERT_NE(arial, 0);
  ASSERT_NE(times, 0);
  EXPECT_EQ(gArialFontIndex, arial);
  EXPECT_EQ(gTimesFontIndex, times);
  EXPECT_NE(FontTable_GetEntry(gSymbolFontIndex + 1)->family, QString());
  EXPECT_EQ(Face(gSymbolFontIndex + 1), u"Symbol");
  EXPECT_TRUE(FontTable_GetEntry(times + 1)->flags & kFontFlagSerif);
  EXPECT_FALSE(FontTable_GetEntry(arial + 1)->flags & kFontFlagSerif);
  EXPECT_EQ(Internalized(Record("Geneva")), arial + 1);
  EXPECT_EQ(Internalized(Record("Times")), times + 1);

  MFS_Style style{};
  OS_GetFactoryTextStyle(0, &style);
  EXPECT_EQ(style.attr[kMFSStyle_Font], times + 1);
  QFont font;
  MakeMFSLogFont(&style, &font);
  EXPECT_TRUE(font.bold());
  EXPECT_EQ(font.pixelSize(), 24);
  EXPECT_EQ(font.family(), FontTable_GetEntry(times + 1)->family);
}

TEST_F(FontTableTest, CondensedAndExpandedFontsAreEightyAndAHundredAndTwentyFivePercentWide) {
  BuildInstalled();
  MFS_Style style{};
  OS_InitPlainTextStyle(&style);
  style.attr[kMFSStyle_Font] = static_cast<int16_t>(gArialFontIndex + 1);
  style.attr[kMFSStyle_Size] = 40;
  const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  // Sets the stretch in the shared style and measures the same text again, so the three widths
  // differ in nothing else. The cast is needed because QFontMetricsF takes a device that is not
  // const; measuring does not draw on it.
  const auto width = [&](int16_t stretch) {
    style.attr[kMFSStyle_Width] = stretch;
    return QFontMetricsF(MakeMFSFont(&style, nullptr), const_cast<QImage*>(&device)).horizontalAdvance("abcdefghijklmnop");
  };
  // Stretch 1 is normal, 2 condensed and 3 expanded.
  const double normal = width(1);
  EXPECT_NEAR(width(2) / normal, 0.80, 0.02);
  EXPECT_NEAR(width(3) / normal, 1.25, 0.02);
}

TEST_F(FontTableTest, AnAngleSignInATextFontWithoutItIsASymbolRunOfOneByte) {
  BuildInstalled();
  MFS_Style style{};
  OS_InitPlainTextStyle(&style);
  style.attr[kMFSStyle_Font] = static_cast<int16_t>(gArialFontIndex + 1);
  style.attr[kMFSStyle_Size] = 20;
  Win_FontDC dc;
  dc.font = MakeMFSFont(&style, nullptr);
  // The iterator changes the font in dc as it moves from run to run, so a copy is kept to compare
  // with.
  const QFont own = dc.font;

  const char16_t text[] = u"a\u2220b";
  FontFallbackIterator runs(text, 3, &dc, &style);
  // Begin returns true only if some character needs the Symbol font, and it stands on the first
  // run, here the "a".
  ASSERT_TRUE(runs.Begin());
  EXPECT_TRUE(runs.NeedsFallback());
  EXPECT_FALSE(runs.CurIsAnsi());
  EXPECT_EQ(runs.CurLength(), 1);
  EXPECT_EQ(runs.CurString()[0], u'a');
  EXPECT_GT(runs.CurWidth(), 0);
  runs.Next();
  ASSERT_TRUE(runs.CurIsAnsi());
  EXPECT_EQ(runs.CurLength(), 1);
  // The angle sign has code 208 in the Symbol font's own encoding, so this run is read as bytes
  // through CurStringA and not as UTF-16.
  EXPECT_EQ(runs.CurStringA()[0], 208);
  EXPECT_EQ(dc.font.family(), FontTable_GetEntry(gSymbolFontIndex + 1)->family);
  EXPECT_GT(runs.CurWidth(), 0);
  // The Symbol font really draws it.
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&image);
    const Win_FontDC drawing{&painter, dc.font};
    EXPECT_TRUE(Uniscribe_DrawSymbol(drawing, u'\u2220', 5, 5));
  }
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  // More than ten dark pixels mean a real glyph and not a stray dot.
  EXPECT_GT(dark, 10);
  runs.Next();
  EXPECT_FALSE(runs.CurIsAnsi());
  EXPECT_TRUE(runs.IsAtEnd());
  EXPECT_EQ(runs.CurString()[0], u'b');
  // Leaving the Symbol run puts the text font back, so "b" is measured and drawn in the style's
  // own font.
  EXPECT_EQ(dc.font, own);
  runs.Next();
  EXPECT_TRUE(runs.IsDone());

  // The font's own glyphs need no Symbol font; an empty text has no runs.
  FontFallbackIterator plain(u"abc", 3, &dc, &style);
  EXPECT_FALSE(plain.Begin());
  EXPECT_EQ(plain.CurLength(), 3);
  EXPECT_TRUE(plain.IsAtEnd());
  FontFallbackIterator empty(u"", 0, &dc, &style);
  EXPECT_FALSE(empty.Begin());
  EXPECT_TRUE(empty.IsDone());

  FontTableEntry* arial = FontTable_GetEntry(gArialFontIndex + 1);
  // The result is the Symbol code only if the family lacks the character, and 0 otherwise. The
  // name in braces follows the same rule, with null in place of 0.
  EXPECT_EQ(arial->GetSymbolFallback(u'\u2220'), 208);
  EXPECT_EQ(arial->GetSymbolFallback(u'\u03B1'), 0);  // the family has alpha
  EXPECT_EQ(arial->GetSymbolFallback(u'x'), 0);
  EXPECT_EQ(std::u16string(arial->GetMissingSymbolName(u'\u2220')), u"{angle}");
  EXPECT_EQ(arial->GetMissingSymbolName(u'\u03B1'), nullptr);
}

TEST_F(FontTableTest, AStartedIteratorPutsTheStylesFontBackWhenItEndsInASymbolRun) {
  BuildInstalled();
  MFS_Style style{};
  OS_InitPlainTextStyle(&style);
  style.attr[kMFSStyle_Font] = static_cast<int16_t>(gArialFontIndex + 1);
  Win_FontDC dc;
  dc.font = MakeMFSFont(&style, nullptr);
  const QFont own = dc.font;
  {
    // The text is a single angle sign, so the iterator is destroyed while the Symbol font is still
    // set in dc. Its destructor has to restore the font, as no further Next does it.
    FontFallbackIterator runs(u"\u2220", 1, &dc, &style);
    ASSERT_TRUE(runs.Begin());
    EXPECT_TRUE(runs.CurIsAnsi());
    EXPECT_NE(dc.font, own);
  }
  EXPECT_EQ(dc.font, own);
}

}  // namespace
