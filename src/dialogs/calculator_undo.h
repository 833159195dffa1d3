// Undoing an edit of a calculation or function, in the least form undo needs until the
// calculator exists: nothing records the atom yet, so the handlers only say in the log that
// they were reached.
#pragma once

#include <cstdint>

// Performs an expression-edit atom (type 15): direction 0 undoes (records in order), 1
// redoes (records in reverse order), each record exchanging its values with its object's.
// Returns a result.
int32_t Expression_UndoRedoExpressionEdit(const uint8_t* data, int32_t direction);
// Frees each record's parents thread, compiled expression and token block.
void Expression_DisposeEditUndoData(const uint8_t* data);
