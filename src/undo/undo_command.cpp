// The Undo and Redo commands. Undo All and Redo All step through the history so that the
// user watches the construction unwind: between steps the views are drawn at once and the
// next step waits for a 50 ms deadline, and an Escape press ends the run after the step in
// hand.
#include "undo/undo_command.h"

#include "mfs/mfs_edit.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr uint16_t kUndoStatesKept = MotionsRunning_Modality | MotionsPaused_Modality | MFSEditing_Modality;
constexpr uint16_t kUndoActionIndex = 14;
constexpr uint16_t kEmbellishNone = 0;
constexpr uint16_t kEmbellishUndoStep = 5;

bool HasStep(int32_t undo) { return (undo ? gSketch->undoHead : gSketch->redoHead) != kNullMemRef; }

// Waits for the deadline; false when the user pressed Escape meanwhile.
bool WaitForNextStep(OS_Tick deadline) {
  for (;;) {
    if (OS_UserAborted(kUserAbort_Escape)) return false;
    if (OS_Ticks_DeadlinePassed(deadline)) return true;
    OS_SleepMilliseconds(1);
  }
}

}  // namespace

void Undo_UndoRedoCommand(int32_t argument) {
  Modal_TerminateAllStatesExcept(kUndoStatesKept);
  if (!gSketch) return;
  const int32_t undo = (argument & kUndoCommand_Redo) ? 0 : 1;
  if (gSketch->editSession) {
    MFS_Edit_UndoRedo(MFS_Edit_FromHandle(gSketch->editSession), undo);
    return;
  }
  if (!HasStep(undo)) return;
  OS_Tick deadline = 0;
  OS_Ticks_SetDeadline(&deadline, kUndoAllStepMilliseconds);
  int32_t result = UndoRedoStep(undo);
  if (!(argument & kUndoCommand_AllSteps)) return;
  while (result == kUndoResult_OK && HasStep(undo)) {
    DeselectAll();
    OS_Draw_UpdateDirtyRect(1);
    if (!WaitForNextStep(deadline)) break;
    OS_Ticks_SetDeadline(&deadline, kUndoAllStepMilliseconds);
    result = UndoRedoStep(undo);
  }
}

int32_t UIC_UndoRedo_appProc(uint16_t, int16_t param, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                             int32_t* actionArgument) {
  const bool redo = param != 0;
  *actionIndex = kUndoActionIndex;
  *actionArgument = param;
  *embellishment = kEmbellishNone;
  *textID = redo ? kUndoText_Redo : kUndoText_Undo;
  int32_t enabled = 0;
  if (gSketch && gSketch->editSession) {
    enabled = MFS_Edit_CanUndoRedo(MFS_Edit_FromHandle(gSketch->editSession), redo ? 1 : 0) ? 1 : 0;
  } else if (gSketch && HasStep(redo ? 0 : 1)) {
    enabled = 1;
    *textID = redo ? kUndoText_RedoStep : kUndoText_UndoStep;
    *embellishment = kEmbellishUndoStep;
  }
  if (UIC_GetMenuContext()) {
    *textID = redo ? kUndoText_RedoAll : kUndoText_UndoAll;
    *embellishment = kEmbellishNone;
    *actionArgument |= kUndoCommand_AllSteps;
  }
  return enabled;
}
