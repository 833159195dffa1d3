// Undoing merges and splits of points, in the least form undo needs until merging and
// splitting exist: nothing records merge or split atoms yet, so the handlers and disposers
// only say in the log that they were reached.
#pragma once

#include <cstdint>

// Undoes (undo set) or redoes a merge (atom type 3); the parent cache is the following
// atom's data when that is a merge-parent cache (type 26), else none. Returns a result.
int32_t UndoMergeGObjs(int32_t undo, const uint8_t* data, uint32_t size, const uint8_t* parentCache,
                       uint32_t parentCacheSize, int32_t flags);
// Undoes or redoes a merge of a point to a path (type 4); 0 on failure.
int32_t UndoMergePointToPath(int32_t undo, const uint8_t* data);
// Undo or redo a split of a free (type 5) or a constrained (type 6) point. Return a result.
int32_t UndoSplitFree(int32_t undo, const uint8_t* data, uint32_t size);
int32_t UndoSplitConstrained(int32_t undo, const uint8_t* data, uint32_t size);
// Reverses the listed objects' direction again and recomputes them (type 30).
void UndoReverseGObjs(uint32_t size, const uint8_t* data);
// Free what merge and split atoms hold: the objects a merge created, the objects a split
// replaced, a split's cached threads, the parent cache.
void SplitMerge_DisposeCreatedGObjsAtom(const uint8_t* data, uint32_t size);
void SplitMerge_DisposeReplacedGObjsAtom(const uint8_t* data, uint32_t size);
void SplitMerge_DisposeAtomThreads(const uint8_t* data, uint32_t size);
void DisposeMergeParentCache(const uint8_t* data, uint32_t size);
