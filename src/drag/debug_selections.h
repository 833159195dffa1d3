// The debug commands that select a drag's affect list, control tree and drag roots. Not
// built yet: they show disabled and only report that they are not available.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void DEBUG_UIC_selectAffectList_actionProc(int32_t argument);
void DEBUG_UIC_selectControlTree_actionProc(int32_t argument);
void DEBUG_UIC_selectDragRoots_actionProc(int32_t argument);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn DEBUG_UIC_selectAffectList_appProc;
UIC_AppearanceFn DEBUG_UIC_selectControlTree_appProc;
UIC_AppearanceFn DEBUG_UIC_selectDragRoots_appProc;
