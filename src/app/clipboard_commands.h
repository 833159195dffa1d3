// The clipboard commands: cut, copy, paste and clear. Not built yet: Paste shows disabled
// and each command only reports that it is not available. What the clipboard offers is
// kept here for the paste commands, as the front end reports it.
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

// What the clipboard offers a paste, as the front end last reported it.
struct Clipboard_Availability {
  int32_t script;
  int32_t unicodeText;
  int32_t text;
  int32_t notation;
  int32_t picture;
  int32_t pictureGenus;
};
// Stores the five paste flags (each 0 or 1) and the genus of a picture; when anything
// changed, the paste commands' family (5) is marked stale.
void Clipboard_SetAvailability(int32_t script, int32_t unicodeText, int32_t text, int32_t notation, int32_t picture,
                               int32_t pictureGenus);
Clipboard_Availability Clipboard_GetAvailability();
