// The selection, visibility, label and style commands.
#include "app/selection_commands.h"

#include <vector>

#include "app/color_fade.h"
#include "books/book.h"
#include "books/prefs.h"
#include "calc/parameter.h"
#include "dialogs/multi_label.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "labels/label_placement.h"
#include "labels/label_pool.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_style.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/script_view.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr int32_t kClearDeleteKey = 7;  // the session's Delete key
constexpr int32_t kObjectsFamily = 1;
constexpr int32_t kStyleFamily = 7;
constexpr int32_t kLabelFamily = 14;
constexpr int32_t kOrderedLayer = 1;
constexpr int32_t kTextStyleDialog = 6;
constexpr int32_t kTextStyleHelp = 33;
constexpr int32_t kLabelResetTable = 17;
constexpr uint16_t kLabelResetTitle = 144;
constexpr uint16_t kLabelResetMessage = 145;
constexpr int32_t kYesNoButtons = 12;
constexpr int32_t kMessageUnits = 512;
constexpr int32_t kMemoryError = 100;

// Holds debug lock 0, which guards the objects' chain links, for the scope.
class ChainLock {
 public:
  explicit ChainLock(const char* owner) { Assert_Lock(0, owner); }
  ~ChainLock() { Assert_Unlock(0); }
  ChainLock(const ChainLock&) = delete;
  ChainLock& operator=(const ChainLock&) = delete;
};

int32_t Abilities(GObj gobj) {
  const GObjValueProc abilities = GObjKind_Row(GObj_Deref(gobj)->kind).GetFormattingAbilities;
  return abilities ? abilities(gobj) : 0;
}

bool LabelAllowed(GObj gobj) {
  const GObjFlagProc allowed = GObjKind_Row(GObj_Deref(gobj)->kind).labelAllowed;
  return allowed && allowed(gobj);
}

bool ShownAndDefined(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->hidden == 0 && rec->defined;
}

void MarkFrontBookModified() {
  if (gFrontmostBook) Book_MarkModified(gFrontmostBook, 1);
}

// The undo genera index of the selection as it is now: its common genus, plural for two or
// more objects.
int32_t SelectionGeneraIndex() {
  int32_t genus = No_Genus;
  int32_t count = 0;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    genus = commonGenus_UTIL(GObj_Deref(g)->genus, genus);
    ++count;
  }
  return 2 * (genus - 1) + (count > 1 ? 1 : 0);
}

// Puts the deleted chain back into the sketch, newest deletion last, so that parents come
// back before their children.
void RestoreDeleted(GObj first) {
  GObj_ReverseArgChain(&first);
  for (GObj g = first; g;) {
    const GObj next = GObj_Deref(g)->chainLink;
    if (RestoreGObjToSketch(g) != 0) break;
    g = next;
  }
}

// The new order values of the chained objects: above every unselected one for the front,
// below for the back, keeping the chain's order.
void Reorder(GObj chain, bool front, const DrawingLayerStatistics& stats) {
  int32_t order = front ? stats.maxUnselected : stats.minUnselected;
  for (GObj g = chain; g; g = GObj_Deref(g)->chainLink) GObj_RemoveFromDrawingLayer(g);
  for (GObj g = chain; g; g = GObj_Deref(g)->chainLink) {
    order += front ? 1 : -1;
    GObj_Deref(g)->layerOrder = order;
    addGObjToDrawingLayer(g);
    Sketch_InvalidateGObj(g);
  }
}

}  // namespace

int32_t DeleteSelections() {
  if (!gSketch || !gSketch->selectionHead) return 0;
  // A stepped tool depends on the objects of its sketch: the user may keep both.
  if (!ScriptView_ConfirmStopSteppingForCommand()) return kUserError_Cancelled;
  UndoStepSpec spec{UndoDeletedGObjsAtom, SelectionGeneraIndex(), 0, nullptr};
  ChainLock lock("DeleteSelections");
  GObj first = kNullMemRef, last = kNullMemRef;
  // Each selected object leaves with its descendants; one already taken by an earlier one's
  // chain is skipped.
  while (const GObj g = gSketch->selectionHead) {
    Deselect(g);
    if (GObj_IsListed(GObj_Deref(g))) Undo_DeleteGObjAndChildrenAndPossiblyParents(g, &first, &last);
  }
  int32_t result = 0;
  if (first) {
    result = UndoAddStepFromArgList(&spec, first, 0);
    // Without its step the deletion could never be undone: it is taken back.
    if (result) RestoreDeleted(first);
  }
  OS_Draw_UpdateDirtyRect(0);
  return result ? kMemoryError : 0;
}

void UIC_HideGObjs_actionProc(int32_t) {
  if (!gSketch || !gSketch->selectionHead) {
    Porvane_Assert(0, 1, "Hide command chosen with no selections.");
    return;
  }
  GObj chain = kNullMemRef;
  {
    ChainLock lock("UIC_HideGObjs_actionProc");
    chain = ChainSelections();
    DeselectAll();
  }
  // The fade copies the chain and runs idle work, which takes the chain lock itself; it
  // links the chain again when it ends.
  Color_FadeGObjs(chain, kFade_Out, 0);
  ChainLock lock("UIC_HideGObjs_actionProc");
  // Redoing the step hides the objects.
  UndoStepSpec spec{UndoHiddenGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  UndoAddStepFromArgList(&spec, chain, 1);
}

void UIC_ShowAllHidden_actionProc(int32_t) {
  if (!gSketch) return;
  GObj chain = kNullMemRef;
  {
    ChainLock lock("UIC_ShowAllHidden_actionProc");
    // What the user hid; objects the program keeps hidden stay so.
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      if (GObj_Deref(g)->hidden != 1) continue;
      GObj_Deref(g)->chainLink = chain;
      chain = g;
    }
    if (!chain) return;
    DeselectAll();
    for (GObj g = chain; g; g = GObj_Deref(g)->chainLink) GObj_alterVisibilityIfChanged(g, 0, 0);
  }
  Color_FadeGObjs(chain, kFade_In, 0);
  ChainLock lock("UIC_ShowAllHidden_actionProc");
  for (GObj g = chain; g; g = GObj_Deref(g)->chainLink) Select(g);
  UndoStepSpec spec{UndoShownGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  UndoAddStepFromArgList(&spec, chain, 0);
}

// Clear: ends what the user is doing but motions and notation editing, then deletes the
// selected text of an open notation edit session or else the selected objects.
void UIC_Clear_actionProc(int32_t) {
  Modal_TerminateAllStatesExcept(MotionsRunning_Modality | MotionsPaused_Modality | MFSEditing_Modality);
  if (!gSketch) return;
  if (gSketch->editSession)
    SketchMFS_HandleSessionKey(kClearDeleteKey, 0);
  else
    DeleteSelections();
}

void UIC_SelectAllOfGenus_actionProc(int32_t genus) {
  if (!gSketch) return;
  if (gSketch->editSession) {
    if (MFS_EditContext* session = SketchMFS_RunningEdit()) MFS_Edit_SelectAll(session);
    return;
  }
  const auto takes = [genus](GObj g) {
    const GObjRecord* rec = GObj_Deref(g);
    if (!ShownAndDefined(g) || !GObjKind_Row(rec->kind).selectionRender || !Genus_IsA(rec->genus, genus)) return false;
    // Axes are lines, but Select All Lines means the lines the user drew.
    return genus != Line_Genus || rec->kind != AxisKind;
  };
  // Everything is chosen at once, in the order it was drawn: what was selected already
  // (such as the point a tool has just made) takes its place in that order too, so that
  // commands that follow the order of selection, as labels do, follow the drawing's.
  GObj previous = kNullMemRef;
  for (GObj g = gSketch->selectionHead; g;) {
    const GObj next = GObj_Deref(g)->nextSelected;
    if (takes(g))
      Deselect_WithPrev(g, previous);
    else
      previous = g;
    g = next;
  }
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (!GObj_IsSelected(g) && takes(g)) Select(g);
}

void UIC_SelectParentsOrChildren_actionProc(int32_t argument) {
  if (!gSketch) return;
  const bool reveal = OS_IsShiftKeyDown();
  ChainLock lock("UIC_SelectParentsOrChildren_actionProc");
  const GObj chain = ChainSelections();
  DeselectAll();
  for (GObj g = chain; g; g = GObj_Deref(g)->chainLink) {
    const WebThread thread = argument ? GObj_Deref(g)->children : GObj_Deref(g)->parents;
    WebShortType n = 0;
    Web_GetThreadLength(thread, &n);
    if (n == 0) {
      Select(g);
      continue;
    }
    for (WebShortType i = 0; i < n; ++i) {
      // The thread is read again each time: showing an object may move the web.
      const GObj relative = static_cast<GObj>(Web_GetCellFromThread(argument ? GObj_Deref(g)->children
                                                                              : GObj_Deref(g)->parents,
                                                                     i));
      if (!relative) continue;
      if (reveal && GObj_Deref(relative)->hidden) GObj_alterVisibilityIfChanged(relative, 0, 0);
      if (ShownAndDefined(relative)) Select(relative);
    }
  }
}

void UIC_ShowHideLabels_actionProc(int32_t argument) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 1,
                   "UIC_ShowHideLabels_actionProc() called unexpectedly without frontmost active. Bug? Shouldn't "
                   "touch menus.");
    return;
  }
  // In the order the objects were selected: objects without a label take theirs from the
  // sequence as they are shown, so the first one chosen gets the first label.
  for (const GObj g : SelectedOldestFirst())
    if (LabelAllowed(g)) Label_ShowLabel(g, argument ? 1 : 0, nullptr, 1);
  UIC_MarkFamilyStale(kObjectsFamily);
  UIC_MarkFamilyStale(kLabelFamily);
}

void UIC_Label_actionProc(int32_t) {
  if (!gSketch) return;
  const GObj head = gSketch->selectionHead;
  if (!head) {
    char16_t title[kMessageUnits] = {}, message[kMessageUnits] = {};
    OS_GetStringAsUTF16(kLabelResetTable, kLabelResetTitle, title, kMessageUnits);
    OS_GetStringAsUTF16(kLabelResetTable, kLabelResetMessage, message, kMessageUnits);
    if (OS_MessageBox(title, message, kYesNoButtons, 0, 1)) Label_InitializeLabelPool(gSketch);
    return;
  }
  if (GObj_Deref(head)->nextSelected) {
    MultiLabel_RelabelSelectionsWithDialog();
  } else {
    if (LabelAllowed(head) && !Label_IsLabelShown(head)) Label_ShowLabel(head, 1, nullptr, 1);
    Dlg_InvokePropertiesDialog(head, 1, 0, nullptr);
  }
  UIC_MarkFamilyStale(kObjectsFamily);
  UIC_MarkFamilyStale(kLabelFamily);
}

void UIC_TraceSelections_actionProc(int32_t) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 1,
                   "UIC_TraceSelections_actionProc() called unexpectedly without frontmost active. Bug? Shouldn't "
                   "touch menus.");
    return;
  }
  bool allTraced = true;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected)
    if ((Abilities(g) & isTraceable_FormatAbility) && !GObj_Deref(g)->traced) allTraced = false;
  const int32_t traced = allTraced ? 0 : 1;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (!(Abilities(g) & isTraceable_FormatAbility)) continue;
    GObj_Deref(g)->traced = traced;
    if (traced) Sketch_InvalidateGObj(g);
  }
  MarkFrontBookModified();
  UIC_MarkFamilyStale(kObjectsFamily);
}

void UIC_SetRenderStyle_actionProc(int32_t argument) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 1,
                   "UIC_SetRenderStyle_actionProc() called unexpectedly without frontmost active. Bug? Shouldn't "
                   "touch menus.");
    return;
  }
  int32_t ability = 0;
  int32_t defaultIndex = 0;  // into the new-object style: width, stroke, point style
  switch (argument & kRenderStyle_ClassMask) {
    case kRenderStyle_PointSize:
      ability = isPointStyleAdjustable_FormatAbility;
      defaultIndex = 2;
      break;
    case kRenderStyle_LinePattern:
      ability = isStrokeAdjustable_FormatAbility;
      defaultIndex = 1;
      break;
    case kRenderStyle_LineWeight:
      ability = isWidthAdjustable_FormatAbility;
      defaultIndex = 0;
      break;
    default:
      Porvane_Assert(0, 1, "UIC_SetRenderStyle_actionProc() doesn't recognize styleToSet");
      return;
  }
  const int32_t value = argument & kRenderStyle_ValueMask;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (!(Abilities(g) & ability)) continue;
    const bool recomputes = (GObjKind_Row(GObj_Deref(g)->kind).styleBits & kKindStyle_RestyleRecomputes) != 0;
    // A thinner line or a smaller point must also clear what the old style covered.
    if (!recomputes) Sketch_InvalidateGObj(g);
    GObjRecord* rec = GObj_Deref(g);
    int32_t& field = defaultIndex == 2 ? rec->pointStyle : defaultIndex == 1 ? rec->stroke : rec->width;
    field = value;
    MarkFrontBookModified();
    if (recomputes)
      GObj_reconstrainAndRedraw(g);
    else
      Sketch_InvalidateGObj(g);
  }
  if (!(argument & kRenderStyle_SelectionOnly)) gPrefs.newObjectStyle[defaultIndex] = value;
  UIC_MarkFamilyStale(kStyleFamily);
}

void UIC_TextStyle_actionProc(int32_t argument) {
  MFS_Style style{};
  if (!Sketch_MFS_CommonStyle(&style)) return;
  if (OS_InvokeDialog(kTextStyleDialog, &style, nullptr, kTextStyleHelp, 0))
    Sketch_MFS_ApplyStyle(&style, 0, argument != 0 ? 1 : 0);
}

void UIC_BringToFrontOrSendToBack_actionProc(int32_t argument) {
  if (!gSketch) return;
  const bool front = argument == 0;
  DrawingLayerStatistics stats{};
  GetDrawingLayerStatistics(kOrderedLayer, &stats);
  if (!stats.selected || !stats.unselected) return;
  if (front ? stats.maxUnselected < stats.minSelected : stats.maxSelected < stats.minUnselected) return;
  const GObj head = gSketch->layerHeads[kOrderedLayer];
  if (!head) return;
  {
    ChainLock lock("UIC_BringToFrontOrSendToBack_actionProc");
    // The ring is sorted by order: walking from the bottom for the front (from the top for
    // the back) keeps the selected objects' order among themselves.
    GObj chain = kNullMemRef, tail = kNullMemRef;
    const GObj start = front ? head : GObj_Deref(head)->prevInLayer;
    GObj g = start;
    do {
      const GObj next = front ? GObj_Deref(g)->nextInLayer : GObj_Deref(g)->prevInLayer;
      if (GObj_IsSelected(g)) {
        GObj_AppendToChain(g, &chain, &tail);
      }
      g = next;
    } while (g && g != start && g != kGObjUnlinked);
    Reorder(chain, front, stats);
  }
  UIC_MarkFamilyStale(kObjectsFamily);
  MarkFrontBookModified();
}

// Increase Value (0) and Decrease Value (1): one keyboard step of the selected parameters.
void UIC_ChangeParameterValue_actionProc(int32_t argument) {
  Param_ApplyKeyboardIncrementToSelectedParams((argument & 1) ? 0 : 1);
}

void UIC_ChangeSamplerResolution_actionProc(int32_t argument) {
  if (!gSketch) return;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (GObj_Deref(g)->kind != SamplerKind) continue;
    const int32_t before = Sampler_Data(g)->sampleCount;
    Sampler_StepResolution(g, argument == 0 ? 1 : 0);
    if (Sampler_Data(g)->sampleCount != before) GObj_reconstrainAndRedrawGObjAndDescendents(g);
  }
}
