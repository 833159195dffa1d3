// Least forms; see the header.
#include "dialogs/calculator_undo.h"

#include "porvane/debug/porv_assert.h"

int32_t Expression_UndoRedoExpressionEdit(const uint8_t*, int32_t) {
  Porvane_Assert(0, 0, "Expression_UndoRedoExpressionEdit() is not available yet.");
  return 0;
}

void Expression_DisposeEditUndoData(const uint8_t*) {
  Porvane_Assert(0, 0, "Expression_DisposeEditUndoData() is not available yet.");
}
