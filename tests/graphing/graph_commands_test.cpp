// The coordinate-system commands: defining a system from the selection as one step, showing
// and hiding it, fitting its unit to hints, grid style and snapping, and grid form changes
// with their undo atoms.
#include "graphing/graph_commands.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QTest>
#include <limits>
#include <memory>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "graphing/grid_form.h"
#include "select/selection.h"
#include "shell/views/fgx_view.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "support/view_document.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

class GraphCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The centre of this frame, (200, 150), is where a system defined without a selection puts its
    // origin.
    sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
  }
  // The objects of the sketch after the first count, in list order.
  std::vector<GObj> ObjectsAfter(size_t count) const {
    std::vector<GObj> all;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) all.push_back(g);
    // The minimum keeps the start inside the list when fewer than count objects are left, so the
    // result is then empty. New objects are appended to the list, which is what makes counting
    // before a command enough to find what it made.
    return std::vector<GObj>(all.begin() + static_cast<long>(std::min(count, all.size())), all.end());
  }
  size_t ObjectCount() const { return ObjectsAfter(0).size(); }
  // Goes through gSketch and not the fixture's own pointer, so it is meaningful only while the two
  // are the same sketch.
  static GObj Marked() { return static_cast<GObj>(gSketch->roles[kRole_CoordSys].holderOrCount); }
};

TEST_F(GraphCommandsTest, BareDefineMakesSixObjectsAsOneStep) {
  UIC_DefineCoordSys_actionProc(0);
  const std::vector<GObj> made = ObjectsAfter(0);
  ASSERT_EQ(made.size(), 6u);
  // List order is creation order, and every parent precedes its children: origin, horizontal unit
  // point and axis, vertical unit point and axis, and last the system.
  const int32_t relations[] = {Free_C, HorizontalUnitPoint_C, InternalDistAxis_C, InternalSquareUnitPoint_C,
                               InternalDistAxis_C, CoordSys_C};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(GObj_Deref(made[i])->relation, relations[i]) << i;
  EXPECT_EQ(GObj_Deref(made[0])->genus, OriginPoint_Genus);
  EXPECT_EQ(At(made[0]).x, 200);
  EXPECT_EQ(At(made[0]).y, 150);
  // On a square grid the vertical unit point only repeats the horizontal unit, so it is made but
  // kept hidden. Its value 4 differs from the 1 that an ordinary hide leaves.
  EXPECT_EQ(GObj_Deref(made[3])->hidden, 4);
  EXPECT_TRUE(GObj_Deref(made[5])->defined);
  EXPECT_EQ(Marked(), made[5]);
  EXPECT_EQ(Selection_Count(), 0);
  ASSERT_NE(sketch->undoHead, kNullMemRef);
  // An argument of 1 undoes a step and 0 redoes it, here and in the tests below.
  UndoRedoStep(1);
  EXPECT_EQ(ObjectCount(), 0u) << "one step removes them all";
}

TEST_F(GraphCommandsTest, DefineFromTheSelection) {
  // The two distances are 40 and 80 pixels, so the two axes get different units.
  const GObj a = PointAt(10, 10), b = PointAt(50, 10), c = PointAt(10, 80), d = PointAt(90, 80);
  const GObj first = Build(Segment_C, {a, b}), second = Build(Segment_C, {c, d});
  // Unit Distances: two distances, the first selected first.
  Select(first);
  Select(second);
  // Counted after the points and segments exist, so that only the command's own objects are looked
  // at.
  size_t before = ObjectCount();
  UIC_DefineCoordSys_actionProc(6);
  std::vector<GObj> made = ObjectsAfter(before);
  ASSERT_EQ(made.size(), 4u);
  // An axis built on a distance has the origin as parent 0 and the distance as parent 1. The first
  // selected segment must end up on the horizontal axis, which is made first.
  EXPECT_EQ(GObj_GetParent(made[1], 1), first);
  EXPECT_EQ(GObj_GetParent(made[2], 1), second);
  EXPECT_EQ(CoordSys_Data(made[3])->gridForm, kGridForm_Rectangular);
  UndoRedoStep(1);
  // The next case needs its segment to be the whole selection.
  DeselectAll();

  // Unit Distance: an external axis, a hidden external-square point, an internal axis.
  TestReports_SetMessageBoxAnswer(1);
  Select(first);
  before = ObjectCount();
  UIC_DefineCoordSys_actionProc(2);
  made = ObjectsAfter(before);
  ASSERT_EQ(made.size(), 5u);
  EXPECT_EQ(GObj_Deref(made[1])->relation, ExternalDistAxis_C);
  EXPECT_EQ(GObj_Deref(made[2])->relation, ExternalSquareUnitPoint_C);
  EXPECT_EQ(GObj_Deref(made[2])->hidden, 4);
  EXPECT_EQ(GObj_Deref(made[3])->relation, InternalDistAxis_C);
  UndoRedoStep(1);
  DeselectAll();

  // Unit Circle: three objects.
  const GObj circle = Build(Circle_C, {a, b});
  Select(circle);
  before = ObjectCount();
  UIC_DefineCoordSys_actionProc(8);
  // A circle already supplies the centre and the unit, so no origin or unit point is made, just
  // two axes and the system.
  EXPECT_EQ(ObjectsAfter(before).size(), 3u);
  // How many questions were asked is not under test here, so the boxes are simply taken away.
  TestReports_TakeMessageBoxes();
}

TEST_F(GraphCommandsTest, FlagsNamingWhatTheSelectionLacksMakeNothing) {
  const GObj p = PointAt(10, 10);
  // One point at most is selected: never a distance, a circle or a second point.
  for (int32_t flags : {0x02, 0x06, 0x08, 0x10, 0x11, 0x13, 0x07, 0x09}) {
    DeselectAll();
    // Rows with the 0x01 bit do get the point that this bit stands for, so they must be refused
    // because of their other bits.
    if (flags & 0x01) Select(p);
    const size_t before = ObjectCount();
    EXPECT_EQ(CreateNewCoordinateSystem(flags, 0, 0, 0, 1, 1, nullptr, nullptr), kNullMemRef) << flags;
    // A null result is not enough: the origin or an axis made before the refusal would show up in
    // this count.
    EXPECT_EQ(ObjectCount(), before) << flags;
  }
  TestReports_TakeAssertions();
}

TEST_F(GraphCommandsTest, DefiningAgainAsksAndNoShowsTheHiddenSystemInOneStep) {
  UIC_DefineCoordSys_actionProc(0);
  const GObj system = Marked();
  ShowCoordSys(system, 0);
  EXPECT_FALSE(CoordSysVisible(system));
  // With the role cleared and the system hidden, neither the mark nor visibility leads to it, so
  // the command has to find it among the sketch's objects.
  Role_UnmarkAll(kRole_CoordSys);
  TestReports_SetMessageBoxAnswer(0);
  const size_t before = ObjectCount();
  UIC_DefineCoordSys_actionProc(0);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  // Answering No still acts on the existing system, showing and marking it again, but adds no
  // object.
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_TRUE(CoordSysVisible(system));
  EXPECT_EQ(Marked(), system);
  UndoRedoStep(1);
  EXPECT_FALSE(CoordSysVisible(system)) << "showing was one step";
}

TEST_F(GraphCommandsTest, HidingKeepsAnOriginThatServesMoreThanTheGrid) {
  UIC_DefineCoordSys_actionProc(0);
  const GObj system = Marked();
  const GObj origin = ObjectsAfter(0)[0];
  // This segment gives the origin a child outside the system, and that is what keeps it shown when
  // the system is hidden.
  Build(Segment_C, {origin, PointAt(300, 300)});
  ShowCoordSys(system, 0);
  EXPECT_EQ(GObj_Deref(origin)->hidden, 0);
  EXPECT_NE(GObj_Deref(system)->hidden, 0);
  // Parent 0 of a system is its horizontal axis, which serves the grid alone and is hidden with
  // it.
  EXPECT_NE(GObj_Deref(GObj_GetParent(system, 0))->hidden, 0);
  EXPECT_FALSE(CoordSysHasVisibleAxis(system));
}

TEST_F(GraphCommandsTest, GridStyleShowsAHiddenGridAndOneUndoRestoresBoth) {
  UIC_DefineCoordSys_actionProc(0);
  const GObj system = Marked();
  // Hides the grid object directly, leaving 1 in its hidden field, the value the undo has to bring
  // back.
  GObj_alterVisibility(system, 1, 0);
  UIC_ChangeGridStyle_actionProc(kGridStyle_Dotted);
  EXPECT_EQ(CoordSys_Data(system)->gridStyle, kGridStyle_Dotted);
  EXPECT_EQ(GObj_Deref(system)->hidden, 0);
  // A single undo must reverse both the style and the showing. If they were two steps, one of the
  // next two checks would fail.
  UndoRedoStep(1);
  EXPECT_EQ(CoordSys_Data(system)->gridStyle, kGridStyle_Lines);
  EXPECT_EQ(GObj_Deref(system)->hidden, 1);
}

TEST_F(GraphCommandsTest, SnapTwiceReturnsAndMarksTheBookModifiedEachTime) {
  Sketch* const frontmost = gFrontmostSketch;
  // The command works on the frontmost sketch, a global that outlives this test, so the old value
  // is put back at the end.
  gFrontmostSketch = sketch;
  const int16_t first = sketch->header.snapToGrid;
  for (int i = 0; i < 2; ++i) {
    // Cleared on each pass, because otherwise the mark left by the first toggle would hide a
    // second toggle that sets none.
    book->modified = 0;
    UIC_SnapToGrid_actionProc(0);
    EXPECT_NE(book->modified, 0);
  }
  EXPECT_EQ(sketch->header.snapToGrid, first);
  gFrontmostSketch = frontmost;
}

TEST_F(GraphCommandsTest, ShapeShiftTable) {
  const TestCoordSys internal = CoordSysAt(DPoint{100, 100}, 40, 40, kGridForm_Square);
  const GObj seg = Build(Segment_C, {PointAt(0, 300), PointAt(30, 300)});
  AxisInitData h{1, 0}, v{0, 0};
  const GObj o = PointAt(200, 200);
  // Both axes take their unit from the same segment. A rectangular grid needs two independent
  // units, which one distance or one circle cannot give, so those rows expect 0.
  const GObj ex = BuildWith(ExternalDistAxis_C, &h, {o, seg});
  const GObj ey = BuildWith(ExternalDistAxis_C, &v, {o, seg});
  CoordSysInitData polar{kGridForm_Polar, 0};
  const GObj sameDistance = BuildWith(CoordSys_C, &polar, {ex, ey});
  const GObj circle = CircleAt(50, 50, 20);
  const GObj cx = BuildWith(UnitCircleAxis_C, &h, {circle}), cy = BuildWith(UnitCircleAxis_C, &v, {circle});
  const GObj unitCircle = BuildWith(CoordSys_C, &polar, {cx, cy});
  const struct {
    GObj system;
    int32_t form;
    int possible;
  } cases[] = {
      {internal.system, kGridForm_Polar, 1},      {internal.system, kGridForm_Rectangular, 1},
      {sameDistance, kGridForm_Square, 1},        {sameDistance, kGridForm_Rectangular, 0},
      {unitCircle, kGridForm_Square, 1},          {unitCircle, kGridForm_Rectangular, 0},
  };
  // The last argument 1 only asks whether the change is possible. Nothing is altered, so several
  // rows can share a system.
  for (const auto& c : cases) EXPECT_EQ(CoordSys_ShapeShift(c.system, c.form, 0, 0, 1), c.possible) << c.form;
}

TEST_F(GraphCommandsTest, SquareToRectangularShowsAndSelectsTheUnitPointAndUndoHidesIt) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 100}, 40, 40, kGridForm_Square);
  // Gives the vertical unit point the same hidden value that defining a square system does.
  GObj_Deref(t.yUnit)->hidden = 4;
  ASSERT_EQ(CoordSys_ShapeShift(t.system, kGridForm_Rectangular, 0, 0, 0), 1);
  EXPECT_EQ(CoordSys_Data(t.system)->gridForm, kGridForm_Rectangular);
  EXPECT_EQ(GObj_Deref(t.yUnit)->relation, InternalRectangleUnitPoint_C);
  EXPECT_EQ(GObj_Deref(t.yUnit)->hidden, 0);
  EXPECT_TRUE(GObj_IsSelected(t.yUnit));
  EXPECT_EQ(At(t.yUnit).y, 60) << "where the square relation had put it";
  // The move adds no step of its own, so the one undo that follows must bring back the form, the
  // relation, the hidden value and the old position together.
  Move(t.yUnit, 100, 30);
  UndoRedoStep(1);
  EXPECT_EQ(GObj_Deref(t.yUnit)->relation, InternalSquareUnitPoint_C);
  EXPECT_EQ(GObj_Deref(t.yUnit)->hidden, 4);
  // Back at 100 - 40 = 60, although the point had been dragged to 30 in the meantime.
  EXPECT_EQ(At(t.yUnit).y, 60);
  EXPECT_EQ(CoordSys_Data(t.system)->gridForm, kGridForm_Square);
  UndoRedoStep(0);
  EXPECT_EQ(CoordSys_Data(t.system)->gridForm, kGridForm_Rectangular);
  EXPECT_EQ(GObj_Deref(t.yUnit)->relation, InternalRectangleUnitPoint_C);
  EXPECT_EQ(GObj_Deref(t.yUnit)->hidden, 0);
}

TEST_F(GraphCommandsTest, ATrigSwitchIsAStepOnlyForAnAxisOfASystem) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 100}, 40, 40, kGridForm_Square);
  const MemRef before = sketch->undoHead;
  EXPECT_EQ(CoordSys_SetAxisTrigUnits(t.xAxis, 1), 1);
  EXPECT_EQ(Axis_Data(t.xAxis)->trigUnits, 1);
  EXPECT_NE(sketch->undoHead, before) << "a Change Axis step";
  UndoRedoStep(1);
  EXPECT_EQ(Axis_Data(t.xAxis)->trigUnits, 0);
  const GObj circle = CircleAt(50, 50, 20);
  AxisInitData h{1, 0};
  // An axis on a circle with no system built on it, so there is nothing whose form or grid an undo
  // step would have to restore.
  const GObj lone = BuildWith(UnitCircleAxis_C, &h, {circle});
  const MemRef head = sketch->undoHead;
  // The result is 1 with or without an undo step, so only the undo head tells the two cases apart.
  EXPECT_EQ(CoordSys_SetAxisTrigUnits(lone, 1), 1);
  EXPECT_EQ(Axis_Data(lone)->trigUnits, 1);
  EXPECT_EQ(sketch->undoHead, head) << "immediate and not undoable";
}

TEST_F(GraphCommandsTest, TrigFlagsFollowFormChangesAndToggles) {
  const struct {
    // Forms are 0 polar, 1 square and 2 rectangular. Going to polar with the horizontal flag set
    // turns on both; going from polar to square keeps only the horizontal one; the other two rows
    // pass the flags through.
    int32_t newForm, oldForm, h, v, eh, ev;
  } changes[] = {{0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0}, {2, 1, 1, 0, 1, 0}, {1, 1, 0, 1, 0, 1}};
  for (const auto& c : changes) {
    int32_t h = c.h, v = c.v;
    CoordSys_TrigFlagsForFormChange(c.newForm, c.oldForm, &h, &v);
    EXPECT_EQ(h, c.eh);
    EXPECT_EQ(v, c.ev);
  }
  const struct {
    // A system that counts as trigonometric is switched off completely. Polar (1, 0) does not
    // count, so it is switched on and becomes (1, 1). Square (0, 1) does not count either and
    // becomes (1, 1), while rectangular gets only the horizontal flag.
    int32_t form, h, v, eh, ev;
  } toggles[] = {{0, 1, 1, 0, 0}, {0, 1, 0, 1, 1}, {1, 1, 0, 0, 0}, {1, 0, 1, 1, 1}, {2, 0, 0, 1, 0}};
  for (const auto& c : toggles) {
    int32_t h = c.h, v = c.v;
    CoordSys_ToggledTrigFlags(c.form, &h, &v);
    EXPECT_EQ(h, c.eh);
    EXPECT_EQ(v, c.ev);
  }
}

// A system made for a plot fits its unit to the plot's extremes in the active view: a
// 400 x 400 view and a grid unit of 20 pixels show 10 units each way.
class HintedCoordSysTest : public GraphCommandsTest {
 protected:
  void SetUp() override {
    GraphCommandsTest::SetUp();
    Sketch_RegisterFrontmost();
    // The preferences are global, so they are saved here and put back in TearDown.
    for (int i = 0; i < 3; ++i) savedUnits_[i] = gPrefs.pixelsPerUnit[i];
    for (double& unit : gPrefs.pixelsPerUnit) unit = 20;
    document_ = std::make_unique<ViewDocument>(sketch);
    view_ = std::make_unique<CFGXView>(document_.get());
    // Scroll bars take their width from the window, so the window is made larger by that much. The
    // viewport is then exactly 400 by 400, and every expected scale below rests on its half width
    // of 200.
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_.get());
    view_->resize(400 + bar, 400 + bar);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    ASSERT_EQ(view_->viewport()->size(), QSize(400, 400));
    view_->OnInitialUpdate();
  }
  void TearDown() override {
    // The view was built on a pointer to the document, so it is destroyed first.
    view_.reset();
    document_.reset();
    for (int i = 0; i < 3; ++i) gPrefs.pixelsPerUnit[i] = savedUnits_[i];
    GraphCommandsTest::TearDown();
  }
  // Leaves the sketch without a view in the middle of a test; the reset in TearDown then finds
  // nothing to destroy.
  void DropView() { view_.reset(); }

 private:
  double savedUnits_[3] = {};
  std::unique_ptr<ViewDocument> document_;
  std::unique_ptr<CFGXView> view_;
};

TEST_F(HintedCoordSysTest, HintsBeyondTheViewWidenTheUnitAndAFarOneMakesTheGridRectangular) {
  // A hint is widened by a tenth, so 50 needs 55 units in 200 pixels, and a direction never shows
  // fewer than 10 units. Half extents of 55 and 10 still share one scale, but 550 and 10 would
  // squeeze the shorter direction too far, so the grid turns rectangular.
  const struct {
    int32_t form;
    double hint1, hint2;
    int32_t wantForm;
    double wantX, wantY;  // pixels per unit
  } cases[] = {
      {1, 5, 5, 1, 20, 20},                      // inside the view: the unit stays
      {1, 50, 0, 1, 200 / 55.0, 200 / 55.0},     // 55 units in the half width
      {1, 50, 1, 1, 200 / 55.0, 200 / 55.0},     // half extents 55 and 10: still square
      {1, 500, 1, 2, 200 / 550.0, 20},           // 550 and 10: rectangular
      {2, 1, 30, 2, 200 / 33.0, 200 / 33.0},     // the smaller scale serves both
      {0, 50, 1000, 0, 200 / 55.0, 200 / 55.0},  // polar: only the radius counts
  };
  for (const auto& c : cases) {
    const GObj system = CreateNewCoordinateSystem(0, 0, 0, 0, 1, c.form, &c.hint1, &c.hint2);
    ASSERT_NE(system, kNullMemRef) << c.hint1 << " " << c.hint2;
    const CoordSysData* data = CoordSys_Data(system);
    EXPECT_EQ(data->gridForm, c.wantForm) << c.hint1 << " " << c.hint2;
    EXPECT_NEAR(data->horizontalUnit, c.wantX, 1e-9) << c.hint1 << " " << c.hint2;
    EXPECT_NEAR(data->verticalUnit, c.wantY, 1e-9) << c.hint1 << " " << c.hint2;
    // Removes the system so that the next case starts from an empty sketch, and shows that fitting
    // the unit adds no step of its own.
    UndoRedoStep(1);
    ASSERT_EQ(ObjectCount(), 0u);
  }
}

TEST_F(HintedCoordSysTest, HintsNeedAnActiveViewBothHintsAndNoFlags) {
  // Used together in a view, these two give 200 / 550 pixels per unit and a rectangular grid, so a
  // unit of 20 below shows that they were ignored.
  const double far = 500, near = 1;
  GObj system = CreateNewCoordinateSystem(0, 0, 0, 0, 1, 1, &far, nullptr);
  EXPECT_DOUBLE_EQ(CoordSys_Data(system)->horizontalUnit, 20) << "one hint alone says nothing";
  UndoRedoStep(1);
  const double infinite = std::numeric_limits<double>::infinity();
  system = CreateNewCoordinateSystem(0, 0, 0, 0, 1, 1, &infinite, &near);
  EXPECT_DOUBLE_EQ(CoordSys_Data(system)->horizontalUnit, 20) << "an infinite hint says nothing";
  UndoRedoStep(1);
  DropView();
  system = CreateNewCoordinateSystem(0, 0, 0, 0, 1, 1, &far, &near);
  EXPECT_DOUBLE_EQ(CoordSys_Data(system)->horizontalUnit, 20) << "no active view";
  // Without a view the form stays square too, although the same pair of hints changes it when a
  // view is active.
  EXPECT_EQ(CoordSys_Data(system)->gridForm, 1);
}

}  // namespace
