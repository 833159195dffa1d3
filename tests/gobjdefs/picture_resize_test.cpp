// Resizing pictures by their corner handles: the gesture, the minimum edge, Shift's blend
// toward the image's proportions, turning with the rotate arrow, and the one undo step.
#include "gobjdefs/picture_resize.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "paths/path_api.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "scripts/arrow_tool.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

class PictureResizeTest : public KindsTest {
 protected:
  void TearDown() override {
    Tool_SetArrowDragMode(0);
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    KindsTest::TearDown();
  }
  // A selected, arrow-selectable 40 x 20 picture of the relation.
  GObj Picture(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {}) {
    PictureInitData sizes{40, 20, 40, 20};
    GObj picture = kNullMemRef;
    if (relation == Free_C) {
      picture = FreeObject(PictureKind, ImportedPicture_Genus);
      PictureKindData* d = Picture_Data(picture);
      d->frameWidth = d->pixelWidth = 40;
      d->frameHeight = d->pixelHeight = 20;
      PictureGObj_SetTransformFromRect(picture, 100, 100, 140, 120);
    } else {
      picture = BuildWith(relation, &sizes, parents, data);
    }
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(0xFF204080);
    Picture_Data(picture)->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0);
    GObj_Deref(picture)->arrowSelectable = 1;
    Select(picture);
    return picture;
  }
  // Arms the tracker at the point and presses there; the gesture's state.
  Gesture Press(GObj picture, int x, int y) {
    uint32_t mouse = MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y));
    int cursor = 0;
    Gesture g{};
    EXPECT_TRUE(PictureKind_NeedsGestureTracking(picture, 0, &mouse, 0, 0, &cursor, &g));
    EXPECT_EQ(cursor, 16);
    EXPECT_TRUE(g.tracker(&mouse, 0, MOUSE_DOWN_verb, g.state, &cursor));
    EXPECT_EQ(cursor, 17);
    return g;
  }
  static void Drag(Gesture g, int x, int y, uint16_t modifiers = 0) {
    uint32_t mouse = MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y));
    EXPECT_TRUE(g.tracker(&mouse, modifiers, MOUSE_DRAG_verb, g.state, nullptr));
  }
  static void Release(Gesture g, int x, int y) {
    uint32_t mouse = MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y));
    EXPECT_FALSE(g.tracker(&mouse, 0, MOUSE_UP_verb, g.state, nullptr));
  }
  static DPoint Corner(GObj picture, int i) { return Picture_Data(picture)->corners[i]; }
};

TEST_F(PictureResizeTest, AHungPictureNeverGoesBelowTwelveAndShiftBlendsOverThreePasses) {
  const GObj p = PointAt(100, 100);
  const GObj hung = Picture(PictureHungOnOnePoint_C, {p});
  // The handle is the bottom-right corner (140, 120); it is tracked once at a time.
  Gesture g = Press(hung, 140, 120);
  uint32_t again = MousePoint_Make(140, 120);
  int cursor = 0;
  Gesture second{};
  EXPECT_FALSE(PictureKind_NeedsGestureTracking(hung, 0, &again, 0, 0, &cursor, &second));
  Drag(g, 60, 50);
  EXPECT_EQ(Picture_Data(hung)->frameWidth, 12);
  EXPECT_EQ(Picture_Data(hung)->frameHeight, 12);

  // 80 x 80 with Shift: the 2:1 image's proportions are reached in three evaluations.
  std::vector<int> widths;
  for (int i = 0; i < 3; ++i) {
    Drag(g, 180, 180, kMouseMod_KeepAspect);
    widths.push_back(Picture_Data(hung)->frameWidth);
  }
  EXPECT_EQ(widths, (std::vector<int>{107, 133, 160}));
  EXPECT_EQ(Picture_Data(hung)->frameHeight, 80);
  Release(g, 180, 180);
  EXPECT_EQ(Picture_Data(hung)->trackedHandles, 0u);

  // One step for the whole drag: undo gives back 40 x 20.
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_EQ(Picture_Data(hung)->frameWidth, 40);
  EXPECT_EQ(Picture_Data(hung)->frameHeight, 20);
}

TEST_F(PictureResizeTest, AFreeCornerScalesAboutTheOppositeOneButKeepsTwelvePixelEdges) {
  const GObj free = Picture(Free_C, {});
  // Corner 2 (140, 120) to (180, 160): twice the size, corner 0 fixed.
  Gesture g = Press(free, 140, 120);
  Drag(g, 180, 160);
  EXPECT_NEAR(Corner(free, 0).x, 100, 1e-9);
  EXPECT_NEAR(Corner(free, 2).x, 180, 1e-9);
  EXPECT_NEAR(Corner(free, 2).y, 160, 1e-9);
  // Too close to the anchor: the edge would be shorter than 12, nothing changes.
  Drag(g, 105, 105);
  EXPECT_NEAR(Corner(free, 2).x, 180, 1e-9);
  Release(g, 105, 105);
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_NEAR(Corner(free, 2).x, 140, 1e-9);
  EXPECT_NEAR(Corner(free, 2).y, 120, 1e-9);
}

TEST_F(PictureResizeTest, TheRotateArrowTurnsAboutTheAnchorAndConstrainSnapsToFifteenDegrees) {
  const GObj free = Picture(Free_C, {});
  Tool_SetArrowDragMode(1);
  Gesture g = Press(free, 140, 120);
  // From (140, 120) about (100, 100) toward a point 10 degrees further round.
  const double start = std::atan2(20.0, 40.0), r = std::hypot(40.0, 20.0);
  const double target = start + 10 * M_PI / 180;
  Drag(g, static_cast<int>(std::lround(100 + r * std::cos(target))), static_cast<int>(std::lround(100 + r * std::sin(target))),
       kMouseMod_Constrain);
  const double top = std::atan2(Corner(free, 1).y - Corner(free, 0).y, Corner(free, 1).x - Corner(free, 0).x);
  EXPECT_NEAR(top, 15 * M_PI / 180, 1e-9);
  EXPECT_NEAR(Corner(free, 0).x, 100, 1e-9);  // the anchor stays
  EXPECT_NEAR(Corner(free, 0).y, 100, 1e-9);
  Release(g, 0, 0);
}

TEST_F(PictureResizeTest, ACentredPictureScalesItsDataAboutItsCentre) {
  const GObj c = PointAt(200, 200);
  const GObj centred = Picture(PictureCenteredOnOnePoint_C, {c}, {1, 1, 0});
  // Corner 2 is (220, 210); dragging it to (240, 220) doubles both scales.
  Gesture g = Press(centred, 220, 210);
  Drag(g, 240, 220);
  const WebCell* cells = PathData_CellsOf(centred, 6);
  ASSERT_NE(cells, nullptr);
  EXPECT_NEAR(PathData_Get(cells, 0), 2, 1e-9);
  EXPECT_NEAR(PathData_Get(cells, 1), 2, 1e-9);
  EXPECT_NEAR((Corner(centred, 0).x + Corner(centred, 2).x) / 2, 200, 1e-9);
  Release(g, 240, 220);
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_NEAR(PathData_Get(PathData_CellsOf(centred, 6), 0), 1, 1e-9);
  EXPECT_NEAR(Corner(centred, 2).x, 220, 1e-9);
}

}  // namespace
