// An object's label, in the least form object creation, recomputation and invalidation need
// until labels exist: a new object's label is empty and unassigned, a label is never placed
// or measured, and so it has no rectangle until it is shown and measured.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// Gives a new object its default label: no notation tree, offset (0, 0), not placed. The
// automatic label text comes with the label pool's sequences.
void Label_ResetToDefault(GObj gobj, const char16_t* text);
// Frees the object's own label data.
void Label_DisposeGObjLabel(GObj gobj);
// Places the object's label beside it again.
void Label_Constrain(GObj gobj);
// 1 with the label's rectangle when the label is shown and has been measured, else 0.
int Label_GetRect(GObj gobj, INT_Rect* rect);
