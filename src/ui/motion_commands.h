// The motion commands beyond the current sketch's: stopping the motions of every open
// document, showing or hiding the motion controller (argument 1 shows it), and the motion
// commands' appearance.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_StopAllBooksMotions_actionProc(int32_t argument);
void MotionController_ShowHide(int32_t argument);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn UIC_Motions_appProc;
