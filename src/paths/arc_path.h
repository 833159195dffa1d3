// Arcs and arc interiors as paths (class 7). The parameter t runs over [0, 1]: a simple arc
// from its first end to its last; an interior around its boundary, which for a sector is
// centre, first radius, arc, second radius, and for a segment the chord's midpoint, half the
// chord, the arc and the other half. Each straight piece takes arcStart of the parameter.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/path_api.h"

// The point at t and its derivative with respect to t (derivative optional).
void ArcPath_PointAndDerivative(GObj arc, double t, DPoint* point, DPoint* derivative);
// The arc parameter of the direction of angle x (counter-clockwise on the screen, in
// [0, 2 pi)) seen from the centre; a direction off the arc gives the nearer end.
double Arc_ParamOfAngle(GObj arc, double x);

void ArcPath_getPointByParameter(GObj arc, double t, DPoint* point, int* exists);
void ArcPath_setRandomPosition(GObj arc, int spread, const INT_Rect* rect, WebCell* characteristic, double* t,
                               DPoint* point);
void ArcPath_getNearestPoint(GObj arc, const DPoint* target, DPoint* nearest, double* t, WebCell* characteristic);
void ArcPath_getVisibleDomain(GObj arc, const INT_Rect* rect, double domain[2]);
void ArcPath_WalkLocusMovePath_Proc(GObj arc, int32_t n, const double domain[2], PathSampleProc visit, void* client);
int32_t ArcPath_getDomainType(GObj arc);
void ArcPath_EstimatePathLength(GObj arc, const double interval[2], double* length);
int ArcPath_getShortestPathInterval(GObj arc, double from, double to, double interval[2], double* length,
                                    int* forward);
int ArcPath_CalculatePointByParameterForIntersection(GObj arc, double t, DPoint* point, DPoint* derivative);
void ArcPath_IntersectSampleSegment(GObj arc, const StraightGeom* stitch, PathPair* pair, int32_t stitchIndex);
const PathIntersectionProcs* ArcPath_getIntersectionProcs();
