// The marker tool: one press-drag-release adds a tick mark to a path, changes or drags a
// tick mark, changes an angle marker's marks, drags out a new angle marker, or draws (with
// Shift while ink is on, erases) freehand ink. It works wholly through the gesture-tracker
// protocol: its needs-gesture-tracking procedure accepts every position, so its tracker is
// armed on every hover and receives every press.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/os/os_ticks.h"

struct Gesture;
struct AngleMouseState;

// The marker tool's actions.
enum : int32_t {
  kMarkerAction_StraightUndecided = 0,  // a straight an angle can be dragged from: tick or angle
  kMarkerAction_PathUndecided = 1,      // a path: tick or ink
  kMarkerAction_TickUndecided = 2,      // a tick mark: change or drag
  kMarkerAction_AddTick = 4,
  kMarkerAction_CycleTick = 5,
  kMarkerAction_CycleAngle = 6,
  kMarkerAction_DragAngle = 7,
  kMarkerAction_Ink = 8,
  kMarkerAction_DragTick = 9,
  kMarkerAction_Idle = 10,
};

// The press's cursors (their status texts are the entries of the same number).
enum : int32_t {
  kMarkerCursor_Ink = 23,
  kMarkerCursor_Pressed = 24,
  kMarkerCursor_Erase = 25,
  kMarkerCursor_Tick = 26,
  kMarkerCursor_TickOrAngle = 27,
  kMarkerCursor_ChangeTick = 28,
  kMarkerCursor_Angle = 29,
  kMarkerCursor_ChangeAngle = 30,
};

// Modifier bits the marker tool reads besides those of the mouse dispatch.
constexpr uint16_t kMouseMod_EndsInk = 0x0080;  // the press ends ink collection first
constexpr uint16_t kMouseMod_Erase = 0x0100;    // a Shift bit: erase while ink is on

// The tool's gesture state; one for the process.
struct AnnotateState {
  AngleMouseState* angleState;  // while an angle may be or is being dragged
  uint32_t pressPoint;
  OS_Tick deadline;             // press + 500 ms
  int32_t eraseAtHover;         // whether the hover that armed the tracker would erase
  GObj hoverObject;             // the marker-tool hit under the mouse when armed (then pressed)
  int32_t action;               // kMarkerAction_*
};

// The marker tool's needs-gesture-tracking procedure: always accepts, with the cursor of what
// a press would do, and installs the tracker. The situation must be 0.
int AnnotationTool_NeedsGestureTracking(GObj gobj, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                        int* oCursor, Gesture* oGesture);
// The tracker of the marker tool.
int Annotate_TrackHandler(uint32_t* mouse, uint16_t modifiers, int verb, void* state, int* oCursor);
// The ink part of the tool's gestures.
int InkMouseTracker(GObj gobj, uint32_t* mouse, uint16_t modifiers, int verb, AnnotateState* state, int* oCursor);
// The marker tool's hit: points, straights, markers, and paths on their edges only (circle
// interiors near their circumference); none elsewhere.
GObj AnnotationTool_ObjectUnderMouse(uint32_t mouse);
// The state, for tests.
const AnnotateState& Annotate_State();
