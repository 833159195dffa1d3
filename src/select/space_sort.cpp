// Two fresh traversal stamps mark the objects: A for an eligible object not yet placed in the
// order, B for everything else, so no clearing pass is needed. Building the order is
// quadratic in the number of eligible objects, which are few (what one Tab key reaches).
#include "select/space_sort.h"

#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kArgChainLock = 0;
constexpr int32_t kSpaceSortLock = 1;

// The stamp-A object nearest to from (none: the starting place); ties go to prefer.
GObj Nearest(const SpaceSortOps* ops, void* context, GObj from, uint32_t stampA) {
  GObj best = kNullMemRef;
  int32_t bestDistance = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->stamp != stampA) continue;
    const int32_t d = ops->distance(from, g, context);
    if (!best || d < bestDistance || (d == bestDistance && ops->prefer(from, g, best, context))) {
      best = g;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

void SpaceSort(const SpaceSortOps* ops, void* context, int32_t request, GObj* ioObject) {
  Assert_Lock(kSpaceSortLock, "SpaceSort");
  if (request == kSpaceSort_Chain) Assert_Locked(kArgChainLock);
  const GObj given = *ioObject;
  if (request == FetchNext_SpaceSortRequest || request == kSpaceSort_NextOrNone)
    Porvane_Assert(given && ops->eligible(given, context), 2,
                   "SpaceSort(FetchNext_SpaceSortRequest) called with an ineligible *ioArgument.");

  const uint32_t stampA = Sketch_NextStamp();
  const uint32_t stampB = Sketch_NextStamp();
  int32_t unplaced = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const bool eligible = ops->eligible(g, context);
    GObj_Deref(g)->stamp = eligible ? stampA : stampB;
    if (eligible) ++unplaced;
  }
  const GObj first = unplaced ? Nearest(ops, context, kNullMemRef, stampA) : kNullMemRef;
  if (request == kSpaceSort_First || !first) {
    *ioObject = first;
    Assert_Unlock(kSpaceSortLock);
    return;
  }

  GObj tail = first;
  GObj_Deref(tail)->stamp = stampB;
  --unplaced;
  GObj answer = kNullMemRef;
  bool answered = false;
  while (unplaced > 0) {
    const GObj next = Nearest(ops, context, tail, stampA);
    Porvane_Assert(next != kNullMemRef, 2, "SpaceSort() failed to find an eligible previously found in our initial count.");
    GObj_Deref(next)->stamp = stampB;
    --unplaced;
    if (request == kSpaceSort_Chain) GObj_Deref(tail)->chainLink = next;
    if (tail == given && request != kSpaceSort_Chain) {
      answer = next;
      answered = true;
      break;
    }
    tail = next;
  }
  if (request == kSpaceSort_Chain) {
    GObj_Deref(tail)->chainLink = kNullMemRef;
    answer = first;
  } else if (!answered) {
    // The given object was the last of the order.
    answer = request == FetchNext_SpaceSortRequest ? first : kNullMemRef;
  }
  *ioObject = answer;
  Assert_Unlock(kSpaceSortLock);
}
