// The sketch's notation edit session, in the least form the sketch's idle job needs until
// sessions exist: none can be opened yet, so a sketch's session field stays none.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct INT_Rect;

// One idle tick of an open session (its caret blinks).
void SketchMFS_IdleTick(MemRef session);
// Undoes (undo 1) or redoes (undo 0) the session's last edit.
void MFS_Edit_UndoRedo(MemRef session, int32_t undo);
// Whether the session can undo (redo 0) or redo (redo 1) its last edit.
int MFS_Edit_CanUndoRedo(MemRef session, int32_t redo);
// 1 with the rectangle the open session covers in the sketch, else 0.
int SketchMFS_GetSessionRect(MemRef session, INT_Rect* rect);
