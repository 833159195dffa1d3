// The sketch's mouse tracking, in the least form the modal states need until the mouse
// dispatch exists.
#pragma once

// Aborts the mouse tracking in progress in the current sketch, if any (none can be yet).
void SketchAbortCurrentMouseTracking();
