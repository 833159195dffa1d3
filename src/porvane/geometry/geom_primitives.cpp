// Floating-point geometry primitives.
//
// Tolerances are absolute and intervals open: a value is "within" kGeomZeroTolerance when
// -tol < v < tol. Pi is kGeomPi everywhere, so angles compare equal to what the rest of the
// program computes with the same constant.
#include "porvane/geometry/geom_primitives.h"

#include <cmath>

#include "books/prefs.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {

// Functional genera of straights that have an endpoint.
constexpr int32_t kRayGenus = 13;
constexpr int32_t kSegmentGenus = 14;

// The limit applies to products and squared lengths as well as to plain values. For a squared
// length, 4e-4 means points closer than 0.02 count as coincident.
bool WithinTolerance(double v) { return v > -kGeomZeroTolerance && v < kGeomZeroTolerance; }

}  // namespace

double AngleToRadians_UTIL(const double* value, int32_t angleUnit) {
  switch (angleUnit) {
    case kAngleUnit_Radians: return *value;
    case kAngleUnit_Degrees:
    case kAngleUnit_DirectedDegrees: return *value * kGeomDegreesToRadians;
    default:
      Porvane_Assert(0, 1, "AngleToRadians_UTIL() doesn't recognize this unit.");
      return 0.0;
  }
}

// Only degrees lose their sign: -pi/2 gives 90, or -90 when directed is set. Radians stay signed
// either way.
double RadiansToAngle_UTIL(const double* radians, int directed) {
  int32_t unit = Sketch_GetAngleUnit();
  if (directed && unit == kAngleUnit_Degrees) unit = kAngleUnit_DirectedDegrees;
  switch (unit) {
    case kAngleUnit_Radians: return *radians;
    case kAngleUnit_Degrees: return std::fabs(*radians * kGeomRadiansToDegrees);
    case kAngleUnit_DirectedDegrees: return *radians * kGeomRadiansToDegrees;
    default:
      Porvane_Assert(0, 1, "RadiansToAngle_UTIL() doesn't recognize this unit.");
      return 0.0;
  }
}

// Units other than pixels index the preference table directly, so the argument must be a distance
// unit code.
double DistanceToPixels_UTIL(const double* value, int32_t distanceUnit) {
  if (distanceUnit == kDistanceUnit_Pixels) return *value;
  return *value * gPrefs.pixelsPerUnit[distanceUnit];
}

double PixelsToDistance_UTIL(const double* pixels, int32_t distanceUnit) {
  if (distanceUnit == kDistanceUnit_Pixels) return *pixels;
  return *pixels / gPrefs.pixelsPerUnit[distanceUnit];
}

double PixelsToSketchDistance_UTIL(const double* pixels) {
  return PixelsToDistance_UTIL(pixels, Sketch_GetDistanceUnit());
}

int EqualPoints_UTIL(const DPoint* a, const DPoint* b) { return a->x == b->x && a->y == b->y; }

int Geom_EqualPoints(const DPoint* a, const DPoint* b) { return EqualPoints_UTIL(a, b); }

double Geom_DistanceSquared(const DPoint* point, double x, double y) {
  const double dx = point->x - x, dy = point->y - y;
  return dx * dx + dy * dy;
}

// Works from u = BA and v = BC: cross carries the turning sense and dot the alignment. With A
// (1,0), B (0,0), C (1,1), both are 1, so the orientation is 1, the ratio 1 and the angle pi/4.
int ThreePoint_UTIL(const DPoint* a, const DPoint* b, const DPoint* c, double* angle, double* ratio,
                    double* cosine, double* sine, int32_t* orientation) {
  const double ux = a->x - b->x, uy = a->y - b->y;
  const double vx = c->x - b->x, vy = c->y - b->y;
  const double cross = ux * vy - uy * vx;
  const double dot = ux * vx + uy * vy;
  const double len2 = ux * ux + uy * uy;

  // Written before the degeneracy test: callers read it even for a degenerate figure.
  if (orientation) *orientation = WithinTolerance(cross) ? 0 : (cross > 0 ? 1 : -1);
  if (WithinTolerance(len2)) return 0;
  // The position of C's projection along BA, with B at 0 and A at 1.
  if (ratio) *ratio = dot / len2;

  if (cosine || sine) {
    Porvane_Assert(!cosine || sine, 2, "geometry: ThreePoint_UTIL called for cos but not sin");
    // This sum equals |BA|^2 * |BC|^2, so its root normalises both values. It also catches C lying
    // on B, which the test of len2 cannot see.
    const double g = dot * dot + cross * cross;
    if (WithinTolerance(g)) return 0;
    const double root = std::sqrt(g);
    if (cosine) *cosine = dot / root;
    *sine = cross / root;
  }

  if (angle) {
    // A right angle is settled by the sign of cross, because dividing by a dot near 0 would be
    // unstable.
    if (WithinTolerance(dot)) {
      if (WithinTolerance(cross)) return 0;
      *angle = cross > 0 ? kGeomHalfPi : -kGeomHalfPi;
    } else if (WithinTolerance(cross)) {
      *angle = dot >= 0 ? 0.0 : kGeomPi;
    } else {
      // The arctangent covers only (-pi/2, pi/2), so a negative dot needs a half turn added on the
      // side of cross. For u = (1,0), v = (-1,1) it gives -pi/4, corrected to 3pi/4.
      double result = std::atan(cross / dot);
      if (dot < 0) result += cross >= 0 ? kGeomPi : -kGeomPi;
      *angle = result;
    }
  }
  return 1;
}

int ThreePointAngle_UTIL(const DPoint* a, const DPoint* b, const DPoint* c, double* angle) {
  int32_t orientation = 0;
  // Orientation 0 leaves just the angles 0 and pi. Those are not negated, so a straight angle
  // stays pi and never becomes -pi.
  const int ok = ThreePoint_UTIL(a, b, c, angle, nullptr, nullptr, nullptr, &orientation);
  // The screen's y runs downward: counter-clockwise on screen is the negated angle.
  if (ok && angle && orientation != 0) *angle = -*angle;
  return ok;
}

double OctAngle(const DPoint* from, const DPoint* to) {
  const double dx = to->x - from->x, dy = to->y - from->y;
  Porvane_Assert(dx != 0.0 || dy != 0.0, 2, "arc: OctAngle called with coincident points.");
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  // Position within the quadrant, from 0 on the x axis through 1 on the diagonal to 2 on the y
  // axis. It grows with the true angle but not in proportion to it. The returns below mirror it
  // into the other quadrants: (-1,2) has v = 1.5 and gives 2.5.
  const double v = ax > ay ? ay / ax : 2.0 - ax / ay;
  if (dx < 0 && dy > 0) return 4.0 - v;
  if (dx < 0) return 4.0 + v;
  if (dy < 0) return 8.0 - v;
  return v;
}

double ProjectPointOntoLine_UTIL(const DPoint* p, DPoint* foot, const DPoint* a, double iDeltaX, double iDeltaY,
                                 int clampAtStart, int clampAtEnd) {
  PORV_CHECK((iDeltaX != 0.0) || (iDeltaY != 0.0));
  double t = (iDeltaX * (p->x - a->x) + iDeltaY * (p->y - a->y)) / (iDeltaX * iDeltaX + iDeltaY * iDeltaY);
  // Kept in a local until the end, so foot may be the same record as p or a. With a = (0,0), delta
  // (4,0) and p = (6,3), t is 1.5 and the foot (6,0); clamping at the end gives 1 and (4,0).
  DPoint f = {a->x + t * iDeltaX, a->y + t * iDeltaY};
  if (clampAtStart && t < 0) {
    t = 0;
    f = *a;
  } else if (clampAtEnd && t > 1) {
    t = 1;
    f = {a->x + iDeltaX, a->y + iDeltaY};
  }
  *foot = f;
  return t;
}

void SnapDirectionTo15Degrees_UTIL(const DPoint* a, DPoint* b) {
  if (EqualPoints_UTIL(a, b)) return;
  const double dx = b->x - a->x, dy = b->y - a->y;
  // Rounds to the nearest multiple, from -12 to 12. A delta of (10,4) is about 21.8 degrees, so k
  // = 1 and b moves to about (10.40, 2.79) from a.
  const int k = static_cast<int>(std::floor(std::atan2(dy, dx) / kGeom15Degrees + 0.5));
  if (k == 6 || k == -6) {
    // Copying the coordinate makes it exactly equal, which the cosine would not guarantee. The
    // other coordinate stays, so the length becomes |dy| here and |dx| in the horizontal case.
    b->x = a->x;
  } else if (k == 0 || k == 12 || k == -12) {
    b->y = a->y;
  } else {
    const double length = std::sqrt(dx * dx + dy * dy);
    b->x = a->x + length * std::cos(k * kGeom15Degrees);
    b->y = a->y + length * std::sin(k * kGeom15Degrees);
  }
}

int PointNearStraight_UTIL(INT_Point p, const StraightGeom* straight, int32_t lineWidth) {
  // The half width is an integer division, so width 3 counts as 2.
  const double tol = std::trunc((lineWidth + 1) / 2 + Sketch_GetSelectionMagnetism());
  const double ex = straight->p2.x - straight->p1.x, ey = straight->p2.y - straight->p1.y;
  const double cross = (p.y - straight->p1.y) * ex - (p.x - straight->p1.x) * ey;
  // Compares squares to avoid a root and a division. Coincident defining points make both sides 0
  // and give 0.
  return (ex * ex + ey * ey) * tol * tol > cross * cross;
}

int Geom_StraightsDefine3PointAngle_UTIL(const StraightGeom* s1, int32_t functionalGenus1, const StraightGeom* s2,
                                         int32_t functionalGenus2, const DPoint** p1, const DPoint** vertex,
                                         const DPoint** p3) {
  const auto hasEndpoint = [](int32_t genus) { return genus == kRayGenus || genus == kSegmentGenus; };
  Porvane_Assert(hasEndpoint(functionalGenus1) && hasEndpoint(functionalGenus2), 2,
                 "Geom_StraightsDefine3PointAngle_UTIL called with a straight that has no endpoint!");
  const bool segment1 = functionalGenus1 == kSegmentGenus, segment2 = functionalGenus2 == kSegmentGenus;
  const DPoint *first, *apex, *third;
  // A ray's p2 is not an endpoint, so it is compared only for segments. When several pairs
  // coincide, the first match wins.
  if (EqualPoints_UTIL(&s1->p1, &s2->p1)) {
    first = &s1->p2, apex = &s1->p1, third = &s2->p2;
  } else if (segment2 && EqualPoints_UTIL(&s1->p1, &s2->p2)) {
    first = &s1->p2, apex = &s1->p1, third = &s2->p1;
  } else if (segment1 && EqualPoints_UTIL(&s1->p2, &s2->p1)) {
    first = &s1->p1, apex = &s1->p2, third = &s2->p2;
  } else if (segment1 && segment2 && EqualPoints_UTIL(&s1->p2, &s2->p2)) {
    first = &s1->p1, apex = &s1->p2, third = &s2->p1;
  } else {
    return 0;
  }
  if (p1) *p1 = first;
  if (vertex) *vertex = apex;
  if (p3) *p3 = third;
  return 1;
}

void MakeStraightGeom_UTIL(const DPoint* first, const DPoint* second, StraightGeom* straight) {
  const DPoint a = *first, b = *second;  // either may be the record's own point
  straight->p1 = a;
  straight->p2 = b;
  straight->dx = b.x - a.x;
  straight->dy = b.y - a.y;
  // A vertical straight leaves slope unwritten, so check dx before reading it.
  if (straight->dx != 0.0) straight->slope = straight->dy / straight->dx;
}

double FractionalPart_UTIL(double x) {
  const double f = x - std::floor(x);
  return f >= 1.0 ? 0.0 : f;  // a tiny negative x would otherwise round up to 1
}

int OrderPair_UTIL(double pair[2]) {
  if (pair[0] > pair[1]) {
    const double t = pair[0];
    pair[0] = pair[1];
    pair[1] = t;
    return 1;
  }
  return pair[0] < pair[1];
}

int32_t gcd_UTIL(int32_t a, int32_t b) {
  // Without this test, Euclid would return the nonzero argument.
  if (a == 0 || b == 0) return 0;
  while (b != 0) {
    // A divisor of -1 leaves no remainder; INT32_MIN % -1 itself would trap.
    const int32_t r = (b == -1) ? 0 : a % b;
    a = b;
    b = r;
  }
  // The last nonzero divisor keeps its sign: (12, 18) gives 6, but (4, -2) gives -2.
  return a;
}

// Finds the root bit by bit, from the largest power of 4 not above n. For 7, b starts at 4 and r
// ends at 2 with remainder 3.
uint32_t ISqrt_UTIL(uint32_t n) {
  uint32_t b = 1u << 30;
  while (b > n) b /= 4;
  uint32_t r = b;
  n -= b;
  while (b > 3) {
    b /= 4;
    const uint32_t d = r + b;
    if (n >= d) {
      n -= d;
      r = (r + 2 * b) / 2;
    } else {
      r /= 2;
    }
  }
  // A remainder above r means n exceeds r * r + r, so the root is nearer r + 1: 7 gives 3, while 6
  // leaves 2 and stays 2.
  return n > r ? r + 1 : r;
}

int IsPointNearLine_UTIL(FPoint a, FPoint b, FPoint p, float distance) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float cross = (p.y - a.y) * dx - (p.x - a.x) * dy;
  // The comparison is strict, so distance 0 rejects even a point on the line.
  return (dx * dx + dy * dy) * (distance * distance) > cross * cross ? 1 : 0;
}
