// The selection of the current sketch, in the least form that undo needs until the
// selection's argument lists and text styles exist: a list linked through the objects
// themselves, newest first, with the selection counter and the per-layer last-selected
// entries kept in step. Every change marks the selection's command families stale while the
// sketch is frontmost.
#pragma once

#include "gobjdefs/gobj.h"

// The command families that read the selection: 1, 5, 7, 8 and 14.
constexpr uint32_t kSelectionFamilies = 0x41A2;

// Whether the object is selected.
inline bool GObj_IsSelected(GObj gobj) { return GObj_Deref(gobj)->nextSelected != kGObjUnlinked; }
// Adds an unselected object at the head of the current sketch's selection and records it as
// its layer's last selected object; an object already selected changes nothing.
void Select(GObj gobj);
// Removes a selected object, finding its predecessor from the head. Fatal when it is not
// selected.
void Deselect(GObj gobj);
// Removes a selected object whose predecessor in the list is known (none for the head).
// Fatal when it is not selected or the predecessor is wrong.
void Deselect_WithPrev(GObj gobj, GObj previous);
// Empties the current sketch's selection (nothing at all when it is empty) and clears the
// layers' last-selected entries.
void DeselectAll();
// The number of selected objects of the current sketch.
int32_t Selection_Count();
