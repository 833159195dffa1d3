// The measure relations: each row's value in display units, signs in the angle units, the
// degenerate cases (zero lengths, vertical slopes, infinite ratios), arcs the long way round,
// sector and segment areas, templates chosen by parent count, the precision of a new
// measurement and the remanufacture lock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "graphing/coord_sys.h"
#include "paths/angle_marker.h"
#include "paths/arc_data.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInf = std::numeric_limits<double>::infinity();

class MeasureConstraintsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_SetDistanceUnit(0);  // pixels: values are the geometry's own
    Sketch_SetAngleUnit(0);
  }
  static double Value(GObj m) { return Value_Data(m)->value; }
  static bool Defined(GObj m) { return Value_Data(m)->valueDefined && GObj_Deref(m)->defined; }
  GObj System(DPoint origin, double scaleX, double scaleY) {
    const GObj cs = FreeObject(CoordSysKind, CoordSys_Genus);
    *CoordSys_Data(cs) = CoordSysData{origin, scaleX, scaleY, scaleX, scaleY, kGridForm_Rectangular, 0, 0, 1};
    GObj_Deref(cs)->relation = CoordSys_C;  // names its axes (it has none) in measurements
    return cs;
  }
  // A free arc interior of the genus on the circle about (0, 0) of radius 10, covering the
  // pseudo-angles from start to end.
  GObj ArcInterior(int32_t genus, double startOct, double endOct) {
    const GObj arc = FreeObject(ArcInteriorKind, genus);
    ArcData* d = Arc_Data(arc);
    d->centre = DPoint{0, 0};
    d->radius = 10;
    d->orientation = 1;
    // At multiples of two the pseudo-angle is a quarter turn per two.
    d->initialAngle = startOct * kPi / 4;
    d->finalAngle = endOct * kPi / 4;
    updateSecondaryArcGeometry_UTIL(arc, 1);
    d = Arc_Data(arc);
    d->tertiaryStamp = GObj_Deref(arc)->changeCount - 1;
    return arc;
  }
};

TEST_F(MeasureConstraintsTest, EachRelationMeasuresItsParentsInDisplayUnits) {
  const GObj a = PointAt(0, 0), b = PointAt(30, 40), c = PointAt(0, 40), d = PointAt(60, 0);
  const GObj ab = Build(Segment_C, {a, b}), ad = Build(Segment_C, {a, d});
  const GObj line = Build(Line_C, {a, d});
  const GObj circle = Build(Circle_C, {a, d});  // radius 60
  const GObj triangle = Build(Polygon_C, {a, d, c, a});
  const GObj cs = System(DPoint{0, 0}, 10, 20);
  const struct {
    const char* what;
    GObj measurement;
    double value;
  } cases[] = {
      {"length", Build(LengthM_C, {ab}), 50},
      {"distance between points", Build(DistanceM_C, {b, d}), 50},
      {"distance to a line", Build(gLineDistanceM_C, {b, line}), 40},
      {"perimeter", Build(PerimeterM_C, {triangle}), 60 + 40 + std::hypot(60, 40)},
      {"circumference", Build(CircumferenceM_C, {circle}), 2 * kPi * 60},
      {"circle area", Build(AreaM_C, {circle}), kPi * 3600},
      {"polygon area", Build(AreaM_C, {triangle}), 1200},
      {"radius", Build(RadiusM_C, {circle}), 60},
      {"segment ratio", Build(RatioM_C, {ab, ad}), 50.0 / 60},
      {"point ratio", Build(RatioM_C, {a, d, b}), 0.5},  // b projects onto the middle of a d
      {"abscissa", Build(AbscissaM_C, {b, cs}), 3},
      {"ordinate", Build(OrdinateM_C, {b, cs}), -2},
      {"polar distance", Build(PolarDistanceM_C, {b, cs}), std::hypot(3, 2)},
      {"distance in grid units", Build(CoordinateDistanceM_C, {b, a, cs}), std::hypot(3, 2)},
      {"slope on screen", Build(GeometricSlopeM_C, {ab}), -40.0 / 30},
      {"slope in grid units", Build(AnalyticSlopeM_C, {ab, cs}), -40.0 / 30 * 10 / 20},
  };
  for (const auto& k : cases) {
    EXPECT_TRUE(Defined(k.measurement)) << k.what;
    EXPECT_NEAR(Value(k.measurement), k.value, 1e-9) << k.what;
  }

  // Centimetres divide by the pixels per centimetre; an area by its square.
  Sketch_SetDistanceUnit(1);
  const GObj cm = Build(LengthM_C, {ab}), cmArea = Build(AreaM_C, {triangle});
  const double perCm = 50 / Value(cm);
  EXPECT_GT(perCm, 30);
  EXPECT_NEAR(Value(cmArea), 1200 / (perCm * perCm), 1e-9);
}

TEST_F(MeasureConstraintsTest, ClockwiseAnglesArePositiveOnlyInDegrees) {
  // From a to c about b turns clockwise on the screen (y points down).
  const GObj a = PointAt(100, 0), b = PointAt(0, 0), c = PointAt(0, 100);
  const GObj cs = System(DPoint{0, 0}, 1, 1);
  const struct {
    int32_t unit;
    double angle, direction;
  } cases[] = {{0, -kPi / 2, -kPi / 2}, {1, 90, -90}, {2, -90, -90}};
  for (const auto& k : cases) {
    Sketch_SetAngleUnit(k.unit);
    EXPECT_NEAR(Value(Build(Angle3PointsMeasure_C, {a, b, c})), k.angle, 1e-9) << k.unit;
    EXPECT_NEAR(Value(Build(PolarDirectionM_C, {c, cs})), k.direction, 1e-9) << k.unit;  // keeps its sign
  }
  // An angle marker's measure is its marked angle negated.
  Sketch_SetAngleUnit(2);
  const GObj marker = Build(AngleMarker_Simple_C, {a, b, c});
  AngleMarker_Data(marker)->sweep = kPi / 4;
  EXPECT_NEAR(Value(Build(AngleMarkerMeasure_C, {marker})), -45, 1e-9);
}

TEST_F(MeasureConstraintsTest, DegenerateGeometryIsZeroInfiniteOrUndefined) {
  const GObj a = PointAt(0, 0), b = PointAt(50, 0), c = PointAt(0, 30), same = PointAt(0, 0);
  // A horizontal slope is +0; a vertical one has none.
  const GObj flat = Build(GeometricSlopeM_C, {Build(Segment_C, {a, b})});
  EXPECT_TRUE(Defined(flat));
  EXPECT_EQ(Value(flat), 0.0);
  EXPECT_FALSE(std::signbit(Value(flat)));
  EXPECT_FALSE(Defined(Build(GeometricSlopeM_C, {Build(Segment_C, {a, c})})));
  // Coinciding ends: a segment of length 0 that stays defined, a distance of 0.
  const GObj dot = Build(Segment_C, {a, same});
  ASSERT_FALSE(GObj_Deref(dot)->defined);
  const GObj zero = Build(LengthM_C, {dot});
  EXPECT_TRUE(Defined(zero));
  EXPECT_EQ(Value(zero), 0.0);
  EXPECT_EQ(Value(Build(DistanceM_C, {a, same})), 0.0);
  // Ratios over a zero length: infinite, unless there is nothing to compare. A segment of
  // zero length leaves its ratios undefined before they are computed, so the procedure is
  // asked directly.
  const GObj ab = Build(Segment_C, {a, b});
  const GObj overZero = Build(RatioM_C, {ab, dot});
  EXPECT_FALSE(Defined(overZero));
  const GObj byLengths[] = {ab, dot}, nothing[] = {dot, dot};
  ratioConstraint(overZero, byLengths);
  EXPECT_TRUE(Value_Data(overZero)->valueDefined);
  EXPECT_EQ(Value(overZero), kInf);
  ratioConstraint(overZero, nothing);
  EXPECT_FALSE(Value_Data(overZero)->valueDefined);
  const GObj fromCoincident = Build(RatioM_C, {a, same, c});
  EXPECT_TRUE(Defined(fromCoincident));
  EXPECT_EQ(Value(fromCoincident), kInf);
  EXPECT_FALSE(Defined(Build(RatioM_C, {a, same, a})));
  // Two of the angle's points coincide: no angle.
  EXPECT_FALSE(Defined(Build(Angle3PointsMeasure_C, {a, same, b})));
  // The length of an undefined segment that is no Segment_C's zero-length case.
  Move(same, 10, 0);
  EXPECT_TRUE(Defined(zero));
  EXPECT_EQ(Value(zero), 10.0);
}

TEST_F(MeasureConstraintsTest, AnArcThroughAMiddlePointMayGoTheLongWayRound) {
  Sketch_SetAngleUnit(1);
  const GObj centre = PointAt(0, 0);
  const GObj circle = Build(Circle_C, {centre, PointAt(10, 0)});
  const GObj p1 = PointAt(10, 0), up = PointAt(0, -10), left = PointAt(-10, 0), down = PointAt(0, 10);
  // From the right to the top, counter-clockwise on the screen: a quarter.
  EXPECT_NEAR(Value(Build(ArcAngle3PointsMeasure_C, {circle, p1, up})), 90, 1e-9);
  // From the right through the top to the left: a half; through the bottom to the top:
  // three quarters, the long way.
  EXPECT_NEAR(Value(Build(ArcAngle3PointsMeasure_C, {circle, p1, up, left})), 180, 1e-9);
  const GObj longWay = Build(ArcAngle3PointsMeasure_C, {circle, p1, down, up});
  EXPECT_NEAR(Value(longWay), 270, 1e-9);
  Sketch_SetAngleUnit(0);
  const GObj length = Build(ArcLengthM_C, {circle, p1, down, up});
  EXPECT_NEAR(Value(length), 1.5 * kPi * 10, 1e-9);
  EXPECT_EQ(Measure_ChooseTemplate(ArcLengthM_C, 4), Value_Data(length)->nameTemplate);
}

TEST_F(MeasureConstraintsTest, SectorsAndSegmentsHaveTheirOwnAreas) {
  // A quarter of the circle of radius 10: pseudo-angles 6 to 8 run from the top to the right.
  const GObj sector = ArcInterior(ArcSector_Genus, 6, 8);
  const GObj segment = ArcInterior(ArcSegment_Genus, 6, 8);
  const double theta = kPi / 2;
  EXPECT_NEAR(Value(Build(AreaM_C, {sector})), 0.5 * 100 * theta, 1e-9);
  EXPECT_NEAR(Value(Build(AreaM_C, {segment})), 0.5 * 100 * (theta - std::sin(theta)), 1e-9);
  EXPECT_NEAR(Value(Build(PerimeterM_C, {sector})), 10 * theta + 20, 1e-9);
  // Three quarters: the angle runs in [0, 2 pi).
  const GObj big = ArcInterior(ArcSector_Genus, 0, 6);
  EXPECT_NEAR(Value(Build(AreaM_C, {big})), 0.5 * 100 * 3 * theta, 1e-9);
  EXPECT_NEAR(ArcAngle0to2pi(kPi / 2, -kPi / 2), kPi, 1e-12);
  EXPECT_NEAR(ArcAngle0to2pi(0, -kPi / 2), 1.5 * kPi, 1e-12);
  TestReports_TakeAssertions();  // free arc interiors satisfy no parent template
}

TEST_F(MeasureConstraintsTest, TemplatesByParentCountAndThePrecisionsOfNewMeasurements) {
  const struct {
    int32_t relation, parents, expected;
  } templates[] = {{ArcAngle3PointsMeasure_C, 1, 8}, {ArcAngle3PointsMeasure_C, 3, 9}, {ArcAngle3PointsMeasure_C, 4, 10},
                   {ArcLengthM_C, 1, 11},           {ArcLengthM_C, 3, 12},           {ArcLengthM_C, 4, 13},
                   {RatioM_C, 2, 16},               {RatioM_C, 3, 17},               {RatioM_C, 4, kTemplate_ByParentCount},
                   {LengthM_C, 1, kTemplate_ByParentCount}};
  for (const auto& t : templates)
    EXPECT_EQ(Measure_ChooseTemplate(t.relation, t.parents), t.expected) << t.relation << " " << t.parents;

  SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  prefs->precision[0] = 1;  // distances
  prefs->precision[1] = 3;  // angles
  prefs->precision[2] = 4;  // everything else
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  const GObj ab = Build(Segment_C, {a, b});
  const struct {
    GObj measurement;
    int32_t precision;
  } made[] = {{Build(LengthM_C, {ab}), 1},
              {Build(Angle3PointsMeasure_C, {b, a, c}), 3},
              {Build(AreaM_C, {Build(Polygon_C, {a, b, c, a})}), 1},
              {Build(RatioM_C, {a, b, c}), 4},
              {Build(GeometricSlopeM_C, {ab}), 4}};
  for (const auto& m : made) EXPECT_EQ(Value_Data(m.measurement)->precision, m.precision);
  EXPECT_EQ(Measure_GetPrecisionForUnitPowers(1, 0, 1), 4);  // forced
  EXPECT_EQ(Measure_GetPrecisionForUnitPowers(1, 1, 0), 4);  // mixed units
}

TEST_F(MeasureConstraintsTest, NothingIsComputedWhileTheNotationIsRebuiltAndUnknownParentsAreLogged) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj length = Build(LengthM_C, {Build(Segment_C, {a, b})});
  ASSERT_EQ(Value(length), 10);
  Value_Data(length)->text.rebuilding = 1;
  Move(b, 20, 0);
  EXPECT_EQ(Value(length), 10);
  Value_Data(length)->text.rebuilding = 0;
  Move(b, 30, 0);
  EXPECT_EQ(Value(length), 30);

  // A distance to a circle (a damaged document's) is no value and no warning.
  const GObj circle = Build(Circle_C, {a, b});
  const GObj distance = Build(DistanceM_C, {a, circle});
  TestReports_TakeAssertions();  // the parents do not fit the relation's template
  GObj_constrain(distance, nullptr, 0);
  EXPECT_FALSE(Defined(distance));
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

}  // namespace
