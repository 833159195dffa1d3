/*
 * Runs the editing in place of one caption or one parameter value at a time. A start builds a
 * separate text tree, gives it to the editor with a set of callbacks and records the session in
 * gSession, while the sketch keeps the edit's handle. Keys, typing, styles and insertions then go
 * to the front sketch's edit, whose change callback refits and redraws the frame. Every end
 * arrives at Sketch_MFS_SessionEnding, which takes the tree back, gives it to the object or
 * disposes it, clears the state and tells the listeners. Sessions of captions can be styled; those
 * of values cannot.
 */
#include "sketch/sketch_mfs_session.h"

#include <algorithm>

#include "app/app_commands.h"
#include "app/color_commands.h"
#include "calc/parameter.h"
#include "app/selection_commands.h"
#include "books/book.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/listening.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_bars.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_mouse.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_render.h"
#include "porvane/ui_metrics.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "select/space_sort.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_mfs_glim.h"
#include "sketch/sketch_update.h"
#include "ui/drawing_effects.h"
#include "ui/inline_edit_frame.h"
#include "ui/keypress.h"
#include "ui/motion.h"
#include "undo/undo.h"

namespace {

// Margins by which the drawn and hit-tested frame exceeds the edit's own rectangle on each side.
constexpr int32_t kFrameInflateX = 5;
constexpr int32_t kFrameInflateY = 3;
constexpr int32_t kSizeBox = 5;
constexpr int32_t kSessionLock = 7;  // guards role 26 while a caption is edited
constexpr int32_t kHiddenWhileEdited = 4;
// Room beyond the present text when a caption gets its first wrap width.
constexpr int32_t kNewWrapSlack = 5;
constexpr int32_t kMinimumWrap = 20;
constexpr int32_t kSingleLineWidening = 220;
constexpr int32_t kCaptionGeneraIndex = 2 * (Caption_Genus - 1);
// Stored as a caption's colour when its common style yields none.
constexpr OS_Color kNoSingleColor = 0x10000;

constexpr int32_t kKey_Escape = 1;
constexpr int32_t kKey_Return = 8;
constexpr int32_t kKey_Tab = 9;

// Command families the session marks stale.
constexpr int32_t kObjectsFamily = 1;
constexpr int32_t kEditFamily = 5;
constexpr int32_t kUndoFamily = 6;
constexpr int32_t kConstructFamily = 7;
constexpr int32_t kStyleFamily = 14;

struct SessionState {
  DrawingEffect effect;  // draws the session over its sketch
  // Set before the edit exists and reset last, so a running session is recognised by edit, not by
  // this.
  int32_t mode;
  // 1 for a caption, 0 for a value. It is not reset at the end, so it means something only
  // together with a running session.
  int32_t stylable;
  MFS_EditContext* edit;
  GObj edited;
  // Least height of the frame until the text first reaches it; 0 means no minimum.
  int32_t minFrameHeight;
  int32_t isNewCaption;
  // The objects the text's references count into, owned by the session until EndTextSession takes
  // it over.
  WebThread glimMap;
  PotentialObjsSpec potential;
  // The sketch the session was started in; the end clears its handle and shouts to it even if
  // another sketch is active.
  Sketch* sketch;
};
SessionState gSession{{}, kSketchMFS_Ended, 0, nullptr, kNullMemRef, 0, 0, kEmptyThread, kEmptyThread, nullptr};
// Counts down, so the assertion about styling a value session is raised once.
int32_t gStyleInValueSessionReports = 1;

INT_Rect Inflated(const INT_Rect& r) {
  INT_Rect grown = r;
  InsetRectClamped_UTIL(&grown, -kFrameInflateX, -kFrameInflateY);
  return grown;
}

void InvalidateFrame(const INT_Rect& frame) {
  const INT_Rect grown = Inflated(frame);
  Sketch_InvalidateRect(&grown);
}

const MFSMetrics& Metrics(MemRef root) { return MFS_Node(root)->metrics; }

// The editor's measuring goes through the sketch's port; outside a redraw it has no window.
void MeasureTree(MemRef root, const MFS_Style* style) {
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
  const MFSDrawContext context = MFS_MakeDrawContext(port, style);
  MFS_EnsureMeasured(root, &context);
  // The measuring context uses this port, so it can be given back only now.
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
}

void ShoutToObject(GObj gobj, int32_t message) {
  Listening_Shout(&GObj_Deref(gobj)->listeners, GObj_ShoutData(gobj), message);
}

// Asks about the front sketch, not the active one; callers that go on to edit make the front one
// active first.
bool FrontHasSession() { return gFrontmostSketch && gFrontmostSketch->editSession != kNullMemRef; }

// A text with too few map cells has no such frame; the count must exceed the cell's index before
// the cell may be read.
MemRef ValueFrameNode(GObj gobj) {
  return MetaText_MapCellCount(gobj) > kUnivalueOptionalInlineEditFrame_MFSMapCell
             ? MetaText_GetMapCell(gobj, kUnivalueOptionalInlineEditFrame_MFSMapCell)
             : kNullMemRef;
}

// The parameter's text measured again around its frame (the value and units switch shows
// the frame's new size).
void SketchMFS_RefreshParameterValueText(GObj gobj) {
  if (MetaText_MapCellCount(gobj) > kMeasureMapCell_ValueUnitCluster) {
    if (const MemRef cluster = MetaText_GetMapCell(gobj, kMeasureMapCell_ValueUnitCluster);
        cluster && MFS_Node(cluster)->kind == kMFSKind_Switch) {
      int32_t visible = 0;
      // The case now shown is marked as changed, so that the measuring below takes in the frame's
      // new size.
      SwitchNode_GetVisibleCase(cluster, &visible);
      SwitchNode_PropagateCaseDirtiness(cluster, visible);
    }
  }
  GObj_UpdateTextDimensions(gobj, 1);
}

// The frame of the value takes the size of the text typed in its place.
void SketchMFS_UpdateInlineEditFrame(GObj gobj, const MFS_EditContext* edit) {
  const MemRef frame = ValueFrameNode(gobj);
  if (!frame) return;
  // The typed text is measured apart from the parameter's, so its size is copied into the frame
  // and held there until the session ends.
  const MFSMetrics& m = MFS_Node(edit->root)->metrics;
  const InlineEditFrameDimensions d{static_cast<int16_t>(m.width + m.overhang), static_cast<int16_t>(m.ascent),
                                    static_cast<int16_t>(m.descent)};
  InlineEditFrame_FreezeDimensions(frame, &d);
  Sketch_InvalidateGObj(gobj);
  // Must follow the freeze, since the parameter's text is laid out around the size just set.
  SketchMFS_RefreshParameterValueText(gobj);
}

// The editor calls this after a change, and the start calls it once by hand to fit the first
// frame. The frame is invalidated before and after it is resized, so that a shrinking one leaves
// no trace.
void SessionChanged(MFS_EditContext* edit, void*) {
  InvalidateFrame(edit->rect);
  if (MFS_Node(edit->root)->metricsState != kMFSMetricsClean) MFS_EnsureMeasured(edit->root, &edit->context);
  const MFSMetrics& m = Metrics(edit->root);
  int32_t height = m.ascent + m.descent;
  // With a minimum of 40, a text 18 high keeps a frame of 40. Once the text reaches 40 the minimum
  // is dropped for good, and the frame then follows the text even when it shrinks.
  if (gSession.minFrameHeight > height)
    height = gSession.minFrameHeight;
  else
    gSession.minFrameHeight = 0;
  // The edges are held at 32767 before the cast, so a very wide text cannot wrap round to a
  // negative coordinate.
  edit->rect.right = static_cast<INT_Coord>(std::min(32767, edit->rect.left + m.width + m.overhang + 1));
  edit->rect.bottom = static_cast<INT_Coord>(std::min(32767, edit->rect.top + height));
  InvalidateFrame(edit->rect);
  if (gSession.mode == kSketchMFS_ValueSession) SketchMFS_UpdateInlineEditFrame(gSession.edited, edit);
}

void CommonStyleChanged(MFS_EditContext*, const MFS_Style* style) {
  UIC_MarkFamilyStale(kStyleFamily);
  // A value has no style of its own to offer, so the colour menu is switched off.
  if (!gSession.stylable) {
    OS_UpdateColorMenu(0, nullptr);
    return;
  }
  OS_Color color = 0;
  // A null colour tells the menu that the selection has no single one.
  const bool one = style->attr[kMFSStyle_Red] != 0 && OS_GetStyleColor(style, &color);
  OS_UpdateColorMenu(1, one ? &color : nullptr);
}

// Frames each live reference of the tree drawn at the origin.
struct FrameWalk {
  OS_DrawingWindow* window;
  GObj edited;
  int32_t x;
  int32_t y;
};
void SketchMFS_FrameSwitchNode(MemRef switchNode, void* data) {
  const auto* walk = static_cast<const FrameWalk*>(data);
  // Number 0 marks plain text, which gets no frame.
  if (MergeText_ProviderIndex(MFS_Node(switchNode)->identifier) == 0) return;
  INT_Rect r{};
  if (!MFS_GetNodeRectInRoot(switchNode, &r)) return;
  // The node's rectangle is relative to the root; the walk carries the root's place in the sketch.
  OffsetRect_UTIL(&r, walk->x, walk->y);
  OS_Render_Rect(walk->window, walk->edited, &r, 0, 1);
}

// Called by the effect queue to draw the session over the sketch. Between sessions there is no
// edit, and nothing is drawn.
void SketchMFS_DrawSessionEffect(DrawingEffect*, const INT_Rect* area, OS_DrawingWindow* window) {
  MFS_EditContext* edit = gSession.edit;
  if (!edit) return;
  const INT_Rect frame = Inflated(edit->rect);
  if (!RectsIntersect_UTIL(&frame, area)) return;
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, window);
  // The edit draws through a borrowed port for this call alone. Its own window is put back before
  // the port is released, so the context does not keep a port that has gone.
  void* const saved = edit->context.window;
  edit->context.window = port;
  if (gSession.mode == kSketchMFS_TextSession) {
    OS_Draw_RenderSizeBoxFrame(&frame, area, window, 0);
    MFS_EnsureMeasured(edit->root, &edit->context);
    // The walk starts from the text's baseline, which lies one ascent below the top of the frame.
    FrameWalk walk{window, gSession.edited, edit->rect.left, edit->rect.top + Metrics(edit->root).ascent};
    MFS_ForEachSwitchNode(edit->root, SketchMFS_FrameSwitchNode, &walk);
  }
  MFS_Edit_RenderSession(edit);
  edit->context.window = saved;
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, window, port);
}

void Sketch_MFS_SessionEnding(MFS_EditContext* edit, int32_t accept);

// What a start that got as far as telling the object gives back on failure.
int32_t FailStart(GObj gobj, int32_t result) {
  gSession.mode = kSketchMFS_Ended;
  // Pairs with the SessionStarted shout the object has already had.
  ShoutToObject(gobj, kGObjMessage_SessionEnded);
  return result;
}

// The new caption's text is its first: its references make it a composite text, recorded
// as made by one undo step. false when the step cannot be recorded (the caller drops it).
bool CommitNewCaption(GObj caption, MemRef tree, WebThread* parents, WebThread* map, int32_t shift) {
  GObjRecord* rec = GObj_Deref(caption);
  Porvane_Assert(rec->parents == kEmptyThread && MetaText_Data(caption)->map == kEmptyThread, 1,
                 "Why does newly-created caption have parents or map before getting first mapped?");
  if (*parents != kEmptyThread) {
    // The caption takes the thread over and the caller's variable is emptied, so the caller's
    // closing disposal cannot free it as well. The map below is handed over in the same way.
    rec->parents = *parents;
    *parents = kEmptyThread;
    if (!GObj_ReattachToParents(caption)) return false;
    rec = GObj_Deref(caption);
    rec->relation = CompositeText_C;
    rec->genus = CompositeText_Genus;
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &n);
    // Finds the parent that is listed last. If the caption is listed before it, it is moved just
    // behind: with parents third and seventh and the caption fifth, it goes after the seventh.
    GObj last = kNullMemRef;
    for (WebShortType i = 0; i < n; ++i)
      if (!last || GObj_ListsBefore(GObj_Deref(last), GObj_Deref(cells[i]))) last = cells[i];
    if (last && GObj_ListsBefore(GObj_Deref(caption), GObj_Deref(last))) GObj_RelinkAfter(caption, last);
    Web_DisposeThread(&MetaText_Data(caption)->map);
    MetaText_Data(caption)->map = *map;
    *map = kEmptyThread;
  }
  UndoStepSpec spec{UndoCreatedGObjsAtom, kCaptionGeneraIndex, 0, nullptr};
  // Recorded before the text is touched, so on failure the tree still belongs to the caller, which
  // disposes it.
  if (UndoAddStepForGObj(&spec, caption, 0) != 0) return false;
  MetaTextData* text = MetaText_Data(caption);
  if (text->root) MFS_DisposeSubexpression(text->root);
  // The caption owns the tree from here on.
  text->root = tree;
  rec = GObj_Deref(caption);
  // Trimming the text moved its left side; shifting both edges alike keeps the width.
  rec->bounds.left = static_cast<INT_Coord>(rec->bounds.left + shift);
  rec->bounds.right = static_cast<INT_Coord>(rec->bounds.right + shift);
  if (rec->relation == CompositeText_C) MergeText_RefreshMappedAppearances(caption, 0);
  return true;
}

// A caption that remains after its session: measured, its common style kept and shown in
// its colour, visible and selected.
void SettleCaption(GObj caption) {
  MetaTextData* text = MetaText_Data(caption);
  // The editor has already measured the tree, so it is marked dirty to have it measured again as
  // part of the object.
  if (MFS_Node(text->root)->metricsState == kMFSMetricsClean) MFS_MarkSubtreeMetricsDirty(text->root);
  CaptionTextType_UpdateGObjTextDimensions(caption);
  const MFS_Style common = CaptionTextType_CommonStyle(caption);
  GObjRecord* rec = GObj_Deref(caption);
  rec->textStyle = common;
  MFS_Style_Overlay(&MetaText_Data(caption)->style, &common);
  OS_Color color = 0;
  rec->color = OS_GetStyleColor(&common, &color) ? color : kNoSingleColor;
  // Undoes the hiding that the start of the session applied.
  GObj_alterVisibilityIfChanged(caption, 0, 0);
  GObj_reconstrainAndRedraw(caption);
  if (!GObj_IsSelected(caption)) Select(caption);
}

// Sorts the end of a caption into four cases: a new one left empty is disposed, a new one with
// text is committed, an existing one left empty is deleted, and a changed one is recorded. There
// is no case for a refused edit, so what was typed stands however the session ends.
void EndTextSession(MFS_EditContext* edit, MemRef tree) {
  const GObj caption = gSession.edited;
  // May replace the tree, and answers how far the text moved sideways.
  int32_t shift = StackExpression_TrimMarginSlop(&tree, &edit->context, 0);
  PotentialObjsSpec_Commit(&gSession.potential);
  gSession.potential = kEmptyThread;
  // The map leaves the session here; from now on the local variables own the threads, and each
  // branch either passes them on or leaves them to the disposals below.
  WebThread parents = gSession.glimMap;
  gSession.glimMap = kEmptyThread;
  WebThread map = kEmptyThread;
  const bool empty = Metrics(tree).tokenCount == 0;
  if (empty)
    Web_DisposeThread(&parents);
  else
    MergeText_RemapToNewGlimMap(tree, &parents, &map);
  // References need both the objects and the map or neither; one without the other would leave
  // them pointing at nothing.
  Porvane_Assert((parents == kEmptyThread) == (map == kEmptyThread), 2,
                 "Sketch_MFS_SessionEnding() not expecting new parents when empty.");
  GObj remaining = caption;
  if (gSession.isNewCaption && empty) {
    MFS_DisposeSubexpression(tree);
    GObj_dispose(caption, 1, 1);
    remaining = kNullMemRef;
    UIC_MarkFamilyStale(kConstructFamily);
    UIC_MarkFamilyStale(kObjectsFamily);
  } else if (gSession.isNewCaption) {
    // On failure the new caption is dropped just like an empty one, and the tree is still ours to
    // dispose.
    if (!CommitNewCaption(caption, tree, &parents, &map, shift)) {
      MFS_DisposeSubexpression(tree);
      GObj_dispose(caption, 1, 1);
      remaining = kNullMemRef;
    }
  } else if (empty) {
    Porvane_Assert(gSketch->selectionHead == kNullMemRef, 1,
                   "Sketch_MFS_SessionEnding found some objects unexpectedly selected.");
    MFS_DisposeSubexpression(tree);
    // Shown and selected first, because the deletion works on the selection. The selection must
    // hold this caption alone, or other objects would go with it.
    GObj_alterVisibilityIfChanged(caption, 0, 0);
    DeselectAll();
    Select(caption);
    DeleteSelections();
    remaining = kNullMemRef;
  } else {
    // Takes over the tree and both threads, so the variables are emptied next to keep the
    // disposals below from freeing them.
    Caption_RecordTextChange(caption, tree, parents, map, shift);
    parents = map = kEmptyThread;
  }
  Web_DisposeThread(&parents);
  Web_DisposeThread(&map);
  if (remaining) SettleCaption(remaining);
  MFS_OS_ShowNotationPalette(0);
  UIC_MarkFamilyStale(kStyleFamily);
  // Tells the caller whether an object is left to shout to.
  gSession.edited = remaining;
}

// The editor's end callback, reached by whichever way a session stops. The order matters: the
// frame is invalidated while its rectangle is still known, the tree is detached, the object is
// brought up to date, the state is cleared, and only then does the sketch hear of it.
void Sketch_MFS_SessionEnding(MFS_EditContext* edit, int32_t accept) {
  const bool text = gSession.mode == kSketchMFS_TextSession;
  const GObj gobj = gSession.edited;
  if (text) {
    Porvane_Assert(GObj_Deref(gobj)->hidden != 0, 1, "Sketch_MFS_SessionEnding() invoked with editedGObj already visible!");
    Role_UnmarkAll(kRole_PossibleParents);
    // Tested first, so that an unlock is never made without a lock.
    if (Assert_IsLockHeld(kSessionLock)) Assert_Unlock(kSessionLock);
  }
  if (DrawingEffect_IsQueued(&gSession.effect)) DrawingEffect_Dequeue(&gSession.effect);
  UIC_MarkFamilyStale(kEditFamily);
  gModalStates &= static_cast<uint16_t>(~MFSEditing_Modality);
  InvalidateFrame(edit->rect);
  Sketch_InvalidateGObj(gobj);
  MemRef tree = MFS_ReintegrateNode(edit->root, &edit->context.style);
  edit->root = kNullMemRef;  // the session gives its tree to the object, or disposes it
  MFS_EnsureMeasured(tree, &edit->context);
  GObj remaining = gobj;
  if (text) {
    EndTextSession(edit, tree);
    remaining = gSession.edited;
  } else {
    // Frees the frame from the typed text's size, so that it fits the parameter's own value again.
    if (const MemRef frame = ValueFrameNode(gobj)) InlineEditFrame_UnfreezeDimensions(frame);
    // With this cleared, a notice that the parameter's text was rebuilt no longer matches the
    // edited object and does not touch the frame.
    gSession.edited = kNullMemRef;  // the parameter's text is rebuilt by the change, not the session
    // A refused value is thrown away. An accepted one goes to the parameter, and a beep tells the
    // user when it cannot be used.
    if (!accept)
      MFS_DisposeSubexpression(tree);
    else if (!Param_SetInlineEditableRepresentation(gobj, tree))  // takes the tree
      OS_Beep();
    SketchMFS_RefreshParameterValueText(gobj);
    GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
    if (!GObj_IsSelected(gobj)) Select(gobj);
  }
  if (remaining) ShoutToObject(remaining, kGObjMessage_SessionEnded);
  UIC_MarkFamilyStale(kUndoFamily);
  // Kept aside because the state is cleared before the shout. Listeners of the sketch thus find no
  // running edit, and a reference drag cancelled by this message inserts nothing.
  Sketch* sketch = gSession.sketch;
  gSession.edited = kNullMemRef;
  gSession.edit = nullptr;
  gSession.sketch = nullptr;
  if (sketch) {
    sketch->editSession = kNullMemRef;
    Listening_Shout(&sketch->listeners, sketch, kSketchMessage_SessionEnded);
  }
  // Reset last, so listeners to the shouts above can still read which kind of session has ended.
  gSession.mode = kSketchMFS_Ended;
}

}  // namespace

// Answers 0 when the session runs, or already ran for this object, and another value when it did
// not start. What can fail comes before the edit is created; after that the state is filled in
// without a way back. Each failure past the first shouts returns what was done so far and shouts
// the matching end.
int32_t Sketch_MFS_StartGObjSession(GObj gobj, int32_t newCaption, int32_t mode, int32_t minHeight) {
  if (gSession.edit) {
    if (gSketch->editSession && gSession.edited == gobj) return 0;
    // Refused before anything changes: the running session keeps its state.
    Porvane_Assert(0, 1, "Sketch_MFSStartGObjSession found an already-active session.");
    return kSketchMFS_Refused;
  }
  Porvane_Assert(Role_GetCount(kRole_PossibleParents) == 0, 1,
                 "Entering Sketch_MFS_StartGObjSession() with kBacktrackEligibility_TempRole in use");
  // Checked before the first shout, so this refusal has nothing to undo.
  const MetaTextData* source = MetaText_Data(gobj);
  if (!source || !source->root) {
    Porvane_Assert(0, 2, "Sketch_MFSStartGObjSession called for a gobj with no math-formatted text.");
    return kSketchMFS_Refused;
  }
  Motion_ReleaseGObjFromMotion(gobj, 1, 1);
  ShoutToObject(gobj, kGObjMessage_SessionStarted);
  gSession.mode = mode;
  const bool text = mode == kSketchMFS_TextSession;
  gSession.stylable = text ? 1 : 0;
  MemRef tree = kNullMemRef;
  WebThread map = kEmptyThread;
  INT_Point origin{0, 0};
  if (text) {
    // The session edits a copy; the object keeps its own text until the end.
    tree = MFS_DuplicateFullSubexpression(MetaText_Data(gobj)->root);
    const WebThread parents = GObj_Deref(gobj)->parents;
    // The references in the copied tree count into the parents, so the session starts from a copy
    // of that list. If it cannot be copied the tree is dropped too, since its numbers would lead
    // nowhere.
    if (tree && parents != kEmptyThread && !Web_CopyThread(parents, &map)) {
      MFS_DisposeSubexpression(tree);
      tree = kNullMemRef;
    }
    const GObjRecord* rec = GObj_Deref(gobj);
    // The text starts inside the bounds by the caption's margins, so it does not jump when editing
    // begins.
    origin = INT_Point{static_cast<INT_Coord>(rec->bounds.left + gDrawMetricCaptionHMargin),
                       static_cast<INT_Coord>(rec->bounds.top + gDrawMetricCaptionVMargin)};
  } else {
    minHeight = 0;
    INT_Rect value{};
    const MemRef frame = ValueFrameNode(gobj);
    InlineEditFrameDimensions known{};
    int frozen = 0;
    // If the frame, its place or its size is missing, the tree stays null and the start fails
    // below.
    if (frame && MetaTextGObj_GetComponentRect(gobj, kUnivalueOptionalInlineEditFrame_MFSMapCell, &value) &&
        InlineEditFrame_GetContentDimensions(frame, &known, &frozen)) {
      Porvane_Assert(!frozen, 1,
                     "Sketch_MFS_StartGObjSession/ParameterValue_EditSession not expecting frozen InlineEditFrame "
                     "dimensions already!");
      // Invalidated in full before the margins are taken off its left and top.
      Sketch_InvalidateRect(&value);
      value.left = static_cast<INT_Coord>(value.left + kInlineEditFrameMarginX);
      value.top = static_cast<INT_Coord>(value.top + kInlineEditFrameMarginY);
      origin = INT_Point{value.left, value.top};
      tree = Param_NewInlineValueTextNode(gobj);
      // Frozen only once there is a tree, so a failure to make one leaves nothing to unfreeze. The
      // size follows with the first SessionChanged.
      if (tree) InlineEditFrame_FreezeDimensions(frame, nullptr);
    }
  }
  // The map is still empty on each way to this point, so there is nothing else to release.
  if (!tree) return FailStart(gobj, 100);
  const MFS_Style style = MetaText_Data(gobj)->style;
  // From here on a failure owes an end message to the sketch as well as to the object.
  Listening_Shout(&gSketch->listeners, gSketch, kSketchMessage_SessionStarted);
  MeasureTree(tree, &style);

  int32_t margin = 0, lines = 1;
  StackNode_GetSoftWrapInfo(tree, &margin, &lines, nullptr, nullptr);
  if (!text) {
    // A value is one line as typed.
  } else if (margin == 0) {
    // A zero margin means no wrap width yet. A text 60 wide with an overhang of 2 gets 67; one of
    // 8 would get 13 and is raised to 20.
    const MFSMetrics& m = Metrics(tree);
    StackNode_SetSoftWrap(&tree, std::max(m.width + m.overhang + kNewWrapSlack, kMinimumWrap), 1);
  } else if (!newCaption && lines < 2) {
    // An existing caption of one line gets room to type: a margin of 100 becomes 320. New captions
    // with a margin and captions of several lines keep theirs.
    StackNode_SetSoftWrap(&tree, margin + kSingleLineWidening, 1);
  }
  // The wrap may have changed both the tree and its line breaks, so the first measurement no
  // longer holds.
  MeasureTree(tree, &style);
  const MFSMetrics& m = Metrics(tree);
  const INT_Rect frame{origin.x, origin.y, static_cast<INT_Coord>(std::min(32767, origin.x + m.width + m.overhang)),
                       static_cast<INT_Coord>(std::min(32767, origin.y + m.ascent + m.descent))};
  const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  MFS_EditContext* edit = MFS_Edit(tree, &context, &frame, kMFSEdit_CaretAtStart, nullptr, SessionChanged, nullptr,
                                   CommonStyleChanged, SketchMFS_RememberGlimTextOnClipboard,
                                   SketchMFS_RemapPastedGlimText, Sketch_MFS_SessionEnding);
  // The tree and the map still belong to this function, and the value's frame is frozen; all three
  // are undone before the end is shouted.
  if (!edit) {
    MFS_DisposeSubexpression(tree);
    Web_DisposeThread(&map);
    if (const MemRef valueFrame = text ? kNullMemRef : ValueFrameNode(gobj))
      InlineEditFrame_UnfreezeDimensions(valueFrame);
    Porvane_Assert(0, 1, "Sketch_MFSStartGObjSession failed for an unknown reason.");
    Listening_Shout(&gSketch->listeners, gSketch, kSketchMessage_SessionEnded);
    return FailStart(gobj, kSketchMFS_Refused);
  }
  DeselectAll();
  gModalStates |= MFSEditing_Modality;
  gSketch->editSession = edit->ownHandle;
  if (gBook) Book_MarkModified(gBook, 1);
  // The state is filled before SessionChanged is called below, which reads the mode, the edited
  // object and the minimum height from it.
  gSession.edit = edit;
  gSession.edited = gobj;
  gSession.sketch = gSketch;
  gSession.minFrameHeight = minHeight;
  if (text) {
    // The session owns the map from here.
    gSession.glimMap = map;
    gSession.potential = PotentialObjsSpec_Begin();
    gSession.isNewCaption = newCaption;
    Assert_Lock(kSessionLock, "SketchMfs:EditSession");
    MergeText_PreEdit_PrepareSketchForBackTracking(gobj);
    // Hidden so that the text is not seen twice, once in the object and once in the session's
    // drawing above it.
    GObj_alterVisibilityIfChanged(gobj, kHiddenWhileEdited, 0);
    // The notation palette comes with the edit when the sketch's preference asks for it.
    if (gSketch->header.prefs.textPalette) UIC_ShowNotationPalette(1);
  } else {
    gSession.glimMap = kEmptyThread;
    gSession.potential = kEmptyThread;
    gSession.isNewCaption = 0;
  }
  DrawingEffect_Queue(&gSession.effect, SketchMFS_DrawSessionEffect, gSketch);
  SessionChanged(edit, nullptr);
  // The idler serves the session's tick, which blinks the caret.
  Sketch_QueueIdler(gSketch);
  for (const int32_t family : {kUndoFamily, kEditFamily, kConstructFamily, kObjectsFamily}) UIC_MarkFamilyStale(family);
  return 0;
}

// Works on the active sketch. The object is dealt with in the end callback, which runs inside the
// editor's terminating call; a tree that still comes back has no other owner and is disposed here.
void SketchMFS_TerminateSession(int32_t accept) {
  if (gSketch && gSketch->editSession) {
    MFS_EditContext* edit = MFS_Edit_FromHandle(gSketch->editSession);
    const MemRef left = MFS_Edit_TerminateEditingSession(edit, accept);
    if (left) MFS_DisposeSubexpression(left);
  }
  // Cleared even when no session was running, so the modality cannot be left standing.
  gModalStates &= static_cast<uint16_t>(~MFSEditing_Modality);
}

int SketchMFS_StartParameterValueSession() {
  if (!gSketch || gSketch->editSession || Selection_Count() != 1) return 0;
  const GObj gobj = gSketch->selectionHead;
  if (!IsActualParameter(gobj) || !Param_IsContentEditable(gobj)) return 0;
  // A 0 from the start can also mean a session that was already there, so the sketch's handle is
  // what confirms it.
  if (Sketch_MFS_StartGObjSession(gobj, 0, kSketchMFS_ValueSession, 0) != 0 || !gSketch->editSession) return 0;
  // The whole value is selected, so that typing replaces it.
  MFS_Edit_SelectAll(MFS_Edit_FromHandle(gSketch->editSession));
  return 1;
}

namespace {
// After Tab ended a value session: the next parameter edited in place, in spatial order,
// becomes the only selection and opens its value.
void TabToNextParameterValue(GObj ended) {
  // Accepting the value may have changed or removed the parameter, so it is examined afresh.
  if (!ended || !GObj_IsListed(GObj_Deref(ended)) || !IsActualParameter(ended) || !Param_IsContentEditable(ended))
    return;
  const bool wasSelected = GObj_IsSelected(ended);
  if (wasSelected) Deselect(ended);  // selected objects never take part in the order
  GObj next = ended;
  const SpaceSortOps ops{ParamTabOrder_Filter, ParamTabOrder_Distance, ParamTabOrder_Precedes};
  // If the ended parameter does not pass the filter no search is made, and next stays equal to it,
  // which counts below as nothing found.
  if (ParamTabOrder_Filter(ended, nullptr)) SpaceSort(&ops, nullptr, FetchNext_SpaceSortRequest, &next);
  if (!next || next == ended) {
    // With nowhere to go, the selection is put back as it was.
    if (wasSelected) Select(ended);
    return;
  }
  DeselectAll();
  Select(next);
  // If this one cannot open, it simply stays selected.
  SketchMFS_StartParameterValueSession();
}
}  // namespace

// A value session ends on Escape, Return or Tab, a caption on Escape alone; other keys go to the
// editor, and so do Return and Tab in a caption.
void SketchMFS_HandleSessionKey(int32_t key, int32_t extend) {
  if (!FrontHasSession()) return;
  ActiveSketch front(gFrontmostSketch);
  MFS_EditContext* edit = MFS_Edit_FromHandle(gSketch->editSession);
  if (gSession.mode == kSketchMFS_ValueSession) {
    if (key == kKey_Escape || key == kKey_Return || key == kKey_Tab) {
      // Read now, since ending the session clears it.
      const GObj ended = gSession.edited;
      SketchMFS_TerminateSession(key == kKey_Escape ? 0 : 1);  // Escape keeps the old value
      if (key == kKey_Tab) TabToNextParameterValue(ended);
      return;
    }
  } else if (key == kKey_Escape) {
    SketchMFS_TerminateSession(1);  // Escape keeps what was typed
    return;
  }
  MFS_Edit_HandleSpecialKey(edit, key, extend);
  SketchMFS_ScrollCaretIntoView(nullptr);
}

void SketchMFS_HandleCharacterInput(const char16_t* text, int32_t length) {
  if (!FrontHasSession() || !text || length <= 0) return;
  ActiveSketch front(gFrontmostSketch);
  char16_t one = text[0];
  // A single character typed into a value may stand for a symbol. The substitute lives in a local
  // variable, which lasts until the insertion below is done; longer texts go in unchanged.
  if (gSession.mode == kSketchMFS_ValueSession && length == 1 && Keypress_SubstituteSymbolForChar(&one)) text = &one;
  MFS_Edit_InsertText(MFS_Edit_FromHandle(gSketch->editSession), text, length);
  SketchMFS_ScrollCaretIntoView(nullptr);
}

void SketchMFS_ScrollCaretIntoView(INT_Point* delta) {
  if (delta) *delta = INT_Point{0, 0};
  if (!FrontHasSession()) return;
  MFS_EditContext* edit = MFS_Edit_FromHandle(gFrontmostSketch->editSession);
  // A selected range has no single place to follow, so the view stays.
  if (edit->selLeft != edit->selRight) return;
  const INT_Rect visible = gFrontmostSketch->header.windowFrame;
  // Without a visible area there is nothing to scroll within.
  if (EmptyRect_UTIL(&visible)) return;
  int32_t dx = 0, dy = 0;
  MFS_Edit_GetCaretScrollDelta(edit, &visible, &dx, &dy);
  if (dx == 0 && dy == 0) return;
  if (delta) *delta = INT_Point{static_cast<INT_Coord>(dx), static_cast<INT_Coord>(dy)};
  // The new origin is the old corner plus the delta: a view starting at 100 with a delta of 30
  // scrolls to 130.
  const INT_Point origin{static_cast<INT_Coord>(visible.left + dx), static_cast<INT_Coord>(visible.top + dy)};
  ActiveSketch front(gFrontmostSketch);
  OS_SetSketchScrollPosition(&origin);
}

int SketchMFS_PointInSessionFrame(INT_Point point, int* inSizeBox) {
  if (inSizeBox) *inSizeBox = 0;
  if (!gSketch || !gSketch->editSession) return 0;
  // The same grown frame that is drawn, so a press on its border counts as inside.
  const INT_Rect frame = Inflated(MFS_Edit_FromHandle(gSketch->editSession)->rect);
  if (!PtInRect_UTIL(point, &frame)) return 0;
  // The size box is the lower right corner: in a frame ending at 200, 100 it begins at x 195 and y
  // 95, and both must hold.
  if (inSizeBox) *inSizeBox = point.x >= frame.right - kSizeBox && point.y >= frame.bottom - kSizeBox ? 1 : 0;
  return 1;
}

void SketchMFS_MidEdit_NotifyRemanufacturedMetaTextGObj(GObj gobj) {
  if (!gSession.edit) {
    Porvane_Assert(0, 1, "SketchMFS_MidEdit_NotifyRemanufacturedMetaTextGObj() clients should only call mid-session.");
    return;
  }
  // The root is null while the session is ending, and by then there is no typed text to measure.
  if (gSession.mode == kSketchMFS_ValueSession && gobj == gSession.edited && gSession.edit->root)
    SketchMFS_UpdateInlineEditFrame(gobj, gSession.edit);
}

// Takes the tree over in each case: without a session in front it is disposed, so the caller must
// not use it again.
void SketchMFS_InsertMFS(MemRef tree) {
  if (!tree) return;
  if (!FrontHasSession()) {
    MFS_DisposeSubexpression(tree);
    return;
  }
  ActiveSketch front(gFrontmostSketch);
  MFS_Edit_HandleMFSInsertion(MFS_Edit_FromHandle(gSketch->editSession), tree);
}

void SketchMFS_RenderEditSession(MFSDrawContext* context, const INT_Rect* rect, OS_Color color, int32_t ownPass) {
  // The colour is put into the context's style only for the fill, and the caller gets its own
  // style back.
  const MFS_Style saved = context->style;
  OS_SetStyleColor(color, &context->style);
  if (ownPass) MFS_OS_BeginRendering(context);
  MFS_OS_SetColor(context);
  MFS_OS_FillRectInCurrentColor(context, rect);
  MFS_OS_ClearColor(context);
  if (ownPass) MFS_OS_EndRendering(context);
  context->style = saved;
  // Inside the caller's own rendering pass the restored style has to be made current again for the
  // text that follows.
  if (!ownPass) MFS_OS_RealizeFontStyle(context);
}

void SketchMFS_IdleTick(MemRef session) {
  MFS_EditContext* edit = MFS_Edit_FromHandle(session);
  if (!edit) return;
  // Compared after the blink, so that the line is redrawn only when the caret really changed.
  const int32_t visible = edit->caretVisible;
  MFS_Edit_BlinkCaret(edit);
  // The caret is drawn with the session over the sketch: a blink redraws its line.
  if (edit->caretVisible != visible && gSession.sketch == gSketch) {
    // Taken with minima and maxima because the caret's top and bottom need not lie in order, then
    // grown by one so that the edges of the line are covered.
    INT_Rect line{std::min(edit->caretTop.x, edit->caretBottom.x), std::min(edit->caretTop.y, edit->caretBottom.y),
                  std::max(edit->caretTop.x, edit->caretBottom.x), std::max(edit->caretTop.y, edit->caretBottom.y)};
    InsetRectClamped_UTIL(&line, -1, -1);
    Sketch_InvalidateRect(&line);
  }
}

int SketchMFS_GetSessionRect(MemRef session, INT_Rect* rect) {
  const MFS_EditContext* edit = MFS_Edit_FromHandle(session);
  // The rectangle is left untouched when the handle leads to no edit.
  if (!edit) return 0;
  *rect = Inflated(edit->rect);
  return 1;
}

// A value session answers 0 here, since its text cannot be styled.
int Sketch_MFS_IsSessionActive() { return FrontHasSession() && gSession.stylable ? 1 : 0; }

int SketchMFS_SessionHasSelectedRange(MemRef session) {
  const MFS_EditContext* edit = MFS_Edit_FromHandle(session);
  return edit && edit->selLeft != edit->selRight ? 1 : 0;
}

void Sketch_MFS_ApplyStyle(const MFS_Style* style, int32_t relativeSize, int32_t shift) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 2, "Sketch_MFS_ApplyStyle called without a front sketch.");
    return;
  }
  ActiveSketch front(gFrontmostSketch);
  // Without a session the style goes to the selected objects instead of the text being edited.
  if (!gSketch->editSession) {
    if (!gSketch->selectionHead) {
      Porvane_Assert(0, 2, "Sketch_MFS_ApplyStyle called with no selections.");
      return;
    }
    Sketch_ApplyTextStyleToSelections(style, relativeSize, shift);
  } else if (gSession.stylable) {
    MFS_EditContext* edit = MFS_Edit_FromHandle(gSketch->editSession);
    const MemRef root = edit->root;
    // A plain size step comes with an empty style and skips this; a style that comes along with a
    // step is applied before it.
    if (!relativeSize || !MFS_Style_IsEmpty(style)) MFS_Edit_ApplyStyle(edit, style);
    // Increase and Decrease Size step each run of the selection from its own size.
    if (relativeSize) MFS_Edit_ApplySizeStep(edit, GObj_IncreaseFontSize, relativeSize);
    Porvane_Assert(edit->root == root || MFS_Node(edit->root)->parent == kNullMemRef, 2,
                   "Sketch_MFS_ApplyStyle() ended with a root which is no longer the root.");
    // A bare caret counts as the whole text. With 12 tokens, a selection from 0 to 12 is whole and
    // one from 3 to 12 is not.
    const bool whole = edit->selLeft == edit->selRight ||
                       (edit->selLeft == 0 && edit->selRight >= Metrics(edit->root).tokenCount);
    // Styling the whole text also changes the default style for captions, unless shift says to
    // leave it; styling a part never does.
    if (!shift && whole) {
      MFS_Style applied = *style;
      // A step leaves the size the text has now, when it has one, as the default's.
      if (relativeSize && edit->commonStyle.attr[kMFSStyle_Size] > 0)
        applied.attr[kMFSStyle_Size] = edit->commonStyle.attr[kMFSStyle_Size];
      TextType_DynamicStyleHasChanged(kTextType_Caption, &applied);
    }
  } else if (gStyleInValueSessionReports > 0) {
    Porvane_AssertFormatted(0, 0, gStyleInValueSessionReports,
                            "AssertLimited(%d): FYI[benign/once only]: Sketch_MFS_ApplyStyle() being called on a "
                            "non-stylable edit session. How'd you do it?");
    --gStyleInValueSessionReports;
  }
  if (gFrontmostBook) Book_MarkModified(gFrontmostBook, 1);
}

void Sketch_MFS_ApplyColor(OS_Color color, int32_t keepDefaults) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 2, "Sketch_MFS_ApplyColor called without a front sketch.");
    return;
  }
  {
    ActiveSketch front(gFrontmostSketch);
    if (gSketch->editSession) {
      // Starts empty, so the edit receives the colour and no other attribute.
      MFS_Style style{};
      OS_SetStyleColor(color, &style);
      MFS_Edit_ApplyStyle(MFS_Edit_FromHandle(gSketch->editSession), &style);
    } else {
      Color_ApplyColorToSelection(color, keepDefaults);
    }
  }
  if (gFrontmostBook) Book_MarkModified(gFrontmostBook, 1);
}

void Sketch_MFS_ToggleAttribute(int32_t index, int16_t value, int32_t shift) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 2, "Sketch_MFS_ToggleAttribute called without a frontmost sketch.");
    return;
  }
  if (!gFrontmostSketch->editSession) {
    Porvane_Assert(0, 2, "Sketch_MFS_ToggleAttribute called without an editing session in the front sketch.");
    return;
  }
  MFS_Style common{};
  // Also fails for a value session, which offers no common style.
  if (!Sketch_MFS_CommonStyle(&common)) {
    Porvane_Assert(0, 1,
                   "Sketch_MFS_ToggleAttribute called with neither an editing session nor selections in the front "
                   "sketch.");
    return;
  }
  // Starts empty, so only the toggled attribute reaches the text and the rest of the common style
  // is not written over it.
  MFS_Style toggled{};
  MFS_Style_ToggleAttribute(&common, &toggled, index, value);
  Sketch_MFS_ApplyStyle(&toggled, 0, shift);
}

// Answers 0 when there is no text to ask: no front sketch, a value session, or a selection without
// text objects.
int Sketch_MFS_CommonStyle(MFS_Style* style) {
  if (!gFrontmostSketch) return 0;
  if (gFrontmostSketch->editSession) {
    if (!gSession.stylable) return 0;
    MFS_Edit_CollectCommonStyle(MFS_Edit_FromHandle(gFrontmostSketch->editSession), style);
  } else {
    bool first = true;
    for (GObj g = gFrontmostSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
      const GObjRecord* rec = GObj_Deref(g);
      if (GObjKind_Row(rec->kind).textType == kTextType_None) continue;
      // The first text object sets the style and each later one narrows it to what they share.
      MFS_Style_Intersect(style, &rec->textStyle, first ? 1 : 0);
      first = false;
    }
    if (first) return 0;
  }
  if (style->attr[kMFSStyle_Size] < 0) Porvane_Assert(0, 1, "Sketch_MFS_CommonStyle returned a negative font size.");
  return 1;
}

// These read the session's state while an edit exists. The two threads are handed out by address
// so that callers can add to them; the pointers are of use only until the session ends.
MFS_EditContext* SketchMFS_RunningEdit() { return gSession.edit; }
GObj SketchMFS_EditedGObj() { return gSession.edit ? gSession.edited : kNullMemRef; }
int32_t SketchMFS_Mode() { return gSession.mode; }
WebThread* SketchMFS_SessionGlimMap() { return gSession.edit ? &gSession.glimMap : nullptr; }
WebThread* SketchMFS_SessionPotentialObjs() { return gSession.edit ? &gSession.potential : nullptr; }
INT_Rect SketchMFS_Frame() { return gSession.edit ? gSession.edit->rect : kEmptyRect; }
