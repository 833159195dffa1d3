// The drawing primitives of the core: the module-wide state with its saving and restoring,
// the default pen, and what the calls draw.
#include <gtest/gtest.h>

#include <QImage>

#include "port/image_window.h"
#include "porvane/os_services.h"

namespace {

// Draws with the primitives into a 40 x 40 image and reads single pixels back. Target, colour and
// pen are module-wide state that the calls use implicitly, so the fixture saves that state, aims
// it at its own image and opens a frame. Afterwards it closes the frame and restores what it
// found.
class RenderPrimsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the target changes. Otherwise the restored state would point at this fixture's
    // image, which is destroyed with it.
    OS_RenderPrim_SaveState(&initial_);
    OS_RenderPrim_SetTarget(image_.get());
    image_.Begin();
  }
  void TearDown() override {
    image_.End();
    OS_RenderPrim_RestoreState(&initial_);
  }
  QRgb Pixel(int x, int y) const { return image_.Pixel(x, y); }

  ImageWindow image_{40, 40};

 private:
  RenderPrimState initial_{};
};

TEST_F(RenderPrimsTest, RestoringTheStateRestoresTheTargetToo) {
  RenderPrimState saved{};
  OS_RenderPrim_SaveState(&saved);
  // A local window, so the state must stop pointing at it before the test returns. Restoring the
  // saved state does that.
  OS_DrawingWindow other;
  OS_RenderPrim_SetTarget(&other);
  OS_RenderPrim_SetColor(kRed, 0.5f);
  OS_RenderPrim_SetPenSize(3, 1, 2);
  RenderPrimState changed{};
  OS_RenderPrim_SaveState(&changed);
  EXPECT_EQ(changed.target, &other);
  EXPECT_EQ(changed.width, 3.0f);
  EXPECT_EQ(changed.style, 1);
  OS_RenderPrim_RestoreState(&saved);
  OS_RenderPrim_SaveState(&changed);
  EXPECT_EQ(changed.target, image_.get());
  EXPECT_EQ(changed.color, saved.color);
  OS_RenderPrim_SetDefaultPen();
  OS_RenderPrim_SaveState(&changed);
  EXPECT_EQ(changed.width, 1.0f) << "on screen";
  EXPECT_EQ(changed.style, 2);
}

TEST_F(RenderPrimsTest, FillsMoveHalfAPixelOutlinesDoNot) {
  OS_RenderPrim_SetColor(kBlue, 1);
  // Ten pixels each way are filled, 10 to 19, and pixel 20 stays white.
  OS_RenderPrim_FillRect(10, 10, 20, 20);  // covers 9.5 .. 19.5 between pixel centres
  EXPECT_EQ(Pixel(10, 10), Rgb(kBlue));
  EXPECT_EQ(Pixel(19, 19), Rgb(kBlue));
  EXPECT_EQ(Pixel(20, 15), Rgb(kWhite));
  EXPECT_EQ(Pixel(9, 15), Rgb(kWhite));

  OS_RenderPrim_SetColor(kRed, 1);
  OS_RenderPrim_SetPen(1, 2);
  OS_RenderPrim_Line(0, 30, 39, 30);
  EXPECT_EQ(Pixel(5, 30), Rgb(kRed)) << "a line on the pixel centres";
  EXPECT_EQ(Pixel(5, 31), Rgb(kWhite));
}

TEST_F(RenderPrimsTest, PolygonsCloseAndPolylinesStayOpenAndLinesAreClipped) {
  OS_RenderPrim_SetColor(kRed, 1);
  OS_RenderPrim_SetPen(1, 2);
  // The side from (5, 15) back to (5, 5) is not listed, so ink at (5, 10) can only come from
  // closing the shape.
  const RenderPrim_PointType corners[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  OS_RenderPrim_Polygon(corners, 4);
  EXPECT_EQ(Pixel(5, 10), Rgb(kRed)) << "the closing side";
  const RenderPrim_PointType open[] = {{25, 5}, {35, 5}, {35, 15}, {25, 15}};
  OS_RenderPrim_Polyline(open, 4);
  EXPECT_EQ(Pixel(30, 15), Rgb(kRed));
  EXPECT_EQ(Pixel(25, 10), Rgb(kWhite)) << "no closing side";

  image_->clipRect = Win_Rect{0, 0, 20, 40};
  // The far end lies vastly outside the image, yet the visible part must still be drawn, up to x =
  // 19.
  OS_RenderPrim_Line(0, 25, 1e9f, 25);
  EXPECT_EQ(Pixel(10, 25), Rgb(kRed));
  EXPECT_EQ(Pixel(30, 25), Rgb(kWhite)) << "clipped to the clipping rectangle";

  OS_RenderPrim_SetColor(kBlue, 0.5f);
  OS_RenderPrim_FillEllipse(30, 30, 38, 38);
  // Half blue over white keeps blue at 255 and brings red to about 127. The limits leave room for
  // rounding.
  EXPECT_TRUE(qBlue(Pixel(33, 33)) == 255 && qRed(Pixel(33, 33)) < 140 && qRed(Pixel(33, 33)) > 115)
      << "half opacity";
  OS_RenderPrim_Finish();
}

TEST_F(RenderPrimsTest, ACopiedContextDrawsIntoTheSameFrame) {
  OS_DrawingWindow copy;
  OS_RenderPrim_CopyRenderContext(image_.get(), &copy);
  copy.clipRect = Win_Rect{0, 0, 10, 40};
  OS_RenderPrim_SetTarget(&copy);
  OS_RenderPrim_SetColor(kRed, 1);
  OS_RenderPrim_Line(0, 20, 39, 20);
  // The copy ends with the test body, before TearDown runs, so the target goes back to the image
  // first.
  OS_RenderPrim_SetTarget(image_.get());
  EXPECT_EQ(Pixel(5, 20), Rgb(kRed));
  EXPECT_EQ(Pixel(20, 20), Rgb(kWhite)) << "the copy's own clipping rectangle";
  EXPECT_EQ(image_->clipRect.right, 40) << "the window keeps its own";
  EXPECT_EQ(image_->api, kDrawAPI_GDIPlus);
}

TEST(RenderPrimsOutsideAFrameTest, DrawNothing) {
  OS_DrawingWindow unbound;
  RenderPrimState saved{};
  // No fixture guards this test, so it saves and restores the shared state itself.
  OS_RenderPrim_SaveState(&saved);
  OS_RenderPrim_SetTarget(&unbound);
  OS_RenderPrim_Line(0, 0, 10, 10);
  OS_RenderPrim_FillRect(0, 0, 10, 10);
  OS_RenderPrim_SetTarget(nullptr);
  OS_RenderPrim_Ellipse(0, 0, 10, 10);
  OS_RenderPrim_RestoreState(&saved);
  EXPECT_EQ(unbound.api, kDrawAPI_None);
}

}  // namespace
