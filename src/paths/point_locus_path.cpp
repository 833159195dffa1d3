/*
 * Presents a sampled point locus or function plot as a path whose positions are fractions u from 0
 * to 1, mapped linearly onto the sampler's driver domain. Exact points come from setting the
 * driver and evaluating the construction, while stored samples serve for searching, measuring and
 * intersecting. Evaluation can disturb the driver and the objects depending on it, so the drive
 * state is saved first and restored afterwards, with the chain evaluated again.
 * gConstrainingForNonDisplayPurposes is a nesting count held above zero meanwhile. A stitch is the
 * straight piece between two consecutive joined samples, and is named by the index of its first
 * sample.
 */
#include "paths/point_locus_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/value_kinds.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "paths/path_pair.h"
#include "paths/point_locus.h"
#include "paths/sampler_samples.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "porvane/random.h"

namespace {

constexpr int32_t kWalkBatch = 64;
constexpr int32_t kNearestDepth = 17;

// A view of the stored samples that owns nothing. The default is an empty view with count 0, so
// loops over it simply do nothing.
struct Samples {
  const unsigned char* base = nullptr;
  int32_t size = 0;
  int32_t count = 0;
  const PointLocusSample* At(int32_t i) const {
    // Steps by the sampler's own record size, not by sizeof(PointLocusSample). The index is not
    // range-checked.
    return reinterpret_cast<const PointLocusSample*>(base + static_cast<size_t>(i) * size);
  }
};

// Gives the empty view when there are no samples or when the sampler traces something other than
// points, since only point samples have the x and y read here.
Samples SamplesOf(GObj locus) {
  const SamplerData* s = Sampler_Data(locus);
  Samples out;
  if (!s->samples || s->sampledKind != PointKind) return out;
  out.base = GMem_Ptr<unsigned char>(s->samples);
  out.size = s->sampleSize;
  out.count = s->sampleCount;
  return out;
}

bool Closed(GObj locus) { return Sampler_Data(locus)->domainCurvature == kPathDomain_ClosedLoop; }
bool Joined(const PointLocusSample* s) { return s->status == 2 || s->status == 3; }
DPoint PointOf(const PointLocusSample* s) { return DPoint{s->x, s->y}; }
double T(const PointLocusSample* s) { return PointSample_GetT(s); }
int32_t RelationOf(GObj g) { return GObj_Deref(g)->relation; }

// An index outside the thread gives the null reference, so callers test the result and not the
// thread's length.
GObj Cell(WebThread thread, int32_t i) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
  return i >= 0 && i < n ? static_cast<GObj>(cells[i]) : kNullMemRef;
}

bool IsGeometric(int32_t relation) { return relation == GeomLocus_C || relation == CustomTransformedPath_C; }
bool IsPlot(int32_t relation) {
  return relation == FunctionPlot_C || relation == ParametricCartesianCurvePlot_C || relation == ParametricPolarCurvePlot_C;
}

// The drive state in the save area, field by field in the host's order (it never leaves
// memory): a point's location and defined flag, or a parameter's value and flags.
void PutInt(uint8_t* at, int32_t v) { Native_Put32(at, static_cast<uint32_t>(v)); }
int32_t GetInt(const uint8_t* at) { return static_cast<int32_t>(Native_Get32(at)); }

// Takes a fraction u of the domain; EvaluateAtDriver takes the driver value itself. Neither one
// saves or restores the drive state, so that is up to the caller.
void Evaluate(GObj locus, double u, DPoint* point, int* exists) {
  double xy[2] = {0, 0};
  const double v = PointLocusPath_DriverValue(locus, u);
  pointByDriverParameter(locus, &v, xy, exists);
  *point = DPoint{xy[0], xy[1]};
}

void EvaluateAtDriver(GObj locus, double t, DPoint* point, int* exists) {
  double xy[2] = {0, 0};
  pointByDriverParameter(locus, &t, xy, exists);
  *point = DPoint{xy[0], xy[1]};
}

// State of a closest-point search: the best point so far with its driver value t and squared
// distance d2, plus the domain ends needed to wrap t on a closed locus.
struct Nearest {
  GObj locus;
  DPoint target;
  DPoint point;
  double t;
  double d2;
  double low, high;
  bool closed;
};

bool Offer(Nearest* best, const DPoint& p, double t) {
  const double d2 = Geom_DistanceSquared(&p, best->target.x, best->target.y);
  // Keeps a candidate only when it is strictly closer, so refinement can never give a worse answer
  // than the sample it began from. Written as a negated test, it also rejects a NaN distance.
  if (!(d2 < best->d2)) return false;
  best->point = p;
  best->t = t;
  best->d2 = d2;
  return true;
}

// Brings a driver value that ran past the join of a closed locus back into the domain: with a
// domain of 0 to 10, 10.5 becomes 0.5. One subtraction is enough because a stitch spans no more
// than about one lap.
double Wrap(const Nearest& n, double t) {
  if (n.closed && t >= n.high) t -= n.high - n.low;
  return t;
}

// Chord projections along the stitch from (a, ta) over span: each step evaluates the locus
// where the target's foot falls on the chord and keeps the half the foot lies in.
void SearchInterval(Nearest* best, DPoint a, double ta, DPoint b, double span) {
  // Each pass costs one evaluation of the construction, so the depth limit bounds the work per
  // stitch at 17 evaluations.
  for (int32_t depth = 0; depth < kNearestDepth && span > 0; depth++) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) return;
    DPoint foot{};
    const double f = ProjectPointOntoLine_UTIL(&best->target, &foot, &a, dx, dy, 0, 0);
    // A foot at or beyond an end of the chord means the nearest place is not inside this stretch,
    // and the end points have already been considered.
    if (!(f > 0 && f < 1)) return;
    const double tm = ta + span * f;
    DPoint m{};
    int exists = 0;
    EvaluateAtDriver(best->locus, Wrap(*best, tm), &m, &exists);
    if (!exists) return;
    Offer(best, m, Wrap(*best, tm));
    // Continue in the half whose chord the foot falls inside.
    DPoint foot1{};
    const double ex = m.x - a.x, ey = m.y - a.y;
    // Shrinking keeps ta and span matched to the points a and b. With ta = 2, span = 8 and f =
    // 0.25, m is taken at 4; the search goes on either over 2 to 4 (span 2) or over 4 to 10 (span
    // 6). A midpoint equal to a has no direction to project on, so -1 selects the second stretch.
    const double f1 = ex == 0 && ey == 0 ? -1 : ProjectPointOntoLine_UTIL(&best->target, &foot1, &a, ex, ey, 0, 0);
    if (f1 > 0 && f1 < 1) {
      b = m;
      span = span * f;
    } else {
      a = m;
      ta = tm;
      span = span * (1 - f);
    }
  }
}

void RestoreAndReevaluate(GObj locus, const uint8_t* save) {
  PointLocusPath_RestoreDriveState(locus, save);
}

}  // namespace

double PointLocusPath_DriverValue(GObj locus, double u) {
  const SamplerData* s = Sampler_Data(locus);
  return s->domainLow + u * (s->domainHigh - s->domainLow);
}

// Geometric loci store the drive point as two doubles at 0 and 8 and its defined flag at 16.
// Parametric loci store the value at 0 and two flags at 8 and 12. Restore must read the same
// offsets. Function plots leave the area zeroed, and restoring does nothing for them.
void PointLocusPath_SaveDriveState(GObj locus, uint8_t save[kPathIntersectionSaveBytes]) {
  std::memset(save, 0, kPathIntersectionSaveBytes);
  const GObjRecord* rec = GObj_Deref(locus);
  if (IsGeometric(rec->relation)) {
    const GObj drive = Cell(rec->parents, 2);
    if (!drive) return;
    const DPoint at = Point_Data(drive)->location;
    Native_PutDouble(save, at.x);
    Native_PutDouble(save + 8, at.y);
    PutInt(save + 16, GObj_Deref(drive)->defined);
  } else if (rec->relation == ParametricLocus_C) {
    const GObj parameter = Cell(rec->parents, 1);
    if (!parameter) return;
    Native_PutDouble(save, Value_Data(parameter)->value);
    PutInt(save + 8, Value_Data(parameter)->valueDefined);
    PutInt(save + 12, GObj_Deref(parameter)->defined);
  }
}

void PointLocusPath_RestoreDriveState(GObj locus, const uint8_t save[kPathIntersectionSaveBytes]) {
  const GObjRecord* rec = GObj_Deref(locus);
  const WebThread parents = rec->parents;
  if (IsGeometric(rec->relation)) {
    const GObj drive = Cell(parents, 2);
    if (!drive) return;
    Point_Data(drive)->location = DPoint{Native_GetDouble(save), Native_GetDouble(save + 8)};
    GObj_Deref(drive)->defined = GetInt(save + 16);
    ++gConstrainingForNonDisplayPurposes;
    // The driver's location and flag must both be back before this call, because the chain is
    // recomputed from them. The index passed is one past the driver's own cell: 3 here, and 2 for
    // a parametric locus.
    constrainLocusDriveChain(parents, Cell(parents, 0), 3);
    --gConstrainingForNonDisplayPurposes;
  } else if (rec->relation == ParametricLocus_C) {
    const GObj parameter = Cell(parents, 1);
    if (!parameter) return;
    Value_Data(parameter)->value = Native_GetDouble(save);
    Value_Data(parameter)->valueDefined = GetInt(save + 8);
    GObj_Deref(parameter)->defined = GetInt(save + 12);
    ++gConstrainingForNonDisplayPurposes;
    constrainLocusDriveChain(parents, Cell(parents, 0), 2);
    --gConstrainingForNonDisplayPurposes;
  }
}

// Self-contained evaluation: the drive state is the same afterwards as before. Every call pays for
// re-evaluating the chain, which is why the loops below save once and evaluate many times. For an
// undefined locus, point is left untouched.
void PointLocusPath_getPointByParameter(GObj locus, double u, DPoint* point, int* exists) {
  *exists = 0;
  if (!GObj_Deref(locus)->defined) return;
  ++gConstrainingForNonDisplayPurposes;
  uint8_t save[kPathIntersectionSaveBytes];
  PointLocusPath_SaveDriveState(locus, save);
  Evaluate(locus, u, point, exists);
  RestoreAndReevaluate(locus, save);
  --gConstrainingForNonDisplayPurposes;
}

void PointLocusPath_constrainPoint(GObj locus, GObj point) {
  const WebCell* cells = PathData_CellsOf(point, 2);
  DPoint at{0, 0};
  int exists = 0;
  // A point without path data counts as not existing. An undefined point keeps its old location
  // and bounds.
  if (cells) PointLocusPath_getPointByParameter(locus, PathData_Get(cells, 0), &at, &exists);
  GObjRecord* rec = GObj_Deref(point);
  rec->defined = exists ? 1 : 0;
  if (exists) {
    Point_Data(point)->location = at;
    Point_UpdateBounds(GObj_Deref(point));
  }
}

void PointLocusPath_setRandomPosition(GObj locus, int spread, const INT_Rect* rect, WebCell* characteristic, double* u,
                                      DPoint* point) {
  const GObjRecord* rec = GObj_Deref(locus);
  double chosen = 0;
  DPoint at{0, 0};
  if (!rec->defined) {
    chosen = Random_Next("locus") / 32767.0;
  } else {
    // Insisting on a spot inside rect makes sense only if the locus's bounds meet it; otherwise a
    // single draw is made.
    int32_t retries = spread && rect && RectsIntersect_UTIL(&rec->bounds, rect) ? 30 : 0;
    for (;;) {
      chosen = Random_Next("locus") / 32767.0;
      int exists = 0;
      PointLocusPath_getPointByParameter(locus, chosen, &at, &exists);
      // With 30 retries there are at most 31 draws. The first 30 must land inside rect, while the
      // last is accepted anywhere the locus exists. If even that one does not exist, its u is
      // still returned, so a caller cannot assume the position is defined.
      if (exists && retries > 0) {
        // Rounds to the nearest pixel and clamps before the cast, so that a far-off point cannot
        // overflow the integer coordinate.
        const INT_Point p{static_cast<INT_Coord>(std::clamp(std::floor(at.x + 0.5), -30000.0, 30000.0)),
                          static_cast<INT_Coord>(std::clamp(std::floor(at.y + 0.5), -30000.0, 30000.0))};
        if (PtInRect_UTIL(p, rect)) break;
      } else if (exists) {
        break;
      }
      if (retries-- <= 0) break;
    }
  }
  if (characteristic) PathData_Put(characteristic, 0, chosen);
  if (u) *u = chosen;
  if (point) *point = at;
}

// Finds the closest defined sample first, then refines along the stitches on either side of it by
// evaluating the locus itself. The result is therefore the best near that sample, not a proven
// minimum over the whole locus.
void PointLocusPath_getNearestPoint(GObj locus, const DPoint* target, DPoint* nearest, double* u, WebCell* characteristic) {
  uint8_t save[kPathIntersectionSaveBytes];
  PointLocusPath_SaveDriveState(locus, save);
  ++gConstrainingForNonDisplayPurposes;
  const SamplerData* sd = Sampler_Data(locus);
  Nearest best{locus, *target, DPoint{0, 0}, sd->domainLow, HUGE_VAL, sd->domainLow, sd->domainHigh, Closed(locus)};
  const Samples s = SamplesOf(locus);
  int32_t k = -1;
  for (int32_t i = 0; i < s.count; i++) {
    const PointLocusSample* q = s.At(i);
    if (q->status == 0) continue;
    const double d2 = Geom_DistanceSquared(target, q->x, q->y);
    if (k < 0 || d2 < best.d2) {
      k = i;
      best.d2 = d2;
    }
  }
  // With no defined sample at all the first one stands in, so the caller still gets a parameter
  // within the domain. With no samples the result is (0, 0) at u = 0.
  if (k < 0 && s.count > 0) {
    best.point = PointOf(s.At(0));
    best.t = T(s.At(0));
  } else if (k >= 0) {
    const PointLocusSample* S = s.At(k);
    best.point = PointOf(S);
    best.t = T(S);
    // The stitch before S.
    if (Joined(S)) {
      int32_t p = -1;
      double span = 0;
      if (k > 0) {
        p = k - 1;
        span = T(S) - T(s.At(p));
      } else if (best.closed && s.count > 1) {
        p = s.count - 1;
        span = best.high - T(s.At(p));
        // If the last sample sits exactly on the high end of the domain, it leaves no span before
        // the join. Stepping back over joined samples finds one that does.
        for (int32_t steps = 0; span == 0 && s.count > 2 && steps < s.count - 2; steps++) {
          if (!Joined(s.At(p))) break;
          --p;
          span = best.high - T(s.At(p));
        }
        // The stretch across the join is the part up to the high end plus the part from the low
        // end. For a domain of 0 to 10 with samples at 9 and 0.5, that is 1 + 0.5 = 1.5.
        span += T(S) - best.low;
      }
      if (p >= 0 && span > 0) SearchInterval(&best, PointOf(s.At(p)), T(s.At(p)), PointOf(S), span);
    }
    // The stitch after S.
    const int32_t n = k + 1 < s.count ? k + 1 : (best.closed ? 0 : -1);
    if (n >= 0 && n != k && Joined(s.At(n))) {
      // n is 0 only when the search wrapped around a closed locus, so the first sample's driver
      // value is counted as one lap further on.
      const double span = (n == 0 ? best.high + (T(s.At(0)) - best.low) : T(s.At(n))) - T(S);
      if (span > 0) SearchInterval(&best, PointOf(S), T(S), PointOf(s.At(n)), span);
    }
  }
  const double width = best.high - best.low;
  // An empty domain maps to 0 instead of dividing by zero.
  double result = width != 0 ? (best.t - best.low) / width : 0;
  Porvane_Assert(result >= 0 && result <= 1, 1,
                 "PointLocusPath_getNearestPoint has a bogus parameter. We thought we fixed these (cf. 3090)");
  result = std::clamp(result, 0.0, 1.0);
  if (nearest) *nearest = best.point;
  if (u) *u = result;
  if (characteristic) PathData_Put(characteristic, 0, result);
  const int32_t relation = RelationOf(locus);
  Porvane_Assert(IsGeometric(relation) || relation == ParametricLocus_C || IsPlot(relation), 2,
                 "PointLocusPath_getNearestPoint():Unknown type of locus drive path");
  // The refinement left the driver at its last trial value, so it goes back before the count is
  // lowered.
  RestoreAndReevaluate(locus, save);
  --gConstrainingForNonDisplayPurposes;
}

void PointLocusPath_getVisibleDomain(GObj, const INT_Rect*, double domain[2]) {
  domain[0] = 0;
  domain[1] = 1;
}

// Hands count evenly spaced points to visit in order of increasing u. They are evaluated in
// batches of 64 so that the drive chain is restored once per batch and not once per point; 130
// points make batches of 64, 64 and 2.
void PointLocusPath_WalkLocusDrivePath(GObj locus, int32_t count, const double domain[2], PathSampleProc visit,
                                       void* data) {
  Porvane_Assert(domain[0] == 0 && domain[1] == 1, 2, "PointLocusPath_WalkLocusDrivePath: Child locus has an illegal parent domain");
  const int32_t relation = RelationOf(locus);
  const bool known = IsGeometric(relation) || relation == ParametricLocus_C || IsPlot(relation);
  Porvane_Assert(known, 2, "PointLocusPath_WalkLocusDrivePath: Unimplemented for non-LOCUS_C, non-function loci");
  if (!known || count <= 0) return;
  const bool closed = Closed(locus);
  // A closed locus omits u = 1, which would repeat u = 0. Five points give 0, 0.2, 0.4, 0.6, 0.8
  // when closed and 0, 0.25, 0.5, 0.75, 1 when open.
  const int32_t n = closed ? count : count - 1;
  const double step = n > 0 ? 1.0 / n : 0;
  uint8_t save[kPathIntersectionSaveBytes];
  PointLocusPath_SaveDriveState(locus, save);
  // The outer locus's chain may share objects with this one's: it is put back between
  // batches when leaving it dirty would disturb this locus.
  bool restoreOuter = false;
  if (!IsPlot(relation) && PointLocus_IsGeometricSampleVisitor(visit)) {
    const GObj outer = PointLocus_VisitedLocus(data);
    restoreOuter = IsGeometric(RelationOf(outer)) && DriveChainSelfContaminatingWhenLeftDirty(outer);
  }
  ++gConstrainingForNonDisplayPurposes;
  DPoint points[kWalkBatch];
  int exists[kWalkBatch];
  double us[kWalkBatch];
  for (int32_t first = 0; first < count; first += kWalkBatch) {
    const int32_t last = std::min(count, first + kWalkBatch) - 1;
    for (int32_t i = first; i <= last; i++) {
      double u = i * step;
      if (i == last && n > 0) u = static_cast<double>(i) / n;
      const int32_t j = i - first;
      if (!closed && i == count - 1) {
        u = 1;
        // The last point of an open locus uses the domain's high end itself, since low + 1 * (high
        // - low) may round to a slightly different value.
        EvaluateAtDriver(locus, Sampler_Data(locus)->domainHigh, &points[j], &exists[j]);
      } else {
        Evaluate(locus, u, &points[j], &exists[j]);
      }
      us[j] = u;
    }
    // The drive state goes back before the first visit, so visitors find this locus's construction
    // at its resting position and not at a sample.
    RestoreAndReevaluate(locus, save);
    for (int32_t i = first; i <= last; i++) visit(data, us[i - first], &points[i - first], exists[i - first]);
    if (restoreOuter && last + 1 < count) PointLocus_RestoreOuterDrive(data);
  }
  --gConstrainingForNonDisplayPurposes;
}

int32_t PointLocusPath_getDomainType(GObj locus) { return Closed(locus) ? kPathDomain_ClosedLoop : kPathDomain_UnitInterval; }

namespace {

// The length of the locus between the driver values of u1 and u2, and of the rest.
void estimatePathLengthUtility(GObj locus, const double interval[2], double* length, double* complement) {
  const double u1 = interval[0], u2 = interval[1];
  const double a = PointLocusPath_DriverValue(locus, std::min(u1, u2)), b = PointLocusPath_DriverValue(locus, std::max(u1, u2));
  Porvane_Assert(GObj_Deref(locus)->defined != 0, 1,
                 "StraightPath_EstimatePathLength() called when the path does not exist. Shouldn't happen.");
  double inside = 0, outside = 0;
  const Samples s = SamplesOf(locus);
  for (int32_t i = 0; i < s.count; i++) {
    const PointLocusSample* S = s.At(i);
    const PointLocusSample* P = s.At(i == 0 ? s.count - 1 : i - 1);
    if (!Joined(S)) continue;
    const double step = std::hypot(S->x - P->x, S->y - P->y);
    // Prorates by driver value: a stitch of length 8 from driver 2 to 6 contributes 2 to the
    // interval 3 to 4. The stitch across the join never qualifies, because its end has the smaller
    // driver value.
    if (T(P) <= a && T(S) >= b && T(S) > T(P)) {
      const double fraction = (b - a) / (T(S) - T(P));
      double d = step;
      // Stored ends that coincide would give zero length, so both ends are evaluated afresh.
      if (S->x == P->x && S->y == P->y) {
        DPoint pp = PointOf(P), ss = PointOf(S);
        int e = 0;
        const double wide = Sampler_Data(locus)->domainHigh - Sampler_Data(locus)->domainLow;
        if (wide != 0) {
          DPoint q{};
          PointLocusPath_getPointByParameter(locus, (T(P) - Sampler_Data(locus)->domainLow) / wide, &q, &e);
          if (e) pp = q;
          PointLocusPath_getPointByParameter(locus, (T(S) - Sampler_Data(locus)->domainLow) / wide, &q, &e);
          if (e) ss = q;
        }
        d = std::hypot(ss.x - pp.x, ss.y - pp.y);
      }
      inside += d * fraction;
    } else if (a <= T(S) && T(S) <= b) {
      inside += step;
    } else {
      outside += step;
    }
  }
  // An interval such as 0.8 to 0.2 runs through the join. The loop measured 0.2 to 0.8, so what it
  // put outside is the wanted length, and the two change places.
  if (u1 > u2) {
    Porvane_Assert(complement != nullptr, 2,
                   "estimatePathLengthUtility() called on a round-the-clock domain by a caller not interested in both "
                   "intervals. See comment.");
    std::swap(inside, outside);
  }
  *length = inside;
  if (complement) *complement = outside;
}

}  // namespace

void PointLocusPath_EstimatePathLength(GObj locus, const double interval[2], double* length) {
  double complement = 0;
  // The complement is passed only for a round-trip interval, where the helper asserts that it is
  // present; its value is then dropped.
  estimatePathLengthUtility(locus, interval, length, interval[0] > interval[1] ? &complement : nullptr);
}

int PointLocusPath_getShortestPathInterval(GObj locus, double from, double to, double interval[2], double* length,
                                           int* forward) {
  double forwardLength = 0, rest = 0;
  if (!Closed(locus)) {
    // An open locus has one route between two positions, so the ends are sorted and no complement
    // is needed.
    const double range[2] = {std::min(from, to), std::max(from, to)};
    estimatePathLengthUtility(locus, range, &forwardLength, nullptr);
    if (forward) *forward = to > from;
    if (length) *length = forwardLength;
  } else {
    // The ends stay unsorted here: the first length is the way from from upward to to, through the
    // join if need be, and rest is the way back. Equal lengths report backward.
    const double range[2] = {from, to};
    estimatePathLengthUtility(locus, range, &forwardLength, &rest);
    if (forward) *forward = rest > forwardLength;
    if (length) *length = std::min(forwardLength, rest);
  }
  if (interval) {
    interval[0] = 0;
    interval[1] = 1;
  }
  return 1;
}

// Geometric loci show the bare fraction to the user, while parametric loci and plots show the
// driver value. getPointFromUserValue makes the reverse conversion, so the two must agree on which
// types belong where.
double PointLocusPath_getUserValueFromParameter(GObj locus, double u) {
  const int32_t relation = RelationOf(locus);
  if (IsGeometric(relation)) return u;
  if (relation == ParametricLocus_C || IsPlot(relation)) return PointLocusPath_DriverValue(locus, u);
  Porvane_Assert(0, 1, "PointLocusPath_GetUserValueFromCharacteristic_Proc() does not recognize this type of locus.");
  return u;
}

double PointLocusPath_GetUserValueFromCharacteristic_Proc(GObj locus, const WebCell* characteristic) {
  return PointLocusPath_getUserValueFromParameter(locus, PathData_Get(characteristic, 0));
}

void PointLocusPath_getNearestPointAndUserValue(GObj locus, const DPoint* target, DPoint* nearest, double* value) {
  double u = 0;
  PointLocusPath_getNearestPoint(locus, target, nearest, &u, nullptr);
  Porvane_Assert(u >= 0 && u <= 1, 1, "PointLocusPath_getNearestPointAndUserValue() returning parameter out of assumed range.");
  if (value) *value = PointLocusPath_getUserValueFromParameter(locus, u);
}

void PointLocusPath_getPointFromUserValue(GObj locus, const double* value, int32_t* status, DPoint* pointOrRange) {
  const SamplerData* s = Sampler_Data(locus);
  // A null value asks for the domain and not for a point: low comes back in x and high in y.
  if (!value) {
    *pointOrRange = DPoint{s->domainLow, s->domainHigh};
    *status = kPathStatus_PointExists;
    return;
  }
  const int32_t relation = RelationOf(locus);
  double u = *value;
  if (relation == ParametricLocus_C || IsPlot(relation)) {
    const double width = s->domainHigh - s->domainLow;
    // With a domain of 2 to 6, the value 5 becomes 0.75.
    u = width != 0 ? (*value - s->domainLow) / width : 0;
  } else if (!IsGeometric(relation)) {
    Porvane_Assert(0, 1, "PointLocusPath_getPointFromUserValue() does not recognize this type of locus.");
  }
  // On a closed locus a value past the end goes round again, 1.25 becoming 0.25, where an open
  // locus reports it as outside the domain.
  if (Closed(locus)) u = FractionalPart_UTIL(u);
  if (!(u >= 0 && u <= 1)) {
    *status = kPathStatus_OutsideDomain;
    return;
  }
  int exists = 0;
  PointLocusPath_getPointByParameter(locus, u, pointOrRange, &exists);
  *status = exists ? kPathStatus_PointExists : ParameterNonexistingInsideDomain_Status;
}

// Forward difference with respect to u, not to the driver value. The driver stays where the last
// evaluation put it, so calls need to be bracketed by saving and restoring the drive state. The
// return value is 0 if the point exists but no neighbour does.
int PointLocusPath_PointAndDerivative(GObj locus, double u, DPoint* point, DPoint* derivative) {
  // The square root of double precision's machine epsilon, 2 to the power -26 or about 1.5e-8, the
  // usual balance between rounding and truncation error in a one-sided difference.
  static const double c = std::sqrt(std::ldexp(1.0, -52));
  ++gConstrainingForNonDisplayPurposes;
  if (Closed(locus)) u = FractionalPart_UTIL(u);
  int exists = 0;
  Evaluate(locus, u, point, &exists);
  if (derivative && exists) {
    const double m = std::max(std::fabs(point->x), std::fabs(point->y));
    // Adding u and taking it away again makes h the step that u + h really takes after rounding.
    // The step grows with the point's coordinates; at the origin, or when it rounds to nothing, c
    // is used.
    double h = (u + c * m) - u;
    if (!(h > 0)) h = c;
    DPoint second{};
    int there = 0;
    Evaluate(locus, u + h, &second, &there);
    if (!there) {
      // If the locus does not exist just after u, the step goes backward. Dividing by the negative
      // h keeps the sign of the derivative right.
      h = -h;
      Evaluate(locus, u + h, &second, &there);
    }
    *derivative = DPoint{(second.x - point->x) / h, (second.y - point->y) / h};
    exists = there;
  }
  --gConstrainingForNonDisplayPurposes;
  return exists;
}

void PointLocusPath_VisitStitches(void* data, PathStitchVisitor visitor, GObj locus) {
  const Samples s = SamplesOf(locus);
  int32_t q = -1;
  for (int32_t i = 0; i < s.count; i++) {
    const PointLocusSample* r = s.At(i);
    if (r->status == 0) {
      q = -1;
      continue;
    }
    // Samples on a straight stretch are passed over without moving q, so one long stitch runs from
    // q to the next sample of status 2.
    if (r->status == 3) continue;
    if (r->status == 2 && q >= 0) {
      const DPoint from = PointOf(s.At(q)), to = PointOf(r);
      visitor(data, &from, T(s.At(q)), &to, T(r), q);
    }
    q = i;
  }
  // The loop has no predecessor for sample 0, so the stitch across the join is reported here. Its
  // end has a smaller driver value than its start.
  if (Closed(locus) && s.count > 1 && s.At(0)->status == 2 && s.At(s.count - 1)->status != 0) {
    const PointLocusSample* last = s.At(s.count - 1);
    const DPoint from = PointOf(last), to = PointOf(s.At(0));
    visitor(data, &from, T(last), &to, T(s.At(0)), s.count - 1);
  }
}

double PointLocusPath_SampleToPathParam(GObj locus, int32_t stitch, double position) {
  const Samples s = SamplesOf(locus);
  const SamplerData* sd = Sampler_Data(locus);
  const double width = sd->domainHigh - sd->domainLow;
  if (s.count == 0 || stitch < 0 || stitch >= s.count || width == 0) return 0;
  const PointLocusSample* p = s.At(stitch);
  int32_t j = stitch;
  // Finds the end of the stitch by the rule VisitStitches uses, passing over samples of status 3,
  // so that position is a fraction of the same straight piece the visitor was given.
  for (int32_t steps = 0; steps < s.count; steps++) {
    j = j + 1 < s.count ? j + 1 : 0;
    if (s.At(j)->status != 3) break;
  }
  double qt = T(s.At(j));
  if (j <= stitch) qt += width;  // across the join of a closed locus
  // For a domain of 0 to 10 and a stitch from 9 to sample 0 at 0, qt becomes 10; position 0.5
  // gives 9.5 and so u = 0.95.
  return ((qt - T(p)) * position + T(p) - sd->domainLow) / width;
}

// Walks both sample lists side by side, as in a merge, and tests just the stitches that are
// current together. This relies on F and G being sampled over comparable driver values; crossings
// at widely different values are not looked for.
void VisitStitchIntersections_HomogenousParameters(PathPair* pair, GObj f, GObj g) {
  Porvane_Assert(Sampler_Data(f)->sampledKind == PointKind, 2,
                 "VisitStitchIntersections_HomogenousParameters() called with nonpointlocus F.");
  Porvane_Assert(Sampler_Data(g)->sampledKind == PointKind, 2,
                 "VisitStitchIntersections_HomogenousParameters() called with nonpointlocus G.");
  const Samples sf = SamplesOf(f), sg = SamplesOf(g);
  if (sf.count == 0 || sg.count == 0) return;
  // A closed locus gets one extra step that visits sample 0 again, this time with the last sample
  // behind it, which tests the stitch across the join.
  const int32_t nF = sf.count + (Closed(f) ? 1 : 0), nG = sg.count + (Closed(g) ? 1 : 0);
  int32_t j = 0, k = 0, lf = -1, lg = -1;
  bool havePrevious = false;
  DPoint previous{};
  while (j < nF && k < nG) {
    const PointLocusSample* SF = sf.At(j % sf.count);
    const PointLocusSample* SG = sg.At(k % sg.count);
    const bool joined = lf >= 0 && lg >= 0 && SF->status == 2 && SG->status == 2;
    if (joined) {
      StraightGeom a{}, b{};
      const DPoint lfp = PointOf(sf.At(lf)), sfp = PointOf(SF), lgp = PointOf(sg.At(lg)), sgp = PointOf(SG);
      MakeStraightGeom_UTIL(&lfp, &sfp, &a);
      MakeStraightGeom_UTIL(&lgp, &sgp, &b);
      DPoint at{};
      double params[2] = {};
      // G's stitch is passed first, so params[0] belongs to lg and params[1] to lf. A crossing at
      // a shared vertex turns up in two neighbouring stitches, and comparing with the previous
      // point drops the repeat.
      if (Geom_IntersectStraights_UTIL(&b, Segment_Genus, &a, Segment_Genus, &at, params) &&
          !(havePrevious && at.x == previous.x && at.y == previous.y)) {
        PathPair_AddStitchIntersection(pair, &at, params[0], lg, params[1], lf);
        previous = at;
        havePrevious = true;
      }
    }
    const bool fHasPrevious = lf >= 0;
    // A list with a stitch ready waits until the other has one too. When both are ready, the one
    // whose stitch ends first moves on: with F ending at 2 and G at 3, only F advances. Equal ends
    // advance both.
    const bool advanceF = SF->status != 2 || !fHasPrevious || (joined && T(SG) >= T(SF));
    const bool gStitch = SG->status == 2 && lg >= 0;
    const bool advanceG = !(gStitch && !(joined && T(SF) >= T(SG)));
    if (advanceF) {
      if (SF->status == 0) lf = -1;
      else if (SF->status != 3) lf = j % sf.count;
      ++j;
    }
    if (advanceG) {
      if (SG->status == 0) lg = -1;
      else if (SG->status != 3) lg = k % sg.count;
      ++k;
    }
    // Both can stand still only if the driver values do not compare, as with NaN; the loop would
    // then never end.
    if (!advanceF && !advanceG) ++k;  // never stall
  }
}

namespace {
// PointAndDerivative does not restore the driver, so it depends on the save and restore entries
// beside it. The stitch index VisitStitches hands out is the one SampleToPathParam expects.
const PathIntersectionProcs kLocusProcs{PointLocusPath_SaveDriveState,   PointLocusPath_RestoreDriveState,
                                        PointLocusPath_PointAndDerivative, nullptr,
                                        PointLocusPath_VisitStitches,    PointLocusPath_SampleToPathParam};
}  // namespace

const PathIntersectionProcs* PointLocusPath_getIntersectionProcs() { return &kLocusProcs; }
