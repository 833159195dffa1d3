// Undoing changes of coordinate systems and plotted points. The grid-form atoms are applied
// by graphing/grid_form.cpp; plotted points are not built yet, so that handler only says in
// the log that it was reached.
#pragma once

#include <cstdint>

// Exchanges a coordinate system's saved form (atom types 10-13, 56 bytes) with its current
// one and recomputes it. Returns a result.
int32_t UndoGridFormChange(int32_t undo, uint8_t* data);
// Exchanges a plotted point's saved relation and coordinates (atom type 16) with its current
// ones. Returns a result.
int32_t UndoRedoPlotPointEditAtom(const uint8_t* data);
