// The sketch's mouse dispatch. The state is one set of module variables for the process:
// there is one mouse, whatever sketch it is over, and every entry works on the current
// sketch, made current by the front end around the call.
//
// Invariants:
// - one action runs at a time; actions 5 and 9 are set and cleared only by their owners
//   (the playback engine, drag and drop) through SketchCurrentSketchMouseAction;
// - while action 3 or 4 runs, gMouse.gesture holds the tracker and its state; a tracker
//   that returned 0 or was sent MOUSE_UP_verb or CANCEL_verb has freed its state, and the
//   dispatch forgets the gesture at once;
// - the marquee and caption-frame effects are queued exactly while actions 10 and 7 run;
//   the saved-selection thread exists exactly while action 10 runs.
#include "sketch/sketch_mouse.h"

#include <cstdlib>

#include "app/selection_status.h"
#include "app/status.h"
#include "books/prefs.h"
#include "dialogs/properties_dialog.h"
#include "drag/affect_pool.h"
#include "drag/user_drag.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "graphing/axis_tick_drag.h"
#include "labels/label_drag.h"
#include "labels/label_placement.h"
#include "mfs/mfs_template_params.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"
#include "porvane/ui_metrics.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/arrow_tool.h"
#include "scripts/play.h"
#include "scripts/tools.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "split/split_merge.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_text_clicks.h"
#include "sketch/sketch_update.h"
#include "ui/drawing_effects.h"
#include "ui/marker_tool.h"
#include "ui/object_info.h"

namespace {

constexpr int32_t kPressDeadlineMs = 500;  // a press held longer is a drag even without moving
constexpr int32_t kClickSlop = 6;          // pixels the mouse may wander during a click
constexpr int32_t kMinFrameSize = 8;       // a marquee or frame smaller on both sides is empty
constexpr int32_t kLastCursorWithStatus = 33;
constexpr int32_t kStatusTable = 16;
constexpr int32_t kLabelPropertiesPage = 1;
// Stored as the last tool point, this makes the distance test in HandleDrawingToolMouseMotion see
// a far move: with the mouse at x 100 the distance is 32867, well over the slop of 6, so the tool
// is reactivated.
constexpr INT_Coord kForceToolUpdateX = -32767;
constexpr INT_Coord kAbortPoint = -32700;
constexpr int32_t kDragUndoTextBase = 23;  // 23 translate, 24 rotate, 25 dilate
constexpr int32_t kAxisRescaleUndoText = 17;
constexpr int32_t kCannotDragError = 138;
constexpr int32_t kFixedAxisError = 141;
constexpr int32_t kMouseOverTextCapacity = 256;

// Cursor ids (each also names its status entry in table 16 up to 33).
enum : int32_t {
  kCursor_Arrow = 0,
  kCursor_OverObject = 1,
  kCursor_Button = 3,
  kCursor_ContextEmpty = 4,
  kCursor_ContextObject = 5,
  kCursor_NewCaption = 9,
  kCursor_LabelToggle = 10,
  kCursor_Label = 11,
  kCursor_Text = 12,
  kCursor_ScrollReady = 14,
  kCursor_Scrolling = 15,
  kCursor_Balloon = 22,
  // The rescale cursors lie above kLastCursorWithStatus (33) and so have no status entry of their
  // own; whoever sets them must name another entry, as ReportMouseOverObject does with
  // kStatus_RescaleAxis.
  kCursor_HorizontalRescale = 35,
  kCursor_VerticalRescale = 36,
};
// Status entries of table 16 beyond the cursors'.
enum : int32_t {
  kStatus_CaptionMargin = 32,
  kStatus_EditText = 34,
  kStatus_StopEditing = 35,
  kStatus_InsertLink = 36,
  kStatus_CannotEdit = 37,
  kStatus_DragOrSelectLabelled = 38,
  kStatus_IntersectionHere = 46,
  kStatus_StopAction = 47,
  kStatus_RescaleAxis = 62,
};

// State of GObjDragging_GestureHandler from press to release. SetUpPotentialDrag allocates it and
// EndObjectGesture frees it. While dragging is 0 the press may still turn out to be a click.
struct PotentialDragState {
  int32_t dragging;
  OS_Tick deadline;
  uint32_t pressPoint;
  int32_t extend;
  GObj dragObject;
  // A selected object at the press: null, the pressed object itself, or another one at the same
  // place. The release compares it with dragObject to choose between deselecting and stepping to
  // the coincident object.
  GObj selectedUnder;
  // Set only for a press on an axis's tick label. The drag then moves dragObject, which
  // AxisKind_CanTickLabelDrag named, and the selection is left alone.
  GObj axis;
};

// What the latest press hit, together with the sketch, its topology counter and the tool at that
// moment, so that a reader of SketchMouse_PressMemory can tell whether the situation is still the
// same.
struct LastPress {
  Sketch* sketch;
  int32_t constructionCount;
  int32_t tool;
  GObj pressed;
  GObj coincident;
  int32_t onLabel;
};

// The inputs of the last SketchMouseAt that did any work. The motion frame is among them because
// objects can move under a mouse that stands still, which calls for a new look.
struct HoverCache {
  uint16_t modifiers;
  uint32_t point;
  int32_t frame;
  int32_t tool;
  const Sketch* sketch;
};

SketchMouseState gMouse = {};
int32_t gSavedAction = 0;        // the action a scroll interrupted
OS_Tick gPressDeadline = 0;      // of action 6
DrawingEffect gMarqueeEffect = {};
DrawingEffect gCaptionEffect = {};
WebThread gSavedSelection = kEmptyThread;
HoverCache gHover = {};
// Set when something the hover cache does not hold has changed, such as the action or the tracker.
// The next SketchMouseAt then does its work even if position, modifiers, frame, tool and sketch
// are the same.
bool gMouseAtStale = true;
INT_Point gLastToolPoint = {kForceToolUpdateX, 0};
// Set when a click ends the tool's playback with the button still down. Motion up to the release
// would otherwise start the tool again at once.
bool gSuppressToolReactivation = false;
LastPress gLastPress = {};
int32_t gHoverWhileDownReports = 1;
StatusManufacturer gMouseOverStatus = {nullptr, 0};
GObj gMouseOverObject = kNullMemRef;
bool gMouseOverDiffers = false;
bool gMouseOverIntersection = false;

// The axes are tested separately, so the slop is a square: from (100, 100) the point (106, 94) is
// still a click, while (107, 100) is not.
bool WithinClickSlop(uint32_t a, uint32_t b) {
  const INT_Point p = MousePoint_Point(a);
  const INT_Point q = MousePoint_Point(b);
  return std::abs(p.x - q.x) <= kClickSlop && std::abs(p.y - q.y) <= kClickSlop;
}

// The rectangle spanned by the two points; empty when it is small on both sides.
INT_Rect SpannedFrame(uint32_t a, uint32_t b) {
  const INT_Point p = MousePoint_Point(a);
  const INT_Point q = MousePoint_Point(b);
  INT_Rect r{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  // Both sides must be small: 7 x 7 becomes empty, but 7 x 200 stays, so a thin marquee still
  // selects.
  if (r.right - r.left < kMinFrameSize && r.bottom - r.top < kMinFrameSize) SetEmptyRect_UTIL(&r);
  return r;
}

void InvalidateIfNotEmpty(const INT_Rect& r) {
  if (!EmptyRect_UTIL(&r)) Sketch_InvalidateRect(&r);
}

void ShowStatusEntry(int32_t entry) { Porvane_ShowGenericStatusMessage(kStatusTable, entry); }

void SetCursor(int32_t cursor, int32_t statusEntry) {
  gMouse.cursor = cursor;
  ShowStatusEntry(statusEntry);
}

// A tracker that accepted a begin verb named its cursor; unless it set the status itself
// during the call, the cursor's own status entry is shown.
void TakeTrackerCursor(int32_t cursor, int32_t statusCountBefore, const char* contractMessage) {
  gMouse.cursor = cursor;
  // A changed count means that the tracker wrote its own status line, which the cursor's entry
  // would overwrite.
  if (Status_GetChangeCount() != statusCountBefore) return;
  if (cursor <= kLastCursorWithStatus)
    ShowStatusEntry(cursor);
  else
    Porvane_Assert(false, 1, contractMessage);
}

void ForgetGesture() {
  // The state is dropped, not freed: by the tracker contract the tracker has already freed it.
  // Call this only after the tracker has returned 0 or got a release or cancel, or the state
  // leaks.
  gMouse.gesture = Gesture{};
  gMouse.action = kMouseAction_None;
  gMouseAtStale = true;
}

// Sends the verb to the installed tracker and forgets the gesture when it ends.
int SendToTracker(int verb, uint16_t modifiers, uint32_t point) {
  uint32_t mouse = point;
  // The null cursor marks a verb that begins nothing; GObjDragging_GestureHandler asserts on it. A
  // gesture without a tracker counts as ended, so it is forgotten as well.
  const int keep = gMouse.gesture.tracker ? gMouse.gesture.tracker(&mouse, modifiers, verb, gMouse.gesture.state, nullptr) : 0;
  if (!keep || verb == MOUSE_UP_verb || verb == CANCEL_verb) ForgetGesture();
  return keep;
}

void CancelArmedTracker() {
  // Only a tracker armed by hovering is cancelled. A gesture with a press behind it runs on, so
  // this may be called at any time without breaking a drag.
  if (gMouse.action != kMouseAction_HoverGesture) return;
  SendToTracker(CANCEL_verb, 0, gMouse.mouseAt);
  gMouse.cursor = kCursor_Arrow;
}

void RememberPress(GObj pressed, GObj coincident, int32_t onLabel) {
  gLastPress = LastPress{gSketch, gSketch->topologyCounter, gCurrentToolKind, pressed, coincident, onLabel};
}

// --- Drawing effects of the marquee and the caption frame.

void RenderMarqueeEffect(DrawingEffect*, const INT_Rect* area, OS_DrawingWindow* window) {
  // The effect is queued by ArrowPress while the marquee is still empty, and the frame shrinks to
  // empty again when the mouse returns to the press, so there may be nothing to draw.
  if (!EmptyRect_UTIL(&gMouse.marquee) && RectsIntersect_UTIL(&gMouse.marquee, area))
    OS_Draw_RenderSelectionMarquee(&gMouse.marquee, area, window, 0);
}

void RenderCaptionFrameEffect(DrawingEffect*, const INT_Rect* area, OS_DrawingWindow* window) {
  if (!EmptyRect_UTIL(&gMouse.captionFrame) && RectsIntersect_UTIL(&gMouse.captionFrame, area))
    OS_Draw_RenderSizeBoxFrame(&gMouse.captionFrame, area, window, 0);
}

// --- The selection marquee.

const INT_Rect& DrawnBounds(const GObjRecord* rec) {
  return GObjKind_Row(rec->kind).secondBounds ? rec->secondBounds : rec->bounds;
}

// Rebuilds the selection from the one saved at the press plus what the marquee touches now.
// Starting afresh each time is what deselects an object again when a shrinking marquee leaves it.
void SelectMarqueeObjects() {
  INT_Rect grown = gMouse.marquee;
  if (!EmptyRect_UTIL(&grown)) {
    // Both the bounds test and the kind's exact test below use the grown rectangle. With a
    // gMaxStyleExtent of 4, a marquee spanning 10 to 50 reaches from 6 to 54.
    grown.left = static_cast<INT_Coord>(grown.left - gMaxStyleExtent);
    grown.top = static_cast<INT_Coord>(grown.top - gMaxStyleExtent);
    grown.right = static_cast<INT_Coord>(grown.right + gMaxStyleExtent);
    grown.bottom = static_cast<INT_Coord>(grown.bottom + gMaxStyleExtent);
  }
  DeselectAll();
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(gSavedSelection, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj g = static_cast<GObj>(cells[i]);
    const GObjRecord* rec = GObj_Deref(g);
    // An object saved at the press may have become undefined or hidden since, for instance because
    // motion goes on during the marquee.
    if (rec->defined && rec->hidden == 0) Select(g);
  }
  // This comes after the saved selection is back, so that shrinking the marquee to nothing
  // restores the selection of the press instead of leaving none.
  if (EmptyRect_UTIL(&grown)) return;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (!rec->defined || rec->hidden != 0 || GObj_IsSelected(g) || !rec->arrowSelectable) continue;
    // The rectangles are compared first to spare most objects the kind's own test. A kind without
    // an intersectsRect entry cannot be selected by marquee at all.
    if (!RectsIntersect_UTIL(&DrawnBounds(rec), &grown)) continue;
    const GObjIntersectsRectProc test = GObjKind_Row(rec->kind).intersectsRect;
    if (test && test(&grown, g)) Select(g);
  }
}

void FollowMarquee() {
  const INT_Rect frame = SpannedFrame(gMouse.press, gMouse.mouseAt);
  if (!EqualRect_UTIL(&frame, &gMouse.marquee)) {
    // Both frames are invalidated, the old one so that its outline disappears and the new one so
    // that it is drawn.
    InvalidateIfNotEmpty(gMouse.marquee);
    InvalidateIfNotEmpty(frame);
    gMouse.marquee = frame;
    SelectMarqueeObjects();
  } else if (gModalStates & MotionsRunning_Modality) {
    SelectMarqueeObjects();  // objects move under a still marquee
  }
}

// --- Mouse-over status.

bool HasLabelName(GObj gobj) { return GObj_Deref(gobj)->label.state >= kLabelState_ParentalTemp; }

// Builds the status text for the object in gMouseOverObject as a new handle. The text stays null,
// meaning no message, without an object or sketch, when no entry fits, or without memory.
void MouseOverGObjStatusManufactureProc(MemRef* text, const StatusManufacturer*) {
  *text = kNullMemRef;
  const GObj g = gMouseOverObject;
  if (!g || !gSketch) return;
  int32_t sharedGenus = 0;
  int32_t selectedCount = 0;
  const bool sharedKnown = SelectionStatus_GetSharedGenus(&sharedGenus, &selectedCount);
  const bool labelled = HasLabelName(g);
  int32_t entry;
  // The first match wins. An unselected object with no other selected one beneath gives 38 with a
  // label and 39 without; the only selected object gives 40 or 41. One of several selected gives
  // 44 or 45, and a different selected object at the same place 42 or 43, both only when the
  // selection shares a genus.
  if (gMouseOverIntersection)
    entry = kStatus_IntersectionHere;
  else if (!GObj_IsSelected(g) && !gMouseOverDiffers)
    entry = labelled ? 38 : 39;
  else if (!gMouseOverDiffers && selectedCount == 1)
    entry = labelled ? 40 : 41;
  else if (sharedKnown)
    entry = gMouseOverDiffers ? (labelled ? 42 : 43) : (labelled ? 44 : 45);
  else
    return;
  char16_t format[kMouseOverTextCapacity];
  format[0] = 0;
  OS_GetStringAsUTF16(kStatusTable, static_cast<uint16_t>(entry), format, kMouseOverTextCapacity);
  const TemplateParameter params[3] = {
      {kParam_GObjLabel, static_cast<int32_t>(g), 0, nullptr},
      {kParam_GenusName, Sketch_GetGObjDisplayGenus(g), 0, nullptr},
      {kParam_GenusName, sharedGenus, selectedCount > 1, nullptr},
  };
  char16_t out[kMouseOverTextCapacity];
  UTF16_SubstituteParametersByArray(format, out, params, 3, kMouseOverTextCapacity);
  int32_t length = 0;
  while (out[length]) ++length;
  *text = GMem_NewHandle(static_cast<uint32_t>((length + 1) * sizeof(char16_t)), 0, "MouseOverGObjStatus", 0);
  if (!*text) return;
  char16_t* units = GMem_Ptr<char16_t>(*text);
  // The loop runs up to and including length, so the terminator is copied too. A text of 12 units
  // thus takes 26 bytes, which is why the handle is sized with length + 1.
  for (int32_t i = 0; i <= length; ++i) units[i] = out[i];
}

// The module variables are set first because the manufacturer procedure reads them when it is
// asked for the text. In the key, differs contributes 0 when true and all one bits when false, so
// that switching it alone changes the key.
void ShowMouseOverStatus(GObj gobj, bool differs, bool intersection) {
  gMouseOverObject = gobj;
  gMouseOverDiffers = differs;
  gMouseOverIntersection = intersection;
  // The key changes whenever the text could: so the status line rebuilds it only then.
  const int32_t key = static_cast<int32_t>(gobj) ^ gSketch->selectionCounter ^ (static_cast<int32_t>(differs) - 1) ^
                      (static_cast<int32_t>(intersection) << 16) ^ (GObj_Deref(gobj)->label.shown << 3);
  gMouseOverStatus = StatusManufacturer{MouseOverGObjStatusManufactureProc, key};
  Status_SetManufacturer(&gMouseOverStatus, 0);
}

// --- Object drags.

// The drag roots chained (debug lock 0 held): the whole selection when the press extended
// it or pressed a selected object among others, else the pressed object alone.
GObj ChainDragRoots(const PotentialDragState* s) {
  // For an axis drag both fields were cleared at setup, so it gets past this line and drags its
  // single object.
  if (s->extend || s->selectedUnder) return ChainSelections();
  if (!s->axis) DeselectAll();
  // The chain ends at a null link. A link left over from an earlier chain would pull other objects
  // into the drag.
  GObj_Deref(s->dragObject)->chainLink = kNullMemRef;
  return s->dragObject;
}

bool BeginObjectDrag(PotentialDragState* s) {
  // Rescaling an axis is a translation of its drag object, whichever of the three arrow tools is
  // current.
  const int32_t mode = s->axis ? kDragMode_Translate : Tool_GetArrowDragMode();
  // The chain runs through a link inside the objects themselves, so it must stay untouched until
  // BuildAffectPool has read it. The lock covers exactly that stretch.
  Assert_Lock(0, "GObjDragging_GestureHandler()");
  const GObj roots = ChainDragRoots(s);
  const GObj singleRoot = roots && GObj_Deref(roots)->chainLink == kNullMemRef ? roots : kNullMemRef;
  MemRef controlList = kNullMemRef;
  MemRef returnList = kNullMemRef;
  const int32_t built = roots ? BuildAffectPool(roots, 0, mode, &controlList, &returnList) : 0;
  Assert_Unlock(0);
  if (returnList) GMem_DisposeHandle(returnList);  // the drag keeps its own affect list
  if (!built) {
    SoftError_ReportUserError(kCannotDragError, 1);
    return false;
  }
  // Puts back the selection that ChainDragRoots cleared. With A and B selected, a press on C adds
  // C; a plain click leaves all three selected, while a drag deselects them and ends up here with
  // C alone.
  if (!gSketch->selectionHead && !s->axis && singleRoot) Select(singleRoot);
  // The drag mode is added to the base text: mode 1 gives 24, the rotation entry. An axis rescale
  // has an entry of its own.
  const UndoStepSpec description = s->axis ? UndoStepSpec{kAxisRescaleUndoText, -2, 0, nullptr}
                                           : UndoStepSpec{kDragUndoTextBase + mode, -1, 0, nullptr};
  if (!Motion_commenceDrag(s->dragObject, singleRoot, s->pressPoint, controlList, &description, s->axis)) return false;
  s->dragging = 1;
  if (!s->axis) Status_NotifyChanged(0);
  return true;
}

// Frees the state and returns 0, the answer that makes SendToTracker forget the gesture. The state
// must not be touched afterwards, so handlers return this value directly.
int EndObjectGesture(PotentialDragState* s) {
  Porv_free(s);
  return 0;
}

// Tracks a press on an object until it proves to be a click or a drag. It returns 1 to stay
// installed and 0 once its state is freed.
int GObjDragging_GestureHandler(uint32_t* mouse, uint16_t modifiers, int verb, void* state, int* cursor) {
  auto* s = static_cast<PotentialDragState*>(state);
  Porvane_Assert(cursor == nullptr, 1, "GObjDragging_GestureHandler() given a cursor on a verb that begins nothing.");
  switch (verb) {
    case HOVER_verb:
    case MOUSE_DOWN_verb:
      Porvane_Assert(false, 2, "GObjDragging_GestureHandler() not designed to be HOVERED/MOUSE_DOWN'd yet.");
      return 0;
    case MOUSE_DRAG_verb:
      if (!s->dragging) {
        // The press stays a possible click while the mouse is within 6 pixels and 500 milliseconds
        // have not passed. Either one alone starts the drag.
        if (WithinClickSlop(*mouse, s->pressPoint) && !OS_Ticks_DeadlinePassed(s->deadline)) return 1;
        if (!BeginObjectDrag(s)) return EndObjectGesture(s);
      }
      // The first drag step falls through to here as well, so the objects catch up at once with
      // the distance the mouse covered inside the slop.
      Motion_updateDragMouse(mouse, (modifiers & kMouseMod_Constrain) != 0);
      return 1;
    case MOUSE_UP_verb:
      if (s->dragging) {
        // The release position may not have been reported as a drag step, so it is applied before
        // the motion ends.
        Motion_updateDragMouse(mouse, (modifiers & kMouseMod_Constrain) != 0);
        Motion_terminateDrag();
      } else if (s->selectedUnder) {
        // A click among coincident objects selects the next one down.
        if (s->dragObject != s->selectedUnder && !gMouse.doubleClickReselected) {
          Select(s->dragObject);
          // With A selected and B pressed at the same place, a plain click moves the selection
          // from A to B; with the extend modifier both stay selected.
          if (!s->extend) Deselect(s->selectedUnder);
        } else if (GObj_IsSelected(s->selectedUnder)) {
          // Reached when the pressed object is itself the selected one, or when a double click has
          // already dealt with the coincident objects. Clicking a selected object thus takes it
          // out of the selection.
          Deselect(s->selectedUnder);
        }
      }
      return EndObjectGesture(s);
    case CANCEL_verb:
      // A cancelled drag ends through the same call as a released one, only without a last
      // position. A press that never became a drag leaves the selection as the press made it.
      if (s->dragging) Motion_terminateDrag();
      return EndObjectGesture(s);
    default:
      return 1;
  }
}

// Installs the object drag tracker for a press. Pass axis and axisDrag only for a tick label;
// otherwise both are null and hit is what will move.
void SetUpPotentialDrag(GObj hit, GObj selectedUnder, uint16_t modifiers, uint32_t point, GObj axis, GObj axisDrag,
                        int32_t onLabel) {
  auto* s = static_cast<PotentialDragState*>(Porv_malloc(sizeof(PotentialDragState), "setupPotentialDragging"));
  // Without memory the press has no effect: nothing in gMouse or the selection has been changed
  // yet.
  if (!s) return;
  gMouse.trackedGObj = hit;
  gMouse.gesture = Gesture{GObjDragging_GestureHandler, s};
  gMouse.action = kMouseAction_Gesture;
  gMouseAtStale = true;
  s->pressPoint = point;
  if (axis) {
    s->axis = axis;
    s->dragObject = axisDrag;
    s->selectedUnder = kNullMemRef;
    s->extend = 0;
  } else {
    s->axis = kNullMemRef;
    s->dragObject = hit;
    s->selectedUnder = selectedUnder;
    s->extend = (modifiers & kMouseMod_Extend) != 0;
    // An unselected object is selected at the press already, not at the release. If another
    // selected object lies there, the choice between the two waits for the release.
    if (!GObj_IsSelected(hit) && !selectedUnder) Select(hit);
  }
  // The object already selected is remembered as the pressed one and the hit as the coincident
  // one, because a click moves the selection from the first to the second.
  // DoubleClickReselectCoincidentSelection relies on this order to deselect the hit again.
  if (selectedUnder && selectedUnder != hit)
    RememberPress(selectedUnder, hit, 0);
  else
    RememberPress(hit, kNullMemRef, onLabel);
  s->dragging = 0;
  OS_Ticks_SetDeadline(&s->deadline, kPressDeadlineMs);
}

// A press at a potential intersection makes the intersection point and drags it.
void PressAtIntersection(uint16_t modifiers, uint32_t point) {
  GObj first = kNullMemRef;
  GObj second = kNullMemRef;
  int32_t relation = 0;
  // Reads what the hit test in ArrowPress left behind, so no other hit test may come between that
  // one and this call.
  GObjHit_GetLastResult(&first, &second, &relation, nullptr);
  if (!first || !second || !relation) return;
  WebThread parents = kEmptyThread;
  if (!Web_PreallocateThread(2, 2, &parents)) return;
  WebCell* cells = Web_GetThreadCells(parents);
  cells[0] = first;
  cells[1] = second;
  uint16_t flags = 0;
  const GObj made = GObj_CreateFromRelation(relation, nullptr, parents, kEmptyThread, 1, 1, &flags);
  if (!made) return;
  GObj_constrain(made, nullptr, 0);
  Label_AutoShowNewPointLabel(made);
  Sketch_InvalidateGObj(made);
  // From here the new point is an ordinary pressed object: it gets selected, and the same press
  // can go on to drag it.
  SetUpPotentialDrag(made, kNullMemRef, modifiers, point, kNullMemRef, kNullMemRef, 0);
}

void ArrowPress(uint16_t modifiers, uint32_t point) {
  const INT_Point at = MousePoint_Point(point);
  GObj selectedUnder = kNullMemRef;
  uint8_t subregion = 0;
  const GObj hit = GObjectHit(at, &selectedUnder, 0, &subregion, nullptr);
  // The marquee is spanned from this point, so it must be set before the marquee action starts.
  gMouse.press = point;
  if (!hit) {
    RememberPress(kNullMemRef, kNullMemRef, 0);  // a double click here may deselect
    if (!(modifiers & kMouseMod_Extend) && gSketch->selectionHead && !gPrefs.doubleClickDeselection)
      DeselectAll();
    // Emptied before the effect is queued, so that the frame of an earlier marquee is not drawn
    // again before the first drag step.
    SetEmptyRect_UTIL(&gMouse.marquee);
    if (GMem_ReplenishReserve() || !OS_Draw_SupportsMarqueeEffect()) return;
    WebShortType count = 0;
    WebThread saved = kEmptyThread;
    // SelectMarqueeObjects starts from this copy. After a plain press the selection has usually
    // just been cleared, so the marquee replaces it; with the extend modifier the copy holds the
    // old selection and the marquee adds to it. If the copy fails, no marquee starts.
    if (!SelectionsToArgList(&count, &saved, 0)) return;
    gSavedSelection = saved;
    gMouse.action = kMouseAction_SelectionMarquee;
    DrawingEffect_Queue(&gMarqueeEffect, RenderMarqueeEffect, gSketch);
    return;
  }
  if (subregion & kSubregion_OnLabel) {
    // A double click on a label opens the label page of the properties; a single press starts
    // dragging the label instead of its object.
    if (modifiers & kMouseMod_DoubleClick) {
      Dlg_InvokePropertiesDialog(hit, kLabelPropertiesPage, 0, nullptr);
    } else {
      SketchMouse_BeginLabelDrag(hit, point);
      RememberPress(hit, kNullMemRef, 1);
    }
    return;
  }
  // If the axis cannot be rescaled, the first press does nothing visible and only a second one in
  // a row reports the error, since a single press may be accidental.
  if (subregion & kSubregion_OnTickLabel) {
    GObj drag = kNullMemRef;
    if (AxisKind_CanTickLabelDrag(hit, &drag))
      SetUpPotentialDrag(hit, kNullMemRef, modifiers, point, hit, drag, 0);
    else if (SketchMouse_RepeatedProblem(kPressProblem_FixedAxis))
      SoftError_ReportUserError(kFixedAxisError, 1);
    return;
  }
  if (subregion & kSubregion_AtIntersection) {
    PressAtIntersection(modifiers, point);
    return;
  }
  SetUpPotentialDrag(hit, selectedUnder, modifiers, point, kNullMemRef, kNullMemRef, 0);
}

// --- Drawing tools.

// Tools that share their mouse handling answer one class; the others answer themselves.
constexpr int32_t kToolClass_Arrow = 101;
// The class values share one switch with the tool kinds that ToolClass returns unchanged, so they
// must differ from all of those.
constexpr int32_t kToolClass_Drawing = 102;
int32_t ToolClass(int32_t tool) {
  // The range tests here and below depend on the order of the tool kinds: a new kind numbered
  // inside a range takes on that range's mouse handling.
  if (tool >= kTool_ArrowTranslate && tool <= kTool_ArrowDilate) return kToolClass_Arrow;
  if ((tool >= kTool_Point && tool <= kTool_PolygonInterior) || tool == kTool_Custom || tool == Script_Tool)
    return kToolClass_Drawing;
  return tool;
}

bool IsPolygonTool(int32_t tool) { return tool >= PolygonEdges_Tool && tool <= kTool_PolygonInterior; }

void DrawingToolClick(uint16_t modifiers, uint32_t point) {
  if (gMouse.action != kMouseAction_ToolPlayback) {
    const bool suppressed = gSuppressToolReactivation;
    // The flag is cleared before the motion call, which would otherwise refuse to start the tool.
    // The click that finds it set only brings the tool back and is not played.
    gSuppressToolReactivation = false;
    // Forgetting the last point lets the tool start right where it ended; otherwise a click within
    // 6 pixels of that place would be refused.
    gLastToolPoint.x = kForceToolUpdateX;
    HandleDrawingToolMouseMotion(modifiers, point);
    if (suppressed) return;
  }
  // Until a tool can be played the click is not handled.
  if (gMouse.action != kMouseAction_ToolPlayback) return;
  Play_MouseClicked(point, (modifiers & kMouseMod_Extend) != 0, (modifiers & kMouseMod_Constrain) != 0);
  // The click completed the tool. While the button is down, restarting must wait for the release;
  // when the release itself was the click, buttonDown is already 0 and the next motion may start
  // the tool again.
  if (gMouse.action != kMouseAction_ToolPlayback) gSuppressToolReactivation = gMouse.buttonDown != 0;
}

// --- Presses.

void ContextPress(uint16_t modifiers, uint32_t point) {
  const INT_Point at = MousePoint_Point(point);
  gMouse.buttonDown = 0;  // a context press is a whole click
  if (ObjectInfo_BalloonContextPress(point, 1)) return;
  // Running or paused motions survive a context press; the other modal states, such as an open
  // edit session, are ended before the hit test looks at the sketch.
  Modal_TerminateAllStatesExcept(MotionsRunning_Modality | MotionsPaused_Modality);
  if (GObjectHit(at, nullptr, 1, nullptr, nullptr) && !(modifiers & kMouseMod_Extend)) DeselectAll();
  uint8_t subregion = 0;
  GObj hit = GObjectHit(at, nullptr, 1, &subregion, nullptr);
  // A label or tick label does not stand for its object here, so the menu opens as if nothing had
  // been hit.
  if (subregion & (kSubregion_OnLabel | kSubregion_OnTickLabel)) hit = kNullMemRef;
  if (hit && !GObj_IsSelected(hit)) Select(hit);
  // The sketch is redrawn and the commands are brought up to date before the menu opens, because
  // the selection may just have changed.
  OS_Draw_UpdateDirtyRect(0);
  UIC_UpdateStaleCommands();
  OS_ContextMenuClick(point, kNullMemRef, hit);
}

void InfoToolPress(uint16_t modifiers, uint32_t point) {
  const GObj hit = GObjectHit(MousePoint_Point(point), nullptr, 1, nullptr, nullptr);
  ObjectInfoTool_HandleMouse(point, hit, (modifiers & kMouseMod_Extend) ? kInfoMouse_ExtendPress : kInfoMouse_Press,
                             nullptr);
  gMouse.action = kMouseAction_InfoTool;
}

void PressArmedTracker(uint16_t modifiers) {
  const int32_t statusCount = Status_GetChangeCount();
  int cursor = kCursor_Arrow;
  uint32_t mouse = gMouse.mouseAt;
  // Called directly instead of through SendToTracker because a press can begin a gesture and so
  // needs a cursor back. The action becomes a gesture only if the tracker accepts.
  const int accepted = gMouse.gesture.tracker(&mouse, modifiers, MOUSE_DOWN_verb, gMouse.gesture.state, &cursor);
  if (accepted) {
    TakeTrackerCursor(cursor, statusCount,
                      "SketchMouseDown() detects no status despite that cursor not having status of its own -- see "
                      "GestureTracker contract on cursor returns");
    gMouse.action = kMouseAction_Gesture;
  } else {
    // A tracker that declines the press has freed its state, so it is only forgotten here and gets
    // no cancel.
    gMouse.gesture = Gesture{};
    gMouse.action = kMouseAction_None;
  }
  gMouseAtStale = true;
}

void MarkerToolPress(uint16_t modifiers) {
  // SketchMouseDown presses an armed tracker before it gets to the tools, so none is armed at this
  // point. The update is expected to arm one, which then receives the same press.
  SketchMouseUpdate(modifiers);
  if (gMouse.action == kMouseAction_HoverGesture)
    PressArmedTracker(modifiers);
  else
    Porvane_Assert(false, 1,
                   "SketchMouseDown(GenericGObjMouseTool): tool failed to restart tracking on SketchMouseUpdate()---"
                   "ignoring");
}

// --- Drags.

void SketchMouseDrag(uint16_t modifiers) {
  const uint32_t mouse = gMouse.mouseAt;
  switch (gMouse.action) {
    case kMouseAction_LabelDrag:
      Label_Drag(&mouse);
      break;
    case kMouseAction_Scroll: {
      if (!gFrontmostSketch) break;
      const INT_Point press = MousePoint_Point(gMouse.press);
      const INT_Point at = MousePoint_Point(mouse);
      const INT_Rect& frame = gFrontmostSketch->header.windowFrame;
      // The origin moves against the mouse: with the frame's left at 200, a press at x 100 and the
      // mouse now at 80, the new left is 220.
      const INT_Point origin{static_cast<INT_Coord>(frame.left + press.x - at.x),
                             static_cast<INT_Coord>(frame.top + press.y - at.y)};
      OS_SetSketchScrollPosition(&origin);
      break;
    }
    case kMouseAction_Gesture:
      SendToTracker(MOUSE_DRAG_verb, modifiers, mouse);
      break;
    case kMouseAction_ToolPlayback:
      HandleDrawingToolMouseMotion(modifiers, mouse);
      break;
    case kMouseAction_PotentialCaption:
      // Still a possible click. Past the slop or the deadline the press turns into a caption
      // frame, whose first rectangle is set by the next drag step.
      if (WithinClickSlop(mouse, gMouse.press) && !OS_Ticks_DeadlinePassed(gPressDeadline)) break;
      gMouse.action = kMouseAction_CaptionMarquee;
      SetEmptyRect_UTIL(&gMouse.captionFrame);
      DrawingEffect_Queue(&gCaptionEffect, RenderCaptionFrameEffect, gSketch);
      break;
    case kMouseAction_CaptionMarquee: {
      const INT_Rect frame = SpannedFrame(gMouse.press, mouse);
      if (!EqualRect_UTIL(&frame, &gMouse.captionFrame)) {
        InvalidateIfNotEmpty(gMouse.captionFrame);
        InvalidateIfNotEmpty(frame);
        gMouse.captionFrame = frame;
      }
      break;
    }
    case kMouseAction_InfoTool:
      ObjectInfoTool_HandleMouse(mouse, kNullMemRef, kInfoMouse_Drag, nullptr);
      break;
    case kMouseAction_SelectionMarquee:
      FollowMarquee();
      break;
    case kMouseAction_None:
    case kMouseAction_DragAndDrop:
      break;
    default:
      Porvane_AssertFormatted(0, 2, gMouse.action, "SketchMouseDrag() doesn't know how to drag mouseAction #%li.");
  }
}

void ReleaseCaptionFrame(bool normal) {
  // The copy is needed because the module's frame is cleared below, while the caption's place and
  // size are worked out after that.
  const INT_Rect frame = gMouse.captionFrame;
  InvalidateIfNotEmpty(frame);
  DrawingEffect_Dequeue(&gCaptionEffect);
  SetEmptyRect_UTIL(&gMouse.captionFrame);
  // An aborted drag or a frame small on both sides makes no caption, but the effect is already off
  // the queue by now.
  if (!normal || EmptyRect_UTIL(&frame)) return;
  // A frame 100 wide and 40 high gives a caption of 89 by 34. One 20 wide leaves 9, which is under
  // 10, so the width becomes 0.
  int32_t width = frame.right - frame.left - 11;
  int32_t height = frame.bottom - frame.top - 6;
  if (width < 10) width = 0;  // a narrow frame makes a caption sized to its text
  if (height < 0) height = 0;
  Caption_CommenceNewCaptionEditing(frame.left + gDrawMetricCaptionHMargin - 3, frame.top + gDrawMetricCaptionVMargin - 1,
                                    width, height);
}

// Ends the marquee without touching the selection: what the last drag step selected stays, after
// an abort as well as after a release.
void ReleaseMarquee() {
  InvalidateIfNotEmpty(gMouse.marquee);
  Web_DisposeThread(&gSavedSelection);
  gSavedSelection = kEmptyThread;
  DrawingEffect_Dequeue(&gMarqueeEffect);
}

void ReportMouseOverObject(GObj hit, GObj selectedUnder, uint8_t subregion, uint16_t modifiers) {
  // The kind's own tracker is asked first. If it takes the hover, the cursor and status are its
  // business and nothing below may overwrite them.
  if (StartHoveringIfWanted(GObjKind_Row(GObj_Deref(hit)->kind).needsGestureTracking, hit, modifiers)) return;
  const INT_Point at = MousePoint_Point(gMouse.mouseAt);
  if (GObj_Deref(hit)->kind == ActionKind && ActionButton_PointInButton(hit, at)) {
    // The cursor is the same for a running and an idle button; only the status line tells that a
    // click would stop the action.
    const int status = ActionButton_IsActive(hit) ? static_cast<int>(kStatus_StopAction) : static_cast<int>(kCursor_Button);
    SetCursor(kCursor_Button, status);
    return;
  }
  if (subregion & kSubregion_OnLabel) {
    SetCursor(kCursor_Label, kCursor_Label);
    return;
  }
  if (!(subregion & kSubregion_OnTickLabel)) {
    gMouse.cursor = kCursor_OverObject;
    ShowMouseOverStatus(hit, selectedUnder && selectedUnder != hit, (subregion & kSubregion_AtIntersection) != 0);
    return;
  }
  if (AxisKind_CanTickLabelDrag(hit, nullptr)) {
    SetCursor(AxisKind_IsHorizontal(hit) ? kCursor_HorizontalRescale : kCursor_VerticalRescale, kStatus_RescaleAxis);
    return;
  }
  // A tick label that cannot be dragged is shown like empty sketch, with the plain arrow and the
  // selection's status.
  gMouse.cursor = kCursor_Arrow;
  Status_ShowSelectionStatus();
}

void TextToolHover(uint16_t) {
  const INT_Point at = MousePoint_Point(gMouse.mouseAt);
  // Labels are looked up before objects, so a label wins over an object lying at the same point.
  if (GObjHit_FindLabelAt(at)) {
    SetCursor(kCursor_Label, kCursor_Label);
    return;
  }
  uint8_t subregion = 0;
  const GObj hit = GObjectHit(at, nullptr, 1, &subregion, nullptr);
  if (!hit || (subregion & (kSubregion_OnLabel | kSubregion_OnTickLabel))) {
    SetCursor(kCursor_NewCaption, kCursor_NewCaption);
    return;
  }
  const GObjRecord* rec = GObj_Deref(hit);
  switch (GObjKind_Row(rec->kind).textType) {
    case kTextType_Label:
    case kTextType_Axis:
      SetCursor(kCursor_LabelToggle, kCursor_LabelToggle);
      break;
    case kTextType_Caption:
      // These captions are not offered for editing. The cursor is the one for a new caption; only
      // the status line says why.
      if (rec->genus == MultiMeasure_Genus || rec->relation == PeggedText_C)
        SetCursor(kCursor_NewCaption, kStatus_CannotEdit);
      else
        SetCursor(kCursor_Text, kStatus_EditText);
      break;
    case kTextType_Measure:
      if (rec->genus == UniMeasure_Genus || rec->genus == Function_Genus)
        SetCursor(kCursor_Text, kStatus_EditText);
      else
        SetCursor(kCursor_NewCaption, kStatus_CannotEdit);
      break;
    case kTextType_Button:
      SetCursor(kCursor_Text, kStatus_EditText);
      break;
    case kTextType_Table:
    case kTextType_None:
      SetCursor(kCursor_NewCaption, kCursor_NewCaption);
      break;
    default:
      Porvane_Assert(false, 1, "SketchMouseUpdate() doesn't know this text-type.");
  }
}

void EditSessionHover() {
  Porvane_Assert((gModalStates & MFSEditing_Modality) != 0, 1,
                 "SketchMouseUpdate() finds an edit session without its modal state.");
  INT_Rect frame;
  const INT_Point at = MousePoint_Point(gMouse.mouseAt);
  // The rectangle is the inflated one, so the text cursor already appears slightly outside the
  // text itself.
  if (SketchMFS_GetSessionRect(gSketch->editSession, &frame) && PtInRect_UTIL(at, &frame)) {
    gMouse.cursor = kCursor_Text;
    Status_NotifyChanged(0);  // the session describes itself
  } else {
    SetCursor(kCursor_Arrow, kStatus_StopEditing);
  }
}

}  // namespace

// --- Entries.

void SketchMouseAt(uint16_t modifiers, uint32_t point) {
  Porvane_Assert(gSketch != nullptr && gSketchIsFrontmost, 2, "SketchMouseAt() called with no frontmost sketch.");
  const int32_t frame = gSketch->motion.motionFrame;
  if (!gMouseAtStale && gHover.modifiers == modifiers && gHover.point == point && gHover.frame == frame &&
      gHover.tool == gCurrentToolKind && gHover.sketch == gSketch)
    return;
  // Cleared before the work and not after it, because the calls below can mark the position stale
  // again, for example when a tracker is armed or ends.
  gMouseAtStale = false;
  gHover = HoverCache{modifiers, point, frame, gCurrentToolKind, gSketch};
  gMouse.mouseAt = point;
  // A running action gets the motion whether the button is down or not: tool playback, for one,
  // follows the mouse between clicks. An armed tracker is not a drag and goes to the update.
  if (gMouse.action != kMouseAction_None && gMouse.action != kMouseAction_HoverGesture) {
    SketchMouseDrag(modifiers);
  } else if (!gMouse.buttonDown) {
    SketchMouseUpdate(modifiers);
  } else if (gMouse.action == kMouseAction_HoverGesture && gHoverWhileDownReports > 0) {
    // An armed tracker should have been pressed or dropped once the button is down. This is
    // reported once and then passed over, since it would recur with each motion.
    Porvane_AssertFormatted(0, 1, gHoverWhileDownReports, "AssertLimited(%d): Unexpected HOVERING while sketchMouseDown.");
    --gHoverWhileDownReports;
  }
}

void SketchMouseDown(uint16_t modifiers, uint32_t point) {
  if (!gSketch) return;
  MergeAnimation_Finish();  // a click ends a merge's slide before it acts
  // The position is worked through first, so that a tracker belonging to this very place is armed
  // by the time the press is dispatched, even if no motion was reported before it.
  if (!gMouse.buttonDown)
    SketchMouseAt(modifiers, point);
  else
    SketchMouseUp(modifiers, point);  // the release was lost
  gMouse.buttonDown = 1;
  // The memory of the previous press ends here; whoever needs it to judge a double click must read
  // SketchMouse_PressMemory before this call.
  gLastPress = LastPress{};
  if (Porvane_ReportIfMemoryLow()) return;
  // Problems are carried over by one press only, so a press without a problem in between makes the
  // next one count as a first again.
  gMouse.previousProblem = gMouse.currentProblem;
  gMouse.currentProblem = kPressProblem_None;
  gMouse.mouseAt = point;
  if (modifiers & kMouseMod_Scroll) {
    // Scrolling may interrupt another action, such as tool playback. It is kept aside here and
    // SketchMouseRelease puts it back.
    gSavedAction = gMouse.action;
    gMouse.action = kMouseAction_Scroll;
    gMouse.press = point;
    SetCursor(kCursor_Scrolling, kCursor_Scrolling);
    return;
  }
  if (modifiers & kMouseMod_Context) {
    ContextPress(modifiers, point);
    return;
  }
  if (gMouse.action == kMouseAction_HoverGesture) {
    PressArmedTracker(modifiers);
    return;
  }
  // An open edit session takes the press whatever the current tool is; the tools see no presses
  // until it has ended.
  if (gSketch->editSession) {
    SendClickToMfsSession(&point, gSketch->editSession, modifiers);
    return;
  }
  switch (ToolClass(gCurrentToolKind)) {
    case kToolClass_Arrow:
      if (gMouse.action == kMouseAction_None) ArrowPress(modifiers, point);
      break;
    case kToolClass_Drawing:
      DrawingToolClick(modifiers, point);
      break;
    case kTool_Information:
      InfoToolPress(modifiers, point);
      break;
    case kTool_Text:
      HandleTextToolMousePress(point, (modifiers & kMouseMod_DoubleClick) != 0);
      break;
    case kTool_Marker:
      MarkerToolPress(modifiers);
      break;
    default:
      Porvane_AssertFormatted(0, 2, gCurrentToolKind, "SketchMousePress() doesn't recognize tool (%li).");
  }
  OS_Draw_UpdateDirtyRect(0);
}

void SketchMouseUp(uint16_t modifiers, uint32_t point) {
  // A release whose press was already used up, by a context press or SketchMouse_ConsumeClick, is
  // ignored here.
  if (!gMouse.buttonDown) return;
  // Cleared before the release is dispatched, because DrawingToolClick reads it to tell a release
  // from a press.
  gMouse.buttonDown = 0;
  if (!gSketch) return;
  gMouse.mouseAt = point;
  SketchMouseRelease(modifiers, point, true);
  // The flag covers just the double click that set it, and must outlive the dispatch above, where
  // the object drag tracker reads it.
  gMouse.doubleClickReselected = 0;
  OS_Draw_UpdateDirtyRect(0);
  // Hovers again at once, so that cursor, status and armed tracker suit the place without waiting
  // for the next motion.
  SketchMouseUpdate(modifiers);
}

void SketchMouseRelease(uint16_t modifiers, uint32_t point, bool normal) {
  switch (gMouse.action) {
    case kMouseAction_None:
      gSuppressToolReactivation = false;
      return;
    case kMouseAction_LabelDrag:
      Label_FinishDrag(&point);
      break;
    case kMouseAction_Scroll:
      SketchMouseAt(0, point);
      gMouse.action = gSavedAction;
      gSavedAction = kMouseAction_None;
      if (normal) {
        Status_NotifyChanged(0);
        SketchMouseUpdate(modifiers);
        gMouseAtStale = true;
      } else {
        // After an aborted scroll the interrupted action is ended as well. The saved action has
        // been reset by now, so this goes only one level deeper.
        SketchMouseRelease(modifiers, point, false);
      }
      return;
    case kMouseAction_HoverGesture:
      SendToTracker(CANCEL_verb, modifiers, point);
      break;
    case kMouseAction_Gesture:
      SendToTracker(normal ? MOUSE_UP_verb : CANCEL_verb, modifiers, point);
      break;
    case kMouseAction_ToolPlayback:
      // For drawing tools other than the polygon ones the release is played as a click too, so
      // press, drag and release can give a start and an end. Polygon tools take only the presses.
      if (!IsPolygonTool(gCurrentToolKind)) DrawingToolClick(modifiers, point);
      gSuppressToolReactivation = false;
      // The action is left as it is, since only the playback engine may clear it.
      return;
    case kMouseAction_PotentialCaption:
      break;
    case kMouseAction_CaptionMarquee:
      ReleaseCaptionFrame(normal);
      break;
    case kMouseAction_InfoTool:
      ObjectInfoTool_HandleMouse(point, kNullMemRef, kInfoMouse_Release, nullptr);
      break;
    case kMouseAction_DragAndDrop:
      Porvane_AssertFormatted(0, 1, gMouse.action, "SketchMouseRelease() doesn't know how to end mouseAction #%li");
      return;
    case kMouseAction_SelectionMarquee:
      ReleaseMarquee();
      break;
    default:
      Porvane_AssertFormatted(0, 1, gMouse.action, "SketchMouseRelease() doesn't know how to end mouseAction #%li");
  }
  gMouse.gesture = Gesture{};
  gMouse.action = kMouseAction_None;
}

void AbortCurrentMouseTracking() {
  switch (gMouse.action) {
    case kMouseAction_HoverGesture:
    case kMouseAction_Gesture:
      SendToTracker(CANCEL_verb, 0, gMouse.mouseAt);
      break;
    case kMouseAction_ToolPlayback:
      // The action is not cleared here: ending the modal state has the playback engine do that,
      // and the check at the end reports it if it did not happen.
      if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
      break;
    case kMouseAction_DragAndDrop:
      break;
    case kMouseAction_None:
      break;
    default:
      SketchMouseRelease(0, MousePoint_Make(kAbortPoint, kAbortPoint), false);
  }
  // The real release still to come finds no button down, and SketchMouseUp ignores it.
  gMouse.buttonDown = 0;
  Porvane_AssertFormatted(gMouse.action == kMouseAction_None || gMouse.action == kMouseAction_DragAndDrop, 1,
                          gMouse.action, "AbortCurrentMouseTracking() has not cleared action %i.");
}

void SketchAbortCurrentMouseTracking() { AbortCurrentMouseTracking(); }

void SketchInvalidateMouseAt() { gMouseAtStale = true; }

void SketchMouseUpdate(uint16_t modifiers) {
  if (!gSketch) return;
  const INT_Point at = MousePoint_Point(gMouse.mouseAt);
  if (modifiers & kMouseMod_Context) {
    int32_t cursor;
    if ((gSketch->balloons[0] || gSketch->balloons[1]) && ObjectInfo_BalloonContextPress(gMouse.mouseAt, 0)) {
      cursor = kCursor_Balloon;
    } else {
      uint8_t subregion = 0;
      GObj hit = GObjectHit(at, nullptr, 0, &subregion, nullptr);
      if (subregion & (kSubregion_OnLabel | kSubregion_OnTickLabel)) hit = kNullMemRef;
      // The empty cursor needs no object under the mouse and either no selection or no extend
      // modifier. With the modifier held over empty sketch, an existing selection still gives the
      // object cursor.
      cursor = !hit && (!gSketch->selectionHead || !(modifiers & kMouseMod_Extend)) ? kCursor_ContextEmpty
                                                                                     : kCursor_ContextObject;
    }
    SetCursor(cursor, cursor);
    CancelArmedTracker();
    return;
  }
  if (modifiers & kMouseMod_Scroll) {
    SetCursor(kCursor_ScrollReady, kCursor_ScrollReady);
    CancelArmedTracker();
    return;
  }
  if (gMouse.action == kMouseAction_HoverGesture) {
    if (gCurrentToolKind == kTool_Marker) {
      // The marker tool's tracker wants every position and judges its hover by its own hit;
      // when it lets go, the tool arms it again below with the cursor of the new place.
      if (SendToTracker(HOVER_verb, modifiers, gMouse.mouseAt)) return;
    } else {
      const GObj hit = GObjectHit(at, nullptr, 1, nullptr, nullptr);
      // Over nothing, the tracker decides for itself whether to go on. When a different object
      // comes to the front it is cancelled, and the new object gets its turn at the next
      // SketchMouseAt, which the forgotten gesture has marked as due.
      const int verb = !hit || hit == gMouse.trackedGObj ? HOVER_verb : CANCEL_verb;
      SendToTracker(verb, modifiers, gMouse.mouseAt);
      return;
    }
  }
  if (gSketch->editSession) {
    EditSessionHover();
    return;
  }
  switch (ToolClass(gCurrentToolKind)) {
    case kToolClass_Arrow: {
      GObj selectedUnder = kNullMemRef;
      uint8_t subregion = 0;
      const GObj hit = GObjectHit(at, &selectedUnder, 0, &subregion, nullptr);
      if (!hit) {
        gMouse.cursor = kCursor_Arrow;
        Status_ShowSelectionStatus();
      } else {
        ReportMouseOverObject(hit, selectedUnder, subregion, modifiers);
      }
      break;
    }
    case kToolClass_Drawing:
      HandleDrawingToolMouseMotion(modifiers, gMouse.mouseAt);
      break;
    case kTool_Information: {
      int32_t cursor = 0;
      ObjectInfoTool_HandleMouse(gMouse.mouseAt, GObjectHit(at, nullptr, 1, nullptr, nullptr), kInfoMouse_Hover,
                                 &cursor);
      // The tool's cursor number also serves as the status entry.
      SetCursor(cursor, cursor);
      break;
    }
    case kTool_Text:
      TextToolHover(modifiers);
      break;
    case kTool_Marker:
      StartHoveringIfWanted(AnnotationTool_NeedsGestureTracking, AnnotationTool_ObjectUnderMouse(gMouse.mouseAt),
                            modifiers);
      Porvane_Assert(gMouse.action == kMouseAction_HoverGesture, 1,
                     "Skmouse Generic Annotation_Tool handler assumes AnnotationTool_NeedsGestureTracking() tracks "
                     "ALL mice");
      break;
    default:
      Porvane_AssertFormatted(0, 2, gCurrentToolKind, "SketchMouseUpdate() doesn't know what to do with tool%li");
  }
}

// Offers the hover to a tracker and installs it if it accepts. No gesture may be installed at this
// point, since its state would be overwritten without being freed.
bool StartHoveringIfWanted(GestureNeedsTrackingProc needs, GObj gobj, uint16_t modifiers) {
  if (!needs) return false;
  const int32_t statusCount = Status_GetChangeCount();
  int cursor = kCursor_Arrow;
  uint32_t mouse = gMouse.mouseAt;
  Gesture gesture{};
  // The gesture is collected in a local, so a refusal leaves gMouse as it was and the caller can
  // go on to its ordinary cursor.
  if (!needs(gobj, 0, &mouse, modifiers, 0, &cursor, &gesture)) return false;
  gMouse.gesture = gesture;
  gMouse.action = kMouseAction_HoverGesture;
  gMouse.trackedGObj = gobj;
  TakeTrackerCursor(cursor, statusCount,
                    "StartHoveringIfWanted() detects no status despite that cursor not having status of its own -- "
                    "see GestureTracker contract on cursor returns");
  gMouseAtStale = true;
  return true;
}

void HandleDrawingToolMouseMotion(uint16_t modifiers, uint32_t point) {
  const INT_Point at = MousePoint_Point(point);
  if (gMouse.action != kMouseAction_ToolPlayback) {
    if (gSuppressToolReactivation) return;
    // After a tool has ended, the mouse must first move away from its last point: from (200, 200),
    // the point (206, 200) does not start the tool again, while (207, 200) does.
    if (std::abs(at.x - gLastToolPoint.x) <= kClickSlop && std::abs(at.y - gLastToolPoint.y) <= kClickSlop) return;
    if (!Tool_ReactivateDrawingTool()) return;
  }
  Porvane_Assert(gMouse.action == kMouseAction_ToolPlayback, 2,
                 "HandleDrawingToolMouseMotion failed to reactivate the tool.");
  // While the scroll modifier is held with the button up, the tool stays at its last place, so
  // what it draws does not follow the mouse to the spot where scrolling will begin.
  if ((modifiers & kMouseMod_Scroll) && !gMouse.buttonDown) {
    Play_UpdateToolLocationAtLastMouse();
    SetCursor(kCursor_ScrollReady, kCursor_ScrollReady);
  } else {
    Play_UpdateToolLocation(point, (modifiers & kMouseMod_Extend) != 0);
    gLastToolPoint = at;
  }
  OS_Draw_UpdateDirtyRect(0);
}

int SketchGetMouseAction(int* buttonDown, bool cancelArmedGesture) {
  if (buttonDown) *buttonDown = gMouse.buttonDown;
  // An armed tracker is not a commitment by the user, so a caller that wants to act can have it
  // dropped and then finds the mouse idle.
  if (cancelArmedGesture && gMouse.action == kMouseAction_HoverGesture) {
    CancelArmedTracker();
    return kMouseAction_None;
  }
  return gMouse.action;
}

void SketchCurrentSketchMouseAction(int action) {
  // An armed tracker gives way before the check, which therefore fails only if a real action runs
  // while another is being set. Clearing with 0 passes in either case.
  CancelArmedTracker();
  Porvane_Assert(!(action && gMouse.action), 2,
                 "SketchCurrentSketchMouseAction() is being called when the mouse is already active.");
  gMouse.action = action;
}

bool Gesture_Client_CanInteractWithUser() {
  if (!gFrontmostSketch) return true;
  if (!gSketchIsFrontmost) {
    Porvane_Assert(false, 1,
                   "Gesture_Client_CanInteractWithUser() called when !gGlobalSketchIsFrontmostSketch. What does caller "
                   "want to do here?");
    return false;
  }
  // Between clicks a playing tool only waits, so it may be ended to make room. With the button
  // down it is in use and the answer below becomes false.
  if (gMouse.action == kMouseAction_ToolPlayback && !gMouse.buttonDown && (gModalStates & PlayingTool_Modality))
    Modal_TerminateState(PlayingTool_Modality);
  CancelArmedTracker();
  return gMouse.action == kMouseAction_None;
}

bool Gesture_Client_AllowsCommands(int32_t) { return Gesture_Client_CanInteractWithUser(); }

void Gesture_Client_CancelTrackedGesture(void*, void* trackerState) {
  // The state pointer identifies the gesture, so a client cannot cancel someone else's. The cancel
  // makes the tracker free that state, and the caller must not use it afterwards.
  if ((gMouse.action == kMouseAction_HoverGesture || gMouse.action == kMouseAction_Gesture) &&
      gMouse.gesture.state == trackerState) {
    SendToTracker(CANCEL_verb, 0, gMouse.mouseAt);
    gMouse.action = kMouseAction_None;
    gMouse.cursor = kCursor_Arrow;
    gMouseAtStale = true;
    return;
  }
  Porvane_Assert(false, 1, "Gesture_Client_CancelTrackedGesture() called to cancel a gesture we aren't tracking.");
}

bool SketchMouse_RepeatedProblem(int32_t problem) {
  // Recorded for the next press. The first press with a problem finds none before it and gets
  // false; the same problem at the very next press gets true.
  gMouse.currentProblem = problem;
  return gMouse.previousProblem == problem;
}

// Lets other code hand over a press that it is tracking itself. No other gesture may be installed,
// because the old state would be lost; the new state belongs to the tracker, which frees it when
// it ends.
void SketchMouse_BeginGesture(GObj tracked, Gesture gesture, int32_t cursor) {
  gMouse.trackedGObj = tracked;
  gMouse.gesture = gesture;
  gMouse.action = kMouseAction_Gesture;
  gMouse.cursor = cursor;
  gMouseAtStale = true;
}

void SketchMouse_BeginLabelDrag(GObj gobj, uint32_t point) {
  gMouse.trackedGObj = gobj;
  gMouse.action = kMouseAction_LabelDrag;
  Label_StartDrag(gobj, &point);
}

void SketchMouse_BeginPotentialCaption(uint32_t point) {
  gMouse.action = kMouseAction_PotentialCaption;
  gMouse.press = point;
  // SketchMouseDrag checks this deadline to turn a held press into a caption frame. A release
  // before that simply ends the action.
  OS_Ticks_SetDeadline(&gPressDeadline, kPressDeadlineMs);
}

// Makes SketchMouseUp ignore the coming release. A running action is not ended by this.
void SketchMouse_ConsumeClick() { gMouse.buttonDown = 0; }

SketchMousePressMemory SketchMouse_PressMemory() {
  return SketchMousePressMemory{gLastPress.sketch, gLastPress.constructionCount, gLastPress.tool,
                                gLastPress.pressed, gLastPress.coincident, gLastPress.onLabel};
}

void SketchMouse_ForgetPress() { gLastPress = LastPress{}; }

void DoubleClickReselectCoincidentSelection() {
  const GObj coincident = gLastPress.coincident;
  Porvane_Assert(!coincident || coincident != gLastPress.pressed, 1,
                 "DoubleClickReselectCoincidentSelection() finds the pressed object coincident with itself.");
  if (coincident && coincident != gLastPress.pressed && GObj_IsSelected(coincident)) Deselect(coincident);
  // Tells the object drag tracker that this double click has settled the coincident objects, so
  // that its release does not step to the next one again.
  gMouse.doubleClickReselected = 1;
}

void SketchMouse_SuppressToolReactivation() { gSuppressToolReactivation = true; }

void SketchMouse_ReleaseGesture(uint32_t point) {
  if (gMouse.action != kMouseAction_Gesture) return;
  // Ends the gesture as a normal release would, but leaves buttonDown alone, so the later
  // SketchMouseUp still goes through.
  SendToTracker(MOUSE_UP_verb, 0, point);
  gMouse.action = kMouseAction_None;
}

// SketchMouseDown carries the current problem over as the previous one. Clearing it here keeps the
// second press of a double click from counting as a repeated mistake.
void SketchMouse_BeginDoubleClick() { gMouse.currentProblem = kPressProblem_None; }

// Brings the button state up to date for a press that is handled elsewhere: no tool, tracker or
// session receives it, and the remembered press and problem stay as they are.
void SketchMouse_PressWithoutDispatch(uint16_t modifiers, uint32_t point) {
  if (gMouse.buttonDown)
    SketchMouseUp(modifiers, point);  // the release was lost
  else
    SketchMouseAt(modifiers, point);
  gMouse.buttonDown = 1;
  gMouse.mouseAt = point;
}

const SketchMouseState& SketchMouse_State() { return gMouse; }

int32_t SketchMouse_GetCursor() { return gMouse.cursor; }

void SketchMouse_SetCursor(int32_t cursor) { gMouse.cursor = cursor; }

void SketchMouse_Debug_Reset() {
  // The effects are on the queue only during their own actions, so each is checked before it is
  // removed.
  if (DrawingEffect_IsQueued(&gMarqueeEffect)) DrawingEffect_Dequeue(&gMarqueeEffect);
  if (DrawingEffect_IsQueued(&gCaptionEffect)) DrawingEffect_Dequeue(&gCaptionEffect);
  gMouse = SketchMouseState{};
  SetEmptyRect_UTIL(&gMouse.marquee);
  SetEmptyRect_UTIL(&gMouse.captionFrame);
  gSavedAction = kMouseAction_None;
  gPressDeadline = 0;
  gSavedSelection = kEmptyThread;
  gHover = HoverCache{};
  gMouseAtStale = true;
  gLastToolPoint = INT_Point{kForceToolUpdateX, 0};
  gSuppressToolReactivation = false;
  gLastPress = LastPress{};
  gHoverWhileDownReports = 1;
  gMouseOverObject = kNullMemRef;
}
