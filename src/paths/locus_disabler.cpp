// Least form: the Locus command does not exist yet, so there is nothing to re-check.
#include "paths/locus_disabler.h"

void LocusDisablingIdleJobControl(int32_t, int32_t) {}
