// Blob library. Records never move in the index space; the array may be reallocated.
#include "porvane/blob_library.h"

#include <cstdio>

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

namespace {
// BlobMgr_NewLibrary writes this mark and BlobMgr_DisposeLibrary clears it; CheckLibrary treats a
// header without it as fatal.
constexpr int32_t kBlobLibraryMagic = 851233;

// Slot i of the array is known to clients as index i + 1. A free record is zero in every field.
struct BlobRecord {
  void* blob;
  // Computed once when the blob is added, so a later search can skip equal() for records whose
  // hash differs.
  uint32_t hash;
  int32_t refCount;  // 0: the record is free
  int32_t unshareable;
};
}  // namespace

struct BlobLibrary {
  int32_t magic;
  BlobEqualProc equal;
  BlobHashProc hash;
  BlobDisposeProc dispose;
  // Length of the array, free records included; it is not the number of blobs in use.
  int32_t recordCount;
  // Records added by the next enlargement. Starts at the initial count and is doubled as the array
  // gets long.
  int32_t growth;
  BlobRecord* records;
};

namespace {
void CheckLibrary(const BlobLibrary* library, const char* message) {
  Porvane_Assert(library && library->magic == kBlobLibraryMagic, 2, message);
}

// Null for index 0, for an index outside the array and for a free record. The pointer lasts only
// until BlobMgr_AddBlob enlarges the array, so keep the index, not the pointer.
BlobRecord* RecordInUse(BlobLibrary* library, int32_t index) {
  if (index < 1 || index > library->recordCount) return nullptr;
  BlobRecord* r = &library->records[index - 1];
  return r->refCount > 0 ? r : nullptr;
}
}  // namespace

BlobLibrary* BlobMgr_NewLibrary(BlobEqualProc equal, BlobHashProc hash, BlobDisposeProc dispose, int32_t initialCount) {
  if (initialCount < 1) initialCount = 1;
  auto* library = static_cast<BlobLibrary*>(Porv_malloc(sizeof(BlobLibrary), "BlobMgr_NewLibrary(): Library"));
  if (!library) return nullptr;
  auto* records = static_cast<BlobRecord*>(
      Porv_malloc(sizeof(BlobRecord) * static_cast<size_t>(initialCount), "BlobMgr_NewLibrary(): BlobRecords"));
  if (!records) {
    Porv_free(library);
    return nullptr;
  }
  for (int32_t i = 0; i < initialCount; ++i) records[i] = BlobRecord{nullptr, 0, 0, 0};
  *library = BlobLibrary{kBlobLibraryMagic, equal, hash, dispose, initialCount, initialCount, records};
  return library;
}

// One pass looks for an equal blob and remembers the first free slot on the way. The search can't
// stop at a free slot, because the equal blob may lie behind it.
int32_t BlobMgr_AddBlob(BlobLibrary* library, void* blob, int unshareable) {
  CheckLibrary(library, "BlobMgr_AddBlob() called with an illegal BlobLibrary.");
  Porvane_Assert(blob != nullptr, 2,
                 "BlobMgr_AddBlob() can't be called on NULL BlobsToAdd, since NULL is a BlobMgr API error return.");
  const uint32_t h = library->hash(blob);
  int32_t firstFree = -1;
  for (int32_t i = 0; i < library->recordCount; ++i) {
    BlobRecord& r = library->records[i];
    if (r.refCount == 0) {
      if (firstFree < 0) firstFree = i;
      continue;
    }
    // Sharing needs both sides to allow it: an unshareable blob neither joins a stored record nor
    // is joined later.
    if (!unshareable && !r.unshareable && r.hash == h && library->equal(r.blob, blob)) {
      ++r.refCount;
      // The library has taken over the new copy and destroys it here; the caller must go on with
      // the blob stored under the returned index.
      library->dispose(blob);
      return i + 1;
    }
  }
  if (firstFree < 0) {
    // Starting from 4 records, the array grows by 4 up to 44; since 44 > 40 the step then becomes
    // 8, giving 52.
    if (library->recordCount > 10 * library->growth) library->growth *= 2;
    const int32_t newCount = library->recordCount + library->growth;
    auto* grown = static_cast<BlobRecord*>(
        Porv_realloc(library->records, sizeof(BlobRecord) * static_cast<size_t>(newCount)));
    // The header still holds the old array and count at this point, so a refusal leaves the stored
    // records and their indexes usable.
    if (!grown) return 0;
    for (int32_t i = library->recordCount; i < newCount; ++i) grown[i] = BlobRecord{nullptr, 0, 0, 0};
    // The first new slot follows the old array: growing from 4 to 8 records puts the blob in slot
    // 4, index 5.
    firstFree = library->recordCount;
    library->records = grown;
    library->recordCount = newCount;
  }
  Porvane_Assert(firstFree < library->recordCount && library->records[firstFree].refCount == 0, 2,
                 "BlobMgr_AddBlob(): memory invariant says we miscalculated firstEmptyBlobRecord.");
  library->records[firstFree] = BlobRecord{blob, h, 1, unshareable ? 1 : 0};
  return firstFree + 1;
}

// A bad index, 0 included, or a free record is fatal here, while BlobMgr_GetBlobData and
// BlobMgr_ReleaseBlob only warn.
int32_t BlobMgr_CopyBlob(BlobLibrary* library, int32_t index) {
  CheckLibrary(library, "BlobMgr_CopyBlob() called with an illegal BlobLibrary.");
  Porvane_Assert(index >= 1 && index <= library->recordCount, 2,
                 "BlobMgr_CopyBlob() called on a blob not known to iLibrary--add to 4236");
  if (index < 1 || index > library->recordCount) return 0;
  BlobRecord& r = library->records[index - 1];
  Porvane_Assert(r.refCount > 0, 2, "BlobMgr_CopyBlob() called on a blob that's disposed within iLibrary--add to 4236");
  ++r.refCount;
  return index;
}

// The blob stays the library's and may be disposed by the last release, so the pointer must not
// outlive the caller's claim on the index.
void* BlobMgr_GetBlobData(BlobLibrary* library, int32_t index) {
  CheckLibrary(library, "BlobMgr_GetBlobData() called with an illegal BlobLibrary.");
  if (index == 0) return nullptr;
  BlobRecord* r = RecordInUse(library, index);
  // Severity 1 can return, hence the null test that follows.
  Porvane_Assert(r != nullptr, 1, "BlobMgr_GetBlobData() called on a blob unknown to this library.");
  return r ? r->blob : nullptr;
}

void BlobMgr_ReleaseBlob(BlobLibrary* library, int32_t index) {
  CheckLibrary(library, "BlobMgr_GetBlobData() called with an illegal BlobLibrary.");
  BlobRecord* r = RecordInUse(library, index);
  Porvane_Assert(r != nullptr, 1, "BlobMgr_ReleaseBlob() called on a blob unknown to this library.");
  if (!r || --r->refCount > 0) return;
  // Clearing the record after the disposal frees the slot for BlobMgr_AddBlob, so the same index
  // may later name another blob.
  library->dispose(r->blob);
  *r = BlobRecord{nullptr, 0, 0, 0};
}

void BlobMgr_DEBUG_DescribeLibrary(BlobLibrary* library) {
  CheckLibrary(library, "BlobMgr_DisposeLibrary() called with an illegal BlobLibrary.");
  std::printf("BlobMgr_DEBUG_DescribeLibrary(%lx) contains %d allocated blobs\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(library)), library->recordCount);
  int inUse = 0;
  for (int32_t i = 0; i < library->recordCount; ++i) {
    const BlobRecord& r = library->records[i];
    if (r.refCount == 0) continue;
    ++inUse;
    std::printf(" BlobIndex#%d in use by %d client%s\n", i, r.refCount, r.refCount >= 2 ? "s" : "");
  }
  std::printf("(%d blob(s) total currently in use.)\n---\n", inUse);
}

void BlobMgr_DisposeLibrary(BlobLibrary* library, int warn) {
  CheckLibrary(library, "BlobMgr_DisposeLibrary() called with an illegal BlobLibrary.");
  bool warned = false;
  for (int32_t i = 0; i < library->recordCount; ++i) {
    BlobRecord& r = library->records[i];
    if (r.refCount == 0) continue;
    // The warning comes at the first record in use, before anything is disposed, so the listing
    // still shows every active blob. It is given once.
    if (warn && !warned) {
      warned = true;
      Porvane_Assert(0, 1, "BlobMgr_DisposeLibrary() called on a library with active blobs (which will be disposed).");
      BlobMgr_DEBUG_DescribeLibrary(library);
    }
    // Disposed once, whatever the reference count; indexes still held by clients become
    // meaningless.
    library->dispose(r.blob);
    r = BlobRecord{nullptr, 0, 0, 0};
  }
  library->magic = 0;
  Porv_free(library->records);
  Porv_free(library);
}

// Unlike BlobMgr_GetBlobData, gives no warning for an unknown index.
int32_t BlobMgr_GetRefCount(BlobLibrary* library, int32_t index) {
  CheckLibrary(library, "BlobMgr_GetBlobData() called with an illegal BlobLibrary.");
  const BlobRecord* r = RecordInUse(library, index);
  return r ? r->refCount : 0;
}
