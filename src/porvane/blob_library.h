// A library of shared, reference-counted client records ("blobs") under 1-based indexes.
// Adding a blob equal to a stored one returns the stored index and disposes the new copy.
// Index 0 means no blob.
#pragma once

#include <cstdint>

using BlobEqualProc = int (*)(const void* stored, const void* candidate);
using BlobHashProc = uint32_t (*)(const void* blob);
using BlobDisposeProc = void (*)(void* blob);

struct BlobLibrary;

// A library of initialCount free records; null when memory is refused.
BlobLibrary* BlobMgr_NewLibrary(BlobEqualProc equal, BlobHashProc hash, BlobDisposeProc dispose, int32_t initialCount);
// The blob's index, or 0 when memory is refused (the blob then stays the caller's).
int32_t BlobMgr_AddBlob(BlobLibrary* library, void* blob, int unshareable);
// One more client of the blob; returns the index.
int32_t BlobMgr_CopyBlob(BlobLibrary* library, int32_t index);
void* BlobMgr_GetBlobData(BlobLibrary* library, int32_t index);
// One client less; the last release disposes the blob.
void BlobMgr_ReleaseBlob(BlobLibrary* library, int32_t index);
// Disposes every blob still in use (warning first when warn is set) and the library.
void BlobMgr_DisposeLibrary(BlobLibrary* library, int warn);
void BlobMgr_DEBUG_DescribeLibrary(BlobLibrary* library);
// Clients of the record at the index; 0 when free or unknown.
int32_t BlobMgr_GetRefCount(BlobLibrary* library, int32_t index);
