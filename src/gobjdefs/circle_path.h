// Circles and circle interiors as paths (class 5). The parameter is the angle t, counter-
// clockwise on screen from +x: point(t) = (cx + r cos t, cy - r sin t), over the closed
// domain [0, 2 pi). An on-path point's data is (cos t, sin t) in four cells; its user value
// is t / 2 pi in [0, 1).
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/path_api.h"

void CircularPath_getPointByParameter(GObj path, double t, DPoint* point, int* exists);
// The point and the tangent (-r sin t, -r cos t) at t; always in the domain.
int CircularPath_PointAtParameter(GObj path, double t, DPoint* point, DPoint* direction);
void CircularPath_constrainPoint(GObj path, GObj point);
void CircularPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* t, DPoint* point);
void CircularPath_getNearestPoint(GObj path, const DPoint* point, DPoint* nearest, double* t, WebCell* data);
void CircularPath_getVisibleDomain(GObj path, const INT_Rect* rect, double range[2]);
void CircularPath_WalkLocusMovePath_Proc(GObj path, int32_t n, const double range[2], PathSampleProc sample, void* client);
int32_t CircularPath_getDomainType(GObj);
void CircularPath_EstimatePathLength(GObj path, const double range[2], double* length);
void CircularPath_getCharacteristicFromParameter(GObj path, double t, WebCell* data);
int CirclePath_getShortestPathInterval(GObj path, double from, double to, double range[2], double* length, int* forward);
double CircularPath_getUserValueFromParameter(GObj path, double t);
double CircularPath_GetUserValueFromCharacteristic(GObj path, const WebCell* data);
void CircularPath_getNearestPointAndUserValue(GObj path, const DPoint* point, DPoint* nearest, double* userValue);
void CircularPath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange);
// Intersects the segment with the circle on both sides and records each meeting.
void CircularPath_AddSegmentIntersections(GObj path, const StraightGeom* segment, PathPair* pair, int32_t client);
const PathIntersectionProcs* CircularPath_getIntersectionProcs();
