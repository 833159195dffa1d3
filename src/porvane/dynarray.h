// DynArray: a sparse array of fixed-size cells kept in chunks that never move, so a cell's
// address stays valid while the array grows. Chunks are made on first use, cleared to zero,
// and freed only by truncation or disposal.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

using DynArray = MemRef;  // the array's record; kNullMemRef is no array

// The record a DynArray names. Cell i lives in chunk i >> chunkShift at byte
// (i & chunkMask) * cellSize.
struct DynArrayRecord {
  uint32_t cellSize;    // bytes per cell, even
  uint32_t chunkMask;   // cells per chunk - 1; cells per chunk is a power of two, at least 8
  uint32_t chunkShift;  // log2 of cells per chunk
  int32_t chunkCount;   // entries of the chunk directory
  MemRef chunks;        // the directory: one chunk handle or null per entry
  uint32_t allocFlags;  // memory flags of the record, the directory and every chunk
  int32_t maxIndex;     // the highest cell index reached, -1 when none
};

constexpr uint16_t kDynArrayForbiddenFlexFlag = 8;  // flex-size blocks cannot hold chunks

// A new array of cells of cellSize bytes (rounded up to even), with room in its directory for
// expectedCount cells (0 means 100) in chunks of cellsPerChunk cells (a power of two, at
// least 8). The record, directory and chunks use allocFlags. Null when memory is refused;
// flag 8 is fatal.
DynArray NewDynArray(uint32_t cellSize, int32_t expectedCount, int32_t cellsPerChunk, uint16_t allocFlags);
// The cell's address (its chunk made when needed), or null for a negative index or refused
// memory. Valid until the cell's chunk is truncated away or the array disposed.
void* DynArray_GetCellPtr(DynArray array, int32_t index);
// The cell's chunk and byte offset inside it, after making the chunk as needed. 1 when the
// chunk exists, else 0; a negative index warns and gives 0.
int DynArray_GetCellRef(DynArray array, int32_t index, MemRef* chunk, uint32_t* offset);
// Locks the cell's chunk and returns the cell's address (null on failure); *wasLocked gets
// the state to hand back to DynArray_UnlockCell.
void* DynArray_LockCell(DynArray array, int32_t index, int32_t* wasLocked);
void DynArray_UnlockCell(DynArray array, int32_t index, int32_t wasLocked);
// The highest index reached so far, -1 when none.
int32_t DynArray_GetMaxIndex(DynArray array);
// Frees every chunk after the one that holds cell n (chunk 0 is always kept) and makes n the
// highest index; the chunk holding n keeps its contents.
void DynArray_Truncate(DynArray array, int32_t n);
// Frees every chunk, the directory and the record; null does nothing.
void DisposeDynArray(DynArray array);
// The array's own check over the known cases; 1 when it passes, else a warning and 0.
int DynArray_DEBUG_UnitTest();
