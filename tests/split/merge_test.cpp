// Merging points: what a merge makes identical, degenerate or reversed, one undo step that
// restores everything, the hidden state of the destination, failures that change nothing,
// merges onto paths and points, and the slide of menu merges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/jobs.h"
#include "porvane/memory/gmem.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "split/split_commands.h"
#include "split/split_merge.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"
#include "support/undo_steps.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// Merges points into points, paths and pictures, then checks what became of the objects that
// depended on them. Most tests call the merge directly, look at listing, parents, relations and
// path parameters, and then undo the step to see the earlier state return; UndoRedoStep takes 1 to
// undo and 0 to redo. The menu tests go through a slide instead, which moves on only when the test
// runs a job tick and advances the fake clock, and the merge itself happens at the slide's end.
// Objects merged away are only unlisted, so their handles can still be read and undo can list them
// again.
bool Listed(GObj g) { return GObj_IsListed(GObj_Deref(g)); }
// The cells keep parent order, so comparing whole vectors also catches swapped endpoints.
std::vector<GObj> Parents(GObj g) { return TestCells(GObj_Deref(g)->parents); }
// Reads the first path value, the position along a segment or straight: 0.25 is a quarter of the
// way from its first parent.
double T(GObj onPath) { return PathData_Get(PathData_CellsOf(onPath, 2), 0); }
// Keeps the atoms in step order, since one test asks which atom comes last.
std::vector<int32_t> AtomTypes(MemRef step) {
  std::vector<int32_t> types;
  for (const TestAtom& a : StepAtoms(step)) types.push_back(a.type);
  return types;
}

class MergeTest : public KindsTest {
 protected:
  // A test that fails midway can leave a slide running, so it is finished before the base fixture
  // takes down the sketch it works on.
  void TearDown() override {
    MergeAnimation_Finish();
    KindsTest::TearDown();
  }
  // Selects the destination, then the moving object (which the merge command moves).
  static void SelectForMerge(GObj moving, GObj destination) {
    // The moving object is selected first and the destination last. In the menu merge of two
    // points the one selected last stays.
    DeselectAll();
    Select(moving);
    Select(destination);
  }
};

TEST_F(MergeTest, MergingASegmentsEndpointIntoItsOtherEndDeletesItAndOneUndoRestoresAll) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(50, 80);
  // Both ends of this segment become B, so it shrinks to nothing. Its midpoint and the point on it
  // turn into B, and the perpendicular goes because it has no direction left to follow.
  const GObj ab = Build(Segment_C, {a, b});
  const GObj mid = Build(Midpoint_C, {ab});
  const GObj on = Build(OnPath_C, {ab}, {0.25});
  const GObj fromMid = Build(Segment_C, {mid, c});
  const GObj fromOn = Build(Segment_C, {on, c});
  const GObj perpendicular = Build(Perpend_C, {c, ab});

  ASSERT_EQ(MergeTwoPoints(a, b, 1), 1);
  for (GObj gone : {a, ab, mid, on, perpendicular}) EXPECT_FALSE(Listed(gone));
  EXPECT_EQ(GObj_Deref(a)->mergedInto, b);
  EXPECT_EQ(GObj_Deref(mid)->mergedInto, b);
  EXPECT_EQ(Parents(fromMid), (std::vector<GObj>{b, c}));  // the midpoint merged into B
  EXPECT_EQ(Parents(fromOn), (std::vector<GObj>{b, c}));
  // The list is compared whole, so it also shows that this merge recorded no reversal.
  EXPECT_EQ(AtomTypes(gSketch->undoHead), (std::vector<int32_t>{UndoMergeAtom, UndoMergeParentCacheAtom}));
  EXPECT_TRUE(DEBUG_CheckSketchOrder());

  ASSERT_EQ(UndoRedoStep(1), 0);
  for (GObj back : {a, ab, mid, on, perpendicular}) EXPECT_TRUE(Listed(back));
  EXPECT_EQ(GObj_Deref(a)->mergedInto, kNullMemRef);
  EXPECT_EQ(Parents(ab), (std::vector<GObj>{a, b}));
  EXPECT_EQ(Parents(fromMid), (std::vector<GObj>{mid, c}));
  EXPECT_EQ(Parents(fromOn), (std::vector<GObj>{on, c}));
  // B must lose the two segments it gained from the merge, not just regain the old one.
  EXPECT_EQ(TestCells(GObj_Deref(b)->children), (std::vector<GObj>{ab}));
  EXPECT_DOUBLE_EQ(Point_Data(mid)->location.x, 50);
  EXPECT_DOUBLE_EQ(Point_Data(on)->location.x, 25);
  EXPECT_TRUE(DEBUG_CheckSketchOrder());

  ASSERT_EQ(UndoRedoStep(0), 0);  // redo, and the step is disposed with the sketch
  EXPECT_FALSE(Listed(ab));
  EXPECT_EQ(Parents(fromMid), (std::vector<GObj>{b, c}));
}

TEST_F(MergeTest, AnIdenticalSegmentTakesOverItsDependentsReversedWhenItRunsTheOtherWay) {
  struct Case {
    bool reversed;  // the existing segment is CB rather than BC
  };
  for (const Case k : {Case{false}, Case{true}}) {
    SCOPED_TRACE(k.reversed ? "CB" : "BC");
    // A and B share a place, so AC and the existing segment cover the same stretch, and a
    // dependent that moves would betray a wrong reversal.
    const GObj a = PointAt(10, 0), b = PointAt(10, 0), c = PointAt(100, 0);
    const GObj ac = Build(Segment_C, {a, c});
    const GObj bc = k.reversed ? Build(Segment_C, {c, b}) : Build(Segment_C, {b, c});
    const GObj circle = CircleAt(50, 0, 20);
    const GObj left = Build(InterLCA_C, {ac, circle}), right = Build(InterLCB_C, {ac, circle});
    const GObj on = Build(OnPath_C, {ac}, {0.25});
    // The places are noted before the merge, because the checks below compare against them.
    const DPoint leftAt = At(left), onAt = At(on);

    ASSERT_EQ(MergeTwoPoints(a, b, 1), 1);
    EXPECT_FALSE(Listed(ac));
    EXPECT_EQ(GObj_Deref(ac)->mergedInto, bc);
    EXPECT_EQ(Parents(left)[0], bc);
    EXPECT_EQ(Parents(on), (std::vector<GObj>{bc}));
    // The two relations name the two meeting points by the direction of the segment, so on a
    // reversed segment they have to change places.
    EXPECT_EQ(GObj_Deref(left)->relation, k.reversed ? InterLCB_C : InterLCA_C);
    EXPECT_EQ(GObj_Deref(right)->relation, k.reversed ? InterLCA_C : InterLCB_C);
    // At 0.25 from A the point is at 10 + 0.25 * 90 = 32.5. Measured from C the same place is 100
    // - 0.75 * 90, hence 0.75.
    EXPECT_DOUBLE_EQ(T(on), k.reversed ? 0.75 : 0.25);
    // Whichever way the segment runs, the points keep their places.
    EXPECT_NEAR(At(left).x, leftAt.x, 1e-9);
    EXPECT_NEAR(At(on).x, onAt.x, 1e-9);
    // The reversal atom is the last of its step when there is one.
    const bool hasReversal = AtomTypes(gSketch->undoHead).back() == UndoReversedGObjsAtom;
    EXPECT_EQ(hasReversal, k.reversed);

    ASSERT_EQ(UndoRedoStep(1), 0);
    EXPECT_TRUE(Listed(ac));
    EXPECT_EQ(GObj_Deref(left)->relation, InterLCA_C);
    EXPECT_DOUBLE_EQ(T(on), 0.25);
    EXPECT_EQ(Parents(on), (std::vector<GObj>{ac}));
    EXPECT_TRUE(DEBUG_CheckSketchOrder());
  }
}

TEST_F(MergeTest, AHiddenDestinationStaysShownAndUndoHidesItAgain) {
  const GObj a = PointAt(0, 0), b = PointAt(5, 5);
  GObj_alterVisibility(b, 1, 0);
  ASSERT_EQ(MergeTwoPoints(a, b, 1), 1);
  EXPECT_EQ(GObj_Deref(b)->hidden, 0);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(b)->hidden, 1);
}

TEST_F(MergeTest, ARefusedAllocationAnywhereInTheMergeChangesNothingAndRecordsNoStep) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(50, 80);
  const GObj ab = Build(Segment_C, {a, b}), ac = Build(Segment_C, {a, c});
  const GObj mid = Build(Midpoint_C, {ab});
  // Built from C to B, so that AC, once A becomes B, matches it the other way round. The figure
  // thus brings a collapse, a takeover and a reversal into one merge.
  const GObj bc = Build(Segment_C, {c, b});
  const GObj on = Build(OnPath_C, {ac}, {0.25});
  const GObj circle = CircleAt(60, 40, 30);
  const GObj meet = Build(InterLCA_C, {ac, circle});
  const std::vector<GObj> all{a, b, c, ab, ac, mid, bc, on, circle, meet};
  std::vector<std::vector<GObj>> parents;
  for (GObj g : all) parents.push_back(Parents(g));
  // Each round lets a later allocation fail, until a merge gets by with fewer than n allocations.
  for (int32_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    const int32_t blocks = GMem_GetBlockCount();
    gMemStressCountdown = n;
    const int merged = MergeTwoPoints(a, b, 1);
    // A countdown at zero means the refusal took place; anything above zero means the merge
    // finished before reaching it.
    const bool refused = gMemStressCountdown == 0;
    // Switched off before the checks and the undo, which may allocate as well.
    gMemStressCountdown = 0;
    if (!refused) {
      EXPECT_EQ(merged, 1);
      break;
    }
    if (merged) {  // a walk that found no scratch memory took its slower way
      EXPECT_FALSE(Listed(ab));
      // Puts the figure back, so the next round starts from the same state.
      ASSERT_EQ(UndoRedoStep(1), 0);
      continue;
    }
    EXPECT_EQ(gSketch->undoHead, kNullMemRef);
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_TRUE(Listed(all[i]));
      EXPECT_EQ(Parents(all[i]), parents[i]);
    }
    EXPECT_EQ(GObj_Deref(meet)->relation, InterLCA_C);
    EXPECT_DOUBLE_EQ(T(on), 0.25);
    EXPECT_EQ(GObj_Deref(a)->mergedInto, kNullMemRef);
    EXPECT_TRUE(DEBUG_CheckSketchOrder());
    // An equal block count shows that the failed merge gave back whatever it had allocated.
    EXPECT_EQ(GMem_GetBlockCount(), blocks);
  }
  EXPECT_FALSE(Listed(ab));
}

TEST_F(MergeTest, ReversingALongChainOfDependentsNeedsNoDeepStack) {
  const GObj a = PointAt(0, 0), b = PointAt(0, 0), c = PointAt(100, 0), through = PointAt(50, 50);
  const GObj ac = Build(Segment_C, {a, c});
  Build(Segment_C, {c, b});
  GObj straight = ac;
  // The reversal has to travel through 10000 perpendiculars, each the parent of the next, before
  // it reaches the point at the end. A walk that called itself for each child would go that deep.
  for (int i = 0; i < 10000; ++i) straight = Build(Perpend_C, {through, straight});
  const GObj on = Build(OnPath_C, {straight}, {0.25});
  ASSERT_EQ(MergeTwoPoints(a, b, 1), 1);
  EXPECT_DOUBLE_EQ(T(on), 0.75);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(T(on), 0.25);
}

TEST_F(MergeTest, APointMergedOntoAPathGoesWhereItIsNearestAndUndoFreesItWhereItWas) {
  const GObj line = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  const GObj p = PointAt(30, 20);
  // Differs from the point's present place (30, 20), so the test can tell which of the two undo
  // goes back to.
  const DPoint dragStart{40, 40};
  ASSERT_EQ(MergePointToPathOrPictureToPoint(p, line, OnPath_C, &dragStart), 1);
  EXPECT_EQ(GObj_Deref(p)->relation, OnPath_C);
  EXPECT_EQ(GObj_Deref(p)->genus, PointOnPath_Genus);
  EXPECT_NEAR(At(p).x, 30, 1e-9);
  EXPECT_NEAR(At(p).y, 0, 1e-9);
  // One atom of its own kind holds the whole step; no general merge atom is recorded.
  EXPECT_EQ(AtomTypes(gSketch->undoHead), std::vector<int32_t>{UndoMergePointToPathAtom});
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(p)->relation, Free_C);
  // The path value the point got from the merge must be gone once it is free again.
  EXPECT_EQ(GObj_Deref(p)->data, kEmptyThread);
  EXPECT_DOUBLE_EQ(At(p).x, 40);  // where the drag began
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_NEAR(At(p).y, 0, 1e-9);
}

TEST_F(MergeTest, TheMenusPictureSlideTakesTwentyFiveFramesAndAKeyEndsItAtOnce) {
  FakeClock clock;
  const GObj point = PointAt(300, 200);
  const GObj picture = TestPicture(QImage(40, 20, QImage::Format_ARGB32), AffineTransform{1, 0, 100, 0, 1, 50});
  const INT_Rect start = GObj_Deref(picture)->bounds;
  SelectForMerge(picture, point);
  UIC_MergeGObjs_actionProc(2);
  ASSERT_TRUE(MergeAnimation_IsRunning());
  int32_t ticks = 0;
  // The limit of 100 keeps a slide that never ends from hanging the test.
  while (MergeAnimation_IsRunning() && ticks < 100) {
    Job_ProcessTick();
    clock.AdvanceMilliseconds(20);
    if (ticks++ == 0) {
      // Centring a 40 pixel wide picture on x = 300 puts its left side at 280. The first of 25
      // frames covers a 25th of the way in whole pixels: from 100 that is 180 / 25 = 7.
      EXPECT_EQ(GObj_Deref(picture)->bounds.left, start.left + (280 - start.left) / 25);
    }
  }
  EXPECT_EQ(MergeAnimation_FramesShown(), 25);
  EXPECT_EQ(GObj_Deref(picture)->relation, PictureCenteredOnOnePoint_C);
  const INT_Rect& b = GObj_Deref(picture)->bounds;
  // Bounds are whole pixels, so the centre may be off by up to one.
  EXPECT_NEAR((b.left + b.right) / 2.0, 300, 1);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, 200, 1);

  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(picture)->relation, Free_C);
  EXPECT_EQ(GObj_Deref(picture)->bounds.left, start.left);
  SelectForMerge(picture, point);
  UIC_MergeGObjs_actionProc(2);
  Job_ProcessTick();
  clock.AdvanceMilliseconds(20);
  // The handler reports a user abort at the next tick. The earlier handler is put back right
  // after, so it affects that tick alone.
  const Port_UserAbortHandler previous = Port_SetUserAbortHandler([](int32_t) { return 1; });
  Job_ProcessTick();
  Port_SetUserAbortHandler(previous);
  EXPECT_FALSE(MergeAnimation_IsRunning());
  EXPECT_EQ(MergeAnimation_FramesShown(), 2);  // the first frame, then the last at once
  EXPECT_EQ(GObj_Deref(picture)->relation, PictureCenteredOnOnePoint_C);
  TestReleasePictureImage(picture);
}

TEST_F(MergeTest, TheMenuMergeSlidesThePointOntoItsDestinationAndSelectsIt) {
  FakeClock clock;
  const GObj a = PointAt(0, 0), b = PointAt(50, 25);
  SelectForMerge(a, b);
  uint16_t text = 0, emb = 0, action = 0;
  int32_t argument = -1;
  // The argument filled in here is passed on to the command below, as the two procedures are meant
  // to work as a pair.
  ASSERT_EQ(Split_SplitMerge_Enabled(&text, &emb, &action, &argument), 1);
  EXPECT_EQ(text, 77);  // "&Merge Points"
  UIC_MergeGObjs_actionProc(argument);
  EXPECT_TRUE(Listed(a));  // nothing merges before the slide ends
  for (int i = 0; i < 30 && MergeAnimation_IsRunning(); ++i) {
    Job_ProcessTick();
    clock.AdvanceMilliseconds(20);
  }
  EXPECT_FALSE(Listed(a));
  // With no next object after it, B is the entire selection.
  EXPECT_EQ(gSketch->selectionHead, b);
  EXPECT_EQ(GObj_Deref(b)->nextSelected, kNullMemRef);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(At(a).x, 50);  // it was merged where it had slid to
}

}  // namespace
