// Dragging an object's label with the mouse: one drag at a time. While it lasts the object
// is drawn after the others of its layer and its label follows the mouse within the limits
// of placement.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Begins dragging the object's label from the mouse point. Fatal while a drag is active.
void Label_StartDrag(GObj gobj, const uint32_t* mouse);
// Moves the label with the mouse. Fatal without a drag.
void Label_Drag(const uint32_t* mouse);
// Ends the drag at the mouse point. Fatal without a drag.
void Label_FinishDrag(const uint32_t* mouse);
// The object whose label is being dragged, or none.
GObj Label_DraggedGObj();
