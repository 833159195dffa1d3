// Drag and drop into a sketch: while something is dragged over a view, the object under the
// pointer that would receive the drop is highlighted. The view opens the session when the
// drag enters, tracks the pointer, and ends it when the drag leaves or drops; the sketch's
// idle job tracks again at the last point, since objects may move under a still pointer.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct Sketch;

// Opens the session on the sketch (its book's frontmost page): a running tool playback ends;
// a drag while another mouse action runs is refused (0). 1 when accepted.
int DragNDrop_Commence(Sketch* sketch);
// Whether the point lies in the target page; with wantsTarget the picture that would take
// the drop, else the object exactly under the point, is highlighted and returned in
// *outTarget (when given).
int DragNDrop_TrackAt(INT_Point point, int wantsTarget, GObj* outTarget);
// One tick of the sketch's idle job while the session runs: tracks again at the last point;
// the last wants-a-target flag (non-zero keeps the idle job running).
int32_t DragNDrop_IdleTick();
// Ends the session: no highlight, no mouse action, no target, the plain cursor.
void DragNDrop_Terminate();
// The target page, or none outside a session.
Sketch* DragNDrop_GetTargetSketch();
// Highlights the object (none: nothing) in the target page.
void DragNDrop_SetHighlightedGObj(GObj gobj);
