/*
 * Hands out one block held by the current sketch, made with at least 256 bytes and enlarged by
 * doubling; gSketch must be set before a call.
 */
#include "sketch/traversal_scratch.h"

#include "sketch/sketch.h"

uint32_t* TraversalScratch_Reserve(uint32_t cells) {
  if (cells > (UINT32_MAX - 64) / 4) return nullptr;
  MemRef& block = gSketch->traversalScratch;
  const uint32_t bytes = cells * 4;
  if (!block) {
    block = GMem_NewHandle(bytes < 256 ? 256 : bytes, 0, "TraversalScratch", 0);
    if (!block) return nullptr;
  } else if (GMem_GetHandleSize(block) < bytes) {
    // A 256-byte block asked for 1100 bytes doubles to 2048.
    uint32_t grown = GMem_GetHandleSize(block);
    while (grown < bytes) grown = grown > UINT32_MAX / 2 ? bytes : grown * 2;
    if (!GMem_SetHandleSize(&block, grown, 0)) return nullptr;
  }
  return GMem_Ptr<uint32_t>(block);
}
