// The locus disabler, in the least form the frontmost-sketch registration needs until loci
// exist.
#pragma once

#include <cstdint>

// Makes the locus disabler re-check the frontmost sketch.
void LocusDisablingIdleJobControl(int32_t flags, int32_t argument);
