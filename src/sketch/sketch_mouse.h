// The sketch's mouse tracking, in the least form that the modal states, the user errors and
// the command registry need until the mouse dispatch exists: the current mouse action and
// whether the user may be interrupted.
#pragma once

#include <cstdint>

// Aborts the mouse tracking in progress in the current sketch, if any: the action becomes 0.
void SketchAbortCurrentMouseTracking();
// The current mouse action (0 none); *buttonDown, when given, receives whether the button
// is down.
int SketchGetMouseAction(int* buttonDown, bool cancelArmedGesture);
// Sets the mouse action (the playback engine uses 5, drag and drop 9). A nonzero action
// while another one runs is fatal.
void SketchCurrentSketchMouseAction(int action);
// Whether the user may be interrupted now (a dialog, a message, a command): no mouse action
// remains.
bool Gesture_Client_CanInteractWithUser();
// Whether a command may run now: the same answer, asked for every command that does not run
// during a gesture.
bool Gesture_Client_AllowsCommands(int32_t commandID);
