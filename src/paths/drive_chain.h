// Drive chains. A locus, a custom-transformed path, point or picture is computed by moving
// a driver (a point, or a parameter) and recomputing, for each position, only the objects
// between the driver and the traced object. Such an object keeps that whole chain in its
// parents thread, so the sketch's dependency order puts it after every object of the chain:
//
//   relation                    cell 0   cell 1            cells from the first chain cell
//   GeomLocus_C (42)            traced   drive path        driver point, chain, traced
//   ParametricLocus_C (108)     traced   driver parameter, chain, traced (first chain cell 1)
//   CustomTransformedPath_C     image    pre-image path    driver point, chain, image
//   CustomTransformedPoint_C    image    pre-image point   driver point, chain, image
//   CustomTransformedPicture_C  image    pre-image picture driver point, chain, image
//
// Every evaluation of a chain for a purpose other than display raises
// gConstrainingForNonDisplayPurposes for its duration, moves the driver, evaluates, puts
// the driver back and evaluates the chain again at the real driver. Evaluations touch only
// the chain and allocate nothing; a cloned chain lets a worker evaluate private copies.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// The chain's cells in the object's parents thread: *first the driver's, *last the traced
// object's, *sampleCell the cell that repeats the traced object (0). Fatal for an object of
// another relation.
void GetLocusDriveChainRange(GObj gobj, int32_t* first, int32_t* last, int32_t* sampleCell);

// Threads the chain from the driver to the traced object through the objects' chain links
// (debug lock 0 held by the caller): every object, in sketch order, that descends from the
// driver and from which the traced object descends. 1 when there is one; 0 when the traced
// object does not descend from the driver or, for a geometric locus, when the path moves
// with the driver.
int DetermineLocusDriveChain(GObj driver, GObj traced, GObj path, int geometric);
// The parents thread of a drive-chain object of the relation, laid out as above; empty when
// there is no chain (*outFailure 0) or no memory (*outFailure 1).
WebThread GetNewLocusParentThread(GObj traced, GObj driver, GObj path, int* outFailure, int32_t relation);
// Builds a locus of the traced object as the driver moves (on the path, or as a parameter
// varies), or with customTransform the image of the pre-image (given as path) under the
// transformation from driver to traced: added to the sketch, computed once, labelled when
// it is a point. None when there is no chain or no memory.
GObj ConstructLocusFromVitals(int customTransform, GObj traced, GObj driver, GObj path, uint16_t* outPredefined);

// Recomputes the chain cells from fromCell up to and including the traced object, in order,
// skipping mid-chain samplers nobody in the chain reads the samples of. Returns traced.
GObj constrainLocusDriveChain(WebThread parents, GObj traced, int32_t fromCell);
// Whether the sampler in *cell (a cell of a parents thread that reaches traced) need not be
// resampled for this evaluation; when so, its defined flag follows its parents'.
int shortCircuitMidDriveChainSamplerEvaluation_UTIL(const WebCell* cell, GObj traced);
// Whether evaluating the locus's chain disturbs the chain of the locus it runs on (its drive
// path), so that its evaluators must restore their driver after evaluating that locus.
// Geometric loci and custom-transformed paths only (fatal otherwise).
int DriveChainSelfContaminatingWhenLeftDirty(GObj locus);

// The saved state of a driving parameter: value, value-defined flag and defined flag.
struct DriverParamState {
  GObj parameter;
  double value;
  int32_t valueDefined;
  int32_t defined;
};
// Saves the parameter's state; with forceDefined both flags become 1. Fatal for an object
// that is no expression.
void DriverParam_SaveState(GObj parameter, DriverParamState* out, int forceDefined);
void DriverParam_RestoreState(const DriverParamState* state);

// Whether every cell from first to last (inclusive) can be cloned: its kind has a clone
// procedure and its relation the clonable flag. The first refusal in the process warns.
int CanCloneDriveChainForMultiThreadEvaluation(WebThread parents, int32_t first, int32_t last);
int Locus_CanCloneDriveChain(GObj locus);
// A private copy of the locus's chain: a parents thread whose chain cells are clones that
// name each other in place of the real objects (cell 0 the clone of the traced object);
// the caller disposes it with DisposeClonedDriveChain. Empty when memory fails, with no
// clone left behind.
WebThread Locus_CloneDriveChain(GObj locus);
// Disposes the clones of the chain and the thread; the real objects and the data threads
// the clones share are left alone.
void DisposeClonedDriveChain(WebThread* cloned, GObj locus);

// The relation procedure of CustomTransformedPoint_C: the image of the pre-image point under
// the construction from the driver point to the image point.
void customTransformedPointConstraint(GObj point, const GObj* parents);
