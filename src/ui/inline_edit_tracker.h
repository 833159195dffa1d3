// The mouse on a parameter's inline edit frame. A click puts the caret into the value (a
// notation edit session), a press held still for 300 ms selects by dragging in it, and a
// press dragged up or down out of the frame steps the parameter by its keyboard increment,
// repeating while the mouse is held away from the frame: every 0.4 s beside it, faster the
// farther away, down to every 80 ms from 320 pixels. Each step launches a small arrow, a
// flick bomb, that flies from the mouse to the frame and fades; at most six fly at once.
//
// The tracker follows the gesture-tracker protocol of the sketch's mouse; between mouse
// events a fixed-period job of 33 ms ("Mousetrack Timer Job") keeps the steps and the bombs
// going. The state outlives the gesture while bombs fly.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/jobs.h"
#include "porvane/os/os_ticks.h"
#include "ui/drawing_effects.h"

struct Gesture;
struct Listener;
struct MFS_EditTrackerHead;
struct Sketch;

constexpr int32_t kInlineEditTimerPeriod = 33;    // ms
constexpr int32_t kInlineEditPressDelay = 300;    // ms held still before a drag selects
constexpr int32_t kInlineEditMaxBombs = 6;
constexpr int32_t kInlineEditArmedCursor = 13;
constexpr int32_t kInlineEditPressedCursor = 12;

enum : int32_t {
  kInlineEditMode_Idle = 0,
  kInlineEditMode_Pressed = 1,
  kInlineEditMode_HandingOver = 2,
  kInlineEditMode_Flickrementing = 3,
  kInlineEditMode_Selecting = 4,
  kInlineEditMode_Ended = 5,
};
enum : int32_t { kFlick_Up = 0, kFlick_Down = 1, kFlick_None = 2 };

struct FlickBombAnim {
  double startX, startY;  // sketch pixels
  int32_t frame;
  int32_t frameCount;
  INT_Rect rect;
  int32_t increase;
};

struct InlineEditTrackingState;
struct FlickBombEffect {
  DrawingEffect header;
  InlineEditTrackingState* state;
};

struct InlineEditTrackingState {
  Job timer;  // first: the job record is the state
  Listener* sketchListener;
  Listener* objectListener;
  int32_t tracking;  // 1 until the tracker's last verb
  GObj object;
  Sketch* sketch;
  int32_t component;
  int32_t mode;
  uint32_t pressPoint;
  uint32_t mouse;
  uint32_t anchor;
  INT_Rect frameRect;
  int32_t extend;
  OS_Tick deadline;
  int32_t direction;
  int32_t bombCount;
  FlickBombAnim bombs[kInlineEditMaxBombs];
  FlickBombEffect effect;
  MFS_EditTrackerHead* dragState;
  void* client;
  int32_t objectGone;  // the object was disposed while bombs still flew
  int32_t inTimer;     // a timer tick runs: freeing waits for its end
  int32_t doomed;
};

// Arms the tracker for the object's frame component (situation 1 declines, and so does a
// refused allocation): cursor 13 and the gesture; 1 when armed.
int inlineEditFrame_NewTrackingHandlerState(GObj object, int32_t component, int situation, uint32_t point,
                                            int context, int* oCursor, Gesture* oGesture);
// The tracker.
int inlineEditFrame_GestureTrackingHandler(uint32_t* mouse, uint16_t modifiers, int verb, void* state,
                                           int* oStatusCursorForGestureBeginOnly);

// Whether the mouse left the frame's band (its rows widened by half its height above and
// below); then the direction from `from`: none when mostly sideways, else up or down.
bool inlineEditFrame_GetFlickDirection(INT_Point from, INT_Point mouse, const INT_Rect& frame, int32_t* direction);
// 1 - distance / 400, held within 0.2 .. 1.
double inlineEditFrame_GetStepFactor(INT_Point mouse, INT_Point anchor);

// Tests only: the states alive now (armed, tracking, or with bombs still flying).
int32_t InlineEditTracker_Debug_LiveStates();
