// Least forms; see the header. Each writes one log line so that a stray atom is noticed.
#include "split/split_merge_undo.h"

#include "porvane/debug/porv_assert.h"

int32_t UndoMergeGObjs(int32_t, const uint8_t*, uint32_t, const uint8_t*, uint32_t, int32_t) {
  Porvane_Assert(0, 0, "UndoMergeGObjs() is not available yet.");
  return 0;
}

int32_t UndoMergePointToPath(int32_t, const uint8_t*) {
  Porvane_Assert(0, 0, "UndoMergePointToPath() is not available yet.");
  return 1;
}

int32_t UndoSplitFree(int32_t, const uint8_t*, uint32_t) {
  Porvane_Assert(0, 0, "UndoSplitFree() is not available yet.");
  return 0;
}

int32_t UndoSplitConstrained(int32_t, const uint8_t*, uint32_t) {
  Porvane_Assert(0, 0, "UndoSplitConstrained() is not available yet.");
  return 0;
}

void UndoReverseGObjs(uint32_t, const uint8_t*) { Porvane_Assert(0, 0, "UndoReverseGObjs() is not available yet."); }

void SplitMerge_DisposeCreatedGObjsAtom(const uint8_t*, uint32_t) {
  Porvane_Assert(0, 0, "SplitMerge_DisposeCreatedGObjsAtom() is not available yet.");
}

void SplitMerge_DisposeReplacedGObjsAtom(const uint8_t*, uint32_t) {
  Porvane_Assert(0, 0, "SplitMerge_DisposeReplacedGObjsAtom() is not available yet.");
}

void SplitMerge_DisposeAtomThreads(const uint8_t*, uint32_t) {
  Porvane_Assert(0, 0, "SplitMerge_DisposeAtomThreads() is not available yet.");
}

void DisposeMergeParentCache(const uint8_t*, uint32_t) {
  Porvane_Assert(0, 0, "DisposeMergeParentCache() is not available yet.");
}
