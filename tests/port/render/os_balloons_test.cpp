// The platform's balloons: the shapes of the four forms around their text, and a balloon
// drawn with its tail, its text and its opacity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "porvane/os/os_balloons.h"
#include "port/render/balloon_seams.h"
#include "port/image_window.h"
#include "support/kinds_fixture.h"
#include "ui/drawing_effects.h"
#include "ui/object_info.h"

namespace {

TEST(BalloonDimensionsTest, FormsLieOnEachSideOfTheAnchorAndHoldTheirText) {
  struct Case {
    int32_t form;
    int anchored;
    INT_Rect balloon;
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
  // 40 x 20 above right with a tail: W 46, H 40.
  ASSERT_EQ(OS_GetBalloonDimensions(0, 40, 20, 1, &balloon, &content, &text), 1);
  const INT_Rect total{5, -43, 58, -2}, inner{5, -43, 51, -17};
  EXPECT_TRUE(EqualRect_UTIL(&balloon, &total));
  EXPECT_TRUE(EqualRect_UTIL(&content, &inner));
  EXPECT_EQ(text.x, 8);
  EXPECT_EQ(text.y, -40);
  // A narrow anchored balloon is still wide enough for its tail.
  OS_GetBalloonDimensions(0, 5, 12, 1, &balloon, &content, &text);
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

  const QRgb fill = qRgb(237, 237, 249);
  const bool above = b->form < 2, right = b->form % 2 == 0;
  // The body leaves 6 pixels on the right and 4 below for the shadow, and the tail's room.
  const int bodyRight = r.right - 6, bodyTop = above ? r.top : r.top + 10;
  const int bodyBottom = above ? r.bottom - 4 - 10 : r.bottom - 4, middle = (bodyTop + bodyBottom) / 2;
  EXPECT_EQ(image.Pixel(r.left + 1, middle), fill) << "the body, left of the text";
  EXPECT_EQ(image.Pixel(bodyRight - 2, middle), fill) << "no shadow inside the body";
  EXPECT_LT(qRed(image.Pixel(bodyRight + 3, middle)), 250) << "the shadow beside it";
  EXPECT_EQ(image.Pixel(r.right + 3, r.top - 3), qRgb(255, 255, 255)) << "outside";
  int ink = 0;
  for (int y = c.top; y <= c.bottom; ++y)
    for (int x = c.left; x <= c.right; ++x) ink += image.Ink(x, y) > 128;
  EXPECT_GT(ink, 20) << "the text";
  // The tail reaches from the body towards the anchor, across the room left for it.
  const int tailY = above ? bodyBottom + 4 : bodyTop - 4;
  EXPECT_EQ(image.Pixel(right ? r.left + 12 : bodyRight - 12, tailY), fill);
  EXPECT_EQ(image.Pixel(right ? bodyRight - 10 : r.left + 10, above ? bodyBottom + 9 : bodyTop - 9), qRgb(255, 255, 255))
      << "no tail far from the anchor";

  // Fading: the same balloon lighter.
  Balloon_Deref(m)->opacity = 0.3f;
  ImageWindow faded(400, 300);
  faded.Begin();
  DrawingEffect_RenderAll(nullptr, faded.get());
  faded.End();
  const QRgb light = faded.Pixel(r.right - 3, (r.top + r.bottom) / 2);
  EXPECT_GT(qBlue(light), 225);
  EXPECT_LT(qRed(light), 255);
}

TEST(BalloonAlphaTest, TheOpacityIsHeldToZeroToOneBeforeItBecomesAnAlpha) {
  const std::pair<float, int32_t> cases[] = {{1.0f, 255}, {0.5f, 128}, {0.0f, 0}, {1.7f, 255}, {-0.2f, 0}, {NAN, 0}};
  for (const auto& [opacity, alpha] : cases) EXPECT_EQ(OS_BalloonAlpha(opacity), alpha) << opacity;
}

}  // namespace
