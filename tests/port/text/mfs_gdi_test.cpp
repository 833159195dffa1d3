// The notation back end on a real drawing window: the font and pen cache of a pass, the
// fallback word of a text node, the caret from a pixel, colours and their stack, symbols
// and the decorations, all seen in what is made and in the pixels drawn.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <random>
#include <string>

#include "port/image_window.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_symbol_node.h"
#include "port/text/font_fallback.h"
#include "port/text/mfs_gdi.h"
#include "port/text/mfs_gdi_internal.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/os_services.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Opens notation passes on a 160 by 100 image, or with no window where measuring is enough, and
// judges the back end by the number of fonts made, the warnings reported and the ink at given
// coordinates. Context supplies a draw context with a chosen text size, Rendered wraps a drawing
// step in the image's frame, a rendering pass and a realised font, and Ink then sums what landed
// in a rectangle. Pixels are read after the frame has ended. Warnings pile up until
// TestReports_TakeAssertions collects them, so a test that provokes some takes them and compares
// their count and texts.
class MFSGdiTest : public CoreTest {
 protected:
  MFSDrawContext Context(int16_t size = 20) {
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = size;
    return MFS_MakeDrawContext(image_.get(), &style);
  }
  // Draws with the pass open on the image.
  template <typename Draw>
  void Rendered(MFSDrawContext* context, Draw draw) {
    // The image's frame encloses the pass: it is opened before BeginRendering and closed after
    // EndRendering, so the pass begins and ends while the image is being drawn on. The font is
    // realised before draw runs, so draw can measure and write text straight away.
    image_.Begin();
    MFS_OS_BeginRendering(context);
    MFS_OS_RealizeFontStyle(context);
    draw();
    MFS_OS_EndRendering(context);
    image_.End();
  }
  // The right and bottom bounds are excluded, so Ink(10, 14, 26, 31) covers columns 10 to 13 and
  // rows 26 to 30. A result of 0 means the whole area is untouched.
  int Ink(int x0, int x1, int y0, int y1) const {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += image_.Ink(x, y);
    return ink;
  }
  // The count is a running total, so the tests compare it with a value read earlier and not with a
  // fixed number.
  int32_t FontsMade() const { return MFS_OS_Debug_GdiCounts().fontsMade; }

  ImageWindow image_{160, 100};
};

TEST_F(MFSGdiTest, KeptPensAreThePensMadeAfresh) {
  // More colours and widths than are kept, asked for in a random order: every pen handed out
  // equals one made for the request alone.
  const OS_Color colors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
  const int32_t widths[] = {-3, 0, 1, 2, 5};
  // The fixed seed gives the same 500 requests on every run, so the request number in a failure
  // message can be reproduced. Six colours and five widths make 30 different pens, so the sequence
  // is bound to come back to earlier ones.
  std::mt19937 random(146);
  for (int i = 0; i < 500; ++i) {
    const OS_Color color = colors[random() % std::size(colors)];
    const int32_t width = widths[random() % std::size(widths)];
    // The lowest byte of a colour is red, the next green and the third blue: 0x123456 gives red
    // 0x56, green 0x34 and blue 0x12.
    QPen fresh(QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF), static_cast<int>(color >> 16)));
    // Widths below one count as one, so -3, 0 and 1 all expect the same pen. A QPen of width 0
    // would be a cosmetic pen and compare as different.
    fresh.setWidth(std::max(1, width));
    fresh.setCapStyle(Qt::FlatCap);
    fresh.setJoinStyle(Qt::MiterJoin);
    ASSERT_EQ(MFS_GdiSolidPen(color, width), fresh) << "request " << i;
  }
}

TEST_F(MFSGdiTest, AStyleRealisedAgainMakesNoFontAndOnlyItsShapeCounts) {
  MFSDrawContext context = Context();
  image_.Begin();
  MFS_OS_BeginRendering(&context);
  // Read inside the pass, so anything made by opening it is left out of the differences below.
  const int32_t before = FontsMade();
  MFS_OS_RealizeFontStyle(&context);
  MFS_OS_RealizeFontStyle(&context);
  EXPECT_EQ(FontsMade(), before + 1) << "the same style twice";
  OS_SetStyleColor(0x0000FF, &context.style);
  MFS_OS_RealizeFontStyle(&context);
  EXPECT_EQ(FontsMade(), before + 1) << "a colour is no font";
  context.style.attr[kMFSStyle_Weight] = 2;
  MFS_OS_RealizeFontStyle(&context);
  EXPECT_EQ(FontsMade(), before + 2) << "bold is";
  // A nested pass keeps the font of its parent until it realises one of its own.
  MFS_OS_BeginMeasuring(&context);
  // The nested pass asks for the style its parent has already realised, bold at 20, and the count
  // stays at two.
  MFS_OS_RealizeFontStyle(&context);
  EXPECT_EQ(FontsMade(), before + 2);
  context.style.attr[kMFSStyle_Size] = 30;
  MFS_OS_RealizeFontStyle(&context);
  MFS_OS_EndMeasuring(&context);
  // Size 30 made the third font inside the nested pass. Bold at 20 was made before, yet asking for
  // it again after that pass has ended makes the fourth.
  context.style.attr[kMFSStyle_Size] = 20;
  MFS_OS_RealizeFontStyle(&context);
  EXPECT_EQ(FontsMade(), before + 4) << "the nested pass's font went with it";
  MFS_OS_EndRendering(&context);
  image_.End();
  // A new outermost pass starts from the painter's own font.
  image_.Begin();
  // The style is the same as at the end of the last pass, but the fifth font shows that nothing
  // realised there is carried over into a new outermost pass.
  MFS_OS_BeginRendering(&context);
  MFS_OS_RealizeFontStyle(&context);
  MFS_OS_EndRendering(&context);
  image_.End();
  EXPECT_EQ(FontsMade(), before + 5);
}

// The image's pass is still open when a pass without a window begins, which gives the first
// report, and ending that inner pass gives the second. The image's own end is properly paired and
// silent. The extra end after it gives the last two reports at once, one from the cache and one
// from the mode stack.
TEST_F(MFSGdiTest, PassesOnTwoPaintersAndUnpairedEndsWarn) {
  MFSDrawContext context = Context();
  MFSDrawContext measuring = MFS_MakeDrawContext(nullptr, &context.style);
  image_.Begin();
  MFS_OS_BeginRendering(&context);
  MFS_OS_BeginMeasuring(&measuring);
  MFS_OS_EndMeasuring(&measuring);
  MFS_OS_EndRendering(&context);
  image_.End();
  MFS_OS_EndMeasuring(&measuring);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].message, "GdiCacheInitialize called recursively with different DCs.");
  EXPECT_EQ(reports[1].message, "GdiCacheTerminate called with the wrong DC.");
  EXPECT_EQ(reports[2].message, "GdiCacheTerminate called more times than GdiCacheInitialize.");
  EXPECT_EQ(reports[3].message, "MFS_OS_PopGdiMode called more times than MFS_OS_PushGdiMode.");
}

// The word holds a font number together with a kind, so a decision counts only for the font it was
// made under. Measuring takes it from undecided to plain, and a change of font or of the text
// takes it back to undecided.
TEST_F(MFSGdiTest, TheFallbackWordIsDecidedOncePerFont) {
  uint32_t word = 0;
  MFS_OS_TextNodeEvent(&word, kMFSTextEvent_Made);
  EXPECT_EQ(MFS_OS_FallbackStateKind(word), kFallbackState_Undecided);
  MFSDrawContext context = MFS_MakeDrawContext(nullptr, nullptr);
  context.style.attr[kMFSStyle_Size] = 20;
  MFS_OS_BeginMeasuring(&context);
  MFS_OS_RealizeFontStyle(&context);
  int32_t width = 0;
  MFS_OS_MeasureText(&word, &context, u"abc", 3, &width);
  EXPECT_GT(width, 0);
  EXPECT_EQ(MFS_OS_FallbackStateKind(word), kFallbackState_Plain);
  EXPECT_FALSE(MFS_OS_MayNeedFallback(&word, 0)) << "plain text skips the fallback";
  // The node's font changed: undecided under the new font, then examined again.
  context.style.attr[kMFSStyle_Font] = 2;
  MFS_OS_RealizeFontStyle(&context);
  // The question itself rewrites the word: it was plain under font 0, is asked about font 2, and
  // so becomes undecided under 2 and answers yes. The next measuring settles it again.
  EXPECT_TRUE(MFS_OS_MayNeedFallback(&word, 2));
  EXPECT_EQ(word, MFS_OS_MakeFallbackState(2, kFallbackState_Undecided));
  MFS_OS_MeasureText(&word, &context, u"abc", 3, &width);
  EXPECT_EQ(word, MFS_OS_MakeFallbackState(2, kFallbackState_Plain));
  MFS_OS_EndMeasuring(&context);
  MFS_OS_TextNodeEvent(&word, kMFSTextEvent_Changed);
  EXPECT_EQ(word, MFS_OS_MakeFallbackState(0, kFallbackState_Undecided));
  // Event 7 is answered with a warning. As it is the only report in the test, the steps before it
  // were silent as well.
  MFS_OS_TextNodeEvent(&word, 7);
  ASSERT_EQ(TestReports_TakeAssertions().size(), 1u);
}

// The index is the character boundary nearest to the pixel, and before tells from which side it
// was reached: 1 from the left half of the character after it, 0 from the right half of the
// character in front of it. If a were 20, pixel 9 would give 0 and 1, pixel 11 would give 1 and 0,
// and pixel 21 would give 1 and 1. Pixels past the text give its length and 0.
TEST_F(MFSGdiTest, TheCaretFromAPixelSplitsTheCharacterAtItsMiddle) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(20);
  Win_FontDC dc;
  dc.font = font;
  const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF m(font, &device);
  // Adding a half before the cast rounds the advance to the nearest whole pixel. The cases are
  // built from this width, so they hold for whatever font the application has.
  const int32_t a = static_cast<int32_t>(m.horizontalAdvance(QString("W")) + 0.5);
  const struct {
    int32_t px;
    int32_t index;
    int32_t before;
  } cases[] = {{0, 0, 1}, {a / 2 - 1, 0, 1}, {a / 2 + 1, 1, 0}, {a + 1, 1, 1}, {3 * a - 1, 3, 0}, {3 * a + 50, 3, 0}};
  for (const auto& c : cases) {
    int32_t index = -1, before = -1;
    EXPECT_EQ(PrivGdiFindTextCaretFromPixel(dc, u"WWW", 3, c.px, &index, &before), 1);
    EXPECT_EQ(index, c.index) << c.px;
    EXPECT_EQ(before, c.before) << c.px;
  }
  // Through the service, a click past the end of a text gives its length.
  MFSDrawContext context = Context();
  MFS_OS_BeginMeasuring(&context);
  MFS_OS_RealizeFontStyle(&context);
  int32_t index = -1;
  MFS_OS_FindTextCaretFromPixel(nullptr, u"abcde", 5, &context, 4000, &index);
  EXPECT_EQ(index, 5);
  MFS_OS_EndMeasuring(&context);
}

// A failed call still fills in both results: it returns 0 and leaves the caret at index 0, before
// the first character, so a caller never reads the -1 put in here. The same text succeeds once
// memory is available again.
TEST_F(MFSGdiTest, ALongTextWhoseExtentsFindNoMemoryAnswersTheStart) {
  std::u16string text(300, u'x');
  Win_FontDC dc;
  dc.font = QGuiApplication::font();
  int32_t index = -1, before = -1;
  gMemStressCountdown = 1;
  EXPECT_EQ(PrivGdiFindTextCaretFromPixel(dc, text.c_str(), 300, 500, &index, &before), 0);
  // Switched off before the checks, so that no later allocation fails. The reports of the failure
  // are then taken without being compared.
  gMemStressCountdown = 0;
  EXPECT_EQ(index, 0);
  EXPECT_EQ(before, 1);
  TestReports_TakeAssertions();
  EXPECT_EQ(PrivGdiFindTextCaretFromPixel(dc, text.c_str(), 300, 100000, &index, &before), 1);
  EXPECT_EQ(index, 300);
}

// The caret is 50 high, so the lean is 10, split evenly about the given x of 40: the top goes to
// 45 and the bottom to 35. The heights stay as they were. An upright caret is moved one pixel left
// as a whole, from 40 to 39.
TEST_F(MFSGdiTest, AnItalicCaretLeansByAFifthOfItsHeight) {
  MFS_Style italic = {};
  italic.attr[kMFSStyle_Slant] = 2;
  INT_Point top{40, 10}, bottom{40, 60};
  MFS_OS_AdjustCaretExtent(&top, &bottom, &italic);
  EXPECT_EQ(bottom.x, 35);
  EXPECT_EQ(top.x - bottom.x, 10);
  EXPECT_EQ(top.y, 10);
  const MFS_Style upright = {};
  top = {40, 10};
  bottom = {40, 60};
  MFS_OS_AdjustCaretExtent(&top, &bottom, &upright);
  EXPECT_EQ(top.x, 39);
  EXPECT_EQ(bottom.x, 39);
}

TEST_F(MFSGdiTest, TextDrawsInTheStyleColourBlendedByTheOpacity) {
  MFSDrawContext context = Context();
  OS_SetStyleColor(kRed, &context.style);
  context.penX = 10;
  context.penY = 40;
  uint32_t word = 0;
  MFS_OS_TextNodeEvent(&word, kMFSTextEvent_Made);
  Rendered(&context, [&] { MFS_OS_DrawText(&word, &context, u"HH", 2, 15, 5); });
  // Glyph edges are smoothed into the white background, so only the darkest pixel comes close to
  // the plain text colour.
  QRgb darkest = qRgb(255, 255, 255);
  for (int y = 20; y < 45; ++y)
    for (int x = 10; x < 40; ++x)
      if (qGray(image_.Pixel(x, y)) < qGray(darkest)) darkest = image_.Pixel(x, y);
  EXPECT_GT(qRed(darkest), 200);
  EXPECT_LT(qGreen(darkest), 60);
  // The baseline is at row 40 and the descent passed in is 5, so nothing may appear from row 45
  // down.
  EXPECT_EQ(Ink(0, 160, 45, 100), 0) << "nothing below the baseline's descent";
  // At half opacity the text is halfway to the background.
  image_->offWorld.fill(Qt::white);
  // The opacity travels in the context's scale. Red over white at one half leaves red at 255 and
  // brings green to about 127, hence the limits of 120 and 135 below.
  context.scale = 0.5f;
  Rendered(&context, [&] { MFS_OS_DrawText(&word, &context, u"HH", 2, 15, 5); });
  // Ends up as the lowest green among the pixels that are still strongly red, which is where the
  // text covers most.
  int greenest = 255;
  for (int y = 20; y < 45; ++y)
    for (int x = 10; x < 40; ++x)
      if (qRed(image_.Pixel(x, y)) > 200) greenest = std::min(greenest, qGreen(image_.Pixel(x, y)));
  EXPECT_GE(greenest, 120);
  EXPECT_LE(greenest, 135);
}

// Red 300 comes out as 255, while green -4 and blue 1 both come out as 0, which makes plain red.
// At opacity 0 the background is returned whatever the style says. The two blends are silent: the
// single report names the realising of the style.
TEST_F(MFSGdiTest, AColourOutsideItsRangeWarnsAndDrawsClamped) {
  MFS_Style style = {};
  style.attr[kMFSStyle_Red] = 300;
  style.attr[kMFSStyle_Green] = -4;
  style.attr[kMFSStyle_Blue] = 1;
  EXPECT_EQ(MFS_OS_BlendColor(&style, kWhite, 1.0f), OS_Color{0x0000FF});
  EXPECT_EQ(MFS_OS_BlendColor(&style, kWhite, 0.0f), kWhite);
  MFSDrawContext context = Context();
  context.style.attr[kMFSStyle_Red] = 300;
  context.style.attr[kMFSStyle_Green] = -4;
  context.style.attr[kMFSStyle_Blue] = 1;
  const INT_Rect rect = {10, 10, 30, 30};
  Rendered(&context, [&] {
    MFS_OS_SetColor(&context);
    MFS_OS_FillRectInCurrentColor(&context, &rect);
    MFS_OS_ClearColor(&context);
  });
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "MFS_OS_RealizeFontStyle found an illegal color in the running style.");
  EXPECT_EQ(image_.Pixel(20, 20), Rgb(kRed));
  EXPECT_EQ(image_.Pixel(29, 29), Rgb(kRed)) << "right and bottom edges excluded";
  EXPECT_EQ(image_.Pixel(30, 30), Rgb(kWhite));
}

// SetColor stacks the colour the style has at that moment, and drawing uses the top of the stack.
// The outer frame is therefore blue although the style still says green. The third ClearColor
// finds the stack empty, warns, and the drawing after it still goes through.
TEST_F(MFSGdiTest, TheColourStackNestsAndAnEmptyPopWarns) {
  MFSDrawContext context = Context();
  const INT_Rect outer = {10, 10, 40, 40}, inner = {50, 10, 80, 40}, after = {90, 10, 120, 40};
  Rendered(&context, [&] {
    OS_SetStyleColor(kBlue, &context.style);
    MFS_OS_SetColor(&context);
    OS_SetStyleColor(kGreen, &context.style);
    MFS_OS_SetColor(&context);
    MFS_OS_FrameRectInCurrentColor(&context, &inner);
    MFS_OS_ClearColor(&context);
    MFS_OS_FrameRectInCurrentColor(&context, &outer);
    MFS_OS_ClearColor(&context);
    MFS_OS_ClearColor(&context);
    MFS_OS_FillSelectionRect(&context, &after);
  });
  EXPECT_EQ(image_.Pixel(50, 20), Rgb(kGreen));
  EXPECT_EQ(image_.Pixel(60, 20), Rgb(kWhite)) << "a frame, not a fill";
  EXPECT_EQ(image_.Pixel(10, 20), Rgb(kBlue)) << "the outer colour is back";
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "MFS_OS_ClearColor called with nothing on the color stack.");
}

// Code 300 has no character, so its image must equal that of the question mark pixel for pixel.
// The comparison with alpha shows that two different symbols do give different images.
TEST_F(MFSGdiTest, SymbolsDrawTheirCharacterOrAQuestionMark) {
  MFSDrawContext context = Context(32);
  context.penX = 10;
  context.penY = 60;
  int32_t ascent = 0, descent = 0;
  const auto draw = [&](int32_t code) {
    // Wiped before each symbol, since whole images are compared, and returned as a copy that the
    // next drawing cannot change.
    image_->offWorld.fill(Qt::white);
    Rendered(&context, [&] {
      MFS_OS_GetFontMetrics(&context, &ascent, &descent, nullptr);
      MFS_OS_DrawSymbol(&context, code, ascent, descent);
    });
    return image_->offWorld.copy();
  };
  const QImage unmapped = draw(300);
  EXPECT_GT(Ink(10, 40, 20, 62), 0);
  // The question mark itself, drawn as the symbol code of "?".
  EXPECT_EQ(unmapped, draw('?'));
  EXPECT_NE(unmapped, draw('a')) << "alpha";
  // The parallel sign: two upright strokes, 7/8 of the size wide.
  draw(kMFSSymbol_Parallel);
  // The pen is at column 10. With an ascent of 32 the sign would be 28 wide: one stroke in columns
  // 10 to 25, the other in 26 to 37, and nothing from column 39 on.
  EXPECT_GT(Ink(10, 10 + ascent / 2, 60 - ascent + 4, 58), 0);
  EXPECT_GT(Ink(10 + ascent / 2, 10 + ascent * 7 / 8, 60 - ascent + 4, 58), 0);
  EXPECT_EQ(Ink(10 + ascent * 7 / 8 + 1, 160, 0, 100), 0);
}

TEST_F(MFSGdiTest, DecorationsStrokeTheirShapesAndLeaveTheRestOfTheirRectangle) {
  MFSDrawContext context = Context();
  // The three rectangles do not overlap, so the ink found in one belongs to one decoration. The
  // hat's apex is sought around column 30, halfway between 10 and 50, and the arc's top around
  // column 40.
  const INT_Rect hat = {10, 10, 50, 30}, bar = {60, 10, 140, 30}, arc = {10, 50, 70, 90};
  Rendered(&context, [&] {
    MFS_OS_SetColor(&context);
    MFS_OS_DrawHat(&context, &hat, 1);
    MFS_OS_DrawArrowBar(&context, &bar, 1, 0, 1);
    MFS_OS_DrawOverArc(&context, &arc, 1);
    MFS_OS_ClearColor(&context);
  });
  EXPECT_GT(Ink(28, 33, 10, 14), 0) << "the hat's apex";
  EXPECT_GT(Ink(10, 14, 26, 31), 0) << "its left foot";
  EXPECT_EQ(Ink(12, 20, 10, 14), 0) << "no shading beside the hat";
  const int barY = 10 + 3 - 0;
  EXPECT_GT(Ink(70, 120, barY, barY + 1), 0) << "the bar";
  EXPECT_GT(Ink(134, 141, barY - 3, barY - 1), 0) << "the right arrow's upper stroke";
  EXPECT_EQ(Ink(60, 66, barY - 3, barY - 1), 0) << "no left arrow";
  EXPECT_GT(Ink(35, 45, 50, 53), 0) << "the arc's top";
  EXPECT_EQ(Ink(10, 70, 75, 90), 0) << "only the upper quarter of the ellipse";
}

// Borrowing binds the port to a drawing interface and releasing unbinds it, so the measuring pass
// has to end before the release. No frame of the image is needed for it. The second release finds
// nothing lent and gives the one report.
TEST_F(MFSGdiTest, TheTemporaryWindowIsLentOneAtATime) {
  auto* sketch = reinterpret_cast<Sketch*>(&image_);  // only its presence is looked at
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(sketch, nullptr);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->api, kDrawAPI_GDIPlus) << "bound while lent";
  MFSDrawContext context = MFS_MakeDrawContext(port, nullptr);
  context.style.attr[kMFSStyle_Size] = 20;
  MFS_OS_BeginMeasuring(&context);
  MFS_OS_RealizeFontStyle(&context);
  int32_t width = 0;
  MFS_OS_MeasureText(nullptr, &context, u"ab", 2, &width);
  MFS_OS_EndMeasuring(&context);
  EXPECT_GT(width, 10);
  OS_SketchMFS_ReleaseTempOSMfsPtr(sketch, nullptr, port);
  EXPECT_EQ(port->api, kDrawAPI_None);
  OS_SketchMFS_ReleaseTempOSMfsPtr(sketch, nullptr, port);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "OS_SketchMFS_ReleaseTempOSMfsPtr called without the pointer having been gotten.");
}

// Notation from documents: sizes far beyond the screen, font numbers past the table, codes
// over 259 and a caption of 100,000 characters draw into a small image without a crash.
TEST_F(MFSGdiTest, DamagedNotationDrawsWithoutACrash) {
  ImageWindow small(64, 64);
  const std::u16string longText(100000, u'w');
  const struct {
    int16_t size;
    int16_t font;
  } styles[] = {{32767, 1}, {-5, 900}, {1, -3}, {20, 32767}};
  for (const auto& s : styles) {
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = s.size;
    style.attr[kMFSStyle_Font] = s.font;
    MFSDrawContext context = MFS_MakeDrawContext(small.get(), &style);
    context.penX = 2;
    context.penY = 40;
    small.Begin();
    MFS_OS_BeginRendering(&context);
    MFS_OS_RealizeFontStyle(&context);
    int32_t width = 0, ascent = 0, descent = 0, index = 0;
    uint32_t word = 0;
    MFS_OS_MeasureText(&word, &context, longText.c_str(), static_cast<int32_t>(longText.size()), &width);
    MFS_OS_DrawText(&word, &context, longText.c_str(), static_cast<int32_t>(longText.size()), 10, 3);
    MFS_OS_FindTextCaretFromPixel(&word, longText.c_str(), static_cast<int32_t>(longText.size()), &context, 30000,
                                  &index);
    MFS_OS_GetFontMetrics(&context, &ascent, &descent, nullptr);
    for (int32_t code : {300, 65535, -7, 257, 70}) {
      OS_MFS_GetSymbolWidth(&context, code, ascent, descent);
      MFS_OS_DrawSymbol(&context, code, ascent, descent);
    }
    // The sides lie 65535 apart, more than a signed 16-bit number can hold, so sizes worked out
    // from this rectangle need wider arithmetic.
    const INT_Rect huge = {-32768, -32768, 32767, 32767};
    MFS_OS_SetColor(&context);
    MFS_OS_DrawHat(&context, &huge, 30000);
    MFS_OS_DrawOverArc(&context, &huge, 30000);
    MFS_OS_DrawArrowBar(&context, &huge, 30000, 1, 1);
    MFS_OS_DrawParenArc(&context, &huge, 1, 30000);
    MFS_OS_ClearColor(&context);
    MFS_OS_EndRendering(&context);
    small.End();
    // A sum that wrapped around would show as a negative width: with 100,000 characters, an
    // advance of 21,475 pixels each already exceeds the largest 32-bit integer.
    EXPECT_GE(width, 0) << s.size;
  }
  TestReports_TakeAssertions();
}

// Owner-drawn controls draw notation on a painter of their own, in the painter's font when
// they give no style.
TEST_F(MFSGdiTest, AContextOverAPainterTakesItsFontAndDrawsOnIt) {
  QImage device(120, 40, QImage::Format_ARGB32_Premultiplied);
  device.fill(Qt::white);
  QPainter painter(&device);
  QFont font = QGuiApplication::font();
  font.setPixelSize(18);
  painter.setFont(font);
  OS_DrawingWindow window;
  MFSDrawContext context{};
  // With no style given, the size comes from the painter's 18 pixels, plus 2 for the bold asked
  // for by the last argument, which makes 20.
  MFS_OS_InitContextForDC(&context, &window, &painter, nullptr, 1);
  EXPECT_EQ(context.style.attr[kMFSStyle_Size], 20) << "bold adds 2";
  EXPECT_EQ(context.style.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(context.style.attr[kMFSStyle_ScriptLevel], 0);
  context.penX = 4;
  context.penY = 30;
  MFS_OS_BeginRendering(&context);
  MFS_OS_RealizeFontStyle(&context);
  MFS_OS_DrawText(nullptr, &context, u"Ab", 2, 15, 5);
  MFS_OS_EndRendering(&context);
  // Released after the pass and before the painter ends, because the check that follows needs an
  // active painter to read the font from.
  MFS_OS_ReleaseContextForDC(&context);
  EXPECT_EQ(painter.font(), font) << "the painter's font is put back";
  painter.end();
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) ink += 255 - qGray(device.pixel(x, y));
  // At least as much ink as twenty fully black pixels, so a stray dot does not pass for text.
  EXPECT_GT(ink, 255 * 20);
}

}  // namespace

