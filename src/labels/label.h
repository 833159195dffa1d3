// Object labels: the promotion of a label from state to state (automatic labels from the
// sketch's pool, names built from the parents' labels, user labels), the refresh of the
// names that depend on a label, and access to the label text. Every function works on the
// current sketch. Where a label is drawn and moved is label placement's
// (labels/label_placement.h); how its text is shown, the label notation's
// (labels/label_notation.h).
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "labels/label_data.h"
#include "porvane/geometry/int_rect.h"

// Raises the label to the target state (force fixed: a lasting name, state 6, unless the
// object is a transformed image) and stores the new text, updating dependent names when
// asked. Nothing when the state is not lower. 0, or 100 when a text could not be stored for
// lack of memory (the label is then empty). Fatal for state 5, a state above 7, or state 7
// without a text.
int32_t PromoteLabel(GObj gobj, int32_t target, const char16_t* text, int updateDependents, int forceFixed);
// PromoteLabel (object, state, none, update dependents, not forced) when the state is lower.
int32_t Label_PromoteLabelAtLeast(GObj gobj, int32_t state);
// Stores the text (length units) as the object's label: nothing when it is the text already;
// otherwise the notation and the measured size are dropped, a shown label is placed again
// and redrawn, and dependent names follow when asked. 0, or 100 (the label is then empty).
int32_t Label_SetLabelString(GObj gobj, const char16_t* text, int32_t length, int updateDependents);
// Makes the names built from the object's label (and the captions showing them) current.
void Label_UpdateDependents(GObj gobj);
// The parents (by index) whose labels make the object's default name. Fatal when the
// relation's parents give no such range.
void Label_GetDefaultParentalRangeForLabels(GObj gobj, int32_t* first, int32_t* last);
// 1 when either label, raised to at least the state, is not simple (one unit, optionally
// followed by apostrophes or by a bracketed subscript that runs to the end).
int Label_CompareLabels(GObj gobj, GObj other, int32_t minState);
// Whether the text is simple in that sense.
int Label_IsSimpleLabelText(const char16_t* text, int32_t length);
// 1 when the object may be described by its label (a name built from lasting parent labels).
int Label_HasDescribableLabel(GObj gobj);
// Whether the object is a transformed image (a transformation or a custom transformation).
int Label_IsTransformedImage(GObj gobj);
// Whether the object is a polygon of its relation with fewer than 7 vertices, which may be
// named and shown through its vertices' labels.
int Label_IsSmallPolygon(GObj gobj);

// The label text (raised to at least the state) with its length, the object's block held
// locked until Label_UnlockLabel. One object at a time: a second lock is fatal, and so is
// unlocking another object.
const char16_t* Label_GetLockedLabelPtr(GObj gobj, int32_t minState, int32_t* length);
void Label_UnlockLabel(GObj gobj);
// The label (raised to at least the state) copied into the buffer (null: only measured).
// With terminate at most capacity - 1 units and a terminator, else min(length, capacity)
// units. Returns the label's length.
int32_t Label_GetLabelString(GObj gobj, int32_t minState, char16_t* buffer, int32_t capacity, int terminate);
// The object's genus name in the flavour, a space and its label (raised to at least the
// state), cut to the capacity (terminated when asked; null only measures). Returns the full
// length, terminator included when asked. A negative flavour is a warning and reads as 0.
int32_t Label_GetName(GObj gobj, int32_t flavor, int32_t minState, char16_t* buffer, int32_t capacity, int terminate);
// Gives the object the user's label (state 7; at most 256 units kept), updating dependent
// names; with invalidate a shown label's old place is redrawn. 0, or 100.
int32_t Label_SetUserLabelString(GObj gobj, const char16_t* text, int invalidate);
// Gives a new object its default label: no notation, a temporary numbered label (state 1;
// state 0 for kinds without text and objects hidden by the program), offset (0, 0), not
// placed. The text argument is not used.
void Label_ResetToDefault(GObj gobj, const char16_t* text);
// Frees the object's own label data.
void Label_DisposeGObjLabel(GObj gobj);

// The subscript brackets of the text from first to last (inclusive): the first "[" and the
// "]" that closes it, at least four units in all and not empty. 1 with their positions.
int Label_FindSubscriptBrackets(const char16_t* first, const char16_t* last, const char16_t** open,
                                const char16_t** close);

// Frees the object's cached label notation and marks its label width unknown, so that both
// are made again when next needed.
void Label_DisposeLabelMFS(GObj gobj);
