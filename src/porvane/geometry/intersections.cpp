// Intersections. The tolerances are absolute and fixed: constructions built on them keep
// their solutions from one recomputation to the next, so they must not change.
#include "porvane/geometry/intersections.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "paths/arc_data.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/int_rect.h"

namespace {

// Compared with a cross product, which grows with both lengths, so this is not a fixed angle: very
// short straights can count as parallel at any angle.
constexpr double kParallelCross = 1e-8;
// This and kStartTolerance bound the straight's parameter, not a distance in pixels.
constexpr double kSegmentEnd = 1.0000000000000004;
constexpr double kStartTolerance = -5e-16;
// A squared distance, about 3.9e-11 pixels.
constexpr double kEndDistance2 = 1.5e-21;
constexpr double kTangencyBand = 2e-4;
// In pixels; it is divided by the straight's extent to become a parameter tolerance, so 5e-5 on an
// extent of 100 allows 5e-7.
constexpr double kCircleParameterTolerance = 5e-5;
constexpr double kPolygonRayStart = 1e-14;
constexpr double kTwoPi = 6.2831853071796;

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool IsFunctional(int32_t genus) {
  // The range is tested first because the genus indexes the table.
  return genus >= 0 && genus < kGenusCount && gGenusTable[genus].functionalGenus == genus;
}

bool HasStart(int32_t genus) { return genus == Ray_Genus || genus == Segment_Genus; }

// Holds the parameter of a straight to its extent: parameters a hair beyond an end are that
// end. false when the point lies outside.
bool WithinExtent(int32_t genus, const StraightGeom& s, const DPoint& x, double* t) {
  // x must be the point at the unsnapped parameter. Either test suffices: on a segment 100 long, t
  // = 1 + 1e-13 fails kSegmentEnd but overshoots by just 1e-11 pixels, so the distance test still
  // snaps it to 1.
  if (genus == Segment_Genus && *t > 1) {
    if (*t <= kSegmentEnd || Geom_DistanceSquared(&s.p2, x.x, x.y) <= kEndDistance2)
      *t = 1;
    else
      return false;
  }
  if (HasStart(genus) && *t < 0) {
    if (*t >= kStartTolerance || Geom_DistanceSquared(&s.p1, x.x, x.y) <= kEndDistance2)
      *t = 0;
    else
      return false;
  }
  return true;
}

int32_t OrientationOf(GObj circle) {
  // Arc interiors get 1 like circles, so a selector is not swapped for them. An arc may return 0,
  // which marks it as degenerate and unfit for the circle routines.
  return GObj_Deref(circle)->kind == ArcKind ? Arc_Data(circle)->orientation : 1;
}

// The kind is not checked here, so the object must satisfy GObj_HasCircleGeom. The reference
// points into the object's own data.
const CircleGeom& CircleOf(GObj circle) { return *GObj_KindData<CircleGeom>(circle); }

}  // namespace

void SetCircleGeom_UTIL(const DPoint* center, double radius, GObj record) {
  // Just the kind and the circle are set. The kind matters because the routines use it to decide
  // whether to look for an orientation and an arc range.
  GObj_Deref(record)->kind = CircleKind;
  CircleGeom* circle = GObj_KindData<CircleGeom>(record);
  circle->center = *center;
  circle->radius = radius;
}

bool GObj_HasCircleGeom(GObj gobj) {
  const int32_t kind = GObj_Deref(gobj)->kind;
  return kind == CircleKind || kind == CircleInteriorKind || kind == ArcKind || kind == ArcInteriorKind;
}

int GetStraightGeomStruct_UTIL(GObj gobj, StraightGeom* geom, int32_t* functionalGenus, int* fromArc) {
  // The geometry alone does not tell a line from a ray or a segment, so whoever takes it must take
  // the genus too.
  Porvane_Assert(!geom || functionalGenus, 2,
                 "GetStraightGeomStruct_UTIL requires a functionalGenus pointer when it has a geomStruct pointer.");
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind == StraightKind || rec->kind == AxisKind) {
    if (geom) *geom = Straight_Data(gobj)->geom;
    // A genus outside the table falls back to a line, which has no ends to test.
    if (functionalGenus)
      *functionalGenus = rec->genus >= 0 && rec->genus < kGenusCount ? gGenusTable[rec->genus].functionalGenus : Line_Genus;
    if (fromArc) *fromArc = 0;
    return 1;
  }
  // Orientation 0 marks an arc that has become straight. The circle routines assert against such
  // arcs, so callers should ask here before treating an arc as a circle.
  if (rec->kind == ArcKind && Arc_Data(gobj)->orientation == 0) {
    const ArcData* arc = Arc_Data(gobj);
    if (geom) {
      *geom = StraightGeom{};  // a vertical one has no slope
      const DPoint start = Arc_StraightStart(arc), end = Arc_StraightEnd(arc);
      MakeStraightGeom_UTIL(&start, &end, geom);
    }
    if (functionalGenus) *functionalGenus = Segment_Genus;
    if (fromArc) *fromArc = 1;
    return 1;
  }
  return 0;
}

int Geom_IntersectStraights_UTIL(const StraightGeom* s1, int32_t functionalGenus1, const StraightGeom* s2,
                                 int32_t functionalGenus2, DPoint* point, double params[2]) {
  Porvane_Assert(IsFunctional(functionalGenus1), 1, "Geom_IntersectStraights_UTIL(s1) not passing a functionalGenus");
  Porvane_Assert(IsFunctional(functionalGenus2), 1, "Geom_IntersectStraights_UTIL(s2) not passing a functionalGenus");
  const double d1x = s1->p2.x - s1->p1.x, d1y = s1->p2.y - s1->p1.y;
  const double d2x = s2->p2.x - s2->p1.x, d2y = s2->p2.y - s2->p1.y;
  const double denominator = Cross(d1x, d1y, d2x, d2y);
  if (std::fabs(denominator) < kParallelCross) return 0;  // parallel, also when they overlap
  const double wx = s1->p1.x - s2->p1.x, wy = s1->p1.y - s2->p1.y;
  // Cramer's rule on p1 + t * d1 = q1 + u * d2, where q1 is the start of s2. For (0,0)-(10,0) and
  // (5,-5)-(5,5) the denominator is 100 and both numerators are 50, so t = u = 0.5.
  double t = Cross(d2x, d2y, wx, wy) / denominator;
  const DPoint x{s1->p1.x + t * d1x, s1->p1.y + t * d1y};
  if (!WithinExtent(functionalGenus1, *s1, x, &t)) return 0;
  double u = 0;
  bool haveU = false;
  if (HasStart(functionalGenus2)) {
    u = Cross(d1x, d1y, wx, wy) / denominator;
    haveU = true;
    // x was computed along the first straight, yet it is also measured against the ends of the
    // second, since both describe the same meeting point.
    if (!WithinExtent(functionalGenus2, *s2, x, &u)) return 0;
  }
  // Computed again because t may have been snapped to an end. The point follows the first straight
  // even when u was the one snapped.
  if (point) *point = DPoint{s1->p1.x + t * d1x, s1->p1.y + t * d1y};
  if (params) {
    params[0] = t;
    params[1] = haveU ? u : Cross(d1x, d1y, wx, wy) / denominator;
  }
  return 1;
}

int Geom_IntersectStraightCircle_UTIL(const StraightGeom* straight, int32_t functionalGenus, GObj circle,
                                      int32_t selector, DPoint* point, double params[2]) {
  Porvane_Assert(selector == 1 || selector == -1, 2,
                 "Geom_IntersectStraightCircle_UTIL was passed an incorrect param value.");
  const int32_t kind = GObj_Deref(circle)->kind;
  const int32_t orientation = OrientationOf(circle);
  Porvane_Assert(orientation != 0, 1,
                 "Caller to Geom_IntersectStraightCircle_UTIL should have passed a straight to "
                 "Geom_IntersectStraights_UTIL, not an arc here.");
  const CircleGeom& c = CircleOf(circle);
  const double r = c.radius;
  const double rOut2 = (r + kTangencyBand) * (r + kTangencyBand);
  // Without the floor at 0, a radius smaller than the band would give a negative inner radius
  // whose square is positive again.
  const double inner = std::fmax(r - kTangencyBand, 0.0);
  const double rIn2 = inner * inner;
  const double r2 = r * r;
  const double dx = straight->p2.x - straight->p1.x, dy = straight->p2.y - straight->p1.y;

  bool vertical = dx == 0.0;
  bool independentX = false;
  double s = 0, b = 0, h, j, solution1, solution2;
  if (vertical) {
    const double m = (c.center.x - straight->p1.x) * (c.center.x - straight->p1.x);
    if (m > rOut2) return 0;
    // Between the two band radii the line counts as tangent, and both selectors get the same
    // point, level with the centre.
    if (m > rIn2) {
      solution1 = solution2 = c.center.y;  // tangent
    } else {
      const double root = std::sqrt(r2 - m);
      solution1 = c.center.y - root;
      solution2 = c.center.y + root;
    }
    h = dy;
    j = straight->p1.y;
  } else {
    const double slope = dy / dx;
    double ci, cd;
    // The axis along which the straight runs further becomes the independent variable, which keeps
    // |s| at most 1. With dx = 1 and dy = 4, y is independent and s = 0.25.
    if (std::fabs(slope) <= 1) {
      independentX = true;
      s = slope;
      b = straight->p1.y - s * straight->p1.x;
      h = dx;
      j = straight->p1.x;
      ci = c.center.x;
      cd = c.center.y;
    } else {
      s = dx / dy;
      b = straight->p1.x - s * straight->p1.y;
      h = dy;
      j = straight->p1.y;
      ci = c.center.y;
      cd = c.center.x;
    }
    const double k = b - cd;
    // Putting the line into the circle's equation gives a quadratic with linear term bb and a2
    // twice the leading coefficient, so the discriminant is bb * bb - 2 * a2 * c. For y = 3 and a
    // circle of radius 5 at the origin, bb = 0, a2 = 2 and sum = 9; the root is 8 and the
    // solutions are -4 and 4.
    const double bb = 2 * s * k - 2 * ci;
    const double a2 = 2 * (s * s + 1);
    const double sum = ci * ci + k * k;
    // The discriminant is tried with the widened circle to reject a miss, then with the narrowed
    // one to detect tangency. Past both, the one for the true radius is positive and its root is
    // real.
    if (bb * bb - 2 * a2 * (sum - rOut2) < 0) return 0;
    if (bb * bb - 2 * a2 * (sum - rIn2) <= 0) {
      solution1 = solution2 = -bb / a2;  // tangent
    } else {
      const double root = std::sqrt(bb * bb - 2 * a2 * (sum - r2));
      solution1 = (-bb - root) / a2;
      solution2 = (-bb + root) / a2;
    }
  }
  // h is zero just when p1 and p2 coincide, which was handled as a vertical line; the parameters
  // are then offsets in pixels.
  if (h == 0.0) h = 1;
  double t1 = (solution1 - j) / h, t2 = (solution2 - j) / h;
  // A negative h reverses the order. Going from (10, 3) to (-10, 3), solutions -4 and 4 have t =
  // 0.7 and 0.3, so x = 4 must come first.
  if (t1 > t2) {  // the first solution is the one met first going from p1 towards p2
    std::swap(t1, t2);
    std::swap(solution1, solution2);
  }
  const double tolerance = std::fabs(kCircleParameterTolerance / h);
  const int32_t side = selector * orientation;
  Porvane_Assert(side == 1 || side == -1, 2, "Orientation params to Geom_IntersectStraightCircle_UTIL are wrong.");
  const double t = side == 1 ? t1 : t2;
  const double solution = side == 1 ? solution1 : solution2;
  // Unlike in the straight-straight routine, t is not snapped to the end, so the reported
  // parameter can lie slightly outside 0..1.
  if (HasStart(functionalGenus) && t < -tolerance) return 0;
  if (functionalGenus == Segment_Genus && t > 1 + tolerance) return 0;
  DPoint x;
  if (vertical)
    x = DPoint{straight->p1.x, solution};
  else if (independentX)
    x = DPoint{solution, s * solution + b};
  else
    x = DPoint{s * solution + b, solution};
  if ((kind == ArcKind || kind == ArcInteriorKind) && !Geom_ArcContainsPoint_UTIL(&x, circle)) return 0;
  if (point) *point = x;
  if (params) {
    params[0] = t;
    // y is negated because it grows downward: a point straight above the centre gets pi / 2. atan2
    // returns negative angles for the lower half, hence the shift by a full turn.
    double angle = std::atan2(-(x.y - c.center.y), x.x - c.center.x);
    if (angle < 0) angle += kTwoPi;
    params[1] = angle;
  }
  return 1;
}

int Geom_IntersectCircleCircle_UTIL(GObj circle1, GObj circle2, int32_t selector, DPoint* point) {
  // Cleared first because the check after the computation would otherwise reject a good point over
  // an error left by earlier work on this thread.
  errno = 0;
  std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  Porvane_Assert(selector == 1 || selector == -1, 2, "Geom_IntersectCircleCircle_UTIL was passed an incorrect param value.");
  const int32_t o1 = OrientationOf(circle1), o2 = OrientationOf(circle2);
  for (int32_t o : {o1, o2})
    Porvane_Assert(o != 0, 1,
                   "Caller to intersectStraightCircle_UTIL should have passed a straight to intersectStraights_UTIL, not "
                   "an arc here.");
  const CircleGeom& a = CircleOf(circle1);
  const CircleGeom& b = CircleOf(circle2);
  const double dx = b.center.x - a.center.x, dy = b.center.y - a.center.y;
  const double d2 = dx * dx + dy * dy;
  const double r1 = a.radius, r2 = b.radius;
  // k is negative when the centres are further apart than r1 + r2 or closer than |r1 - r2|. It is
  // 0 at exact tangency, where both selectors give the same point; there is no tolerance band
  // here.
  const double k = (d2 - (r1 - r2) * (r1 - r2)) * ((r1 + r2) * (r1 + r2) - d2);
  const double l = d2 + r1 * r1 - r2 * r2;
  if (d2 == 0.0 || k < 0) return 0;  // concentric, or too far apart or nested
  const double q = std::sqrt(k);
  // Two reversed arcs cancel out, while one swaps the solutions.
  const int32_t product = selector * o1 * o2;
  DPoint x;
  if (product == 1) {
    // The l term moves along the line of centres and the q term sideways. For centres (0,0) and
    // (6,0) with radii 5, d2 = 36, l = 36 and q = 48, which gives (3, -4).
    x = DPoint{a.center.x + (dx * l + dy * q) / (2 * d2), a.center.y + (dy * l - dx * q) / (2 * d2)};
  } else {
    Porvane_Assert(product == -1, 1, "Geom_IntersectCircleCircle_UTIL was passed a bad orientation.");
    x = DPoint{a.center.x + (dx * l - dy * q) / (2 * d2), a.center.y + (dy * l + dx * q) / (2 * d2)};
  }
  // Overflow or an invalid operation (a damaged radius or centre) gives no meeting point.
  if (errno != 0 || std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) || !std::isfinite(x.x) ||
      !std::isfinite(x.y))
    return 0;
  if (GObj_Deref(circle1)->kind == ArcKind && !Geom_ArcContainsPoint_UTIL(&x, circle1)) return 0;
  if (GObj_Deref(circle2)->kind == ArcKind && !Geom_ArcContainsPoint_UTIL(&x, circle2)) return 0;
  if (point) *point = x;
  return 1;
}

int Geom_ArcContainsPoint_UTIL(const DPoint* point, GObj arc) {
  const ArcData* data = Arc_Data(arc);
  Porvane_Assert(data->orientation != 0, 2, "Geom_ArcContainsPoint_UTIL() called with a degenerate arc.");
  const DPoint& centre = data->centre;
  if (EqualPoints_UTIL(&centre, point)) return 0;  // no direction: OctAngle cannot measure it
  double a = OctAngle(&centre, point);
  // Pseudo-angles repeat every 8, so a range may run past 8. With startOct 6 and endOct 9, a
  // direction of 0.5 becomes 8.5 and is inside, while 5 becomes 13 and is outside.
  if (a < data->startOct) a += 8;
  return a <= data->endOct;
}

int Geom_IntersectRayPolygon_UTIL(const StraightGeom* ray, GObj polygon, DPoint* point) {
  const GObjRecord* rec = GObj_Deref(polygon);
  Porvane_Assert(Genus_IsA(rec->genus, Polygon_Genus) && rec->kind == PolygonKind, 2,
                 "Geom_IntersectRayPolygon_UTIL() passed a non-polygon.");
  Porvane_Assert(rec->defined != 0, 2, "Geom_IntersectRayPolygon_UTIL() called on non-existing polygon.");
  INT_Point exit{};
  // A cheap rejection by the bounds; the exit point itself is not used. It tests the carrier line,
  // so a ray pointing away from the polygon can pass and is left to the edge tests.
  if (!SlopeExitPointInRect_UTIL(ray, &ray->p2, &ray->slope, &rec->bounds, &exit)) return 0;
  const PolygonData* data = Polygon_Data(polygon);
  const uint32_t n = data->numVertices;
  // Vertices the block cannot hold (a damaged record) are not read.
  if (n == 0 || !data->geomFloatVertices || GMem_GetHandleSize(data->geomFloatVertices) < n * sizeof(DPoint)) return 0;
  const DPoint* vertices = GMem_Ptr<const DPoint>(data->geomFloatVertices);
  const double dx = ray->p2.x - ray->p1.x, dy = ray->p2.y - ray->p1.y;
  // Dividing by the larger component avoids a zero divisor for vertical and horizontal rays.
  const bool alongX = std::fabs(dx) > std::fabs(dy);
  bool found = false;
  double best = 0;
  for (uint32_t i = 0; i < n; ++i) {
    StraightGeom edge{};
    // The modulo joins the last vertex back to the first.
    MakeStraightGeom_UTIL(&vertices[i], &vertices[(i + 1) % n], &edge);
    DPoint x;
    if (!Geom_IntersectStraights_UTIL(ray, Ray_Genus, &edge, Segment_Genus, &x, nullptr)) continue;
    const double along = alongX ? (x.x - ray->p1.x) / dx : (x.y - ray->p1.y) / dy;
    // A ray that starts on the boundary therefore does not report its own origin but the next hit,
    // if there is one.
    if (along <= kPolygonRayStart) continue;  // at or behind the ray's origin
    // The strict comparison keeps the earlier edge when two give the same distance, as at a shared
    // corner. point must not be null, unlike in the other routines.
    if (!found || along < best) {
      found = true;
      best = along;
      *point = x;
    }
  }
  return found;
}
