// Intersections of straights, circles, arcs and polygons: extents with their end
// tolerances, parallels, the tangency band, the order of the two solutions, arc ranges and
// the nearest hit of a ray on a polygon.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/polygon_kind.h"
#include "paths/arc_data.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

StraightGeom Geom(DPoint a, DPoint b) {
  StraightGeom g{};
  MakeStraightGeom_UTIL(&a, &b, &g);
  return g;
}

struct StraightsCase {
  const char* name;
  DPoint a1, a2;
  int32_t genus1;
  DPoint b1, b2;
  int32_t genus2;
  bool meet;
  DPoint at;
  double t, u;
};

TEST(IntersectionsTest, StraightsMeetWithinTheirExtents) {
  const double inf = std::numeric_limits<double>::quiet_NaN();
  const StraightsCase cases[] = {
      {"crossing segments", {0, 0}, {10, 0}, Segment_Genus, {5, -5}, {5, 5}, Segment_Genus, true, {5, 0}, 0.5, 0.5},
      {"shared end", {0, 0}, {10, 0}, Segment_Genus, {10, 0}, {10, 5}, Segment_Genus, true, {10, 0}, 1, 0},
      {"beyond a segment's end", {0, 0}, {1e6, 0}, Segment_Genus, {1e6 + 1e-4, -1}, {1e6 + 1e-4, 1}, Line_Genus, false, {}, inf, inf},
      // A tiny segment: the crossing lies 3e-11 beyond its end, within 1.5e-21 squared.
      {"within the end distance", {0, 0}, {1e-10, 0}, Segment_Genus, {1.3e-10, -500}, {1.3e-10, 500}, Segment_Genus, true, {1e-10, 0}, 1, 0.5},
      {"outside the end distance", {0, 0}, {1e-10, 0}, Segment_Genus, {1.5e-10, -500}, {1.5e-10, 500}, Segment_Genus, false, {}, inf, inf},
      {"behind a ray", {0, 0}, {1, 0}, Ray_Genus, {-2, -1}, {-2, 1}, Line_Genus, false, {}, inf, inf},
      {"the second's extent", {0, 0}, {1, 0}, Line_Genus, {-2, 1}, {-2, 2}, Ray_Genus, false, {}, inf, inf},
      {"parallel", {0, 0}, {10, 0}, Line_Genus, {0, 1}, {10, 1}, Line_Genus, false, {}, inf, inf},
      {"on each other", {0, 0}, {10, 0}, Line_Genus, {5, 0}, {20, 0}, Line_Genus, false, {}, inf, inf},
      {"cross of exactly 1e-8", {0, 0}, {1, 0}, Line_Genus, {0.5, 0}, {0.5, 1e-8}, Line_Genus, true, {0.5, 0}, 0.5, 0},
  };
  for (const StraightsCase& c : cases) {
    const StraightGeom s1 = Geom(c.a1, c.a2), s2 = Geom(c.b1, c.b2);
    DPoint at{-7, -7};
    double params[2] = {-7, -7};
    EXPECT_EQ(Geom_IntersectStraights_UTIL(&s1, c.genus1, &s2, c.genus2, &at, params), c.meet ? 1 : 0) << c.name;
    if (!c.meet) {
      EXPECT_EQ(at.x, -7) << c.name;  // nothing written
      continue;
    }
    EXPECT_DOUBLE_EQ(at.x, c.at.x) << c.name;
    EXPECT_DOUBLE_EQ(at.y, c.at.y) << c.name;
    EXPECT_DOUBLE_EQ(params[0], c.t) << c.name;
    EXPECT_NEAR(params[1], c.u, 1e-12) << c.name;
  }
  const StraightGeom s = Geom({0, 0}, {1, 0});
  EXPECT_EQ(Geom_IntersectStraights_UTIL(&s, Parallel_Genus, &s, Line_Genus, nullptr, nullptr), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);  // not a functional genus
}

class CircleIntersectionsTest : public KindsTest {};

TEST_F(CircleIntersectionsTest, TangencyBandOfAStraightAndACircle) {
  const GObj circle = CircleAt(0, 0, 10);
  for (bool vertical : {false, true}) {
    const auto line = [&](double d) {
      return vertical ? Geom(DPoint{d, -50}, DPoint{d, 50}) : Geom(DPoint{-50, d}, DPoint{50, d});
    };
    const StraightGeom touching = line(10.0001), missing = line(10.0003);
    DPoint plus{}, minus{};
    ASSERT_EQ(Geom_IntersectStraightCircle_UTIL(&touching, Line_Genus, circle, 1, &plus, nullptr), 1) << vertical;
    ASSERT_EQ(Geom_IntersectStraightCircle_UTIL(&touching, Line_Genus, circle, -1, &minus, nullptr), 1);
    EXPECT_EQ(plus.x, minus.x);
    EXPECT_EQ(plus.y, minus.y);
    EXPECT_NEAR(vertical ? plus.y : plus.x, 0, 1e-12);  // the foot of the perpendicular
    EXPECT_EQ(Geom_IntersectStraightCircle_UTIL(&missing, Line_Genus, circle, 1, &plus, nullptr), 0);
  }
}

TEST_F(CircleIntersectionsTest, SolutionsOfAStraightAreInTheOrderMetFromItsStart) {
  const GObj circle = CircleAt(0, 0, 5);
  const StraightGeom leftward = Geom({20, 0}, {10, 0});  // meets x = 5 first, then x = -5
  DPoint at{};
  double params[2] = {};
  ASSERT_EQ(Geom_IntersectStraightCircle_UTIL(&leftward, Line_Genus, circle, 1, &at, params), 1);
  EXPECT_DOUBLE_EQ(at.x, 5);
  EXPECT_DOUBLE_EQ(params[0], 1.5);
  EXPECT_DOUBLE_EQ(params[1], 0);  // the angle seen from the centre
  ASSERT_EQ(Geom_IntersectStraightCircle_UTIL(&leftward, Line_Genus, circle, -1, &at, params), 1);
  EXPECT_DOUBLE_EQ(at.x, -5);
  EXPECT_NEAR(params[1], 3.1415926535898, 1e-12);
  // A segment from the centre upward meets the circle only once: the first solution lies
  // behind its start.
  const StraightGeom outward = Geom({0, 0}, {0, -10});  // upward on screen
  EXPECT_EQ(Geom_IntersectStraightCircle_UTIL(&outward, Segment_Genus, circle, 1, &at, nullptr), 0);
  ASSERT_EQ(Geom_IntersectStraightCircle_UTIL(&outward, Segment_Genus, circle, -1, &at, params), 1);
  EXPECT_DOUBLE_EQ(at.y, -5);
  EXPECT_NEAR(params[1], 1.5707963267949, 1e-12);
}

TEST_F(CircleIntersectionsTest, TwoCirclesGiveTheirSolutionsBySideAndArcsKeepToTheirRange) {
  const GObj a = CircleAt(0, 0, 5), b = CircleAt(6, 0, 5);
  DPoint plus{}, minus{};
  ASSERT_EQ(Geom_IntersectCircleCircle_UTIL(a, b, 1, &plus), 1);
  ASSERT_EQ(Geom_IntersectCircleCircle_UTIL(a, b, -1, &minus), 1);
  EXPECT_DOUBLE_EQ(plus.x, 3);
  EXPECT_DOUBLE_EQ(plus.y, -4);  // above the line of centres on screen
  EXPECT_DOUBLE_EQ(minus.y, 4);
  const GObj same = CircleAt(0, 0, 5);
  EXPECT_EQ(Geom_IntersectCircleCircle_UTIL(a, same, 1, &plus), 0);
  const GObj damaged = CircleAt(6, 0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Geom_IntersectCircleCircle_UTIL(a, damaged, 1, &plus), 0);
  const GObj far = CircleAt(1e300, 0, 1e300);  // overflows
  EXPECT_EQ(Geom_IntersectCircleCircle_UTIL(a, far, 1, &plus), 0);

  // An arc over the upper half only reaches the +1 solution; built the other way round, its
  // selector swaps.
  const GObj arc = CircleAt(6, 0, 5, ArcKind);
  Arc_Data(arc)->orientation = 1;
  Arc_Data(arc)->startOct = 4;  // from -x through -y (up on screen) to +x
  Arc_Data(arc)->endOct = 8;
  EXPECT_EQ(Geom_IntersectCircleCircle_UTIL(a, arc, 1, &plus), 1);
  EXPECT_DOUBLE_EQ(plus.y, -4);
  EXPECT_EQ(Geom_IntersectCircleCircle_UTIL(a, arc, -1, &minus), 0);
  Arc_Data(arc)->orientation = -1;
  EXPECT_EQ(Geom_IntersectCircleCircle_UTIL(a, arc, -1, &minus), 1);
  EXPECT_DOUBLE_EQ(minus.y, -4);
}

TEST_F(CircleIntersectionsTest, ArcRangeIncludesBothEndsAcrossTheStartOfTheAngles) {
  const GObj arc = CircleAt(0, 0, 5, ArcKind);
  Arc_Data(arc)->orientation = 1;
  Arc_Data(arc)->startOct = 7.5;
  Arc_Data(arc)->endOct = 9;
  const DPoint east{5, 0}, south{0, 5}, atEnd{5, 5}, centre{0, 0};
  EXPECT_EQ(Geom_ArcContainsPoint_UTIL(&east, arc), 1);
  EXPECT_EQ(Geom_ArcContainsPoint_UTIL(&south, arc), 0);
  EXPECT_EQ(Geom_ArcContainsPoint_UTIL(&atEnd, arc), 1);  // pseudo-angle 1, raised to 9
  EXPECT_EQ(Geom_ArcContainsPoint_UTIL(&centre, arc), 0);

  // A degenerate arc is a segment between its endpoints.
  Arc_Data(arc)->orientation = 0;
  Arc_SetStraightEnds(Arc_Data(arc), DPoint{1, 2}, DPoint{1, 8});
  StraightGeom g{};
  int32_t genus = 0;
  int fromArc = 0;
  ASSERT_EQ(GetStraightGeomStruct_UTIL(arc, &g, &genus, &fromArc), 1);
  EXPECT_EQ(genus, Segment_Genus);
  EXPECT_EQ(fromArc, 1);
  EXPECT_EQ(g.dy, 6);
  EXPECT_EQ(GetStraightGeomStruct_UTIL(CircleAt(0, 0, 1), nullptr, &genus, nullptr), 0);
}

TEST_F(CircleIntersectionsTest, RayMeetsThePolygonEdgeNearestItsStartBeyondIt) {
  const GObj polygon = Build(Polygon_C, {PointAt(0, 0), PointAt(10, 0), PointAt(10, 10), PointAt(0, 10)});
  PolygonData* data = Polygon_Data(polygon);
  ASSERT_EQ(GObj_Deref(polygon)->bounds.right, 10);

  DPoint at{};
  const StraightGeom inward = Geom({-5, 5}, {0, 5});
  ASSERT_EQ(Geom_IntersectRayPolygon_UTIL(&inward, polygon, &at), 1);
  EXPECT_DOUBLE_EQ(at.x, 0);
  // Starting on an edge, that edge does not count.
  const StraightGeom fromEdge = Geom({0, 5}, {1, 5});
  ASSERT_EQ(Geom_IntersectRayPolygon_UTIL(&fromEdge, polygon, &at), 1);
  EXPECT_DOUBLE_EQ(at.x, 10);
  const StraightGeom away = Geom({-5, 5}, {-6, 5});
  EXPECT_EQ(Geom_IntersectRayPolygon_UTIL(&away, polygon, &at), 0);
  const StraightGeom past = Geom({-5, 50}, {5, 50});  // its line misses the bounds
  EXPECT_EQ(Geom_IntersectRayPolygon_UTIL(&past, polygon, &at), 0);

  data->numVertices = 9;  // more than the block holds: nothing is read
  EXPECT_EQ(Geom_IntersectRayPolygon_UTIL(&inward, polygon, &at), 0);
  data->numVertices = 4;
}

}  // namespace
