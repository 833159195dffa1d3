/*
 * Tracks a press on a parameter's value frame and turns it into stepping the value or editing it.
 * The mouse handler and a periodic timer both drive DragStep, which moves a press on to flicking
 * when the mouse leaves the frame's surroundings, or to an edit session when it rests there past a
 * deadline. Steps made while flicking launch bombs, pictures that fly from the mouse to the frame
 * through the drawing effect queue. One heap state holds the timer job, effect and listeners, so
 * these are detached before it is freed. Bombs still flying keep it alive after the gesture ends.
 */
#include "ui/inline_edit_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "calc/parameter.h"
#include "gobjdefs/meta_text.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_resources.h"
#include "mfs/mfs_edit.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/affine.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_pictures.h"
#include "sketch/gesture_conformance.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"

namespace {

using State = InlineEditTrackingState;

constexpr int32_t kValueFrameComponent = 7;
constexpr double kStepFactorDistance = 400.0;
constexpr double kRepeatFraction = 0.4;
constexpr int32_t kBombFrames = 30;
constexpr int32_t kSketchMessage_PageLeaving = 4;

int32_t gLiveStates = 0;

INT_Point Pt(uint32_t mouse) { return MousePoint_Point(mouse); }

void SetDeadlineSeconds(OS_Tick* deadline, double seconds) {
  OS_Ticks_SetDeadline(deadline, std::max<int32_t>(1, static_cast<int32_t>(seconds * 1000.0)));
}

bool RefreshFrameRect(State* s) {
  // Once the object is gone it must not be asked for its rectangle, so objectGone is tested first.
  if (s->objectGone || !MetaTextGObj_GetComponentRect(s->object, s->component, &s->frameRect)) {
    SetEmptyRect_UTIL(&s->frameRect);
    return false;
  }
  return true;
}

void Invalidate(const INT_Rect& rect) {
  if (!EmptyRect_UTIL(&rect)) Sketch_InvalidateRect(&rect);
}

// --- Flick bombs.

const PictureBlob* BombPicture(const FlickBombAnim& bomb) {
  return OS_PictureRes_LoadResource(bomb.increase ? kPicRes_FlickUp : kPicRes_FlickDown);
}

// The bomb's picture centred on its way from where it started to the frame's centre.
void UpdateBombRect(const State* s, FlickBombAnim* bomb) {
  const PictureBlob* picture = BombPicture(*bomb);
  if (!picture) {
    SetEmptyRect_UTIL(&bomb->rect);
    return;
  }
  // t runs from 0 at the starting point to 1 at the frame's centre. From x 100 to a centre at 200,
  // frame 5 of 20 is centred at 125; a picture 16 wide then has its left edge at 117.
  const double t = static_cast<double>(bomb->frame) / bomb->frameCount;
  const double cx = (s->frameRect.left + s->frameRect.right) / 2.0;
  const double cy = (s->frameRect.top + s->frameRect.bottom) / 2.0;
  const INT_Coord left = RoundToCoord_UTIL(bomb->startX + (cx - bomb->startX) * t - picture->width / 2.0);
  const INT_Coord top = RoundToCoord_UTIL(bomb->startY + (cy - bomb->startY) * t - picture->height / 2.0);
  bomb->rect = INT_Rect{left, top, static_cast<INT_Coord>(left + picture->width + 1),
                        static_cast<INT_Coord>(top + picture->height + 1)};
}

void RenderBombs(DrawingEffect* effect, const INT_Rect* area, OS_DrawingWindow* window) {
  // The cast relies on the queued header being the first field of the effect record.
  const State* s = reinterpret_cast<FlickBombEffect*>(effect)->state;
  for (int32_t i = 0; i < s->bombCount; ++i) {
    const FlickBombAnim& bomb = s->bombs[i];
    if (EmptyRect_UTIL(&bomb.rect) || !RectsIntersect_UTIL(&bomb.rect, area)) continue;
    AffineTransform at{};
    Affine_GetIdentityTransform_UTIL(&at);
    at.tx = bomb.rect.left;
    at.ty = bomb.rect.top;
    // The divisor is one more than the frame count, so the value falls from 1 without reaching 0:
    // in a 20-frame flight the last one is 1 - 20/21, about 0.05.
    OS_Picture_Render(window, BombPicture(bomb), &at,
                      static_cast<float>(1.0 - static_cast<double>(bomb.frame) / (bomb.frameCount + 1)));
  }
}

void RemoveBombAt(State* s, int32_t index) {
  // Closing the gap this way keeps the rest in order, so index 0 is still the oldest bomb, the one
  // CommenceNewFlickBomb gives up when the array is full.
  std::copy(s->bombs + index + 1, s->bombs + s->bombCount, s->bombs + index);
  --s->bombCount;
}

void CommenceNewFlickBomb(State* s, double factor, bool increase) {
  if (s->bombCount == 0 && !DrawingEffect_IsQueued(&s->effect.header))
    DrawingEffect_Queue(&s->effect.header, RenderBombs, s->sketch);
  if (s->bombCount == kInlineEditMaxBombs) {
    Invalidate(s->bombs[0].rect);
    RemoveBombAt(s, 0);
    Porvane_Assert(false, 0, "commenceNewFlickBombAnimation() recovering from an UNDERSIZED flickBombAnim ARRAY");
  }
  FlickBombAnim& bomb = s->bombs[s->bombCount++];
  const INT_Point from = Pt(s->mouse);
  bomb.startX = from.x;
  bomb.startY = from.y;
  bomb.frame = 0;
  // A smaller factor makes a shorter flight: 0.75 gives 22 frames and 0.2 gives 6.
  bomb.frameCount = std::max(2, static_cast<int32_t>(kBombFrames * factor));
  bomb.increase = increase ? 1 : 0;
  UpdateBombRect(s, &bomb);
  Invalidate(bomb.rect);
}

void AnimateBombs(State* s) {
  for (int32_t i = 0; i < s->bombCount;) {
    FlickBombAnim& bomb = s->bombs[i];
    // Both the old place and the new one are invalidated, otherwise a trail would remain. A
    // finished bomb is invalidated once more and removed, and i stays put because the next bomb
    // slides into its slot.
    Invalidate(bomb.rect);
    if (bomb.frame < bomb.frameCount) {
      ++bomb.frame;
      UpdateBombRect(s, &bomb);
      Invalidate(bomb.rect);
      ++i;
    } else {
      RemoveBombAt(s, i);
    }
  }
  if (s->bombCount == 0 && DrawingEffect_IsQueued(&s->effect.header)) DrawingEffect_Dequeue(&s->effect.header);
}

void RemoveAllBombs(State* s) {
  for (int32_t i = 0; i < s->bombCount; ++i) Invalidate(s->bombs[i].rect);
  s->bombCount = 0;
  if (DrawingEffect_IsQueued(&s->effect.header)) DrawingEffect_Dequeue(&s->effect.header);
}

// --- Lifetime.

void Destroy(State* s) {
  if (s->inTimer) {  // the timer frees it when its tick is over
    s->doomed = 1;
    return;
  }
  // The job, the effect header and the listeners' data pointer all refer to this memory, so each
  // is detached before the free.
  if (s->timer.queued) Job_Dequeue(&s->timer);
  RemoveAllBombs(s);
  if (s->sketchListener) Listening_StopListeningToShouter(&s->sketch->listeners, s->sketchListener);
  if (s->objectListener) Listening_StopListeningToShouter(&GObj_Deref(s->object)->listeners, s->objectListener);
  s->~State();
  Porv_free(s);
  --gLiveStates;
}

// The tracker has had its last verb: the state stays while bombs fly (the timer frees it).
void EndTracking(State* s) {
  s->tracking = 0;
  // Bombs exist only after a press has queued the timer, so a state left behind here still has a
  // job to free it.
  if (s->bombCount == 0) Destroy(s);
}

// Ends the gesture through the mouse's dispatcher; a state it no longer holds ends itself.
void CancelGesture(State* s) {
  const SketchMouseState& m = SketchMouse_State();
  // The dispatcher is asked to cancel only while it holds this very state. Cancelling can free the
  // state, so a caller must return without touching it.
  if ((m.action == kMouseAction_HoverGesture || m.action == kMouseAction_Gesture) && m.gesture.state == s) {
    Gesture_Client_CancelTrackedGesture(s->client, s);
    return;
  }
  uint32_t mouse = s->mouse;
  inlineEditFrame_GestureTrackingHandler(&mouse, 0, CANCEL_verb, s, nullptr);
}

// --- Steps.

double StepFactor(const State* s) { return inlineEditFrame_GetStepFactor(Pt(s->mouse), Pt(s->anchor)); }

void StepParameter(State* s, int32_t direction, int32_t record) {
  Param_ApplyIncrement(s->object, direction == kFlick_Up ? 1.0 : -1.0, 0, record);
  OS_AfterMergeHook();
}

void StartFlickrementing(State* s, int32_t direction) {
  // The first step is taken at once with record set; the repeats in DragStep pass 0. At a distance
  // of 200 pixels the factor is 0.5, so the next step follows after 0.2 seconds.
  StepParameter(s, direction, 1);
  const double f = StepFactor(s);
  CommenceNewFlickBomb(s, f, direction == kFlick_Up);
  s->mode = kInlineEditMode_Flickrementing;
  s->direction = direction;
  SetDeadlineSeconds(&s->deadline, kRepeatFraction * f);
  Job_SetFixedPeriod(&s->timer, 0, kInlineEditTimerPeriod);
}

void StopFlickrementing(State* s, bool removeBombs) {
  Porvane_Assert(s->mode == kInlineEditMode_Flickrementing, 1, "stopFlickrementing() called while not flickrementing.");
  s->mode = kInlineEditMode_Ended;
  // A release leaves the bombs to finish their flight, while a cancel takes them away.
  if (removeBombs && s->bombCount) RemoveAllBombs(s);
}

void EndEditorDrag(State* s, INT_Point at) {
  if (!s->dragState) return;
  MFS_EditTrackerHead* drag = s->dragState;
  // The pointer is cleared before the final call, so a cancel arriving from inside it finds no
  // drag left to end.
  s->dragState = nullptr;
  MFS_Edit_HandleMouseDraggingContinuation(1, at, drag);
}

void CancelFromEditor(void* data) { CancelGesture(static_cast<State*>(data)); }

// The press becomes a press in an edit session on the value.
int AdvanceToEditSession(State* s) {
  Porvane_Assert(s->mode == kInlineEditMode_Pressed, 1,
                 "advanceToMFSEditSessionAndOptionallyTrackMouse() called while not pressed.");
  // A session already open on the sketch is left alone, and the press does not become an edit.
  if (s->sketch->editSession) return 0;
  // Starting the session may reach both listeners; this mode tells them that the press itself
  // caused it, so they do not cancel the gesture.
  s->mode = kInlineEditMode_HandingOver;
  Sketch_MFS_StartGObjSession(s->object, 0, kSketchMFS_ValueSession, 0);
  int answer = 0;
  if (s->sketch->editSession) {
    if (MFS_EditContext* edit = MFS_Edit_FromHandle(s->sketch->editSession))
      answer = MFS_Edit_HandleMouseDown(edit, Pt(s->pressPoint), s->extend, CancelFromEditor, s, &s->dragState);
  }
  if (!answer) s->dragState = nullptr;
  s->mode = answer ? kInlineEditMode_Selecting : kInlineEditMode_Idle;
  return answer;
}

// The mouse moved, or the timer ticked: 0 ends the gesture's work (mode 5).
int DragStep(State* s) {
  int answer = 1;
  switch (s->mode) {
    case kInlineEditMode_Selecting:
      if (s->dragState) MFS_Edit_HandleMouseDraggingContinuation(0, Pt(s->mouse), s->dragState);
      break;
    case kInlineEditMode_Pressed: {
      int32_t direction = kFlick_None;
      // True means the mouse has left the band around the frame. A sideways move then yields no
      // direction, and neither flicking nor editing starts for as long as the mouse stays there.
      if (inlineEditFrame_GetFlickDirection(Pt(s->pressPoint), Pt(s->mouse), s->frameRect, &direction)) {
        if (direction != kFlick_None) StartFlickrementing(s, direction);
      } else if (OS_Ticks_DeadlinePassed(s->deadline)) {
        answer = AdvanceToEditSession(s);
      }
      break;
    }
    case kInlineEditMode_Flickrementing: {
      const INT_Rect& r = s->frameRect;
      // Direction and speed are measured from the frame's present centre, not the press point, so
      // they follow the frame if a new value moves or resizes it.
      s->anchor = MousePoint_Make(static_cast<INT_Coord>((r.left + r.right) / 2), static_cast<INT_Coord>((r.top + r.bottom) / 2));
      int32_t direction = kFlick_None;
      if (!inlineEditFrame_GetFlickDirection(Pt(s->anchor), Pt(s->mouse), r, &direction)) direction = kFlick_None;
      const double f = StepFactor(s);
      if (direction != s->direction) {
        // A new direction waits one full step factor before its first step.
        s->direction = direction;
        SetDeadlineSeconds(&s->deadline, f);
      } else if (OS_Ticks_DeadlinePassed(s->deadline)) {
        // Back near the frame the direction is none: the deadline is renewed but the value does
        // not change.
        if (direction != kFlick_None) {
          StepParameter(s, direction, 0);
          CommenceNewFlickBomb(s, f, direction == kFlick_Up);
        }
        SetDeadlineSeconds(&s->deadline, kRepeatFraction * f);
      }
      break;
    }
    case kInlineEditMode_Ended:
      answer = 0;
      break;
    default:
      Porvane_AssertFormatted(0, 1, s->mode,
                              "inlineEditFrame_GObjMouse_TrackingHandler.MOUSE_DRAG_HANDLER(%li) doesn't recognize mode.");
      answer = 0;
  }
  if (!answer) s->mode = kInlineEditMode_Ended;
  return answer;
}

int32_t TimerJobProc(Job* job, int32_t) {
  // The cast needs the job to be the state's first field.
  State* s = reinterpret_cast<State*>(job);
  const ActiveSketch active(s->sketch);
  s->inTimer = 1;
  RefreshFrameRect(s);
  const int answer = s->tracking ? DragStep(s) : 0;
  if (!s->doomed) AnimateBombs(s);
  const int32_t keep = (!s->doomed && (answer || s->bombCount > 0)) ? 1 : 0;
  // inTimer must be cleared before Destroy, which would otherwise only set doomed and leave the
  // state behind. keep is a local because the state may be gone by the time it is returned.
  s->inTimer = 0;
  if (s->doomed || (!keep && !s->tracking)) Destroy(s);  // dequeues the job first
  return keep;
}

// --- Listeners.

void ObjectListener(void*, void* data, int32_t message) {
  State* s = static_cast<State*>(data);
  if (message == kListening_Goodbye) {
    // After the goodbye this listener must not be handed to the shouter again; clearing the
    // pointer makes Destroy skip that call.
    s->objectListener = nullptr;
    if (!s->tracking) s->objectGone = 1;
    return;
  }
  if (s->tracking) {
    if (message == kGObjMessage_Disposing || message == kGObjMessage_Removed ||
        (message == kGObjMessage_SessionStarted && s->mode != kInlineEditMode_HandingOver))
      CancelGesture(s);
    return;
  }
  // Bombs still fly toward an object being disposed: they keep to where the frame was.
  if (message == kGObjMessage_Disposing) {
    s->objectGone = 1;
    Listening_StopListeningToShouter(&GObj_Deref(s->object)->listeners, s->objectListener);
  }
}

void SketchListener(void* shoutData, void* data, int32_t message) {
  State* s = static_cast<State*>(data);
  if (message == kListening_Goodbye) {
    s->sketchListener = nullptr;
    return;
  }
  if (shoutData != s->sketch) return;
  // The session the press itself hands over to is no reason to stop.
  const bool sessionStarts = message == kSketchMessage_SessionStarted && s->mode != kInlineEditMode_HandingOver;
  if (message != kSketchMessage_Disposing && message != kSketchMessage_PageLeaving && !sessionStarts) return;
  // An untracked state is only waiting for its bombs to land and has no gesture to cancel, so it
  // can go at once.
  if (s->tracking) {
    CancelGesture(s);
  } else {
    Destroy(s);
  }
}

}  // namespace

bool inlineEditFrame_GetFlickDirection(INT_Point from, INT_Point mouse, const INT_Rect& frame, int32_t* direction) {
  // The band reaches half the frame's height beyond its top and bottom. A frame from 100 to 120
  // gives a band from 90 to 130, and inside it the horizontal position does not matter.
  const int32_t e = (frame.bottom - frame.top) / 2;
  if (mouse.y >= frame.top - e && mouse.y <= frame.bottom + e) {
    *direction = kFlick_None;
    return false;
  }
  // From (50, 110) past that same frame, a mouse at (80, 140) has dx 30 and dy 30 and counts as
  // down; at (150, 140) dx is 100, more than twice dy, so there is no direction although the
  // answer is still true.
  const int32_t dx = std::abs(mouse.x - from.x), dy = std::abs(mouse.y - from.y);
  if (2 * dy < dx)
    *direction = kFlick_None;
  else
    *direction = mouse.y >= frame.top ? kFlick_Down : kFlick_Up;
  return true;
}

double inlineEditFrame_GetStepFactor(INT_Point mouse, INT_Point anchor) {
  const double distance = std::hypot(static_cast<double>(mouse.x - anchor.x), static_cast<double>(mouse.y - anchor.y));
  // At 100 pixels the factor is 0.75; from 320 pixels on it stays at 0.2. Farther away therefore
  // means faster repeats.
  return std::clamp(1.0 - distance / kStepFactorDistance, 0.2, 1.0);
}

int inlineEditFrame_NewTrackingHandlerState(GObj object, int32_t component, int situation, uint32_t, int context,
                                            int* oCursor, Gesture* oGesture) {
  if (situation == 1 || !gSketch) return 0;
  void* memory = Porv_malloc(sizeof(State), "inlineEditFrame_TrackingHandlerState storage");
  if (!memory) return 0;
  State* s = new (memory) State{};
  ++gLiveStates;
  s->object = object;
  s->sketch = gSketch;
  s->component = component;
  s->client = reinterpret_cast<void*>(static_cast<intptr_t>(context));
  s->mode = kInlineEditMode_Idle;
  s->tracking = 1;
  s->direction = kFlick_None;
  s->effect.state = s;
  SetEmptyRect_UTIL(&s->frameRect);
  // Only the object is listened to while hovering; the timer and the sketch listener wait for a
  // press. Without this listener the removal of the object would go unnoticed, so on failure the
  // state is given up.
  s->objectListener = Listening_ListenToShouter(&GObj_Deref(object)->listeners, s, ObjectListener);
  if (!s->objectListener) {
    Destroy(s);
    return 0;
  }
  *oCursor = kInlineEditArmedCursor;
  *oGesture = Gesture{inlineEditFrame_GestureTrackingHandler, s};
  return 1;
}

// An answer of 0 ends the state's tracking, and the state may already be freed on return, so the
// caller must not send it another verb.
int inlineEditFrame_GestureTrackingHandler(uint32_t* mouse, uint16_t modifiers, int verb, void* data, int* oCursor) {
  DEBUG_GestureTracker_AssertCallerConformance(mouse, modifiers, verb, data, oCursor);
  State* s = static_cast<State*>(data);
  const INT_Point at = Pt(*mouse);
  const bool inside = RefreshFrameRect(s) && PtInRect_UTIL(at, &s->frameRect);
  // The first two verb families act alike; the third is not expected here.
  int phase = verb == CANCEL_verb ? CANCEL_verb : verb % 4;
  // A verb of 5 acts as 1, while an unexpected one of 8 or more is reported and then treated as a
  // cancel.
  if (verb >= 8 && verb != CANCEL_verb) {
    Porvane_AssertFormatted(0, 1, verb, "inlineEditFrame_GestureTrackingHandler(): doesn't recognize this verb (%li)");
    phase = CANCEL_verb;
  }
  int answer = 0;
  switch (phase) {
    case HOVER_verb:
      answer = inside ? 1 : 0;
      break;
    case MOUSE_DOWN_verb:
      if (oCursor) *oCursor = kInlineEditPressedCursor;
      if (inside) {
        Porvane_Assert(s->component == kValueFrameComponent, 1,
                       "inlineEditFrame_GestureTrackingHandler() currently assumes all inlineEdits are univalue "
                       "editFrames in parameters...not yet anticipating others.");
        OS_Ticks_SetDeadline(&s->deadline, kInlineEditPressDelay);
        s->pressPoint = s->mouse = s->anchor = *mouse;
        s->extend = (modifiers & kMouseMod_Extend) ? 1 : 0;
        s->mode = kInlineEditMode_Pressed;
        if (!s->timer.queued)
          Job_QueueFixedPeriod(&s->timer, TimerJobProc, kInlineEditPressDelay, kInlineEditTimerPeriod,
                               "Mousetrack Timer Job");
        if (!s->sketchListener) s->sketchListener = Listening_ListenToShouter(&s->sketch->listeners, s, SketchListener);
        answer = 1;
      }
      break;
    case MOUSE_DRAG_verb:
      s->mouse = *mouse;
      answer = DragStep(s);
      break;
    case MOUSE_UP_verb:
      s->mouse = *mouse;
      switch (s->mode) {
        case kInlineEditMode_Selecting:
          EndEditorDrag(s, at);
          break;
        case kInlineEditMode_Pressed:
          // A quick flick can be released before a drag or a tick has noticed it, so its step is
          // made here, once and without a bomb.
          if (!inside) {
            int32_t direction = kFlick_None;
            if (inlineEditFrame_GetFlickDirection(Pt(s->pressPoint), at, s->frameRect, &direction) &&
                direction != kFlick_None)
              StepParameter(s, direction, 1);
          } else if (AdvanceToEditSession(s)) {
            EndEditorDrag(s, at);  // the click places the caret
          }
          break;
        case kInlineEditMode_Flickrementing:
          StopFlickrementing(s, false);
          break;
        case kInlineEditMode_Ended:
          break;
        default:
          Porvane_AssertFormatted(0, 1, s->mode, "inlineEditFrame_GestureTrackingHandler(): MOUSE_UP in mode %li.");
      }
      s->mode = kInlineEditMode_Ended;
      break;
    default:  // cancel
      if (s->mode == kInlineEditMode_Selecting)
        EndEditorDrag(s, at);
      else if (s->mode == kInlineEditMode_Flickrementing)
        StopFlickrementing(s, true);
      s->mode = kInlineEditMode_Ended;
      break;
  }
  if (!answer) EndTracking(s);
  return answer;
}

// A state whose bombs outlive the gesture still counts until it is destroyed.
int32_t InlineEditTracker_Debug_LiveStates() { return gLiveStates; }
