// The samples of a sampled object (a locus of circles, arcs, pictures or texts), in the least
// form the renderers' selection throttle needs until the sampler kind exists.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// How many samples the sampled object draws; 0 while no sampler keeps samples.
int32_t Sampler_GetSampleCount(GObj sampler);
