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
// Frees the object's cached label notation and marks its label width unknown, so that both
// are made again when next needed.
void Label_DisposeLabelMFS(GObj gobj);
// Gives the object a label of the state from the current sketch's label pool. Until label
// sequences exist the object keeps its text and only takes the state.
void Label_GetName(GObj gobj, int32_t unused, int32_t state, const char16_t* name, int32_t flags, int32_t options);
// Raises the object's label to at least the state. Until label sequences exist the object
// keeps its text and only takes the state.
void Label_PromoteLabelAtLeast(GObj gobj, int32_t state);
// Keeps the names built from the object's label current; nothing to do until names are
// built from parents.
void Label_UpdateDependents(GObj gobj);
// Copies the object's label text (at most capacity - 1 units, terminated when asked) into
// the buffer and returns its length. The label is first raised to at least the state; until
// label sequences exist that leaves the text as it is.
int32_t Label_GetLabelString(GObj gobj, int32_t state, char16_t* buffer, int32_t capacity, int terminate);
