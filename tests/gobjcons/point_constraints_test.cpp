// Point constructions: midpoints, intersections of each pair of kinds with their solution
// sides, points on paths, unit points, plotted points and their explanations, the test of a
// shared point standing for an intersection, and a small sketch recomputed end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "calc/value_kinds.h"
#include "gobjcons/point_constraints.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "graphing/coord_sys.h"
#include "iterate/iterate_image_data.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// The tests build points from parents by relation, then compare location and defined flag with
// values worked out by hand on a screen whose y axis points down. Measures, coordinate systems,
// axes and iteration images are free objects with their data written directly, so a case can give
// them a state without building their parents. Moving a parent recomputes what depends on it,
// which is how points are made to vanish and return. Parents that do not fit a relation raise
// assertion reports, and such tests collect these before they end.
class PointConstraintsTest : public KindsTest {
 protected:
  // With exists at 0 the measure carries a number that does not count as a value, which differs
  // from having NaN as its value.
  GObj Value(double value, int32_t exists = 1) {
    const GObj m = FreeObject(MeasureKind, ScalarMeasure_Genus);
    GObj_KindData<ValueKindData>(m)->valueDefined = exists;
    GObj_KindData<ValueKindData>(m)->value = value;
    return m;
  }
  // Both axes have the same scale in pixels per unit, so (x, y) is plotted at origin.x + scale *
  // x, origin.y - scale * y.
  GObj System(DPoint origin, double scale) {
    const GObj cs = FreeObject(CoordSysKind, CoordSys_Genus);
    *CoordSys_Data(cs) = CoordSysData{origin, scale, scale, scale, scale, kGridForm_Square, 0, 0, 1};
    return cs;
  }
  static bool Defined(GObj g) { return GObj_Deref(g)->defined != 0; }
  static void ExpectAt(GObj p, double x, double y) {
    EXPECT_NEAR(At(p).x, x, 1e-9);
    EXPECT_NEAR(At(p).y, y, 1e-9);
  }
};

TEST_F(PointConstraintsTest, IntersectionsOfStraightsComeAndGoWithParallels) {
  // Parallel at first, at heights 0 and 5, so there is no intersection yet.
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 5), d = PointAt(10, 5);
  const GObj l = Build(Line_C, {a, b}), m = Build(Line_C, {c, d});
  const GObj x = Build(InterLL_C, {l, m});
  EXPECT_FALSE(Defined(x));
  Move(d, 10, -5);  // now they cross at (5, 0)
  EXPECT_TRUE(Defined(x));
  ExpectAt(x, 5, 0);
  EXPECT_EQ(GObj_Deref(x)->bounds.left, 5);

  // d has moved by now, so this is the middle of (0, 0) and (10, -5).
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, d})});
  ExpectAt(mid, 5, -2.5);
}

TEST_F(PointConstraintsTest, LineCircleSidesAndTheSingleCrossingOfASegment) {
  const GObj centre = PointAt(0, 0), rim = PointAt(5, 0);
  const GObj circle = Build(Circle_C, {centre, rim});
  // The segment starts at the centre and leaves the circle once, at (0, -5); with one crossing
  // both solution sides give it.
  const GObj inside = PointAt(0, 0), outside = PointAt(0, -10);
  const GObj s = Build(Segment_C, {inside, outside});
  const GObj pa = Build(InterLCA_C, {s, circle}), pb = Build(InterLCB_C, {s, circle});
  ExpectAt(pa, 0, -5);  // both at the one crossing
  ExpectAt(pb, 0, -5);
  // A line through the centre: the +1 point is the one met first going from p1 to p2, which
  // lies behind p1 here.
  const GObj line = Build(Line_C, {inside, outside});
  // Measured in steps from p1 to p2, the crossings are at -0.5 and 0.5, which puts A at (0, 5) and
  // B at (0, -5).
  const GObj la = Build(InterLCA_C, {line, circle}), lb = Build(InterLCB_C, {line, circle});
  ExpectAt(la, 0, 5);
  ExpectAt(lb, 0, -5);
  // The line x = 10 passes a circle of radius 5 without meeting it.
  const GObj far = Build(Line_C, {PointAt(10, -10), PointAt(10, 10)});
  EXPECT_FALSE(Defined(Build(InterLCA_C, {far, circle})));
}

TEST_F(PointConstraintsTest, CircleCircleSidesAndTouchingCircles) {
  const GObj c1 = Build(Circle_C, {PointAt(0, 0), PointAt(5, 0)});
  const GObj b = PointAt(6, 0);
  // The radius comes from a segment of length 5 (3 across, 4 down), so moving b shifts the circle
  // without resizing it. With centres 6 apart the crossings have x = 3 and y = 4 either way, since
  // 25 - 9 = 16.
  const GObj c2 = Build(CircleRadius_C, {b, Build(Segment_C, {PointAt(0, 20), PointAt(3, 24)})});
  const GObj pa = Build(InterCCA_C, {c1, c2}), pb = Build(InterCCB_C, {c1, c2});
  ExpectAt(pa, 3, -4);
  ExpectAt(pb, 3, 4);
  Move(b, 10, 0);  // touching at (5, 0)
  ExpectAt(pa, 5, 0);
  ExpectAt(pb, 5, 0);
  Move(b, 30, 0);
  EXPECT_FALSE(Defined(pa));
  ExpectAt(pa, 5, 0);  // the last location stays

  // A straight-like parent is intersected as a straight.
  const GObj s = Build(Segment_C, {PointAt(0, -10), PointAt(0, 10)});
  const GObj sa = Build(InterCCA_C, {s, c1}), sb = Build(InterCCB_C, {s, c1});
  ExpectAt(sa, 0, -5);  // the side met first along the straight
  ExpectAt(sb, 0, 5);
  // With two straights even the circle-circle relation gives their plain crossing: x = 0 meets y =
  // 1.
  const GObj both = Build(InterCCA_C, {s, Build(Segment_C, {PointAt(-3, 1), PointAt(3, 1)})});
  ExpectAt(both, 0, 1);
  TestReports_TakeAssertions();  // the parent templates' complaints about the straights
}

TEST_F(PointConstraintsTest, RayOnAPolygon) {
  const GObj polygon = Build(Polygon_C, {PointAt(0, 0), PointAt(20, 0), PointAt(0, 20)});
  // The ray runs along y = 5 and meets the polygon at (0, 5) and again at (15, 5); the one nearer
  // its start is taken.
  const GObj ray = Build(Ray_C, {PointAt(-10, 5), PointAt(0, 5)});
  const GObj hit = Build(InterRayPolgon_C, {ray, polygon});
  ExpectAt(hit, 0, 5);
  const GObj wrong = Build(InterRayPolgon_C, {ray, ray});
  TestReports_TakeAssertions();
  EXPECT_FALSE(Defined(wrong));
}

TEST_F(PointConstraintsTest, UnitPointsBesideTheirOriginAndOnTheOtherAxis) {
  const GObj origin = PointAt(100, 200);
  const GObj horizontal = Build(HorizontalUnitPoint_C, {origin}, {40});
  const GObj vertical = Build(VerticalUnitPoint_C, {origin}, {40});
  ExpectAt(horizontal, 140, 200);
  ExpectAt(vertical, 100, 160);
  // The square form copies the unit of 40 to the other axis. The rectangle form below has a unit
  // of its own, so its point is at 200 - 25 = 175.
  ExpectAt(Build(InternalSquareUnitPoint_C, {horizontal}), 100, 160);
  ExpectAt(Build(InternalSquareUnitPoint_C, {vertical}), 140, 200);
  ExpectAt(Build(InternalRectangleUnitPoint_C, {horizontal}, {25}), 100, 175);

  const GObj axis = FreeObject(AxisKind, Axis_Genus);
  AxisData* a = Axis_Data(axis);
  // With horizontal at 0 the unit points go up from the axis origin: 20 - 30 = -10 with the axis's
  // own unit, 20 - 5 = 15 with the relation's number.
  a->horizontal = 0;
  a->origin = DPoint{10, 20};
  a->unitLength = 30;
  ExpectAt(Build(ExternalSquareUnitPoint_C, {axis}), 10, -10);
  ExpectAt(Build(ExternalRectangleUnitPoint_C, {axis}, {5}), 10, 15);

  // A primary that is no unit point gives no point.
  const GObj wrong = Build(InternalSquareUnitPoint_C, {origin});
  TestReports_TakeAssertions();
  EXPECT_FALSE(Defined(wrong));
}

TEST_F(PointConstraintsTest, PlottedPointsFromCoordinatesAndValues) {
  const GObj cs = System(DPoint{200, 200}, 50);
  const double halfPi = 1.5707963267949;
  ExpectAt(Build(PlotFixedRhoFixedTheta_C, {cs}, {1, halfPi}), 200, 150);
  // x = 2 gives 200 + 100 = 300, and y = -1 gives 200 + 50 = 250, lower on the screen.
  ExpectAt(Build(PlotFixedXFixedY_C, {cs}, {2, -1}), 300, 250);
  ExpectAt(Build(PlotMarkedXFixedY_C, {Value(-1), cs}, {3}), 150, 50);
  // The measure is y here and the fixed number x, so the swapped values reach the same point as
  // the case above.
  ExpectAt(Build(PlotFixedXMarkedY_C, {Value(3), cs}, {-1}), 150, 50);
  ExpectAt(Build(PlotMarkedXMarkedY_C, {Value(1), Value(1), cs}), 250, 150);
  Sketch_SetAngleUnit(kAngleUnit_Degrees);  // a marked angle is in the sketch's unit
  ExpectAt(Build(PlotFixedRhoMarkedTheta_C, {Value(180), cs}, {2}), 100, 200);
  // A fixed angle stays in radians even though the sketch now uses degrees, so pi points left: 200
  // - 2 * 50 = 100.
  ExpectAt(Build(PlotMarkedRhoFixedTheta_C, {Value(2), cs}, {3.1415926535898}), 100, 200);
  ExpectAt(Build(PlotMarkedRhoMarkedTheta_C, {Value(1), Value(-90), cs}), 200, 250);

  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(Defined(Build(PlotMarkedXFixedY_C, {Value(inf), cs}, {3})));
  EXPECT_FALSE(Defined(Build(PlotMarkedXFixedY_C, {Value(nan), cs}, {3})));
  // The number 1 is usable, but the measure is marked as having no value, and that alone leaves
  // the point undefined.
  EXPECT_FALSE(Defined(Build(PlotMarkedXFixedY_C, {Value(1, 0), cs}, {3})));
  EXPECT_FALSE(Defined(Build(PlotFixedXFixedY_C, {cs}, {nan, 1})));
  EXPECT_FALSE(Defined(Build(PlotFixedXFixedY_C, {cs}, {1})));  // too little data
  TestReports_TakeAssertions();
}

TEST_F(PointConstraintsTest, PlottedValuesOnPathsAndWhyTheyDoNotExist) {
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(10, 0)});
  const GObj inside = Build(PlotFixedValueOnPath_C, {s}, {0.25});
  ExpectAt(inside, 2.5, 0);
  // The segment's values run from 0 at its start to 1 at its end, so 1.5 lies past it. That is
  // explanation 16; a missing or NaN value gets 18.
  const GObj beyond = Build(PlotFixedValueOnPath_C, {s}, {1.5});
  EXPECT_FALSE(Defined(beyond));
  EXPECT_EQ(PlottedPointByParamValue_DetermineNonExistenceLogicString(beyond), 16);
  const GObj marked = Build(PlotMarkedValueOnPath_C, {Value(0.5), s});
  ExpectAt(marked, 5, 0);
  const GObj missing = Build(PlotMarkedValueOnPath_C, {Value(0.5, 0), s});
  EXPECT_FALSE(Defined(missing));
  EXPECT_EQ(PlottedPointByParamValue_DetermineNonExistenceLogicString(missing), 18);
  const GObj nan = Build(PlotMarkedValueOnPath_C, {Value(std::numeric_limits<double>::quiet_NaN()), s});
  EXPECT_FALSE(Defined(nan));
  EXPECT_EQ(PlottedPointByParamValue_DetermineNonExistenceLogicString(nan), 18);
  TestReports_TakeAssertions();

  // On a circle every value has its point.
  const GObj circle = CircleAt(0, 0, 10);
  // A turn of -0.75 ends where one of 0.25 does, at the top of the circle.
  ExpectAt(Build(PlotFixedValueOnPath_C, {circle}, {-0.75}), 0, -10);
}

TEST_F(PointConstraintsTest, PointsOnPathsAndTerminalPoints) {
  const GObj circle = CircleAt(0, 0, 10);
  // The data are a direction with y pointing up, so (0, -1) is the bottom of the circle, at y = 10
  // on the screen.
  const GObj on = Build(OnPath_C, {circle}, {0, -1});
  ExpectAt(on, 0, 10);
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(10, 0)});
  EXPECT_FALSE(Defined(Build(OnPath_C, {s}, {1.5})));

  const GObj image = FreeObject(IterateImageKind, IterateImage_Genus);
  IterateImage_Data(image)->finalPointDefined = 1;
  IterateImage_Data(image)->finalPoint = DPoint{7, 8};
  const GObj terminal = Build(TerminalIterationPoint_C, {image});
  ExpectAt(terminal, 7, 8);
  IterateImage_Data(image)->finalPointDefined = 0;
  // The flag was written straight into the image's data, which recomputes nothing, so the
  // dependents are brought up to date explicitly.
  GObj_reconstrainAndRedrawGObjAndDescendents(image);
  EXPECT_FALSE(Defined(terminal));
  TestReports_TakeAssertions();
}

TEST_F(PointConstraintsTest, SharedEndPointStandsForTheIntersectionOnlyOnItsSide) {
  // The segment runs from (20, 0) inwards and ends on the circle at b. Along its line that is the
  // crossing met first, hence true for side A; the other one, (-10, 0), belongs to B.
  const GObj centre = PointAt(0, 0), b = PointAt(10, 0), a = PointAt(20, 0);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj circle = Build(Circle_C, {centre, b});
  EXPECT_TRUE(Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(b, segment, circle, InterLCA_C));
  EXPECT_FALSE(Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(b, segment, circle, InterLCB_C));
  const GObj other = Build(Segment_C, {b, PointAt(10, 10)});
  EXPECT_TRUE(Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(b, segment, other, InterLL_C));
  EXPECT_TRUE(Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(b, segment, other, InterCCA_C));
  // A midpoint is no intersection, so the answer is false with a report. Finding exactly one
  // report also shows that the calls above raised none.
  EXPECT_FALSE(Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(b, segment, other, Midpoint_C));
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(PointConstraintsTest, SketchOfSegmentCircleMidpointAndIntersectionsFollowsADrag) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj around = Build(Circle_C, {a, b});
  const GObj back = Build(Circle_C, {b, a});
  const GObj mid = Build(Midpoint_C, {segment});
  const GObj top = Build(InterCCA_C, {around, back});
  // The segment from a to b meets the circle about b at a: that intersection is a itself.
  const GObj onSegment = Build(InterLCA_C, {segment, back});
  EXPECT_EQ(onSegment, a);

  Move(b, 20, 0);
  ExpectAt(mid, 10, 0);
  EXPECT_DOUBLE_EQ(Circle_Data(around)->geom.radius, 20);
  EXPECT_DOUBLE_EQ(Circle_Data(back)->geom.center.x, 20);
  // Both radii are 20 and the centres 20 apart, so x = 10 and y = -sqrt(400 - 100), about -17.32;
  // the integer bounds hold -17.
  ExpectAt(top, 10, -std::sqrt(300.0));
  ExpectAt(onSegment, 0, 0);
  EXPECT_EQ(GObj_Deref(top)->bounds.top, -17);
  EXPECT_TRUE(Defined(top) && Defined(onSegment) && Defined(mid));

  Move(b, 0, 0);  // everything collapses onto a
  // onSegment is left out because it is the free point a, which stays defined.
  for (GObj g : {segment, around, back, mid, top}) EXPECT_FALSE(Defined(g));
  // Everything recovers from the collapse. Seen from the first centre towards the second, top
  // stays on the left: above the centres before, and to the right of them now that b lies below,
  // at x = sqrt(1600 - 400).
  Move(b, 0, 40);
  ExpectAt(mid, 0, 20);
  ExpectAt(top, std::sqrt(1200.0), 20);
  EXPECT_TRUE(Defined(top));
}

}  // namespace
