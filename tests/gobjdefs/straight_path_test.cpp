// Straights as paths: parameters and their domains, points on paths, nearest points,
// random positions, ranges in a rectangle, walks, lengths and user values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "gobjdefs/straight_path.h"
#include "paths/path_api.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// The straights are made from two fresh points each. The first point is parameter 0 and the second
// is parameter 1, so with points 10 apart a parameter of 0.4 means x = 4.
class StraightPathTest : public KindsTest {
 protected:
  GObj Straight(int32_t relation, DPoint a, DPoint b) {
    return Build(relation, {PointAt(a.x, a.y), PointAt(b.x, b.y)});
  }
};

// One parameter to try on a straight from (0, 0) to (10, 0), and whether a point exists there.
struct ParameterCase {
  int32_t relation;
  double t;
  bool exists;
};

// The limits of the domain give way only to rounding: -1e-15 still counts as 0 on a segment, and
// -1e-10 does not. A ray has only the lower limit and a line has none.
TEST_F(StraightPathTest, ParametersExistWithinTheDomainUpToRounding) {
  const ParameterCase cases[] = {
      {Segment_C, 1.000000000000001, true}, {Segment_C, 1.00001, false}, {Segment_C, -1e-15, true},
      {Segment_C, -1e-10, false},           {Ray_C, -1e-15, true},       {Ray_C, -0.5, false},
      {Ray_C, 1e9, true},                   {Line_C, -1e9, true},
  };
  for (const ParameterCase& c : cases) {
    const GObj s = Straight(c.relation, {0, 0}, {10, 0});
    DPoint at{};
    int exists = -1;
    PathAPI_RowOf(s)->getPointByParameter(s, c.t, &at, &exists);
    EXPECT_EQ(exists, c.exists ? 1 : 0) << c.relation << " " << c.t;
    // The position is computed even when the point does not exist, so callers have to look at
    // exists and not at the coordinates.
    EXPECT_DOUBLE_EQ(at.x, 10 * c.t);
  }

  // An on-path point placed from a stale parameter outside the segment becomes undefined.
  const GObj s = Straight(Segment_C, {0, 0}, {10, 0});
  // The parameter is stored as given when the point is built. It is the constraint call that
  // compares it with the segment's domain and marks the point undefined.
  const GObj on = Build(OnPath_C, {s}, {1.00001});
  GenericPath_constrainPoint(s, on);
  EXPECT_EQ(GObj_Deref(on)->defined, 0);
  const GObj inside = Build(OnPath_C, {s}, {0.25});
  GenericPath_constrainPoint(s, inside);
  EXPECT_EQ(GObj_Deref(inside)->defined, 1);
  EXPECT_DOUBLE_EQ(At(inside).x, 2.5);
}

TEST_F(StraightPathTest, NearestPointsAreClampedToTheExtent) {
  struct Case {
    int32_t relation;
    DPoint from;
    double t;
  };
  // The projection gives t = x / 10, then the extent cuts it. From (-5, 3) that is -0.5, which a
  // line keeps and which a segment or a ray raises to 0; from (15, 3) it is 1.5, which only the
  // segment lowers to 1.
  const Case cases[] = {{Segment_C, {-5, 3}, 0}, {Segment_C, {15, 3}, 1}, {Segment_C, {4, 3}, 0.4},
                        {Ray_C, {-5, 3}, 0},     {Ray_C, {15, 3}, 1.5},   {Line_C, {-5, 3}, -0.5}};
  for (const Case& c : cases) {
    const GObj s = Straight(c.relation, {0, 0}, {10, 0});
    DPoint nearest{};
    double t = -9;
    WebCell data[2] = {};
    StraightPath_getNearestPoint_Proc(s, &c.from, &nearest, &t, data);
    EXPECT_DOUBLE_EQ(t, c.t);
    // The data cells must hold the same cut value as the returned parameter, or a point placed
    // from them would land elsewhere.
    EXPECT_DOUBLE_EQ(PathData_Get(data, 0), c.t);
    EXPECT_DOUBLE_EQ(nearest.x, 10 * c.t);
    EXPECT_DOUBLE_EQ(nearest.y, 0);
  }
  // A straight read from a damaged document before it is computed has no direction: its first
  // point is the nearest, at 0.
  const GObj s = Straight(Segment_C, {0, 0}, {10, 0});
  // Clearing the geometry makes dx and dy zero, so projecting would divide zero by zero. The
  // function must answer with the first point instead, and it is also called without data cells.
  Straight_Data(s)->geom = StraightGeom{};
  Straight_Data(s)->geom.p1 = DPoint{2, 3};
  DPoint nearest{};
  double t = -9;
  const DPoint from{7, 7};
  StraightPath_getNearestPoint_Proc(s, &from, &nearest, &t, nullptr);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(nearest.x, 2);
  EXPECT_EQ(nearest.y, 3);
}

// With the flag set, positions keep to 0.1 to 0.4 and 0.6 to 0.9. Four hundred draws make a slip
// into the excluded parts likely to show.
TEST_F(StraightPathTest, RandomPositionsWithTheSpreadFlagAvoidTheMiddleAndTheEnds) {
  const GObj s = Straight(Segment_C, {0, 0}, {100, 0});
  const INT_Rect window{-10, -10, 200, 200};
  for (int i = 0; i < 400; ++i) {
    double t = -1;
    DPoint at{};
    SegmentPath_setRandomPosition(s, 1, &window, nullptr, &t, &at);
    EXPECT_TRUE(t >= 0.1 && t <= 0.9 && !(t > 0.4 && t < 0.6)) << t;
    EXPECT_DOUBLE_EQ(at.x, 100 * t);
  }
  const GObj line = Straight(Line_C, {0, 0}, {100, 0});
  for (int i = 0; i < 100; ++i) {
    double t = 0;
    WebCell data[2] = {};
    DPoint at{};
    StraightPath_setRandomPosition(line, 0, &window, data, &t, &at);
    // The window spans x from -10 to 200 and one unit of the parameter is 100, so the range is
    // -0.1 to 2.0.
    EXPECT_TRUE(t >= -0.1 && t <= 2.0) << t;  // the line's range in the window
    EXPECT_EQ(PathData_Get(data, 0), t);
  }
}

TEST_F(StraightPathTest, RangesInARectangle) {
  const INT_Rect box{0, 0, 100, 100};
  double range[2] = {};
  // A ray whose line crosses the rectangle only behind its start.
  const GObj behind = Straight(Ray_C, {200, 50}, {300, 50});
  RayPath_getVisibleDomain(behind, &box, range);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 2);
  // One unit of the parameter is 10, so the right side of the box is reached at (100 - 50) / 10 =
  // 5. The left side would be at -5 and is cut to the ray's start.
  const GObj ray = Straight(Ray_C, {50, 50}, {60, 50});
  RayPath_getVisibleDomain(ray, &box, range);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 5);
  const GObj line = Straight(Line_C, {50, 50}, {60, 60});
  LinePath_getVisibleDomain(line, &box, range);
  EXPECT_EQ(range[0], -5);
  EXPECT_EQ(range[1], 5);
  // Without a rectangle there is nothing to clip against, and a line answers with the range -1 to
  // 2.
  LinePath_getVisibleDomain(line, nullptr, range);
  EXPECT_EQ(range[0], -1);
  EXPECT_EQ(range[1], 2);
  // A line that only touches a corner has no interval.
  const GObj corner = Straight(Line_C, {100, 0}, {110, 10});
  EXPECT_EQ(StraightPath_ClipToRect(corner, &box, range), 0);
  // dx is 0, so only the top and bottom limit the line. With dy = -20, y = 100 is reached at (100
  // - 30) / -20 = -3.5 and y = 0 at 1.5; the smaller parameter comes first.
  const GObj vertical = Straight(Line_C, {20, 30}, {20, 10});
  ASSERT_EQ(StraightPath_ClipToRect(vertical, &box, range), 1);
  EXPECT_EQ(range[0], -3.5);
  EXPECT_EQ(range[1], 1.5);
  const GObj edge = Straight(Line_C, {0, 30}, {0, 10});  // on the left edge: outside
  EXPECT_EQ(StraightPath_ClipToRect(edge, &box, range), 0);

  // A ray's negative parameter is replaced by a position inside the window.
  gSketch->header.windowFrame = box;
  double t = -3;
  RayPath_getFiniteDomain(ray, &t, range);
  EXPECT_TRUE(t >= 0 && t <= 5) << t;
  double negative[2] = {-1, 4};
  // The parameter and the range are both optional. Here only the range is given, and its negative
  // start is raised to 0.
  RayPath_getFiniteDomain(ray, nullptr, negative);
  EXPECT_EQ(negative[0], 0);
  double lineT = -3;
  RayPath_getFiniteDomain(line, &lineT, nullptr);
  EXPECT_EQ(lineT, -3);  // lines take any parameter
  const GObj segment = Straight(Segment_C, {0, 0}, {10, 0});
  double outside = 1.5;
  // For a segment the parameter 1.5 is replaced by a random position of the spread kind, between
  // 0.1 and 0.9, and the range ends at 1.
  GenericPath_getFiniteDomain(segment, &outside, range);
  EXPECT_TRUE(outside >= 0.1 && outside <= 0.9);
  EXPECT_EQ(range[1], 1);
}

// Five samples are spaced 1 / (5 - 1) = 0.25 apart, so both ends of the range are included.
TEST_F(StraightPathTest, WalksGiveEvenlySpacedSamplesWithBothEnds) {
  const GObj s = Straight(Segment_C, {0, 0}, {8, 4});
  WalkSamples walk;
  const double unit[2] = {0, 1};
  StraightPath_WalkLocusMovePath(s, 5, unit, WalkSamples::Collect, &walk);
  EXPECT_EQ(walk.t, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(walk.exists, (std::vector<int>(5, 1)));
  EXPECT_DOUBLE_EQ(walk.points[3].x, 6);
  EXPECT_DOUBLE_EQ(walk.points[4].y, 4);
  walk = WalkSamples{};
  const double third[2] = {0, 1.0 / 3.0};
  // A single sample has no spacing to compute, since n - 1 is 0. It is taken at the end of the
  // range, not at its start.
  StraightPath_WalkLocusMovePath(s, 1, third, WalkSamples::Collect, &walk);
  EXPECT_EQ(walk.t, (std::vector<double>{1.0 / 3.0}));

  double length = 0;
  StraightPath_EstimatePathLength(s, unit, &length);
  EXPECT_DOUBLE_EQ(length, std::sqrt(80.0));
}

TEST_F(StraightPathTest, UserValuesAndTheirStatuses) {
  const GObj segment = Straight(Segment_C, {0, 0}, {10, 0});
  const GObj ray = Straight(Ray_C, {0, 0}, {10, 0});
  const GObj line = Straight(Line_C, {0, 0}, {10, 0});
  struct Case {
    GObj path;
    double value;
    int32_t status;
  };
  // Status 0 means that the value gives a point, and status 2 that it lies outside the domain of
  // the path. A line accepts -7, and a ray refuses values below 0.
  const Case cases[] = {{segment, 0.5, 0}, {segment, 1.5, 2}, {segment, -0.1, 2}, {ray, 3, 0},
                        {ray, -0.1, 2},    {line, -7, 0}};
  for (const Case& c : cases) {
    int32_t status = -1;
    DPoint at{-1, -1};
    PathAPI_RowOf(c.path)->getPointFromUserValue(c.path, &c.value, &status, &at);
    EXPECT_EQ(status, c.status) << c.value;
    // The position is compared only when the status reports a point.
    if (c.status == 0) {
      EXPECT_DOUBLE_EQ(at.x, 10 * c.value);
    }
  }
  int32_t status = -1;
  DPoint range{};
  // With a null value the call reports the range of user values instead of a point: its x is the
  // lower limit and its y the upper one, which is infinite for a ray.
  PathAPI_RowOf(ray)->getPointFromUserValue(ray, nullptr, &status, &range);
  EXPECT_EQ(range.x, 0);
  EXPECT_TRUE(std::isinf(range.y));
  const PathKindProcs* row = PathAPI_RowOf(segment);
  double user = 0;
  DPoint nearest{};
  const DPoint from{7, 7};
  row->getNearestPointAndUserValue(segment, &from, &nearest, &user);
  EXPECT_DOUBLE_EQ(user, 0.7);
  EXPECT_EQ(row->getUserValueFromParameter(segment, 0.3), 0.3);
  double interval[2];
  double length = 0;
  int forward = 1;
  // Going from 0.8 to 0.2 runs against the parameter, so forward is cleared, and the length is 0.6
  // * 10 = 6. The interval starts at 0 and not at 0.2.
  EXPECT_EQ(row->getShortestPathInterval(segment, 0.8, 0.2, interval, &length, &forward), 1);
  EXPECT_EQ(interval[0], 0.0) << "a segment is walked over its whole domain";
  EXPECT_EQ(forward, 0);
  EXPECT_DOUBLE_EQ(length, 6);
  EXPECT_EQ(row->getDomainType(segment), kPathDomain_UnitInterval);
  EXPECT_EQ(PathAPI_RowOf(ray)->getDomainType(ray), kPathDomain_HalfLine);
  EXPECT_EQ(PathAPI_Row(NOT_A_PATH), nullptr);

  DPoint at{}, direction{};
  // For intersections a parameter of 1.0000001 is already outside the segment, while a ray accepts
  // 5. The direction is the full step from the first point to the second, 10 for one unit of the
  // parameter.
  EXPECT_EQ(row->getIntersectionProcs()->calculatePointByParameterForIntersection(segment, 1.0000001, &at, &direction), 0);
  EXPECT_EQ(PathAPI_RowOf(ray)->getIntersectionProcs()->calculatePointByParameterForIntersection(ray, 5, &at, &direction), 1);
  EXPECT_EQ(direction.x, 10);
}

}  // namespace
