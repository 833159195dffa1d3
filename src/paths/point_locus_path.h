// Point loci, function plots, parametric plots and custom-transformed paths as paths
// (class 6). The parameter u runs over [0, 1] across the sampler's domain: the driver value
// is domainLow + u (domainHigh - domainLow). A point on a locus keeps u (two cells). Every
// procedure here leaves the locus's drive chain as it found it, but the evaluation for
// intersections, whose caller saves and restores around its work.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/path_api.h"

struct PathPair;

// The driver value of u.
double PointLocusPath_DriverValue(GObj locus, double u);

void PointLocusPath_getPointByParameter(GObj locus, double u, DPoint* point, int* exists);
void PointLocusPath_constrainPoint(GObj locus, GObj point);
void PointLocusPath_setRandomPosition(GObj locus, int spread, const INT_Rect* rect, WebCell* characteristic, double* u,
                                      DPoint* point);
void PointLocusPath_getNearestPoint(GObj locus, const DPoint* target, DPoint* nearest, double* u, WebCell* characteristic);
void PointLocusPath_getVisibleDomain(GObj locus, const INT_Rect* rect, double domain[2]);
void PointLocusPath_WalkLocusDrivePath(GObj locus, int32_t count, const double domain[2], PathSampleProc visit,
                                       void* data);
int32_t PointLocusPath_getDomainType(GObj locus);
void PointLocusPath_EstimatePathLength(GObj locus, const double interval[2], double* length);
int PointLocusPath_getShortestPathInterval(GObj locus, double from, double to, double interval[2], double* length,
                                           int* forward);
double PointLocusPath_GetUserValueFromCharacteristic_Proc(GObj locus, const WebCell* characteristic);
double PointLocusPath_getUserValueFromParameter(GObj locus, double u);
void PointLocusPath_getNearestPointAndUserValue(GObj locus, const DPoint* target, DPoint* nearest, double* value);
void PointLocusPath_getPointFromUserValue(GObj locus, const double* value, int32_t* status, DPoint* pointOrRange);
const PathIntersectionProcs* PointLocusPath_getIntersectionProcs();

// The intersection entries.
void PointLocusPath_SaveDriveState(GObj locus, uint8_t save[kPathIntersectionSaveBytes]);
void PointLocusPath_RestoreDriveState(GObj locus, const uint8_t save[kPathIntersectionSaveBytes]);
int PointLocusPath_PointAndDerivative(GObj locus, double u, DPoint* point, DPoint* derivative);
void PointLocusPath_VisitStitches(void* data, PathStitchVisitor visitor, GObj locus);
double PointLocusPath_SampleToPathParam(GObj locus, int32_t stitch, double position);

// The crossings of two function plots of one form on one coordinate system, found by walking
// both sample sequences in the order of their shared parameter.
void VisitStitchIntersections_HomogenousParameters(PathPair* pair, GObj f, GObj g);
