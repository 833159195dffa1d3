// Undoing changes of coordinate systems and plotted points. The grid-form atoms are applied
// by graphing/grid_form.cpp.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Exchanges a coordinate system's saved form (atom types 10-13, 56 bytes) with its current
// one and recomputes it. Returns a result.
int32_t UndoGridFormChange(int32_t undo, uint8_t* data);

// The edit of a plotted point's coordinates (atom type 16): the point, a relation (77
// rectangular or 81 polar) and two coordinates (θ in radians), 24 bytes.
constexpr uint32_t kPlotPointEditAtomBytes = 24;
void PlotPointEditAtom_Write(uint8_t* at, GObj point, int32_t relation, double first, double second);
// Exchanges the atom's relation and coordinates with the point's and recomputes the point
// and what depends on it; undo and redo are the same exchange. Returns a result.
int32_t UndoRedoPlotPointEditAtom(uint8_t* data);
