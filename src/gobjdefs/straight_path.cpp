// Straights as paths. Everything here runs on drag frames and in locus walks: it reads the
// straight's record, writes only its outputs and allocates nothing. The secondary geometry
// (dx, dy) is read as the straight keeps it; callers never ask an undefined straight for a
// projection, since its direction may be zero.
#include "gobjdefs/straight_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/straight_kind.h"
#include "paths/path_pair.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "porvane/random.h"
#include "sketch/sketch.h"

namespace {

// Slack for the existence tests: a parameter that rounding has pushed just past an end still
// counts as on the path. For example, -1e-15 exists on a ray, while -1e-14 does not.
constexpr double kStartTolerance = -2e-15;
constexpr double kSegmentEndTolerance = 1.000000000000002;
constexpr double kRandomScale = 32767.0;
constexpr const char* kRandomTag = "straight.h";

// Checks the genus against the table size before indexing. The -1 for a genus outside the table
// matches no straight genus, so callers fall through to their unbounded case.
int32_t FunctionalGenus(const GObjRecord* rec) {
  return rec->genus >= 0 && rec->genus < kGenusCount ? gGenusTable[rec->genus].functionalGenus : -1;
}

DPoint PointAt(const StraightGeom& g, double t) { return DPoint{g.p1.x + t * g.dx, g.p1.y + t * g.dy}; }

INT_Point Nearest(const DPoint& p) { return INT_Point{RoundToCoord_UTIL(p.x), RoundToCoord_UTIL(p.y)}; }

// Each output is optional. The caller supplies the point belonging to t, so the outputs agree with
// each other.
void Emit(double t, const DPoint& point, WebCell* data, double* tOut, DPoint* pointOut) {
  if (data) PathData_Put(data, 0, t);
  if (tOut) *tOut = t;
  if (pointOut) *pointOut = point;
}

double Draw() { return Random_Next(kRandomTag) / kRandomScale; }

// The three tables differ only in the point procedure, which decides the domain. The intersection
// step is shared because it looks up the genus of the path it is given.
const PathIntersectionProcs kSegmentSupport{nullptr, nullptr, SegmentPath_PointAtParameter,
                                             StraightPath_AddSegmentIntersection, nullptr, nullptr};
const PathIntersectionProcs kRaySupport{nullptr, nullptr, RayPath_PointAtParameter,
                                             StraightPath_AddSegmentIntersection, nullptr, nullptr};
const PathIntersectionProcs kLineSupport{nullptr, nullptr, LinePath_PointAtParameter,
                                             StraightPath_AddSegmentIntersection, nullptr, nullptr};

}  // namespace

void StraightPath_getPointByParameter(GObj path, double t, DPoint* point, int* exists) {
  const GObjRecord* rec = GObj_Deref(path);
  *point = PointAt(Straight_Data(path)->geom, t);
  // The point has been written by now even if it turns out not to exist, so callers must look at
  // exists. Lines, and whatever else is neither ray nor segment, take the default and exist
  // everywhere.
  switch (FunctionalGenus(rec)) {
    case Ray_Genus:
      *exists = t >= kStartTolerance;
      break;
    case Segment_Genus:
      *exists = t >= kStartTolerance && t <= kSegmentEndTolerance;
      break;
    default:
      *exists = 1;
  }
}

void SegmentPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* t, DPoint* point) {
  const GObjRecord* rec = GObj_Deref(path);
  const StraightGeom& g = Straight_Data(path)->geom;
  double chosen = 0.0;
  // Without spreading, or on an undefined segment, one plain draw is taken and rect plays no part.
  if (!spread || !rec->defined) {
    chosen = Draw();
  } else {
    // Away from the ends and the middle, where other constructions tend to sit.
    int32_t tries = rect && RectsIntersect_UTIL(&rec->bounds, rect) ? 15 : 1;
    for (;;) {
      // Scales the draw to start at 0.1: 8192 gives about 0.3 and is kept, while 16384 gives about
      // 0.5 and is drawn again.
      chosen = Random_Next(kRandomTag) * 0.8 / kRandomScale + 0.1;
      // A draw in the middle band is repeated without using up a try.
      if (chosen > 0.4 && chosen < 0.6) continue;
      const INT_Point at = Nearest(PointAt(g, chosen));
      // When the tries run out the last draw is kept, even if it lies outside rect. Without a rect
      // there is a single try, so the first accepted draw ends the loop.
      if (--tries <= 0 || (rect && PtInRect_UTIL(at, rect))) break;
    }
  }
  Emit(chosen, PointAt(g, chosen), data, t, point);
}

void StraightPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* t, DPoint* point) {
  const GObjRecord* rec = GObj_Deref(path);
  const StraightGeom& g = Straight_Data(path)->geom;
  // This range stands if the path has no row in the kind table.
  double range[2] = {0.0, 2.0};
  if (const PathKindProcs* row = PathAPI_RowOf(path)) row->getVisibleDomain(path, rect, range);
  double lo = range[0], hi = range[1];
  // A short straight being constructed keeps its random point near its defining points.
  if (spread && rect && rec->defined && rec->hitExcluded && std::fabs(g.dx) < 28 && std::fabs(g.dy) < 28) {
    // The order matters, since the second test reads the lo set by the first: a line's [-5, 9]
    // becomes [-1, 2] and a ray's [0, 9] becomes [0, 2]. A range that starts beyond 0, such as [3,
    // 9], is left as it is.
    if (lo < -1 && hi > 1) lo = -1;
    if (hi > 2 && lo <= 0) hi = 2;
  }
  double chosen = lo + Random_Next(kRandomTag) * (hi - lo) / kRandomScale;
  // Keeps the point off p1 (t = 0) and p2 (t = 1). The redraws are limited to three because a
  // narrow range may lie wholly within 0.1 of one of them; the last draw then stands.
  for (int32_t redraws = 3; spread && redraws > 0 && (std::fabs(chosen) < 0.1 || std::fabs(chosen - 1) < 0.1); --redraws)
    chosen = lo + Random_Next(kRandomTag) * (hi - lo) / kRandomScale;
  Emit(chosen, PointAt(g, chosen), data, t, point);
}

void StraightPath_getNearestPoint_Proc(GObj path, const DPoint* point, DPoint* nearest, double* t, WebCell* data) {
  const GObjRecord* rec = GObj_Deref(path);
  const int32_t genus = FunctionalGenus(rec);
  Porvane_AssertFormatted(genus == Line_Genus || genus == Ray_Genus || genus == Segment_Genus || rec->genus == Axis_Genus,
                          2, rec->genus, "StraightPath_getNearestPoint_Proc() called with unknown genus#%li");
  const StraightGeom& g = Straight_Data(path)->geom;
  // These flags bound the projection: a ray is held at its start, a segment at both ends, and a
  // line or axis at neither.
  const bool hasStart = genus == Ray_Genus || genus == Segment_Genus;
  const DPoint from = *point;  // the output may be the input
  // A straight whose geometry is not computed yet (read, not constrained) has no direction:
  // its first point is the nearest.
  const double u = g.dx == 0 && g.dy == 0
                       ? (*nearest = g.p1, 0.0)
                       : ProjectPointOntoLine_UTIL(&from, nearest, &g.p1, g.dx, g.dy, hasStart, genus == Segment_Genus);
  if (t) *t = u;
  if (data) PathData_Put(data, 0, u);
}

// Finds the parameter interval in which the whole infinite line lies inside rect; rays must cut it
// at 0 themselves. It returns 0 with range untouched when there is no such interval, and callers
// rely on that for their fallbacks.
int StraightPath_ClipToRect(GObj straight, const INT_Rect* rect, double range[2]) {
  const StraightGeom& g = Straight_Data(straight)->geom;
  const double left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
  double a, b;
  if (g.dx == 0.0 && g.dy == 0.0) return 0;
  if (g.dx == 0.0) {
    // A vertical straight has one x, which is tested directly because dividing by dx is
    // impossible. The left edge is excluded and the right edge included.
    if (!(left < g.p1.x && g.p1.x <= right)) return 0;
    a = (top - g.p1.y) / g.dy;
    b = (bottom - g.p1.y) / g.dy;
  } else if (g.dy == 0.0) {
    if (!(top < g.p1.y && g.p1.y <= bottom)) return 0;
    a = (left - g.p1.x) / g.dx;
    b = (right - g.p1.x) / g.dx;
  } else {
    const double x1 = (left - g.p1.x) / g.dx, x2 = (right - g.p1.x) / g.dx;
    const double y1 = (top - g.p1.y) / g.dy, y2 = (bottom - g.p1.y) / g.dy;
    // The line is inside rect from the later of its two entries to the earlier of its two exits.
    // From (0, 0) with dx 10 and dy 20, a rect spanning 10 to 50 both ways gives x 1 to 5 and y
    // 0.5 to 2.5, hence 1 to 2.5.
    a = std::max(std::min(x1, x2), std::min(y1, y2));
    b = std::min(std::max(x1, x2), std::max(y1, y2));
    if (!(a < b)) return 0;
  }
  // The axis-parallel cases can arrive reversed: with p1.y 100, dy -10, top 0 and bottom 50, a is
  // 10 and b is 5.
  range[0] = std::min(a, b);
  range[1] = std::max(a, b);
  return 1;
}

void SegmentPath_getVisibleDomain(GObj, const INT_Rect*, double range[2]) {
  range[0] = 0.0;
  range[1] = 1.0;
}

void RayPath_getVisibleDomain(GObj path, const INT_Rect* rect, double range[2]) {
  double clip[2];
  if (GObj_Deref(path)->defined && rect && StraightPath_ClipToRect(path, rect, clip)) {
    // Cuts the clip at the ray's start: [-3, 4] becomes [0, 4]. A clip of [-5, -2] lies wholly
    // behind the start and falls through to the default range.
    const double a = std::max(clip[0], 0.0);
    if (a <= clip[1]) {
      range[0] = a;
      range[1] = clip[1];
      return;
    }
  }
  range[0] = 0.0;
  range[1] = 2.0;
}

void LinePath_getVisibleDomain(GObj path, const INT_Rect* rect, double range[2]) {
  // Passing range straight in is fine because a failed clip writes nothing to it.
  if (GObj_Deref(path)->defined && rect && StraightPath_ClipToRect(path, rect, range)) return;
  range[0] = -1.0;
  range[1] = 2.0;
}

// Negative input marks a value to be filled in: a negative t is replaced by a random visible one,
// and a range with a negative start by the visible domain. Other values, null pointers and objects
// that are not rays are left alone.
void RayPath_getFiniteDomain(GObj path, double* t, double range[2]) {
  if (!Genus_IsA(GObj_Deref(path)->genus, Ray_Genus)) return;
  const INT_Rect frame = gSketch->header.windowFrame;
  if (t && *t < 0.0) {
    DPoint ignored;
    StraightPath_setRandomPosition(path, 1, &frame, nullptr, t, &ignored);
  }
  if (range && range[0] < 0.0) RayPath_getVisibleDomain(path, &frame, range);
}

void StraightPath_WalkLocusMovePath(GObj path, int32_t n, const double range[2], PathSampleProc sample, void* client) {
  if (n < 1) return;
  const StraightGeom& g = Straight_Data(path)->geom;
  const double t0 = range[0], t1 = range[1];
  // A single sample skips the steps, which would divide by zero, and yields only the end of the
  // range. With n = 5 over [0, 1] the step is 0.25: the loop emits 0, 0.25, 0.5 and 0.75, and the
  // call after it emits 1.
  if (n > 1) {
    const double step = (t1 - t0) / (n - 1);
    const DPoint delta{step * g.dx, step * g.dy};
    double t = t0;
    DPoint at = PointAt(g, t0);
    for (int32_t i = 0; i < n - 1; ++i) {
      sample(client, t, &at, 1);
      t += step;
      at.x += delta.x;
      at.y += delta.y;
    }
  }
  // The last sample lands exactly on the end of the interval, whatever the steps summed to.
  const DPoint end = PointAt(g, t1);
  sample(client, t1, &end, 1);
}

void StraightPath_EstimatePathLength(GObj path, const double range[2], double* length) {
  Porvane_Assert(GObj_Deref(path)->defined, 1,
                 "StraightPath_EstimatePathLength() called when the path does not exist. Shouldn't happen.");
  const StraightGeom& g = Straight_Data(path)->geom;
  // The span is squared below, so a reversed range still gives a positive length: dx 3, dy 4 and a
  // span of 2 or -2 give 10.
  const double span = range[1] - range[0];
  *length = std::sqrt((g.dx * span) * (g.dx * span) + (g.dy * span) * (g.dy * span));
}

void RayPath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange) {
  // A null value asks for the range of user values instead of a point; it comes back in the DPoint
  // with the lower limit in x and the upper in y.
  if (!userValue) {
    *pointOrRange = DPoint{0.0, std::numeric_limits<double>::infinity()};
    *status = kPathStatus_PointExists;
    return;
  }
  // Rejected before the lookup, whose tolerance would accept a tiny negative value. The output
  // point is not written in this case.
  if (*userValue < 0.0) {
    *status = kPathStatus_OutsideDomain;
    return;
  }
  int exists = 0;
  StraightPath_getPointByParameter(path, *userValue, pointOrRange, &exists);
  Porvane_Assert(exists, 1,
                 "How can a ray parameter >=0 not exist? If correct, should return "
                 "ParameterNonexistingInsideDomain_Status");
  *status = kPathStatus_PointExists;
}

void LinePath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange) {
  *status = kPathStatus_PointExists;
  if (!userValue) {
    const double infinity = std::numeric_limits<double>::infinity();
    *pointOrRange = DPoint{-infinity, infinity};
    return;
  }
  int exists = 0;
  // A line takes the default branch of this call, which reports every parameter as existing.
  StraightPath_getPointByParameter(path, *userValue, pointOrRange, &exists);
  Porvane_Assert(exists, 1,
                 "How can a line parameter not exist? If correct, should return ParameterNonexistingInsideDomain_Status");
}

const PathIntersectionProcs* SegmentPath_getIntersectionProcs() { return &kSegmentSupport; }
const PathIntersectionProcs* RayPath_getIntersectionProcs() { return &kRaySupport; }
const PathIntersectionProcs* LinePath_getIntersectionProcs() { return &kLineSupport; }

int32_t SegmentPath_getDomainType(GObj) { return kPathDomain_UnitInterval; }
int32_t RayPath_getDomainType(GObj) { return kPathDomain_HalfLine; }
int32_t LinePath_getDomainType(GObj) { return kPathDomain_WholeLine; }

namespace {
// The direction is the derivative with respect to t, not a unit vector. Both outputs are written
// unconditionally, so neither pointer may be null.
void PointAndTangent(GObj path, double t, DPoint* point, DPoint* direction) {
  const StraightGeom& g = Straight_Data(path)->geom;
  *point = PointAt(g, t);
  *direction = DPoint{g.dx, g.dy};
}
}  // namespace

int SegmentPath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction) {
  PointAndTangent(path, t, point, direction);
  // The bounds are exact here, unlike in StraightPath_getPointByParameter: t = -1e-15 exists there
  // but not here. The point is filled in either way.
  return t >= 0.0 && t <= 1.0;
}

int RayPath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction) {
  PointAndTangent(path, t, point, direction);
  return t >= 0.0;
}

int LinePath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction) {
  PointAndTangent(path, t, point, direction);
  return 1;
}

// The segment is passed first and the path second, and the pair gets params[0] with client and
// params[1] with -1, so swapping the straights would swap the parameters too. If they do not meet,
// the pair is left unchanged.
void StraightPath_AddSegmentIntersection(GObj path, const StraightGeom* segment, PathPair* pair, int32_t client) {
  const StraightGeom& g = Straight_Data(path)->geom;
  DPoint at{};
  double params[2] = {};
  if (Geom_IntersectStraights_UTIL(segment, Segment_Genus, &g, FunctionalGenus(GObj_Deref(path)), &at, params))
    PathPair_AddStitchIntersection(pair, &at, params[0], client, params[1], -1);
}
