// Archiving an object's data thread, in the least form the path rows need until the
// document layer archives object references: the thread's cells are plain 32-bit values,
// written little-endian cell by cell in the external form and as in memory in the internal
// form (4 bytes per cell in both).
#pragma once

#include <cstdint>

struct ArchiveRequest;

// The intrinsic side is an object (kIntrinsic_GObj: its data thread is read, or replaced by
// the one read) or the address of a thread (kIntrinsic_DataThread: read from, or given the
// new thread). 0, 37 for a source that is not a whole number of cells, 100 when memory is
// refused, 28 for a swap (not offered).
int32_t DataThreadArchiveUtil_GObjRefs(ArchiveRequest* request);
