// LongArray: values in one Porv_malloc block that doubles when full. A refused request
// leaves the array exactly as it was.
#include "porvane/long_array.h"

#include "porvane/memory/gmem.h"

namespace {
// Needs a capacity above 0: for size 0 Porv_realloc frees the block and returns null, and
// array->data would still point to it.
int Resize(LongArray* array, uint32_t capacity) {
  // Keeps the byte count within 32 bits, so at most 1073741823 values.
  if (capacity > UINT32_MAX / sizeof(int32_t)) return 0;
  const size_t bytes = static_cast<size_t>(capacity) * sizeof(int32_t);
  void* data = array->data ? Porv_realloc(array->data, bytes) : Porv_malloc(bytes, "LongArray");
  if (!data) return 0;
  array->data = static_cast<int32_t*>(data);
  array->capacity = capacity;
  return 1;
}
}  // namespace

// Frees nothing, so a block the record already holds would be lost.
void LongArray_Init(LongArray* array) {
  array->count = 0;
  array->data = nullptr;
  array->capacity = 0;
}

void LongArray_Initialize(LongArray* array) { LongArray_Init(array); }

int LongArray_Push(LongArray* array, int32_t value) {
  if (array->count == array->capacity) {
    // Doubling 2147483648 would wrap to 0.
    if (array->capacity > UINT32_MAX / 2) return 0;
    if (!Resize(array, array->capacity == 0 ? 1 : array->capacity * 2)) return 0;
  }
  array->data[array->count++] = value;
  return 1;
}

int LongArray_Reserve(LongArray* array, uint32_t n) {
  return n <= array->capacity ? 1 : Resize(array, n);
}

int32_t LongArray_Find(const LongArray* array, int32_t value) {
  // Slots from count up to capacity are reserved but unset.
  for (uint32_t i = 0; i < array->count; ++i)
    if (array->data[i] == value) return static_cast<int32_t>(i);
  return -1;
}

void LongArray_Dispose(LongArray* array) {
  if (array->data) Porv_free(array->data);
  // With data null again, a second dispose frees nothing and a push restarts at capacity 1.
  LongArray_Init(array);
}
