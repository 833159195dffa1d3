// Point loci and function plots after sampling: which consecutive samples are joined into
// runs, the refinement of the samples next to gaps, and the look of the two ends.
//
// Samples are PointLocusSample records (gobjdefs/basic_samples.h) sampleSize bytes apart:
// status 0 undefined, 1 the start of a run, 2 joined to the previous kept sample, 3 joined
// and on a straight, evenly spaced stretch (drawing may skip it).
#pragma once

#include <cstdint>

#include "gobjdefs/basic_samples.h"
#include "gobjdefs/gobj.h"
#include "paths/path_api.h"
#include "porvane/geometry/int_rect.h"

// The driver value at which a sample was taken.
double PointSample_GetT(const PointLocusSample* sample);
void PointSample_SetT(PointLocusSample* sample, double t);

// The traced point of a point sampler at one driver value: function plots by their functions,
// parametric loci by setting their parameter (not restored here). The caller raises
// gConstrainingForNonDisplayPurposes.
void pointByDriverParameter(GObj sampler, const double* driverValue, double point[2], int* exists);

// Joins, refines and finishes the samples of a point sampler; bounds grows by the refined
// samples. Returns the sampler.
GObj postProcessPointSamples(GObj sampler, unsigned char* samples, INT_Rect* bounds);

// Whether a step (c, d) after the step (a, b) is a jump or a sharp turn: more than tenfold
// longer in x or y, after no step at all, or turning more than about 59 degrees.
int IsSharpTurnOrJump(int32_t a, int32_t b, int32_t c, int32_t d);

// Two defined points close around the end sample, at its t - step and t + step, halving
// the step (the caller's with it) up to 10 times; 1 when found.
int FindLocusEndNeighbours(GObj sampler, const PointLocusSample* end, double* step, double outAfter[2],
                           double outBefore[2], int normalised);
// Decides one end's state (2 arrowhead, else 1) and arrow direction; bounds grows by the
// arrowhead.
void capturePotentialLocusArrowhead(GObj sampler, int atStart, double* step, INT_Rect* bounds);

// The arrowhead radius the bounds of an end allow for: the heaviest line weight's, at the
// drawing scale, rounded up.
int32_t LocusArrowheadRadius();

// The constraint of GeomLocus_C (42), ParametricLocus_C (108) and CustomTransformedPath_C
// (115): the driver walks the domain in sampleCount steps and each step records one sample
// of the traced object; the driver is put back and the chain evaluated there afterwards.
void locusConstraint(GObj locus, const GObj* parents);
// Whether the drive point D is also moved by an inner drive chain of the locus's cells.
int DrivePointIsConflicted(GObj drivePoint, WebThread cells, GObj traced);

// For a walk along a locus path that records the samples of another locus: whether the
// visitor is that recorder, the locus it records, and putting that locus's drive point
// back where its walk found it (with its chain evaluated there).
bool PointLocus_IsGeometricSampleVisitor(PathSampleProc visit);
GObj PointLocus_VisitedLocus(void* client);
void PointLocus_RestoreOuterDrive(void* client);
