// Straights as paths (path classes 0 segment, 1 ray, 2 line; the axis, class 3, uses the
// line's procedures). The point at parameter t is p1 + t * (p2 - p1); the domain is [0, 1]
// for segments, [0, +inf) for rays and the whole line for lines. An on-path point's data is
// t itself (one double), and so is its user value.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/path_api.h"

void StraightPath_getPointByParameter(GObj path, double t, DPoint* point, int* exists);
void SegmentPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* t, DPoint* point);
void StraightPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* t, DPoint* point);
void StraightPath_getNearestPoint_Proc(GObj path, const DPoint* point, DPoint* nearest, double* t, WebCell* data);
// The interval of t over which the straight's whole line lies in the rectangle, in
// increasing order; 0 when there is none (a line that only touches a corner has none).
int StraightPath_ClipToRect(GObj straight, const INT_Rect* rect, double range[2]);
void SegmentPath_getVisibleDomain(GObj path, const INT_Rect* rect, double range[2]);
void RayPath_getVisibleDomain(GObj path, const INT_Rect* rect, double range[2]);
void LinePath_getVisibleDomain(GObj path, const INT_Rect* rect, double range[2]);
void RayPath_getFiniteDomain(GObj path, double* t, double range[2]);
void StraightPath_WalkLocusMovePath(GObj path, int32_t n, const double range[2], PathSampleProc sample, void* client);
void StraightPath_EstimatePathLength(GObj path, const double range[2], double* length);
void RayPath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange);
void LinePath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange);
const PathIntersectionProcs* SegmentPath_getIntersectionProcs();
const PathIntersectionProcs* RayPath_getIntersectionProcs();
const PathIntersectionProcs* LinePath_getIntersectionProcs();
int32_t SegmentPath_getDomainType(GObj);
int32_t RayPath_getDomainType(GObj);
int32_t LinePath_getDomainType(GObj);

// Intersection support steps: the point at t with direction p2 - p1, and whether t lies in
// the class's domain without tolerance.
int SegmentPath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction);
int RayPath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction);
int LinePath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction);
// Intersects the segment (as a segment) with the straight and records the meeting, with its
// parameter on either, in the pair's cache.
void StraightPath_AddSegmentIntersection(GObj path, const StraightGeom* segment, PathPair* pair, int32_t client);
