// The meeting points of a pair of paths: a fixed table of at most 1024 meetings, each with
// its point and its parameter on either path, kept for the pair by the object cache (kind
// 0). Until stitched paths exist (loci, polygons as paths) no pair meets as stitched paths.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/web.h"

struct ObjCacheKey;

constexpr int32_t kPathPairMaxIntersections = 1024;

struct PathStitchIntersection {
  DPoint point;
  double firstParameter;   // on the segment that was intersected with the path
  double secondParameter;  // on the path
  int32_t client;
  int32_t edge;  // the edge of a polygon, or -1
};

struct PathPair {
  int32_t count;
  int32_t reserved;
  PathStitchIntersection intersections[kPathPairMaxIntersections];
};

// Recomputes the pair's table (the object cache's update of kind 0); the key must hold
// exactly the two paths (fatal otherwise).
void PathPair_UpdateCacheData(const ObjCacheKey* key, void* data);
// Records one meeting; 0 when the table is full (the meeting is dropped).
int PathPair_AddStitchIntersection(PathPair* pair, const DPoint* point, double firstParameter, int32_t client,
                                   double secondParameter, int32_t edge);
// Puts the pair in the order the stitched-path intersection expects and answers whether the
// two can meet as stitched paths (a locus or a polygon with another path).
int PathPair_OrderAndCheckIntersectable(GObj* first, GObj* second);
// The stitched intersection of the pair nearest the point; 0 when there is none.
int Path_GetNearestStitchIntersection(GObj first, GObj second, const DPoint* point, DPoint* out);
// The number of stitched meetings the ordered pair has now; 0 until stitched intersections
// exist.
int32_t Path_GetNumCurrentStitchIntersections(GObj first, GObj second);
// The one-cell data thread of a new stitched intersection point at the point: the index of
// the cached meeting nearest it (0 when there is no cache, which is always so until stitched
// intersections exist). 0 when the thread cannot be allocated.
int PathPair_BuildStitchIntersectionDataThread(GObj first, GObj second, const double point[2], WebThread* thread);
