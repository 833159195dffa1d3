// A sampler's sample count is the count of the buffer it holds.
#include "paths/sampler_samples.h"

#include "gobjdefs/kind_table.h"

int32_t Sampler_GetSampleCount(GObj sampler) {
  if (GObj_Deref(sampler)->kind != SamplerKind) return 0;
  const SamplerData* s = Sampler_Data(sampler);
  return s->samples ? s->sampleCount : 0;
}
