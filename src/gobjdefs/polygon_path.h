// Polygons as paths (class 4): the boundary as a closed path parameterised by u in [0, 1],
// the fraction of the perimeter travelled from vertex 0 in vertex order (u = 1 is vertex 0
// again). An on-path point's data (4 cells) is its edge fraction f (a double, cells 0 and 1)
// and its edge index k (16 bits, the low half of cell 2): the point lies at
// vertex k + f (vertex k+1 - vertex k). Its user value is u; its exported value is f.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/path_api.h"

// The point (and, when asked, the derivative) at u. 0, with a warning and nothing written,
// when u lies outside [0, 1].
int PolygonPath_CalculatePointByParameterForIntersection(GObj polygon, double u, DPoint* point, DPoint* derivative);

void PolygonPath_getPointByParameter(GObj path, double u, DPoint* point, int* exists);
void PolygonPath_constrainPoint(GObj path, GObj point);
void PolygonPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* u, DPoint* point);
void PolygonPath_getNearestPoint(GObj path, const DPoint* point, DPoint* nearest, double* u, WebCell* data);
void PolygonPath_getVisibleDomain(GObj path, const INT_Rect* rect, double range[2]);
void PolygonPath_WalkLocusMovePathProc(GObj path, int32_t n, const double range[2], PathSampleProc sample, void* client);
// The on-path point's data: 16 bytes, the edge fraction and the edge index, little-endian.
int32_t PolygonPath_archiveData(ArchiveRequest* request);
int32_t PolygonPath_getDomainType(GObj);
void PolygonPath_EstimatePathLength(GObj path, const double range[2], double* length);
void PolygonPath_getCharacteristicFromParameter(GObj path, double u, WebCell* data);
double PolygonPath_getUserValueFromParameter(GObj path, double u);
double PolygonPath_GetUserValueFromCharacteristic(GObj path, const WebCell* data);
const PathIntersectionProcs* PolygonPath_getIntersectionProcs();

// The intersection support's steps: the point and derivative at the fractional part of the
// parameter (always in the domain); a visit of every edge; the perimeter fraction of the
// position x (0 at its start, 1 at its end) along edge i.
int PolygonPath_PointAtParameter(GObj path, double u, DPoint* point, DPoint* derivative);
void PolygonPath_VisitEdges(void* client,
                            void (*edge)(void* client, const DPoint* start, double startParameter, const DPoint* end,
                                         double endParameter, int32_t index),
                            GObj path);
double PolygonPath_ParameterOnEdge(GObj path, int32_t edge, double x);
