// Points from their parents. Every procedure reads its parents through the point's parents
// thread and checks each one's kind before reading its record: a document can name too few
// parents or parents of any kind, and such a point is undefined with its last location.
// Intersections write the location only when they find a point.
#include "gobjcons/point_constraints.h"

#include <cmath>

#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "gobjutil/logical_incidence.h"
#include "graphing/coord_sys.h"
#include "iterate/iterate_image_data.h"
#include "paths/arc_data.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "sketch/sketch.h"

namespace {

// This is a squared distance, compared with the result of Geom_DistanceSquared, so two locations
// count as the same when they lie less than 0.0001 apart.
constexpr double kSamePoint2 = 1e-8;

// The intersection routines take the geometry and the genus as separate arguments, so the two
// travel together here. Both fields are uninitialised until AsStraight has answered true.
struct StraightLike {
  StraightGeom geom;
  int32_t genus;
};

// The null test comes first because the callers pass GObj_GetParent's answer straight in. Use *out
// only after a true answer.
bool AsStraight(GObj gobj, StraightLike* out) {
  return gobj && GetStraightGeomStruct_UTIL(gobj, &out->geom, &out->genus, nullptr);
}

// A circle, circle interior, arc or arc interior that is not a degenerate arc.
bool IsRound(GObj gobj) {
  // The kind is compared before Arc_Data is called, so a circle's record is never read as an
  // arc's. An arc whose orientation is 0 is refused and takes part in no intersection here.
  return gobj && GObj_HasCircleGeom(gobj) && !(GObj_Deref(gobj)->kind == ArcKind && Arc_Data(gobj)->orientation == 0);
}

// Checks the kind but not the parent's defined flag: an undefined point still hands over its last
// location. On false, *at is left as it was.
bool ReadPoint(GObj gobj, DPoint* at) {
  if (!gobj) return false;
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != PointKind) return false;
  *at = GObj_RecordData<PointData>(rec)->location;
  return true;
}

// Clears the flag and nothing else, so the last location and bounds stay in the record.
void Undefine(GObj point) { GObj_Deref(point)->defined = 0; }

// Leaves the point defined at the location with its bounds, or undefined where it was.
void Place(GObj point, bool found) {
  GObjRecord* rec = GObj_Deref(point);
  rec->defined = found ? 1 : 0;
  // The bounds follow from the location, so the location must be written before this call. When
  // nothing was found the location has not moved and the old bounds still match it.
  if (found) Point_UpdateBounds(rec);
}

// Location first, then Place, which brings the bounds up to date from it.
void PlaceAt(GObj point, const DPoint& at) {
  Point_Data(point)->location = at;
  Place(point, true);
}

// A value that a plotted point can use: it exists and is a real number.
bool FiniteValue(GObj gobj, double* value) { return gobj && Value_GetValue(gobj, value) && std::isfinite(*value); }

// Any relation other than plusRelation gives -1, so the caller must already know that it has one
// of the pair: with InterLCA_C as plusRelation, InterLCA_C gives 1 and InterLCB_C gives -1.
int32_t SignOf(int32_t relation, int32_t plusRelation) { return relation == plusRelation ? 1 : -1; }

// The circle must have passed IsRound first; this helper makes no check of its own.
bool StraightCircle(const StraightLike& line, GObj circle, int32_t side, DPoint* out) {
  return Geom_IntersectStraightCircle_UTIL(&line.geom, line.genus, circle, side, out, nullptr) != 0;
}

// The line-circle meeting: straights when the second is straight-like, else the circle's side
// and, when asked, the other side if that one has none.
bool MeetLineCircle(GObj first, GObj second, int32_t sign, bool otherSideToo, DPoint* out) {
  StraightLike line, other;
  // The second parent is tested first: if it is straight-like there is one meeting, and neither
  // sign nor otherSideToo plays a part.
  if (AsStraight(second, &other))
    return AsStraight(first, &line) && Geom_IntersectStraights_UTIL(&other.geom, other.genus, &line.geom, line.genus, out, nullptr);
  if (!AsStraight(first, &line) || !IsRound(second)) return false;
  // The requested side wins whenever it has a meeting, because || stops there. With sign 1 the
  // calls are side 1 and then, if asked for, side -1.
  return StraightCircle(line, second, sign, out) || (otherSideToo && StraightCircle(line, second, -sign, out));
}

// The circle-circle meeting with straight-like parents allowed, each step falling back to the
// other side; *bothStraight tells whether both parents were straight-like.
bool MeetCircleCircle(GObj first, GObj second, int32_t sign, DPoint* out, bool* bothStraight) {
  // Both parents are classified before anything is computed, since the result decides between
  // three cases: two straights, one straight with one round object, and two round objects.
  StraightLike a, b;
  const bool firstStraight = AsStraight(first, &a);
  const bool secondStraight = AsStraight(second, &b);
  *bothStraight = firstStraight && secondStraight;
  // With two straights the sign has no meaning, so both relations of the pair give the same point.
  if (firstStraight && secondStraight) return Geom_IntersectStraights_UTIL(&a.geom, a.genus, &b.geom, b.genus, out, nullptr);
  if (firstStraight || secondStraight) {
    // The order of the parents decides which side is tried first. For sign 1 with the straight as
    // first parent, s is -1 and the sides are tried as 1, then -1; with the straight as second
    // parent, s is 1 and they are tried as -1, then 1. Changing this would swap the two
    // intersection points in existing constructions.
    const int32_t s = firstStraight ? -sign : sign;
    const StraightLike& line = firstStraight ? a : b;
    const GObj circle = firstStraight ? second : first;
    return IsRound(circle) && (StraightCircle(line, circle, -s, out) || StraightCircle(line, circle, s, out));
  }
  if (!IsRound(first) || !IsRound(second)) return false;
  // The second call runs only when the first finds nothing, so a pair that meets on one side alone
  // gives that point for both signs.
  return Geom_IntersectCircleCircle_UTIL(first, second, sign, out) || Geom_IntersectCircleCircle_UTIL(first, second, -sign, out);
}

// The value and path of a plotted value on a path; false with *noValue when the marked value
// is missing or not a real number.
bool PlottedValueAndPath(GObj point, double* value, GObj* path, bool* noValue) {
  *noValue = false;
  // The two relations order their parents differently: a marked value is parent 0 with the path as
  // parent 1, while a fixed value sits in the point's own data and the path is parent 0.
  if (GObj_Deref(point)->relation == PlotMarkedValueOnPath_C) {
    if (!FiniteValue(GObj_GetParent(point, 0), value)) {
      *noValue = true;
      return false;
    }
    *path = GObj_GetParent(point, 1);
  } else {
    // One stored number takes two cells, hence the 2. If they are missing the answer is false with
    // *noValue still false, which PlottedPointByParamValue_DetermineNonExistenceLogicString
    // reports as 17 rather than 18.
    const WebCell* data = PathData_CellsOf(point, 2);
    if (!data) return false;
    *value = PathData_Get(data, 0);
    if (!std::isfinite(*value)) {
      *noValue = true;
      return false;
    }
    *path = GObj_GetParent(point, 0);
  }
  // A missing path also fails with *noValue false, because the value itself was good.
  return *path != kNullMemRef;
}

}  // namespace

// Turns the parents thread into the record form that Midpoint_ConstrainRecord takes, so the
// geometry is written once. The thread's count is read before parents[0], as the thread may be
// empty.
void midpointConstraint(GObj point, const GObj*) {
  GObjRecord* rec = GObj_Deref(point);
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  const GObj segment = count > 0 ? static_cast<GObj>(parents[0]) : kNullMemRef;
  const GObjRecord* s = segment ? GObj_Deref(segment) : nullptr;
  // A missing segment is passed as a count of 0, so the null in s is never followed.
  Midpoint_ConstrainRecord(rec, &s, s ? 1 : 0);
}

void Midpoint_ConstrainRecord(GObjRecord* rec, const GObjRecord* const* parents, int32_t count) {
  const GObjRecord* s = count > 0 ? parents[0] : nullptr;
  // Straights and axes are the two kinds whose record is read as StraightData below; any other
  // kind must stop here.
  if (!s || (s->kind != StraightKind && s->kind != AxisKind)) {
    rec->defined = 0;
    return;
  }
  const StraightGeom& g = GObj_RecordData<StraightData>(s)->geom;
  rec->defined = 1;
  // The mean of the end points: ends (2, 4) and (6, 10) give (4, 7).
  Point_PlaceAt(rec, DPoint{(g.p1.x + g.p2.x) / 2, (g.p1.y + g.p2.y) / 2});
}

void interLLConstraint(GObj point, const GObj*) {
  StraightLike a, b;
  // The && chain keeps the intersection from running until both a and b have been filled. The
  // routine writes directly into the point's location, which Place then relies on.
  const bool found = AsStraight(GObj_GetParent(point, 0), &a) && AsStraight(GObj_GetParent(point, 1), &b) &&
                     Geom_IntersectStraights_UTIL(&a.geom, a.genus, &b.geom, b.genus, &Point_Data(point)->location, nullptr);
  Place(point, found);
}

void interLCConstraint(GObj point, const GObj*) {
  const int32_t sign = SignOf(GObj_Deref(point)->relation, InterLCA_C);
  // Passing true asks for the other side as well, so a point keeps a location while the straight
  // meets an arc on one side only. The logical check at the end of this file passes false instead.
  Place(point, MeetLineCircle(GObj_GetParent(point, 0), GObj_GetParent(point, 1), sign, true, &Point_Data(point)->location));
}

void interCCConstraint(GObj point, const GObj*) {
  const int32_t sign = SignOf(GObj_Deref(point)->relation, InterCCA_C);
  // Needed only to satisfy MeetCircleCircle; Place depends on the answer alone.
  bool bothStraight = false;
  Place(point, MeetCircleCircle(GObj_GetParent(point, 0), GObj_GetParent(point, 1), sign, &Point_Data(point)->location,
                                &bothStraight));
}

void interRayPolygonConstraint(GObj point, const GObj*) {
  StraightLike ray;
  const GObj polygon = GObj_GetParent(point, 1);
  // The order matters: null, then kind, then genus, then the defined flag. A polygon that is
  // itself undefined may hold old vertices, so it is refused before the intersection.
  if (!AsStraight(GObj_GetParent(point, 0), &ray) || !polygon || GObj_Deref(polygon)->kind != PolygonKind ||
      !Genus_IsA(GObj_Deref(polygon)->genus, Polygon_Genus) || !GObj_Deref(polygon)->defined)
    return Undefine(point);
  // Only an answer of exactly 1 counts as found.
  Place(point, Geom_IntersectRayPolygon_UTIL(&ray.geom, polygon, &Point_Data(point)->location) == 1);
}

void onPathConstraint(GObj point, const GObj*) {
  GObjRecord* rec = GObj_Deref(point);
  // Set before the path's procedure runs, so that the procedure can clear it to say there is no
  // point. Setting it afterwards would hide that answer.
  rec->defined = 1;
  const GObj path = GObj_GetParent(point, 0);
  const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
  // A path may be missing, its kind may have no row, or the row may have no procedure for
  // constraining a point; each case leaves the point undefined.
  if (!row || !row->constrainPoint) return Undefine(point);
  row->constrainPoint(path, point);
  // The flag is read again because constrainPoint may have cleared it.
  if (rec->defined) Point_UpdateBounds(rec);
}

void terminalIterationPointConstraint(GObj point, const GObj*) {
  const GObj image = GObj_GetParent(point, 0);
  // The kind is checked before IterateImage_Data reads the record as an iteration image.
  if (!image || GObj_Deref(image)->kind != IterateImageKind) return Undefine(point);
  const IterateImageData* data = IterateImage_Data(image);
  // The iteration image keeps its own flag for the final point, separate from the object's defined
  // flag, and that flag decides here.
  if (!data->finalPointDefined) return Undefine(point);
  PlaceAt(point, data->finalPoint);
}

void unitPointConstraint(GObj point, const GObj*) {
  DPoint origin;
  const WebCell* data = PathData_CellsOf(point, 2);
  if (!ReadPoint(GObj_GetParent(point, 0), &origin) || !data) return Undefine(point);
  const double d = PathData_Get(data, 0);
  // A positive distance moves a vertical unit point towards smaller y. With origin (100, 100) and
  // d = 50 the horizontal point lands at (150, 100) and the vertical one at (100, 50).
  if (GObj_Deref(point)->relation == HorizontalUnitPoint_C)
    PlaceAt(point, DPoint{origin.x + d, origin.y});
  else
    PlaceAt(point, DPoint{origin.x, origin.y - d});
}

// Works out an origin, a direction and a distance, then places the point once at the end. The
// internal relations get the origin and direction from a primary unit point and its own parent;
// the external ones read them from an axis.
void InternalUnitPointConstraints(GObj point, const GObj*) {
  const int32_t relation = GObj_Deref(point)->relation;
  const GObj first = GObj_GetParent(point, 0);
  // A square unit point takes its distance from the parent, so both units stay equal. The
  // rectangle relations use a distance stored in the point's own data.
  const bool square = relation == InternalSquareUnitPoint_C || relation == ExternalSquareUnitPoint_C;
  DPoint origin;
  bool horizontal;
  double d = 0;
  // Parents of the wrong kind come only from damaged documents: logged, and no point.
  if (relation == InternalSquareUnitPoint_C || relation == InternalRectangleUnitPoint_C) {
    // The parent must exist and be a point before its relation means anything.
    const int32_t primaryRelation = first && GObj_IsPoint(first) ? GObj_Deref(first)->relation : -1;
    if (primaryRelation != HorizontalUnitPoint_C && primaryRelation != VerticalUnitPoint_C) {
      Porvane_Assert(0, 0, "InternalUnitPointConstraints() found an internal unitPoint with no Primary unit point parent.");
      return Undefine(point);
    }
    // The origin is not a parent of this point but parent 0 of the primary unit point, one step
    // further up.
    if (!ReadPoint(GObj_GetParent(first, 0), &origin)) {
      Porvane_Assert(0, 0, "InternalUnitPointConstraints() found an internal unit point with no OriginPt grandparent.");
      return Undefine(point);
    }
    const bool primaryHorizontal = primaryRelation == HorizontalUnitPoint_C;
    // The new point belongs to the other direction: a horizontal primary gives a vertical point
    // and the reverse.
    horizontal = !primaryHorizontal;
    const DPoint& primary = Point_Data(first)->location;
    // Recovers the distance that unitPointConstraint applied, sign included. With origin (100,
    // 100), a horizontal primary at (150, 100) gives d = 50 and this point goes to (100, 50); a
    // vertical primary at (100, 50) also gives 50 and leads to (150, 100).
    if (square) d = primaryHorizontal ? primary.x - origin.x : origin.y - primary.y;
  } else {
    if (!first || GObj_Deref(first)->kind != AxisKind) {
      Porvane_Assert(0, 0, "InternalUnitPointConstraints() found an external unit point with no Axis parent.");
      return Undefine(point);
    }
    const AxisData* axis = Axis_Data(first);
    origin = axis->origin;
    // An axis gives its own direction, without the swap made for a primary unit point.
    horizontal = axis->horizontal != 0;
    if (square) d = axis->unitLength;
  }
  // d is still 0 for the rectangle relations at this point and must come from the data cells;
  // without them there is no point.
  if (!square) {
    const WebCell* data = PathData_CellsOf(point, 2);
    if (!data) return Undefine(point);
    d = PathData_Get(data, 0);
  }
  PlaceAt(point, horizontal ? DPoint{origin.x + d, origin.y} : DPoint{origin.x, origin.y - d});
}

void plottedPointConstraint(GObj point, const GObj*) {
  const int32_t relation = GObj_Deref(point)->relation;
  // fixed[k] tells where coordinate k comes from: true for the point's stored data, false for a
  // parent value. Index 0 is x or rho, index 1 is y or theta.
  bool fixed[2];
  bool polar = false;
  switch (relation) {
    case PlotFixedXFixedY_C: fixed[0] = true, fixed[1] = true; break;
    case PlotFixedXMarkedY_C: fixed[0] = true, fixed[1] = false; break;
    case PlotMarkedXFixedY_C: fixed[0] = false, fixed[1] = true; break;
    case PlotMarkedXMarkedY_C: fixed[0] = false, fixed[1] = false; break;
    case PlotFixedRhoFixedTheta_C: fixed[0] = true, fixed[1] = true, polar = true; break;
    case PlotFixedRhoMarkedTheta_C: fixed[0] = true, fixed[1] = false, polar = true; break;
    case PlotMarkedRhoFixedTheta_C: fixed[0] = false, fixed[1] = true, polar = true; break;
    case PlotMarkedRhoMarkedTheta_C: fixed[0] = false, fixed[1] = false, polar = true; break;
    default:
      Porvane_AssertFormatted(0, 2, relation, "plottedPointConstraint() doesn't recognize relation. (%ld)");
      return;
  }
  const int32_t fixedCount = (fixed[0] ? 1 : 0) + (fixed[1] ? 1 : 0);
  // Two cells for each stored number, so two fixed coordinates need four. With none fixed no data
  // is needed, and a null pointer is then no reason to fail.
  const WebCell* data = fixedCount ? PathData_CellsOf(point, 2 * fixedCount) : nullptr;
  if (fixedCount && !data) return Undefine(point);
  double coordinate[2];
  // Stored numbers and parents are counted separately. For PlotMarkedXFixedY_C, x comes from
  // parent 0, y from stored number 0, and nextParent ends at 1, where the coordinate system is.
  int32_t nextFixed = 0, nextParent = 0;
  for (int32_t k = 0; k < 2; ++k) {
    if (fixed[k]) {
      coordinate[k] = PathData_Get(data, nextFixed++);
    } else {
      if (!FiniteValue(GObj_GetParent(point, nextParent++), &coordinate[k])) return Undefine(point);
      // A marked angle arrives in the sketch's current angle unit and is converted. A fixed theta
      // is used as stored, so it must already be in radians for the cosine and sine below.
      if (polar && k == 1) coordinate[1] = AngleToRadians_UTIL(&coordinate[1], Sketch_GetAngleUnit());
    }
    // Not a number or infinite: no point, whether marked or fixed.
    if (!std::isfinite(coordinate[k])) return Undefine(point);
  }
  // The coordinate system follows the marked values, so its index is 0, 1 or 2 depending on how
  // many there were.
  const GObj system = GObj_GetParent(point, nextParent);
  if (!system || GObj_Deref(system)->kind != CoordSysKind) return Undefine(point);
  const CoordSysData* cs = CoordSys_Data(system);
  if (polar) {
    const double rho = coordinate[0], theta = coordinate[1];
    // Each axis is scaled by its own unit after the cosine or sine. With origin (100, 100),
    // horizontal unit 50, rho 2 and theta 0 the point lies at (200, 100).
    PlaceAt(point, DPoint{cs->origin.x + std::cos(theta) * rho * cs->horizontalUnit, cs->origin.y - std::sin(theta) * rho * cs->verticalUnit});
  } else {
    // With origin (100, 100), units 50 and 40 and coordinates (2, 1) the point lies at (200, 60):
    // y is subtracted, so larger values go to smaller y.
    PlaceAt(point, DPoint{cs->origin.x + coordinate[0] * cs->horizontalUnit, cs->origin.y - coordinate[1] * cs->verticalUnit});
  }
}

void plottedValueOnPathConstraint(GObj point, const GObj*) {
  double value = 0;
  GObj path = kNullMemRef;
  bool noValue = false;
  if (!PlottedValueAndPath(point, &value, &path, &noValue)) return Undefine(point);
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row || !row->getPointFromUserValue) return Undefine(point);
  int32_t status = -1;
  // The path writes into a local first, so a value without a point leaves the stored location
  // untouched.
  DPoint at{};
  row->getPointFromUserValue(path, &value, &status, &at);
  // The status alone says whether at holds a point.
  if (status != kPathStatus_PointExists) return Undefine(point);
  PlaceAt(point, at);
}

// No reason is stored when the point becomes undefined, so this repeats the steps of
// plottedValueOnPathConstraint and turns the place where they stop into a number. A change to one
// must be matched in the other.
int32_t PlottedPointByParamValue_DetermineNonExistenceLogicString(GObj point) {
  constexpr int32_t kOutOfRange = 16, kDiscontinuity = 17, kNotARealNumber = 18;
  Porvane_Assert(!GObj_Deref(point)->defined, 1,
                 "PlottedPointByParamValue_DetermineNonExistenceLogicString() called with existing point.");
  const int32_t relation = GObj_Deref(point)->relation;
  if (relation != PlotMarkedValueOnPath_C)
    Porvane_Assert(relation == PlotFixedValueOnPath_C, 2,
                   "PlottedPointByParamValue_DetermineNonExistenceLogicString() doesn't recognize sentinel.");
  double value = 0;
  GObj path = kNullMemRef;
  bool noValue = false;
  // noValue separates a bad value (18) from missing data or a missing path, which share 17 with
  // discontinuities.
  if (!PlottedValueAndPath(point, &value, &path, &noValue)) return noValue ? kNotARealNumber : kDiscontinuity;
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row || !row->getPointFromUserValue) return kDiscontinuity;
  int32_t status = -1;
  DPoint at{};
  row->getPointFromUserValue(path, &value, &status, &at);
  Porvane_Assert(status != kPathStatus_PointExists, 1,
                 "PlottedPointByParamValue_DetermineNonExistenceLogicString() not expecting to see an existing param "
                 "value at this point!");
  // Only a status of kPathStatus_OutsideDomain gives 16; every other status falls under 17.
  return status == kPathStatus_OutsideDomain ? kOutOfRange : kDiscontinuity;
}

bool Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(GObj point, GObj first, GObj second,
                                                                       int32_t relation) {
  Porvane_Assert(GObj_IsPoint(point), 2, "Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(): not a Point.");
  Porvane_Assert(GObj_LogicallyContainsPoint(first, point), 2,
                 "Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(): iFirstIntersector doesn't logically "
                 "contain Point.");
  Porvane_Assert(GObj_LogicallyContainsPoint(second, point), 2,
                 "Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(): iSecondIntersector doesn't logically "
                 "contain Point.");
  // Stale locations prove nothing, so one undefined object of the three is enough for false.
  if (!GObj_Deref(point)->defined || !GObj_Deref(first)->defined || !GObj_Deref(second)->defined) return false;
  const DPoint& at = Point_Data(point)->location;
  DPoint meeting{};
  switch (relation) {
    case InterLL_C:
      return true;  // two straights meet only once
    case InterLCA_C:
    case InterLCB_C: {
      StraightLike other;
      // Two straights again have a single meeting, so no side needs comparing.
      if (AsStraight(second, &other)) return true;
      // Passing false allows the requested side only. A fallback to the other side would accept
      // the point for both relations.
      if (!MeetLineCircle(first, second, SignOf(relation, InterLCA_C), false, &meeting)) return false;
      break;
    }
    case InterCCA_C:
    case InterCCB_C: {
      bool bothStraight = false;
      const bool found = MeetCircleCircle(first, second, SignOf(relation, InterCCA_C), &meeting, &bothStraight);
      // Tested before found: two straight parents are accepted without comparing locations.
      if (bothStraight) return true;
      if (!found) return false;
      break;
    }
    default:
      Porvane_Assert(0, 1,
                     "Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(): called with unknown "
                     "iHypotheticalRelation");
      return false;
  }
  // Compares squares and so needs no root: a point 0.00005 away gives 2.5e-9 and passes, one 0.001
  // away gives 1e-6 and fails.
  return Geom_DistanceSquared(&at, meeting.x, meeting.y) < kSamePoint2;
}
