// DynArray: cells in fixed chunks reached through a directory of chunk handles.
//
// Invariants: a chunk is never resized, so cell addresses stay put while the directory
// grows; only truncation and disposal free chunks. maxIndex counts every cell reached,
// read or written.
#include "porvane/dynarray.h"

#include <cstring>

#include "porvane/debug/porv_assert.h"

namespace {

// Stores cells by index through three levels of handles: the record, a directory, and chunks made
// on first access. Access to a cell goes through DynArray_GetCellRef, which splits the index into
// chunk and offset, grows the directory, makes the chunk and raises the highest index. Truncation
// frees later chunks but leaves the directory at its length, and disposal frees all three levels
// from the chunks up.
constexpr char kTag[] = "dynarray.c";

DynArrayRecord* RecordOf(DynArray array) { return GMem_Ptr<DynArrayRecord>(array); }

// Holds the record and its directory locked for a chunk's creation or release.
class ArrayLock {
 public:
  // The directory handle is remembered for the destructor, so the directory must not be resized or
  // freed while this object lives.
  explicit ArrayLock(DynArray array) : array_(array), chunks_(RecordOf(array)->chunks) {
    GMem_Lock(array_, &arrayWas_);
    if (chunks_) GMem_Lock(chunks_, &chunksWas_);
  }
  ~ArrayLock() {
    if (chunks_) GMem_Unlock(chunks_, chunksWas_);
    GMem_Unlock(array_, arrayWas_);
  }
  ArrayLock(const ArrayLock&) = delete;
  ArrayLock& operator=(const ArrayLock&) = delete;

 private:
  DynArray array_;
  MemRef chunks_;
  int32_t arrayWas_ = 0, chunksWas_ = 0;
};

// Makes the directory hold entry `chunk`. 0 when the resize is refused (nothing changes).
int GrowDirectory(DynArrayRecord* r, int32_t chunk) {
  // Grows by a quarter, or straight to the wanted entry if that is further: from 16 entries, chunk
  // 16 gives 20 and chunk 50 gives 51.
  int64_t count = static_cast<int64_t>(r->chunkCount) + r->chunkCount / 4;
  if (count < static_cast<int64_t>(chunk) + 1) count = static_cast<int64_t>(chunk) + 1;
  if (count * sizeof(MemRef) > UINT32_MAX) return 0;
  // Resizing works on a local copy; the record takes the new handle and count only after success.
  MemRef chunks = r->chunks;
  if (!GMem_SetHandleSize(&chunks, static_cast<uint32_t>(count * sizeof(MemRef)), 1)) return 0;
  MemRef* entries = GMem_Ptr<MemRef>(chunks);
  // Added entries must be null, since any other value is taken for an existing chunk.
  for (int64_t i = r->chunkCount; i < count; ++i) entries[i] = kNullMemRef;
  r->chunks = chunks;
  r->chunkCount = static_cast<int32_t>(count);
  return 1;
}

void AllocateChunk(DynArray array, int32_t chunk) {
  DynArrayRecord* r = RecordOf(array);
  ArrayLock hold(array);
  MemRef* entries = GMem_Ptr<MemRef>(r->chunks);
  Porvane_Assert(entries[chunk] == kNullMemRef, 2,
                 "DynArray: AllocateChunk is trying to allocate an already-existing chunk.");
  // The product fits 32 bits because NewDynArray refused larger chunks. A refused allocation
  // leaves the entry null, which DynArray_GetCellRef tests afterwards.
  entries[chunk] = GMem_NewHandle((r->chunkMask + 1) * r->cellSize,
                                  static_cast<uint16_t>(r->allocFlags | kGMemFlag_Clear), kTag, 3);
}

// The chunk entry holding the cell, or null when the directory has no such entry.
MemRef ExistingChunk(DynArray array, int32_t index) {
  const DynArrayRecord* r = RecordOf(array);
  if (index < 0) return kNullMemRef;
  const int32_t chunk = index >> r->chunkShift;
  // Only looks: unlike DynArray_GetCellRef it neither grows the directory nor makes a chunk.
  return chunk < r->chunkCount ? GMem_Ptr<MemRef>(r->chunks)[chunk] : kNullMemRef;
}

}  // namespace

DynArray NewDynArray(uint32_t cellSize, int32_t expectedCount, int32_t cellsPerChunk, uint16_t allocFlags) {
  Porvane_Assert(!(allocFlags & kDynArrayForbiddenFlexFlag), 2, "DynArray: NewDynArray doesn't do flex-size allocation");
  Porvane_Assert(cellSize > 0, 2, "NewDynArray() called with a cell size of 0.");
  if (expectedCount <= 0) expectedCount = 100;
  // Starts at 8 cells and doubles until the request fits, so 20 cells per chunk become 32, a shift
  // of 5.
  uint32_t shift = 3;
  while ((int64_t{1} << shift) < cellsPerChunk) ++shift;
  // Odd sizes go up to the next even one, 5 to 6. The sum is 64-bit so that the largest cell size
  // doesn't wrap to 0.
  const uint64_t rounded = (static_cast<uint64_t>(cellSize) + 1) & ~uint64_t{1};
  if (shift > 30 || (rounded << shift) > UINT32_MAX) return kNullMemRef;  // no chunk could be made
  // Leaves room for twice the expected cells: 100 cells at 8 per chunk give 200 / 8 = 25 entries.
  // A small count can divide to 0, hence the minimum of 1.
  int64_t entries = static_cast<int64_t>(expectedCount) * 2 / (int64_t{1} << shift);
  if (entries < 1) entries = 1;

  const DynArray array = GMem_NewHandle(sizeof(DynArrayRecord), allocFlags, kTag, 1);
  if (array == kNullMemRef) return kNullMemRef;
  DynArrayRecord* r = RecordOf(array);
  r->cellSize = static_cast<uint32_t>(rounded);
  r->chunkShift = shift;
  r->chunkMask = (1u << shift) - 1;
  r->chunkCount = static_cast<int32_t>(entries);
  r->chunks = kNullMemRef;
  r->allocFlags = allocFlags;
  r->maxIndex = -1;
  int32_t was;
  // The record stays locked during the second allocation because r is used again afterwards.
  GMem_Lock(array, &was);
  r->chunks = GMem_NewHandle(static_cast<uint32_t>(entries * sizeof(MemRef)),
                             static_cast<uint16_t>(allocFlags | kGMemFlag_Clear), kTag, 2);
  GMem_Unlock(array, was);
  if (r->chunks == kNullMemRef) {
    GMem_DisposeHandle(array);
    return kNullMemRef;
  }
  return array;
}

int DynArray_GetCellRef(DynArray array, int32_t index, MemRef* chunkOut, uint32_t* offsetOut) {
  if (index < 0) {
    Porvane_Assert(0, 1, "DynArray:GetCellRef should never be called with a negative index.");
    return 0;
  }
  DynArrayRecord* r = RecordOf(array);
  // With 8 cells of 4 bytes per chunk, index 100 is in chunk 100 >> 3 = 12 at byte (100 & 7) x 4 =
  // 16.
  const int32_t chunk = index >> r->chunkShift;
  const uint32_t offset = (static_cast<uint32_t>(index) & r->chunkMask) * r->cellSize;
  // Growth must come before AllocateChunk, which indexes the directory without a range check and
  // locks it.
  if (chunk >= r->chunkCount && !GrowDirectory(r, chunk)) return 0;
  if (GMem_Ptr<MemRef>(r->chunks)[chunk] == kNullMemRef) AllocateChunk(array, chunk);
  const MemRef ref = GMem_Ptr<MemRef>(r->chunks)[chunk];
  if (ref == kNullMemRef) return 0;
  // Reached only when the chunk exists, so a failed access leaves the highest index and both
  // outputs unchanged.
  if (index > r->maxIndex) r->maxIndex = index;
  *chunkOut = ref;
  *offsetOut = offset;
  return 1;
}

void* DynArray_GetCellPtr(DynArray array, int32_t index) {
  MemRef chunk;
  uint32_t offset;
  // Testing the index here makes a negative one a quiet null; DynArray_LockCell lets it through to
  // the warning.
  if (index < 0 || !DynArray_GetCellRef(array, index, &chunk, &offset)) return nullptr;
  return GMem_Ptr<char>(chunk) + offset;
}

void* DynArray_LockCell(DynArray array, int32_t index, int32_t* wasLocked) {
  MemRef chunk;
  uint32_t offset;
  if (!DynArray_GetCellRef(array, index, &chunk, &offset)) return nullptr;
  // The lock covers the whole chunk, so cells 8 to 15 of an 8-cell layout share one. *wasLocked is
  // set only on this successful path.
  GMem_Lock(chunk, wasLocked);
  return GMem_Ptr<char>(chunk) + offset;
}

void DynArray_UnlockCell(DynArray array, int32_t index, int32_t wasLocked) {
  const MemRef chunk = ExistingChunk(array, index);
  Porvane_Assert(chunk != kNullMemRef, 2, "DynArray_UnlockCell() called for a cell that was never locked.");
  GMem_Unlock(chunk, wasLocked);
}

int32_t DynArray_GetMaxIndex(DynArray array) { return RecordOf(array)->maxIndex; }

void DynArray_Truncate(DynArray array, int32_t n) {
  DynArrayRecord* r = RecordOf(array);
  {
    ArrayLock hold(array);
    // With 8 cells per chunk, n = 20 gives keep 2: chunks 3 and up go, while cells 21 to 23 keep
    // their old values.
    const int32_t keep = n < 0 ? 0 : n >> r->chunkShift;
    MemRef* entries = GMem_Ptr<MemRef>(r->chunks);
    for (int32_t i = keep + 1; i < r->chunkCount; ++i) {
      if (entries[i] != kNullMemRef) GMem_DisposeHandle(entries[i]);
      // A null entry makes the next access create a fresh, zeroed chunk.
      entries[i] = kNullMemRef;
    }
  }
  r->maxIndex = n < -1 ? -1 : n;
}

void DisposeDynArray(DynArray array) {
  if (array == kNullMemRef) return;
  DynArrayRecord* r = RecordOf(array);
  {
    // The scope ends before the directory and record are freed, since the destructor still has to
    // unlock both.
    ArrayLock hold(array);
    const MemRef* entries = GMem_Ptr<MemRef>(r->chunks);
    for (int32_t i = 0; i < r->chunkCount; ++i)
      if (entries[i] != kNullMemRef) GMem_DisposeHandle(entries[i]);
  }
  // The directory goes before the record, because its handle is read from there.
  GMem_DisposeHandle(r->chunks);
  GMem_DisposeHandle(array);
}

int DynArray_DEBUG_UnitTest() {
  auto fail = [](const char* message) {
    Porvane_Assert(0, 1, message);
    return 0;
  };
  // Eight expected cells give only 2 directory entries, so reaching cell 100 in chunk 12 exercises
  // the directory's growth.
  const DynArray array = NewDynArray(4, 8, 8, 0);
  if (array == kNullMemRef) return fail("DynArray test failure 1");
  int ok = 1;
  int32_t* ten = static_cast<int32_t*>(DynArray_GetCellPtr(array, 10));
  int32_t* hundred = static_cast<int32_t*>(DynArray_GetCellPtr(array, 100));
  if (!ten || !hundred) {
    ok = fail("DynArray test failure 2");
  } else {
    *ten = 10;
    *hundred = 100;
    // Cell 50 lies in chunk 6, which nothing has touched, so it must read as zero.
    const int32_t* fifty = static_cast<const int32_t*>(DynArray_GetCellPtr(array, 50));
    if (!fifty || *fifty != 0) ok = fail("DynArray test failure 3");
    else if (*static_cast<int32_t*>(DynArray_GetCellPtr(array, 10)) != 10) ok = fail("DynArray test failure 4");
    else if (DynArray_GetMaxIndex(array) != 100) ok = fail("DynArray test failure 5");
    else {
      // Chunk 12 is freed here, so reading cell 100 again must find 0 and not the 100 stored
      // earlier.
      DynArray_Truncate(array, 20);
      const int32_t* again = static_cast<const int32_t*>(DynArray_GetCellPtr(array, 100));
      if (!again || *again != 0) ok = fail("DynArray test failure 6");
    }
  }
  DisposeDynArray(array);
  return ok;
}
