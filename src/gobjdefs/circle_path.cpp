// Circles as paths. Like the straights' path procedures these run on drag frames and in
// walks and allocate nothing. 2 pi is the geometry's 6.2831853071796 everywhere but in the
// two user-value conversions, which use the exact double.
#include "gobjdefs/circle_path.h"

#include <cmath>
#include <initializer_list>

#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_pair.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "porvane/random.h"

namespace {

// CircularPath_getVisibleDomain hands this value out and the walk compares its range with it by
// ==, so both must use the same constant.
constexpr double kTwoPi = 6.2831853071796;
constexpr double kPi = 3.1415926535898;
constexpr double kExactTwoPi = 6.283185307179586;
constexpr double kRandomScale = 32767.0;

const CircleGeom& GeomOf(GObj path) { return Circle_Data(path)->geom; }

DPoint PointAt(const CircleGeom& g, double c, double s) {
  // Screen y grows downwards, so the sine is subtracted and angles run counterclockwise. With
  // centre (100, 100) and radius 50, a quarter turn gives (100, 50), above the centre.
  return DPoint{g.center.x + g.radius * c, g.center.y - g.radius * s};
}

// The entries go by position: the two circle procedures must stay third and fourth, and the other
// slots are null.
const PathIntersectionProcs kCircleSupport{nullptr, nullptr, CircularPath_PointAtParameter,
                                             CircularPath_AddSegmentIntersections, nullptr, nullptr};

}  // namespace

void CircularPath_getPointByParameter(GObj path, double t, DPoint* point, int* exists) {
  *point = PointAt(GeomOf(path), std::cos(t), std::sin(t));
  *exists = 1;
}

int CircularPath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction) {
  const CircleGeom& g = GeomOf(path);
  // The direction set below is the derivative of the point by t, so its length is the radius and
  // not 1. At t = 0 it is (0, -radius), straight up on the screen.
  const double c = std::cos(t), s = std::sin(t);
  *point = PointAt(g, c, s);
  *direction = DPoint{-g.radius * s, -g.radius * c};
  return 1;
}

// The point's data holds the cosine and sine of its angle, not the angle. It therefore keeps its
// place on the circle when the centre or radius changes, with no trigonometry needed.
void CircularPath_constrainPoint(GObj path, GObj point) {
  const WebCell* data = PathData_CellsOf(point, 4);
  if (!data) {  // no room for the point's place (a damaged document)
    GObj_Deref(point)->defined = 0;
    return;
  }
  Point_Data(point)->location = PointAt(GeomOf(path), PathData_Get(data, 0), PathData_Get(data, 1));
}

// Picks a random angle and, when asked to, tries again until the point falls in the rectangle. The
// outputs that are wanted come from the same angle, so they agree with each other.
void CircularPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* t, DPoint* point) {
  const GObjRecord* rec = GObj_Deref(path);
  const CircleGeom& g = GeomOf(path);
  // Bounds that meet the rectangle do not prove that the circumference enters it, so the attempts
  // are limited. After 25 misses the next angle is taken unchecked; with 0 tries the first one is.
  int32_t tries = rec->defined && spread && rect && RectsIntersect_UTIL(&rec->bounds, rect) ? 25 : 0;
  double chosen;
  DPoint at;
  for (;;) {
    chosen = Random_Next("CircularPath_setRandomPosition") * kTwoPi / kRandomScale;
    at = PointAt(g, std::cos(chosen), std::sin(chosen));
    if (tries == 0) break;
    --tries;
    if (PtInRect_UTIL(INT_Point{RoundToCoord_UTIL(at.x), RoundToCoord_UTIL(at.y)}, rect)) break;
  }
  if (data) CircularPath_getCharacteristicFromParameter(path, chosen, data);
  if (t) *t = chosen;
  if (point) *point = at;
}

void CircularPath_getNearestPoint(GObj path, const DPoint* point, DPoint* nearest, double* t, WebCell* data) {
  const CircleGeom& g = GeomOf(path);
  const DPoint from = *point;  // the output may be the input
  // A point to the right of the centre marks angle 0, and the angle to the given point is measured
  // from there.
  const DPoint reference{g.center.x + 10, g.center.y};
  double angle = 0, c = 1, s = 0;
  if (!ThreePoint_UTIL(&from, &g.center, &reference, &angle, nullptr, &c, &s, nullptr)) {
    // At the centre every point of the circle is as near: take the one at angle 0.
    angle = 0;
    c = 1;
    s = 0;
  }
  *nearest = PointAt(g, c, s);
  // Brings the angle into the domain that starts at 0: a quarter turn clockwise, about -1.571,
  // becomes about 4.712.
  if (t) *t = angle < 0 ? angle + kTwoPi : angle;
  if (data) {
    // Cosine first, then sine, the order in which CircularPath_constrainPoint reads them.
    PathData_Put(data, 0, c);
    PathData_Put(data, 1, s);
  }
}

// The whole turn is given whatever the rectangle, since the walk asserts exactly this range.
void CircularPath_getVisibleDomain(GObj, const INT_Rect*, double range[2]) {
  range[0] = 0;
  range[1] = kTwoPi;
}

// Takes one sine and cosine for the step and turns the radius vector by it each time, instead of
// calling them for each sample. With n = 4 the samples lie at 0, 1/4, 1/2 and 3/4 of a turn; the
// start is not repeated at the end.
void CircularPath_WalkLocusMovePath_Proc(GObj path, int32_t n, const double range[2], PathSampleProc sample,
                                         void* client) {
  Porvane_Assert(range[0] == 0 && range[1] == kTwoPi, 1,
                 "Someone is calling CircularPath_WalkLocusMovePath_Proc() with a non-standard domain. Clients "
                 "shouldn't tamper with finite path domains!");
  if (n < 1) return;
  const CircleGeom& g = GeomOf(path);
  const double step = kTwoPi / n;
  const double c = std::cos(step), s = std::sin(step);
  double vx = g.radius, vy = 0;
  for (int32_t i = 0; i < n; ++i) {
    const DPoint at{g.center.x + vx, g.center.y - vy};
    sample(client, i * step, &at, 1);
    // Held apart because the new vy still needs the old vx.
    const double turned = vx * c - vy * s;
    vy = vx * s + vy * c;
    vx = turned;
  }
}

int32_t CircularPath_getDomainType(GObj) { return kPathDomain_ClosedLoop; }

void CircularPath_EstimatePathLength(GObj path, const double range[2], double* length) {
  Porvane_Assert(GObj_Deref(path)->defined, 1,
                 "CircularPath_EstimatePathLength() called when the path does not exist. Shouldn't happen.");
  // An empty or reversed range would make the length zero or negative.
  Porvane_Assert(range[1] > range[0], 1, "Someone is calling CircularPath_EstimatePathLength() with a non-standard domain.");
  *length = (range[1] - range[0]) * GeomOf(path).radius;
}

void CircularPath_getCharacteristicFromParameter(GObj, double t, WebCell* data) {
  PathData_Put(data, 0, std::cos(t));
  PathData_Put(data, 1, std::sin(t));
}

int CirclePath_getShortestPathInterval(GObj path, double from, double to, double range[2], double* length,
                                      int* forward) {
  Porvane_Assert(GObj_Deref(path)->defined, 2, "CirclePath_getShortestPathInterval() called w/nonexisting path.");
  *forward = to > from;
  // Both parameters must lie within one turn, or the subtraction from kTwoPi below could go
  // negative. From 0.5 to 6 the difference is 5.5, more than half a turn, so the length uses about
  // 0.783 and the direction flips to backward.
  double d = std::fmax(from, to) - std::fmin(from, to);
  if (d > kPi) {  // the other way round is shorter
    *forward = !*forward;
    d = kTwoPi - d;
  }
  *length = d * GeomOf(path).radius;
  // The range is the full domain and not the interval between the two parameters; only the length
  // and direction describe the shorter way.
  range[0] = 0;
  range[1] = kTwoPi;
  return 1;
}

double CircularPath_getUserValueFromParameter(GObj, double t) { return t / kExactTwoPi; }

double CircularPath_GetUserValueFromCharacteristic(GObj, const WebCell* data) {
  double angle = std::atan2(PathData_Get(data, 1), PathData_Get(data, 0));
  // atan2 answers between -pi and pi. Cosine 0 and sine -1 give about -1.571, which becomes 4.712
  // and so the user value 0.75.
  if (angle < 0) angle += kExactTwoPi;
  return angle / kExactTwoPi;
}

void CircularPath_getNearestPointAndUserValue(GObj path, const DPoint* point, DPoint* nearest, double* userValue) {
  double t = 0;
  // Divides by the same constant that CircularPath_getNearestPoint adds to negative angles.
  CircularPath_getNearestPoint(path, point, nearest, &t, nullptr);
  *userValue = t / kTwoPi;
  Porvane_Assert(*userValue >= 0 && *userValue < 1, 1,
                 "CircularPath_getNearestPointAndUserValue() returning parameter out of range.");
}

void CircularPath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange) {
  *status = kPathStatus_PointExists;  // every angle has its point
  // Without a user value the question is about the range, and the output then carries its ends, 0
  // in x and 1 in y.
  if (!userValue) {
    *pointOrRange = DPoint{0, 1};
    return;
  }
  // Whole turns drop out, so 1.25 names the same point as 0.25.
  const double t = FractionalPart_UTIL(*userValue) * kTwoPi;
  int exists = 0;
  CircularPath_getPointByParameter(path, t, pointOrRange, &exists);
}

void CircularPath_AddSegmentIntersections(GObj path, const StraightGeom* segment, PathPair* pair, int32_t client) {
  // A line can meet a circle twice, and side selects which of the two crossings is computed. Each
  // is tested on its own, so none, one or both may be added.
  for (int32_t side : {1, -1}) {
    DPoint at{};
    double params[2] = {};
    if (Geom_IntersectStraightCircle_UTIL(segment, Segment_Genus, path, side, &at, params))
      PathPair_AddStitchIntersection(pair, &at, params[0], client, params[1], -1);
  }
}

// Every call answers the same constant table, which the caller does not own.
const PathIntersectionProcs* CircularPath_getIntersectionProcs() { return &kCircleSupport; }
