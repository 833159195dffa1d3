// The font and style tables of a body: built from the objects' styles, written as 1201 and
// 1203 triples, read back into platform fonts, and the oldest formats' per-object styles.
#include <gtest/gtest.h>

#include <vector>

#include "books/file_util.h"
#include "books/font_io.h"
#include "port/text/font_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "porvane/os/os_fonts.h"
#include "porvane/stream.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Takes caption styles through the font and style tables into triples and back. The fixture
// replaces the platform's font list by three fixed faces, so platform ids 1 to 3 exist on any
// machine. Write builds the tables, writes them to a memory stream, collects the triples for
// inspection and rewinds, so that a test can read the same stream back. The tables are shared
// state outside the fixture: a test terminates them before it starts reading, and teardown does so
// once more.
struct Written {
  std::vector<uint32_t> keys;
  std::vector<std::vector<uint8_t>> data;
};

FontFamilyReport Family(const char16_t* face) {
  FontFamilyReport r{};
  r.face = face;
  r.pitchAndFamily = 0x22;
  r.weight = 400;
  r.fontType = kFontTypeTrueType;
  return r;
}
std::vector<FontFamilyReport> ThreeFamilies() { return {Family(u"Arial"), Family(u"Courier New"), Family(u"Tahoma")}; }

class FontIOTest : public KindsTest {
 protected:
  // A platform font list of known faces, so that fonts 1 to 3 have records.
  void SetUp() override {
    KindsTest::SetUp();
    // The enumerator goes in before the table is initialized, so that the table is built from the
    // three faces. Teardown follows the same order with a null enumerator, to keep these faces out
    // of later tests.
    FontTable_SetEnumerator(ThreeFamilies);
    ASSERT_EQ(FontTable_Initialize(), 1);
    ASSERT_EQ(FontTable_SetDefaults(), 1);
    ASSERT_GE(FontTable_GetSize(), 3);
  }
  void TearDown() override {
    FontTable_SetEnumerator(nullptr);
    FontTable_Initialize();
    FontTable_SetDefaults();
    // Several tests end with the tables still built, so they are released here whatever state the
    // test left.
    Font_TerminateFontIOForWriting();
    if (stream_) {
      StreamClose(stream_, nullptr);
      StreamDispose(stream_);
    }
    KindsTest::TearDown();
  }
  GObj Caption(int16_t font, int16_t size) {
    const GObj g = FreeObject(TextKind, Caption_Genus);
    MFS_Style style;
    // All attributes get a value before font and size are set. Two captions made with equal
    // arguments therefore have equal styles, which the sharing tests rely on.
    MFS_Style_SetAllAttributes(&style, 0);
    style.attr[kMFSStyle_Font] = font;
    style.attr[kMFSStyle_Size] = size;
    MetaTextGObj_SetTextStyle(g, &style);
    return g;
  }
  // Builds the tables from the objects and writes them for the file version.
  Written Write(const std::vector<GObj>& objects, std::vector<int32_t>* indexes, int32_t fileVersion) {
    // Objects sit at entries 1 to n and entry 0 stays empty, while the count passed on is n. The
    // index starts as -2, so an entry that the table builder leaves alone stands out in the
    // indexes.
    std::vector<SaveTableEntry> entries(objects.size() + 1, SaveTableEntry{kNullMemRef, -2});
    for (size_t i = 0; i < objects.size(); ++i) entries[i + 1].object = objects[i];
    EXPECT_EQ(Font_InitializeFontIOForWriting(entries.data(), static_cast<int32_t>(objects.size())), 0);
    indexes->clear();
    for (size_t i = 1; i < entries.size(); ++i) indexes->push_back(entries[i].styleIndex);
    // The stream is kept for the test to read and for teardown to dispose. Write is meant to be
    // called once per test, since a second call would replace the only reference to the first
    // stream.
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream_), 0);
    const ArchiveVersionInfo info{1, 9, 4, fileVersion};
    EXPECT_EQ(Font_WriteFontAndStyleTables(stream_, &info), 0);
    StreamSeekByte(stream_, 0, 0);
    Written out;
    // Peeking does not consume the triple, and a key of 0 ends the loop. Each read allocates a new
    // block, which is copied and then disposed of here.
    for (uint32_t key; (key = StreamPeekTripleKey(stream_)) != 0;) {
      MemRef block = kNullMemRef;
      uint32_t size = 0;
      EXPECT_EQ(StreamReadTripleNewBuffer(stream_, &key, &size, &block, 0), 0);
      out.keys.push_back(key);
      out.data.emplace_back(GMem_Ptr<uint8_t>(block), GMem_Ptr<uint8_t>(block) + size);
      GMem_DisposeHandle(block);
    }
    StreamSeekByte(stream_, 0, 0);
    return out;
  }
  StreamID stream_ = 0;
};

TEST_F(FontIOTest, CaptionsInOneStyleShareOneFontAndOneStyle) {
  std::vector<int32_t> indexes;
  const Written w = Write({Caption(1, 14), Caption(1, 14), Caption(1, 14)}, &indexes, 5);
  EXPECT_EQ(w.keys, (std::vector<uint32_t>{kFontTripleKey, kStyleTripleKey}));
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 0, 0}));
  ASSERT_EQ(w.data[1].size(), 20u);
  EXPECT_EQ(w.data[1][0], 0);   // font number 0, not the platform id
  EXPECT_EQ(w.data[1][2], 14);  // the size
}

TEST_F(FontIOTest, StylesDifferingOnlyInScriptLevelGiveTwoEqualTriples) {
  std::vector<int32_t> indexes;
  const GObj a = Caption(1, 10);
  const GObj b = Caption(1, 10);
  // The copy starts from the style b already has, so script level is the one attribute in which
  // the two captions differ.
  MFS_Style lowered = MetaText_Data(b)->style;
  lowered.attr[kMFSStyle_ScriptLevel] = 2;
  MetaTextGObj_SetTextStyle(b, &lowered);
  const Written w = Write({a, b}, &indexes, 5);
  // Script level counts when styles are compared in memory, which gives two table entries, but it
  // is not among the stored bytes. The three triples are one font and two identical styles.
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(w.keys.size(), 3u);
  EXPECT_EQ(w.data[1], w.data[2]);
}

TEST_F(FontIOTest, VersionThreeWritesFontsButNoStyles) {
  std::vector<int32_t> indexes;
  // The two fonts differ, so both must appear, and no 1203 triple follows them.
  const Written w = Write({Caption(1, 10), Caption(2, 10)}, &indexes, 3);
  EXPECT_EQ(w.keys, (std::vector<uint32_t>{kFontTripleKey, kFontTripleKey}));
}

TEST_F(FontIOTest, TablesReadBackAsPlatformFontsAndOutOfRangeFontsFallBack) {
  std::vector<int32_t> indexes;
  // Fonts are numbered in order of first use: platform fonts 2, 1 and 3 become numbers 0, 1 and 2.
  // That is why number 0 reads back as font 2 and font 3 is found at index 2.
  Write({Caption(2, 10), Caption(1, 16), Caption(3, 12)}, &indexes, 5);
  Font_TerminateFontIOForWriting();
  const ArchiveVersionInfo info{1, 9, 4, 5};
  ASSERT_EQ(Font_InitializeFontIOForReading(&info), 0);
  ASSERT_EQ(Font_ReadFontTable(stream_, &info), 0);
  ASSERT_EQ(Font_GetFontCount(), 3);
  EXPECT_EQ(Font_GetPlatformFontID(0), 2);
  EXPECT_EQ(Font_FindFontIndex(3), 2);
  ASSERT_EQ(Font_ReadStyleTable(stream_), 0);
  ASSERT_EQ(Font_GetStyleCount(), 3);
  EXPECT_EQ(Font_GetStyleEntry(1)->style.attr[kMFSStyle_Font], 1);
  EXPECT_EQ(Font_GetStyleEntry(1)->style.attr[kMFSStyle_Size], 16);

  // A style naming font 7 of 3 reads with font 0's platform font; index 9 of 3 styles
  // reads as a new style that inherits everything.
  StreamID more = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &more), 0);
  // The font number is in the first two bytes, low byte first, and the size 11 in byte 2.
  uint8_t style[20] = {7, 0, 11};
  StreamWriteTriple(more, sizeof style, kStyleTripleKey, style);
  const uint8_t index[2] = {9, 0};
  StreamWriteTriple(more, sizeof index, kTextStyleTripleKey, index);
  StreamSeekByte(more, 0, 0);
  // Starts a new body: the same fonts are read again from the first stream, but the styles now
  // come from the second.
  Font_TerminateFontIOForWriting();
  ASSERT_EQ(Font_InitializeFontIOForReading(&info), 0);
  StreamSeekByte(stream_, 0, 0);
  ASSERT_EQ(Font_ReadFontTable(stream_, &info), 0);
  ASSERT_EQ(Font_ReadStyleTable(more), 0);
  // Each fallback reports one assertion. Taking them here empties the list, so the later check
  // counts only the one from the index triple.
  ASSERT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(Font_GetStyleEntry(0)->style.attr[kMFSStyle_Font], 2);
  EXPECT_EQ(Font_GetStyleEntry(0)->fontNumber, 0);
  MFS_Style read;
  // Filled with 5 so that an empty style can only come from the read.
  MFS_Style_SetAllAttributes(&read, 5);
  // The style table stops after its run of 1203 triples, which leaves the stream at the index
  // triple.
  ASSERT_EQ(Font_ReadTextStyleTriple(more, &info, &read), 0);
  ASSERT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_TRUE(MFS_Style_IsEmpty(&read));
  // A second run of either table in one body is damage.
  StreamSeekByte(stream_, 0, 0);
  // The stream is rewound but the tables are not reset, so the same triples now count as a second
  // run.
  EXPECT_EQ(Font_ReadFontTable(stream_, &info), kFileErr_Malformed);
  StreamSeekByte(more, 0, 0);
  EXPECT_EQ(Font_ReadStyleTable(more), kFileErr_Malformed);
  StreamClose(more, nullptr);
  StreamDispose(more);
}

TEST_F(FontIOTest, OldFormatsCountFontsFromOneAndStoreTheStyleInTheObject) {
  std::vector<int32_t> indexes;
  const GObj caption = Caption(2, 18);
  Write({caption}, &indexes, 1);
  StreamID old = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &old), 0);
  // Written before the tables are terminated, because the font number stored in the triple comes
  // from them.
  ASSERT_EQ(Font_WriteF1F2TextStyleTriple(old, caption, 0), 0);
  Font_TerminateFontIOForWriting();
  StreamSeekByte(old, 0, 0);
  uint8_t bytes[6] = {};
  uint32_t key = 0, size = 0;
  ASSERT_EQ(StreamReadTripleExisting(old, &key, &size, bytes, sizeof bytes), 0);
  EXPECT_EQ(bytes[4], 1);  // table entry 0, stored as 1
  EXPECT_EQ(bytes[2], 18);

  // Reading such a component: the default font is number 0, the first 1201 number 1.
  const ArchiveVersionInfo info{1, 3, 2, 4};
  ASSERT_EQ(Font_InitializeFontIOForReading(&info), 0);
  ASSERT_EQ(Font_ReadFontTable(stream_, &info), 0);
  // The stream holds a single 1201 triple; the default font at number 0 makes the count 2.
  ASSERT_EQ(Font_GetFontCount(), 2);
  EXPECT_EQ(Font_GetPlatformFontID(1), 2);
  StreamSeekByte(old, 0, 0);
  MFS_Style read;
  ASSERT_EQ(Font_ReadF1F2TextStyleTriple(old, &info, &read), 0);
  // The stored 1 needs no adjustment on reading: the default font shifts the caption's font to
  // number 1, which is platform font 2 again.
  EXPECT_EQ(read.attr[kMFSStyle_Font], 2);
  EXPECT_EQ(read.attr[kMFSStyle_Size], 18);
  EXPECT_EQ(read.attr[kMFSStyle_ScriptLevel], 0);
  StreamClose(old, nullptr);
  StreamDispose(old);
}

}  // namespace
