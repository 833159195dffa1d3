// Splitting points: a free point by its child groups into a starburst of points, a point
// from its definition with the loci that cannot outlive it, the command's texts, and undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "split/split_commands.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "support/undo_steps.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// Splits points through the menu command and checks which point each dependent ends up with. A
// test selects one point, asks the enabling procedure for the command's look, runs the action with
// an argument and then undoes it. Argument 0 divides a free point among its children; argument 1
// cuts a constrained point loose from its definition. The selected point survives in both cases,
// so its handle stays good throughout, and undo takes back whatever was added or deleted around
// it.
bool Listed(GObj g) { return GObj_IsListed(GObj_Deref(g)); }
std::vector<GObj> Parents(GObj g) { return TestCells(GObj_Deref(g)->parents); }

// Gathers the four values the enabling procedure writes together with its result.
struct Look {
  uint16_t text, embellishment, action;
  int32_t argument, enabled;
};

class SplitTest : public KindsTest {
 protected:
  static Look Appearance() {
    // Zeroed first, so a value the procedure leaves unset reads as 0 and not as garbage.
    Look l{};
    l.enabled = Split_SplitMerge_Enabled(&l.text, &l.embellishment, &l.action, &l.argument);
    return l;
  }
  static void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
};

TEST_F(SplitTest, ThreeIndependentChildrenSplitIntoAStarburstAndUndoBringsOnePointBack) {
  const GObj p = PointAt(100, 100);
  const GObj a = Build(Segment_C, {p, PointAt(200, 0)});
  const GObj b = Build(Segment_C, {p, PointAt(0, 200)});
  const GObj c = Build(Circle_C, {p, PointAt(300, 300)});
  SelectOnly({p});
  const Look look = Appearance();
  ASSERT_EQ(look.enabled, 1);
  EXPECT_EQ(look.text, 75);  // "&Split Point"
  UIC_SplitGObjs_actionProc(look.argument);

  std::vector<GObj> points;
  // The split point is the first parent of all three children, so parent 0 tells which point each
  // one received.
  for (GObj child : {a, b, c}) points.push_back(Parents(child)[0]);
  // Sorting is needed to find duplicates, and a copy is sorted so that the points stay in the
  // order of the children.
  std::vector<GObj> distinct = points;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "each child has its own point";
  EXPECT_NE(std::find(points.begin(), points.end(), p), points.end()) << "one of them is the old point";
  std::vector<double> degrees;
  for (GObj q : points) {
    const DPoint at = At(q);
    EXPECT_NEAR(std::hypot(at.x - 100, at.y - 100), 15, 1e-9);
    double d = std::atan2(100 - at.y, at.x - 100) * 180 / 3.14159265358979323846;  // y grows downward
    // atan2 gives negative angles for the lower half; the third point comes out as -105 and
    // becomes 255.
    degrees.push_back(d < 0 ? d + 360 : d);
  }
  std::sort(degrees.begin(), degrees.end());
  // Three points share the circle evenly, 360 / 3 = 120 degrees apart, starting at 15 degrees and
  // 15 units from the old place.
  EXPECT_NEAR(degrees[0], 15, 1e-9);
  EXPECT_NEAR(degrees[1], 135, 1e-9);
  EXPECT_NEAR(degrees[2], 255, 1e-9);
  EXPECT_EQ(StepAtoms(gSketch->undoHead).size(), 1u);
  EXPECT_TRUE(DEBUG_CheckSketchOrder());

  ASSERT_EQ(UndoRedoStep(1), 0);
  for (GObj child : {a, b, c}) {
    EXPECT_EQ(Parents(child)[0], p);
  }
  // The points the split added leave the sketch on undo, while the old one stays and returns to
  // (100, 100).
  for (GObj q : points) {
    if (q != p) {
      EXPECT_FALSE(Listed(q));
    }
  }
  EXPECT_DOUBLE_EQ(At(p).x, 100);
  EXPECT_DOUBLE_EQ(At(p).y, 100);
  ASSERT_EQ(UndoRedoStep(0), 0);
  // Redo moves the old point out to its place on the circle again.
  EXPECT_NEAR(std::hypot(At(p).x - 100, At(p).y - 100), 15, 1e-9);
  ASSERT_EQ(UndoRedoStep(1), 0);  // the undone step frees its points with the sketch
}

TEST_F(SplitTest, AChildThatUsesThePointTwiceGetsTwoDifferentPoints) {
  const GObj p = PointAt(100, 100);
  // The same point is both vertex 0 and vertex 2, so the split has to work by use and not merely
  // by child.
  const GObj polygon = Build(Polygon_C, {p, PointAt(200, 100), p, PointAt(150, 200)});
  SelectOnly({p});
  ASSERT_EQ(Appearance().text, 75);
  UIC_SplitGObjs_actionProc(0);
  const std::vector<GObj> vertices = Parents(polygon);
  EXPECT_NE(vertices[0], vertices[2]);
  // One of the two uses keeps the old point, and which one is left open.
  EXPECT_TRUE(vertices[0] == p || vertices[2] == p);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(Parents(polygon)[0], p);
  EXPECT_EQ(Parents(polygon)[2], p);
}

TEST_F(SplitTest, ChildrenTiedIntoOneGroupCannotBeSplit) {
  const TestCoordSys sys = CoordSysAt(DPoint{100, 100}, 50, 50, 0);
  SelectOnly({sys.origin});
  EXPECT_NE(Appearance().text, 75);
  // The action is run although the menu does not offer this split, so it has to check for itself
  // and refuse.
  UIC_SplitGObjs_actionProc(0);  // reported, nothing changes
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, u"The children of that point cannot be split apart.");
}

TEST_F(SplitTest, SplittingFromTheDefinitionMovesTheObjectByTenAndTen) {
  struct Case {
    double x, y;
    DPoint expected;
  };
  // Ten is added to each coordinate and the sum rounded: 50.4 gives 60.4 and then 60, 20.6 gives
  // 30.6 and then 31. In the second case 29995 + 10 would be 30005, and the result stops at 30000.
  const Case cases[] = {{50.4, 20.6, {60, 31}}, {29995, 0, {30000, 10}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    // Ends 10 to either side put the midpoint exactly at the case's coordinates.
    const GObj s = Build(Segment_C, {PointAt(k.x - 10, k.y), PointAt(k.x + 10, k.y)});
    const GObj mid = Build(Midpoint_C, {s});
    const GObj hanging = Build(Segment_C, {mid, PointAt(0, 0)});
    SelectOnly({mid});
    const Look look = Appearance();
    ASSERT_EQ(look.enabled, 1);
    EXPECT_EQ(look.text, 73);  // "&Split ^A from ^B"
    EXPECT_EQ(look.embellishment, 6);
    UIC_SplitGObjs_actionProc(look.argument);
    EXPECT_EQ(GObj_Deref(mid)->relation, Free_C);
    EXPECT_EQ(GObj_Deref(mid)->genus, Point_Genus);
    EXPECT_EQ(GObj_Deref(mid)->parents, kEmptyThread);
    EXPECT_EQ(At(mid).x, k.expected.x);
    EXPECT_EQ(At(mid).y, k.expected.y);
    // Dependents stay attached, as the object itself is freed and not replaced by a new one.
    EXPECT_EQ(Parents(hanging)[0], mid);
    ASSERT_EQ(UndoRedoStep(1), 0);
    EXPECT_EQ(GObj_Deref(mid)->relation, Midpoint_C);
    EXPECT_EQ(Parents(mid), std::vector<GObj>{s});
    EXPECT_NEAR(At(mid).x, k.x, 1e-9);
    EXPECT_TRUE(DEBUG_CheckSketchOrder());
  }
}

TEST_F(SplitTest, ALocusThatTracesThePointButIsDrivenByAnotherIsDeletedAndUndoRestoresIt) {
  const GObj c1 = Build(Circle_C, {PointAt(100, 100), PointAt(150, 100)});
  const GObj driver = Build(OnPath_C, {c1}, {1, 0});
  const GObj c2 = Build(Circle_C, {driver, PointAt(170, 100)});
  const GObj o = Build(OnPath_C, {c2}, {0, 1});
  const GObj traced = Build(Midpoint_C, {Build(Segment_C, {o, PointAt(400, 400)})});
  // This locus runs O itself along its circle, so it can go on after O is freed.
  const GObj drivenByO = ConstructLocusFromVitals(0, traced, o, c2, nullptr);
  // Here O is what is traced while another point drives it. Once O is free it no longer follows
  // that driver, and the locus has to go.
  const GObj tracingO = ConstructLocusFromVitals(0, o, driver, c1, nullptr);
  ASSERT_NE(drivenByO, kNullMemRef);
  ASSERT_NE(tracingO, kNullMemRef);
  // Shows that the deletion takes the locus's own dependents with it, and that undo brings them
  // back too.
  const GObj onLocus = Build(OnPath_C, {tracingO}, {0.5});
  SelectOnly({o});
  ASSERT_EQ(Appearance().enabled, 1);
  UIC_SplitGObjs_actionProc(1);
  EXPECT_EQ(GObj_Deref(o)->relation, Free_C);
  EXPECT_TRUE(Listed(drivenByO));
  EXPECT_FALSE(Listed(tracingO));
  EXPECT_FALSE(Listed(onLocus));
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(o)->relation, OnPath_C);
  EXPECT_TRUE(Listed(tracingO));
  EXPECT_TRUE(Listed(onLocus));
  EXPECT_TRUE(DEBUG_CheckSketchOrder());
}

TEST_F(SplitTest, ShiftOffersSplittingAConstrainedPointWhoseRelationIsNotSplittable) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100);
  const GObj image = Build(Reflect_C, {c, Build(Line_C, {a, b})});
  SelectOnly({image});
  EXPECT_EQ(Appearance().enabled, 0);
  // A menu context of 1 stands for Shift being held, and only then is this split offered.
  UIC_SetMenuContext(1);
  const Look look = Appearance();
  // Reset before the checks, so the setting does not outlast the one query it is meant for.
  UIC_SetMenuContext(0);
  EXPECT_EQ(look.enabled, 1);
  EXPECT_EQ(look.text, 74);  // "&Split ^A from Definition"
  EXPECT_EQ(look.embellishment, 1);
}

}  // namespace
