// Placeholders until the commands are built; see the header.
#include "app/selection_commands.h"

#include "calc/parameter.h"
#include "gobjdefs/gobj.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/modal_states.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {
constexpr int32_t kClearDeleteKey = 7;  // the session's Delete key
}  // namespace

int32_t DeleteSelections() {
  if (!gSketch || !gSketch->selectionHead) return 0;
  Assert_Lock(0, "DeleteSelections");
  GObj first = kNullMemRef, last = kNullMemRef;
  // Each selected object leaves with its descendants; one already taken by an earlier one's
  // chain is skipped.
  while (const GObj g = gSketch->selectionHead) {
    Deselect(g);
    if (GObj_IsListed(GObj_Deref(g))) Undo_DeleteGObjAndChildrenAndPossiblyParents(g, &first, &last);
  }
  UndoStepSpec spec{UndoDeletedGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  const int32_t result = first ? UndoAddStepFromArgList(&spec, first, 0) : 0;
  Assert_Unlock(0);
  return result;
}

UIC_UNAVAILABLE_ACTION(UIC_HideGObjs_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ShowAllHidden_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_TraceSelections_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_SelectAllOfGenus_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_SelectParentsOrChildren_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ShowHideLabels_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_SetRenderStyle_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_TextStyle_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_Label_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_BringToFrontOrSendToBack_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ChangeSamplerResolution_actionProc)

// Increase Value (0) and Decrease Value (1): one keyboard step of the selected parameters.
void UIC_ChangeParameterValue_actionProc(int32_t argument) {
  Param_ApplyKeyboardIncrementToSelectedParams((argument & 1) ? 0 : 1);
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
