// Undoing a change of a locus's or plot's domain, in the least form undo needs until loci and
// plots exist: nothing records the atom yet, so the handler only says in the log that it was
// reached.
#pragma once

#include <cstdint>

// Exchanges a locus's or plot's saved domain (atom type 9, 24 bytes) with its current one and
// recomputes it. Returns a result.
int32_t LocusDomain_UndoRedoAtom(const uint8_t* data);
