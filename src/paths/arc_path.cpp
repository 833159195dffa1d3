/*
 * Evaluates arcs and arc interiors as parametrised paths, projects points onto them, samples and
 * measures them and finds where they cross a segment. ArcPath_PointAndDerivative turns a parameter
 * into a point, while ArcPath_getNearestPoint and Arc_ParamOfAngle go the other way. They share
 * one division of [0, 1] at arcStart and arcEnd, worked out in the arc's own direction and
 * mirrored as 1 - u when the orientation is negative. A change to that layout must be made in all
 * three and in ArcPath_IntersectSampleSegment. Zero orientation marks a straight arc, which
 * evaluation, projection and crossing treat as a plain segment before any circle arithmetic.
 */
#include "paths/arc_path.h"

#include <algorithm>
#include <cmath>

#include "gobjdefs/genus_table.h"
#include "paths/arc_data.h"
#include "paths/path_pair.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "porvane/random.h"

namespace {

constexpr double kTwoPi = 6.2831853071796;
// Slack at both ends of the arc's range, so that a parameter a rounding error outside still counts
// as on the arc. Without it a simple arc would fall through to the interior branch and its
// assertion.
constexpr double kEdge = 1e-10;

// Runs the verification before handing out the data, so the functions here go through this instead
// of calling Arc_Data directly.
const ArcData* Current(GObj arc) {
  Arc_VerifyTertiaryConstraints(arc);
  return Arc_Data(arc);
}

// The hub of an interior's straight pieces: a sector's centre, a segment's chord midpoint.
DPoint HubOf(GObj arc, const ArcData* a) {
  if (Arc_IsSector(arc)) return a->centre;
  return DPoint{(a->initialPoint.x + a->finalPoint.x) / 2, (a->initialPoint.y + a->finalPoint.y) / 2};
}

// The foot of q on the segment a-b, clamped, with its fraction.
DPoint Foot(const DPoint& q, const DPoint& a, const DPoint& b, double* fraction) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  // A segment of no length gives fraction 0, so its foot is a. For a = (0, 0), b = (10, 0) and q =
  // (4, 3) the fraction is 40 / 100 = 0.4 and the foot (4, 0); q.x = 15 would give 1.5, clamped to
  // 1.
  double f = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
  f = std::clamp(f, 0.0, 1.0);
  *fraction = f;
  return DPoint{a.x + f * dx, a.y + f * dy};
}

double Dist2(const DPoint& a, const DPoint& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

}  // namespace

void ArcPath_PointAndDerivative(GObj arc, double t, DPoint* point, DPoint* derivative) {
  const ArcData* a = Current(arc);
  DPoint d{0, 0};
  if (a->orientation == 0) {
    Porvane_Assert(!Arc_IsInterior(arc), 2, "Found an arc interior with zero orientation: this object should not exist.");
    const DPoint p0 = Arc_StraightStart(a), p1 = Arc_StraightEnd(a);
    *point = DPoint{p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)};
    d = DPoint{p1.x - p0.x, p1.y - p0.y};
  } else {
    // c runs from initialPoint towards finalPoint whatever the orientation; the derivatives below
    // carry the orientation as a factor because dc/dt is 1 or -1.
    const double c = a->orientation > 0 ? t : 1 - t;
    const double e = a->arcStart, f = a->arcEnd;
    if (e - kEdge <= c && c <= f + kEdge) {
      // The ends return the stored points exactly. They also catch every c when arcStart equals
      // arcEnd, so the division for the angle never sees zero.
      if (c <= e) {
        *point = a->initialPoint;
      } else if (c >= f) {
        *point = a->finalPoint;
      } else {
        const double angle = a->initialAngle + (c - e) * a->sweep / (f - e);
        *point = DPoint{a->centre.x + a->radius * std::cos(angle), a->centre.y + a->radius * std::sin(angle)};
      }
      // k is the change of angle per unit of t, and the derivative is the radius vector turned a
      // quarter and scaled by k. With sweep 1.5 over [0.25, 0.75] and orientation 1, k is 3, so a
      // point at centre + (2, 0) has derivative (0, 6).
      const double k = f > e ? a->orientation * a->sweep / (f - e) : 0;
      d = DPoint{-k * (point->y - a->centre.y), k * (point->x - a->centre.x)};
    } else {
      Porvane_Assert(Arc_IsInterior(arc), 2, "ArcPath_getPointByParameter has an incorrect genus.");
      const DPoint hub = HubOf(arc, a);
      // With arcStart 0.2, c = 0.05 lies a quarter of the way from the hub to initialPoint, and c
      // = 0.95 a quarter of the way from the hub to finalPoint. Both pieces divide by arcStart,
      // which relies on arcEnd being 1 - arcStart.
      if (c < e) {
        *point = DPoint{hub.x + (a->initialPoint.x - hub.x) * c / e, hub.y + (a->initialPoint.y - hub.y) * c / e};
        d = DPoint{a->orientation * (a->initialPoint.x - hub.x) / e, a->orientation * (a->initialPoint.y - hub.y) / e};
      } else {
        *point = DPoint{hub.x + (a->finalPoint.x - hub.x) * (1 - c) / e, hub.y + (a->finalPoint.y - hub.y) * (1 - c) / e};
        d = DPoint{-a->orientation * (a->finalPoint.x - hub.x) / e, -a->orientation * (a->finalPoint.y - hub.y) / e};
      }
    }
  }
  if (derivative) *derivative = d;
}

void ArcPath_getPointByParameter(GObj arc, double t, DPoint* point, int* exists) {
  Arc_VerifyTertiaryConstraints(arc);
  *exists = t >= 0 && t <= 1 ? 1 : 0;
  ArcPath_PointAndDerivative(arc, t, point, nullptr);
}

void ArcPath_setRandomPosition(GObj arc, int spread, const INT_Rect* rect, WebCell* characteristic, double* t,
                               DPoint* point) {
  const GObjRecord* rec = GObj_Deref(arc);
  // Repeated tries are made only when the arc can meet the rectangle. A null rect leaves a single
  // try, and the loop then ends before PtInRect_UTIL would use it.
  int32_t tries = spread && rect && rec->defined && RectsIntersect_UTIL(&rec->bounds, rect) ? 25 : 1;
  double u = 0;
  DPoint at{0, 0};
  for (;;) {
    u = Random_Next("arc") / 32767.0;
    if (rec->defined) {
      ArcPath_PointAndDerivative(arc, u, &at, nullptr);
      // Rounded to whole pixels and limited before the narrowing to INT_Coord below. The parameter
      // u stays as drawn, so it matches the point only to within this rounding.
      at = DPoint{std::clamp(std::floor(at.x + 0.5), -30000.0, 30000.0), std::clamp(std::floor(at.y + 0.5), -30000.0, 30000.0)};
    }
    if (--tries <= 0) break;
    const INT_Point p{static_cast<INT_Coord>(at.x), static_cast<INT_Coord>(at.y)};
    if (PtInRect_UTIL(p, rect)) break;
  }
  if (characteristic) PathData_Put(characteristic, 0, u);
  if (t) *t = u;
  if (point) *point = at;
}

void ArcPath_getNearestPoint(GObj arc, const DPoint* target, DPoint* nearest, double* t, WebCell* characteristic) {
  const ArcData* a = Current(arc);
  const DPoint q = *target;
  DPoint best{0, 0};
  double c = 0;
  if (a->orientation == 0) {
    const DPoint p0 = Arc_StraightStart(a), p1 = Arc_StraightEnd(a);
    best = Foot(q, p0, p1, &c);
  } else {
    // The initial end is the starting answer and stays for a target at the centre, which is
    // equally far from every point of the arc and has no direction.
    best = a->initialPoint;
    c = a->arcStart;
    if (q.x != a->centre.x || q.y != a->centre.y) {
      double theta = std::atan2(q.y - a->centre.y, q.x - a->centre.x);
      double f = a->finalAngle;
      // Unwraps the angles so that an arc across the atan2 seam compares correctly. From 3 to -3,
      // f becomes 3.283; a target at -3.1 becomes 3.183 and is found on the arc.
      if (f < a->initialAngle) f += kTwoPi;
      if (theta < a->initialAngle) theta += kTwoPi;
      // Off the arc, the angular gaps back to the initial end and on from the final end decide
      // which end is nearer.
      if (theta <= f) {
        best = DPoint{a->centre.x + a->radius * std::cos(theta), a->centre.y + a->radius * std::sin(theta)};
        c = f > a->initialAngle ? a->arcStart + (theta - a->initialAngle) / (f - a->initialAngle) * (a->arcEnd - a->arcStart)
                                : a->arcStart;
      } else if (a->initialAngle - (theta - kTwoPi) > theta - f) {
        best = a->finalPoint;
        c = a->arcEnd;
      }
    }
    if (Arc_IsInterior(arc)) {
      const DPoint hub = HubOf(arc, a);
      double lambda = 0, mu = 0;
      // Each straight piece replaces the answer only when strictly nearer, so the arc wins ties.
      // With arcStart 0.2, halfway out to initialPoint gives c = 0.1 and halfway out to finalPoint
      // gives 0.9.
      const DPoint first = Foot(q, hub, a->initialPoint, &lambda);
      if (Dist2(first, q) < Dist2(best, q)) {
        best = first;
        c = lambda * a->arcStart;
      }
      const DPoint second = Foot(q, hub, a->finalPoint, &mu);
      if (Dist2(second, q) < Dist2(best, q)) {
        best = second;
        c = 1 - mu * a->arcStart;
      }
    }
    if (a->orientation < 0) c = 1 - c;
  }
  if (nearest) *nearest = best;
  if (t) *t = c;
  if (characteristic) PathData_Put(characteristic, 0, c);
}

void ArcPath_getVisibleDomain(GObj, const INT_Rect*, double domain[2]) {
  domain[0] = 0;
  domain[1] = 1;
}

void ArcPath_WalkLocusMovePath_Proc(GObj arc, int32_t n, const double domain[2], PathSampleProc visit, void* client) {
  Porvane_Assert(domain[0] == 0 && domain[1] == 1, 1,
                 "Someone is calling ArcPath_WalkLocusMovePath_Proc() with a non-standard domain. Clients shouldn't "
                 "tamper with finite path domains!");
  if (n <= 0) return;
  const bool interior = Arc_IsInterior(arc);
  for (int32_t i = 0; i < n; i++) {
    // An interior is closed, so t = 1 would repeat the first sample and is left out: n = 4 gives
    // 0, 0.25, 0.5, 0.75. A simple arc includes both ends, and n = 1 avoids dividing by zero.
    const double t = interior ? static_cast<double>(i) / n : (n == 1 ? 0 : i == n - 1 ? 1.0 : static_cast<double>(i) / (n - 1));
    DPoint at{0, 0};
    int exists = 0;
    ArcPath_getPointByParameter(arc, t, &at, &exists);
    visit(client, t, &at, exists);
  }
}

int32_t ArcPath_getDomainType(GObj arc) { return Arc_IsInterior(arc) ? kPathDomain_ClosedLoop : kPathDomain_UnitInterval; }

void ArcPath_EstimatePathLength(GObj arc, const double interval[2], double* length) {
  Porvane_Assert(GObj_Deref(arc)->defined != 0, 1, "ArcPath_EstimatePathLength() called when the path does not exist. Shouldn't happen.");
  Porvane_Assert(interval[1] > interval[0], 1, "Someone is calling ArcPath_EstimatePathLength() with a non-standard domain.");
  *length = (interval[1] - interval[0]) * Current(arc)->pathLength;
}

int ArcPath_getShortestPathInterval(GObj arc, double from, double to, double interval[2], double* length, int* forward) {
  Porvane_Assert(GObj_Deref(arc)->defined != 0, 2, "ArcPath_getShortestPathInterval() called w/nonexisting path.");
  double b = to - from;
  if (Arc_IsInterior(arc)) {
    // Takes the shorter way round the closed boundary, bringing b into (-0.5, 0.5]: from 0.9 to
    // 0.1 is -0.8, which becomes 0.2 forward. Exactly half way round counts as forward.
    if (b <= -0.5) b += 1;
    if (b > 0.5) b -= 1;
    if (forward) *forward = b >= 0;
  } else if (forward) {
    *forward = to > from;
  }
  if (length) *length = std::fabs(b) * Current(arc)->pathLength;
  if (interval) {
    interval[0] = 0;
    interval[1] = 1;
  }
  return 1;
}

int ArcPath_CalculatePointByParameterForIntersection(GObj arc, double t, DPoint* point, DPoint* derivative) {
  Arc_VerifyTertiaryConstraints(arc);
  int exists = 1;
  if (Arc_IsInterior(arc))
    t = FractionalPart_UTIL(t);
  else
    exists = t >= 0 && t <= 1;
  ArcPath_PointAndDerivative(arc, t, point, derivative);
  return exists;
}

double Arc_ParamOfAngle(GObj arc, double x) {
  const ArcData* a = Current(arc);
  double c = kTwoPi - x;  // the screen's angle in the sketch's, whose y axis points down
  double f = a->finalAngle;
  if (f < a->initialAngle) f += kTwoPi;
  // std::fmod keeps the sign of its first argument, so the result may lie up to a turn below
  // initialAngle; the next line lifts it into the turn that starts there.
  c = a->initialAngle + std::fmod(c - a->initialAngle, kTwoPi);
  if (c < a->initialAngle) c += kTwoPi;
  double u;
  if (c <= f)
    u = f > a->initialAngle ? a->arcStart + (c - a->initialAngle) / (f - a->initialAngle) * (a->arcEnd - a->arcStart)
                            : a->arcStart;
  else
    u = a->initialAngle - (c - kTwoPi) > c - f ? a->arcEnd : a->arcStart;
  return a->orientation < 0 ? 1 - u : u;
}

void ArcPath_IntersectSampleSegment(GObj arc, const StraightGeom* stitch, PathPair* pair, int32_t stitchIndex) {
  const ArcData* a = Current(arc);
  if (a->orientation == 0) {
    const DPoint p0 = Arc_StraightStart(a), p1 = Arc_StraightEnd(a);
    StraightGeom own{};
    MakeStraightGeom_UTIL(&p0, &p1, &own);
    DPoint at{};
    double params[2] = {};
    if (Geom_IntersectStraights_UTIL(stitch, Segment_Genus, &own, Segment_Genus, &at, params))
      PathPair_AddStitchIntersection(pair, &at, params[0], stitchIndex, params[1], -1);
    return;
  }
  // A line can cross a circle twice, and each side asks for one of the two crossings.
  for (int32_t side : {1, -1}) {
    DPoint at{};
    double params[2] = {};
    if (Geom_IntersectStraightCircle_UTIL(stitch, Segment_Genus, arc, side, &at, params))
      PathPair_AddStitchIntersection(pair, &at, params[0], stitchIndex, Arc_ParamOfAngle(arc, params[1]), -1);
  }
  if (!Arc_IsInterior(arc)) return;
  const DPoint hub = HubOf(arc, a);
  const bool reversed = a->orientation < 0;
  // The pieces hub-initial over [0, arcStart] and final-hub over [arcEnd, 1] of the
  // orientation's own parameter.
  const struct {
    DPoint from, to;
    double low, high;
  } pieces[2] = {{hub, a->initialPoint, 0, a->arcStart}, {a->finalPoint, hub, a->arcEnd, 1}};
  for (const auto& piece : pieces) {
    StraightGeom edge{};
    MakeStraightGeom_UTIL(&piece.from, &piece.to, &edge);
    DPoint at{};
    double params[2] = {};
    if (!Geom_IntersectStraights_UTIL(stitch, Segment_Genus, &edge, Segment_Genus, &at, params)) continue;
    // Maps the fraction along the edge into the piece's share: halfway along the second piece with
    // arcEnd 0.8 gives 0.9, or 0.1 when reversed. The from and to order above must follow
    // increasing parameter for this to hold.
    double u = piece.low + params[1] * (piece.high - piece.low);
    if (reversed) u = 1 - u;
    PathPair_AddStitchIntersection(pair, &at, params[0], stitchIndex, u, -1);
  }
}

namespace {
const PathIntersectionProcs kArcProcs{nullptr, nullptr, ArcPath_CalculatePointByParameterForIntersection,
                                      ArcPath_IntersectSampleSegment, nullptr, nullptr};
}  // namespace

const PathIntersectionProcs* ArcPath_getIntersectionProcs() { return &kArcProcs; }
