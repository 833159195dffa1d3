// LongArray: a plain growable array of 32-bit values in a block of Porv_malloc. The record
// belongs to its caller.
#pragma once

#include <cstdint>

struct LongArray {
  uint32_t count;     // values in use
  int32_t* data;      // null when nothing was ever allocated
  uint32_t capacity;  // values allocated
};

// Count 0, no data, capacity 0 (both names do the same).
void LongArray_Init(LongArray* array);
void LongArray_Initialize(LongArray* array);
// Appends the value, doubling the capacity when full (0 becomes 1). 1, or 0 when memory is
// refused (the array is unchanged).
int LongArray_Push(LongArray* array, int32_t value);
// Makes the capacity at least n (exactly n when it grows). 1, or 0 when refused.
int LongArray_Reserve(LongArray* array, uint32_t n);
// The index of the first equal value, or -1.
int32_t LongArray_Find(const LongArray* array, int32_t value);
// Frees the data and empties the record.
void LongArray_Dispose(LongArray* array);
