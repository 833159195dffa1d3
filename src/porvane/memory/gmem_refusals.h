// How many requests for memory the memory manager has refused: readers compare the count
// around a piece of work to learn whether any of it went without memory it asked for,
// whatever the code in between made of the refusal.
#pragma once

#include <cstdint>

// The number of requests refused so far (new blocks and resizes alike).
uint32_t GMem_GetRefusalCount();
