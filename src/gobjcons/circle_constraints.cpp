// Circles from their parents. Parents are read through the parents thread, and each one's
// kind is checked before its record is read: a document can name too few parents or parents
// of any kind, and such a circle is undefined with its last geometry.
#include "gobjcons/circle_constraints.h"

#include <cmath>

#include "calc/value_kinds.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {

bool ReadPoint(GObj parent, DPoint* at) {
  if (!parent) return false;
  const GObjRecord* rec = GObj_Deref(parent);
  if (rec->kind != PointKind) return false;
  *at = GObj_RecordData<PointData>(rec)->location;
  return true;
}

void Undefine(GObj gobj) { GObj_Deref(gobj)->defined = 0; }

}  // namespace

void circleConstraint(GObj circle, const GObj*) {
  GObjRecord* rec = GObj_Deref(circle);
  DPoint centre, rim;
  if (!ReadPoint(GObj_RecordParent(rec, 0), &centre) || !ReadPoint(GObj_RecordParent(rec, 1), &rim) ||
      EqualPoints_UTIL(&centre, &rim)) {
    rec->defined = 0;
    return;
  }
  Circle_PlaceRecord(rec, centre, std::sqrt(Geom_DistanceSquared(&rim, centre.x, centre.y)));
}

void Circle_ConstrainRecord(GObjRecord* rec, const GObjRecord* const* parents, int32_t count) {
  if (count < 2 || parents[0]->kind != PointKind || parents[1]->kind != PointKind) {
    rec->defined = 0;
    return;
  }
  const DPoint centre = GObj_RecordData<PointData>(parents[0])->location;
  const DPoint rim = GObj_RecordData<PointData>(parents[1])->location;
  if (centre.x == rim.x && centre.y == rim.y) {
    rec->defined = 0;
    return;
  }
  // The distance as Geom_DistanceSquared computes it.
  const double dx = rim.x - centre.x, dy = rim.y - centre.y;
  Circle_PlaceRecord(rec, centre, std::sqrt(dx * dx + dy * dy));
}

void circleRadiusConstraint(GObj circle, const GObj*) {
  CircleGeom& g = Circle_Data(circle)->geom;
  DPoint centre;
  const GObj distance = GObj_GetParent(circle, 1);
  if (!ReadPoint(GObj_GetParent(circle, 0), &centre) || !distance) return Undefine(circle);
  g.center = centre;
  if (GObj_Deref(distance)->kind == StraightKind) {
    const StraightGeom& s = Straight_Data(distance)->geom;
    g.radius = std::sqrt(s.dx * s.dx + s.dy * s.dy);
  } else if (Genus_IsA(GObj_Deref(distance)->genus, UniMeasure_Genus)) {
    double value = 0;
    if (Value_GetValue(distance, &value) && std::isfinite(value) && value > 0)
      g.radius = DistanceToPixels_UTIL(&value, Sketch_GetDistanceUnit());
    else
      Undefine(circle);
  } else {
    // Only a damaged document names another kind of parent; the circle has no radius.
    Porvane_Assert(0, 0, "circleRadiusConstraint() found a non-segment, non-measure charading as a distSpec!");
    Undefine(circle);
  }
  Circle_UpdateIntGeometry(circle);
}

void circleInteriorConstraint(GObj interior, const GObj*) {
  const GObj circle = GObj_GetParent(interior, 0);
  if (!circle || GObj_Deref(circle)->kind != CircleKind) return Undefine(interior);
  Circle_Data(interior)->geom = Circle_Data(circle)->geom;
  Circle_UpdateIntGeometry(interior);
}
