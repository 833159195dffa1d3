// Drag and drop over a sketch: opening the session against other mouse actions, the drop
// target's highlight, page switches during the drag and objects moving under the pointer.
#include "ui/drag_n_drop.h"

#include <gtest/gtest.h>

#include <QImage>

#include "books/book.h"
#include "books/prefs.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_import.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/modal_states.h"
#include "scripts/arrow_tool.h"
#include "scripts/tools.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"

namespace {

class DragNDropTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    sketch->header.windowFrame = INT_Rect{0, 0, 800, 600};
    gCurrentToolKind = kTool_ArrowTranslate;
  }
  void TearDown() override {
    DragNDrop_Terminate();
    SketchAbortCurrentMouseTracking();
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    gCurrentToolKind = kTool_ArrowTranslate;
    KindsTest::TearDown();
  }
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  static bool Highlighted(GObj g) { return (GObj_Deref(g)->appearance & 0x01) != 0; }
  GObj PictureAt(double x, double y) {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(0xFF804020);
    const DPoint at{x, y};
    EXPECT_TRUE(PictureGObj_ImportPlatformPicture(&image, &at, kPictureDest_TopLeftAtPoint, 0));
    return sketch->objectListTail;
  }
};

TEST_F(DragNDropTest, ADragEndsAToolPlaybackButNotAnotherMouseAction) {
  // The segment tool waits for its second end: the drag ends that play and is accepted.
  gCurrentToolKind = kTool_Segment;
  SketchMouseAt(0, P(200, 200));
  SketchMouseDown(0, P(200, 200));
  SketchMouseUp(0, P(200, 200));
  ASSERT_EQ(SketchGetMouseAction(nullptr, false), kMouseAction_ToolPlayback);
  EXPECT_TRUE(DragNDrop_Commence(sketch));
  EXPECT_EQ(gModalStates & PlayingTool_Modality, 0);
  EXPECT_EQ(SketchGetMouseAction(nullptr, false), kMouseAction_DragAndDrop);
  EXPECT_EQ(DragNDrop_GetTargetSketch(), sketch);
  DragNDrop_Terminate();
  EXPECT_EQ(SketchGetMouseAction(nullptr, false), kMouseAction_None);
  EXPECT_EQ(DragNDrop_GetTargetSketch(), nullptr);

  // An arrow press on a point holds the mouse: the drag is refused.
  gCurrentToolKind = kTool_ArrowTranslate;
  PointAt(300, 300);
  SketchMouseAt(0, P(300, 300));
  SketchMouseDown(0, P(300, 300));
  ASSERT_NE(SketchGetMouseAction(nullptr, false), kMouseAction_None);
  EXPECT_FALSE(DragNDrop_Commence(sketch));
  SketchMouseUp(0, P(300, 300));
}

TEST_F(DragNDropTest, ThePictureUnderThePointerIsTheTargetAndEmptySpaceClearsTheHighlight) {
  const GObj picture = PictureAt(100, 100);
  ASSERT_TRUE(DragNDrop_Commence(sketch));
  GObj target = kNullMemRef;
  EXPECT_TRUE(DragNDrop_TrackAt(INT_Point{120, 120}, 1, &target));
  EXPECT_EQ(target, picture);
  EXPECT_TRUE(Highlighted(picture));

  // Empty space: still in the page, nothing highlighted; outside the page: no.
  EXPECT_TRUE(DragNDrop_TrackAt(INT_Point{500, 500}, 1, &target));
  EXPECT_EQ(target, kNullMemRef);
  EXPECT_FALSE(Highlighted(picture));
  EXPECT_FALSE(DragNDrop_TrackAt(INT_Point{900, 100}, 1, &target));

  // Without wanting a target nothing is highlighted.
  EXPECT_TRUE(DragNDrop_TrackAt(INT_Point{120, 120}, 0, &target));
  EXPECT_EQ(target, kNullMemRef);
  EXPECT_FALSE(Highlighted(picture));
  DragNDrop_TrackAt(INT_Point{120, 120}, 1, &target);
  DragNDrop_Terminate();
  EXPECT_FALSE(Highlighted(picture));
}

TEST_F(DragNDropTest, APageSwitchRetargetsAndAMovingObjectIsHighlightedAtTheNextTick) {
  const GObj picture = PictureAt(100, 100);
  ASSERT_TRUE(DragNDrop_Commence(sketch));
  GObj target = kNullMemRef;
  DragNDrop_TrackAt(INT_Point{200, 200}, 1, &target);
  EXPECT_EQ(target, kNullMemRef);

  // The picture moves under the still pointer: the idle tick finds it.
  PictureGObj_DriveGeometryTo(picture, 180, 180);
  EXPECT_EQ(DragNDrop_IdleTick(), 1);
  EXPECT_TRUE(Highlighted(picture));

  // Another page comes to the front: the drag goes on over it.
  Sketch* page = nullptr;
  ASSERT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
  page->header.windowFrame = INT_Rect{0, 0, 800, 600};
  Sketch* const first = book->activePage;
  book->activePage = page;
  EXPECT_TRUE(DragNDrop_TrackAt(INT_Point{200, 200}, 1, &target));
  EXPECT_EQ(DragNDrop_GetTargetSketch(), page);
  EXPECT_FALSE(Highlighted(picture));
  DragNDrop_Terminate();
  book->activePage = first;
}

}  // namespace
