// The sketch's notation edit session, in the least form the sketch's idle job and the
// colour commands need until sessions exist: none can be opened yet, so a sketch's session
// field stays none and text styles and colours go to the selected objects.
#pragma once

#include <cstdint>

#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"

struct INT_Rect;

// Opens an edit session of the object's text (the mode, the caret's place and the session
// flags of the caller). No session can be opened yet: the object stays as it is and 0 is
// answered.
int32_t Sketch_MFS_StartGObjSession(uint32_t gobj, int32_t mode, int32_t caret, int32_t flags);
// One idle tick of an open session (its caret blinks). The session is the handle of the
// editor's session block (MFS_Edit_FromHandle).
void SketchMFS_IdleTick(MemRef session);
// 1 with the rectangle the open session covers in the sketch, else 0.
int SketchMFS_GetSessionRect(MemRef session, INT_Rect* rect);
// Tells the current sketch's session that the measurement rebuilt its notation (a session
// that edits it must take the new tree). Nothing while no session can be opened.
void SketchMFS_MidEdit_NotifyRemanufacturedMetaTextGObj(uint32_t gobj);
// Whether the frontmost sketch has a notation edit session.
int Sketch_MFS_IsSessionActive();
// Whether the session's selected range holds something. Least form: no session opens yet.
int SketchMFS_SessionHasSelectedRange(MemRef session);
// 1 with the common style of the front sketch's session, or without one of its selected
// objects' text; 0 when there is none (nothing with text selected).
int Sketch_MFS_CommonStyle(MFS_Style* style);
// Applies the colour to the front sketch's session text, or without one to its selected
// objects (Color_ApplyColorToSelection with the front sketch current; keepDefaults keeps
// the sketch's default colours); marks the front book modified. Fatal without a front sketch.
void Sketch_MFS_ApplyColor(OS_Color color, int32_t keepDefaults);
