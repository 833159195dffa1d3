// A debugging aid for menu sets, the blobs from which the platform builds its menus: walks
// one blob, prints its structure to standard output and checks its stated counts, record
// sizes and checksum. A blob that does not add up is fatal. No command calls it.
#pragma once

#include <cstdint>

// Walks and checks the size bytes of a menu set; with quiet set nothing is printed. Fatal
// when the counts, a record's size or the checksum disagree, or the blob ends early.
void DEBUG_SanityCheckMenuSet(const void* blob, uint32_t size, int quiet);
