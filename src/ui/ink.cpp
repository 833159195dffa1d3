// Ink, least form: no strokes are collected yet, so an event has nothing to update, and the
// marker tool takes the mouse without drawing.
#include "ui/ink.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "sketch/sketch_mouse.h"

void Ink_SendEvent(int32_t event) {
  if (event == kInkEvent_StartCollection)
    Porvane_Assert((gModalStates & CollectingInkFrontmostSketch_Modality) != 0, 2,
                   "Ink_SendEvent(kInkCollection_Start), but client hasn't set CollectingInkFrontmostSketch_Modality.");
}

namespace {
constexpr int kMarkerCursor = 23;

int AnnotationTool_GestureTracker(uint32_t*, uint16_t, int verb, void*, int* cursor) {
  if (cursor) *cursor = kMarkerCursor;
  return verb != MOUSE_UP_verb && verb != CANCEL_verb;
}
}  // namespace

int AnnotationTool_NeedsMouseTracking(uint32_t, int, uint32_t*, uint16_t, int, int* oCursor, Gesture* oGesture) {
  *oCursor = kMarkerCursor;
  *oGesture = Gesture{AnnotationTool_GestureTracker, nullptr};
  return 1;
}

uint32_t AnnotationTool_ObjectUnderMouse(uint32_t) { return 0; }
