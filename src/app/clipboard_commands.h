// The clipboard commands: cut, copy, paste and clear, on the frontmost sketch's notation
// edit session when one is open, else on its selected objects. Copies go to the clipboard as
// a recorded script (with, for one table, its text); pastes play a script back, insert text
// into the edit session, or import a picture. What the clipboard offers is kept here, as the
// front end reports it.
#pragma once

#include <cstdint>

#include "porvane/geometry/int_rect.h"
#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_ClipboardCut_actionProc(int32_t argument);
void UIC_ClipboardCopy_actionProc(int32_t argument);
void UIC_ClipboardPaste_actionProc(int32_t argument);
void UIC_ClipboardClear_actionProc(int32_t argument);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn UIC_ClipboardPaste_appProc;

// The import option of a picture paste's argument: without it the preferences' picture
// colour stays opaque.
constexpr int32_t kPaste_PictureImportOption = 0x10000000;

// What the clipboard offers a paste, as the front end last reported it.
struct Clipboard_Availability {
  int32_t script;
  int32_t unicodeText;
  int32_t text;
  int32_t notation;
  int32_t picture;
  int32_t pictureGenus;  // the local genus of a copied picture object
};
// Stores the five paste flags (each 0 or 1) and the normalised genus of the universal
// picture genus; when anything changed, the paste commands' family (5) is marked stale.
void Clipboard_SetPasteAvailability(int32_t script, int32_t unicodeText, int32_t text, int32_t notation,
                                    int32_t picture, int32_t universalPictureGenus);
Clipboard_Availability Clipboard_GetAvailability();

// Cut (cut set) or Copy of the frontmost sketch's edit session or selection.
void ClipboardCutCopy(int cut);
// The region a copy pictures: the selection's bounds grown by 10 on every side, cut to the
// sketch's window.
void Clip_GetCopyBounds(INT_Rect* out);
