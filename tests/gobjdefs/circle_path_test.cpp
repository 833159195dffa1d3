// Circles as paths: angles counter-clockwise on screen, data as cosine and sine, user values
// over [0, 1), walks, shortest intervals, nearest points and random positions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gobjdefs/circle_kind.h"
#include "gobjdefs/circle_path.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "paths/path_pair.h"
#include "porvane/geometry/geom_primitives.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

class CirclePathTest : public KindsTest {};

// Four times this constant is exactly the 6.2831853071796 used below as a full turn. It is
// rounded, so its cosine is not quite zero and several checks need a tolerance.
constexpr double kHalfPi = 1.5707963267949;

TEST_F(CirclePathTest, AnglesRunCounterClockwiseOnScreenAndUserValuesAreFractionsOfATurn) {
  const GObj c = CircleAt(100, 100, 50);
  const PathKindProcs* row = PathAPI_RowOf(c);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->characteristicCells, 4);
  DPoint at{};
  int exists = 0;
  // Screen y grows downward, so a quarter turn counter-clockwise subtracts the radius: 100 - 50 =
  // 50.
  row->getPointByParameter(c, kHalfPi, &at, &exists);
  EXPECT_NEAR(at.x, 100, 1e-9);
  EXPECT_DOUBLE_EQ(at.y, 50);  // above the centre
  EXPECT_NEAR(row->getUserValueFromParameter(c, kHalfPi), 0.25, 1e-13);
  WebCell data[4];
  row->getCharacteristicFromParameter(c, kHalfPi, data);
  EXPECT_NEAR(row->GetUserValueFromCharacteristic(c, data), 0.25, 1e-13);
  // The data hold only a cosine and a sine, so the sign of the angle is gone; a quarter turn
  // backward must come back as 0.75 and not as -0.25.
  row->getCharacteristicFromParameter(c, -kHalfPi, data);
  EXPECT_NEAR(row->GetUserValueFromCharacteristic(c, data), 0.75, 1e-13);

  int32_t status = -1;
  // A user value outside [0, 1) wraps around: -0.25 becomes 0.75, where the sine is -1 and y is
  // 100 + 50.
  const double negative = -0.25;
  row->getPointFromUserValue(c, &negative, &status, &at);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(at.y, 150);  // three quarters of a turn: below
  // Without a user value the procedure still writes a point, so y changes from 150 to 1.
  row->getPointFromUserValue(c, nullptr, &status, &at);
  EXPECT_EQ(at.y, 1);

  // A point on the circle follows its data.
  const GObj on = Build(OnPath_C, {c}, {0.6, 0.8});
  EXPECT_EQ(GObj_Deref(on)->defined, 1);
  // The cosine 0.6 gives x = 100 + 30 and the sine 0.8 gives y = 100 - 40.
  EXPECT_DOUBLE_EQ(At(on).x, 130);
  EXPECT_DOUBLE_EQ(At(on).y, 60);
  EXPECT_EQ(GObj_Deref(on)->bounds.left, 130);
}

TEST_F(CirclePathTest, NearestPointsAndTheCentre) {
  const GObj c = CircleAt(100, 100, 50);
  DPoint nearest{};
  double t = -1;
  WebCell data[4] = {};
  const DPoint below{100, 300};
  CircularPath_getNearestPoint(c, &below, &nearest, &t, data);
  EXPECT_NEAR(nearest.x, 100, 1e-9);
  EXPECT_DOUBLE_EQ(nearest.y, 150);
  // The angle is reported within one turn as three quarters of it, not as a negative quarter.
  EXPECT_DOUBLE_EQ(t, 6.2831853071796 - kHalfPi);
  EXPECT_NEAR(PathData_Get(data, 1), -1, 1e-15);
  // This point is just 0.01 right of the centre, yet the answer must be exactly angle 0 with the
  // data (1, 0), hence the comparisons without tolerance.
  const DPoint centre{100.01, 100};
  CircularPath_getNearestPoint(c, &centre, &nearest, &t, data);
  EXPECT_EQ(nearest.x, 150);
  EXPECT_EQ(nearest.y, 100);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(PathData_Get(data, 0), 1);
  EXPECT_EQ(PathData_Get(data, 1), 0);

  double user = -1;
  CircularPath_getNearestPointAndUserValue(c, &below, &nearest, &user);
  EXPECT_NEAR(user, 0.75, 1e-13);

  // Dragged, a point on the circle lands on its nearest point.
  const GObj on = Build(OnPath_C, {c}, {1, 0});
  // The target (100, 0) is 50 above the top of the circle, so the point stops at the top, (100,
  // 50).
  Point_DriveGeometryTo(on, 100, 0, 1, nullptr, 0);
  EXPECT_NEAR(At(on).x, 100, 1e-9);
  EXPECT_DOUBLE_EQ(At(on).y, 50);
}

TEST_F(CirclePathTest, WalksTurnUpwardFirstAndShortestIntervalsTakeTheShorterWay) {
  const GObj c = CircleAt(0, 0, 10);
  WalkSamples walk;
  double range[2];
  CircularPath_getVisibleDomain(c, nullptr, range);
  // Four samples split the full turn into steps of a quarter. The end of the range is not sampled,
  // as it would repeat the first point.
  CircularPath_WalkLocusMovePath_Proc(c, 4, range, WalkSamples::Collect, &walk);
  ASSERT_EQ(walk.t.size(), 4u);
  const double expected[4][2] = {{10, 0}, {0, -10}, {-10, 0}, {0, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(walk.t[i], i * kHalfPi, 1e-12);
    EXPECT_NEAR(walk.points[i].x, expected[i][0], 1e-9) << i;
    EXPECT_NEAR(walk.points[i].y, expected[i][1], 1e-9) << i;
  }

  double interval[2], length = 0;
  int forward = 1;
  // The direct way from 0.5 to 6.0 is 5.5 radians; the other way is 6.2832 - 5.5 = 0.7832, which
  // the radius 10 turns into a length of 7.832.
  EXPECT_EQ(CirclePath_getShortestPathInterval(c, 0.5, 6.0, interval, &length, &forward), 1);
  EXPECT_NEAR(length, 0.7831853071796 * 10, 1e-12);
  EXPECT_EQ(forward, 0) << "backward through 0";
  EXPECT_EQ(interval[1], 6.2831853071796);
  // Here the shorter way does not cross 0: one radian backward, times the radius 10.
  CirclePath_getShortestPathInterval(c, 2.0, 1.0, interval, &length, &forward);
  EXPECT_DOUBLE_EQ(length, 10);
  EXPECT_EQ(forward, 0);
  CircularPath_EstimatePathLength(c, range, &length);
  EXPECT_NEAR(length, 62.831853071796, 1e-12);
}

TEST_F(CirclePathTest, RandomPositionsPreferTheRectangleAndSegmentsMeetBothSides) {
  const GObj c = CircleAt(0, 0, 100);
  const INT_Rect corner{0, -100, 100, 0};  // the upper right quarter
  int inside = 0;
  for (int i = 0; i < 50; ++i) {
    double t = -1;
    DPoint at{};
    WebCell data[4];
    CircularPath_setRandomPosition(c, 1, &corner, data, &t, &at);
    EXPECT_TRUE(t >= 0 && t <= 6.2831853071796);
    // The data and the angle must come from the same draw, or a point stored by its data would
    // jump away from the reported position.
    EXPECT_NEAR(PathData_Get(data, 0), std::cos(t), 1e-15);
    inside += PtInRect_UTIL(INT_Point{RoundToCoord_UTIL(at.x), RoundToCoord_UTIL(at.y)}, &corner);
  }
  // All 25 tries miss with a chance of 0.75 to the 25th power, about 0.0007, so more than two
  // misses in 50 rounds is practically ruled out.
  EXPECT_GE(inside, 48);  // 25 tries of a 1-in-4 chance nearly always find it

  // The block is cleared so that the pair's count starts at 0; the intersection procedures append
  // to it.
  const MemRef block = GMem_NewHandle(sizeof(PathPair), kGMemFlag_Clear, "test", 0);
  ASSERT_NE(block, kNullMemRef);
  auto* pair = GMem_Ptr<PathPair>(block);
  StraightGeom across{};
  const DPoint a{-200, 0}, b{200, 0};
  MakeStraightGeom_UTIL(&a, &b, &across);
  // The line runs along y = 0 and meets the circle at x = -100 and x = 100. The first meeting is
  // (-100 + 200) / 400 = 0.25 along the line and half a turn around the circle.
  PathAPI_RowOf(c)->getIntersectionProcs()->intersectSampleSegment(c, &across, pair, 7);
  ASSERT_EQ(pair->count, 2);
  EXPECT_DOUBLE_EQ(pair->intersections[0].point.x, -100);
  // Without the pair's paths the position along the stitch stays as it is.
  EXPECT_DOUBLE_EQ(pair->intersections[0].gParameter, 0.25);
  EXPECT_NEAR(pair->intersections[0].fParameter, 3.1415926535898, 1e-12);

  const GObj s = Build(Segment_C, {PointAt(0, -50), PointAt(0, 50)});
  // The same pair is passed on, so this meeting lands at index 2, behind the circle's two. The
  // vertical segment is crossed at its middle, hence 0.5.
  PathAPI_RowOf(s)->getIntersectionProcs()->intersectSampleSegment(s, &across, pair, 8);
  ASSERT_EQ(pair->count, 3);
  EXPECT_EQ(pair->intersections[2].point.x, 0);
  EXPECT_EQ(pair->intersections[2].fParameter, 0.5);
  GMem_DisposeHandle(block);
}

}  // namespace
