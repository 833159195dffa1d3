// The sampler record (loci, function plots, parametric curves, custom-transformed paths and
// pictures): the creation data the relations fill and the archive keeps, then what runs.
// The kind's procedures are paths/sampler_kind.h's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gobjdefs/gobj.h"

struct VectorServerRow;

// The creation data given to a new sampler (and read back from its archive).
struct SamplerInit {
  double domainLow;
  double domainHigh;        // x = f(y) plots may hold the pair descending until computed
  int32_t projection;       // 4 for loci and pictures; function plots: the function's form 0-3
  int32_t sampleCount;
  int32_t domainCurvature;  // the drive's domain type: 0 closed, 1 finite, 2 half-infinite, 3 infinite
  int32_t discrete;         // drawn as separate sample points
  int32_t domainArrowheads; // the domain's ends show the arrowheads that drag it
  int32_t isAngleParameter;     // the driving parameter of a parametric locus is an angle
  int32_t isDistanceParameter;  // or a distance
  int32_t reserved;
};
static_assert(sizeof(SamplerInit) == 48, "the creation data is 48 bytes");

// The kind data after the object header. It begins with the creation data, field for field.
struct SamplerData {
  double domainLow;
  double domainHigh;
  int32_t projection;
  int32_t sampleCount;
  int32_t domainCurvature;
  int32_t discrete;
  int32_t domainArrowheads;
  int32_t isAngleParameter;
  int32_t isDistanceParameter;
  int32_t reserved;
  MemRef samples;  // sampleCount samples of sampleSize bytes; none inside a custom tool
  // The locus engine's state at the two ends of the domain (a custom-transformed picture
  // keeps its remembered sample count and image changes in the arrow directions).
  int32_t startEndState;  // 0 plain end, 1 nothing, 2 arrowhead
  int32_t endEndState;
  double startArrowDirection;  // radians from +x to the outward direction at an arrowhead
  double endArrowDirection;
  int32_t drawingLayer;
  uint16_t sampleSize;  // the vector server's, plus 4 for a colour of each sample
  int32_t sampledKind;  // the kind of the sample object (1 point; 20 mesh cells of pictures)
  const VectorServerRow* vectorServer;
  int32_t perSampleColour;  // the sample object is a colorized image
  GObj sampleObject;        // the traced object of a locus (its parent 0); none for plots
  uint8_t vectorHeader[16]; // the vector server's own
};
static_assert(offsetof(SamplerData, samples) == sizeof(SamplerInit), "the record begins with its creation data");
static_assert(offsetof(SamplerData, reserved) == offsetof(SamplerInit, reserved), "same layout");

constexpr uint32_t kSamplerRecordBytes = kGObjHeaderBytes + sizeof(SamplerData);

inline SamplerData* Sampler_Data(GObj sampler) { return GObj_KindData<SamplerData>(sampler); }

// How many samples the sampled object keeps; 0 when it keeps none.
int32_t Sampler_GetSampleCount(GObj sampler);
