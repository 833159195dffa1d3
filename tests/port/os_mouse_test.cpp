// The mouse's drawing services: the marquee and the caption frame are outlines drawn only
// where they meet the area being redrawn, and scrolling moves the frontmost sketch's window.
#include <gtest/gtest.h>

#include "image_window.h"
#include "porvane/os/os_mouse.h"
#include "support/sketch_fixture.h"

namespace {

class OSMouseTest : public SketchTest {};

int InkAlongTop(const ImageWindow& image, int left, int right, int y) {
  int inked = 0;
  for (int x = left; x <= right; ++x) inked += image.Ink(x, y) > 40;
  return inked;
}

TEST_F(OSMouseTest, TheMarqueeIsDashedTheFrameSolidAndBothOnlyOutlines) {
  const INT_Rect frame{10, 10, 50, 40};
  const INT_Rect all{0, 0, 99, 99};
  ImageWindow marquee(100, 100);
  marquee.Begin();
  OS_Draw_RenderSelectionMarquee(&frame, &all, marquee.get(), 0);
  marquee.End();
  ImageWindow box(100, 100);
  box.Begin();
  OS_Draw_RenderSizeBoxFrame(&frame, &all, box.get(), 0);
  box.End();
  const int dashed = InkAlongTop(marquee, 12, 48, 10);
  const int solid = InkAlongTop(box, 12, 48, 10);
  EXPECT_EQ(solid, 37);
  EXPECT_GT(dashed, 10);
  EXPECT_LT(dashed, solid);
  EXPECT_EQ(box.Ink(30, 25), 0);  // nothing inside
  EXPECT_GT(box.Ink(10, 25), 40);

  // Elsewhere, or empty: nothing at all.
  const INT_Rect away{60, 60, 99, 99};
  INT_Rect empty;
  SetEmptyRect_UTIL(&empty);
  ImageWindow none(100, 100);
  none.Begin();
  OS_Draw_RenderSizeBoxFrame(&frame, &away, none.get(), 0);
  OS_Draw_RenderSelectionMarquee(&empty, &all, none.get(), 0);
  none.End();
  for (int y = 0; y < 100; y += 5)
    for (int x = 0; x < 100; x += 5) ASSERT_EQ(none.Ink(x, y), 0) << x << "," << y;
}

TEST_F(OSMouseTest, ScrollingMovesTheFrontmostSketchsWindow) {
  Sketch_RegisterFrontmost();
  sketch->header.windowFrame = INT_Rect{0, 0, 300, 200};
  const INT_Point origin{-20, 35};
  OS_SetSketchScrollPosition(&origin);
  EXPECT_EQ(sketch->header.windowFrame.left, -20);
  EXPECT_EQ(sketch->header.windowFrame.top, 35);
  EXPECT_EQ(sketch->header.windowFrame.right, 280);
  EXPECT_EQ(sketch->header.windowFrame.bottom, 235);
}

}  // namespace
