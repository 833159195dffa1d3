// The sketch's mouse tracking, in the least form that the modal states and the user errors
// need until the mouse dispatch exists: the current mouse action and whether the user may
// be interrupted.
#pragma once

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
