// The commands that open the core's dialogs: transformations, preferences, object
// properties, the calculator, document options and plotting existing functions (the
// preferences in dialogs/preferences_dialog).
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_Transform_actionProc(int32_t argument);
void UIC_Preferences_actionProc(int32_t argument);
void UIC_ObjProperties_actionProc(int32_t argument);
void UIC_Calculate_actionProc(int32_t argument);
void UIC_DocumentOptions_actionProc(int32_t argument);
void UIC_PlotExistingFunctions_actionProc(int32_t argument);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn UIC_Preferences_appProc;
