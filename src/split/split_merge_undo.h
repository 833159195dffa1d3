// Performing and undoing the atoms of merges and splits of points, and freeing what they hold.
//
// A merge is a list of replacement records {removed, replacement, replacement's hidden value
// before}: performing a record hangs the removed object's children on the replacement (or,
// without one, only deletes it) and takes the removed object out of the sketch with its
// children thread intact, so that undoing knows whom to give back. Objects whose parents
// came to hold one object twice cannot be recovered by substitution; the merge keeps their
// old parents threads in a parent cache that undo writes back.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

// One replacement record as the merge keeps it while it runs (12 bytes in an atom).
struct MergeRecord {
  GObj removed;
  GObj replacement;  // none: the removed object is deleted
  int32_t hidden;    // the replacement's hidden value before the merge
};
constexpr uint32_t kMergeRecordBytes = 12;
// One parent-cache entry (8 bytes in an atom).
struct MergeParentCacheEntry {
  GObj gobj;
  WebThread parents;
};
constexpr uint32_t kMergeCacheEntryBytes = 8;
// The 32-byte record of a merge onto a path or of a picture onto a point.
struct MergeToRecord {
  GObj moved;
  GObj destination;
  int32_t relation;  // OnPath_C or PictureCenteredOnOnePoint_C
  DPoint before;     // a point's position, a picture's bounds' left and top
};
constexpr uint32_t kMergeToRecordBytes = 32;
void MergeToRecord_Write(const MergeToRecord& record, uint8_t* data);
MergeToRecord MergeToRecord_Read(const uint8_t* data);

// Undoes (undo set) or redoes a merge (type 3); the parent cache is the following atom's
// data when that is a merge-parent cache (type 26), else none. 0, or 100 when memory is
// refused; then nothing has changed.
int32_t UndoMergeGObjs(int32_t undo, const uint8_t* data, uint32_t size, const uint8_t* parentCache,
                       uint32_t parentCacheSize, int32_t flags);
// The same over records the merge holds in memory (a record at a time while a merge runs).
int32_t SplitMerge_PerformRecords(int32_t undo, const MergeRecord* records, int32_t count,
                                  const MergeParentCacheEntry* cache, int32_t cacheCount);
// Undoes or redoes a merge of a point to a path or a picture to a point (type 4); 0 when
// memory was refused (nothing changed), else 1.
int32_t UndoMergePointToPath(int32_t undo, const uint8_t* data);
// Undo or redo a split of a free (type 5) or a constrained (type 6) point. Return a result.
int32_t UndoSplitFree(int32_t undo, const uint8_t* data, uint32_t size);
int32_t UndoSplitConstrained(int32_t undo, const uint8_t* data, uint32_t size);
// Reverses the listed objects' direction again and recomputes them (type 30).
void UndoReverseGObjs(uint32_t size, const uint8_t* data);
// Swaps a line-circle intersection between its two relations, or gives a point on a path
// the parameter 1 - t. Fatal for any other relation.
void ReverseGObj(GObj gobj);
// Free what merge and split atoms hold: a performed merge's removed objects, an undone free
// split's new points, a performed split's saved threads, the parent cache.
void SplitMerge_DisposeCreatedGObjsAtom(const uint8_t* data, uint32_t size);
void SplitMerge_DisposeReplacedGObjsAtom(const uint8_t* data, uint32_t size);
void SplitMerge_DisposeAtomThreads(const uint8_t* data, uint32_t size);
void DisposeMergeParentCache(const uint8_t* data, uint32_t size);
