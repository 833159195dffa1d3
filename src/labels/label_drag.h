// Dragging an object's label, in the least form the sketch's mouse needs until labels can
// be placed: the drag is tracked and the label is highlighted and redrawn, but its place
// does not change yet.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Begins dragging the object's label from the mouse point. Fatal while a drag is active.
void Label_StartDrag(GObj gobj, const uint32_t* mouse);
// Follows the mouse. Fatal without a drag.
void Label_Drag(const uint32_t* mouse);
// Ends the drag at the mouse point. Fatal without a drag.
void Label_FinishDrag(const uint32_t* mouse);
// The object whose label is being dragged, or none.
GObj Label_DraggedGObj();
