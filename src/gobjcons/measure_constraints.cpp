// The measure relations. measureConstraint runs for every measurement on every drag frame:
// it reads the relation row once, calls the row's procedure (a few operations on the
// parents' cached geometry) and refreshes only the value cells of the shown text.
//
// Sketch y grows downward: every orientation and slope is negated so that counter-clockwise
// and upward are positive. A computed -0 is stored as +0.
#include "gobjcons/measure_constraints.h"

#include <cmath>
#include <limits>

#include "books/prefs.h"
#include "calc/expression_kind.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "paths/angle_marker.h"
#include "paths/arc_data.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"

namespace {

// Rounded slightly above the true value, so an angle of exactly plus or minus pi from atan2 still
// lies inside the range that ArcAngle0to2pi asserts.
constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// One past the last row (21) of gMeasureRelations.
constexpr uint16_t kNotAMeasure = 22;

struct TemplateChoice {
  int32_t relation;
  int16_t parentCount;
  int16_t nameTemplate;
};

// The templates of relations whose row template is kTemplate_ByParentCount, searched in
// order.
constexpr TemplateChoice kTemplateChoices[] = {
    {ArcAngle3PointsMeasure_C, 1, 8},  {ArcAngle3PointsMeasure_C, 3, 9}, {ArcAngle3PointsMeasure_C, 4, 10},
    {ArcLengthM_C, 1, 11},             {ArcLengthM_C, 3, 12},            {ArcLengthM_C, 4, 13},
    {RatioM_C, 2, 16},                 {RatioM_C, 3, 17},
};

ValueKindData* Measure(GObj measurement) { return Value_Data(measurement); }

// The procedures below store their results through here, which also turns valueDefined back on
// after an earlier failure. Only NaN counts as undefined; infinity is a defined value, and the
// radius and ratio procedures rely on that.
void Set(GObj measurement, double value) {
  ValueKindData* m = Measure(measurement);
  m->value = value == 0.0 ? 0.0 : value;  // -0 is shown as +0
  m->valueDefined = std::isnan(value) ? 0 : 1;
}

// Clears only the flag: the last number stays in the value, so a reader must test valueDefined
// first.
void Undefined(GObj measurement) { Measure(measurement)->valueDefined = 0; }

double AsDistance(double pixels) { return PixelsToSketchDistance_UTIL(&pixels); }
double AsAngle(double radians, int directed) { return RadiansToAngle_UTIL(&radians, directed); }

// A parent a procedure cannot measure: a damaged document can hold one, so it is logged
// and the measurement is undefined.
void CannotMeasure(GObj measurement, GObj parent, const char* format) {
  Porvane_AssertFormatted(0, 0, parent ? GObj_Deref(parent)->kind : -1, format);
  Undefined(measurement);
}

// No object gives -1, which matches no kind, so the kind tests below can be asked about a missing
// parent.
int32_t KindOf(GObj gobj) { return gobj ? GObj_Deref(gobj)->kind : -1; }
bool IsPoint(GObj gobj) { return KindOf(gobj) == PointKind; }
bool IsCircle(GObj gobj) { return KindOf(gobj) == CircleKind || KindOf(gobj) == CircleInteriorKind; }
bool IsArc(GObj gobj) { return KindOf(gobj) == ArcKind || KindOf(gobj) == ArcInteriorKind; }
bool IsStraight(GObj gobj) { return gobj && GObj_HasStraightRecord(gobj); }
bool IsCoordSys(GObj gobj) { return KindOf(gobj) == CoordSysKind; }

const DPoint& At(GObj point) { return Point_Data(point)->location; }
const StraightGeom& Line(GObj straight) { return Straight_Data(straight)->geom; }
// Whatever is not an arc is read as a circle record, so the caller must have checked the kind
// first.
double Radius(GObj gobj) { return IsArc(gobj) ? Arc_Data(gobj)->radius : Circle_Data(gobj)->geom.radius; }

// The parents array carries no length. A procedure that needs more than one parent asks here
// before it reads past parents[0].
WebShortType ParentCount(GObj measurement) {
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(measurement)->parents, &count);
  return count;
}

// Point, then coordinate system: the point in grid units from the origin (y up).
bool GridOffset(GObj measurement, const GObj* parents, double* x, double* y) {
  if (ParentCount(measurement) < 2 || !IsPoint(parents[0]) || !IsCoordSys(parents[1])) {
    CannotMeasure(measurement, parents[ParentCount(measurement) < 2 ? 0 : 1],
                  "measures doesn't know how to find coordinates with gobjkind #%d.");
    return false;
  }
  // For a point at (150, 60), an origin at (100, 100) and units of 50 across and 20 down, x is 50
  // / 50 = 1 and y is -(-40) / 20 = 2.
  const CoordSysData* c = CoordSys_Data(parents[1]);
  *x = (At(parents[0]).x - c->origin.x) / c->horizontalUnit;
  *y = -(At(parents[0]).y - c->origin.y) / c->verticalUnit;
  return true;
}

double SignOf(double v) { return v < 0 ? -1.0 : v > 0 ? 1.0 : 0.0; }

}  // namespace

// The columns are the distance power, the angle power, the name template and the procedure. The
// row number is the relation's measureIndex, so rows cannot be reordered on their own. An area has
// distance power 2; row 18 has 0 because its result is in grid units. Row 17 has no procedure,
// which measureConstraint treats as undefined.
const MeasureRelationRow gMeasureRelations[kMeasureRelationCount] = {
    {1, 0, 0, lengthConstraint},                       // 0 LengthM_C
    {1, 0, 1, distanceConstraint},                     // 1 DistanceM_C
    {1, 0, 2, distanceConstraint},                     // 2 gLineDistanceM_C
    {1, 0, 3, perimeterConstraint},                    // 3 PerimeterM_C
    {1, 0, 4, circumferenceConstraint},                // 4 CircumferenceM_C
    {0, 1, 5, angle3PointsConstraint},                 // 5 Angle3PointsMeasure_C
    {2, 0, 7, areaConstraint},                         // 6 AreaM_C
    {0, 1, kTemplate_ByParentCount, arcAngleConstraint},   // 7 ArcAngle3PointsMeasure_C
    {1, 0, kTemplate_ByParentCount, arcLengthConstraint},  // 8 ArcLengthM_C
    {0, 0, 14, geometricSlopeConstraint},              // 9 GeometricSlopeM_C
    {1, 0, 15, radiusConstraint},                      // 10 RadiusM_C
    {0, 0, kTemplate_ByParentCount, ratioConstraint},  // 11 RatioM_C
    {0, 0, 32, Calculation_ComputeValue},              // 12 CalculationM_C
    {0, 0, 28, abscissaConstraint},                    // 13 AbscissaM_C
    {0, 0, 29, ordinateConstraint},                    // 14 OrdinateM_C
    {0, 0, 30, polarDistanceConstraint},               // 15 PolarDistanceM_C
    {0, 1, 31, polarDirectionConstraint},              // 16 PolarDirectionM_C
    {0, 0, 35, nullptr},                               // 17 Function_C, Derivative_C, PictureFunction_C
    {0, 0, 1, coordinateDistanceConstraint},           // 18 CoordinateDistanceM_C
    {0, 0, 14, analyticSlopeConstraint},               // 19 AnalyticSlopeM_C
    {0, 0, 33, valueOfPointOnPathConstraint},          // 20 ValueOfPointOnPathM_C
    {0, 1, 6, angleMarkerConstraint},                  // 21 AngleMarkerMeasure_C
};

const MeasureRelationRow* Measure_GetRelationRow(uint16_t measureIndex) {
  // A free expression shares the calculation row; an index outside the table gives none.
  if (measureIndex == kMeasureIndex_Free) measureIndex = kMeasureIndex_Calculation;
  return measureIndex < kMeasureRelationCount ? &gMeasureRelations[measureIndex] : nullptr;
}

// An arc length with 3 parents gets template 12. With 2 parents nothing matches and the marker
// kTemplate_ByParentCount itself comes back, which is not a template number.
int16_t Measure_ChooseTemplate(int32_t relation, int32_t parentCount) {
  for (const TemplateChoice& c : kTemplateChoices)
    if (c.relation == relation && c.parentCount == parentCount) return c.nameTemplate;
  return kTemplate_ByParentCount;
}

void measureConstraint(GObj measurement, const GObj* parents) {
  GObjRecord* rec = GObj_Deref(measurement);
  ValueKindData* m = Measure(measurement);
  // While the text is being rebuilt nothing is computed, and the previous value stands.
  if (m->text.rebuilding) return;
  uint16_t index = Constraint_Row(rec->relation).measureIndex;
  if (index == kNotAMeasure || (index == kMeasureIndex_Free && rec->kind != ExpressionKind)) {
    // Only a damaged document can ask this of a relation or a kind that measures nothing.
    Porvane_Assert(0, 0, "measureConstraint found an invalid relation.");
    Undefined(measurement);
    return;
  }
  const MeasureRelationRow* row = Measure_GetRelationRow(index);
  WebShortType count = 0;
  Web_GetThreadLength(rec->parents, &count);
  // The procedures read parents[0] without asking for the count, so a measurement with no parents
  // must stop here. Calculations and free expressions are exempt, as an expression may refer to no
  // object.
  if (!row || !row->compute || (count == 0 && index != kMeasureIndex_Free && index != kMeasureIndex_Calculation)) {
    Undefined(measurement);
    return;
  }
  // The value is computed before the display is considered, so whatever depends on it reads the
  // new number even when the shown text has to wait.
  row->compute(measurement, parents);
  int markStale = 0;
  if (GObj_ShouldUpdateValueDisplay(measurement, &markStale)) {
    // Or-ed in, so a stale mark set earlier is not lost when this update does not ask for one.
    Measure(measurement)->text.appearanceStale |= markStale;
    return;
  }
  updateSecondaryMeasureGeometry(measurement);
}

void lengthConstraint(GObj measurement, const GObj* parents) {
  const GObj segment = parents[0];
  // Having a straight record is not enough: rays and lines have no length, so the genus must be a
  // segment's.
  if (!IsStraight(segment) || !Genus_IsA(GObj_Deref(segment)->genus, Segment_Genus)) {
    Porvane_AssertFormatted(0, 0, segment ? GObj_Deref(segment)->genus : -1, "lengthConstraint cannot process genus # %d");
    Undefined(measurement);
    return;
  }
  const GObjRecord* s = GObj_Deref(segment);
  if (s->defined) {
    const StraightGeom& g = Line(segment);
    Set(measurement, AsDistance(std::sqrt(g.dx * g.dx + g.dy * g.dy)));
    return;
  }
  // A segment whose ends coincide is undefined as a straight but has length 0.
  const GObj a = GObj_RecordParent(s, 0), b = GObj_RecordParent(s, 1);
  if (s->relation == Segment_C && a && b && GObj_Deref(a)->defined && GObj_Deref(b)->defined) {
    Set(measurement, 0.0);
    return;
  }
  // Reached when an end is itself undefined or the segment comes from another relation. This
  // clears the measurement's own defined flag, not valueDefined as Undefined does.
  GObj_Deref(measurement)->defined = 0;
}

void distanceConstraint(GObj measurement, const GObj* parents) {
  if (ParentCount(measurement) < 2 || !IsPoint(parents[0])) {
    CannotMeasure(measurement, parents[0], "measures doesn't know how to find the distance for gobjkind #%d.");
    return;
  }
  const DPoint& p = At(parents[0]);
  const GObj other = parents[1];
  if (IsPoint(other)) {
    const DPoint& q = At(other);
    Set(measurement, AsDistance(std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y))));
  } else if (KindOf(other) == StraightKind || KindOf(other) == AxisKind) {
    const StraightGeom& g = Line(other);
    // The vertical gap between the point and the line, divided by sqrt(slope² + 1), is the
    // perpendicular distance. For a line through (0, 0) with slope 1 and the point (4, 0) it is 4
    // / 1.414 = 2.83 pixels. The line is taken as endless, so the ends of a segment do not matter.
    // A vertical line has no usable slope and takes the horizontal gap instead.
    const double d = g.dx != 0 ? std::fabs((g.p1.y - p.y) + (p.x - g.p1.x) * g.slope) / std::sqrt(g.slope * g.slope + 1)
                               : std::fabs(g.p1.x - p.x);
    Set(measurement, AsDistance(d));
  } else {
    CannotMeasure(measurement, other, "measures doesn't know how to find the distance for gobjkind #%d.");
  }
}

void coordinateDistanceConstraint(GObj measurement, const GObj* parents) {
  if (ParentCount(measurement) < 3 || !IsPoint(parents[0]) || !IsPoint(parents[1]) || !IsCoordSys(parents[2])) {
    CannotMeasure(measurement, parents[0], "measures doesn't know how to find the distance for gobjkind #%d.");
    return;
  }
  const CoordSysData* c = CoordSys_Data(parents[2]);
  // Each axis is divided by its own unit before the two are combined, since the units may differ.
  // Offsets of 100 and 60 pixels with units of 50 and 40 give 2 and 1.5, a distance of 2.5. The
  // result is in grid units and is not passed through AsDistance.
  const double a = (At(parents[0]).x - At(parents[1]).x) / c->horizontalUnit;
  const double b = (At(parents[0]).y - At(parents[1]).y) / c->verticalUnit;
  Set(measurement, std::sqrt(a * a + b * b));
}

void perimeterConstraint(GObj measurement, const GObj* parents) {
  const GObj shape = parents[0];
  if (KindOf(shape) == PolygonKind) {
    // Must come before the perimeter is read. The arc branches make the matching call before they
    // read pathLength, arcLength or sweep.
    Polygon_VerifyTertiaryConstraints(shape);
    Set(measurement, AsDistance(Polygon_Data(shape)->perimeter));
  } else if (KindOf(shape) == ArcInteriorKind) {
    Arc_VerifyTertiaryConstraints(shape);
    // The perimeter is pathLength; arcLengthConstraint reads the separate field arcLength from the
    // same kind of record.
    Set(measurement, AsDistance(Arc_Data(shape)->pathLength));
  } else {
    CannotMeasure(measurement, shape, "measures doesn't know how to find the perimeter of gobjkind #%d.");
  }
}

void circumferenceConstraint(GObj measurement, const GObj* parents) {
  if (!IsCircle(parents[0])) {
    CannotMeasure(measurement, parents[0], "measures doesn't know how to find the circumference of gobjkind #%d.");
    return;
  }
  Set(measurement, AsDistance(kTwoPi * Radius(parents[0])));
}

// The middle point is the vertex, so parents come as side, vertex, side. Returns 1 when a value
// was stored and 0 when the points form no angle and the measurement was made undefined.
int Measure_SetAngleFromThreePoints(GObj measurement, const DPoint* a, const DPoint* b, const DPoint* c) {
  double angle = 0;
  if (!ThreePointAngle_UTIL(a, b, c, &angle)) {
    Undefined(measurement);
    return 0;
  }
  Set(measurement, AsAngle(angle, 0));
  return 1;
}

void angle3PointsConstraint(GObj measurement, const GObj* parents) {
  if (ParentCount(measurement) < 3 || !IsPoint(parents[0]) || !IsPoint(parents[1]) || !IsPoint(parents[2])) {
    CannotMeasure(measurement, parents[0], "measures doesn't know how to find the angle of gobjkind #%d.");
    return;
  }
  Measure_SetAngleFromThreePoints(measurement, &At(parents[0]), &At(parents[1]), &At(parents[2]));
}

// The turn from direction a to direction b, at least 0 and less than a full turn. From 3 to -3 the
// difference is -6, and adding 2 pi gives 0.283. Equal directions give 0, not a full turn.
double ArcAngle0to2pi(double a, double b) {
  Porvane_Assert(-kPi <= a && a <= kPi && -kPi < b && b <= kPi, 1,
                 "ArcAngle0to2pi function found input value out of range.");
  double d = b - a;
  if (d < 0) d += kTwoPi;
  return d;
}

void areaConstraint(GObj measurement, const GObj* parents) {
  const GObj shape = parents[0];
  switch (KindOf(shape)) {
    case CircleKind:
    case CircleInteriorKind: {
      // The radius is converted before it is squared, so the area comes out in square sketch
      // units.
      const double r = AsDistance(Radius(shape));
      Set(measurement, kPi * r * r);
      return;
    }
    case PolygonKind: {
      // The length of one pixel in sketch units. The sum below is in square pixels, so it is
      // multiplied by this twice.
      const double s = AsDistance(1.0);
      const PolygonData* p = Polygon_Data(shape);
      double sum = 0;
      // A polygon without vertices gets a defined area of 0.
      if (p->geomFloatVertices && p->numVertices > 0) {
        const DPoint* v = GMem_Ptr<const DPoint>(p->geomFloatVertices);
        for (uint16_t i = 0; i < p->numVertices; ++i) {
          const DPoint& next = v[(i + 1) % p->numVertices];
          // Each edge adds twice the signed area of its triangle with the coordinate origin, and
          // the modulo closes the outline. The square (0,0), (2,0), (2,2), (0,2) sums to 8, half
          // of which is 4. The absolute value taken later makes the vertex order irrelevant.
          sum += v[i].x * next.y - v[i].y * next.x;
        }
      }
      Set(measurement, std::fabs(sum) * 0.5 * s * s);
      return;
    }
    case ArcInteriorKind: {
      Arc_VerifyTertiaryConstraints(shape);
      const ArcData* arc = Arc_Data(shape);
      const double r = AsDistance(arc->radius);
      const double theta = arc->sweep;
      // Twice the sector's area; an arc segment then loses the triangle between its chord and the
      // centre, and the half is taken at the end. With r = 2 and a quarter turn the sector is 3.14
      // and the segment 1.14. Past half a turn the sine is negative, so the triangle is added, as
      // it should be.
      double area = r * r * theta;
      if (Genus_IsA(GObj_Deref(shape)->genus, ArcSegment_Genus)) area -= r * r * std::sin(theta);
      Set(measurement, area * 0.5);
      return;
    }
    default:
      CannotMeasure(measurement, shape, "measures doesn't yet know how to find the area of gobjkind #%d.");
  }
}

// The thread holds the circle first, then two or three points. Returns 0 without writing the angle
// when the count or a kind does not fit or an angle cannot be formed.
int Measure_ArcAngleOnCircle(WebThread parents, double* angle) {
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(parents, &count);
  if (count != 3 && count != 4) return 0;
  const auto parent = [&](int32_t i) { return static_cast<GObj>(cells[i]); };
  for (int32_t i = 1; i < count; ++i)
    if (!IsPoint(parent(i))) return 0;
  if (!IsCircle(parent(0))) return 0;
  const DPoint centre = Circle_Data(parent(0))->geom.center;
  double theta1 = 0;
  if (!ThreePointAngle_UTIL(&At(parent(1)), &centre, &At(parent(2)), &theta1)) return 0;
  // Two points alone do not say which way round is meant, so the angle between them is taken as it
  // is.
  if (count == 3) {
    *angle = theta1;
    return 1;
  }
  double theta2 = 0;
  if (!ThreePointAngle_UTIL(&At(parent(1)), &centre, &At(parent(3)), &theta2)) return 0;
  // With three points the arc runs from the first through the second to the third. If the second
  // lies in the same direction as the third and nearer, theta2 already describes the arc.
  // Otherwise the arc goes the other way round: theta1 = -0.5 and theta2 = 1 give 1 - 2 pi =
  // -5.28.
  const double s1 = SignOf(theta1), s2 = SignOf(theta2);
  if (s2 == s1 && ((s2 == -1 && theta1 > theta2) || (s2 == 1 && theta2 > theta1))) {
    *angle = theta2;  // the second point lies on the arc from the first to the third
  } else {
    *angle = s2 == -1 ? theta2 + kTwoPi : theta2 - kTwoPi;
  }
  return 1;
}

void arcAngleConstraint(GObj measurement, const GObj* parents) {
  const GObj shape = parents[0];
  if (KindOf(shape) == CircleKind) {
    double theta = 0;
    if (!Measure_ArcAngleOnCircle(GObj_Deref(measurement)->parents, &theta)) {
      Undefined(measurement);
      return;
    }
    // The sign of the angle is handed on to the conversion; arcLengthConstraint drops it from the
    // same angle.
    Set(measurement, AsAngle(theta, 0));
  } else if (IsArc(shape)) {
    Arc_VerifyTertiaryConstraints(shape);
    Set(measurement, AsAngle(Arc_Data(shape)->sweep, 0));
  } else {
    CannotMeasure(measurement, shape, "measures doesn't know how to find the arc angle for gobjkind #%d.");
  }
}

void arcLengthConstraint(GObj measurement, const GObj* parents) {
  const GObj shape = parents[0];
  if (KindOf(shape) == CircleKind) {
    double theta = 0;
    if (!Measure_ArcAngleOnCircle(GObj_Deref(measurement)->parents, &theta)) {
      Undefined(measurement);
      return;
    }
    // The angle may be negative, a length may not. An angle of -5.28 on a radius of 100 gives 528
    // pixels.
    Set(measurement, AsDistance(std::fabs(theta * Radius(shape))));
  } else if (IsArc(shape)) {
    Arc_VerifyTertiaryConstraints(shape);
    Set(measurement, AsDistance(Arc_Data(shape)->arcLength));
  } else {
    CannotMeasure(measurement, shape, "measures doesn't know how to find the arc length for gobjkind #%d.");
  }
}

void geometricSlopeConstraint(GObj measurement, const GObj* parents) {
  if (!IsStraight(parents[0])) {
    CannotMeasure(measurement, parents[0], "measures doesn't know how to find the slope of gobjkind #%d.");
    return;
  }
  const StraightGeom& g = Line(parents[0]);
  // A vertical line has no slope, so the value is undefined, not infinite.
  if (g.dx == 0) {
    Undefined(measurement);
    return;
  }
  Set(measurement, -g.slope);
}

void analyticSlopeConstraint(GObj measurement, const GObj* parents) {
  if (ParentCount(measurement) < 2 || !IsStraight(parents[0]) || !IsCoordSys(parents[1])) {
    CannotMeasure(measurement, parents[0], "measures doesn't know how to find the slope of gobjkind #%d.");
    return;
  }
  const StraightGeom& g = Line(parents[0]);
  if (g.dx == 0) {
    Undefined(measurement);
    return;
  }
  const CoordSysData* c = CoordSys_Data(parents[1]);
  // The slope in pixels is rescaled to grid units. With units of 50 across and 25 down, a pixel
  // slope of -1 becomes 1 * 50 / 25 = 2: 50 pixels to the right are one unit, and 50 pixels up are
  // two.
  Set(measurement, -g.slope * c->horizontalUnit / c->verticalUnit);
}

void radiusConstraint(GObj measurement, const GObj* parents) {
  const GObj shape = parents[0];
  if (IsCircle(shape)) {
    Set(measurement, AsDistance(Radius(shape)));
  } else if (IsArc(shape)) {
    // An arc that lies on no finite circle has an infinite radius, which counts as a defined
    // value.
    Set(measurement, Arc_IsFiniteCircle(Arc_Data(shape)) ? AsDistance(Radius(shape)) : kInfinity);
  } else {
    CannotMeasure(measurement, shape, "measures doesn't yet know how to find the radius of gobjkind #%d.");
  }
}

void ratioConstraint(GObj measurement, const GObj* parents) {
  const WebShortType count = ParentCount(measurement);
  const GObj first = parents[0];
  if (IsStraight(first) && count >= 2 && IsStraight(parents[1])) {
    const StraightGeom& s1 = Line(first);
    const StraightGeom& s2 = Line(parents[1]);
    const double denominator = s2.dx * s2.dx + s2.dy * s2.dy;
    if (denominator != 0) {
      // The unit cancels, so pixel lengths are used without conversion. Offsets (30, 40) and (6,
      // 8) give sqrt(2500 / 100) = 5. One root of the quotient replaces two separate roots.
      Set(measurement, std::sqrt((s1.dx * s1.dx + s1.dy * s1.dy) / denominator));
    } else {
      Set(measurement, kInfinity);
      // Must follow Set, which has just marked the infinity as defined.
      Measure(measurement)->valueDefined = s1.dx != 0 || s1.dy != 0;  // 0 / 0 is no ratio
    }
  } else if (IsPoint(first) && count >= 3 && IsPoint(parents[1]) && IsPoint(parents[2])) {
    const DPoint &p0 = At(first), &p1 = At(parents[1]), &p2 = At(parents[2]);
    double ratio = 0;
    if (ThreePoint_UTIL(&p1, &p0, &p2, nullptr, &ratio, nullptr, nullptr, nullptr)) {
      // The distance from p0 to p1 is the divisor. When those two coincide and p2 lies elsewhere
      // the ratio is infinite; when all three coincide, or the call fails for another reason,
      // there is no ratio.
      Set(measurement, ratio);
    } else if (EqualPoints_UTIL(&p0, &p1) && !EqualPoints_UTIL(&p1, &p2)) {
      Set(measurement, kInfinity);
    } else {
      Undefined(measurement);
    }
  } else {
    CannotMeasure(measurement, first, "measures doesn't yet know how to find the ratio of gobjkind #%d.");
  }
}

void abscissaConstraint(GObj measurement, const GObj* parents) {
  double x = 0, y = 0;
  if (GridOffset(measurement, parents, &x, &y)) Set(measurement, x);
}

void ordinateConstraint(GObj measurement, const GObj* parents) {
  double x = 0, y = 0;
  if (GridOffset(measurement, parents, &x, &y)) Set(measurement, y);
}

void polarDistanceConstraint(GObj measurement, const GObj* parents) {
  double x = 0, y = 0;
  // Measured in grid units, so it needs no distance conversion.
  if (GridOffset(measurement, parents, &x, &y)) Set(measurement, std::sqrt(x * x + y * y));
}

void polarDirectionConstraint(GObj measurement, const GObj* parents) {
  double x = 0, y = 0;
  // This is the one angle here converted as directed. Because atan2 takes both signs into account
  // the quadrant is kept, and a point on the origin gets direction 0 instead of being undefined.
  if (GridOffset(measurement, parents, &x, &y)) Set(measurement, AsAngle(std::atan2(y, x), 1));
}

void valueOfPointOnPathConstraint(GObj measurement, const GObj* parents) {
  // The count is tested first, so parents[1] is not read when there is only one parent. A path
  // without the procedure is treated like an object that is no path.
  const PathKindProcs* path = ParentCount(measurement) >= 2 && IsPoint(parents[0]) ? PathAPI_RowOf(parents[1]) : nullptr;
  if (!path || !path->getNearestPointAndUserValue) {
    CannotMeasure(measurement, parents[ParentCount(measurement) >= 2 ? 1 : 0],
                  "measures doesn't know how to find a value on gobjkind #%d.");
    return;
  }
  DPoint nearest{0, 0};
  double value = 0;
  // Only the value is wanted; the nearest point is required by the call and dropped.
  path->getNearestPointAndUserValue(parents[1], &At(parents[0]), &nearest, &value);
  Set(measurement, value);
}

void angleMarkerConstraint(GObj measurement, const GObj* parents) {
  if (KindOf(parents[0]) != AngleMarkerKind) {
    CannotMeasure(measurement, parents[0], "measures doesn't know how to find the marked angle of gobjkind #%d.");
    return;
  }
  // The marker's sweep is negated here, whereas arcAngleConstraint uses an arc's sweep as it
  // stands.
  Set(measurement, AsAngle(-AngleMarker_Data(parents[0])->sweep, 0));
}

void Measure_GetUnitPowers(GObj gobj, int32_t* distancePower, int32_t* anglePower, int32_t* unitsUnknown) {
  const uint16_t index = Constraint_Row(GObj_Deref(gobj)->relation).measureIndex;
  // The units of an expression depend on its formula, so they are asked of the expression and not
  // read from the table. For the table's rows the units are known, and a relation outside the
  // table reports powers of 0.
  if (index == kMeasureIndex_Calculation || index == kMeasureIndex_Free) {
    if (GObj_Deref(gobj)->kind == ExpressionKind) {
      Calculation_GetUnitPowers_UTIL(gobj, distancePower, anglePower, unitsUnknown);
      return;
    }
  }
  const MeasureRelationRow* row = index < kMeasureRelationCount ? &gMeasureRelations[index] : nullptr;
  *distancePower = row ? row->distancePower : 0;
  *anglePower = row ? row->anglePower : 0;
  *unitsUnknown = 0;
}

// Slot 0 serves pure distances of whatever power, slot 1 pure angles and slot 2 the rest. An area
// (2, 0) uses slot 0, while a slope (0, 0) and a mixed product (1, 1) use slot 2. force selects
// slot 2 regardless of the powers.
int32_t Measure_GetPrecisionForUnitPowers(int32_t distancePower, int32_t anglePower, int force) {
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  // Without current sketch preferences the program-wide ones apply.
  const SketchPrefs& p = prefs ? *prefs : gPrefs.sketch;
  if (!force && distancePower != 0 && anglePower == 0) return p.precision[0];
  if (!force && anglePower != 0 && distancePower == 0) return p.precision[1];
  return p.precision[2];
}

int Measure_InitAllocSpec(MeasureAllocData* data, int32_t row) {
  *data = MeasureAllocData{};
  INT_Point at{0, 0};
  GObject_GetNextDefaultPosition(&at, MeasureKind);
  // A row outside the table falls back to row 0, a length. Only the unit powers are taken from the
  // row, to choose the precision.
  const MeasureRelationRow& r = gMeasureRelations[row >= 0 && row < kMeasureRelationCount ? row : 0];
  data->precision = Measure_GetPrecisionForUnitPowers(r.distancePower, r.anglePower, 0);
  data->nameOrigin = kNameOrigin_Template;
  data->customName = kNullMemRef;
  MFS_Style style{};
  TextType_GetStyle(&style, kTextType_Measure, gSketch);
  // The caller gets this call's result unchanged, after the other fields have been filled in.
  return TextKind_InitEmptyIntrinsic(&data->text, &style, at.x, at.y);
}
