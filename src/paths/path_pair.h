// Intersections of plotted paths. A locus or a plot has no equation, only samples joined by
// straight stitches; its crossings with another path are collected stitch by stitch into a
// table kept per ordered pair (F, G) by the object cache, rebuilt whenever either path
// changed. A point constructed at a crossing (InterApproxPathStitchedPath_C) keeps the index
// of its crossing and refines it by Newton's method on the two paths' own parameters.
//
// F is a simple or plotted path (straight, circle, simple arc, locus, plot), G a plotted one.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/path_api.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/web.h"

struct ArchiveRequest;
struct ObjCacheKey;

constexpr int32_t kPathPairMaxIntersections = 1024;
constexpr int32_t kPathPairMaxIterations = 50;

struct StitchIntersection {
  double fParameter;
  double gParameter;
  DPoint point;
};

// The cache data of a pair: the crossings, sorted by F's parameter (by G's when F is closed).
struct PathPair {
  GObj f;
  GObj g;
  const PathIntersectionProcs* fProcs;  // none while a table is filled without its paths
  const PathIntersectionProcs* gProcs;
  int32_t count;
  int32_t reserved;
  StitchIntersection intersections[kPathPairMaxIntersections];
};

// One path of a refinement: 0 no saving, 1 saved before and restored after the whole
// computation, 2 restored after every evaluation.
struct PathEvalInfo {
  GObj path;
  const PathIntersectionProcs* procs;
  int32_t saveMode;
  uint8_t save[kPathIntersectionSaveBytes];
};
struct PathPairEvalInfo {
  PathEvalInfo f;
  PathEvalInfo g;
  int32_t maxIterations;
  double tolerance;
};

// Swaps the two when (a, b) does not qualify as (F, G); whether they then qualify and the
// construction of their intersection is recommended.
int PathPair_OrderAndCheckIntersectable(GObj* a, GObj* b);
// For a qualifying pair: a simple F always; two plotted paths only when both are function
// plots of the same form, y = f(x) or x = f(y), on one coordinate system.
int Path_IsInterPStitchedPConstructionRecommmended(GObj f, GObj g);
// The object cache's update of a pair's data; the key holds exactly the two paths (fatal
// otherwise).
void PathPair_UpdateCacheData(const ObjCacheKey* key, void* data);
// Appends a crossing unless the table is full; a parameter with a stitch index (>= 0) is a
// position along that stitch, converted to its path's parameter. 0 when dropped.
int PathPair_AddStitchIntersection(PathPair* pair, const DPoint* point, double gParameter, int32_t gStitch,
                                   double fParameter, int32_t fStitch);
// A position along a stitch (stitch >= 0) as the path's parameter; the parameter itself for
// stitch < 0.
double ConvertStitchParam(GObj path, const PathIntersectionProcs* procs, double parameter, int32_t stitch);
// The pair's current table (rebuilt when stale); none when it cannot be had.
const PathPair* PathPair_GetCacheData(GObj f, GObj g);
// The index of the crossing nearest the point (the first of equals); -1 when none.
int32_t PathPair_NearestIntersection(const PathPair* pair, const DPoint* point);
// The cached crossing of the ordered pair nearest the point; 0 when there is none.
int Path_GetNearestStitchIntersection(GObj f, GObj g, const DPoint* point, DPoint* out);
// The number of cached crossings, or -1 without cache data.
int32_t Path_GetNumCurrentStitchIntersections(GObj f, GObj g);
// The one-cell data thread of a new intersection point: the index of the crossing nearest the
// point (0 without any). 0 when the thread cannot be allocated.
int PathPair_BuildStitchIntersectionDataThread(GObj f, GObj g, const double point[2], WebThread* thread);

// The path's point and derivative at t; in save mode 2 the path is restored afterwards.
int GetPointOnPathFromParam(PathEvalInfo* info, double t, DPoint* point, DPoint* derivative);
// Newton's method on (tF, tG) for F(tF) = G(tG), full pivoting, at most maxIterations; with
// keepGoing an iteration that does not lower the residual does not stop it. 1 on success.
int PathPair_RefineIntersection(PathPairEvalInfo* pair, double params[2], int keepGoing);
// The data thread of an intersection point: its crossing's index as one plain cell.
int32_t interPathPath_ArchiveData(ArchiveRequest* request, GObj point);
// The constraint of InterApproxPathStitchedPath_C over (F, G).
void interPathPathConstraint(GObj point, const GObj* parents);
