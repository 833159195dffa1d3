// The commands that split and merge points. Not built yet: each command only reports that
// it is not available.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_SplitGObjs_actionProc(int32_t argument);
void UIC_MergeGObjs_actionProc(int32_t argument);
void UIC_ToggleMergeDraggability_actionProc(int32_t argument);
