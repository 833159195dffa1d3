// A sampler's sample count is what it keeps in its vector (paths/vector_server.h).
#include "paths/sampler_samples.h"

#include "paths/vector_server.h"

int32_t Sampler_GetSampleCount(GObj sampler) {
  const VectorOwnerSamples* samples = VectorOwner_Samples(sampler);
  return samples ? samples->count : 0;
}
