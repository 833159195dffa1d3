// The platform's balloons: the shapes of the four forms around their text, and a balloon
// drawn with its tail, its text and its opacity.
#include <gtest/gtest.h>

#include <cstdlib>

#include "porvane/os/os_balloons.h"
#include "port/image_window.h"
#include "support/kinds_fixture.h"
#include "ui/drawing_effects.h"
#include "ui/object_info.h"

namespace {

// Checks balloon geometry on plain numbers, then the pixels of a balloon drawn for a real point.
// Forms 0 and 1 lie above the anchor and 2 and 3 below it; even forms lie to its right, odd ones
// to its left. The drawing test relies on that numbering to work out where the tail must be. Its
// fixture makes the sketch frontmost before a balloon is created and removes balloons before the
// sketch is torn down.
TEST(BalloonDimensionsTest, FormsLieOnEachSideOfTheAnchorAndHoldTheirText) {
  struct Case {
    int32_t form;
    int anchored;
    // Relative to an anchor at (0, 0) with y growing downwards: form 0 spans 5 to 58 across and
    // -35 to -2 down, so it is above and to the right.
    INT_Rect balloon;
    // The text starts 3 below the top edge, except where the tail is on top: in form 2 it moves
    // down 10 more, from 6 to 16.
    INT_Point text;
  };
  // Text of 40 x 12: w' = 46, h' = 32 anchored (22 free).
  const Case cases[] = {
      {0, 1, {5, -35, 58, -2}, {8, -32}},
      {1, 1, {-57, -35, -4, -2}, {-54, -32}},
      {2, 1, {5, 3, 58, 36}, {8, 16}},
      {3, 0, {-57, 3, -4, 26}, {-54, 6}},
  };
  for (const Case& c : cases) {
    INT_Rect balloon, content;
    INT_Point text;
    ASSERT_EQ(OS_GetBalloonDimensions(c.form, 40, 12, c.anchored, &balloon, &content, &text), 1);
    EXPECT_TRUE(EqualRect_UTIL(&balloon, &c.balloon)) << c.form << ": " << balloon.left << "," << balloon.top << ","
                                                      << balloon.right << "," << balloon.bottom;
    EXPECT_EQ(text.x, c.text.x) << c.form;
    EXPECT_EQ(text.y, c.text.y) << c.form;
    EXPECT_TRUE(RectInRect_UTIL(&content, &balloon)) << c.form;
  }
  INT_Rect balloon, content;
  INT_Point text;
  EXPECT_EQ(OS_GetBalloonDimensions(4, 40, 12, 1, &balloon, &content, &text), 0);
  // A narrow anchored balloon is still wide enough for its tail.
  OS_GetBalloonDimensions(0, 5, 12, 1, &balloon, &content, &text);
  // Text 5 wide would give 5 + 6 = 11, which is raised to 31 before the 7 is added.
  EXPECT_EQ(balloon.right - balloon.left, 31 + 7);
}

class BalloonDrawingTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    gFrontmostSketch = sketch;
  }
  void TearDown() override {
    ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
    KindsTest::TearDown();
  }
};

TEST_F(BalloonDrawingTest, ABalloonIsDrawnWithItsTailTextAndOpacity) {
  const GObj p = PointAt(100, 200);
  // The x is in the low 16 bits and the y in the high 16, matching the point's position.
  const uint32_t anchor = 100u | (200u << 16);
  const MemRef m = CreateNewBalloonForGObject(&anchor, 1, p, 1, kBalloon_Parents, nullptr);
  ASSERT_NE(m, kNullMemRef);
  const Balloon* b = Balloon_Deref(m);
  const INT_Rect r = b->rect;
  const INT_Rect c = b->contentRect;

  ImageWindow image(400, 300);
  image.Begin();
  DrawingEffect_RenderAll(nullptr, image.get());
  image.End();
  if (const char* path = std::getenv("DRAFTON_BALLOON_PNG")) image.window.offWorld.save(path);

  const QRgb fill = qRgb(255, 255, 225);
  EXPECT_EQ(image.Pixel(r.right - 3, (r.top + r.bottom) / 2), fill) << "the body";
  EXPECT_EQ(image.Pixel(r.right + 3, r.top - 3), qRgb(255, 255, 255)) << "outside";
  int ink = 0;
  for (int y = c.top; y <= c.bottom; ++y)
    for (int x = c.left; x <= c.right; ++x) ink += image.Ink(x, y) > 128;
  EXPECT_GT(ink, 20) << "the text";
  // The tail reaches from the body towards the anchor, across the room left for it.
  const bool above = b->form < 2, right = b->form % 2 == 0;
  // For form 0 this is left + 8, bottom - 6, inside the 10 rows an anchored balloon adds. The next
  // check probes the same strip at the far side.
  EXPECT_EQ(image.Pixel(right ? r.left + 8 : r.right - 8, above ? r.bottom - 6 : r.top + 6), fill);
  EXPECT_EQ(image.Pixel(right ? r.right - 4 : r.left + 4, above ? r.bottom - 4 : r.top + 4), qRgb(255, 255, 255))
      << "no tail far from the anchor";

  // Fading: the same balloon lighter.
  Balloon_Deref(m)->opacity = 0.3f;
  ImageWindow faded(400, 300);
  faded.Begin();
  DrawingEffect_RenderAll(nullptr, faded.get());
  faded.End();
  // Only blue can show the fading, since red and green are 255 in both the fill and the white
  // ground. At 0.3 it should be near 255 - 0.3 x 30 = 246.
  const QRgb light = faded.Pixel(r.right - 3, (r.top + r.bottom) / 2);
  EXPECT_GT(qBlue(light), 225);
  EXPECT_LT(qBlue(light), 255);
}

}  // namespace
