// The selection of the current sketch: the objects commands act on, in a list linked through
// the objects themselves, newest first, so that selecting and testing selection cost nothing
// and the order of selection survives; and the argument lists (web threads) that commands
// make of the selection or of any chain of objects, in the order in which they were chosen.
#pragma once

#include <cstdint>
#include <vector>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"
#include "porvane/web.h"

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
// The selected objects of the current sketch in the order the user chose them (the selection
// list holds the newest first); none without a current sketch.
std::vector<GObj> SelectedOldestFirst();

// Links the selected objects through chainLink, newest first, and returns the newest (none
// when nothing is selected). Debug lock 0 must be held.
GObj ChainSelections();
// A new thread of the selected objects, oldest first, with room for spare more cells, in
// *outThread, and their number in *outCount. With nothing selected and no spare room the
// thread is none. 1, or 0 with no thread when the web cannot hold it or the objects and the
// spare room exceed a thread's 32,767 cells.
int SelectionsToArgList(WebShortType* outCount, WebThread* outThread, WebShortType spare);
// The same for the chain that starts at first and follows chainLink; the thread holds the
// chain in reverse order.
int ChainToArgList(GObj first, WebShortType* outCount, WebThread* outThread, WebShortType spare);
// Links the objects of the thread through chainLink in thread order and returns the first
// (none for an empty thread). Debug lock 0 must be held; fatal when an object appears twice.
GObj CopyWebThreadToArgList(WebThread thread);

// Applies the style to every selected object that carries text. With relativeSize (1 or -1)
// each font size moves one step instead, and the style may name no size. Unless
// keepDefaults is set, the style becomes the default of each object's text type, and a font
// size that all the objects end with becomes the default size of their text types.
void Sketch_ApplyTextStyleToSelections(const MFS_Style* style, int32_t relativeSize, int keepDefaults);
