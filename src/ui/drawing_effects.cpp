// Least form: no effect can be started yet, so a tick never needs more time.
#include "ui/drawing_effects.h"

int32_t StageBoss_Idle(MemRef) { return 0; }
