// Least form; see the header.
#include "paths/locus_domain_undo.h"

#include "porvane/debug/porv_assert.h"

int32_t LocusDomain_UndoRedoAtom(const uint8_t*) {
  Porvane_Assert(0, 0, "LocusDomain_UndoRedoAtom() is not available yet.");
  return 0;
}
