// Samplers and their samples (loci, function plots, parametric curves): the sampler's
// record, in the least form object notation needs until the sampler kind exists (its
// creation data, which its relations are to fill), and the samples as the renderers'
// selection throttle reads them.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The kind data after the object header: the creation data, then what runs.
struct SamplerData {
  double domainLow;
  double domainHigh;
  int32_t projection;       // 4 for loci and pictures; function plots: the function's form 0-3
  int32_t sampleCount;
  int32_t domainCurvature;  // 0 closed, 1 finite, 2 half-infinite, 3 infinite
  int32_t discrete;
  int32_t domainArrowheads;
  int32_t isAngleParameter;     // the driving parameter of a parametric locus is an angle
  int32_t isDistanceParameter;  // or a distance
  int32_t perSampleColour;
  MemRef samples;
  int32_t reserved;
};

constexpr uint32_t kSamplerRecordBytes = kGObjHeaderBytes + sizeof(SamplerData);

inline SamplerData* Sampler_Data(GObj sampler) { return GObj_KindData<SamplerData>(sampler); }

// How many samples the sampled object keeps; 0 when it keeps none.
int32_t Sampler_GetSampleCount(GObj sampler);
