// The mouse of a sketch: the raw events of the front end (position, press, release) become
// the system's mouse actions (selecting and dragging objects, dragging labels, scrolling,
// the selection marquee, the frame of a new caption, tools, gestures of single objects),
// and hover chooses the cursor and the status text. There is one mouse, so there is one
// mouse state for the process; every entry works on the current sketch, which the front end
// makes current around the call.
//
// Objects that follow the mouse on their own (captions, pictures, buttons, edit frames)
// take part through the gesture-tracker protocol: a needs-gesture-tracking procedure (kind
// slot 32) arms a tracker while the mouse hovers, and the tracker then receives the verbs.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "porvane/geometry/int_rect.h"

// The modifier word of every entry.
constexpr uint16_t kMouseMod_Constrain = 0x0001;
constexpr uint16_t kMouseMod_Extend = 0x0002;
constexpr uint16_t kMouseMod_Context = 0x0004;      // a context (secondary button) press
constexpr uint16_t kMouseMod_DoubleClick = 0x0008;  // the second click of a double click
constexpr uint16_t kMouseMod_Scroll = 0x0010;       // Alt: scroll the window
constexpr uint16_t kMouseMod_FromDoubleClick = 0x0040;

// The mouse actions; one runs at a time.
enum : int32_t {
  kMouseAction_None = 0,
  kMouseAction_LabelDrag = 1,
  kMouseAction_Scroll = 2,
  kMouseAction_HoverGesture = 3,  // a tracker is armed
  kMouseAction_Gesture = 4,       // a tracker follows the pressed mouse
  kMouseAction_ToolPlayback = 5,
  kMouseAction_PotentialCaption = 6,
  kMouseAction_CaptionMarquee = 7,
  kMouseAction_InfoTool = 8,
  kMouseAction_DragAndDrop = 9,
  kMouseAction_SelectionMarquee = 10,
};

// Gesture verbs: three families of four phases, and cancel.
enum : int32_t {
  HOVER_verb = 0,
  MOUSE_DOWN_verb = 1,
  MOUSE_DRAG_verb = 2,
  MOUSE_UP_verb = 3,
  CANCEL_verb = 12,
};

// Press problems that the user may simply repeat (the second-press rule).
enum : int32_t {
  kPressProblem_None = 0,
  kPressProblem_PeggedText = 1,
  kPressProblem_FixedAxis = 2,
  kPressProblem_UneditableText = 3,
};

// A mouse point: x in the low 16 bits, y in the high 16 bits, sketch pixels.
inline uint32_t MousePoint_Make(INT_Coord x, INT_Coord y) {
  return static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
inline INT_Point MousePoint_Point(uint32_t mouse) {
  return INT_Point{static_cast<INT_Coord>(mouse & 0xFFFF), static_cast<INT_Coord>(mouse >> 16)};
}

// A tracker: (current point, modifiers, verb, its state, cursor out on the begin verbs only)
// -> nonzero to keep the gesture. A tracker that returns 0, or that is sent MOUSE_UP_verb or
// CANCEL_verb, has finished and frees its state itself.
using GestureTracker = int (*)(uint32_t* mouse, uint16_t modifiers, int verb, void* state,
                               int* oStatusCursorForGestureBeginOnly);
struct Gesture {
  GestureTracker tracker;
  void* state;  // the tracker's own
};
// Whether the object wants the mouse; when it does it fills the gesture (tracker and a fresh
// state) and the cursor. This layer calls it with situation 0 and context 0.
// The procedure of kind slot 32.
using GestureNeedsTrackingProc = GObjNeedsGestureTrackingProc;

// Entries of the front end.

// The mouse is at the point: hover, or the drag of the running action. Does nothing when the
// point, modifiers, tool and the sketch's frame are as last time and nothing invalidated it.
// Fatal unless the current sketch is the frontmost one.
void SketchMouseAt(uint16_t modifiers, uint32_t point);
// The primary button went down (a context press with kMouseMod_Context). The front end calls
// SketchMouseAt with the same arguments first.
void SketchMouseDown(uint16_t modifiers, uint32_t point);
// The primary button went up; nothing unless it is recorded as down.
void SketchMouseUp(uint16_t modifiers, uint32_t point);
// Hover at the current point: the cursor, the status text, the arming of trackers.
void SketchMouseUpdate(uint16_t modifiers);
// Ends the running action, as aborted when normal is false; the action is 0 afterwards
// unless the action's own owner keeps it.
void SketchMouseRelease(uint16_t modifiers, uint32_t point, bool normal);
// Ends whatever mouse action runs, as aborted.
void AbortCurrentMouseTracking();
void SketchAbortCurrentMouseTracking();
// Makes the next SketchMouseAt evaluate hover again even if the mouse did not move.
void SketchInvalidateMouseAt();
// The current action; *buttonDown, when given, receives whether the button is down. With
// cancelArmedGesture an armed tracker is cancelled first and 0 is answered.
int SketchGetMouseAction(int* buttonDown, bool cancelArmedGesture);
// Sets the action (the playback engine 5 and 0, drag and drop 9 and 0); an armed tracker is
// cancelled first. A nonzero action while another one runs is fatal.
void SketchCurrentSketchMouseAction(int action);
// Whether the user may be interrupted now: no mouse action remains (true without a frontmost
// sketch; false, with a warning, when the current sketch is not the frontmost one).
bool Gesture_Client_CanInteractWithUser();
// Whether a command may run now: the same answer.
bool Gesture_Client_AllowsCommands(int32_t commandID);
// Ends the gesture whose tracker state is the one given (a warning when it is not tracked).
void Gesture_Client_CancelTrackedGesture(void* context, void* trackerState);

// Operations of the dispatch that neighbouring mouse handlers use.

// Arms the tracker of the needs procedure for the object when it wants the mouse (action 3);
// whether it did.
bool StartHoveringIfWanted(GestureNeedsTrackingProc needs, GObj gobj, uint16_t modifiers);
// The hover of a drawing tool: its preview follows the mouse.
void HandleDrawingToolMouseMotion(uint16_t modifiers, uint32_t point);
// The press problem rule: records the problem of this press; true when the previous press met
// the same problem (only then is it reported to the user).
bool SketchMouse_RepeatedProblem(int32_t problem);
// Lets the tracker follow the pressed mouse (action 4) with the cursor.
void SketchMouse_BeginGesture(GObj tracked, Gesture gesture, int32_t cursor);
// Starts a label drag of the object at the point (action 1).
void SketchMouse_BeginLabelDrag(GObj gobj, uint32_t point);
// Starts a text-tool press on empty space (action 6): a drag from it draws a caption frame.
void SketchMouse_BeginPotentialCaption(uint32_t point);
// Clears the recorded button (handlers that consume the whole click).
void SketchMouse_ConsumeClick();
// What the last press of an arrow remembered for a double click: its sketch, construction
// count and tool, the object pressed (the selected one under the pointer), the coincident
// object the click selected in its place, and whether the press was on the label.
struct Sketch;
struct SketchMousePressMemory {
  Sketch* sketch;
  int32_t constructionCount;
  int32_t tool;
  GObj pressed;
  GObj coincident;
  int32_t onLabel;
};
SketchMousePressMemory SketchMouse_PressMemory();
void SketchMouse_ForgetPress();
// The first click of a double click may have selected the coincident object in place of
// the remembered one: it is deselected, and the release of the press handed on does not
// select the next one again.
void DoubleClickReselectCoincidentSelection();
// Set by a double click that a drawing tool took: the tool is not reactivated on release.
void SketchMouse_SuppressToolReactivation();
// Sends the release to the tracker of the gesture in progress and ends it.
void SketchMouse_ReleaseGesture(uint32_t point);
// Clears the current press problem (the double click's second press).
void SketchMouse_BeginDoubleClick();
// Records the button as down at the point without handling a press (a double click that
// its own handler takes); the problem of the previous press stays as it was.
void SketchMouse_PressWithoutDispatch(uint16_t modifiers, uint32_t point);

// What the dispatch keeps, for the front end (the cursor) and for tests.
struct SketchMouseState {
  int32_t action;
  int32_t buttonDown;
  uint32_t mouseAt;  // the current point
  uint32_t press;    // the press point of the current action
  GObj trackedGObj;
  Gesture gesture;
  int32_t cursor;  // 0..36
  INT_Rect marquee;
  INT_Rect captionFrame;
  int32_t previousProblem;
  int32_t currentProblem;
  int32_t doubleClickReselected;
};
const SketchMouseState& SketchMouse_State();
// The cursor id to show over the sketch.
int32_t SketchMouse_GetCursor();
// Sets it (tool play shows its own while a tool plays).
void SketchMouse_SetCursor(int32_t cursor);
// Tests only: forgets the whole mouse state (it belongs to no sketch, so it outlives them).
void SketchMouse_Debug_Reset();
