// The commands that split and merge points: a free point split into one point per group of
// its children, a constructed point or picture split from its definition, two objects merged
// into one, and the flag that lets a dragged point merge.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_SplitGObjs_actionProc(int32_t argument);
void UIC_MergeGObjs_actionProc(int32_t argument);
void UIC_ToggleMergeDraggability_actionProc(int32_t argument);
// The look of the split/merge command for the selection: the split or merge that the
// selection allows, with its text and argument, else "&Split/Merge" disabled.
int32_t Split_SplitMerge_Enabled(uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                 int32_t* actionArgument);
