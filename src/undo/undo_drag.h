// Undoing and redoing a drag or a motion: the roots' geometry, the path data of roots bound to
// paths and the values of moved parameters are exchanged with the copies the step keeps, so
// that one call serves both directions, and then everything that depends on the roots is
// recomputed.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The bytes of one record of an UndoParameterValueMotionsAtom: the parameter, four unused
// bytes, the other value as a little-endian double; a record whose parameter is 0 ends them.
constexpr uint32_t kUndoParamRecordBytes = 16;

// Performs an UndoDragRootsAtom of n roots with the atoms that follow it in its step: the
// geometry cache, the path-bound roots' data caches and the moved parameters. 0, or 100
// when the descendants could not be recomputed; then nothing was exchanged.
int32_t Undo_ProcessDragAtom(uint32_t size, uint8_t* data);
// Recomputes and redraws, in dependency order, every descendant of the objects of the chain
// at first (through chainLink; debug lock 0 held). 1, or 0 when the list of descendants
// could not be made; an empty chain does nothing and gives 1.
int32_t Undo_RecomputeDescendants(GObj first);
