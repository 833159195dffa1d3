// Straights from their parents. The parents are read through the object's parents thread,
// which knows its length: a document can name too few parents, or parents of any kind, and
// such a straight is undefined rather than read out of the wrong record.
#include "gobjcons/straight_constraints.h"

#include <cmath>

#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/straight_geometry.h"
#include "porvane/geometry/geom_primitives.h"

namespace {

constexpr double kBisectorArm2 = 9000.0;  // squared length of the arms the bisector is built on
constexpr double kStraightAngleTolerance = 0.01;

bool ReadPoint(GObj parent, DPoint* at) {
  if (!parent) return false;
  const GObjRecord* rec = GObj_Deref(parent);
  if (rec->kind != PointKind) return false;
  *at = GObj_RecordData<PointData>(rec)->location;
  return true;
}

void SetPoints(GObjRecord* rec, const DPoint& p1, const DPoint& p2) { Straight_SetEnds(rec, p1.x, p1.y, p2.x, p2.y); }

void SetPoints(GObj straight, const DPoint& p1, const DPoint& p2) { SetPoints(GObj_Deref(straight), p1, p2); }

void Undefine(GObj straight) { GObj_Deref(straight)->defined = 0; }

// The point and the differences of the given straight, or false.
bool PointAndDirection(const GObjRecord* straight, DPoint* q, double* dx, double* dy) {
  const GObj given = GObj_RecordParent(straight, 1);
  if (!ReadPoint(GObj_RecordParent(straight, 0), q) || !given) return false;
  const GObjRecord* rec = GObj_Deref(given);
  if (rec->kind != StraightKind && rec->kind != AxisKind) return false;
  const StraightGeom& g = GObj_RecordData<StraightData>(rec)->geom;
  *dx = g.dx;
  *dy = g.dy;
  return true;
}

}  // namespace

void straightConstraint(GObj straight, const GObj*) {
  GObjRecord* rec = GObj_Deref(straight);
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  DPoint p1, p2;
  if (count < 2 || !ReadPoint(static_cast<GObj>(parents[0]), &p1) || !ReadPoint(static_cast<GObj>(parents[1]), &p2)) {
    rec->defined = 0;
    return;
  }
  Straight_SetEnds(rec, p1.x, p1.y, p2.x, p2.y);
}

void Straight_ConstrainRecord(GObjRecord* rec, const GObjRecord* const* parents, int32_t count) {
  if (count < 2 || parents[0]->kind != PointKind || parents[1]->kind != PointKind) {
    rec->defined = 0;
    return;
  }
  const DPoint p1 = GObj_RecordData<PointData>(parents[0])->location;
  const DPoint p2 = GObj_RecordData<PointData>(parents[1])->location;
  Straight_SetEnds(rec, p1.x, p1.y, p2.x, p2.y);
}

void perpendicularConstraint(GObj straight, const GObj*) {
  GObjRecord* rec = GObj_Deref(straight);
  DPoint q;
  double dx, dy;
  if (!PointAndDirection(rec, &q, &dx, &dy)) {
    rec->defined = 0;
    return;
  }
  SetPoints(rec, DPoint{q.x + dy / 2, q.y - dx / 2}, DPoint{q.x - dy / 2, q.y + dx / 2});
}

void parallelConstraint(GObj straight, const GObj*) {
  GObjRecord* rec = GObj_Deref(straight);
  DPoint q;
  double dx, dy;
  if (!PointAndDirection(rec, &q, &dx, &dy)) {
    rec->defined = 0;
    return;
  }
  SetPoints(rec, DPoint{q.x - dx / 2, q.y - dy / 2}, DPoint{q.x + dx / 2, q.y + dy / 2});
}

void bisectorConstraint(GObj straight, const GObj*) {
  DPoint p, v, q;
  if (!ReadPoint(GObj_GetParent(straight, 0), &p) || !ReadPoint(GObj_GetParent(straight, 1), &v) || !ReadPoint(GObj_GetParent(straight, 2), &q)) return Undefine(straight);
  Straight_BisectAngle(straight, &p, &v, &q);
}

void Straight_BisectAngle(GObj straight, const DPoint* p, const DPoint* v, const DPoint* q) {
  if (EqualPoints_UTIL(p, v) || EqualPoints_UTIL(v, q)) return Undefine(straight);
  // Points at the same distance from V along each arm: their midpoint lies on the bisector.
  const double su = std::sqrt(kBisectorArm2 / Geom_DistanceSquared(p, v->x, v->y));
  const double sw = std::sqrt(kBisectorArm2 / Geom_DistanceSquared(q, v->x, v->y));
  const DPoint u{v->x + su * (p->x - v->x), v->y + su * (p->y - v->y)};
  const DPoint w{v->x + sw * (q->x - v->x), v->y + sw * (q->y - v->y)};
  const DPoint m{(u.x + w.x) / 2, (u.y + w.y) / 2};
  if (std::fabs(m.x - v->x) > kStraightAngleTolerance || std::fabs(m.y - v->y) > kStraightAngleTolerance)
    SetPoints(straight, *v, m);
  else
    Undefine(straight);
}
