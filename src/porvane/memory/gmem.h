// gMem: the handle-based memory manager of the core.
//
// Every record of the core lives in a block reached through a MemRef. A MemRef is a
// 32-bit id into the manager's table of master pointers, never an address, so that
// 4-byte cells (web threads, undo atoms, notation maps) can hold one. A block may move
// when it is resized; its MemRef stays the same. An id whose block has been disposed is
// caught the next time it is used.
//
// Small blocks are carved from large chunks of the system allocator, one run of chunks for
// each size class, so that records made one after the other (a sketch's objects and their
// small data) lie one after the other in memory; larger blocks are the system allocator's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using MemRef = uint32_t;
constexpr MemRef kNullMemRef = 0;

constexpr uint32_t kPrivateSignature_DEBUG = 0x674D656D;  // "gMem" read as a little-endian word
constexpr uint32_t kFreedSignature_DEBUG = 0x98B29A92;

constexpr uint16_t kGMemFlag_Clear = 4;        // fill the new data area with zero bytes
constexpr uint16_t kGMemFlag_NoReserve = 128;  // never release a reserve for this request

constexpr uint32_t kGMemSmallReserveBytes = 10240;
constexpr uint32_t kGMemLargeReserveBytes = 40960;
constexpr int32_t kGMemPermanentBit = INT32_MIN;  // bit 31 of tagIndex

using GMemNoMemHandler = void (*)();

// Stress modes: at most one is set at a time by the memory-failure dialog.
extern int32_t gMemStressRandomPercent;  // percentage of requests that fail; 0 is off
extern int32_t gMemStressCountdown;      // the request that brings it to 0 fails; <= 0 is off
extern int32_t gMemStressManual;         // each request asks the user; 0 is off

// Makes the reserves, records the out-of-memory procedure and empties the block list. Returns 1.
int GMem_Init(GMemNoMemHandler handler);
// Leak report of every live block that is not permanent, then shutdown. Returns 1.
int GMem_Terminate();
// True between GMem_Init and GMem_Terminate.
bool GMem_IsInitialized();

// A new block of bytesNeeded (> 0) bytes, or kNullMemRef when the request is refused.
MemRef GMem_NewHandle(uint32_t bytesNeeded, uint16_t flags, const char* tag, int32_t tagIndex);
// Frees a live, unlocked block; fatal for a locked or damaged one.
void GMem_DisposeHandle(MemRef ref);
// Resizes the block (it may move; *ref keeps naming it), to 0 bytes as well. 1 on success,
// 0 when refused, in which case the block is unchanged.
int GMem_SetHandleSize(MemRef* ref, uint32_t newSize, int mayUseReserve);
// The size the caller asked for.
uint32_t GMem_GetHandleSize(MemRef ref);

// The master table, which only the manager changes: chunks of entries, each naming the data
// of the block its handle is for. A handle is (index << 8) | generation; an entry holds the
// handle of its live block and anything else once the block is gone, and chunks not made
// yet are one shared chunk of entries that match no handle.
constexpr uint32_t kGMemChunkBits = 12;
constexpr uint32_t kGMemChunkEntries = 1u << kGMemChunkBits;
constexpr uint32_t kGMemChunkCount = 1u << (24 - kGMemChunkBits);
struct GMem_MasterEntry {
  void* data;     // the block's data area
  MemRef ref;     // the handle of the live block
  uint32_t link;  // the manager's free queue
};
extern std::array<GMem_MasterEntry*, kGMemChunkCount> gGMemMasterChunks;
// Fatal: the handle names no live block.
[[noreturn]] void GMem_ReportBadHandle(MemRef ref);
#ifndef NDEBUG
void GMem_DEBUG_CheckDeref(const GMem_MasterEntry& entry);
#endif

// The address of the block's data; valid until the block is resized or disposed. One load
// of the entry and one compare, so that hot paths may look handles up freely; a stale or
// invalid handle is still fatal.
inline void* GMem_Deref(MemRef ref) {
  const GMem_MasterEntry& e = gGMemMasterChunks[ref >> (8 + kGMemChunkBits)][(ref >> 8) & (kGMemChunkEntries - 1)];
  if (e.ref != ref) [[unlikely]]
    GMem_ReportBadHandle(ref);
#ifndef NDEBUG
  GMem_DEBUG_CheckDeref(e);
#endif
  return e.data;
}
template <typename T>
inline T* GMem_Ptr(MemRef ref) { return static_cast<T*>(GMem_Deref(ref)); }
// Whether the handle names a live block, without the fatal report of a stale one: for
// hints that may have outlived their block.
inline bool GMem_IsLive(MemRef ref) {
  return ref != kNullMemRef &&
         gGMemMasterChunks[ref >> (8 + kGMemChunkBits)][(ref >> 8) & (kGMemChunkEntries - 1)].ref == ref;
}
// The master entry a handle would name, live or not: for asking the cache for it early.
inline const GMem_MasterEntry* GMem_EntryAddress(MemRef ref) {
  return &gGMemMasterChunks[ref >> (8 + kGMemChunkBits)][(ref >> 8) & (kGMemChunkEntries - 1)];
}
// The block's data when the handle names a live block, else null; never fatal.
inline const void* GMem_DataIfLive(MemRef ref) {
  const GMem_MasterEntry& e = *GMem_EntryAddress(ref);
  return ref != kNullMemRef && e.ref == ref ? e.data : nullptr;
}

// Lock nesting: each pair restores the state it found.
void GMem_Lock(MemRef ref, int32_t* wasLocked);
void GMem_Unlock(MemRef ref, int32_t wasLocked);
bool GMem_IsLocked(MemRef ref);

// Holds a block locked for a scope and restores the state it found.
class GMem_LockScope {
 public:
  explicit GMem_LockScope(MemRef ref) : ref_(ref) { GMem_Lock(ref_, &was_); }
  ~GMem_LockScope() { GMem_Unlock(ref_, was_); }
  GMem_LockScope(const GMem_LockScope&) = delete;
  GMem_LockScope& operator=(const GMem_LockScope&) = delete;

 private:
  MemRef ref_;
  int32_t was_ = 0;
};
// A warning naming the point when the block is not locked.
void GMem_AssertLocked(MemRef ref, int32_t point);

// Leaves the block out of the leak report.
void GMem_MarkPermanent(MemRef ref);
const char* GMem_GetTag(MemRef ref);
int32_t GMem_GetTagIndex(MemRef ref);

// Fatal unless the block's signature and guard word are intact.
void GMem_ValidateBlock(MemRef ref);
void GMem_ValidateAllBlocks();
int32_t GMem_GetBlockCount();

// Appends the list of live blocks to a log file. Returns 0, or non-zero when it cannot open it.
int GMem_WriteAllocationLog(const char* path);
int GMem_CanAllocate(uint32_t bytes);
// Makes a new large reserve when only that one was released; 1 when memory is low afterwards.
int GMem_ReplenishReserve();
bool GMem_HasSmallReserve();
bool GMem_HasLargeReserve();
void GMem_InvokeNoMemHandler();
void GMem_PrintBlockTag(MemRef ref);

// The out-of-memory procedure that start-up records: fatal.
void NoMemHandler();

// The core's malloc family over gMem. The returned address is 16-byte aligned and the
// block's MemRef sits in the 4 bytes just before it.
void* Porv_malloc(size_t size, const char* tag);
void* Porv_realloc(void* p, size_t size);
void Porv_free(void* p);
void Porv_MarkPermanent(void* p);
MemRef Porv_MemRefOf(const void* p);

// Fault injection for tests: the next n requests for a block's memory fail, as a refusal of
// the system allocator would (also those a size class could have served).
void GMem_Debug_FailSystemAllocations(int32_t n);
// Fault injection for tests: while set, the countdown stress mode counts resizes as well as
// new blocks, and the resize that brings it to 0 is refused, so that a walk over every
// allocation of an operation reaches the blocks that grow too.
void GMem_Debug_CountResizesInCountdown(bool on);
// Test access to the guard word, so that tests can damage it on purpose.
uint32_t* GMem_Debug_GuardWord(MemRef ref);
// Test access: the bytes of the slot of the block's size class, 0 for a block of the system
// allocator.
uint32_t GMem_Debug_SlotBytes(MemRef ref);
