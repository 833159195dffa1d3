// gMem: handles, guard words, size classes, reserves, stress modes and the leak report.
//
// Invariants: a MemRef is (table index << 8) | generation, and only the master table maps
// it to a block's data, so a block may move freely; a block's header, data and guard word
// are one piece of memory (a slot of a size class, or an allocation of the system
// allocator), the header directly before the data; only gMemMutex changes the list of live
// blocks, the size classes and the master table's free queue.
#include "porvane/memory/gmem.h"
#include "porvane/memory/gmem_refusals.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/random.h"
#include "porvane/text/utf8.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GMEM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define GMEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define GMEM_POISON(p, n) ((void)(p), (void)(n))
#define GMEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct alignas(16) MemBlock {
  void* data;
  uint32_t bytesNeeded;
  int32_t isLocked;
  uint32_t signature;
  char tag[32];
  int32_t tagIndex;
  MemBlock* next;
  MemBlock* prev;
  MemRef ref;          // the id that names this block in the master table
  uint16_t listed;     // 1 while the block is in gMemBlockList
  uint16_t sizeClass;  // the slot's size class; 0 for an allocation of the system allocator
};
static_assert(sizeof(MemBlock) % 16 == 0, "the data area must stay 16-byte aligned");

// An entry that no live block holds has its handle's top bit flipped (the generation stays
// readable for the next use of the index); entry 0 is never used, so that no MemRef is 0.
constexpr MemRef kFreeFlip = 0x80000000u;
// Index 0xFFFFFF is never used either: its handle could be 0xFFFFFFFF, the unlinked mark.
constexpr uint32_t kLastIndex = (1u << 24) - 2;
constexpr uint32_t kQuarantine = 1024;  // freed indexes wait this long before reuse

GMem_MasterEntry gDeadChunk[kGMemChunkEntries];  // matches no handle: every ref is 0
GMem_MasterEntry gFirstChunk[kGMemChunkEntries] = {{nullptr, kFreeFlip, 0}};

constexpr std::array<GMem_MasterEntry*, kGMemChunkCount> InitialChunks() {
  std::array<GMem_MasterEntry*, kGMemChunkCount> chunks{};
  chunks.fill(gDeadChunk);
  chunks[0] = gFirstChunk;
  return chunks;
}

}  // namespace

constinit std::array<GMem_MasterEntry*, kGMemChunkCount> gGMemMasterChunks = InitialChunks();

namespace {

uint32_t gNextFreshIndex = 1;
uint32_t gFreeHead = 0, gFreeTail = 0, gFreeCount = 0;

// Recursive, so that a fatal report raised during a walk can still allocate.
pthread_mutex_t gMemMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
MemBlock* gMemBlockList = nullptr;
int32_t gMemBlockCount = 0;
void* gMemSmallReserve = nullptr;
void* gMemLargeReserve = nullptr;
bool gMemSmallReserveReleased = false;
GMemNoMemHandler gMemNoMemHandler = nullptr;
bool gMemInitialized = false;
int32_t gFailSystemAllocations = 0;
bool gCountdownCountsResizes = false;

// Blocks orphaned by the leak report stay reachable here: a download thread may still own
// a permanent one, and leaks must not become a second, silent report of the sanitizers.
std::vector<MemBlock*>* gOrphans = nullptr;

struct MutexHolder {
  MutexHolder() { pthread_mutex_lock(&gMemMutex); }
  ~MutexHolder() { pthread_mutex_unlock(&gMemMutex); }
  MutexHolder(const MutexHolder&) = delete;
  MutexHolder& operator=(const MutexHolder&) = delete;
};

// The size classes. A slot is a multiple of 16 bytes up to kLargestSlot and holds a block's
// header, data and guard word; each class carves its slots one after the other from chunks
// of kChunkBytes and reuses freed slots newest first. Chunks live as long as the program:
// orphans and permanent blocks may stay in them across a shutdown of the manager.
constexpr size_t kSlotStep = 16;
constexpr size_t kLargestSlot = 1024;
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kChunkHeader = 16;  // the link of the chunks, kept so that they stay reachable

struct SizeClass {
  void* freeHead;  // a freed slot, its first word the next one
  char* carve;     // the next slot never used, and the end of its chunk
  char* end;
};
SizeClass gClasses[kLargestSlot / kSlotStep + 1];
void* gChunks = nullptr;

// Whether the test hook refuses this request for memory.
bool RefusedForTest() {
  if (gFailSystemAllocations <= 0) return false;
  --gFailSystemAllocations;
  return true;
}

void* SystemAlloc(size_t n) { return RefusedForTest() ? nullptr : std::malloc(n); }

constexpr uint32_t RoundUp4(uint32_t n) { return (n + 3u) & ~3u; }

size_t AllocationSize(uint32_t bytesNeeded) {
  return sizeof(MemBlock) + static_cast<size_t>(RoundUp4(bytesNeeded)) + 4;
}

// The size class of a block of that allocation size; 0 when the system allocator takes it.
uint16_t ClassOf(size_t allocation) {
  return allocation <= kLargestSlot ? static_cast<uint16_t>((allocation + kSlotStep - 1) / kSlotStep) : 0;
}

// Under the mutex: memory for a block of that allocation size, from its size class or the
// system allocator, or null when refused; *sizeClass says which.
void* TakeMemory(size_t allocation, uint16_t* sizeClass) {
  *sizeClass = ClassOf(allocation);
  if (!*sizeClass) return std::malloc(allocation);
  SizeClass& c = gClasses[*sizeClass];
  const size_t slot = *sizeClass * kSlotStep;
  char* memory;
  if (c.freeHead) {
    memory = static_cast<char*>(c.freeHead);
    GMEM_UNPOISON(memory, slot);
    std::memcpy(&c.freeHead, memory, sizeof(void*));
  } else {
    if (!c.carve || c.carve + slot > c.end) {
      char* chunk = static_cast<char*>(std::malloc(kChunkBytes));
      if (!chunk) return nullptr;
      std::memcpy(chunk, &gChunks, sizeof(void*));
      gChunks = chunk;
      c.carve = chunk + kChunkHeader;
      c.end = chunk + kChunkBytes;
      GMEM_POISON(c.carve, kChunkBytes - kChunkHeader);
    }
    memory = c.carve;
    c.carve += slot;
    GMEM_UNPOISON(memory, slot);
  }
  GMEM_POISON(memory + allocation, slot - allocation);
  return memory;
}

// Under the mutex: gives a block's memory back to its size class or the system allocator.
void GiveBack(MemBlock* b) {
  if (!b->sizeClass) {
    std::free(b);
    return;
  }
  SizeClass& c = gClasses[b->sizeClass];
  const size_t slot = b->sizeClass * kSlotStep;
  std::memcpy(static_cast<void*>(b), &c.freeHead, sizeof(void*));
  c.freeHead = b;
  GMEM_POISON(reinterpret_cast<char*>(b) + sizeof(void*), slot - sizeof(void*));
}

// The bytes that round the data area up to 4 are always 0, so that reports and checks
// never read undefined memory.
void ClearPad(MemBlock* b) {
  char* data = static_cast<char*>(b->data);
  for (uint32_t i = b->bytesNeeded; i < RoundUp4(b->bytesNeeded); ++i) data[i] = 0;
}

uint32_t* GuardOf(MemBlock* b) {
  return reinterpret_cast<uint32_t*>(static_cast<char*>(b->data) + RoundUp4(b->bytesNeeded));
}

GMem_MasterEntry* EntryOf(uint32_t index) { return &gGMemMasterChunks[index >> kGMemChunkBits][index & (kGMemChunkEntries - 1)]; }

// Under the mutex. 0 when the table is full or its chunk cannot be made.
uint32_t TakeIndex() {
  if (gFreeCount > kQuarantine) {
    const uint32_t index = gFreeHead;
    GMem_MasterEntry* e = EntryOf(index);
    gFreeHead = e->link;
    if (--gFreeCount == 0) gFreeTail = 0;
    e->link = 0;
    return index;
  }
  const uint32_t index = gNextFreshIndex;
  if (index > kLastIndex) return 0;
  if (gGMemMasterChunks[index >> kGMemChunkBits] == gDeadChunk) {
    void* chunk = std::calloc(kGMemChunkEntries, sizeof(GMem_MasterEntry));
    if (!chunk) return 0;
    gGMemMasterChunks[index >> kGMemChunkBits] = static_cast<GMem_MasterEntry*>(chunk);
  }
  ++gNextFreshIndex;
  return index;
}

// The handle the index's next block gets: the generation after the last one, 1 at first.
MemRef NextRef(uint32_t index) {
  const GMem_MasterEntry* e = EntryOf(index);
  const uint32_t last = e->ref ? (e->ref & 0xFFu) : 0;
  return (index << 8) | (last >= 255 ? 1 : last + 1);
}

// Under the mutex: the id becomes stale and its index joins the back of the free queue.
void ReleaseIndex(uint32_t index) {
  GMem_MasterEntry* e = EntryOf(index);
  e->data = nullptr;
  e->ref ^= kFreeFlip;
  e->link = 0;
  if (gFreeTail) EntryOf(gFreeTail)->link = index; else gFreeHead = index;
  gFreeTail = index;
  ++gFreeCount;
}

MemBlock* HeaderOf(void* data) { return static_cast<MemBlock*>(data) - 1; }

MemBlock* BlockOf(MemRef ref) { return HeaderOf(GMem_Deref(ref)); }

void ValidateBlock(MemBlock* b) {
  Porvane_Assert(b->signature == kPrivateSignature_DEBUG && *GuardOf(b) == kPrivateSignature_DEBUG, 2,
                 "(block->signature == kPrivateSignature_DEBUG) && (*zzf == kPrivateSignature_DEBUG)");
}

void LinkAtHead(MemBlock* b) {
  b->prev = nullptr;
  b->next = gMemBlockList;
  if (gMemBlockList) gMemBlockList->prev = b;
  gMemBlockList = b;
  b->listed = 1;
  ++gMemBlockCount;
}

void Unlink(MemBlock* b) {
  if (!b->listed) return;
  if (b->prev) b->prev->next = b->next; else gMemBlockList = b->next;
  if (b->next) b->next->prev = b->prev;
  b->next = b->prev = nullptr;
  b->listed = 0;
  --gMemBlockCount;
}

// Releases one reserve for a refused request: the large one first. False when none is left.
// Under the mutex: the download worker's requests are refused too when memory runs out, and
// two threads must not both free the same reserve.
bool ReleaseAReserve() {
  MutexHolder hold;
  if (gMemLargeReserve) {
    std::free(gMemLargeReserve);
    gMemLargeReserve = nullptr;
    return true;
  }
  if (gMemSmallReserve) {
    std::free(gMemSmallReserve);
    gMemSmallReserve = nullptr;
    gMemSmallReserveReleased = true;
    return true;
  }
  return false;
}

// The countdown mode: true when this request is the one counted down to.
bool CountdownFails(const char* tag) {
  if (gMemStressCountdown <= 0 || --gMemStressCountdown != 0) return false;
  OS_Debug_ShowMessage("Countdown Memory Stress Failure: ", tag);
  return true;
}

// The stress modes: true when this request is to fail.
bool StressFails(const char* tag) {
  if (gMemStressRandomPercent != 0) {
    const int32_t r = Random_Next("FGX_DEBUG:gMem");
    if (gMemStressRandomPercent * 327.67 > r) {
      OS_Debug_ShowMessage("Random Memory Stress Failure: ", tag);
      return true;
    }
  }
  if (gMemStressCountdown > 0) return CountdownFails(tag);
  if (gMemStressManual) {
    OS_Debug_ShowMessage("Manual Memory Stress Confirmation: Fail? (y/n) ", tag);
    if (OS_Debug_WaitForKey() == 'y') return true;
  }
  return false;
}

void ReportOrphan(MemBlock* b) {
  char event[64];
  std::snprintf(event, sizeof event, "%s:%ld", b->tag, static_cast<long>(b->tagIndex));
  char detail[128];
  int n = std::snprintf(detail, sizeof detail, "%ld bytes: ", static_cast<long>(b->bytesNeeded));
  // The first 8 bytes of the data area and guard word: all 8 unless the block is empty, when
  // only the guard word is there to show.
  const unsigned char* bytes = static_cast<const unsigned char*>(b->data);
  const uint32_t shown = std::min<uint32_t>(8, RoundUp4(b->bytesNeeded) + 4);
  for (uint32_t i = 0; i < shown; ++i) n += std::snprintf(detail + n, sizeof detail - n, "%02x ", bytes[i]);
  n += std::snprintf(detail + n, sizeof detail - n, " '");
  for (uint32_t i = 0; i < shown; ++i) detail[n++] = (bytes[i] < 32 || bytes[i] > 127) ? '?' : static_cast<char>(bytes[i]);
  std::snprintf(detail + n, sizeof detail - n, "' ");
  if (std::strncmp(b->tag, "MFS_TextNode", 12) == 0) {
    const size_t units = b->bytesNeeded / 2;
    std::vector<char16_t> text(units);
    std::memcpy(text.data(), b->data, units * 2);
    char utf8[1024];
    if (Porv_UTF16ToUTF8(text.data(), units, utf8, sizeof utf8) >= 0) std::printf("Leaked text: %s\n", utf8);
  }
  Log_AppendEntry("MemOrphan", event, detail);
}

}  // namespace

int32_t gMemStressRandomPercent = 0;
int32_t gMemStressCountdown = 0;
int32_t gMemStressManual = 0;

int GMem_Init(GMemNoMemHandler handler) {
  void* small = gMemSmallReserve ? gMemSmallReserve : SystemAlloc(kGMemSmallReserveBytes);
  void* large = gMemLargeReserve ? gMemLargeReserve : SystemAlloc(kGMemLargeReserveBytes);
  MutexHolder hold;
  gMemSmallReserve = small;
  gMemLargeReserve = large;
  gMemSmallReserveReleased = false;
  gMemNoMemHandler = handler;
  gMemBlockList = nullptr;
  gMemBlockCount = 0;
  gMemInitialized = true;
  return 1;
}

bool GMem_IsInitialized() { return gMemInitialized; }

namespace {
std::atomic<uint32_t> gMemRefusals{0};

MemRef Refused() {
  gMemRefusals.fetch_add(1, std::memory_order_relaxed);
  return kNullMemRef;
}
}  // namespace

uint32_t GMem_GetRefusalCount() { return gMemRefusals.load(std::memory_order_relaxed); }

MemRef GMem_NewHandle(uint32_t bytesNeeded, uint16_t flags, const char* tag, int32_t tagIndex) {
  Porvane_Assert(bytesNeeded > 0, 2, "bytesNeeded > 0");
  for (;;) {
    if (StressFails(tag ? tag : "")) return Refused();
    if (bytesNeeded <= UINT32_MAX - 8) {
      MutexHolder hold;
      uint16_t sizeClass = 0;
      void* raw = RefusedForTest() ? nullptr : TakeMemory(AllocationSize(bytesNeeded), &sizeClass);
      if (raw) {
        MemBlock* b = static_cast<MemBlock*>(raw);
        const uint32_t index = TakeIndex();
        if (!index) {
          b->sizeClass = sizeClass;
          GiveBack(b);
          return Refused();
        }
        b->bytesNeeded = bytesNeeded;
        b->data = b + 1;
        if (flags & kGMemFlag_Clear) std::memset(b->data, 0, bytesNeeded);
        ClearPad(b);
        b->isLocked = 0;
        b->sizeClass = sizeClass;
        b->ref = NextRef(index);
        LinkAtHead(b);
        b->signature = kPrivateSignature_DEBUG;
        // Every block is tagged: a plain bounded copy, not a formatted one.
        const size_t tagLength = tag ? strnlen(tag, sizeof b->tag - 1) : 0;
        if (tagLength) std::memcpy(b->tag, tag, tagLength);
        b->tag[tagLength] = 0;
        b->tagIndex = tagIndex;
        *GuardOf(b) = kPrivateSignature_DEBUG;
        GMem_MasterEntry* e = EntryOf(index);
        e->data = b->data;
        e->ref = b->ref;
        return b->ref;
      }
    }
    if (flags & kGMemFlag_NoReserve) return Refused();
    if (!ReleaseAReserve()) return Refused();
  }
}

void GMem_DisposeHandle(MemRef ref) {
  Porvane_Assert(ref != kNullMemRef, 2, "GMem_DisposeHandle() given a null handle");
  MemBlock* b = BlockOf(ref);
  ValidateBlock(b);
  if (b->isLocked) {
    std::printf("ASSERT:MemBlock /");
    GMem_PrintBlockTag(ref);
    std::printf("/ was disposed while still locked.\n");
    Porvane_Assert(0, 2, "gmem_a was called to dispose a locked allocation.");
  }
  MutexHolder hold;
  b->signature = kFreedSignature_DEBUG;
  *GuardOf(b) = kFreedSignature_DEBUG;
  Unlink(b);
  ReleaseIndex(ref >> 8);
  GiveBack(b);
}

namespace {
// Under the mutex: the block resized where it lies, when its memory can hold the new size;
// else moved to new memory. False when refused (the block is unchanged); the test hook
// refuses a resize as it would refuse the system allocator's.
bool Resize(MemBlock** block, uint32_t newSize) {
  if (RefusedForTest()) return false;
  MemBlock* b = *block;
  const size_t allocation = AllocationSize(newSize);
  const uint16_t wanted = ClassOf(allocation);
  MemBlock* moved = nullptr;
  if (b->sizeClass && wanted == b->sizeClass) {
    moved = b;
    GMEM_UNPOISON(b, b->sizeClass * kSlotStep);
    GMEM_POISON(reinterpret_cast<char*>(b) + allocation, b->sizeClass * kSlotStep - allocation);
  } else if (!b->sizeClass && !wanted) {
    moved = static_cast<MemBlock*>(std::realloc(b, allocation));
    if (!moved) return false;
  } else {
    uint16_t sizeClass = 0;
    moved = static_cast<MemBlock*>(TakeMemory(allocation, &sizeClass));
    if (!moved) return false;
    std::memcpy(static_cast<void*>(moved), b, sizeof(MemBlock) + std::min(RoundUp4(b->bytesNeeded), RoundUp4(newSize)));
    moved->sizeClass = sizeClass;
    GiveBack(b);
  }
  moved->data = moved + 1;
  moved->bytesNeeded = newSize;
  ClearPad(moved);
  *GuardOf(moved) = kPrivateSignature_DEBUG;
  if (moved->listed) {
    if (moved->prev) moved->prev->next = moved; else gMemBlockList = moved;
    if (moved->next) moved->next->prev = moved;
  }
  *block = moved;
  return true;
}
}  // namespace

int GMem_SetHandleSize(MemRef* ref, uint32_t newSize, int mayUseReserve) {
  if (gCountdownCountsResizes && CountdownFails(BlockOf(*ref)->tag)) return 0;
  for (;;) {
    MemBlock* b = BlockOf(*ref);
    ValidateBlock(b);
    Porvane_Assert(!b->isLocked, 2, "!block->isLocked");
    {
      MutexHolder hold;
      if (newSize <= UINT32_MAX - 8 && Resize(&b, newSize)) {
        EntryOf(*ref >> 8)->data = b->data;
        return 1;
      }
    }
    if (!mayUseReserve || !ReleaseAReserve()) {
      Refused();
      return 0;
    }
  }
}

uint32_t GMem_GetHandleSize(MemRef ref) { return BlockOf(ref)->bytesNeeded; }

[[noreturn]] void GMem_ReportBadHandle(MemRef ref) {
  char text[96];
  std::snprintf(text, sizeof text, "GMem: stale or invalid MemRef 0x%08x", ref);
  Porvane_Assert(0, 2, text);
  std::_Exit(1);  // not reached: a fatal report exits
}

#ifndef NDEBUG
void GMem_DEBUG_CheckDeref(const GMem_MasterEntry& entry) { ValidateBlock(HeaderOf(entry.data)); }
#endif

void GMem_Lock(MemRef ref, int32_t* wasLocked) {
  MemBlock* b = BlockOf(ref);
  *wasLocked = b->isLocked;
  b->isLocked = 1;
}

void GMem_Unlock(MemRef ref, int32_t wasLocked) {
  MemBlock* b = BlockOf(ref);
  Porvane_Assert(b->isLocked, 2, "block->isLocked");
  b->isLocked = wasLocked;
}

bool GMem_IsLocked(MemRef ref) { return BlockOf(ref)->isLocked != 0; }

void GMem_AssertLocked(MemRef ref, int32_t point) {
  Porvane_AssertFormatted(BlockOf(ref)->isLocked, 1, point, "Memory is not locked at point#%li.");
}

void GMem_MarkPermanent(MemRef ref) { BlockOf(ref)->tagIndex |= kGMemPermanentBit; }

const char* GMem_GetTag(MemRef ref) { return BlockOf(ref)->tag; }

int32_t GMem_GetTagIndex(MemRef ref) { return BlockOf(ref)->tagIndex; }

void GMem_ValidateBlock(MemRef ref) { ValidateBlock(BlockOf(ref)); }

void GMem_ValidateAllBlocks() {
  MutexHolder hold;
  for (MemBlock* b = gMemBlockList; b; b = b->next) ValidateBlock(b);
}

int32_t GMem_GetBlockCount() {
  MutexHolder hold;
  return gMemBlockCount;
}

int GMem_WriteAllocationLog(const char* path) {
  const int32_t id = Log_Open(path, 1, 1);
  if (!id) return 1;
  {
    MutexHolder hold;
    char line[128];
    std::snprintf(line, sizeof line, "There are %li outstanding allocations.\n", static_cast<long>(gMemBlockCount));
    Log_WriteString(id, line);
    for (MemBlock* b = gMemBlockList; b; b = b->next) {
      Log_WriteString(id, b->tag);
      std::snprintf(line, sizeof line, " <%li bytes>", static_cast<long>(b->bytesNeeded));
      Log_WriteString(id, line);
      std::snprintf(line, sizeof line, " <%lx>\n", static_cast<unsigned long>(b->ref));
      Log_WriteString(id, line);
    }
  }
  Log_Close(id);
  return 0;
}

int GMem_CanAllocate(uint32_t) { return 1; }

int GMem_ReplenishReserve() {
  // The reserves change under the mutex only, as a release on another thread does.
  MutexHolder hold;
  if (!gMemLargeReserve && !gMemSmallReserveReleased) gMemLargeReserve = SystemAlloc(kGMemLargeReserveBytes);
  return gMemLargeReserve ? 0 : 1;
}

bool GMem_HasSmallReserve() {
  MutexHolder hold;
  return gMemSmallReserve != nullptr;
}
bool GMem_HasLargeReserve() {
  MutexHolder hold;
  return gMemLargeReserve != nullptr;
}

void GMem_InvokeNoMemHandler() {
  if (gMemSmallReserveReleased && gMemNoMemHandler) gMemNoMemHandler();
}

void GMem_PrintBlockTag(MemRef ref) {
  MemBlock* b = BlockOf(ref);
  std::printf("%s<%ld>", b->tag, static_cast<long>(b->tagIndex));
}

int GMem_Terminate() {
  bool reported = false;
  {
    MutexHolder hold;
    if (!gOrphans) gOrphans = new std::vector<MemBlock*>();
    for (MemBlock* b = gMemBlockList; b;) {
      MemBlock* next = b->next;
      if (!(b->tagIndex & kGMemPermanentBit)) {
        ReportOrphan(b);
        reported = true;
        ReleaseIndex(b->ref >> 8);  // the id is stale from now on
        gOrphans->push_back(b);
      }
      b->next = b->prev = nullptr;
      b->listed = 0;
      b = next;
    }
    gMemBlockList = nullptr;
    gMemBlockCount = 0;
    gMemInitialized = false;
  }
  if (reported) Porvane_Assert(0, 1, "gMem terminating with outstanding allocations");
  std::free(gMemSmallReserve);
  std::free(gMemLargeReserve);
  gMemSmallReserve = gMemLargeReserve = nullptr;
  return 1;
}

void NoMemHandler() {
  Porvane_Assert(0, 2, "NoMemHandler invoked: you have exhausted memory.");
  std::_Exit(1);
}

namespace {
constexpr size_t kPorvHeader = 16;  // keeps the caller's address 16-byte aligned

void StoreRef(void* data, MemRef ref) {
  std::memcpy(static_cast<char*>(data) + kPorvHeader - sizeof(MemRef), &ref, sizeof ref);
}
}  // namespace

void* Porv_malloc(size_t size, const char* tag) {
  if (size > UINT32_MAX - 64) return nullptr;
  const MemRef ref = GMem_NewHandle(static_cast<uint32_t>(size + kPorvHeader), 42, tag, 0);
  if (!ref) return nullptr;
  void* data = GMem_Deref(ref);
  StoreRef(data, ref);
  return static_cast<char*>(data) + kPorvHeader;
}

MemRef Porv_MemRefOf(const void* p) {
  MemRef ref;
  std::memcpy(&ref, static_cast<const char*>(p) - sizeof(MemRef), sizeof ref);
  return ref;
}

void Porv_free(void* p) {
  if (p) GMem_DisposeHandle(Porv_MemRefOf(p));
}

void* Porv_realloc(void* p, size_t size) {
  if (!p) return Porv_malloc(size, "realloc(NULL)");
  if (size == 0) {
    Porv_free(p);
    return nullptr;
  }
  if (size > UINT32_MAX - 64) return nullptr;
  MemRef ref = Porv_MemRefOf(p);
  if (!GMem_SetHandleSize(&ref, static_cast<uint32_t>(size + kPorvHeader), 1)) return nullptr;
  void* data = GMem_Deref(ref);
  StoreRef(data, ref);
  return static_cast<char*>(data) + kPorvHeader;
}

void Porv_MarkPermanent(void* p) { GMem_MarkPermanent(Porv_MemRefOf(p)); }

void GMem_Debug_FailSystemAllocations(int32_t n) { gFailSystemAllocations = n; }

void GMem_Debug_CountResizesInCountdown(bool on) { gCountdownCountsResizes = on; }

uint32_t* GMem_Debug_GuardWord(MemRef ref) { return GuardOf(BlockOf(ref)); }

uint32_t GMem_Debug_SlotBytes(MemRef ref) { return static_cast<uint32_t>(BlockOf(ref)->sizeClass * kSlotStep); }
