// Captions under the mouse. Each tracker keeps its own state, allocated when the tracker is
// armed and freed by the tracker when its gesture ends.
#include "gobjdefs/caption_editing.h"

#include <algorithm>

#include "gobjdefs/action_kind.h"
#include "gobjdefs/caption_undo.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/gobj_mfs.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_mfs.h"
#include "porvane/ui_metrics.h"
#include "select/selection.h"
#include "sketch/gesture_conformance.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "ui/stage_boss.h"
#include "undo/undo.h"
#include "app/status.h"
#include "porvane/user_errors.h"

namespace {

constexpr int32_t kResult_Memory = 100;
constexpr int32_t kHandleSize = 6;
constexpr int32_t kMinimumNewWidth = 20;
constexpr int32_t kMinimumWrapWidth = 10;
constexpr int32_t kCursor_Button = 3;
constexpr int32_t kCursor_Reference = 31;
constexpr int32_t kCursor_ResizeReady = 32;
constexpr int32_t kCursor_Resizing = 33;
constexpr int32_t kSituation_NoResize = 1;
constexpr int32_t kSituation_NoReference = 2;
// Verbs of the second and third families that trackers treat like the first.
constexpr int kVerb_Down2 = 5, kVerb_Drag2 = 6, kVerb_Up2 = 7, kVerb_Keep = 4;
constexpr int kVerb_Down3 = 9, kVerb_Up3 = 11;
constexpr uint8_t kAppearance_Highlight = 0x01;

// Both are written by Caption_CommenceNewCaptionEditing and cleared when
// Caption_Debug_TakeNewCaptionRequests reads them.
int32_t gNewCaptionRequests = 0;
CaptionNewRequest gLastNewCaption = {};

// The caption's root stack wraps at the width; the text is measured again.
void SetWrapWidth(GObj caption, int32_t width) {
  // The call receives the address of a local copy, so whatever root it leaves there has to be
  // stored back before the text is measured.
  MemRef root = MetaText_Data(caption)->root;
  StackNode_SetSoftWrap(&root, width, 1);
  MetaText_Data(caption)->root = root;
  GObj_UpdateTextDimensions(caption, 1);
}

// Text_NeedsGestureTracking allocates this with the caption set and the rest zero. The press fills
// in grabOffset and sets started; drags and releases do nothing to the caption while started is 0.
// ResizeTracker frees it.
struct ResizeState {
  GObj caption;
  int16_t grabOffset;
  int32_t started;
};

void StatusChanged() { Status_NotifyChanged(0); }

// Returns 0 when the press missed the handle, which makes the tracker end at once and free the
// state.
int StartResizing(INT_Point point, ResizeState* state) {
  Porvane_Assert(!state->started, 2, "Caption_StartResizing() not re-entrant on this state.");
  const GObj caption = state->caption;
  if (!Caption_PointInResizeHandle(caption, point)) {
    StatusChanged();
    return 0;
  }
  const INT_Rect b = GObj_Deref(caption)->bounds;
  const int32_t width = Caption_GetWrapWidth(caption);
  // The distance from the wrap edge to the mouse is kept, so the edge does not jump to the pointer
  // on the first drag. With left 100, width 200 and a press at x 305 the offset is 5; dragging to
  // x 355 then gives 355 - 100 - 5 = 250.
  state->grabOffset = static_cast<int16_t>(point.x - b.left - width);
  state->started = 1;
  // The step keeps what undo goes back to; the resize itself goes on without it.
  const UndoStepSpec spec{UndoCaptionResizeAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kCaptionResizeAtomBytes), &cursor);
  if (step) {
    Undo_WriteAtomHeader(&cursor, UndoCaptionResizeAtom, kCaptionResizeAtomBytes);
    // The atom takes the box's corner as well as the width, because finishing the resize can move
    // the box sideways.
    CaptionUndo_WriteResizeAtom(cursor, caption, b.left, b.top, width);
    UndoRegisterAllocatedStep(step, 0);
  }
  return 1;
}

void DragResizeHandle(INT_Point point, ResizeState* state) {
  Porvane_Assert(state->started, 2, "Caption_dragResizeHandle() called when not yet started");
  const GObj caption = state->caption;
  if (!GObj_Deref(caption)->defined || !MetaText_Data(caption)->root) return;
  // Dragging past the left edge stops at the minimum: with left 100 and offset 5, x 90 would give
  // -15 and becomes 10. An unchanged width is skipped, which saves measuring the text on every
  // mouse move.
  const int32_t width = std::max(kMinimumWrapWidth, point.x - GObj_Deref(caption)->bounds.left - state->grabOffset);
  if (width != Caption_GetWrapWidth(caption)) SetWrapWidth(caption, width);
}

void FinishResizing(ResizeState* state) {
  Porvane_Assert(state->started, 2, "Caption_finishResizing() called when not yet started");
  const GObj caption = state->caption;
  Porvane_Assert(caption != kNullMemRef, 2, "Caption_finishResizing() called when resizing no one.");
  // Cleared ahead of the early return, so the state counts as finished even when the caption has
  // lost its text or is undefined.
  state->started = 0;
  if (!caption || !GObj_Deref(caption)->defined || !MetaText_Data(caption)->root) return;
  // Invalidated while the bounds still describe the old place, before the shift below moves them.
  Sketch_InvalidateGObj(caption);
  MetaTextData* text = MetaText_Data(caption);
  MFS_Style_ValidateRange(&text->style, 1, 0);
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
  const MFSDrawContext context = MFS_MakeDrawContext(port, &MetaText_Data(caption)->style);
  MemRef root = MetaText_Data(caption)->root;
  // Trimming may replace the root, hence the local copy that is written back, and it returns how
  // far the text moved. Both sides of the box move by that amount, so its width holds until the
  // text is measured again. The temporary drawing port must be released on this path once the trim
  // is done.
  const int32_t shift = StackExpression_TrimMarginSlop(&root, &context, 0);
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
  MetaText_Data(caption)->root = root;
  INT_Rect& b = GObj_Deref(caption)->bounds;
  b.left = static_cast<INT_Coord>(b.left + shift);
  b.right = static_cast<INT_Coord>(b.right + shift);
  GObj_UpdateTextDimensions(caption, 1);
}

// Returns 1 to go on and 0 when the gesture is over. On 0 the state has been freed, so the caller
// must not pass the same data again. A cancel ends a started drag just as a release does, keeping
// the width reached so far.
int ResizeTracker(uint32_t* mouse, uint16_t modifiers, int verb, void* data, int* oCursor) {
  DEBUG_GestureTracker_AssertCallerConformance(mouse, modifiers, verb, data, oCursor);
  auto* state = static_cast<ResizeState*>(data);
  const INT_Point point = MousePoint_Point(*mouse);
  bool keep = true;
  switch (verb) {
    case MOUSE_DOWN_verb:
    case kVerb_Down2:
      keep = StartResizing(point, state) != 0;
      if (keep && oCursor) *oCursor = kCursor_Resizing;
      break;
    case MOUSE_DRAG_verb:
    case kVerb_Drag2:
      if (state->started) DragResizeHandle(point, state);
      break;
    case MOUSE_UP_verb:
    case kVerb_Up2:
    case CANCEL_verb:
      if (state->started) FinishResizing(state);
      keep = false;
      break;
    case HOVER_verb:
      // Before a press, leaving the handle is enough to end the tracker.
      keep = Caption_PointInResizeHandle(state->caption, point) != 0;
      break;
    case kVerb_Keep:
      break;
    default:
      Porvane_Assert(0, 1, "resizeTrackingHandler(): doesn't recognize this verb");
  }
  if (!keep) Porv_free(state);
  return keep ? 1 : 0;
}

// One hover or press over a reference inside a text. componentHighlighted records that this
// tracker turned the highlight on, blinkStarted that the button went down, and blink the queued
// appearance to cancel at the end. nesting counts button presses still running from inside the
// tracker.
struct ReferenceState {
  int32_t nesting;
  int32_t situation;
  int32_t component;
  GObj text;
  GObj target;
  int32_t componentHighlighted;
  int32_t targetHighlighted;
  int32_t blinkStarted;
  MemRef blink;
};

bool IsShowHideButton(GObj gobj) {
  // The kind is tested first because the action data is meaningful only for an action object.
  if (GObj_Deref(gobj)->kind != ActionKind) return false;
  const int32_t type = Action_Data(gobj)->buttonType;
  return type == kButton_Hide || type == kButton_Show;
}

// The objects that blink for the target: a show/hide button's targets, each once, else the
// target itself, chained through chainLink.
MemRef QueueBlink(GObj target) {
  Assert_Lock(0, "glimTextComponent_GestureTracker");
  GObj first = kNullMemRef, last = kNullMemRef;
  // The chain itself serves as the list of objects already seen, so a button with targets A, B, A
  // blinks A and B once. The scan is quadratic in the number of targets.
  const auto add = [&](GObj g) {
    for (GObj c = first; c; c = GObj_Deref(c)->chainLink)
      if (c == g) return;
    GObj_AppendToChain(g, &first, &last);
  };
  if (IsShowHideButton(target)) {
    WebShortType n = 0;
    const WebCell* targets = Web_GetThreadCellsAndLength(GObj_Deref(target)->parents, &n);
    for (WebShortType i = 0; i < n; ++i) add(targets[i]);
  } else {
    add(target);
  }
  // A button without targets leaves the chain empty and gives null, which the tracker takes as
  // nothing to cancel.
  const MemRef blink = first ? StageBoss_QueueTemporalAppearance(kTemporalAppearance_BlinkHighlight, first) : kNullMemRef;
  Assert_Unlock(0);
  return blink;
}

void Highlight(ReferenceState* s, bool on) {
  if (on) {
    MetaText_SetComponentTargeted(s->text, s->component, true);
    GObj_Deref(s->target)->appearance |= kAppearance_Highlight;
  } else {
    // The component is released only if this tracker had marked it, so ending a gesture that never
    // highlighted leaves the text's component alone.
    if (s->componentHighlighted) MetaText_SetComponentTargeted(s->text, s->component, false);
    GObj_Deref(s->target)->appearance &= static_cast<uint8_t>(~kAppearance_Highlight);
  }
  Sketch_InvalidateGObj(s->target);
  s->componentHighlighted = on ? 1 : 0;
  s->targetHighlighted = on ? 1 : 0;
}

int ReferenceTracker(uint32_t* mouse, uint16_t modifiers, int verb, void* data, int* oCursor) {
  DEBUG_GestureTracker_AssertCallerConformance(mouse, modifiers, verb, data, oCursor);
  auto* s = static_cast<ReferenceState*>(data);
  const INT_Point point = MousePoint_Point(*mouse);
  INT_Rect rect{};
  // Worked out afresh on each event, since the text may have changed. A component whose rectangle
  // cannot be found counts as outside, which ends a hover.
  const bool inside = MetaTextGObj_GetComponentRect(s->text, s->component, &rect) && PtInRect_UTIL(point, &rect);
  const bool button = GObj_Deref(s->target)->kind == ActionKind;
  bool ending = false;
  bool press = false;
  switch (verb) {
    case MOUSE_DOWN_verb:
    case kVerb_Down2:
    case kVerb_Down3:
      // From here to the end of the gesture the highlight is frozen: dragging out does not remove
      // it and dragging back does not add it.
      s->blinkStarted = 1;
      if (oCursor) *oCursor = button ? kCursor_Button : kCursor_Reference;
      s->blink = QueueBlink(s->target);
      break;
    case MOUSE_DRAG_verb:
    case kVerb_Drag2:
      break;
    case MOUSE_UP_verb:
    case kVerb_Up2:
    case kVerb_Up3:
      // Decided before the highlight is taken off below, which clears componentHighlighted. A
      // release outside the component, or over a target that is not a button, presses nothing.
      press = s->componentHighlighted && button && inside;
      ending = true;
      break;
    case CANCEL_verb:
      ending = true;
      break;
    default:  // hover and leaving
      ending = !inside;
  }
  if (!inside || ending) {
    // Skipped only when the mouse is outside during a press that has not ended. A hover that
    // leaves, a release and a cancel all remove the highlight.
    if (!(s->blinkStarted && !ending)) Highlight(s, false);
    if (ending) {
      // The blink is cancelled and forgotten before the button is pressed, so an event arriving
      // during the press cannot cancel it a second time.
      if (s->blink) StageBoss_CancelTemporalAppearances(s->blink);
      s->blink = kNullMemRef;
      s->blinkStarted = 0;
      if (press) {
        // Pressing a button can run for long and bring further events to this tracker. While
        // nesting is above 0 such a call leaves the state allocated, and the outer call frees it
        // below once the count is back to 0.
        ++s->nesting;
        ActionButton_PressWithFeedback(s->target, 1);
        --s->nesting;
      }
    }
  } else if (!s->blinkStarted && !s->componentHighlighted) {
    Highlight(s, true);
  }
  if (ending && s->nesting == 0) Porv_free(s);
  return ending ? 0 : 1;
}

// The request for a text object: the plain style without a line or a point style of its own.
GObjAllocSpec TextAllocSpec(int32_t relation, int32_t genus) {
  GObjAllocSpec spec = GObj_PlainAllocSpec(relation, TextKind, genus);
  spec.width = 0;
  spec.stroke = 0;
  spec.pointStyle = 0;
  return spec;
}

GObj MakeCaption(int32_t x, int32_t y, MemRef* root) {
  MFS_Style style{};
  TextType_GetStyle(&style, kTextType_Caption, gSketch);
  TextIntrinsic intrinsic{};
  // Null is returned both here and when creation fails; root is set only on success.
  if (!TextKind_InitEmptyIntrinsic(&intrinsic, &style, x, y)) return kNullMemRef;
  GObjAllocSpec spec = TextAllocSpec(Free_C, Caption_Genus);
  uint16_t flags = 0;
  const GObj caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (caption) *root = MetaText_Data(caption)->root;
  return caption;
}

}  // namespace

int32_t Caption_DefaultNewCaptionWidth(int32_t x, int32_t left, int32_t right) {
  // A third of the window, unless less room remains to the right edge after a gap of 20, and never
  // under kMinimumNewWidth. In a window from 0 to 900, x 100 gives 300, x 700 gives 900 - 700 - 20
  // = 180, and x 890 gives -10, raised to 20.
  int32_t w = (right - left) / 3;
  const int32_t g = right - x - 20;
  if (w >= g || right < x + w) w = g;
  return std::max(w, kMinimumNewWidth);
}

int32_t Caption_CommenceNewCaptionEditing(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Counted before anything can fail, so requests that end in a memory error are included.
  ++gNewCaptionRequests;
  gLastNewCaption = CaptionNewRequest{x, y, width, height};
  MemRef root = kNullMemRef;
  const GObj caption = MakeCaption(x, y, &root);
  if (!caption) return kResult_Memory;
  // Resizing requires a defined caption, so the flag is set here, before the wrap width and the
  // editing session.
  GObj_Deref(caption)->defined = 1;
  // A width of 0 asks for the default, which depends on the window. Height goes to the session
  // unchanged, and the session's result is what the caller gets.
  if (width == 0) {
    const INT_Rect window = gSketch->header.windowFrame;
    width = Caption_DefaultNewCaptionWidth(x, window.left, window.right);
  }
  SetWrapWidth(caption, width);
  return Sketch_MFS_StartGObjSession(caption, 1, 0, height);
}

// Reading resets both the count and the saved request, so a second call in a row returns 0 and a
// zeroed request.
int32_t Caption_Debug_TakeNewCaptionRequests(CaptionNewRequest* last) {
  const int32_t count = gNewCaptionRequests;
  if (last) *last = gLastNewCaption;
  gNewCaptionRequests = 0;
  gLastNewCaption = CaptionNewRequest{};
  return count;
}

int Caption_IsResizable(GObj text) {
  const GObjRecord* rec = GObj_Deref(text);
  // A free or composite text qualifies only while it is linked into the selection.
  return rec->kind == TextKind && (rec->relation == Free_C || rec->relation == CompositeText_C) && rec->defined &&
         rec->nextSelected != kGObjUnlinked;
}

// The same test without the defined flag, so the handle can show on an undefined caption that
// Caption_IsResizable refuses to resize.
int Caption_ShowsResizeHandle(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->kind == TextKind && (rec->relation == Free_C || rec->relation == CompositeText_C) &&
         rec->nextSelected != kGObjUnlinked;
}

int Caption_PointInResizeHandle(GObj caption, INT_Point point) {
  if (!Caption_IsResizable(caption)) return 0;
  const INT_Rect b = GObj_Deref(caption)->bounds;
  // A square of kHandleSize in the bottom right corner: for right 300 and bottom 80 it starts at
  // 294, 74.
  const INT_Rect handle{static_cast<INT_Coord>(b.right - kHandleSize), static_cast<INT_Coord>(b.bottom - kHandleSize),
                        b.right, b.bottom};
  return PtInRect_UTIL(point, &handle);
}

int32_t Caption_GetWrapWidth(GObj caption) {
  int32_t margin = 0;
  const MetaTextData* text = MetaText_Data(caption);
  if (text && text->root) StackNode_GetSoftWrapInfo(text->root, &margin, nullptr, nullptr, nullptr);
  // A text without a positive soft wrap falls back to its box less the margin on both sides. With
  // a margin of 5, a box from 100 to 310 gives 200.
  if (margin > 0) return margin;
  const INT_Rect b = GObj_Deref(caption)->bounds;
  return b.right - b.left - 2 * gDrawMetricCaptionHMargin;
}

// On 1 the gesture owns a newly allocated state that its tracker will free; on 0 the gesture and
// cursor are not written here. The resize handle is tried first, so it wins over a reference lying
// beneath it.
int Text_NeedsGestureTracking(GObj text, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                              int* oCursor, Gesture* oGesture) {
  DEBUG_NeedsGestureTracking_AssertCallerConformance(text, situation, mouse, modifiers, context, oCursor, oGesture);
  const INT_Point point = MousePoint_Point(*mouse);
  if (situation != kSituation_NoResize && Caption_PointInResizeHandle(text, point)) {
    auto* state = static_cast<ResizeState*>(Porv_malloc(sizeof(ResizeState), "captionResizingState"));
    if (!state) return 0;
    *state = ResizeState{text, 0, 0};
    *oGesture = Gesture{ResizeTracker, state};
    *oCursor = kCursor_ResizeReady;
    return 1;
  }
  GObj target = kNullMemRef;
  int32_t component = 0;
  if (situation != kSituation_NoReference && isInTrackableMergedTextComponent(text, point, &target, &component)) {
    auto* state = static_cast<ReferenceState*>(Porv_malloc(sizeof(ReferenceState), "glimTextComponentState"));
    if (!state) return 0;
    *state = ReferenceState{0, situation, component, text, target, 0, 0, 0, kNullMemRef};
    *oGesture = Gesture{ReferenceTracker, state};
    *oCursor = GObj_Deref(target)->kind == ActionKind ? kCursor_Button : kCursor_Reference;
    return 1;
  }
  return 0;
}

// Takes over newRoot, parents and map. If no undo step can be allocated, all three are disposed
// and the caption stays as it was.
void Caption_RecordTextChange(GObj caption, MemRef newRoot, WebThread parents, WebThread map, int32_t shift) {
  const UndoStepSpec spec{UndoCaptionTextAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kCaptionTextAtomBytes), &cursor);
  if (!step) {
    MFS_DisposeSubexpression(newRoot);
    Web_DisposeThread(&parents);
    Web_DisposeThread(&map);
    return;
  }
  Undo_WriteAtomHeader(&cursor, UndoCaptionTextAtom, kCaptionTextAtomBytes);
  CaptionUndo_WriteTextAtom(cursor, caption, newRoot, parents, map, shift);
  // The change itself is made by performing the atom just written, so the caption is not edited
  // separately here. The step is registered last, after the caption and its descendants have been
  // redrawn.
  CaptionTextAtom_Perform(cursor);
  GObj_reconstrainAndRedrawGObjAndDescendents(caption);
  UndoRegisterAllocatedStep(step, 0);
}

GObj PeggedText_ConstructPeggedImage(GObj text, GObj point) {
  Porvane_Assert(!gSketch || gSketch->newGObjSource != kGObjSource_PlayingTool, 2,
                 "PeggedText_ConstructPeggedImage() not safe for scripts.");
  const bool legal = text && point && Genus_IsA(GObj_Deref(text)->genus, Text_Genus) &&
                     Genus_IsA(GObj_Deref(point)->genus, Point_Genus);
  Porvane_Assert(legal, 2, "PeggedText_ConstructPeggedImage() passed illegal args.");
  if (!legal) return kNullMemRef;
  TextIntrinsic intrinsic{};
  intrinsic.root = MFS_NewNode(kMFSKind_Switch, kNullMemRef, MergeText_MakeIdentifier(2, 0));
  if (!intrinsic.root) return kNullMemRef;
  intrinsic.style = GObj_Deref(text)->textStyle;
  WebThread parents = kEmptyThread;
  // The order of the parents matters: the point is 0 and the text is 1, and
  // Caption_OfferToUnmergePeggedText fetches the original text as parent 1. If either cannot be
  // added, the thread and the new root are released here.
  if (!Web_AddCellToThread(&parents, point) || !Web_AddCellToThread(&parents, text)) {
    Web_DisposeThread(&parents);
    MFS_DisposeSubexpression(intrinsic.root);
    return kNullMemRef;
  }
  INT_Point at{0, 0};
  GObject_GetNextDefaultPosition(&at, TextKind);
  intrinsic.left = at.x;
  intrinsic.top = at.y;
  GObjAllocSpec spec = TextAllocSpec(PeggedText_C, CompositeText_Genus);
  spec.color = GObj_Deref(text)->color;
  uint16_t flags = 0;
  const GObj pegged = GObj_CreateWithStyle(&spec, &intrinsic, parents, kEmptyThread, nullptr, &flags, 1);
  if (!pegged) return kNullMemRef;
  // Construction may hand back an object that already existed, whose colour is then left alone. A
  // new one starts with the text's colour, which a colour set in its text style overrides.
  if (!(flags & kConstructFlag_Existing)) {
    OS_Color color{};
    if (OS_GetStyleColor(&GObj_Deref(pegged)->textStyle, &color)) GObj_Deref(pegged)->color = color;
  }
  DeselectAll();
  GObj_reconstrainAndRedraw(pegged);
  if (!GObj_UndoAddConstructionStep(pegged, 1, flags)) return kNullMemRef;
  Select(pegged);
  return pegged;
}

void Caption_OfferToUnmergePeggedText(GObj text) {
  const GObjRecord* rec = GObj_Deref(text);
  if (rec->kind != TextKind || rec->relation != PeggedText_C) return;
  const GObj original = GObj_GetParent(text, 1);
  // Nothing changes unless the user agrees; the original text then replaces the current selection.
  if (!original || !SoftError_QueryUserError(kUserError_MergedText, 0, 0)) return;
  DeselectAll();
  GObj_alterVisibilityIfChanged(original, 0, 1);
  Select(original);
}
