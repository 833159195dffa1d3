/*
 * Lets a press on a sketch object insert a live reference to it into the running caption edit, and
 * keeps references alive through copy and paste. A press yields a drag state tracked by the
 * gesture handler; releasing while the object is highlighted inserts the reference and starts a
 * rectangle travelling to the caret. Copying renumbers the tree into a clipboard map tied to its
 * sketch, and pasting renumbers it back into the session's map. References hold cell positions
 * counted from 1, so cells of disposed objects are emptied, not removed. Listeners end the drag,
 * the animation and the map before what they point to goes.
 */
#include "sketch/sketch_mfs_glim.h"

#include <algorithm>
#include <cmath>

#include "app/status.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label_placement.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/jobs.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_render.h"
#include "porvane/user_errors.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "ui/drawing_effects.h"

namespace {

constexpr int32_t kChooseVariantModifiers = 0x123;
constexpr int32_t kBrokenLinkError = 127;
constexpr int32_t kAnimationPeriod = 50;  // ms
constexpr int32_t kCaretInflate = 10;
constexpr int32_t kDrawnInflate = 5;

// Gesture verbs by family: begin, continue, end; and cancel.
bool IsBegin(int verb) { return verb == 1 || verb == 5 || verb == 9; }
bool IsContinue(int verb) { return verb == 2 || verb == 6 || verb == 10; }
bool IsEnd(int verb) { return verb == 3 || verb == 7 || verb == 11; }

// ---- the drag of a press on an object

struct DragState {
  GObj gobj;
  // Mirrors the Targeted bit that this drag put on the object, and at the release it decides
  // whether a reference is inserted.
  int32_t highlighted;
  int32_t variant;
  INT_Point press;
  // Kept because the listener must be stopped on the sketch it was started on, whatever gSketch is
  // by then.
  Sketch* sketch;
  Listener* sketchListener;
  int32_t clientValue;
};

// Returning early when nothing changes lets each pointer move call this without a redraw; the
// object is invalidated on a real change alone.
void SetHighlight(DragState* s, bool on) {
  if ((s->highlighted != 0) == on) return;
  GObjRecord* rec = GObj_Deref(s->gobj);
  if (on)
    rec->appearance |= kGObjAppearance_Targeted;
  else
    rec->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
  Sketch_InvalidateGObj(s->gobj);
  s->highlighted = on ? 1 : 0;
}

bool PointerOver(GObj gobj, INT_Point at) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const GObjIsHitProc hit = GObjKind_Row(rec->kind).isHit;
  // A kind with its own hit test is judged by that test alone; the bounds serve just the kinds
  // without one. A miss on either still leaves the label to try.
  if (hit ? hit(at, gobj) != 0 : PtInRect_UTIL(at, &rec->bounds) != 0) return true;
  const GObjFlagProc labels = GObjKind_Row(rec->kind).labelAllowed;
  return rec->defined && !rec->hidden && rec->label.shown && labels && labels(gobj) && Label_PointInLabel(at, gobj);
}

// The state is gone after this call, so the tracking handler calls it last and then answers 0.
void EndDrag(DragState* s) {
  if (s->sketchListener) Listening_StopListeningToShouter(&s->sketch->listeners, s->sketchListener);
  Porv_free(s);
}

void DragSketchListener(void*, void* data, int32_t message) {
  if (message != kSketchMessage_SessionEnded) return;
  auto* s = static_cast<DragState*>(data);
  // The state is not freed here: the cancel verb brings the handler to EndDrag, which frees it.
  Gesture_Client_CancelTrackedGesture(reinterpret_cast<void*>(static_cast<intptr_t>(s->clientValue)), s);
}

// Answers 1 while the drag goes on and 0 once it is over and the state has been freed. The begin
// verb sets no highlight because the press has already done so.
int insertableGlimTextDragTrackingHandler(uint32_t* mouse, uint16_t, int verb, void* state, int* cursor) {
  auto* s = static_cast<DragState*>(state);
  const INT_Point at = MousePoint_Point(*mouse);
  if (IsBegin(verb)) {
    if (cursor) *cursor = kCursor_InsertReference;
    return 1;
  }
  if (IsContinue(verb)) {
    // Leaving the object clears the highlight and coming back restores it, so the user sees at
    // each move whether a release would insert.
    SetHighlight(s, PointerOver(s->gobj, at));
    return 1;
  }
  if (IsEnd(verb) || verb == CANCEL_verb) {
    // Read before the highlight is cleared below. The release is judged by the last highlight, not
    // by a new hit test at its own point.
    const bool due = s->highlighted != 0;
    if (due) {
      SetHighlight(s, false);
      // The session may have ended under the drag (its end cancels it).
      if (verb != CANCEL_verb && SketchMFS_RunningEdit()) SketchMFS_InsertGlimTextReference(&at, s->gobj, s->variant);
    }
    EndDrag(s);
    return 0;
  }
  // An unknown verb is treated as a cancel, so that neither the highlight nor the state outlives
  // the drag.
  Porvane_Assert(0, 1, "insertableGlimTextDragTrackingHandler() not expecting this verb per DragTracker contract.");
  SetHighlight(s, false);
  EndDrag(s);
  return 0;
}

// ---- the insertion animation

struct Animation {
  Job job;  // first: the job procedure finds the record from it
  DrawingEffect effect;
  // Share of the way travelled. It starts one step below 0, is drawn above 0 up to 1, and ends the
  // animation once past 1.
  float fraction;
  float step;
  INT_Rect start;
  INT_Rect end;
  Sketch* sketch;
  Listener* sketchListener;  // the animation goes with its sketch
  double seconds;
};
// The one running animation, or null. It must be cleared whenever that record is freed, which
// FreeAnimation does.
Animation* gAnimation = nullptr;

INT_Point Centre(const INT_Rect& r) { return INT_Point{static_cast<INT_Coord>((r.left + r.right) / 2), static_cast<INT_Coord>((r.top + r.bottom) / 2)}; }

// Mixes each edge linearly: an edge going from 100 to 200 stands at 125 when f is 0.25.
INT_Rect Between(const Animation* a, float f) {
  const auto mix = [f](int32_t s, int32_t e) { return static_cast<INT_Coord>(s * (1.0f - f) + e * f); };
  return INT_Rect{mix(a->start.left, a->end.left), mix(a->start.top, a->end.top), mix(a->start.right, a->end.right),
                  mix(a->start.bottom, a->end.bottom)};
}

void GlimTextInsertion_DrawEffect(DrawingEffect* effect, const INT_Rect* area, OS_DrawingWindow* window) {
  // The queue hands back just the embedded effect, so the enclosing record is found by subtracting
  // the member's offset.
  const auto* a = reinterpret_cast<const Animation*>(reinterpret_cast<const char*>(effect) - offsetof(Animation, effect));
  if (a->fraction <= 0 || a->fraction > 1.0f) return;
  INT_Rect r = Between(a, a->fraction);
  if (!RectsIntersect_UTIL(&r, area)) return;
  InsetRectClamped_UTIL(&r, -kDrawnInflate, -kDrawnInflate);
  OS_Render_Rect(window, kNullMemRef, &r, 0, 1);
}

// Undoes whatever has been set up so far: the queues are left only if joined, and gAnimation is
// cleared only if it is this record, so a newer animation is not lost.
void FreeAnimation(Animation* a) {
  if (a->sketchListener) Listening_StopListeningToShouter(&a->sketch->listeners, a->sketchListener);
  if (DrawingEffect_IsQueued(&a->effect)) DrawingEffect_Dequeue(&a->effect);
  if (a->job.queued) Job_Dequeue(&a->job);
  if (gAnimation == a) gAnimation = nullptr;
  Porv_free(a);
}

int32_t GlimTextInsertion_JobAction(Job* job, int32_t finishing) {
  auto* a = reinterpret_cast<Animation*>(job);
  {
    // The job can run while another sketch is active, and the invalidations below name no sketch,
    // so the animation's own is made active for them.
    const ActiveSketch active(a->sketch);
    a->fraction += a->step;
    Sketch_InvalidateRect(&a->start);
    Sketch_InvalidateRect(&a->end);
  }
  // A finishing call ends the animation at any fraction. The job lies inside the freed record, so
  // nothing may touch it after this; the 0 tells the queue not to go on.
  if (finishing || a->fraction > 1.0f) {
    FreeAnimation(a);
    return 0;
  }
  return 1;
}

void AnimationSketchListener(void*, void* data, int32_t message) {
  if (message == kSketchMessage_Disposing) FreeAnimation(static_cast<Animation*>(data));
}

void StartAnimation(const INT_Point& point, GObj gobj) {
  MFS_EditContext* edit = SketchMFS_RunningEdit();
  auto* a = static_cast<Animation*>(Porv_malloc(sizeof(Animation), "GlimTextInsertionTimer"));
  // One test covers both failures; the block frees the record when it was allocated but no edit is
  // running.
  if (!a || !edit) {
    if (a) Porv_free(a);
    return;
  }
  *a = Animation{};
  const int32_t genus = GObj_Deref(gobj)->genus;
  // Text and action objects send out their whole bounds. Others start from a small square about
  // the press: a point at 100, 60 gives 98, 58 to 102, 62.
  if (Genus_IsA(genus, Text_Genus) || Genus_IsA(genus, Action_Genus)) {
    a->start = GObj_Deref(gobj)->bounds;
  } else {
    a->start = INT_Rect{point.x, point.y, point.x, point.y};
    InsetRectClamped_UTIL(&a->start, -2, -2);
  }
  // With a caret the rectangle lands on it, grown by 10 on each side; with a selected range it
  // lands on the whole session frame. The minima and maxima keep the corners in order whichever
  // way the caret's ends lie.
  if (edit->selLeft == edit->selRight) {
    a->end = INT_Rect{std::min(edit->caretTop.x, edit->caretBottom.x), std::min(edit->caretTop.y, edit->caretBottom.y),
                      std::max(edit->caretTop.x, edit->caretBottom.x), std::max(edit->caretTop.y, edit->caretBottom.y)};
    InsetRectClamped_UTIL(&a->end, -kCaretInflate, -kCaretInflate);
  } else {
    a->end = SketchMFS_Frame();
  }
  const INT_Point s = Centre(a->start), e = Centre(a->end);
  const double distance = std::hypot(static_cast<double>(e.x - s.x), static_cast<double>(e.y - s.y));
  // A thousand units take a second, held between 0.1 and 0.5: a distance of 300 takes 0.3 s, 50
  // takes 0.1 s and 2000 takes 0.5 s.
  a->seconds = std::clamp(distance / 1000.0, 0.1, 0.5);
  // The 20 is the number of ticks in a second at kAnimationPeriod, and the two must change
  // together. For 0.3 s the step is 1/6.
  a->step = static_cast<float>(1.0 / (20.0 * a->seconds));
  a->fraction = -a->step;
  a->sketch = gSketch;
  if (gAnimation) FreeAnimation(gAnimation);  // one rectangle travels at a time
  a->sketchListener = Listening_ListenToShouter(&gSketch->listeners, a, AnimationSketchListener);
  // Nothing is queued yet and gAnimation does not point here, so a plain free is enough.
  if (!a->sketchListener) {
    Porv_free(a);
    return;
  }
  gAnimation = a;
  DrawingEffect_Queue(&a->effect, GlimTextInsertion_DrawEffect, gSketch);
  Job_QueueFixedPeriod(&a->job, GlimTextInsertion_JobAction, 0, kAnimationPeriod, "GlimTextInsertionJob");
}

// ---- the clipboard's map

struct ClipboardMap {
  WebThread map;         // the objects referred to, in order; an emptied cell holds none
  // Null means that the clipboard holds no map; the other fields count only when this is set.
  Sketch* owner;
  Listener** listeners;  // one per cell, on that object's shouter; none once emptied
  int32_t count;
  Listener* ownerListener;
};
ClipboardMap gClipboard{kEmptyThread, nullptr, nullptr, 0, nullptr};
// Cleared by the first warning, so later pastes into other sketches turn plain silently.
bool gBrokenLinkDue = true;

// Runs when an object in the map is disposed; the listener's data is the cell's index. The cell is
// emptied in place, since removing it would shift the rest: with A, B, C and B disposed, a
// reference numbered 3 must still find C.
void ForgetGlimTextGObjOnClipboard(void* shoutData, void* data, int32_t message) {
  if (message != kGObjMessage_Disposing) return;
  const auto index = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
  const auto gobj = static_cast<GObj>(reinterpret_cast<uintptr_t>(shoutData));
  Porvane_Assert(gClipboard.map != kEmptyThread, 2,
                 "ForgetGlimTextGObjOnClipboard() called when glim-map has allegedly been disposed. How?");
  WebShortType n = 0;
  WebCell* cells = Web_GetThreadCellsAndLength(gClipboard.map, &n);
  Porvane_Assert(index >= 0 && index < n, 2, "ForgetGlimTextGObjOnClipboard() called with a ioClientRefCon not in the glimMap.");
  if (index < 0 || index >= n) return;
  Porvane_Assert(cells[index] == gobj, 2, "ForgetGlimTextGObjOnClipboard() finds GObj not at its glim-mapped address.");
  cells[index] = kNullMemRef;
  gClipboard.listeners[index] = nullptr;  // the disposed object's shouter stops it
}

// Acts while the owner is still being disposed, because stopping the listeners needs the sketch
// and its objects.
void ForgetClipboardGlimTextOwnerSketch(void* shoutData, void*, int32_t message) {
  if (message != kSketchMessage_Disposing) return;
  if (static_cast<Sketch*>(shoutData) != gClipboard.owner) {
    Porvane_Assert(0, 1, "ForgetClipboardGlimTextOwnerSketch() does not find the sketch it was expecting.");
    return;
  }
  ForgetGlimTextOnClipboard();
}

// Renumbers the tree's references from one map into another (adding to it); references
// whose object is not in the source, is gone from the sketch or cannot be inserted become
// plain text. The caption is the one being edited (none for the clipboard).
struct Renumber {
  // An empty source finds no object for any reference, which is how callers turn a whole tree
  // plain.
  WebThread source;
  WebThread* destination;
  GObj caption;
  bool outOfMemory;
};
// An identifier joins an object's position, counted from 1, with a selector. With source A, B and
// destination B, a reference numbered 2 becomes number 1 and keeps its selector.
void RenumberReference(MemRef switchNode, void* data) {
  auto* r = static_cast<Renumber*>(data);
  const int32_t identifier = MFS_Node(switchNode)->identifier;
  const int32_t index = MergeText_ProviderIndex(identifier);
  WebShortType n = 0;
  const WebCell* cells = r->source ? Web_GetThreadCellsAndLength(r->source, &n) : nullptr;
  // Number 0, a number past the map and an emptied cell all give no object.
  GObj provider = index >= 1 && index <= n ? static_cast<GObj>(cells[index - 1]) : kNullMemRef;
  if (provider && (!GObj_IsListed(GObj_Deref(provider)) ||
                   (r->caption && !MergeText_IsInsertableProvider(provider, r->caption))))
    provider = kNullMemRef;
  if (!provider) {
    MFS_Node(switchNode)->identifier = 0;  // plain: it keeps the text it shows
    return;
  }
  // An object already in the destination keeps its cell, so several references to it share one
  // number.
  int32_t position = Web_FindCellInThread(*r->destination, provider);
  if (position < 0) {
    if (!Web_AddCellToThread(r->destination, provider)) {
      r->outOfMemory = true;
      MFS_Node(switchNode)->identifier = 0;
      return;
    }
    // The new cell is the last one, so its position is the new length less one.
    WebShortType length = 0;
    Web_GetThreadLength(*r->destination, &length);
    position = length - 1;
  }
  MFS_Node(switchNode)->identifier = MergeText_MakeIdentifier(position + 1, MergeText_Selector(identifier));
}

}  // namespace

int SketchMFS_MidEdit_HandleGObjPress(GObj gobj, INT_Point press, int32_t pressKind, uint16_t modifiers,
                                      int32_t clientValue, Gesture* gesture, int32_t* statusCursor) {
  Status_NotifyChanged(0);
  if (pressKind != 1 && (modifiers & kChooseVariantModifiers)) {
    // Stays -1 when the menu closes without a choice; the press then ends with neither an
    // insertion nor a drag.
    int32_t selector = -1;
    if (MergeText_ChooseTextVariant(gobj, 0, press, &selector)) {
      if (selector >= 0) SketchMFS_InsertGlimTextReference(&press, gobj, selector);
      return 0;
    }
  }
  auto* s = static_cast<DragState*>(Porv_malloc(sizeof(DragState), kGlimDragStateTag));
  if (!s) return 0;
  *s = DragState{gobj, 0, 0, press, gSketch, nullptr, clientValue};
  s->sketchListener = Listening_ListenToShouter(&gSketch->listeners, s, DragSketchListener);
  if (!s->sketchListener) {
    Porv_free(s);
    return 0;
  }
  // Done once nothing can fail any more, so a refused press leaves no highlight behind. Being on
  // from the start, it also makes a click without movement insert.
  SetHighlight(s, true);
  *gesture = Gesture{insertableGlimTextDragTrackingHandler, s};
  if (statusCursor) *statusCursor = kCursor_InsertReference;
  return 1;
}

int SketchMFS_InsertGlimTextReference(const INT_Point* point, GObj gobj, int32_t variant) {
  MFS_EditContext* edit = SketchMFS_RunningEdit();
  WebThread* map = SketchMFS_SessionGlimMap();
  if (!edit || !map) return 0;
  const MemRef reference = MergeText_MidEdit_GetInsertableGlimText(gobj, variant, map);
  if (!reference) return 0;
  MFS_Edit_HandleMFSInsertion(edit, reference);
  // Comes after the insertion, so the rectangle aims at the caret as the edit now has it.
  if (point) StartAnimation(*point, gobj);
  return 1;
}

// The old map goes first, then the copied tree is rewritten in place against a new one holding
// just the objects it refers to.
int SketchMFS_RememberGlimTextOnClipboard(MFS_EditContext*, MemRef* tree) {
  ForgetGlimTextOnClipboard();
  WebThread* session = SketchMFS_SessionGlimMap();
  WebThread fresh = kEmptyThread;
  Renumber walk{session ? *session : kEmptyThread, &fresh, kNullMemRef, false};
  MFS_ForEachSwitchNode(*tree, RenumberReference, &walk);
  WebShortType n = 0;
  if (fresh != kEmptyThread) Web_GetThreadLength(fresh, &n);
  // A copy without live references leaves the clipboard without an owner, so a later paste gives
  // no warning.
  if (n == 0) {
    Web_DisposeThread(&fresh);
    return 1;
  }
  auto** listeners = static_cast<Listener**>(Porv_malloc(sizeof(Listener*) * n, "clipboardGlimText listeners"));
  if (!listeners) {
    // Without the listeners the references cannot follow their objects: they go plain.
    Web_DisposeThread(&fresh);
    WebThread none = kEmptyThread;
    Renumber plain{kEmptyThread, &none, kNullMemRef, false};
    MFS_ForEachSwitchNode(*tree, RenumberReference, &plain);
    Porvane_Assert(none == kEmptyThread, 2, "MergeText_RemapToNewGlimMap() populated a dest even when there was no source!");
    return 1;
  }
  // The record now owns both the map and the listener array; ForgetGlimTextOnClipboard releases
  // them.
  gClipboard = ClipboardMap{fresh, gSketch, listeners, n, nullptr};
  for (WebShortType i = 0; i < n; ++i) {
    const GObj g = static_cast<GObj>(Web_GetCellFromThread(fresh, i));
    // The cell's index travels as the listener's data. It stays right because cells are never
    // removed from this map.
    listeners[i] = Listening_ListenToShouter(&GObj_Deref(g)->listeners, reinterpret_cast<void*>(static_cast<intptr_t>(i)),
                                             ForgetGlimTextGObjOnClipboard);
  }
  gClipboard.ownerListener = Listening_ListenToShouter(&gSketch->listeners, nullptr, ForgetClipboardGlimTextOwnerSketch);
  return 1;
}

int SketchMFS_RemapPastedGlimText(MFS_EditContext*, MemRef* tree) {
  WebThread* session = SketchMFS_SessionGlimMap();
  WebThread source = gClipboard.map;
  // Objects of another sketch cannot be referred to here, so the source is dropped and the walk
  // below makes the references plain. The warning depends on the map's owner, not on whether the
  // pasted tree holds a reference.
  if (source != kEmptyThread && gClipboard.owner != gSketch) {
    source = kEmptyThread;
    if (gBrokenLinkDue) {
      gBrokenLinkDue = false;
      SoftError_ReportUserError(kBrokenLinkError, 0);
    }
  }
  WebThread none = kEmptyThread;
  Renumber walk{source, session ? session : &none, SketchMFS_EditedGObj(), false};
  if (!session) walk.source = kEmptyThread;
  MFS_ForEachSwitchNode(*tree, RenumberReference, &walk);
  Web_DisposeThread(&none);
  Porvane_Assert(!walk.outOfMemory, 1, "SketchMFS_RemapPastedGlimText() ran out of memory; some references became plain.");
  return 1;
}

void ForgetGlimTextOnClipboard() {
  if (!gClipboard.owner) return;
  // The owner need not be the active sketch, yet its objects and map are reached below.
  const ActiveSketch active(gClipboard.owner);
  WebShortType n = 0;
  if (gClipboard.map != kEmptyThread) Web_GetThreadLength(gClipboard.map, &n);
  Porvane_Assert(n == gClipboard.count, 2, "ForgetGlimTextOnClipboard() finds contract violation: listeners don't track GObjs");
  for (WebShortType i = 0; i < n && i < gClipboard.count; ++i) {
    const GObj g = static_cast<GObj>(Web_GetCellFromThread(gClipboard.map, i));
    // Emptied cells are skipped: their object is gone and their listener entry is already null.
    if (g && gClipboard.listeners[i]) Listening_StopListeningToShouter(&GObj_Deref(g)->listeners, gClipboard.listeners[i]);
  }
  Web_DisposeThread(&gClipboard.map);
  Porv_free(gClipboard.listeners);
  if (gClipboard.ownerListener) Listening_StopListeningToShouter(&gClipboard.owner->listeners, gClipboard.ownerListener);
  gClipboard = ClipboardMap{kEmptyThread, nullptr, nullptr, 0, nullptr};
}

int32_t SketchMFS_Debug_ClipboardMap(GObj* cells, int32_t capacity, Sketch** owner) {
  if (owner) *owner = gClipboard.owner;
  if (!gClipboard.owner || gClipboard.map == kEmptyThread) return 0;
  const ActiveSketch active(gClipboard.owner);
  WebShortType n = 0;
  Web_GetThreadLength(gClipboard.map, &n);
  for (WebShortType i = 0; i < n && i < capacity; ++i) cells[i] = static_cast<GObj>(Web_GetCellFromThread(gClipboard.map, i));
  // This is the full number of cells, which may exceed the capacity; no more than capacity were
  // written.
  return n;
}

double SketchMFS_Debug_AnimationSeconds() { return gAnimation ? gAnimation->seconds : 0; }

void SketchMFS_Debug_FinishAnimation() {
  // The finishing flag makes the tick free the record, so gAnimation is null afterwards.
  if (gAnimation) GlimTextInsertion_JobAction(&gAnimation->job, 1);
}

void SketchMFS_Debug_ResetBrokenLinkWarning() { gBrokenLinkDue = true; }
