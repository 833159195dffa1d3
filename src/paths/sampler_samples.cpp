// No sampler records its samples yet, so none has any to count.
#include "paths/sampler_samples.h"

int32_t Sampler_GetSampleCount(GObj) { return 0; }
