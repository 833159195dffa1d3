// The samples of a sampled object (a locus of points, circles, arcs, pictures or texts), as
// the renderers' selection throttle reads them.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// How many samples the sampled object keeps; 0 when it keeps none.
int32_t Sampler_GetSampleCount(GObj sampler);
