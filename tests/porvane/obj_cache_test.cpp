// The object cache: entries by ordered keys, kept current by change counts, and gone with
// any of their objects.
#include <gtest/gtest.h>

#include "gobjdefs/gobj_create.h"
#include "paths/path_pair.h"
#include "porvane/memory/gmem.h"
#include "porvane/obj_cache.h"
#include "support/sketch_fixture.h"

namespace {

// Gives the tests a short way to request a two-object cache entry; the sketch fixture supplies the
// points used as keys.
class ObjCacheTest : public SketchTest {
 protected:
  // The key array lives just for this call, so a repeated request can find its entry only by the
  // objects in it and their order, not by the array's address.
  static PathPair* Pair(GObj a, GObj b) {
    const GObj objects[] = {a, b};
    const ObjCacheKey key = {objects, 2};
    return static_cast<PathPair*>(ObjCache_GetData(&key, kObjCacheKind_PathPair));
  }
};

TEST_F(ObjCacheTest, OrderedKeysMakeEntriesThatGoWithEitherObject) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  PathPair* ab = Pair(a, b);
  PathPair* ba = Pair(b, a);
  ASSERT_NE(ab, nullptr);
  ASSERT_NE(ba, nullptr);
  EXPECT_NE(ab, ba) << "(A, B) and (B, A) are two entries";
  EXPECT_EQ(Pair(a, b), ab) << "the same key finds its entry";
  ASSERT_NE(Pair(b, c), nullptr);
  EXPECT_EQ(ObjCache_CountGObjEntries(a), 2);
  // B is in (A, B), (B, A) and (B, C); A is in the first two.
  EXPECT_EQ(ObjCache_CountGObjEntries(b), 3);
  const int32_t blocks = GMem_GetBlockCount();
  // Frees the data of both entries with A, so `ab` and `ba` must not be used after this line.
  ObjCache_DisposeGObjEntries(a);
  EXPECT_EQ(ObjCache_CountGObjEntries(a), 0);
  EXPECT_EQ(ObjCache_CountGObjEntries(b), 1) << "only (B, C) is left";
  EXPECT_EQ(GMem_GetBlockCount(), blocks - 2 * 5) << "each entry: its block, two nodes, stamps and data";
  GObj_dispose(c, 1, 1);  // disposing an object takes its entries
  EXPECT_EQ(ObjCache_CountGObjEntries(b), 0);
}

TEST_F(ObjCacheTest, DataIsUpdatedOnceAfterAnObjectChanged) {
  const GObj a = FreePoint(), b = FreePoint();
  PathPair* pair = Pair(a, b);
  ASSERT_NE(pair, nullptr);
  pair->count = 7;  // a mark that an update would clear
  EXPECT_EQ(Pair(a, b)->count, 7) << "nothing changed: no update";
  ++GObj_Deref(a)->changeCount;
  EXPECT_EQ(Pair(a, b)->count, 0) << "A was recomputed: one update";
  // Writing through the old pointer still works because an update refills the same data block
  // instead of replacing it.
  pair->count = 7;
  EXPECT_EQ(Pair(a, b)->count, 7) << "and then none";
  ObjCache_InvalidateGObjStamps(b);
  EXPECT_EQ(Pair(a, b)->count, 0);
  const GObj three[] = {a, b, a};
  const ObjCacheKey bad = {three, 3};
  EXPECT_EXIT(ObjCache_GetData(&bad, kObjCacheKind_PathPair), ::testing::ExitedWithCode(1), "not having exactly 2");
}

TEST_F(ObjCacheTest, RefusedMemoryLeavesNoHalfEntry) {
  const GObj a = FreePoint(), b = FreePoint();
  for (int32_t n = 1;; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    // Makes the nth allocation from here fail. A countdown that reached 0 means the failure
    // happened; one still above 0 means the request finished with fewer allocations, so all
    // failure points have been tried and the loop ends.
    gMemStressCountdown = n;
    PathPair* pair = Pair(a, b);
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!failed) {
      ASSERT_NE(pair, nullptr);
      break;
    }
    EXPECT_EQ(pair, nullptr) << n;
    // An entry may stay without data (the next request makes it), never half linked.
    const int32_t entries = ObjCache_CountGObjEntries(a);
    // Equal counts show that the entry is linked from both objects or from neither.
    EXPECT_EQ(entries, ObjCache_CountGObjEntries(b)) << n;
    if (entries == 0) {
      EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
    }
  }
  EXPECT_EQ(ObjCache_CountGObjEntries(a), 1);
}

}  // namespace
