// Merge-dragging: the rest that proposes, the jitter it tolerates, the snap onto a point, a
// path's nearest point and an intersection, what is never a candidate, and the drag that
// ends in a merge, withdraws under the constrain modifier, or is undone.
#include <gtest/gtest.h>

#include <vector>

#include "drag/merge_drag.h"
#include "drag/user_drag.h"
#include "drag/user_drag_motion.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/axis_metrics.h"
#include "porvane/interactions.h"
#include "porvane/ui_metrics.h"
#include "scripts/arrow_tool.h"
#include "scripts/tools.h"
#include "select/gobj_hit.h"
#include "sketch/sketch_mouse.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "ui/motion.h"
#include "undo/undo_atoms.h"

namespace {

class MergeDragTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    gMaxStyleExtent = 3;
    gCurrentToolKind = kTool_ArrowTranslate;
    Tool_SetArrowDragMode(0);
    gDrag = UserDrag{};
  }
  void TearDown() override {
    MergeDrag_Terminate(state, 1);
    SketchAbortCurrentMouseTracking();
    if (gDrag.active) Motion_terminateDrag();
    Porvane_FlushInteractions();
    KindsTest::TearDown();
  }
  // Moves the drag location and updates; whether a merge is proposed, and where the
  // location went.
  bool UpdateAt(double x, double y) {
    location = DPoint{x, y};
    return MergeDrag_Update(state, &location) != 0;
  }
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }

  FakeClock clock;
  MergeDragState* state = nullptr;
  DPoint location{};
};

TEST_F(MergeDragTest, OnlyARestOfHalfASecondWithinSixUnitsProposes) {
  const GObj target = PointAt(200, 100);
  const GObj p = PointAt(100, 100);
  DPoint start{100, 100};
  state = MergeDrag_Init(p, &start);
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(UpdateAt(200, 100));  // just arrived: the wait begins
  clock.AdvanceMilliseconds(499);
  EXPECT_FALSE(UpdateAt(204, 103));  // jitter within 6 units keeps the wait
  clock.AdvanceMilliseconds(1);
  EXPECT_TRUE(UpdateAt(203, 104));
  EXPECT_EQ(MergeDrag_GetProposal(state).first, target);
  EXPECT_EQ(location.x, 200);  // snapped exactly onto the point
  EXPECT_EQ(location.y, 100);
  EXPECT_NE(GObj_Deref(target)->appearance & kGObjAppearance_Targeted, 0);

  MergeDrag_Terminate(state, 1);
  EXPECT_EQ(GObj_Deref(target)->appearance & kGObjAppearance_Targeted, 0);
  state = MergeDrag_Init(p, &start);
  EXPECT_FALSE(UpdateAt(193, 100));
  clock.AdvanceMilliseconds(400);
  EXPECT_FALSE(UpdateAt(200, 100));  // more than 6 units: the wait starts again
  clock.AdvanceMilliseconds(400);
  EXPECT_FALSE(UpdateAt(200, 100));
  clock.AdvanceMilliseconds(100);
  EXPECT_TRUE(UpdateAt(200, 100));
  // Moving off every candidate withdraws and watches again.
  EXPECT_FALSE(UpdateAt(400, 400));
  EXPECT_FALSE(MergeDrag_IsProposing(state));
}

TEST_F(MergeDragTest, AProposalSnapsOntoAPathsNearestPointAndOntoAnIntersection) {
  const GObj horizontal = Build(Line_C, {PointAt(0, 100), PointAt(300, 100)});
  const GObj vertical = Build(Line_C, {PointAt(150, 0), PointAt(150, 300)});
  const GObj p = PointAt(50, 50);
  DPoint start{50, 50};
  struct Case {
    double x, y;
    GObj first;
    int32_t relation;
    DPoint destination;
  };
  const Case cases[] = {{60, 101, horizontal, OnPath_C, {60, 100}}, {151, 101, kNullMemRef, InterLL_C, {150, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    MergeDrag_Terminate(state, 1);
    state = MergeDrag_Init(p, &start);
    UpdateAt(c.x, c.y);
    clock.AdvanceMilliseconds(500);
    ASSERT_TRUE(UpdateAt(c.x, c.y));
    const MergeDragProposal proposal = MergeDrag_GetProposal(state);
    EXPECT_EQ(proposal.relation, c.relation);
    if (c.first) {
      EXPECT_EQ(proposal.first, c.first);
    }
    if (c.relation == InterLL_C) {
      EXPECT_TRUE((proposal.first == horizontal && proposal.second == vertical) ||
                  (proposal.first == vertical && proposal.second == horizontal));
    }
    EXPECT_NEAR(location.x, c.destination.x, 1e-9);
    EXPECT_NEAR(location.y, c.destination.y, 1e-9);
  }
}

TEST_F(MergeDragTest, NeitherTheDraggedPointNorItsDescendantsNorAConstrainedPointAreCandidates) {
  const GObj p = PointAt(100, 100);
  const GObj q = PointAt(300, 100);
  Build(Segment_C, {p, q});  // runs under the rest point below
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(300, 300)})});
  DPoint start{100, 100};
  state = MergeDrag_Init(p, &start);
  UpdateAt(At(mid).x, At(mid).y);
  clock.AdvanceMilliseconds(600);
  EXPECT_FALSE(UpdateAt(At(mid).x, At(mid).y));
  UpdateAt(200, 100);
  clock.AdvanceMilliseconds(600);
  EXPECT_FALSE(UpdateAt(200, 100));
  MergeDrag_Terminate(state, 1);
  state = nullptr;

  EXPECT_EQ(MergeDrag_Init(mid, &start), nullptr);  // not free
  Point_Data(q)->mergeDraggable = 0;
  EXPECT_EQ(MergeDrag_Init(q, &start), nullptr);
}

TEST_F(MergeDragTest, ReleasingWhileProposedMergesAndUndoPutsThePointWhereTheDragBegan) {
  const GObj target = PointAt(200, 100);
  const GObj p = PointAt(100, 100);
  const GObj hanging = Build(Segment_C, {p, PointAt(100, 300)});
  SketchMouseAt(0, P(100, 100));
  SketchMouseDown(0, P(100, 100));
  SketchMouseAt(0, P(198, 101));
  ASSERT_TRUE(gDrag.active);
  Motion_advance();
  clock.AdvanceMilliseconds(500);
  Motion_advance();
  ASSERT_TRUE(MergeDrag_IsProposing(gDrag.mergeDrag));
  EXPECT_EQ(At(p).x, 200);  // the point sits on the destination
  SketchMouseUp(0, P(198, 101));
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(p)));
  EXPECT_EQ(GObj_GetParent(hanging, 0), target);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(p)));
  EXPECT_EQ(At(p).x, 100);
  EXPECT_EQ(At(p).y, 100);
}

// A drag run as a motion merges when the motion ends while a merge is proposed, also when a
// new motion of the dragged point replaces it; the merge waits until the drag's motion is
// gone, so that it is stopped only once.
TEST_F(MergeDragTest, ADragMotionEndingWhileProposedMergesOnceItIsGone) {
  constexpr int32_t kOwner = 31;
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced by a new motion" : "stopped");
    const GObj target = PointAt(200, 100);
    const GObj p = PointAt(100, 100);
    const GObj hanging = Build(Segment_C, {p, PointAt(100, 300)});
    const double origin[2] = {100, 100};
    MotionRef drag = kNullMemRef;
    ASSERT_EQ(Motion_CommenceUserDragMotion(TestThread({p}), origin, 5, kOwner, &drag), 0);
    const double over[2] = {198, 101};
    Motion_UpdateDragMotion(drag, kOwner, over);
    Motion_advance();
    clock.AdvanceMilliseconds(500);
    Motion_advance();
    ASSERT_EQ(At(p).x, 200) << "the merge is proposed: the point sits on the destination";
    if (replaced) {
      const MotionRef walk = Motion_New(p, kNullMemRef, RandomOnPlane_MotionType, 0, 1, nullptr);
      int32_t newRoot = 0;
      ASSERT_EQ(Motion_start(walk, kNullMemRef, &newRoot), 0);
      ASSERT_EQ(gSketch->motion.motionList, walk) << "the drag's motion is gone";
      Motion_stop(walk);
    } else {
      Motion_StopUserDragMotion(drag, kOwner);
    }
    EXPECT_EQ(gSketch->motion.motionList, kNullMemRef);
    EXPECT_FALSE(GObj_IsListed(GObj_Deref(p))) << "merged";
    EXPECT_EQ(GObj_GetParent(hanging, 0), target);
  }
}

TEST_F(MergeDragTest, TheConstrainModifierWithdrawsAndTheReleaseThenMergesNothing) {
  const GObj target = PointAt(200, 100);
  const GObj p = PointAt(100, 100);
  SketchMouseAt(0, P(100, 100));
  SketchMouseDown(0, P(100, 100));
  SketchMouseAt(0, P(199, 100));
  Motion_advance();
  clock.AdvanceMilliseconds(500);
  Motion_advance();
  ASSERT_TRUE(MergeDrag_IsProposing(gDrag.mergeDrag));
  SketchMouseAt(kMouseMod_Constrain, P(199, 100));
  EXPECT_EQ(gDrag.mergeDrag, nullptr);
  EXPECT_EQ(GObj_Deref(target)->appearance & kGObjAppearance_Targeted, 0);
  SketchMouseUp(kMouseMod_Constrain, P(199, 100));
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(p)));
  EXPECT_EQ(GObj_Deref(target)->children, kEmptyThread);
}

}  // namespace
