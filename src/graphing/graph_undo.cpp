// Least forms; see the header.
#include "graphing/graph_undo.h"

#include "porvane/debug/porv_assert.h"

int32_t UndoRedoPlotPointEditAtom(const uint8_t*) {
  Porvane_Assert(0, 0, "UndoRedoPlotPointEditAtom() is not available yet.");
  return 0;
}
