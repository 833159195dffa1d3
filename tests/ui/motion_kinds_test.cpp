// The animation motion kinds under the real scheduler: points running along paths in every
// mode, jumping on paths, wandering off the window's edges, unit points swinging, points
// and parameters travelling to destinations, parameters animated across a unit change, and
// the speed limits every kind shares.
#include "ui/motion_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "books/prefs.h"
#include "calc/parameter.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Starts motions directly, without buttons, and advances them tick by tick to check where their
// roots go. Start makes a motion and hands it to Motion_start, which either puts it on the
// sketch's motion list or returns the error the test expects. A motion that finishes leaves that
// list by itself, and Running looks for it there. Speeds along paths and toward points are pixels
// a tick, while random jumps on paths and stepped parameters depend on time as well, so their
// tests keep a fake clock and advance it 33 ms after each tick. TearDown checks that no motion is
// left counted.
class MotionKindsTest : public KindsTest {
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

  // Where an error is expected the result is null, so a motion that never started cannot be
  // stepped or stopped by mistake.
  MotionRef Start(GObj root, GObj domain, int32_t type, int32_t option, double speed, int32_t ascending = 1,
                  int32_t expected = 0) {
    const MotionRef m = Motion_New(root, domain, type, option, ascending, &speed);
    EXPECT_NE(m, kNullMemRef);
    int32_t newRoot = 0;
    EXPECT_EQ(Motion_start(m, kNullMemRef, &newRoot), expected);
    return expected == 0 ? m : kNullMemRef;
  }
  // Compares references along the list and never looks inside the given motion, so it may be asked
  // about one that is already over.
  bool Running(MotionRef motion) const {
    for (MotionRef m = sketch->motion.motionList; m; m = Motion_Deref(m)->next)
      if (m == motion) return true;
    return false;
  }
  // The counter-clockwise angle of the point about the centre, in [0, 2 pi).
  static double Angle(GObj point, DPoint centre) {
    const DPoint at = At(point);
    // Sketch y grows downward, so the vertical difference is turned round to make angles
    // counter-clockwise.
    const double a = std::atan2(centre.y - at.y, at.x - centre.x);
    // atan2 gives negative angles for the lower half; adding a full turn makes -0.4, for example,
    // about 5.88.
    return a < 0 ? a + 2 * M_PI : a;
  }
  // Both defining points are kept, so a test can change the radius later by moving through_.
  GObj CircleThrough(DPoint centre, DPoint through) {
    centre_ = PointAt(centre.x, centre.y);
    through_ = PointAt(through.x, through.y);
    return Build(Circle_C, {centre_, through_});
  }
  GObj Parameter(int32_t genus, double value) {
    return TestParameter(genus, value);
  }

  double unit = 0;
  GObj centre_ = kNullMemRef, through_ = kNullMemRef;
};

TEST_F(MotionKindsTest, ALoopOnACircleCoversItsSpeedInArcAndFollowsANewRadius) {
  const GObj circle = CircleThrough({200, 150}, {250, 150});
  // On a circle the position is stored as a cosine and a sine, so {1, 0} is the rightmost point,
  // at angle 0.
  const GObj on = Build(OnPath_C, {circle}, {1, 0});
  const double speed = 3 * unit;
  const MotionRef m = Start(on, circle, ContinuousOnPath_MotionType, kMotionMode_Loop, speed);
  double before = Angle(on, {200, 150});
  for (int32_t tick = 0; tick < 3; ++tick) {
    ASSERT_NE(Motion_advance(), 0);
    const double after = Angle(on, {200, 150});
    // Arc is angle times the radius of 50. The plain difference needs no care for wrapping because
    // the run starts at angle 0 and lasts only three ticks.
    EXPECT_NEAR((after - before) * 50, speed, 1e-9) << "pixels of arc in tick " << tick;
    EXPECT_NEAR(std::hypot(At(on).x - 200, At(on).y - 150), 50, 1e-9);
    before = after;
  }
  Move(through_, 300, 150);  // radius 100
  // Read again because the move to radius 100 also shifted the point. The same speed must now
  // cover half the angle in a tick.
  before = Angle(on, {200, 150});
  Motion_advance();
  EXPECT_NEAR((Angle(on, {200, 150}) - before) * 100, speed, 1e-9) << "the step follows the new radius";
  EXPECT_TRUE(Running(m));

  // Loops wrap: a long run stays on the circle and keeps going round.
  for (int32_t tick = 0; tick < 500; ++tick) Motion_advance();
  EXPECT_NEAR(std::hypot(At(on).x - 200, At(on).y - 150), 100, 1e-9);
  EXPECT_TRUE(Running(m));
}

TEST_F(MotionKindsTest, BackAndForthStaysOnTheSegmentWhateverTheStep) {
  const GObj segment = Build(Segment_C, {PointAt(0, 0), PointAt(10, 0)});
  const GObj on = Build(OnPath_C, {segment}, {0.5});
  // The segment is 10 pixels long, so 25 and 1000 are steps of more than its whole length, which
  // must still end between its ends.
  for (const double speed : {3.0, 25.0, 1000.0}) {
    const MotionRef m = Start(on, segment, ContinuousOnPath_MotionType, kMotionMode_BackAndForth, speed);
    double lowest = 10, highest = 0;
    for (int32_t tick = 0; tick < 40; ++tick) {
      Motion_advance();
      lowest = std::min(lowest, At(on).x);
      highest = std::max(highest, At(on).x);
    }
    EXPECT_GE(lowest, 0) << speed;
    EXPECT_LE(highest, 10) << speed;
    // A step of 1000 is exactly 50 round trips of 20 pixels and may end where it began, so
    // movement is not asked for at that speed.
    if (speed < 100) {
      EXPECT_LT(lowest, highest) << "it moves at speed " << speed;
    }
    Motion_stop(m);
  }

  // A free point moved along a path it does not lie on is put on it.
  const GObj free = PointAt(50, 50);
  // The path is passed as the domain; the point itself was not built on it.
  Start(free, segment, ContinuousOnPath_MotionType, kMotionMode_BackAndForth, 2);
  Motion_advance();
  EXPECT_EQ(At(free).y, 0);
  EXPECT_GE(At(free).x, 0);
  EXPECT_LE(At(free).x, 10);
}

TEST_F(MotionKindsTest, OnceOnlyEndsExactlyWhereItStartedOrAtTheDomainsEnd) {
  const GObj circle = CircleThrough({200, 150}, {250, 150});
  const double start = 1.0;
  const GObj on = Build(OnPath_C, {circle}, {std::cos(start), std::sin(start)});
  const DPoint from = At(on);
  const MotionRef round = Start(on, circle, ContinuousOnPath_MotionType, kMotionMode_OnceRound, 7);
  int32_t ticks = 0;
  while (Running(round) && ticks < 100) {
    Motion_advance();
    // Ten ticks of 7 pixels are 70 pixels out, and as many back reach the starting point from the
    // other side, which ends the motion. Rounding may cost one more tick, hence 20 or 21.
    if (++ticks == 10) OnPathMotion_reverseDirection(round);  // back the way it came: same end
  }
  EXPECT_FALSE(Running(round));
  EXPECT_GE(ticks, 20) << "ten ticks out and as many back";
  EXPECT_LE(ticks, 21);
  EXPECT_NEAR(At(on).x, from.x, 1e-9);
  EXPECT_NEAR(At(on).y, from.y, 1e-9);

  const MotionRef loop = Start(on, circle, ContinuousOnPath_MotionType, kMotionMode_OnceRound, 7);
  for (ticks = 0; Running(loop) && ticks < 100; ++ticks) Motion_advance();
  // The circumference is about 314.16 pixels, and 314.16 / 7 = 44.9, so the 45th tick is a short
  // one that stops exactly at the start.
  EXPECT_EQ(ticks, static_cast<int32_t>(std::ceil(2 * M_PI * 50 / 7))) << "once round";
  EXPECT_NEAR(At(on).x, from.x, 1e-9);
  EXPECT_NEAR(At(on).y, from.y, 1e-9);

  const GObj segment = Build(Segment_C, {PointAt(0, 0), PointAt(10, 0)});
  const GObj across = Build(OnPath_C, {segment}, {0.5});
  const MotionRef once = Start(across, segment, ContinuousOnPath_MotionType, kMotionMode_OnceAcross, 3);
  for (ticks = 0; Running(once) && ticks < 100; ++ticks) Motion_advance();
  // The point's own place at the middle is not used: it goes 3, 6, 9 and then 10, cut short at the
  // end. From the middle two ticks would do.
  EXPECT_EQ(ticks, 4) << "from the domain's start, 3 pixels a tick";
  EXPECT_EQ(At(across).x, 10);
}

TEST_F(MotionKindsTest, APathMotionNeedsADefinedPath) {
  const GObj a = PointAt(10, 10), b = PointAt(20, 10);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj on = Build(OnPath_C, {segment}, {0.5});
  // Only the path is marked undefined; the point on it keeps its data, so the refusal comes from
  // the domain.
  GObj_Deref(segment)->defined = 0;
  Start(on, segment, ContinuousOnPath_MotionType, kMotionMode_Loop, 3, 1, kMotionErr_PathUndefined);
  Start(on, segment, RandomOnPath_MotionType, 0, 3, 1, kMotionErr_PathUndefined);
}

TEST_F(MotionKindsTest, RandomJumpsOnAPathComeOnceASecondOrEveryTick) {
  FakeClock clock;
  const GObj segment = Build(Segment_C, {PointAt(0, 100), PointAt(300, 100)});
  const GObj on = Build(OnPath_C, {segment}, {0.5});
  struct Case {
    double factor;
    int32_t jumps;  // in 100 ticks of 33 ms
  };
  // 100 ticks last 3.3 seconds. At factor 1 there is a jump at the start and one for each full
  // second, 1 + 3 = 4; at factor 2 one each half second, 1 + 6 = 7; at factor 200 the wait of 5 ms
  // is shorter than a tick, so each tick jumps.
  for (const Case c : {Case{1, 4}, Case{2, 7}, Case{200, 100}}) {
    const MotionRef m = Start(on, segment, RandomOnPath_MotionType, 0, c.factor * 3 * unit);
    int32_t jumps = 0;
    for (int32_t tick = 0; tick < 100; ++tick) {
      const DPoint before = At(on);
      Motion_advance();
      if (At(on).x != before.x) ++jumps;
      EXPECT_EQ(At(on).y, 100);
      clock.AdvanceMilliseconds(33);
    }
    EXPECT_EQ(jumps, c.jumps) << "speed factor " << c.factor;
    Motion_stop(m);
  }
  // Once only: one jump, and the motion is over.
  const MotionRef once = Start(on, segment, RandomOnPath_MotionType, 2, 3 * unit);
  const DPoint before = At(on);
  Motion_advance();
  EXPECT_NE(At(on).x, before.x);
  EXPECT_FALSE(Running(once));
}

TEST_F(MotionKindsTest, AWanderingPointIsTurnedAwayFromTheWindowsEdge) {
  // The point starts 100 pixels left of the window. At no more than 2 pixels a tick, 30 ticks
  // bring it at most to x = -40, so it is still outside throughout and must never move left.
  const GObj p = PointAt(-100, 150);
  Start(p, kNullMemRef, RandomOnPlane_MotionType, 0, 1);
  for (int32_t tick = 0; tick < 30; ++tick) {
    const double before = At(p).x;
    Motion_advance();
    EXPECT_GE(At(p).x, before) << tick;
    EXPECT_LE(At(p).x - before, 2.0 + 1e-12);
  }
  // Option 2: one step only.
  const MotionRef once = Start(PointAt(200, 150), kNullMemRef, RandomOnPlane_MotionType, 2, 1);
  Motion_advance();
  EXPECT_FALSE(Running(once));
}

TEST_F(MotionKindsTest, AUnitPointSwingsInAWindowOf150NeverBelow1) {
  struct Case {
    double value, low, high;
  };
  // The window reaches 75 to each side of the starting value, so 200 swings from 125 to 275. For
  // 50 that would begin at -25, so the window is moved up to begin at 1 and keeps its width,
  // ending at 151.
  for (const Case c : {Case{50, 1, 151}, Case{200, 125, 275}}) {
    const GObj origin = PointAt(100, 100);
    const GObj unitPoint = Build(HorizontalUnitPoint_C, {origin}, {c.value});
    ASSERT_TRUE(GObj_Deref(unitPoint)->defined);
    const MotionRef m = Start(unitPoint, origin, UnitPoint_MotionType, 0, 7);
    double lowest = 1e9, highest = -1e9;
    for (int32_t tick = 0; tick < 200; ++tick) {
      Motion_advance();
      const double v = PathData_Get(PathData_CellsOf(unitPoint, 2), 0);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      EXPECT_DOUBLE_EQ(At(unitPoint).x, 100 + v) << "the point follows its value";
    }
    EXPECT_GE(lowest, c.low) << c.value;
    EXPECT_LE(highest, c.high) << c.value;
    // One step is 7, so a swing that turns at the ends must have come within one step of each.
    EXPECT_LT(lowest, c.low + 7) << "it reaches the bottom of its window";
    EXPECT_GT(highest, c.high - 7) << "and the top";
    Motion_stop(m);
  }
}

TEST_F(MotionKindsTest, SpeedsStayWithinTheirLimitsAndIgnoreWhatIsNoNumber) {
  const GObj origin = PointAt(100, 100);
  const GObj unitPoint = Build(HorizontalUnitPoint_C, {origin}, {100});
  const MotionRef m = Start(unitPoint, origin, UnitPoint_MotionType, 0, 2);
  struct Case {
    double value;
    int32_t relative;
    double step;  // the value's change in the next tick
  };
  // The cases run in order on one motion, so each starts from the speed the last one left. NaN and
  // infinity leave it at 2, the tiny value is raised to the lower limit, 5 is absolute, 2 is
  // relative and doubles that to 10, and the huge one is cut to the upper limit.
  const Case cases[] = {
      {NAN, 0, 2},
      {INFINITY, 1, 2},
      {1e-12, 0, 3.0000000000000004e-05 * unit},
      {5, 0, 5},
      {2, 1, 10},
      {1e12, 0, 30000 * unit},
  };
  for (const Case& c : cases) {
    UnitPointMotion_setSpeed(m, &c.value, c.relative);
    const double before = PathData_Get(PathData_CellsOf(unitPoint, 2), 0);
    Motion_advance();
    const double after = PathData_Get(PathData_CellsOf(unitPoint, 2), 0);
    // Around 100 the window runs from 25 to 175. A larger step could turn round at an end, and the
    // difference would then no longer equal the step.
    if (c.step < 50) {
      // The size alone is compared, since the swing may be going either way.
      EXPECT_NEAR(std::fabs(after - before), c.step, 1e-12) << c.value;
    }
    // Put the value back in the middle of the window for the next case.
    PathData_Put(PathData_CellsOf(unitPoint, 2), 0, 100);
  }
}

TEST_F(MotionKindsTest, ToAFixedDestinationAtOnceOrStepByStep) {
  // Speed 0: the first tick changes nothing, the second arrives and ends the motion.
  const GObj p = PointAt(10, 10), destination = PointAt(100, 50);
  const MotionRef instant = Start(p, destination, TowardDestination_MotionType, kTracking_Fixed, 0);
  Motion_advance();
  EXPECT_EQ(At(p).x, 10);
  EXPECT_TRUE(Running(instant));
  Motion_advance();
  EXPECT_EQ(At(p).x, 100);
  EXPECT_EQ(At(p).y, 50);
  EXPECT_FALSE(Running(instant));

  // With a speed: 50 pixels at 10 a tick arrive in 5 ticks, stay one more, and end.
  const GObj q = PointAt(0, 0), target = PointAt(30, 40);
  const MotionRef stepping = Start(q, target, TowardDestination_MotionType, kTracking_Fixed, 10);
  for (int32_t tick = 1; tick <= 4; ++tick) {
    Motion_advance();
    // The way is 30 across and 40 down, 50 in all, so a step of 10 is a fifth of it: 6 and 8.
    EXPECT_NEAR(At(q).x, 6 * tick, 1e-9);
    EXPECT_NEAR(At(q).y, 8 * tick, 1e-9);
  }
  Motion_advance();
  EXPECT_EQ(At(q).x, 30);
  EXPECT_TRUE(Running(stepping)) << "one more tick";
  Motion_advance();
  EXPECT_FALSE(Running(stepping));

  // Already there, or nowhere to go.
  Start(q, target, TowardDestination_MotionType, kTracking_Fixed, 10, 1, kMotionErr_AlreadyThere);
  // The refusal for being already there was checked first, while the target was still defined.
  GObj_Deref(target)->defined = 0;
  Start(q, target, TowardDestination_MotionType, kTracking_Fixed, 10, 1, kMotionErr_NothingToMove);
}

TEST_F(MotionKindsTest, AConstructedPointTakesItsConstructionAlong) {
  const GObj a = PointAt(0, 0), b = PointAt(20, 0);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj middle = Build(Midpoint_C, {segment});
  ASSERT_EQ(At(middle).x, 10);
  const GObj destination = PointAt(60, 40);
  const MotionRef m = Start(middle, destination, TowardDestination_MotionType, kTracking_Fixed, 0);
  GObj root = kNullMemRef;
  int32_t valueRoot = -1;
  EXPECT_EQ(TowardDestination_getNextRoot(m, 0, &root, &valueRoot), 1) << "the segment's two ends move";
  // The motion's root is the midpoint, yet it answers for a as well, because a is what it really
  // moves.
  EXPECT_TRUE(TowardDestination_motionDependsOnGObj(m, a));
  // Speed 0 again takes two ticks, the second of which arrives.
  Motion_advance();
  Motion_advance();
  EXPECT_FALSE(Running(m));
  EXPECT_EQ(At(middle).x, 60);
  EXPECT_EQ(At(middle).y, 40);
  // The midpoint goes from (10, 0) to (60, 40), and both ends are shifted by the same (50, 40), so
  // the segment keeps its length and direction.
  EXPECT_EQ(At(a).x, 50) << "moved as a whole";
  EXPECT_EQ(At(b).x, 70);
  EXPECT_EQ(At(b).y, 40);
}

TEST_F(MotionKindsTest, AFollowingPointTracksItsMovingDestination) {
  const GObj p = PointAt(0, 0), destination = PointAt(100, 0);
  const MotionRef m = Start(p, destination, TowardDestination_MotionType, kTracking_Follow, 10);
  Motion_advance();
  EXPECT_NEAR(At(p).x, 10, 1e-9);
  // The new place is directly below the point's present x of 10, so a motion that still aimed at
  // the old one would show up as a change in x.
  Move(destination, 10, 100);
  Motion_advance();
  EXPECT_NEAR(At(p).x, 10, 1e-9) << "straight down toward the new place";
  EXPECT_NEAR(At(p).y, 10, 1e-9);
  EXPECT_TRUE(Running(m));
}

TEST_F(MotionKindsTest, APointOnAPathTravelsAlongItTheShorterWay) {
  const GObj circle = CircleThrough({200, 150}, {250, 150});
  // From 0.2 to -0.4 radians is 0.6 one way and about 5.68 the other, so the short way is
  // clockwise, 0.6 x 50 = 30 pixels.
  const GObj on = Build(OnPath_C, {circle}, {std::cos(0.2), std::sin(0.2)});
  const GObj destination = PointAt(200 + 50 * std::cos(-0.4), 150 - 50 * std::sin(-0.4));
  const MotionRef m = Start(on, destination, TowardDestination_MotionType, kTracking_Fixed, 7);
  double previous = 0.2;
  int32_t ticks = 0;
  while (Running(m) && ticks < 50) {
    Motion_advance();
    ++ticks;
    double angle = Angle(on, {200, 150});
    // Brings angles into the range around 0; otherwise passing 0 would look like a leap up to
    // nearly a full turn and break the comparison with the previous one.
    if (angle > M_PI) angle -= 2 * M_PI;
    EXPECT_LE(angle, previous + 1e-12) << "clockwise, through 0";
    EXPECT_NEAR(std::hypot(At(on).x - 200, At(on).y - 150), 50, 1e-9) << "on the circle";
    previous = angle;
  }
  EXPECT_FALSE(Running(m));
  EXPECT_NEAR(At(on).x, At(destination).x, 1e-9);
  EXPECT_NEAR(At(on).y, At(destination).y, 1e-9);
  // 30 / 7 is 4.3, taken down to 4 ticks, so each covers 7.5 pixels and the last lands on the
  // destination.
  EXPECT_EQ(ticks, 4 + 1) << "30 pixels of arc in whole ticks of at least 7, then one more tick";
}

TEST_F(MotionKindsTest, AParameterMovesToAValue) {
  const GObj p = Parameter(ScalarParameter_Genus, 2);
  const GObj value = Parameter(ScalarParameter_Genus, 5);
  const MotionRef m = Start(p, value, TowardDestination_MotionType, kTracking_Fixed, 1);
  // Steps of 1 give 3, 4 and 5. As with points, arriving does not end the motion; the fourth tick
  // does.
  for (int32_t tick = 0; tick < 3; ++tick) Motion_advance();
  EXPECT_DOUBLE_EQ(Param_GetValue(p), 5);
  Motion_advance();
  EXPECT_FALSE(Running(m));
}

TEST_F(MotionKindsTest, AnAngleParameterKeepsItsPlaceWhenTheUnitChanges) {
  Sketch_SetAngleUnit(kAngleUnit_Degrees);
  const GObj angle = Parameter(AngleParameter_Genus, 90);
  const MotionRef m = Start(angle, kNullMemRef, Parameter_MotionType, 1, 1);
  Motion_advance();
  // 45 x 0.033 is 1.485 degrees a tick.
  const double perTick = 45 * 0.033;  // 45 degrees a second
  EXPECT_NEAR(Param_GetValue(angle), 90 + perTick, 1e-12);

  // The unit command shows the value in the new unit; the motion follows.
  Sketch_SetAngleUnit(kAngleUnit_Radians);
  // Changing the sketch's unit does not convert the stored number here, so the test writes the
  // same angle in radians, as the command would. The next tick must add one more 1.485 degrees,
  // converted.
  Param_SetValueAndUnits(angle, (90 + perTick) * kGeomDegreesToRadians, 0);
  Motion_advance();
  EXPECT_NEAR(Param_GetValue(angle), (90 + 2 * perTick) * kGeomDegreesToRadians, 1e-12);
  double highest = 0;
  // 300 ticks cover about 445 degrees, more than a full turn, so the value comes close to the top
  // of its range wherever it started.
  for (int32_t tick = 0; tick < 300; ++tick) {
    Motion_advance();
    highest = std::max(highest, Param_GetValue(angle));
  }
  EXPECT_LE(highest, 6.2831853071796 + 1e-9) << "the range turned into radians too";
  EXPECT_GT(highest, 6.0);
  EXPECT_TRUE(Running(m));
}

TEST_F(MotionKindsTest, ParameterModesRandomStepsAndEmptyRanges) {
  FakeClock clock;
  const GObj p = Parameter(ScalarParameter_Genus, 0);
  struct Case {
    const char* name;
    double low, high, rate, interval;
    int32_t continuous, once, direction;
    int32_t ticks;   // advanced, 33 ms apart
    double value;    // afterwards (NAN: anywhere in the range)
    bool running;
  };
  // In the continuous cases a tick moves rate x 0.033 per interval of 1: 10 ticks at rate 1 give
  // 0.33, and one at rate 50 gives 1.65. Past the top of -1 to 1, looping subtracts the width,
  // 1.65 - 2 = -0.35, and reflecting gives 2 - 1.65 = 0.35. The discrete 4 is two whole steps of 2
  // in about two seconds. Direction 0 goes up, 1 down, 2 back and forth, 3 at random.
  const Case cases[] = {
      {"continuous: rate per interval, 33 ms a tick", -10, 10, 1, 1, 1, 0, 0, 10, 0.33, true},
      {"downward", -10, 10, 1, 1, 1, 0, 1, 10, -0.33, true},
      {"loop: past the top comes in at the bottom", -1, 1, 50, 1, 1, 0, 0, 1, 1.65 - 2, true},
      {"back and forth reflects at the top", -1, 1, 50, 1, 1, 0, 2, 1, 2 - 1.65, true},
      {"discrete: one step a second", -10, 10, 2, 1, 0, 0, 0, 61, 4, true},
      {"once round: stops where it began", -1, 1, 30, 1, 1, 1, 0, 100, 0, false},
      {"random once changes once", -10, 10, 1, 1, 1, 1, 3, 1, NAN, false},
      {"an empty range holds its low end", 5, 5, 1, 1, 1, 0, 2, 3, 5, true},
  };
  for (const Case& c : cases) {
    Param_SetValueAndUnits(p, 0, 0);
    const double speed = 1;
    // Made without Start, because the configuration has to be set between creating the motion and
    // starting it.
    const MotionRef m = Motion_New(p, kNullMemRef, Parameter_MotionType, 1, 1, &speed);
    ParameterMotion_Configure(m, c.low, c.high, c.rate, c.interval, c.continuous, c.once, c.direction,
                              ScalarParameter_Genus);
    int32_t newRoot = 0;
    ASSERT_EQ(Motion_start(m, kNullMemRef, &newRoot), 0) << c.name;
    // For motions that end themselves the tick count is only an upper bound. The clock moves after
    // the tick, so the first one runs with no time passed.
    for (int32_t tick = 0; tick < c.ticks && Running(m); ++tick) {
      Motion_advance();
      clock.AdvanceMilliseconds(33);
    }
    const double v = Param_GetValue(p);
    if (std::isnan(c.value)) {
      // The value was set to 0 before the motion began, so anything else shows that the jump took
      // place.
      EXPECT_TRUE(v >= c.low && v <= c.high && v != 0) << c.name << ": " << v;
    } else {
      EXPECT_NEAR(v, c.value, 1e-9) << c.name;
    }
    EXPECT_EQ(Running(m), c.running) << c.name;
    // A finished motion must not be stopped again; one still running is stopped so the next case
    // has the parameter to itself.
    if (Running(m)) Motion_stop(m);
  }

  // What is not a parameter does not start.
  const GObj calculation = FreeObject(ExpressionKind, ScalarMeasure_Genus);
  Start(calculation, kNullMemRef, Parameter_MotionType, 1, 1, 1, kMotionErr_BadParameter);
}

}  // namespace
