// The commands that split and merge points. Not built yet: each command only reports that
// it is not available.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_SplitGObjs_actionProc(int32_t argument);
void UIC_MergeGObjs_actionProc(int32_t argument);
void UIC_ToggleMergeDraggability_actionProc(int32_t argument);
// The look of the split/merge command for the selection. Least form until splitting and
// merging are built: "&Split/Merge", disabled.
int32_t Split_SplitMerge_Enabled(uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                 int32_t* actionArgument);
