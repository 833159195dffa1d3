// The caches of measured runs against measuring again: every width and fallback word comes
// out as a fresh measure gives it, whatever the font, size, style and text, and a font
// table made again measures in its new faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfs/mfs_context.h"
#include "port/image_window.h"
#include "port/text/font_table.h"
#include "port/text/mfs_gdi.h"
#include "port/text/port_mfs_backend.h"
#include "porvane/os/os_colors.h"
#include "porvane/os_services.h"
#include <QPainter>
#include "support/core_fixture.h"

namespace {

struct Measure {
  int32_t width;
  uint32_t word;
  bool operator==(const Measure&) const = default;
};

class RunCacheTest : public CoreTest {
 protected:
  void TearDown() override {
    Port_MFS_Debug_UseRunCaches(true);
    FontTable_SetEnumerator(nullptr);
    FontTable_Initialize();
    FontTable_SetDefaults();
    CoreTest::TearDown();
  }
  // The text measured in the style inside its own pass, from the fallback word given.
  static Measure Measured(const MFS_Style& style, const std::u16string& text, uint32_t word) {
    MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
    MFS_OS_BeginMeasuring(&context);
    MFS_OS_RealizeFontStyle(&context);
    Measure m{0, word};
    MFS_OS_MeasureText(&m.word, &context, text.c_str(), static_cast<int32_t>(text.size()), &m.width);
    MFS_OS_EndMeasuring(&context);
    return m;
  }
  // A text node's first measure and the one after it, from a new node's word.
  static std::pair<Measure, Measure> FirstAndAgain(const MFS_Style& style, const std::u16string& text) {
    uint32_t word = 0;
    MFS_OS_TextNodeEvent(&word, kMFSTextEvent_Made);
    const Measure first = Measured(style, text, word);
    return {first, Measured(style, text, first.word)};
  }
};

MFS_Style Style(int16_t size, int16_t weight = 0, int16_t slant = 0, int16_t font = 0) {
  MFS_Style s = {};
  s.attr[kMFSStyle_Size] = size;
  s.attr[kMFSStyle_Weight] = weight;
  s.attr[kMFSStyle_Slant] = slant;
  s.attr[kMFSStyle_Font] = font;
  return s;
}

TEST_F(RunCacheTest, CachedWidthsAndWordsAreThoseOfAFreshMeasure) {
  const std::vector<MFS_Style> styles = {Style(20), Style(9), Style(40, 2), Style(20, 0, 2), Style(12),
                                         Style(20, 0, 0, static_cast<int16_t>(gSymbolFontIndex)), Style(16, 0, 0, 3)};
  const std::vector<std::u16string> texts = {u"m", u"AB", u" = ", u"5.23", u"5.32", u"cm", u"cm\u00B2",
                                             u"\u2220ABC", u"\u03B1\u03B2\u03B3", u"WWW", u"iii", u"x\u2264y",
                                             std::u16string(24, u'w'), std::u16string(25, u'w'),
                                             u"a long caption of more than twenty-four units"};
  // The plain way first, for every case; then the cached way twice over (a miss, then hits),
  // in the other order so that neighbouring cases cannot hide a wrong slot.
  Port_MFS_Debug_UseRunCaches(false);
  std::vector<std::pair<Measure, Measure>> plain;
  for (const MFS_Style& s : styles)
    for (const std::u16string& t : texts) plain.push_back(FirstAndAgain(s, t));
  Port_MFS_Debug_UseRunCaches(true);
  for (int round = 0; round < 2; ++round) {
    for (size_t i = plain.size(); i-- > 0;) {
      const MFS_Style& s = styles[i / texts.size()];
      const std::u16string& t = texts[i % texts.size()];
      const auto cached = FirstAndAgain(s, t);
      EXPECT_EQ(cached.first, plain[i].first) << "round " << round << " style " << i / texts.size() << " text " << i % texts.size();
      EXPECT_EQ(cached.second, plain[i].second) << "round " << round << " style " << i / texts.size() << " text " << i % texts.size();
    }
  }
  // The same text in styles that differ in one attribute only measures differently.
  EXPECT_NE(Measured(Style(20), u"WWW", 0).width, Measured(Style(21), u"WWW", 0).width);
  EXPECT_NE(Measured(Style(20), u"WWW", 0).width, Measured(Style(20, 2), u"WWWWWWWWWW", 0).width);
}

// Texts of several fonts, sizes, weights, slants, colours and opacities drawn over a
// striped ground, each twice in a row (drawn, then drawn from the kept glyphs).
QImage DrawnTexts(const std::vector<std::u16string>& texts) {
  ImageWindow image(520, 720);
  image.Begin();
  {
    QPainter ground(&image->offWorld);
    for (int x = 0; x < 520; x += 7) ground.fillRect(x, 0, 3, 720, QColor(200, 220, 90));
  }
  const MFS_Style styles[] = {Style(20), Style(9), Style(33, 2), Style(15, 0, 2), Style(12, 2, 2),
                              Style(16, 0, 0, 3), Style(18, 0, 0, static_cast<int16_t>(gSymbolFontIndex))};
  const OS_Color colors[] = {0x000000, 0x2040C0, 0x00A000};
  int16_t y = 30;
  int i = 0;
  for (const MFS_Style& base : styles) {
    MFS_Style style = base;
    OS_SetStyleColor(colors[i % 3], &style);
    MFSDrawContext context = MFS_MakeDrawContext(image.get(), &style);
    context.scale = i % 2 ? 0.5f : 1.0f;
    MFS_OS_BeginRendering(&context);
    MFS_OS_RealizeFontStyle(&context);
    int32_t ascent = 0, descent = 0;
    MFS_OS_GetFontMetrics(&context, &ascent, &descent, nullptr);
    int16_t x = static_cast<int16_t>(3 + i % 4);
    for (const std::u16string& t : texts) {
      for (int twice = 0; twice < 2; ++twice) {
        uint32_t word = 0;
        MFS_OS_TextNodeEvent(&word, kMFSTextEvent_Made);
        context.penX = x;
        context.penY = y;
        MFS_OS_DrawText(&word, &context, t.c_str(), static_cast<int32_t>(t.size()), ascent, descent);
        int32_t width = 0;
        MFS_OS_MeasureText(&word, &context, t.c_str(), static_cast<int32_t>(t.size()), &width);
        x = static_cast<int16_t>(x + width + 5);
        if (x > 440) {
          x = static_cast<int16_t>(3 + i % 4);
          y = static_cast<int16_t>(y + ascent + descent + 2);
        }
      }
    }
    MFS_OS_EndRendering(&context);
    y = static_cast<int16_t>(y + ascent + descent + 6);
    ++i;
  }
  image.End();
  return image->offWorld.copy();
}

TEST_F(RunCacheTest, TextsDrawnFromKeptGlyphsHaveTheSamePixels) {
  const std::vector<std::u16string> texts = {u"m", u"AB", u" = ", u"5.23", u"cm", u"cm²", u"∠ABC",
                                             u"αβγ", u"WAVE fi", u"x≤y", u"été",
                                             u"a caption longer than the kept runs"};
  Port_MFS_Debug_UseRunCaches(false);
  const QImage plain = DrawnTexts(texts);
  Port_MFS_Debug_UseRunCaches(true);
  const QImage kept = DrawnTexts(texts);
  ASSERT_EQ(plain.size(), kept.size());
  int differing = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) differing += plain.pixel(x, y) != kept.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // The texts were drawn at all.
  int ink = 0;
  for (int y = 0; y < plain.height(); ++y) ink += qGray(plain.pixel(12, y)) < 100;
  EXPECT_GT(ink, 20);
}

std::vector<FontFamilyReport> gReports;
std::vector<FontFamilyReport> ReportedFamilies() { return gReports; }

void BuildTable(const char16_t* face) {
  FontFamilyReport r{};
  r.face = face;
  r.pitchAndFamily = 0x22;
  r.weight = 400;
  r.fontType = kFontTypeTrueType;
  gReports = {r};
  FontTable_SetEnumerator(ReportedFamilies);
  ASSERT_EQ(FontTable_Initialize(), 1);
  ASSERT_EQ(FontTable_SetDefaults(), 1);
}

TEST_F(RunCacheTest, AFontTableMadeAgainMeasuresInItsNewFaces) {
  const std::u16string text = u"iiii";
  BuildTable(u"DejaVu Sans Mono");
  const int16_t font = static_cast<int16_t>(FontTable_FindFontIndex(u"DejaVu Sans Mono"));
  const int32_t mono = Measured(Style(20, 0, 0, font), text, 0).width;
  BuildTable(u"DejaVu Serif");
  ASSERT_EQ(FontTable_FindFontIndex(u"DejaVu Serif"), font) << "the same font number names the new face";
  const int32_t serif = Measured(Style(20, 0, 0, font), text, 0).width;
  Port_MFS_Debug_UseRunCaches(false);
  EXPECT_EQ(serif, Measured(Style(20, 0, 0, font), text, 0).width);
  EXPECT_NE(serif, mono) << "the faces differ, so the widths must";
}

}  // namespace
