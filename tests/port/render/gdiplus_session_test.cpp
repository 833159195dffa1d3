// The drawing operations and the two interfaces, seen in the pixels they leave. A GDI+
// coordinate (x, y) is the centre of pixel (x, y).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "port/render/gdiplus_session.h"
#include "port/image_window.h"

namespace {

// Paints small scenes onto in-memory images and checks the ink left at chosen pixels. A drawing
// test opens a frame with Begin, draws through a session in an inner block and reads pixels after
// End; the block matters because leaving it destroys the session, which gives the interface back
// before the frame closes. Other tests call the line clipper directly, lend a painter of their own
// to a window, or provoke fatal retargeting in a child process. The window's api and hdc fields
// carry the state that these switches must restore.
constexpr double kPi = 3.14159265358979323846;
const QPen kBlackPen = LineStylePen(0xFF000000u, 3.0f, 2);

TEST(GdiplusSessionTest, AnArcFromThreeHalvesPiToHalfPiCoversTheRightHalfAndAnEmptyArcNothing) {
  ImageWindow image(200, 200);
  image.Begin();
  {
    GdiplusSession session(image.get());
    // Angles grow clockwise because y points down. The end is smaller than the start, so the sweep
    // wraps past 2 pi: from the top (3 pi / 2) through (150, 100) at angle 0 to the bottom (pi /
    // 2).
    session.DrawArcAbout(100, 100, 50, 3 * kPi / 2, kPi / 2, kBlackPen);
  }
  image.End();
  EXPECT_GT(image.Ink(150, 100), 200);
  // The offset (35, -35) lies 49.5 from the centre, inside the 3-pixel stroke about radius 50.
  EXPECT_GT(image.Ink(135, 65), 100);
  EXPECT_GT(image.Ink(135, 135), 100);
  int leftInk = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 99; ++x) leftInk += image.Ink(x, y);
  EXPECT_EQ(leftInk, 0) << "the sweep runs clockwise from the top through the right to the bottom";

  ImageWindow empty(200, 200);
  empty.Begin();
  {
    GdiplusSession session(empty.get());
    // Equal angles mean a sweep of zero, not a full turn.
    session.DrawArcAbout(100, 100, 50, 1.0, 1.0, kBlackPen);
    session.DrawChordAbout(100, 100, 50, 2.0, 2.0, kBlackPen);
  }
  empty.End();
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ink += empty.Ink(x, y);
  EXPECT_EQ(ink, 0);
}

TEST(GdiplusSessionTest, DashedStyleAtWidthTwoMakesTwelvePixelDashesWithEightPixelGaps) {
  ImageWindow image(200, 30);
  // The clip rectangle reaches past both ends of the line. An edge at 0 would cut the start at
  // -0.5 and shift the dashes by half a pixel.
  image->clipRect = Win_Rect{-100, -100, 300, 300};
  image.Begin();
  {
    GdiplusSession session(image.get());
    // From the left edge of pixel 0, on the boundary of rows 10 and 11.
    session.DrawClippedLine(DPoint{-0.5, 10.5}, DPoint{199.5, 10.5}, LineStylePen(0xFF000000u, 2.0f, kLineStyle_Dashed));
  }
  image.End();
  for (int x = 0; x < 100; ++x) {
    // Dash lengths scale with the pen: 6 and 4 widths give 12 and 8 pixels at width 2, a period of
    // 20. Pixels 0 to 11 are inked and 12 to 19 are clear.
    const bool dash = x % 20 < 12;
    EXPECT_EQ(image.Ink(x, 10) > 200, dash) << x;
    EXPECT_EQ(image.Ink(x, 11) > 200, dash) << x;
    // A pen of 2 about y = 10.5 covers 9.5 to 11.5, which is exactly rows 10 and 11.
    EXPECT_EQ(image.Ink(x, 12), 0) << x;
  }
}

TEST(GdiplusSessionTest, ArrowheadStrokesEndThirtyDegreesOffTheSegment) {
  // The segment (0, 0)-(100, 0) with size 10, moved to (20, 50): the strokes at B run from
  // (91.34, +-5) to B.
  ImageWindow image(200, 100);
  image.Begin();
  {
    GdiplusSession session(image.get());
    session.DrawLineWithArrowheads(DPoint{20, 50}, false, DPoint{120, 50}, true, 10, LineStylePen(0xFF000000u, 1.5f, 2));
  }
  image.End();
  EXPECT_GT(image.Ink(60, 50), 200);
  // Seven pixels back from B the stroke is 7 x tan 30 = 4.04 off the segment, hence row 54.
  EXPECT_GT(image.Ink(113, 54), 100) << "just inside the lower stroke's end";
  EXPECT_GT(image.Ink(113, 46), 100) << "just inside the upper stroke's end";
  // A stroke that ran on past its length of 10 would pass here: 10 x tan 30 = 5.77 below the
  // segment.
  EXPECT_LT(image.Ink(110, 56), 30) << "beyond (111.34, 55)";
  EXPECT_LT(image.Ink(110, 44), 30) << "beyond (111.34, 45)";
  // The mirror image of the probe at B: 20 + 7 = 27.
  EXPECT_EQ(image.Ink(27, 54), 0) << "no arrowhead at A";
}

// One segment and what clipping must make of it. Where drawn is false, the clipped points repeat
// the input, since a rejected segment must keep its ends.
struct ClipCase {
  const char* name;
  DPoint p0, p1;
  bool drawn;
  DPoint clipped0, clipped1;
};

TEST(GdiplusSessionTest, SegmentsAreClippedToTheClipRectangleEdgesIncluded) {
  const Win_Rect clip{0, 0, 100, 100};
  // The last case is the subtle one: both ends are outside different edges and the segment's
  // bounding box overlaps the rectangle. On y = x - 110 it meets x = 100 at y = -10, so it passes
  // outside the corner (100, 0).
  const ClipCase cases[] = {
      {"entirely left", {-50, 10}, {-10, 90}, false, {-50, 10}, {-10, 90}},
      {"inside to far outside", {50, 50}, {1e9, 50}, true, {50, 50}, {100, 50}},
      {"through", {-100, 50}, {200, 50}, true, {0, 50}, {100, 50}},
      {"zero length inside", {30, 30}, {30, 30}, true, {30, 30}, {30, 30}},
      {"zero length on the edge", {100, 0}, {100, 0}, true, {100, 0}, {100, 0}},
      {"zero length outside", {101, 0}, {101, 0}, false, {101, 0}, {101, 0}},
      {"vertical beside", {-10, 0}, {-10, 100}, false, {-10, 0}, {-10, 100}},
      {"past a corner", {90, -20}, {120, 10}, false, {90, -20}, {120, 10}},
  };
  for (const ClipCase& c : cases) {
    // Copies, because the clipper rewrites the points in place.
    DPoint p0 = c.p0, p1 = c.p1;
    EXPECT_EQ(Win_ClipLineToRect(&p0, &p1, clip), c.drawn) << c.name;
    EXPECT_DOUBLE_EQ(p0.x, c.clipped0.x) << c.name;
    EXPECT_DOUBLE_EQ(p0.y, c.clipped0.y) << c.name;
    EXPECT_DOUBLE_EQ(p1.x, c.clipped1.x) << c.name;
    EXPECT_DOUBLE_EQ(p1.y, c.clipped1.y) << c.name;
  }

  // A far end of an infinite straight is drawn up to the window's edge.
  ImageWindow image(200, 100);
  image.Begin();
  {
    GdiplusSession session(image.get());
    session.DrawClippedLine(DPoint{50, 50}, DPoint{1e12, 50}, kBlackPen);
    session.DrawClippedLine(DPoint{-1e12, 20}, DPoint{-10, 20}, kBlackPen);
  }
  image.End();
  EXPECT_GT(image.Ink(199, 50), 200);
  // Pixel 49 ends at 49.5, short of the start at 50; a cap extending beyond the end of the line
  // would ink it.
  EXPECT_EQ(image.Ink(49, 50), 0);
  EXPECT_EQ(image.Ink(0, 20), 0);
}

TEST(GdiplusSessionTest, DoubleLinesLieOffsetOnEitherSide) {
  ImageWindow image(200, 100);
  image.Begin();
  {
    GdiplusSession session(image.get());
    const QPen pen = LineStylePen(0xFF000000u, 1.0f, 2);
    session.DrawDoubleLine(DPoint{20, 50}, DPoint{180, 50}, 5, pen);
    // With both ends equal there is no direction to offset along; the parallels would otherwise
    // show at 80 - 5 and 80 + 5.
    session.DrawDoubleLine(DPoint{20, 80}, DPoint{20, 80}, 5, pen);
  }
  image.End();
  EXPECT_GT(image.Ink(100, 45), 200);
  EXPECT_GT(image.Ink(100, 55), 200);
  EXPECT_EQ(image.Ink(100, 50), 0);
  EXPECT_EQ(image.Ink(20, 75), 0) << "a point has no direction: nothing is drawn";
  EXPECT_EQ(image.Ink(20, 85), 0);
}

TEST(GdiplusSessionTest, RoundRectanglesFallBackToPlainOnesWhenTheCornersDoNotFit) {
  ImageWindow image(100, 40);
  image.Begin();
  {
    GdiplusSession session(image.get());
    const QBrush black(Qt::black);
    session.DrawRoundRect(10, 10, 30, 20, 5, QPen(Qt::NoPen), &black);  // 2 x 5 reaches the height
    // Corners of 8 need 16 pixels and the height is 20, so they fit.
    session.DrawRoundRect(40, 10, 80, 30, 8, QPen(Qt::NoPen), &black);
  }
  image.End();
  EXPECT_EQ(image.Ink(11, 11), 255) << "a square corner";
  // The corner's circle is centred on (48, 18); this pixel is 9.9 away, outside the radius of 8.
  EXPECT_LT(image.Ink(41, 11), 100) << "a rounded corner";
  EXPECT_EQ(image.Ink(60, 11), 255);
}

TEST(GdiplusSessionTest, PolygonsFillEvenOdd) {
  ImageWindow image(100, 100);
  std::vector<DPoint> star;
  for (int i = 0; i < 5; ++i) {
    // Stepping two fifths of a turn visits the points in the order 0, 2, 4, 1, 3, starting at the
    // top, so the outline crosses itself.
    const double a = -kPi / 2 + (i * 2 % 5) * 2 * kPi / 5;
    star.push_back(DPoint{50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
  }
  image.Begin();
  {
    GdiplusSession session(image.get());
    session.FillPolygon(star.data(), int32_t(star.size()), QBrush(Qt::black));
  }
  image.End();
  // The inner pentagon has winding number 2: even-odd leaves it empty, where a nonzero rule would
  // fill it.
  EXPECT_EQ(image.Ink(50, 50), 0) << "the centre is crossed twice";
  EXPECT_EQ(image.Ink(50, 15), 255) << "a tip";
}

TEST(GdiplusSessionTest, GdiPlusPutsPixelCentresOnIntegersAndGdiDrawsAliasedOnTheGrid) {
  ImageWindow image(100, 40);
  image.Begin();
  ASSERT_EQ(image->api, kDrawAPI_GDIPlus);
  {
    GdiplusSession session(image.get());
    session.FillRect(9.5, 9.5, 19.5, 19.5, QBrush(Qt::black));
    // These edges run through pixel centres, so border pixels are half covered and corner pixels a
    // quarter: 255 / 4 is about 64.
    session.FillRect(30, 10, 40, 20, QBrush(Qt::black));
  }
  {
    GdiSession gdi(image.get());
    EXPECT_EQ(image->api, kDrawAPI_GDI);
    ASSERT_NE(gdi.GetHDC(), nullptr);
    gdi.GetHDC()->fillRect(QRect(50, 10, 10, 10), Qt::black);
    gdi.GetHDC()->setPen(QPen(Qt::black, 1));
    // Slanted and with fractional ends, so antialiasing would leave grey pixels for the last loop
    // to find.
    gdi.GetHDC()->drawLine(QPointF(60.3, 0), QPointF(99.7, 39));
    {
      GdiplusSession nested(image.get());
      EXPECT_EQ(image->api, kDrawAPI_GDIPlus);
      EXPECT_EQ(image->hdc, nullptr);
    }
    EXPECT_EQ(image->api, kDrawAPI_GDI);
    // Restoring early must not make the destructor restore a second time; the check after the
    // block finds GDI+ still current.
    gdi.Restore();
    EXPECT_EQ(image->api, kDrawAPI_GDIPlus);
    EXPECT_EQ(image->hdc, nullptr);
  }
  EXPECT_EQ(RetargetRenderingAPI(image.get(), kDrawAPI_GDIPlus), kDrawAPI_GDIPlus) << "already current";
  image.End();
  EXPECT_EQ(image->api, kDrawAPI_None);

  EXPECT_EQ(image.Ink(10, 10), 255);
  EXPECT_EQ(image.Ink(19, 19), 255);
  EXPECT_EQ(image.Ink(9, 10), 0);
  EXPECT_EQ(image.Ink(20, 10), 0);
  EXPECT_NEAR(image.Ink(30, 15), 128, 2) << "an edge through pixel centres covers half of each";
  EXPECT_NEAR(image.Ink(30, 10), 64, 2);
  EXPECT_EQ(image.Ink(50, 10), 255);
  EXPECT_EQ(image.Ink(59, 19), 255);
  EXPECT_EQ(image.Ink(60, 15), 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 60; x < 100; ++x) ASSERT_TRUE(image.Ink(x, y) == 0 || image.Ink(x, y) == 255) << x << "," << y;
}

TEST(GdiplusSessionTest, APainterOfTheCallersCanBeAttachedAndComesBackAsItWas) {
  QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  QPainter painter(&target);
  OS_DrawingWindow window;
  window.clipRect = Win_Rect{0, 0, 20, 20};
  OS_Draw_AttachGraphics(&window, &painter);
  EXPECT_EQ(window.api, kDrawAPI_GDIPlus);
  {
    GdiplusSession session(&window);
    session.DrawClippedLine(DPoint{0, 5}, DPoint{19, 5}, LineStylePen(0xFF000000u, 1.0f, 2));
  }
  RetargetRenderingAPI(&window, kDrawAPI_GDI);  // detaching returns a lent painter too
  EXPECT_EQ(OS_Draw_DetachGraphics(&window), &painter);
  EXPECT_EQ(window.api, kDrawAPI_None);
  EXPECT_EQ(window.hdc, nullptr);
  EXPECT_TRUE(painter.worldTransform().isIdentity());
  // The painter belongs to the test: detaching only hands the pointer back, so the test ends the
  // painting itself.
  painter.end();
  EXPECT_EQ(target.pixel(10, 5), qRgb(0, 0, 0));
  EXPECT_EQ(target.pixel(10, 4), qRgb(255, 255, 255));
}

TEST(GdiplusSessionTest, TheNotRasterModeInvertsWhatIsThere) {
  ImageWindow image(20, 20, 0x1E140A);  // red 10, green 20, blue 30
  image.Begin();
  {
    GdiSession gdi(image.get());
    EXPECT_EQ(gdi.SetROP2(kROP2_Not), kROP2_CopyPen);
    gdi.GetHDC()->fillRect(QRect(0, 0, 10, 20), Qt::black);
    EXPECT_EQ(gdi.SetROP2(kROP2_CopyPen), kROP2_Not);
  }
  image.End();
  // Each channel becomes 255 minus itself (255 - 10 = 245), whatever the brush colour.
  EXPECT_EQ(image.Pixel(5, 5), qRgb(245, 235, 225));
  EXPECT_EQ(image.Pixel(15, 5), qRgb(10, 20, 30));
}

TEST(GdiplusSessionTest, AMissingResourcePictureLoadsAsNone) {
  EXPECT_EQ(LoadResourceImage("NoSuchPicture", "PNG"), nullptr);
}

struct RetargetFault {
  const char* message;
  void (*arrange)(ImageWindow& image);
};

TEST(GdiplusSessionDeathTest, RetargetingFaultsAreFatal) {
  // Static, so that the lambdas can name it without a capture and still convert to plain function
  // pointers.
  static QPainter idle;  // never begun
  const RetargetFault faults[] = {
      {"RetargetRenderingAPI can't retarget from an invalid API.", [](ImageWindow&) {}},
      {"RetargetRenderingAPI overwriting pre-existing hdc",
       [](ImageWindow& image) {
         image.Begin();
         // While GDI+ is current hdc must be null, so a stray value is refused rather than
         // overwritten.
         image->hdc = &idle;
       }},
      {"RetargetRenderingAPI failed to access hdc",
       [](ImageWindow& image) {
         image.Begin();
         image->binding->graphics = &idle;
       }},
  };
  for (const RetargetFault& fault : faults) {
    // The statement runs in a child process, so the exit and the damaged window never reach this
    // one. The message is matched as a regular expression anywhere in the error output.
    EXPECT_EXIT(
        {
          ImageWindow image(10, 10);
          fault.arrange(image);
          RetargetRenderingAPI(image.get(), kDrawAPI_GDI);
        },
        ::testing::ExitedWithCode(1), fault.message);
  }
  // The session's constructor retargets too, so opening one before Begin ends the process.
  EXPECT_EXIT(
      {
        ImageWindow image(10, 10);
        GdiplusSession session(image.get());
      },
      ::testing::ExitedWithCode(1), "can't retarget from an invalid API");
}

}  // namespace
