// The marker tool's gestures. A press is undecided between a click and a drag until the
// mouse leaves 6 pixels or 500 ms pass; what the click or the drag then does depends on what
// was pressed.
#include "ui/marker_tool.h"

#include <cmath>
#include <cstdlib>

#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/polygon_kind.h"
#include "graphing/style_metrics.h"
#include "paths/angle_marker.h"
#include "paths/arc_data.h"
#include "paths/path_api.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/user_errors.h"
#include "scripts/tools.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "ui/angle_mouse.h"
#include "ui/ink.h"

namespace {

// Runs each mouse gesture as a small state machine over one shared state, gAnnotate. A hover picks
// the cursor and installs the tracker; the tracker routes each verb to Press, Drag or Release, and
// these change the action through advanceToNewAction, which closes the old action and enters the
// new one. A press looks up its object once and keeps it in hoverObject, so the drags and the
// release act on what was pressed, not on what lies under the mouse by then. A tracker result of 1
// keeps the gesture going; 0 ends it with the action back at idle, where the next press must find
// it.
constexpr int32_t kClickMs = 500;
constexpr int32_t kClickSlop = 6;
constexpr int32_t kStatusTable = 16;

// The action has to be set to idle explicitly: zero is kMarkerAction_StraightUndecided, so a
// zero-filled state would look like a press in progress.
AnnotateState gAnnotate = {nullptr, 0, 0, 0, kNullMemRef, kMarkerAction_Idle};

bool InkOn() { return (gModalStates & CollectingInkFrontmostSketch_Modality) != 0; }
// The erase modifier counts only while ink is being collected; with ink off the same press draws
// or acts on the object under it.
bool Erasing(uint16_t modifiers) { return InkOn() && (modifiers & kMouseMod_Erase); }

bool IsA(GObj g, int32_t genus) { return Genus_IsA(GObj_Deref(g)->genus, genus); }
int32_t KindOf(GObj g) { return GObj_Deref(g)->kind; }
// A straight passes here even without a path row, which is why the AddTick step looks for the row
// again before it constructs a tick.
bool IsStraightOrPath(GObj g) { return IsA(g, Straight_Genus) || PathAPI_RowOf(g) != nullptr; }

// Paths are hit on their edges only: a press inside a polygon or a disc draws ink.
int MarkerHitFilter(GObj g, INT_Point point, int32_t) {
  if (IsA(g, Point_Genus) || IsA(g, Straight_Genus) || IsA(g, OrnamentalMarker_Genus)) return 1;
  if (!PathAPI_RowOf(g)) return 0;
  switch (KindOf(g)) {
    case PolygonKind:
      return PolygonPath_IsEdgeHit(point, g) ? 1 : 0;
    case ArcInteriorKind:
      return ArcInterior_IsEdgeHit(point, g);
    case CircleInteriorKind: {
      const CircleData* c = Circle_Data(g);
      // The tolerance is a style radius rounded up to whole pixels, so a radius of 3.2 accepts
      // presses up to 4 pixels from the circumference.
      const auto near = static_cast<int32_t>(std::ceil(PointStyleMetrics_Row(2).radius));
      return Circle_IsPointNearCircumference_UTIL(point, c->intCenter, c->intRadius, near);
    }
    default:
      return 1;
  }
}

void ShowCursor(int32_t cursor) {
  SketchMouse_SetCursor(cursor);
  Porvane_ShowGenericStatusMessage(kStatusTable, cursor);
}

// The cursor of a press's begin verb goes out through the protocol; later ones are set.
void GiveCursor(int* oCursor, int32_t cursor) {
  if (oCursor)
    *oCursor = cursor;
  else
    ShowCursor(cursor);
}

// Can be called repeatedly: the pointer is cleared with the tracking, so a second call does
// nothing.
void EndAngleTracking(AnnotateState* s) {
  if (!s->angleState) return;
  AngleMouse_EndTracking(s->angleState);
  s->angleState = nullptr;
}

// Each axis is tested by itself, so the click area is a square: a move of (6, 6) is still a click,
// while (7, 0) is a drag.
bool Moved(uint32_t a, uint32_t b) {
  const INT_Point p = MousePoint_Point(a), q = MousePoint_Point(b);
  return std::abs(p.x - q.x) > kClickSlop || std::abs(p.y - q.y) > kClickSlop;
}

void ConstructDraggedAngle(AnnotateState* s) {
  AngleMouseState* angle = s->angleState;
  // The state lets go of the tracking before the construction ends it; otherwise the
  // EndAngleTracking at the end of the idle step would end it a second time.
  s->angleState = nullptr;
  PotentialObjsSpec potential = PotentialObjsSpec_Begin();
  GObj marker = kNullMemRef;
  // The construction ends the angle tracking whatever it makes.
  AngleMouse_ConstructAngleMarker(angle, &potential, &marker);
  PotentialObjsSpec_Commit(&potential);
}

// Enters the new action; whether the gesture goes on.
int advanceToNewAction(int32_t action, GObj gobj, uint32_t* mouse, uint16_t modifiers, int verb, AnnotateState* s,
                       int* oCursor) {
  const int32_t previous = s->action;
  // An undecided path press leaves ink collection running because it may yet become a stroke of
  // that same ink. If it turns out to be a click, entering AddTick comes through here again and
  // ends the collection then.
  if (action != kMarkerAction_PathUndecided && action != kMarkerAction_Ink && action != kMarkerAction_Idle)
    Ink_EndCollectionWithinGesture();
  int keep = 1;
  switch (action) {
    case kMarkerAction_StraightUndecided:
    case kMarkerAction_PathUndecided:
    case kMarkerAction_TickUndecided:
      Porvane_Assert(previous == kMarkerAction_Idle, 1, "advanceToNewAction() expects to start from idle.");
      // Only the undecided actions set the deadline and the press point, so both are meaningful
      // only while one of these is current.
      OS_Ticks_SetDeadline(&s->deadline, kClickMs);
      s->pressPoint = *mouse;
      break;
    case kMarkerAction_AddTick:
      // A click on a straight had angle tracking started at the press in case it became a drag; it
      // is dropped before the tick is made.
      if (previous == kMarkerAction_StraightUndecided) EndAngleTracking(s);
      if (gobj && PathAPI_RowOf(gobj)) PathMarkTool_ConstructOnPath(gobj, *mouse, modifiers);
      keep = 0;
      break;
    case kMarkerAction_CycleTick:
      PathMarker_CycleMarkCount(gobj, *mouse, modifiers);
      keep = 0;
      break;
    // Entered straight from the press, not from a release: the marks change on mouse down and the
    // gesture is over at once.
    case kMarkerAction_CycleAngle:
      AngleMarker_CycleMarkCount(gobj, *mouse, modifiers);
      keep = 0;
      break;
    case kMarkerAction_DragAngle:
      GiveCursor(oCursor, kMarkerCursor_Angle);
      break;
    case kMarkerAction_Ink:
      s->action = action;
      // A path press that became a drag never sent the ink its mouse down. It is sent here first,
      // so that collection and a stroke are started before the drag and the later mouse up, which
      // asserts that ink is on.
      if (verb == MOUSE_DRAG_verb) {
        // Reached by a drag: the ink starts as if pressed here.
        int cursor = kMarkerCursor_Pressed;
        InkMouseTracker(gobj, mouse, modifiers, MOUSE_DOWN_verb, s, &cursor);
        ShowCursor(cursor);
      }
      keep = InkMouseTracker(gobj, mouse, modifiers, verb, s, oCursor);
      break;
    case kMarkerAction_DragTick:
      PathMarkUI_PathMarkerDragHandler(gobj, *mouse, modifiers, MOUSE_DOWN_verb);
      break;
    case kMarkerAction_Idle:
      // Going idle closes whatever was under way. The undecided path and tick presses have nothing
      // open, so they fall to the default.
      switch (previous) {
        case kMarkerAction_StraightUndecided:
          EndAngleTracking(s);
          break;
        case kMarkerAction_DragAngle:
          // Only a release makes the angle marker; a cancel or any other verb discards the
          // tracking and constructs nothing.
          if (verb == MOUSE_UP_verb && s->angleState)
            ConstructDraggedAngle(s);
          else
            EndAngleTracking(s);
          break;
        case kMarkerAction_Ink:
          InkMouseTracker(gobj, mouse, modifiers, verb == CANCEL_verb ? CANCEL_verb : MOUSE_UP_verb, s, nullptr);
          break;
        case kMarkerAction_DragTick:
          PathMarkUI_PathMarkerDragHandler(gobj, *mouse, modifiers, CANCEL_verb);
          break;
        default:
          break;
      }
      EndAngleTracking(s);  // nothing may outlive the gesture
      keep = 0;
      break;
    default:
      Porvane_AssertFormatted(0, 1, action, "advanceToNewAction() doesn't know action %li.");
      keep = 0;
      action = kMarkerAction_Idle;
  }
  s->action = action;
  // A finished click leaves the tool idle.
  if (!keep && action != kMarkerAction_Idle) s->action = kMarkerAction_Idle;
  return keep;
}

int EndGesture(GObj gobj, uint32_t* mouse, uint16_t modifiers, int verb, AnnotateState* s) {
  return advanceToNewAction(kMarkerAction_Idle, gobj, mouse, modifiers, verb, s, nullptr);
}

int Press(uint32_t* mouse, uint16_t modifiers, AnnotateState* s, int* oCursor) {
  // A press during an unfinished gesture cancels that gesture and does nothing else; the user has
  // to press again.
  if (s->action != kMarkerAction_Idle) {
    Porvane_AssertFormatted(0, 1, s->action, "Annotate_TrackHandler() pressed during action %li.");
    return EndGesture(s->hoverObject, mouse, modifiers, CANCEL_verb, s);
  }
  const bool erase = Erasing(modifiers);
  GiveCursor(oCursor, erase ? kMarkerCursor_Erase : kMarkerCursor_Pressed);
  if ((modifiers & kMouseMod_EndsInk) && InkOn()) Ink_EndCollectionWithinGesture();
  const GObj gobj = AnnotationTool_ObjectUnderMouse(*mouse);
  s->hoverObject = gobj;
  // Ink is what remains when nothing below matches: empty space, an erasing press, or a hit such
  // as a point no angle can start from.
  int32_t action = kMarkerAction_Ink;
  if (gobj && !erase) {
    int32_t mode = 0;
    const INT_Point at = MousePoint_Point(*mouse);
    // Eligibility alone is not enough: if the tracking fails to start, the press falls through to
    // the next tests, and a straight is then treated as a plain path, whose drag draws ink. When
    // it starts, a straight drag still waits to be told from a click, while the other mode drags
    // the angle from the press on.
    if (AngleMouse_IsEligible(gobj, &at, &mode) &&
        AngleMouse_CommenceDragTrackingAngle(&s->angleState, gobj, *mouse, 1)) {
      GiveCursor(oCursor, kMarkerCursor_Angle);
      action = mode == kAngleMouse_StraightDrag ? kMarkerAction_StraightUndecided : kMarkerAction_DragAngle;
    } else if (IsStraightOrPath(gobj)) {
      GiveCursor(oCursor, kMarkerCursor_Tick);
      action = kMarkerAction_PathUndecided;
    } else if (KindOf(gobj) == PathMarkerKind) {
      GiveCursor(oCursor, kMarkerCursor_ChangeTick);
      action = kMarkerAction_TickUndecided;
    } else if (KindOf(gobj) == AngleMarkerKind) {
      GiveCursor(oCursor, kMarkerCursor_ChangeAngle);
      action = kMarkerAction_CycleAngle;
    }
  }
  return advanceToNewAction(action, gobj, mouse, modifiers, MOUSE_DOWN_verb, s, oCursor);
}

int Drag(uint32_t* mouse, uint16_t modifiers, AnnotateState* s) {
  const GObj gobj = s->hoverObject;
  switch (s->action) {
    case kMarkerAction_StraightUndecided:
    case kMarkerAction_PathUndecided:
    case kMarkerAction_TickUndecided: {
      // Time is checked only when a drag or release arrives, so holding still past 500 ms changes
      // nothing by itself. A straight press also becomes a drag as soon as its angle is valid,
      // however short the move.
      const bool decided = Moved(*mouse, s->pressPoint) || OS_Ticks_DeadlinePassed(s->deadline) ||
                           (s->action == kMarkerAction_StraightUndecided && s->angleState && s->angleState->valid);
      if (!decided) return 1;
      // Indexed by the undecided action's own value, 0 to 2: a path press (1) becomes ink and a
      // tick press (2) becomes a tick drag. Renumbering those actions would break the lookup.
      static constexpr int32_t kDragOf[] = {kMarkerAction_DragAngle, kMarkerAction_Ink, kMarkerAction_DragTick};
      if (!advanceToNewAction(kDragOf[s->action], gobj, mouse, modifiers, MOUSE_DRAG_verb, s, nullptr)) return 0;
      break;
    }
    default:
      break;
  }
  // Reached in the same call that decided the drag, so the new action handles this mouse position
  // too instead of waiting for the next one.
  switch (s->action) {
    case kMarkerAction_DragAngle:
      if (s->angleState) AngleMouse_UpdateTracking(s->angleState, *mouse, modifiers);
      return 1;
    case kMarkerAction_Ink:
      return InkMouseTracker(gobj, mouse, modifiers, MOUSE_DRAG_verb, s, nullptr);
    case kMarkerAction_DragTick:
      PathMarkUI_PathMarkerDragHandler(gobj, *mouse, modifiers, MOUSE_DRAG_verb);
      return 1;
    default:
      Porvane_AssertFormatted(0, 1, s->action, "Annotate_TrackHandler() not expecting drags in action %li.");
      return EndGesture(gobj, mouse, modifiers, CANCEL_verb, s);
  }
}

int Release(uint32_t* mouse, uint16_t modifiers, AnnotateState* s) {
  const GObj gobj = s->hoverObject;
  // Distance needs no test here, because a drag beyond the slop has already left the undecided
  // action. An undecided press released after the deadline makes no mark and just goes idle.
  const bool click = !OS_Ticks_DeadlinePassed(s->deadline);
  switch (s->action) {
    case kMarkerAction_StraightUndecided:
    case kMarkerAction_PathUndecided:
      if (click) return advanceToNewAction(kMarkerAction_AddTick, gobj, mouse, modifiers, MOUSE_UP_verb, s, nullptr);
      break;
    case kMarkerAction_TickUndecided:
      if (click) return advanceToNewAction(kMarkerAction_CycleTick, gobj, mouse, modifiers, MOUSE_UP_verb, s, nullptr);
      break;
    default:
      break;
  }
  return EndGesture(gobj, mouse, modifiers, MOUSE_UP_verb, s);
}

}  // namespace

GObj AnnotationTool_ObjectUnderMouse(uint32_t mouse) {
  if (!gSketch) return kNullMemRef;
  GObjHitFilter filter{};
  filter.postFilter = MarkerHitFilter;
  return GObjectHit(MousePoint_Point(mouse), nullptr, 1, nullptr, &filter);
}

int AnnotationTool_NeedsGestureTracking(GObj gobj, int situation, uint32_t* mouse, uint16_t modifiers, int,
                                        int* oCursor, Gesture* oGesture) {
  Porvane_Assert(situation == 0, 2, "AnnotationTool_NeedsGestureTracking() not yet multi-touch savvy.");
  int32_t cursor = kMarkerCursor_Ink;
  // These tests follow the order used in Press, so that the cursor promises what the press will
  // do; a change to one order needs the same change in the other.
  if (gobj) {
    int32_t mode = 0;
    const INT_Point at = MousePoint_Point(*mouse);
    if (AngleMouse_IsEligible(gobj, &at, &mode))
      cursor = mode == kAngleMouse_StraightDrag ? kMarkerCursor_TickOrAngle : kMarkerCursor_Angle;
    else if (IsStraightOrPath(gobj))
      cursor = kMarkerCursor_Tick;
    else if (KindOf(gobj) == PathMarkerKind)
      cursor = kMarkerCursor_ChangeTick;
    else if (KindOf(gobj) == AngleMarkerKind)
      cursor = kMarkerCursor_ChangeAngle;
  }
  const bool erase = Erasing(modifiers);
  if (erase) cursor = kMarkerCursor_Erase;
  *oCursor = cursor;
  // Whether this hover would erase, so that the gesture ends (and the cursor changes) when
  // Shift or the ink state changes.
  gAnnotate.eraseAtHover = erase ? 1 : 0;
  // The tracker compares later hovers with this object and ends when it differs.
  gAnnotate.hoverObject = gobj;
  *oGesture = Gesture{Annotate_TrackHandler, &gAnnotate};
  return 1;
}

int Annotate_TrackHandler(uint32_t* mouse, uint16_t modifiers, int verb, void* state, int* oCursor) {
  auto* s = static_cast<AnnotateState*>(state);
  // A cancel is let through whatever the current tool, so that a gesture can still be closed after
  // the tool has changed.
  if (verb != CANCEL_verb && gCurrentToolKind != kTool_Marker) {
    Porvane_Assert(0, 1, "Annotate_TrackHandler() called when the marker tool isn't current.");
    return EndGesture(s->hoverObject, mouse, modifiers, CANCEL_verb, s);
  }
  switch (verb) {
    case HOVER_verb:
      // Hovering goes on only while both the erase state and the object hit are unchanged.
      if ((Erasing(modifiers) ? 1 : 0) == s->eraseAtHover && AnnotationTool_ObjectUnderMouse(*mouse) == s->hoverObject)
        return 1;
      return EndGesture(s->hoverObject, mouse, modifiers, verb, s);
    case MOUSE_DOWN_verb:
      return Press(mouse, modifiers, s, oCursor);
    case MOUSE_DRAG_verb:
      return Drag(mouse, modifiers, s);
    case MOUSE_UP_verb:
      return Release(mouse, modifiers, s);
    case CANCEL_verb:
      return EndGesture(s->hoverObject, mouse, modifiers, verb, s);
    default:
      return 1;
  }
}

int InkMouseTracker(GObj, uint32_t*, uint16_t modifiers, int verb, AnnotateState*, int* oCursor) {
  switch (verb) {
    case MOUSE_DOWN_verb: {
      // Read before the collection bit is set below, so the press that starts a collection always
      // draws, even with the erase modifier down.
      const bool erasing = Erasing(modifiers);
      GiveCursor(oCursor, kMarkerCursor_Pressed + (erasing ? 1 : 0));
      // The bit stays set when a stroke ends, so later strokes join the same collection and only
      // its first press clears the selection, unless the extend modifier is held.
      if (!InkOn()) {
        if (!(modifiers & kMouseMod_Extend)) DeselectAll();
        gModalStates |= CollectingInkFrontmostSketch_Modality;
        Ink_SendEvent(kInkEvent_StartCollection);
      }
      Ink_SendEvent(erasing ? kInkEvent_StartErasingStroke : kInkEvent_StartDrawingStroke);
      return 1;
    }
    case MOUSE_DRAG_verb:
      return 1;  // the samples come from the front end
    case MOUSE_UP_verb:
    case CANCEL_verb:
      Porvane_Assert(InkOn(), 1, "InkMouseTracker() found not CollectingInkFrontmostSketch_Modality on mouse up.");
      Ink_SendEvent(kInkEvent_EndStroke);
      return 0;
    default:
      Porvane_Assert(0, 2,
                     "InkMouseTracker() not expecting HOVER or other events; these should be managed by "
                     "Annotate_TrackHandler.");
      return 0;
  }
}

const AnnotateState& Annotate_State() { return gAnnotate; }
