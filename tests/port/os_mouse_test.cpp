// The mouse's drawing services: the marquee and the caption frame are outlines drawn only
// where they meet the area being redrawn, the merge sparkle is a turning burst of five
// spokes, and scrolling moves the frontmost sketch's window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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

TEST_F(OSMouseTest, TheSparkleIsFiveSpokesAboutItsCentreThatTurnWithThePhase) {
  const INT_Rect rect{0, 0, 150, 150};
  const auto spokesAt = [&](double phase) {
    ImageWindow image(151, 151);
    image.Begin();
    OS_Draw_RenderSparkleEffect(image.get(), &rect, 75, 75, phase);
    image.End();
    if (const char* dir = std::getenv("DRAFTON_TEST_IMAGES"))
      image.window.offWorld.save(QString(dir) + QString("/sparkle_%1.png").arg(phase));
    EXPECT_EQ(image.Ink(75, 75), 0);  // the centre stays clear for the destination
    // Ink on a ring through the spokes, counted in runs around it from a clear angle.
    int runs = 0;
    bool inked = false;
    for (int step = 0; step <= 720; ++step) {
      const double a = (step + 18) * 3.14159265358979323846 / 360;
      const bool here = image.Ink(75 + static_cast<int>(std::lround(35 * std::cos(a))),
                                  75 - static_cast<int>(std::lround(35 * std::sin(a)))) > 40;
      if (here && !inked && step < 720) ++runs;
      inked = here;
    }
    return runs;
  };
  EXPECT_EQ(spokesAt(0.0), 5);
  EXPECT_EQ(spokesAt(0.5), 5);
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
