// The colour commands: another colour for the selection, and colorizing an object by a
// measured value. Not built yet: each command only reports that it is not available.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_OtherColor_actionProc(int32_t argument);
void UIC_ColorizeObject_actionProc(int32_t argument);
