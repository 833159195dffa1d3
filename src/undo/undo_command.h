// The Undo and Redo commands (commands 26 and 27, family 6): their action and their
// appearance. The argument's bit 0 chooses Redo, bit 0x200 all steps (Undo All, Redo All).
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

constexpr int32_t kUndoCommand_Redo = 0x1;
constexpr int32_t kUndoCommand_AllSteps = 0x200;
constexpr int32_t kUndoAllStepMilliseconds = 50;  // the least time between steps of Undo All

// Undoes or redoes one step of the current sketch, or inside its notation edit session;
// with bit 0x200 every step, at least 50 ms apart, until the list is empty, a step fails or
// the user presses Escape.
void Undo_UndoRedoCommand(int32_t argument);
// The appearance: param 0 Undo, 1 Redo. The step's name is filled in by embellishment 5
// (Undo_SubstituteMenuParams); with Shift held the text reads Undo All or Redo All.
UIC_AppearanceFn UIC_UndoRedo_appProc;
