// The clipboard commands: cut, copy, paste and clear. Not built yet: Paste shows disabled
// and each command only reports that it is not available.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_ClipboardCut_actionProc(int32_t argument);
void UIC_ClipboardCopy_actionProc(int32_t argument);
void UIC_ClipboardPaste_actionProc(int32_t argument);
void UIC_ClipboardClear_actionProc(int32_t argument);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn UIC_ClipboardPaste_appProc;
