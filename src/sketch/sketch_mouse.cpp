// Mouse tracking, least form: only the current action is kept, so that reports raised while
// an action runs can wait for it to end.
#include "sketch/sketch_mouse.h"

#include "porvane/debug/porv_assert.h"

namespace {
int gMouseAction = 0;
}  // namespace

void SketchAbortCurrentMouseTracking() { gMouseAction = 0; }

int SketchGetMouseAction(int* buttonDown, bool) {
  if (buttonDown) *buttonDown = 0;
  return gMouseAction;
}

void SketchCurrentSketchMouseAction(int action) {
  Porvane_Assert(!(action && gMouseAction), 2,
                 "SketchCurrentSketchMouseAction() is being called when the mouse is already active.");
  gMouseAction = action;
}

bool Gesture_Client_CanInteractWithUser() { return gMouseAction == 0; }

bool Gesture_Client_AllowsCommands(int32_t) { return Gesture_Client_CanInteractWithUser(); }
