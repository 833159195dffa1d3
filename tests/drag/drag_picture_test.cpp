// A sketch built in code, dragged without a window by the sketch's mouse entries and idle
// job, and drawn into an image before and after: the dragged point and the segment it ends move on the
// picture, and the place they left is background again.
#include <gtest/gtest.h>

#include <QImage>

#include "drag/user_drag.h"
#include "gobjdefs/constraint_table.h"
#include "labels/label_placement.h"
#include "port/render/drawing_window.h"
#include "porvane/memory/gmem.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"

namespace {

constexpr OS_Color kWhite = 0xFFFFFF;
constexpr OS_Color kBlack = 0x000000;

class DragPictureTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  QImage Picture() {
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 200, 120);
    EXPECT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 199, 119}));
    return window.offWorld.convertToFormat(QImage::Format_RGB32);
  }
  // How much darker than white the pixel is, 0..255.
  static int Ink(const QImage& image, int x, int y) { return 255 - qGray(image.pixel(x, y)); }
  static int InkAround(const QImage& image, int x, int y) {
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) most = std::max(most, Ink(image, x + dx, y + dy));
    return most;
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(DragPictureTest, ADraggedPointAndItsSegmentMoveOnThePicture) {
  const GObj a = PointAt(40, 30), b = PointAt(160, 30);
  const GObj segment = Build(Segment_C, {a, b});
  for (GObj g : {a, b, segment}) GObj_Deref(g)->color = kBlack;

  const QImage before = Picture();
  EXPECT_GT(InkAround(before, 40, 30), 128);
  EXPECT_GT(InkAround(before, 100, 30), 128) << "the segment's middle";
  EXPECT_EQ(InkAround(before, 40, 90), 0);

  // The mouse presses the point, drags it down in steps with an idle tick after each, and
  // lets go.
  const auto at = [](int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); };
  SketchMouseAt(0, at(40, 30));
  SketchMouseDown(0, at(40, 30));
  for (int y = 40; y <= 90; y += 10) {
    SketchMouseAt(0, at(40, y));
    ASSERT_TRUE(Drag_IsActive()) << y;
    ASSERT_NE(SketchIdleJob_ActionProc(&sketch->idler.job, 0), 0);
  }
  SketchMouseUp(0, at(40, 90));
  EXPECT_FALSE(Drag_IsActive());

  const QImage after = Picture();
  EXPECT_GT(InkAround(after, 40, 90), 128) << "the point where it was dropped";
  EXPECT_EQ(InkAround(after, 40, 30), 0) << "nothing left where it was";
  EXPECT_GT(InkAround(after, 100, 60), 128) << "the segment follows it";
  EXPECT_EQ(InkAround(after, 100, 30), 0);
  EXPECT_GT(InkAround(after, 160, 30), 128) << "the other end stays";
}

// A shown label is drawn as text beside its point and follows the point when it is dragged.
TEST_F(DragPictureTest, AShownLabelIsDrawnBesideItsPointAndFollowsIt) {
  const GObj a = PointAt(40, 30);
  Label_ShowLabel(a, 1, nullptr, 0);
  const auto inkIn = [](const QImage& image, const INT_Rect& r) {
    int ink = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) ink += Ink(image, x, y) > 128;
    return ink;
  };
  INT_Rect label;
  ASSERT_EQ(Label_GetRect(a, &label), 1);
  EXPECT_EQ(label.left, 48);
  EXPECT_EQ(label.top, 35);
  const QImage before = Picture();
  EXPECT_GT(inkIn(before, label), 5) << "the letter A";

  const auto at = [](int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); };
  SketchMouseAt(0, at(40, 30));
  SketchMouseDown(0, at(40, 30));
  SketchMouseAt(0, at(40, 70));
  ASSERT_NE(SketchIdleJob_ActionProc(&sketch->idler.job, 0), 0);
  SketchMouseUp(0, at(40, 70));
  INT_Rect moved;
  ASSERT_EQ(Label_GetRect(a, &moved), 1);
  EXPECT_EQ(moved.top, label.top + 40);
  const QImage after = Picture();
  EXPECT_EQ(inkIn(after, label), 0) << "nothing left where it was";
  EXPECT_GT(inkIn(after, moved), 5);
}

// Once the drag runs, a frame (the mouse moves, the idle job ticks) asks the memory
// manager for nothing: the countdown armed here would refuse the first request.
TEST_F(DragPictureTest, AMouseDragFrameAsksTheMemoryManagerForNothing) {
  const GObj a = PointAt(40, 30), b = PointAt(160, 30);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj mid = Build(Midpoint_C, {segment});
  Build(Circle_C, {mid, a});
  const auto at = [](int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); };
  SketchMouseAt(0, at(40, 30));
  SketchMouseDown(0, at(40, 30));
  SketchMouseAt(0, at(40, 38));  // past the click distance: the drag starts
  ASSERT_TRUE(Drag_IsActive());
  ASSERT_NE(SketchIdleJob_ActionProc(&sketch->idler.job, 0), 0);

  const int32_t blocks = GMem_GetBlockCount();
  gMemStressCountdown = 1;
  for (int y = 40; y <= 90; y += 5) {
    SketchMouseAt(0, at(40, y));
    SketchIdleJob_ActionProc(&sketch->idler.job, 0);
  }
  const int32_t left = gMemStressCountdown;
  gMemStressCountdown = 0;
  EXPECT_EQ(left, 1) << "a frame asked for memory";
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  EXPECT_EQ(At(a).y, 90);
  EXPECT_EQ(At(mid).y, 60);
  SketchMouseUp(0, at(40, 90));
  EXPECT_FALSE(Drag_IsActive());
}

}  // namespace
