// The user drag, in the least form the sketch's mouse needs until drags move objects: the
// drag's state is kept from its start to its end, the mouse is recorded, and the control
// list handed over at the start is freed at the end. Nothing moves yet.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "undo/undo.h"

// The drag in progress.
struct UserDrag {
  int32_t active;
  GObj draggedGObj;     // the object under the press, or none
  GObj mergeCandidate;  // the only object dragged, or none
  GObj axis;            // the axis whose tick label is dragged, or none
  MemRef roots;         // the control list of the affect pool, owned by the drag
  INT_Point origin;     // the press point
  INT_Point mouse;      // the last mouse point recorded
  int32_t constrain;
  UndoStepSpec description;
};
extern UserDrag gDrag;

// Starts the drag of the control list's roots (ownership of the list passes, whatever the
// answer) from the press point; nonzero when it started. Fatal while a drag is active.
int32_t Motion_commenceDrag(GObj dragged, GObj mergeCandidate, uint32_t pressPoint, MemRef controlList,
                            const UndoStepSpec* description, GObj axis);
// Records the mouse point and the constrain flag; moves nothing. Fatal without a drag.
void Motion_updateDragMouse(const uint32_t* mouse, int32_t constrain);
// Ends the drag and frees its control list. Fatal without a drag.
void Motion_terminateDrag();
