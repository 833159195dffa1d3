// Placeholders until the commands are built; see the header.
#include "app/selection_commands.h"

#include "calc/parameter.h"
#include "gobjdefs/gobj.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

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
UIC_UNAVAILABLE_ACTION(UIC_Clear_actionProc)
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
