// Undoable changes of a locus's or plot's domain. The atom (type 9) holds the sampler, the
// domain's low end and its high end; undoing and redoing both swap the stored domain with
// the sampler's current one.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The atom's data: the sampler's handle, 4 bytes of padding, low and high (little-endian).
constexpr uint32_t kPlotDomainAtomBytes = 24;

// Writes an atom of the sampler's current domain at *cursor and advances it.
void WritePlotDomainAtom(GObj sampler, uint8_t** cursor);
// Records an undo step ("Resize Plot") for a change of the domain about to happen; 1, or 0
// with nothing recorded when memory is refused.
int LocusDomain_RegisterUndo(GObj sampler);
// Swaps the atom's domain with the sampler's and recomputes and redraws the sampler and its
// descendants. Returns a result (0).
int32_t LocusDomain_UndoRedoAtom(uint8_t* data);
