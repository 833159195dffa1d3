// The current sketch's traversal scratch: one block of 32-bit cells that the walks over
// objects reuse for their stacks and sort buffers, so that a walk repeated on every drag
// frame allocates nothing once the block has grown to its size. One walk at a time uses it.
#pragma once

#include <cstdint>

// Room for at least cells 32-bit cells, the cells already held kept; none when memory is
// refused (the scratch is then unchanged). Valid until the next call or the sketch's disposal.
uint32_t* TraversalScratch_Reserve(uint32_t cells);
