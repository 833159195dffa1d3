// The user drag, least form: the drag's record lives from Motion_commenceDrag to
// Motion_terminateDrag, which frees the control list the start took over. Moving the roots
// on the idle tick, snapping, merging and the undo step come with the drag itself.
#include "drag/user_drag.h"

#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_mouse.h"

UserDrag gDrag = {};

int32_t Motion_commenceDrag(GObj dragged, GObj mergeCandidate, uint32_t pressPoint, MemRef controlList,
                            const UndoStepSpec* description, GObj axis) {
  Porvane_Assert(!gDrag.active, 2, "Motion_commenceDrag() called when dragging is already active.");
  gDrag = UserDrag{};
  gDrag.active = 1;
  gDrag.draggedGObj = dragged;
  gDrag.mergeCandidate = mergeCandidate;
  gDrag.axis = axis;
  gDrag.roots = controlList;
  gDrag.origin = gDrag.mouse = MousePoint_Point(pressPoint);
  if (description) gDrag.description = *description;
  return 1;
}

void Motion_updateDragMouse(const uint32_t* mouse, int32_t constrain) {
  Porvane_Assert(gDrag.active != 0, 2, "Motion_updateDragMouse() called when dragging is not active.");
  gDrag.mouse = MousePoint_Point(*mouse);
  gDrag.constrain = constrain;
}

void Motion_terminateDrag() {
  Porvane_Assert(gDrag.active != 0, 2, "Motion_terminateDrag() called when dragging is not active.");
  if (gDrag.roots) GMem_DisposeHandle(gDrag.roots);
  gDrag = UserDrag{};
}
