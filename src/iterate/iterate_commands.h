// The iteration commands: Iterate and Iterate to Depth (argument 0x100), and Increase
// Iterations (argument 0) and Decrease Iterations (1) on the selected iterations.
#pragma once

#include <cstdint>

void UIC_Iterate_actionProc(int32_t argument);
void UIC_ChangeIterationDepth_actionProc(int32_t argument);
