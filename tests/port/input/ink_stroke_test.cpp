// A pressure stroke's segment laid down as a row of discs: how many, where and how large,
// and what they leave in the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "port/image_window.h"
#include "port/render/gdiplus_session.h"
#include "port/input/port_ink.h"

namespace {

// Checks the arithmetic of a stroke segment first and its pixels afterwards. The number of discs
// is worked out from the two samples, and that number is then passed back with each index to place
// and size a disc, so both calls must be given the same samples. The drawing tests open a session
// inside an image's frame, and close the session and then the frame before they read pixels.
std::vector<InkDisc> Discs(const InkSample& a, const InkSample& b, float width) {
  const int32_t n = Ink_StrokeSegmentDiscCount(a, b);
  std::vector<InkDisc> out;
  for (int32_t i = 0; i < n; ++i) out.push_back(Ink_StrokeSegmentDisc(a, b, width, i, n));
  return out;
}

TEST(InkStrokeSegmentTest, EqualSamplesGiveOneDiscAtTheFirst) {
  const InkSample a{12.5f, 7.25f, 0.4f};
  const std::vector<InkDisc> discs = Discs(a, a, 3);
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_FLOAT_EQ(discs[0].x, 12.5f);
  EXPECT_FLOAT_EQ(discs[0].y, 7.25f);
  // The radius is half the width times the pressure: 3 * 0.4 / 2.
  EXPECT_FLOAT_EQ(discs[0].radius, 0.6f);
}

TEST(InkStrokeSegmentTest, DiscsAreOneAPixelFromTheFirstSampleTowardTheSecond) {
  struct Case {
    InkSample a, b;
    int32_t discs;
  };
  // The count is the whole pixels of the length plus one, so 10.5 gives 11, 0.99 gives 1 and
  // exactly 10 gives 11.
  const Case cases[] = {
      {{0, 0, 0.5f}, {10.5f, 0, 0.5f}, 11},  // 10.5 pixels
      {{3, 4, 0.5f}, {0, 0, 0.5f}, 6},       // 5 pixels, backwards
      {{0, 0, 0.5f}, {0.99f, 0, 0.5f}, 1},   // under one pixel
      {{0, 0, 0.5f}, {6, 8, 0.5f}, 11},      // exactly 10
  };
  for (const Case& c : cases) {
    const std::vector<InkDisc> discs = Discs(c.a, c.b, 2);
    ASSERT_EQ(static_cast<int32_t>(discs.size()), c.discs) << c.b.x << "," << c.b.y;
    // The step divides by the number of discs and not by the gaps between them. Over 10.5 pixels
    // with 11 discs it is about 0.95, and the last disc sits at about 9.55, short of the second
    // sample.
    const float stepX = (c.b.x - c.a.x) / static_cast<float>(c.discs);
    const float stepY = (c.b.y - c.a.y) / static_cast<float>(c.discs);
    for (size_t i = 0; i < discs.size(); ++i) {
      EXPECT_NEAR(discs[i].x, c.a.x + stepX * static_cast<float>(i), 1e-5) << i;
      EXPECT_NEAR(discs[i].y, c.a.y + stepY * static_cast<float>(i), 1e-5) << i;
    }
    // The second sample's own disc begins the next segment.
    EXPECT_GT(std::hypot(discs.back().x - c.b.x, discs.back().y - c.b.y), 0.0f);
  }
}

TEST(InkStrokeSegmentTest, RadiiFollowThePressureUpToJustUnderTheSecondSample) {
  const std::vector<InkDisc> discs = Discs({0, 0, 0.1f}, {20, 0, 0.3f}, 4);
  ASSERT_EQ(discs.size(), 21u);
  EXPECT_FLOAT_EQ(discs.front().radius, 0.2f);
  EXPECT_LT(discs.back().radius, 0.6f);
  // The last of the 21 discs is 20/21 of the way, at a pressure of about 0.2905, which gives a
  // radius of about 0.581; the second sample itself would have 0.6.
  EXPECT_GT(discs.back().radius, 0.58f);
  for (size_t i = 1; i < discs.size(); ++i) EXPECT_GT(discs[i].radius, discs[i - 1].radius) << i;
}

TEST(InkStrokeSegmentTest, AWildSampleCannotMakeAnEndlessRow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Ink_StrokeSegmentDiscCount({0, 0, 0.5f}, {nan, 0, 0.5f}), 1);
  EXPECT_EQ(Ink_StrokeSegmentDiscCount({0, 0, 0.5f}, {inf, 0, 0.5f}), 1);
  // The square of 3e15 still fits a float, so the length is a real number and is held to the
  // limit. The square of 3e30 overflows, and that case falls back to one disc like the infinite
  // one.
  EXPECT_EQ(Ink_StrokeSegmentDiscCount({0, 0, 0.5f}, {3e15f, 0, 0.5f}), kInkMaxSegmentDiscs);
  EXPECT_EQ(Ink_StrokeSegmentDiscCount({0, 0, 0.5f}, {3e30f, 0, 0.5f}), 1) << "its square is no number";
}

TEST(InkStrokeSegmentTest, TheDiscsCoverTheSegmentAndStopShortOfTheSecondSample) {
  ImageWindow image(80, 30);
  image.Begin();
  {
    // The session lives in an inner block so that it ends before the frame does.
    GdiplusSession session(image.get());
    EXPECT_EQ(Ink_StrokeSegmentDiscCount({10, 15, 0.5f}, {50, 15, 0.5f}), 41);
    Ink_DrawStrokeSegment(session, QBrush(Win_QColorFromCOLORREF(kRed)), {10, 15, 0.5f}, {50, 15, 0.5f}, 8);
  }
  image.End();
  // The 41 discs are 40/41 of a pixel apart, the last at about 49.02, each with a radius of 8 *
  // 0.5 / 2 = 2, so columns 10 to 49 are fully covered.
  for (int x = 10; x <= 49; ++x) EXPECT_EQ(image.Pixel(x, 15), Rgb(kRed)) << x;
  EXPECT_EQ(image.Pixel(30, 14), Rgb(kRed));
  EXPECT_EQ(image.Pixel(30, 16), Rgb(kRed));
  EXPECT_EQ(image.Pixel(30, 19), Rgb(kWhite)) << "radius 2";
  EXPECT_EQ(image.Pixel(30, 11), Rgb(kWhite));
  EXPECT_EQ(image.Pixel(6, 15), Rgb(kWhite));
  EXPECT_EQ(image.Pixel(53, 15), Rgb(kWhite)) << "the last disc sits a pixel before the second sample";
}

TEST(InkStrokeSegmentTest, FillDiscAtPointFillsTheCircleAboutThePoint) {
  ImageWindow image(40, 40);
  image.Begin();
  {
    GdiplusSession session(image.get());
    session.FillDiscAtPoint(DPoint{20, 20}, 6, QBrush(Win_QColorFromCOLORREF(kBlue)));
  }
  image.End();
  EXPECT_EQ(image.Pixel(20, 20), Rgb(kBlue));
  EXPECT_EQ(image.Pixel(25, 20), Rgb(kBlue));
  EXPECT_EQ(image.Pixel(20, 15), Rgb(kBlue));
  EXPECT_EQ(image.Pixel(27, 20), Rgb(kWhite));
  // This pixel is 5 away in both directions, about 7.07 from the centre and so beyond the radius
  // of 6, though a square of that half side would cover it.
  EXPECT_EQ(image.Pixel(25, 25), Rgb(kWhite)) << "a disc, not its square";
}

}  // namespace
