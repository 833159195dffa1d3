// Pen ink, in the least form the modal states need until ink collection exists.
#pragma once

#include <cstdint>

constexpr int32_t kInkEvent_StartCollection = 0;
constexpr int32_t kInkEvent_EndCollection = 1;

// Forwards an ink event; starting collection requires bit 32 of gModalStates.
void Ink_SendEvent(int32_t event);

struct Gesture;
// The marker tool's needs-gesture-tracking procedure: it wants every position, so every
// press with the marker tool goes to its tracker. Least form: the tracker draws nothing;
// it keeps the gesture until the release or a cancel.
int AnnotationTool_NeedsMouseTracking(uint32_t gobj, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                      int* oCursor, Gesture* oGesture);
// The object under the mouse that the marker tool works on (an angle marker's vertex, a
// segment to tick); none until marking exists.
uint32_t AnnotationTool_ObjectUnderMouse(uint32_t mouse);
