// The debug commands that show what a drag of the selection would touch: each builds the
// affect pool of the selection in the arrow tool's drag mode and selects, instead of the
// selection, the return list, the control list or the drag roots.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table; fatal when nothing is selected.
void DEBUG_UIC_selectAffectList_actionProc(int32_t argument);
void DEBUG_UIC_selectControlTree_actionProc(int32_t argument);
void DEBUG_UIC_selectDragRoots_actionProc(int32_t argument);
// Appearance procedures: the row's text and action; enabled when the current sketch has a
// selection.
UIC_AppearanceFn DEBUG_UIC_selectAffectList_appProc;
UIC_AppearanceFn DEBUG_UIC_selectControlTree_appProc;
UIC_AppearanceFn DEBUG_UIC_selectDragRoots_appProc;
