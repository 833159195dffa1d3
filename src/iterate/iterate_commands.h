// The iteration commands: iterating a construction and changing the depth of an iteration.
// Not built yet: each command only reports that it is not available.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_Iterate_actionProc(int32_t argument);
void UIC_ChangeIterationDepth_actionProc(int32_t argument);
