#include "paths/path_pair.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/obj_cache.h"

// No pair meets as stitched paths yet (PathPair_OrderAndCheckIntersectable), so the
// recomputed table is empty.
void PathPair_UpdateCacheData(const ObjCacheKey* key, void* data) {
  Porvane_Assert(key->count == 2, 2, "PathPair_UpdateCacheData given a key not having exactly 2 elements");
  static_cast<PathPair*>(data)->count = 0;
}

int PathPair_AddStitchIntersection(PathPair* pair, const DPoint* point, double firstParameter, int32_t client,
                                   double secondParameter, int32_t edge) {
  if (pair->count < 0 || pair->count >= kPathPairMaxIntersections) return 0;
  pair->intersections[pair->count++] = PathStitchIntersection{*point, firstParameter, secondParameter, client, edge};
  return 1;
}

// Until loci and polygons are paths no pair meets as stitched paths: the basic kinds meet
// through their own intersections.
int PathPair_OrderAndCheckIntersectable(GObj*, GObj*) { return 0; }

int Path_GetNearestStitchIntersection(GObj, GObj, const DPoint*, DPoint*) { return 0; }

int32_t Path_GetNumCurrentStitchIntersections(GObj, GObj) { return 0; }

int PathPair_BuildStitchIntersectionDataThread(GObj, GObj, const double*, WebThread* thread) {
  *thread = kEmptyThread;
  return Web_AddCellToThread(thread, 0);
}
