/*
 * Finds where two paths F and G cross and ties a point to one of the crossings. G is a sampled
 * path, and F is intersected with each of its stitches, or two function plots of one form are
 * walked side by side. The crossings go into a sorted table held by the object cache, which the
 * queries read. A point keeps just an index into that table: its constraint takes the entry as a
 * first guess and refines it on the paths themselves. F and G are not interchangeable, so a pair
 * goes through PathPair_OrderAndCheckIntersectable first.
 */
#include "paths/path_pair.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/data_thread_archive.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/point_locus_path.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/obj_cache.h"

namespace {

const double kTolerance = std::pow(10.0, -10);

bool IsPlotted(GObj g) { return g && Genus_IsA(GObj_Deref(g)->genus, AbstractPlottedPath_MultiGenus); }
bool IsSimpleOrPlotted(GObj g) { return g && Genus_IsA(GObj_Deref(g)->genus, AbstractSimpleOrPlottedPath_MultiGenus); }
bool Qualifies(GObj f, GObj g) { return IsSimpleOrPlotted(f) && IsPlotted(g); }

const PathIntersectionProcs* ProcsOf(GObj path) {
  const PathKindProcs* row = PathAPI_RowOf(path);
  return row && row->getIntersectionProcs ? row->getIntersectionProcs() : nullptr;
}

// Two function plots of one form (y = f(x) or x = f(y)) on one coordinate system: they share
// their parameter, so their stitches can be walked side by side.
bool HomogeneousPlots(GObj f, GObj g) {
  const GObjRecord* a = GObj_Deref(f);
  const GObjRecord* b = GObj_Deref(g);
  if (a->relation != FunctionPlot_C || b->relation != FunctionPlot_C) return false;
  if (GObj_RecordParent(a, 1) != GObj_RecordParent(b, 1)) return false;
  const int32_t form = Sampler_Data(f)->projection;
  return (form == 0 || form == 1) && Sampler_Data(g)->projection == form;
}

// Where F passes through a sample, the two stitches that meet there both find the crossing:
// it is kept once. The visit remembers the previous stitch and the first one (a closed
// locus's last stitch ends where its first begins).
struct StitchVisit {
  PathPair* pair;
  // A half-open range, counted after repeats were dropped, so it matches the table as it stands.
  int32_t previousStart, previousEnd;  // the previous stitch's crossings in the table
  DPoint previousEndPoint;
  int32_t firstEnd;  // the first stitch's crossings: [0, firstEnd)
  DPoint firstStartPoint;
  bool any;
};

bool Repeats(const PathPair* pair, int32_t from, int32_t to, const DPoint& p) {
  for (int32_t i = from; i < to; i++)
    if (std::fabs(pair->intersections[i].point.x - p.x) <= 1e-9 && std::fabs(pair->intersections[i].point.y - p.y) <= 1e-9)
      return true;
  return false;
}

// Exact equality: stitches that join share one sample, and a gap of any size means they do not
// join.
bool SamePoint(const DPoint& a, const DPoint& b) { return a.x == b.x && a.y == b.y; }

void IntersectOneSampleSegment(void* data, const DPoint* start, double, const DPoint* end, double, int32_t index) {
  auto* visit = static_cast<StitchVisit*>(data);
  PathPair* pair = visit->pair;
  Porvane_Assert(pair->fProcs && pair->fProcs->intersectSampleSegment, 2,
                 "Path_IntersectOneSampleSegment was expecting a simple path F");
  if (!pair->fProcs || !pair->fProcs->intersectSampleSegment) return;
  StraightGeom stitch{};
  MakeStraightGeom_UTIL(start, end, &stitch);
  // F appends its crossings from this position on, which lets the loop below tell them from those
  // of earlier stitches.
  const int32_t before = pair->count;
  pair->fProcs->intersectSampleSegment(pair->f, &stitch, pair, index);
  const bool joinsPrevious = visit->any && SamePoint(visit->previousEndPoint, *start);
  const bool joinsFirst = visit->any && SamePoint(visit->firstStartPoint, *end);
  // Compacts the new entries in place; kept cannot pass i, so no unread entry is overwritten. With
  // before 3 and count 5, if entry 3 repeats a crossing of the previous stitch, entry 4 moves to 3
  // and the count becomes 4.
  int32_t kept = before;
  for (int32_t i = before; i < pair->count; i++) {
    const DPoint p = pair->intersections[i].point;
    const bool repeated = (joinsPrevious && Repeats(pair, visit->previousStart, visit->previousEnd, p)) ||
                          (joinsFirst && Repeats(pair, 0, visit->firstEnd, p));
    if (!repeated) pair->intersections[kept++] = pair->intersections[i];
  }
  pair->count = kept;
  if (!visit->any) {
    visit->any = true;
    visit->firstEnd = kept;
    visit->firstStartPoint = *start;
  }
  visit->previousStart = before;
  visit->previousEnd = kept;
  visit->previousEndPoint = *end;
}

void IterateSampleIntersections(PathPair* pair) {
  const PathIntersectionProcs* f = pair->fProcs;
  const PathIntersectionProcs* g = pair->gProcs;
  const bool fSimple = f && f->intersectSampleSegment, gSimple = g && g->intersectSampleSegment;
  // Neither path can intersect a single segment, so two plots that share their parameter are the
  // one case left. Other pairs keep an empty table.
  if (!fSimple && !gSimple) {
    if (HomogeneousPlots(pair->f, pair->g)) VisitStitchIntersections_HomogenousParameters(pair, pair->f, pair->g);
    return;
  }
  Porvane_Assert(!f->visitSampleSegments, 2, "IterateSampleIntersections was expecting a simple path F");
  Porvane_Assert(g && g->visitSampleSegments, 2, "IterateSampleIntersections was expecting a stitched path G");
  if (f->visitSampleSegments || !g || !g->visitSampleSegments) return;
  StitchVisit visit{pair, 0, 0, DPoint{0, 0}, 0, DPoint{0, 0}, false};
  g->visitSampleSegments(&visit, IntersectOneSampleSegment, pair->g);
}

bool Evaluate(PathEvalInfo* info, double t, DPoint* point, DPoint* derivative) {
  DPoint unused{};
  return GetPointOnPathFromParam(info, t, point, derivative ? derivative : &unused) != 0;
}

void Save(PathEvalInfo* info, const char* missing) {
  if (info->saveMode == 0) return;
  Porvane_Assert(info->procs->savePointByParameterForIntersection != nullptr, 2, missing);
  if (info->procs->savePointByParameterForIntersection)
    info->procs->savePointByParameterForIntersection(info->path, info->save);
}

// Mode 1 is put back once, here. In mode 2 GetPointOnPathFromParam has already done so after each
// evaluation, and in mode 0 nothing was saved.
void Restore(PathEvalInfo* info, const char* missing) {
  if (info->saveMode != 1) return;
  Porvane_Assert(info->procs->restorePointByParameterForIntersection != nullptr, 2, missing);
  if (info->procs->restorePointByParameterForIntersection)
    info->procs->restorePointByParameterForIntersection(info->path, info->save);
}

bool HasParent(GObj child, GObj parent) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(child)->parents, &n);
  for (WebShortType i = 0; i < n; i++)
    if (cells[i] == parent) return true;
  return false;
}

}  // namespace

int Path_IsInterPStitchedPConstructionRecommmended(GObj f, GObj g) {
  if (!IsPlotted(f)) return 1;
  return HomogeneousPlots(f, g) ? 1 : 0;
}

// Swaps the two when the given order does not qualify. They stay swapped even if the answer is
// then 0, so a caller must not count on the old order after a refusal.
int PathPair_OrderAndCheckIntersectable(GObj* a, GObj* b) {
  if (!*a || !*b) return 0;
  if (!Qualifies(*a, *b)) std::swap(*a, *b);
  return Qualifies(*a, *b) && Path_IsInterPStitchedPConstructionRecommmended(*a, *b) ? 1 : 0;
}

double ConvertStitchParam(GObj path, const PathIntersectionProcs* procs, double parameter, int32_t stitch) {
  if (stitch < 0 || !procs) return parameter;  // no procedures: a table filled without its paths
  Porvane_Assert(procs->sampleToPathParam != nullptr, 2,
                 "ConvertStitchParam asked convert a param on a path without a sampleToPathParam function");
  return procs->sampleToPathParam ? procs->sampleToPathParam(path, stitch, parameter) : parameter;
}

// A full table refuses the crossing with 0 and keeps what it has. A stitch number below 0 means
// the parameter is already the path's own and needs no conversion.
int PathPair_AddStitchIntersection(PathPair* pair, const DPoint* point, double gParameter, int32_t gStitch,
                                   double fParameter, int32_t fStitch) {
  if (pair->count < 0 || pair->count >= kPathPairMaxIntersections) return 0;
  StitchIntersection& x = pair->intersections[pair->count++];
  x.gParameter = ConvertStitchParam(pair->g, pair->gProcs, gParameter, gStitch);
  x.fParameter = ConvertStitchParam(pair->f, pair->fProcs, fParameter, fStitch);
  x.point = *point;
  return 1;
}

void PathPair_UpdateCacheData(const ObjCacheKey* key, void* data) {
  Porvane_Assert(key->count == 2, 2, "PathPair_UpdateCacheData given a key not having exactly 2 elements");
  auto* pair = static_cast<PathPair*>(data);
  // Emptied first, so that each early return below leaves a table without crossings rather than
  // the previous ones.
  pair->count = 0;
  if (key->count != 2) return;
  pair->f = key->objects[0];
  pair->g = key->objects[1];
  pair->fProcs = ProcsOf(pair->f);
  pair->gProcs = ProcsOf(pair->g);
  if (!Qualifies(pair->f, pair->g) || !pair->fProcs || !pair->gProcs) return;
  IterateSampleIntersections(pair);
  // The order gives the index stored in a point its meaning. Crossings at F parameters 0.7 and 0.2
  // become entries 1 and 0; if F is a closed loop, the parameters on G decide instead.
  const bool byG = PathAPI_RowOf(pair->f)->getDomainType(pair->f) == kPathDomain_ClosedLoop;
  std::sort(pair->intersections, pair->intersections + pair->count,
            [byG](const StitchIntersection& a, const StitchIntersection& b) {
              return byG ? a.gParameter < b.gParameter : a.fParameter < b.fParameter;
            });
}

const PathPair* PathPair_GetCacheData(GObj f, GObj g) {
  const GObj objects[2] = {f, g};
  const ObjCacheKey key{objects, 2};
  return static_cast<const PathPair*>(ObjCache_GetData(&key, kObjCacheKind_PathPair));
}

// Returns -1 for an empty table. Of two crossings equally near, the one with the lower index wins.
int32_t PathPair_NearestIntersection(const PathPair* pair, const DPoint* point) {
  int32_t best = -1;
  double bestD = 0;
  for (int32_t i = 0; i < pair->count; i++) {
    const double d = Geom_DistanceSquared(&pair->intersections[i].point, point->x, point->y);
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

int Path_GetNearestStitchIntersection(GObj f, GObj g, const DPoint* point, DPoint* out) {
  Porvane_Assert(IsPlotted(g), 2, "Path_GetNearestStitchIntersection passed non path intersectable gobjs");
  const PathPair* pair = IsPlotted(g) ? PathPair_GetCacheData(f, g) : nullptr;
  if (!pair) return 0;
  const int32_t i = PathPair_NearestIntersection(pair, point);
  if (i < 0) return 0;
  *out = pair->intersections[i].point;
  return 1;
}

// -1 means that there is no table, 0 that the paths have no crossings.
int32_t Path_GetNumCurrentStitchIntersections(GObj f, GObj g) {
  Porvane_Assert(IsPlotted(g), 2, "Path_GetNumCurrentStitchIntersections passed non path intersectable gobjs");
  const PathPair* pair = IsPlotted(g) ? PathPair_GetCacheData(f, g) : nullptr;
  return pair ? pair->count : -1;
}

int PathPair_BuildStitchIntersectionDataThread(GObj f, GObj g, const double point[2], WebThread* thread) {
  const PathPair* pair = PathPair_GetCacheData(f, g);
  int32_t index = 0;
  if (pair) {
    const DPoint at{point[0], point[1]};
    // With no crossings the search gives -1, which is raised to 0: the cell is an index that
    // interPathPathConstraint reads back.
    index = std::max<int32_t>(0, PathPair_NearestIntersection(pair, &at));
  }
  *thread = kEmptyThread;
  return Web_AddCellToThread(thread, static_cast<WebCell>(index));
}

int GetPointOnPathFromParam(PathEvalInfo* info, double t, DPoint* point, DPoint* derivative) {
  const int exists = info->procs && info->procs->calculatePointByParameterForIntersection
                         ? info->procs->calculatePointByParameterForIntersection(info->path, t, point, derivative)
                         : 0;
  // Put back even when the path has no point at t, because the attempt may have disturbed its
  // state as well.
  if (info->saveMode == 2) {
    Porvane_Assert(info->procs->restorePointByParameterForIntersection != nullptr, 2,
                   "GetPointOnPathFromParam asked to restorePointByParameterForIntersection for an path that doesn't "
                   "support it.");
    if (info->procs->restorePointByParameterForIntersection)
      info->procs->restorePointByParameterForIntersection(info->path, info->save);
  }
  return exists;
}

// Newton's method on F(params[0]) = G(params[1]); both parameters are changed in place, also on
// failure. For F(t) = (t, 0) and G(s) = (1, s) from t = 0, s = 2, the first pass solves for the
// steps 1 and -2 and reaches (1, 0). The second pass finds no distance left and returns 1.
int PathPair_RefineIntersection(PathPairEvalInfo* pair, double params[2], int keepGoing) {
  double best = HUGE_VAL;
  for (int32_t k = 0; k < pair->maxIterations; k++) {
    DPoint pf{}, df{}, pg{}, dg{};
    if (!Evaluate(&pair->f, params[0], &pf, &df) || !Evaluate(&pair->g, params[1], &pg, &dg)) return 0;
    const double rx = pg.x - pf.x, ry = pg.y - pf.y;
    // [-F' | G'] (df, dg) = F - G, by elimination with full pivoting.
    const double a[2][2] = {{-df.x, dg.x}, {-df.y, dg.y}};
    const double rhs[2] = {-rx, -ry};
    int32_t pr = 0, pc = 0;
    for (int32_t i = 0; i < 2; i++)
      for (int32_t j = 0; j < 2; j++)
        if (std::fabs(a[i][j]) > std::fabs(a[pr][pc])) {
          pr = i;
          pc = j;
        }
    const double pivot = a[pr][pc];
    // A zero pivot means that both derivatives vanish.
    if (pivot == 0 || !std::isfinite(pivot)) return 0;
    const int32_t or_ = 1 - pr, oc = 1 - pc;
    const double factor = a[or_][pc] / pivot;
    const double reduced = a[or_][oc] - factor * a[pr][oc];
    // Zero here means the two tangents are parallel, so the system has no single solution and the
    // refinement gives up.
    if (reduced == 0 || !std::isfinite(reduced)) return 0;
    double x[2];
    x[oc] = (rhs[or_] - factor * rhs[pr]) / reduced;
    x[pc] = (rhs[pr] - a[pr][oc] * x[oc]) / pivot;
    params[0] += x[0];
    params[1] += x[1];
    // Measured at the parameters before this pass's step, so a success includes one step more than
    // the test has seen.
    const double m = std::max(std::fabs(rx), std::fabs(ry));
    if (m <= pair->tolerance) return 1;
    // Without keepGoing, a distance that fails to shrink ends the search. HUGE_VAL lets the first
    // finite one through.
    if (!keepGoing && !(m < best)) return 0;
    best = m;
  }
  return 0;
}

void interPathPathConstraint(GObj point, const GObj* parents) {
  const GObj f = parents[0], g = parents[1];
  GObjRecord* rec = GObj_Deref(point);
  int32_t index = 0;
  WebShortType cells = 0;
  const WebCell* data = Web_GetThreadCellsAndLength(rec->data, &cells);
  if (cells > 0) index = static_cast<int32_t>(data[0]);
  if (index < 0) index = 0;  // a damaged cell reads as the first crossing
  const INT_Rect fb = GObj_Deref(f)->bounds, gb = GObj_Deref(g)->bounds;
  // Paths whose bounds do not meet cannot cross, which spares the table and the refinement.
  int defined = RectsIntersect_UTIL(&fb, &gb) && Path_IsInterPStitchedPConstructionRecommmended(f, g);
  DPoint at{0, 0};
  if (defined) {
    PathPairEvalInfo info{};
    info.f = PathEvalInfo{f, ProcsOf(f), 0, {}};
    info.g = PathEvalInfo{g, ProcsOf(g), 0, {}};
    info.maxIterations = kPathPairMaxIterations;
    info.tolerance = kTolerance;
    if (!info.f.procs || !info.g.procs) {
      defined = 0;
    } else {
      // If F is a parent of G, G is put back after each evaluation, so that F is not evaluated
      // while G's state is disturbed. Otherwise one restore at the end will do. F itself stays in
      // mode 0, so its save and restore do nothing.
      if (info.g.procs->restorePointByParameterForIntersection) info.g.saveMode = HasParent(g, f) ? 2 : 1;
      Save(&info.f, "interPathPathConstraint asked to savePointByParameterForIntersection for an path F that doesn't "
                    "support it.");
      Save(&info.g, "interPathPathConstraint asked to savePointByParameterForIntersection for an path G that doesn't "
                    "support it.");
      const PathPair* pair = PathPair_GetCacheData(f, g);
      if (!pair || pair->count == 0) {
        defined = 0;
      } else {
        // When crossings have vanished, an index past the end falls to the last one: index 4 with
        // 3 crossings reads entry 2. The stored index itself is not changed.
        const StitchIntersection& x = pair->intersections[std::min(index, pair->count - 1)];
        double params[2] = {x.fParameter, x.gParameter};
        DPoint pg{};
        // The refined parameters must still have a point on both paths. The location comes from F;
        // G's point is asked for just to learn whether it exists.
        defined = PathPair_RefineIntersection(&info, params, 1) && Evaluate(&info.f, params[0], &at, nullptr) &&
                  Evaluate(&info.g, params[1], &pg, nullptr);
      }
      Restore(&info.g, "interPathPathConstraint asked to restorePointByParameterForIntersection for an path G that "
                       "doesn't support it.");
      Restore(&info.f, "interPathPathConstraint asked to restorePointByParameterForIntersection for an path F that "
                       "doesn't support it.");
    }
  }
  rec = GObj_Deref(point);
  rec->defined = defined ? 1 : 0;
  if (defined) {
    Point_Data(point)->location = at;
    Point_UpdateBounds(rec);
  }
}

// The data thread holds the index of the crossing, so that is what gets archived; the constraint
// finds the location again.
int32_t interPathPath_ArchiveData(ArchiveRequest* request, GObj) { return DataThreadArchiveUtil_Cells(request); }
