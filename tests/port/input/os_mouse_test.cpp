// The mouse's drawing services: the marquee and the frame of an edited notation are drawn
// only where they meet the area being redrawn, the merge sparkle is a burst of five spokes
// that grows and turns with its phase, and scrolling moves the frontmost sketch's window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "port/image_window.h"
#include "porvane/os/os_mouse.h"
#include "support/sketch_fixture.h"

namespace {

class OSMouseTest : public SketchTest {};

TEST_F(OSMouseTest, TheMarqueeIsALightFillInASelectionFrameAndTheEditFrameADottedBoxWithASizeBox) {
  const INT_Rect frame{10, 10, 50, 40};
  const INT_Rect all{0, 0, 99, 99};
  ImageWindow marquee(100, 100);
  marquee->contrastColor = 0x000000;
  marquee->selectionColor = kBlue;
  marquee.Begin();
  OS_Draw_RenderSelectionMarquee(&frame, &all, marquee.get(), 0);
  marquee.End();
  EXPECT_EQ(marquee.Pixel(30, 25), qRgb(230, 230, 230)) << "the contrast colour at alpha 25";
  // The frame at alpha 127 over the fill, whose pixels reach the frame's.
  const QRgb edge = marquee.Pixel(30, 10);
  EXPECT_NEAR(qRed(edge), 115, 1);
  EXPECT_NEAR(qBlue(edge), 242, 1);
  EXPECT_EQ(marquee.Pixel(30, 5), Rgb(kWhite));

  ImageWindow box(100, 100);
  box->contrastColor = 0x000000;
  box.Begin();
  OS_Draw_RenderSizeBoxFrame(&frame, &all, box.get(), 1);
  box.End();
  int dots = 0;
  for (int x = 12; x < 44; ++x) dots += box.Ink(x, 9) > 40 && box.Ink(x + 1, 9) < box.Ink(x, 9);
  EXPECT_GT(dots, 8) << "a dotted outline";
  EXPECT_EQ(box.Ink(30, 25), 0) << "filled with the background";
  for (const auto& [x, y] : {std::pair{45, 35}, std::pair{49, 39}, std::pair{47, 37}})
    EXPECT_EQ(box.Pixel(x, y), qRgb(0, 0, 0)) << "the size box at " << x << "," << y;
  EXPECT_EQ(box.Ink(43, 33), 0);

  // Elsewhere, or empty: nothing at all.
  const INT_Rect away{60, 60, 99, 99};
  INT_Rect empty;
  SetEmptyRect_UTIL(&empty);
  ImageWindow none(100, 100);
  none.Begin();
  OS_Draw_RenderSizeBoxFrame(&frame, &away, none.get(), 1);
  OS_Draw_RenderSelectionMarquee(&empty, &all, none.get(), 0);
  none.End();
  for (int y = 0; y < 100; y += 5)
    for (int x = 0; x < 100; x += 5) ASSERT_EQ(none.Ink(x, y), 0) << x << "," << y;
}

TEST_F(OSMouseTest, TheSparkBurstGrowsToTheRectanglesEdgeAndIsBrightestMidway) {
  const INT_Rect rect{0, 0, 150, 150};
  const auto burst = [&](double phase) {
    auto image = std::make_unique<ImageWindow>(151, 151);
    (*image)->contrastColor = 0x000000;
    (*image)->targetingColor = kRed;
    image->Begin();
    OS_Draw_RenderSparkleEffect(image->get(), &rect, 75, 75, phase);
    image->End();
    if (const char* dir = std::getenv("DRAFTON_TEST_IMAGES"))
      image->window.offWorld.save(QString(dir) + QString("/sparkle_%1.png").arg(phase));
    return image;
  };
  // Phase 0.25: a = 0.75, full opacity, R = 0.675 x 75 = 50.6; each spoke runs from R / 2
  // to 0.99 R along its angle.
  const auto quarter = burst(0.25);
  EXPECT_GT(quarter->Ink(75 + 40, 75), 60);
  EXPECT_EQ(quarter->Ink(75 + 20, 75), 0);
  EXPECT_EQ(quarter->Ink(75 + 55, 75), 0);
  const double turned = 3.14159265358979 / 5;  // the second half turns by half a spoke
  const auto threeQuarters = burst(0.75);
  EXPECT_EQ(threeQuarters->Ink(75 + 40, 75), 0);
  EXPECT_GT(threeQuarters->Ink(75 + static_cast<int>(40 * std::cos(turned)), 75 + static_cast<int>(40 * std::sin(turned))),
            60);
  for (const double phase : {0.0, 0.5}) {
    const auto clear = burst(phase);
    for (int y = 0; y < 151; y += 3)
      for (int x = 0; x < 151; x += 3) ASSERT_EQ(clear->Ink(x, y), 0) << phase << " at " << x << "," << y;
  }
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
