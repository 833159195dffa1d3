// The Undo and Redo commands. Not built yet: the command only reports that it is not
// available.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void Undo_UndoRedoCommand(int32_t argument);
