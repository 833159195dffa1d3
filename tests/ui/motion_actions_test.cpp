// Movement actions under the real scheduler: move buttons whose objects all arrive in the
// same tick, the default motions of animate buttons and their options, and the speed and
// direction changes of the running motions.
#include "ui/motion_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/parameter.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/anim_button.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/geometry/packed_real.h"
#include "porvane/modal_states.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "ui/motion_kinds.h"

namespace {

// Performs move and animate buttons on a small sketch and steps the scheduler by hand with
// Motion_advance, so positions and speeds can be checked tick by tick. Button builds an action
// object and writes its flags and param straight into its data; performing it starts motions,
// which the tests find again through the sketch's motion list, and performing a running button
// again stops it. Speeds are expected as multiples of unit, with medium at 3 and fast at 5.
// TearDown stops what still runs and requires the count of non-drag motions to be back at zero, so
// a leaked motion fails its own test.
class MotionActionsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gSketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    unit = Motion_SpeedUnit();
  }
  void TearDown() override {
    UIC_StopGlobalSketchMotions_actionProc(0);
    EXPECT_EQ(gNonDragMotionCount, 0);
    KindsTest::TearDown();
  }
  // For a move button the targets are pairs of object and destination, and flags pick the speed: 1
  // is medium and 2 is fast in these tests.
  GObj Button(int32_t type, std::initializer_list<GObj> targets, uint16_t flags = 0, int16_t param = 0) {
    const GObj b = Action_ConstructButton(type, TestThread(targets), kEmptyThread, 0, 0);
    EXPECT_NE(b, kNullMemRef);
    Action_Data(b)->flags = flags;
    Action_Data(b)->param = param;
    return b;
  }
  // Copies the chain into a vector, so callers can loop over it without following links that
  // change when motions start or stop.
  std::vector<MotionRef> Scheduled() const {
    std::vector<MotionRef> out;
    for (MotionRef m = sketch->motion.motionList; m; m = Motion_Deref(m)->next) out.push_back(m);
    return out;
  }
  // Gives null when no motion has this root, so tests assert on the result before asking for its
  // type or speed.
  MotionRef MotionOf(GObj root) const {
    for (MotionRef m : Scheduled())
      if (Motion_Deref(m)->root == root) return m;
    return kNullMemRef;
  }
  // The default motions of the objects, as a list of (type, mode) in order; frees them.
  std::vector<std::pair<int32_t, int32_t>> Defaults(std::initializer_list<GObj> objects) {
    Assert_Lock(0, "test");
    WebThread thread = TestThread(objects);
    const GObj chain = CopyWebThreadToArgList(thread);
    // The cells have been copied into the argument list by now, so the thread can go before the
    // motions are allocated.
    Web_DisposeThread(&thread);
    const MotionRef list = Motion_AllocateDefaultArgListAnimations(chain);
    std::vector<std::pair<int32_t, int32_t>> out;
    // These motions are allocated but not started, so they hang together by listLink and not by
    // next, the link Scheduled follows. Either null or kMotionUnlinked ends the chain.
    for (MotionRef m = list; m && m != kMotionUnlinked; m = Motion_Deref(m)->listLink)
      out.emplace_back(Motion_Deref(m)->type, OnPathMotion_GetMode(m));
    Motion_DisposeMotionList(list);
    Assert_Unlock(4);
    Assert_Unlock(0);
    return out;
  }

  double unit = 0;
};

TEST_F(MotionActionsTest, ThreePointsMovedAtMediumArriveInTheSameTick) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100);
  const GObj da = PointAt(60, 0), db = PointAt(100, 30), dc = PointAt(0, 85);
  // The distances are 60, 30 and 15 pixels. The farthest sets the number of frames, 60 / (3 x
  // unit), and the others divide their distance by the same number, which gives them a half and a
  // quarter of its speed.
  const GObj move = Button(kButton_Move, {a, da, b, db, c, dc}, 1);
  ASSERT_EQ(ActionButtonPerformAction(move), 0);
  EXPECT_TRUE(ActionButton_IsActive(move));
  EXPECT_EQ(Scheduled().size(), 3u);
  const double farthest = 3 * unit;
  Motion_advance();
  EXPECT_NEAR(At(a).x, farthest, 1e-9) << "the farthest moves 3 x unit a tick";
  EXPECT_NEAR(At(b).y, farthest / 2, 1e-9);
  EXPECT_NEAR(At(c).y, 100 - farthest / 4, 1e-9);
  // Each arrives in the same tick.
  int32_t arrivedA = 0, arrivedB = 0, arrivedC = 0;
  // One tick has already run, so counting starts at 2. The counters keep 0 for an object that
  // never arrives, and the limit of 200 keeps such a failure from looping for good.
  for (int32_t tick = 2; tick < 200 && !(arrivedA && arrivedB && arrivedC); ++tick) {
    Motion_advance();
    // Exact comparison works because arriving puts the object on its destination's coordinates,
    // with no rounding left from the steps.
    if (!arrivedA && At(a).x == 60) arrivedA = tick;
    if (!arrivedB && At(b).y == 30) arrivedB = tick;
    if (!arrivedC && At(c).y == 85) arrivedC = tick;
  }
  EXPECT_GT(arrivedA, 0);
  EXPECT_EQ(arrivedA, arrivedB);
  EXPECT_EQ(arrivedA, arrivedC);
  // A motion need not end in the tick in which it arrives, so a few more ticks pass before the
  // button is expected to be idle.
  for (int32_t tick = 0; tick < 3; ++tick) Motion_advance();
  EXPECT_FALSE(ActionButton_IsActive(move)) << "the button is idle once all arrived";
}

TEST_F(MotionActionsTest, FramesComeFromTheFarthestPointOr400ForValues) {
  // A missing destination counts 100, a squared point distance: 10 pixels.
  const GObj a = PointAt(0, 0), b = PointAt(50, 50), da = PointAt(5, 0), missing = PointAt(90, 90);
  // Undefining the destination by hand makes its pair count as 10 pixels, more than the 5 of the
  // first pair. Frames are therefore 10 / (3 x unit), and the first point moves at 5 / frames =
  // 1.5 x unit.
  GObj_Deref(missing)->defined = 0;
  const GObj move = Button(kButton_Move, {a, da, b, missing}, 1);  // param 0: follow the destination
  ASSERT_EQ(ActionButtonPerformAction(move), 0);
  const double frames = 10 / (3 * unit);
  ASSERT_NE(MotionOf(a), kNullMemRef);
  EXPECT_NEAR(Motion_GetTypeSpeed(MotionOf(a)), 5 / frames, 1e-9);
  ActionButtonPerformAction(move);  // stops it
  EXPECT_TRUE(Scheduled().empty());

  // Parameter pairs alone take 400 / speed frames.
  const GObj p = TestParameter(ScalarParameter_Genus, 0), q = TestParameter(ScalarParameter_Genus, 8);
  const GObj values = Button(kButton_Move, {p, q}, 2);  // fast
  ASSERT_EQ(ActionButtonPerformAction(values), 0);
  ASSERT_NE(MotionOf(p), kNullMemRef);
  // 400 / (5 x unit) is 80 / unit frames, so a change of 8 moves 0.1 x unit a tick.
  EXPECT_NEAR(Motion_GetTypeSpeed(MotionOf(p)), 8 / (400 / (5 * unit)), 1e-9);
  ActionButtonPerformAction(values);

  // What cannot move is reported; an odd or mixed pair from a document is skipped.
  const GObj calculation = TestParameter(ScalarParameter_Genus, 1);
  // Changing the genus to a measure is enough to make the value count as a calculation, which
  // cannot be moved.
  GObj_Deref(calculation)->genus = ScalarMeasure_Genus;
  EXPECT_EQ(ActionButtonPerformAction(Button(kButton_Move, {calculation, q}, 1)), kMoveErr_NotAParameter);
  // Source and destination are the same point, so there is no distance to cover.
  EXPECT_EQ(ActionButtonPerformAction(Button(kButton_Move, {da, da}, 1)), kMoveErr_PointThere);
  // The first list pairs a point with a value, the second has a value with no partner. Each error
  // names what the first object of the pair lacked.
  for (auto [pairs, expected] : {std::pair{TestThread({a, q}), kMoveErr_PointMissing},
                                 std::pair{TestThread({p}), kMoveErr_ValueMissing}}) {
    // Called directly with no button, so the thread stays with the test, which disposes of it
    // after each round.
    EXPECT_EQ(Motion_CommenceMovementAction(pairs, 1, kNullMemRef, 0), expected);
    Web_DisposeThread(&pairs);
  }
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(MotionActionsTest, PointsDefinedInTermsOfEachOtherWarnOnce) {
  const GObj a = PointAt(0, 0), b = PointAt(20, 0);
  // The midpoint has no free position of its own: moving it moves the segment's ends, and one of
  // those, a, is the source of the first pair.
  const GObj middle = Build(Midpoint_C, {Build(Segment_C, {a, b})});
  const GObj x = PointAt(0, 50), y = PointAt(10, 80);
  // Drops boxes recorded earlier, so the count below is that of this action alone.
  TestReports_TakeMessageBoxes();
  const GObj move = Button(kButton_Move, {a, x, middle, y}, 1);
  EXPECT_EQ(ActionButtonPerformAction(move), 0);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "the warning shows once";
  EXPECT_NE(boxes[0].message.find(u"geometrically defined in terms of each other"), std::u16string::npos);
  EXPECT_EQ(Scheduled().size(), 1u) << "the later motion stopped the earlier";
  EXPECT_FALSE(gModalStates & MotionsPaused_Modality) << "resumed after the warning";
}

TEST_F(MotionActionsTest, DefaultMotionsFollowEachRootsRelation) {
  const GObj segment = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  const GObj onSegment = Build(OnPath_C, {segment}, {0.5});
  const GObj circle = CircleAt(200, 150, 50);
  const GObj onCircle = Build(OnPath_C, {circle}, {0.25});
  const GObj free = PointAt(5, 5);
  const GObj p = TestParameter(ScalarParameter_Genus, 1);
  // The free point is given third but is expected first, so the result is grouped by kind of
  // motion and not in the order of the arguments. The open segment gives back and forth, the
  // closed circle a loop.
  const auto motions = Defaults({onSegment, onCircle, free, p});
  const std::vector<std::pair<int32_t, int32_t>> expected = {{RandomOnPlane_MotionType, 0},
                                                             {ContinuousOnPath_MotionType, kMotionMode_BackAndForth},
                                                             {ContinuousOnPath_MotionType, kMotionMode_Loop},
                                                             {Parameter_MotionType, 0}};
  EXPECT_EQ(motions, expected) << "drag roots first, then points on paths, then parameters";

  // A segment's drag roots are its ends: both wander.
  EXPECT_EQ(Defaults({segment}).size(), 2u);

  // A new button's roots take the default options; a segment's point runs bidirectionally.
  Assert_Lock(0, "test");
  WebThread roots = kEmptyThread, options = kEmptyThread;
  WebThread targets = TestThread({onSegment, onCircle});
  GetAnimationButtonRoots(CopyWebThreadToArgList(targets), &roots, &options);
  Web_DisposeThread(&targets);
  Assert_Unlock(0);
  ASSERT_EQ(TestCells(roots), (std::vector<GObj>{onSegment, onCircle}));
  // The direction sits in the top bits of the flag word, so a plain shift brings it out.
  EXPECT_EQ(Web_GetThreadCells(options)[0] >> kRootFlag_DirectionShift, static_cast<uint32_t>(kRootDirection_Both));
  // Options lie one after another, kRootOptionCells cells for each root, so this index is the flag
  // word of the second root, the point on the circle, which has no option set.
  EXPECT_EQ(Web_GetThreadCells(options)[kRootOptionCells], 0u);
  Web_DisposeThread(&roots);
  Web_DisposeThread(&options);
}

TEST_F(MotionActionsTest, AnAnimateButtonShapesItsMotionsByItsOptions) {
  const GObj circle = CircleAt(200, 150, 50);
  const GObj on = Build(OnPath_C, {circle}, {0.25});
  const GObj animate = Button(kButton_Animate, {on});
  // The options are edited in the button's own data, where performing the action reads them.
  WebCell* o = Web_GetThreadCells(GObj_Deref(animate)->data);
  o[kRootCell_Flags] = (static_cast<uint32_t>(kRootDirection_Random) << kRootFlag_DirectionShift) | kRootFlag_Once;
  ASSERT_EQ(ActionButtonPerformAction(animate), 0);
  ASSERT_NE(MotionOf(on), kNullMemRef);
  EXPECT_EQ(Motion_Deref(MotionOf(on))->type, RandomOnPath_MotionType) << "random on a path jumps";
  Motion_advance();
  Motion_advance();
  EXPECT_TRUE(Scheduled().empty()) << "once only: one jump";
  EXPECT_FALSE(ActionButton_IsActive(animate));

  // A custom speed, and a press on the running button stops it.
  o = Web_GetThreadCells(GObj_Deref(animate)->data);
  // The whole flag word is replaced, which also drops the random direction and the once option of
  // the first run.
  o[kRootCell_Flags] = kRootFlag_CustomSpeed;
  o[kRootCell_Speed] = EncodeDoubleAsLong_UTIL(6.0);
  ASSERT_EQ(ActionButtonPerformAction(animate), 0);
  ASSERT_NE(MotionOf(on), kNullMemRef);
  EXPECT_NEAR(Motion_GetTypeSpeed(MotionOf(on)), 6 * unit, 1e-9);
  double range[2] = {0, 0};
  int32_t adjustable = 0;
  ASSERT_TRUE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));
  // 6 x unit divided by the medium speed of 3 x unit gives 2.
  EXPECT_NEAR(range[0], 2.0, 1e-9) << "shown as speed / medium";
  EXPECT_EQ(adjustable, 1);
  const double faster = kFasterFactor;
  // A last argument of 1 multiplies the present speed by the factor; with 0, as below, the value
  // is absolute in multiples of medium, so 1.0 gives 3 x unit whatever the speed was before.
  Motion_SetUserInterfaceMotionSpeed(&faster, 0, 1);
  EXPECT_NEAR(Motion_GetTypeSpeed(MotionOf(on)), 6 * unit * kFasterFactor, 1e-9);
  const double one = 1.0;
  Motion_SetUserInterfaceMotionSpeed(&one, 0, 0);
  EXPECT_NEAR(Motion_GetTypeSpeed(MotionOf(on)), 3 * unit, 1e-9);
  EXPECT_TRUE(ActionButton_IsActive(animate));
  ActionButtonPerformAction(animate);
  EXPECT_TRUE(Scheduled().empty());
  // With no motion left there is no range to report, and the call says so by its result.
  EXPECT_FALSE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));

  // A calculation that is no parameter makes nothing run.
  const GObj calculation = TestParameter(ScalarParameter_Genus, 1);
  GObj_Deref(calculation)->genus = ScalarMeasure_Genus;
  EXPECT_EQ(ActionButtonPerformAction(Button(kButton_Animate, {calculation})), 103);
  EXPECT_TRUE(Scheduled().empty());
}

}  // namespace
