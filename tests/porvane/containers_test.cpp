/*
 * Exercises a chunked dynamic array, a doubly linked list whose links live in the nodes, and a
 * growing array of integers. The dynamic array cases look into its record and count memory blocks
 * to see which chunks exist. The refusal cases make allocations fail and check that each container
 * stays usable and unchanged, and they must switch the failures off again before going on. Broken
 * contracts are checked in child processes, since they end the program.
 */
#include <gtest/gtest.h>

#include <vector>

#include "porvane/dlist.h"
#include "porvane/dynarray.h"
#include "porvane/long_array.h"
#include "porvane/memory/gmem.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

using ContainersTest = CoreTest;

// Not a pure read: asking for a cell creates its chunk, filled with zeros, and raises the highest
// index when the cell lies beyond it.
int32_t ReadCell(DynArray array, int32_t index) { return *static_cast<int32_t*>(DynArray_GetCellPtr(array, index)); }

TEST_F(ContainersTest, DynArrayGrowsItsDirectoryAndTruncationFreesChunks) {
  const DynArray array = NewDynArray(4, 8, 8, 0);
  ASSERT_NE(array, kNullMemRef);
  const DynArrayRecord* r = GMem_Ptr<DynArrayRecord>(array);
  EXPECT_EQ(r->chunkCount, 2);
  EXPECT_EQ(DynArray_GetMaxIndex(array), -1);

  int32_t* ten = static_cast<int32_t*>(DynArray_GetCellPtr(array, 10));
  *ten = 10;
  *static_cast<int32_t*>(DynArray_GetCellPtr(array, 100)) = 100;
  EXPECT_EQ(r->chunkCount, 13);  // chunk 12 is needed: 2 + 2 / 4 is not enough
  // Cell 50 was never written; this read creates chunk 6, one of the two chunks that the
  // truncation below frees.
  EXPECT_EQ(ReadCell(array, 50), 0);
  EXPECT_EQ(DynArray_GetMaxIndex(array), 100);
  // The directory grew, but cell 10's chunk did not move.
  EXPECT_EQ(DynArray_GetCellPtr(array, 10), ten);
  *static_cast<int32_t*>(DynArray_GetCellPtr(array, 21)) = 21;

  const int32_t blocksBefore = GMem_GetBlockCount();
  // Cell 20 lies in chunk 2 (20 / 8), so chunks 6 and 12 go and chunks 1 and 2 stay.
  DynArray_Truncate(array, 20);
  EXPECT_EQ(DynArray_GetMaxIndex(array), 20);
  EXPECT_EQ(GMem_GetBlockCount(), blocksBefore - 2);  // the chunks of cells 50 and 100
  EXPECT_EQ(ReadCell(array, 10), 10);
  // Cell 21 is past the new highest index but shares chunk 2, so its old value is still there.
  // Cells beyond a truncation are not certain to read as zero.
  EXPECT_EQ(ReadCell(array, 21), 21) << "the chunk holding cell 20 keeps its contents";
  EXPECT_EQ(ReadCell(array, 100), 0);  // a new chunk
  EXPECT_EQ(DynArray_GetMaxIndex(array), 100);

  DynArray_Truncate(array, -1);
  EXPECT_EQ(DynArray_GetMaxIndex(array), -1);
  // Chunk 0 had not been created before this read, so its cells are zero.
  EXPECT_EQ(ReadCell(array, 0), 0);
  EXPECT_EQ(ReadCell(array, 7), 0);
  DisposeDynArray(array);
  // Disposing of a null reference is allowed.
  DisposeDynArray(kNullMemRef);
}

TEST_F(ContainersTest, TruncatingToMinusOneKeepsChunkZero) {
  const DynArray array = NewDynArray(8, 0, 8, 0);
  *static_cast<int32_t*>(DynArray_GetCellPtr(array, 3)) = 33;
  *static_cast<int32_t*>(DynArray_GetCellPtr(array, 9)) = 99;
  DynArray_Truncate(array, -1);
  EXPECT_EQ(DynArray_GetMaxIndex(array), -1);
  // Chunk 0 survives even a truncation to nothing, together with its old values; cell 9 was in
  // chunk 1, which was freed and comes back zeroed.
  EXPECT_EQ(ReadCell(array, 3), 33);
  EXPECT_EQ(ReadCell(array, 9), 0);
  DisposeDynArray(array);
}

TEST_F(ContainersTest, DynArraySizesAreRounded) {
  struct Case {
    uint32_t cellSize;
    int32_t expected, perChunk;
    uint32_t cellBytes, chunkMask, chunkShift;
    int32_t directory;
  };
  // Cell sizes are rounded up to even (5 becomes 6), and cells per chunk to a power of two of at
  // least 8 (3 becomes 8, 9 becomes 16). The directory sizes equal twice the expected cells
  // divided by the cells per chunk: 2 * 100 / 64 = 3. Expecting 0 cells gives 25 entries, as 100
  // would.
  const Case cases[] = {
      {5, 8, 3, 6, 7, 3, 2},      {4, 8, 9, 4, 15, 4, 1},   {1, 0, 8, 2, 7, 3, 25},
      {12, 1000, 1, 12, 7, 3, 250}, {2, 100, 64, 2, 63, 6, 3},
  };
  for (const Case& c : cases) {
    const DynArray array = NewDynArray(c.cellSize, c.expected, c.perChunk, 0);
    ASSERT_NE(array, kNullMemRef);
    const DynArrayRecord* r = GMem_Ptr<DynArrayRecord>(array);
    EXPECT_EQ(r->cellSize, c.cellBytes) << c.cellSize;
    EXPECT_EQ(r->chunkMask, c.chunkMask) << c.perChunk;
    EXPECT_EQ(r->chunkShift, c.chunkShift) << c.perChunk;
    EXPECT_EQ(r->chunkCount, c.directory) << c.expected;
    MemRef chunk;
    uint32_t offset;
    ASSERT_EQ(DynArray_GetCellRef(array, 13, &chunk, &offset), 1);
    // With 8 cells of 6 bytes, cell 13 is slot 13 & 7 = 5 of its chunk, at offset 30.
    EXPECT_EQ(offset, (13 & c.chunkMask) * c.cellBytes);
    EXPECT_EQ(GMem_GetHandleSize(chunk), (c.chunkMask + 1) * c.cellBytes);
    DisposeDynArray(array);
  }
}

TEST_F(ContainersTest, DynArrayLocksCellsAndWarnsOnNegativeIndexes) {
  const DynArray array = NewDynArray(4, 16, 8, 0);
  int32_t was;
  // The earlier lock state is stored in was and must be handed to the matching unlock, which
  // restores it.
  int32_t* cell = static_cast<int32_t*>(DynArray_LockCell(array, 5, &was));
  ASSERT_NE(cell, nullptr);
  *cell = 55;
  MemRef chunk;
  uint32_t offset;
  ASSERT_EQ(DynArray_GetCellRef(array, 5, &chunk, &offset), 1);
  EXPECT_TRUE(GMem_IsLocked(chunk));
  DynArray_UnlockCell(array, 5, was);
  EXPECT_FALSE(GMem_IsLocked(chunk));

  // A negative index gives a silent null here, while DynArray_GetCellRef raises a warning for it.
  EXPECT_EQ(DynArray_GetCellPtr(array, -1), nullptr);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  EXPECT_EQ(DynArray_GetCellRef(array, -3, &chunk, &offset), 0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "DynArray:GetCellRef should never be called with a negative index.");
  EXPECT_EQ(reports[0].mayContinue, 1);
  EXPECT_EQ(DynArray_GetMaxIndex(array), 5);
  DisposeDynArray(array);
  EXPECT_EQ(DynArray_DEBUG_UnitTest(), 1);
}

TEST_F(ContainersTest, DynArraySurvivesEveryRefusedAllocation) {
  for (int32_t n = 1; n <= 6; ++n) {
    gMemStressCountdown = n;
    const DynArray array = NewDynArray(4, 8, 8, 0);
    // The refusal may strike while the array is made or later at a cell, so null is accepted in
    // both places; a pointer that does come back must lead to zeroed memory.
    if (array != kNullMemRef) {
      for (int32_t index : {0, 100, 200}) {
        int32_t* cell = static_cast<int32_t*>(DynArray_GetCellPtr(array, index));
        if (cell) {
          EXPECT_EQ(*cell, 0);
        }
      }
      DisposeDynArray(array);
    }
    // Cleared each round, so that a countdown that has not run out cannot hit a later allocation.
    gMemStressCountdown = 0;
  }
  GMem_Debug_FailSystemAllocations(100);
  const DynArray array = NewDynArray(4, 8, 8, 0);
  EXPECT_EQ(array, kNullMemRef);
  GMem_Debug_FailSystemAllocations(0);
  // A refused directory growth leaves the array as it was.
  const DynArray grown = NewDynArray(4, 8, 8, 0);
  GMem_Debug_FailSystemAllocations(100);
  EXPECT_EQ(DynArray_GetCellPtr(grown, 1000), nullptr);
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(GMem_Ptr<DynArrayRecord>(grown)->chunkCount, 2);
  // The highest index is raised only when the cell could be provided.
  EXPECT_EQ(DynArray_GetMaxIndex(grown), -1);
  DisposeDynArray(grown);
}

// The links are part of the node, so the list allocates nothing and a node must live as long as it
// is linked.
struct Node : DListNode {
  int value;
};

std::vector<int> Values(const DList& list) {
  std::vector<int> values;
  for (DListNode* n = list.front; n; n = n->next) values.push_back(static_cast<Node*>(n)->value);
  return values;
}

TEST_F(ContainersTest, DListKeepsBothEndsConsistent) {
  Node a{}, b{}, c{};
  a.value = 1, b.value = 2, c.value = 3;
  DList list;
  DList_Init(&list);
  EXPECT_TRUE(DList_IsEmpty(&list));
  EXPECT_EQ(DList_PopFront(&list), nullptr);
  EXPECT_EQ(DList_PopBack(&list), nullptr);

  DList_PushBack(&list, &b);
  DList_PushFront(&list, &a);
  DList_PushBack(&list, &c);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DList_GetCount(&list), 3);
  EXPECT_EQ(DList_Front(&list), &a);
  EXPECT_EQ(DList_Back(&list), &c);
  EXPECT_EQ(DList_ContainsNode(&list, &b), 1);

  EXPECT_EQ(DList_RemoveNode(&list, &c), &c);
  // Removing the last node has to move the back pointer to b and also clear b.next.
  EXPECT_EQ(DList_Back(&list), &b);
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(DList_ContainsNode(&list, &c), 0);
  EXPECT_EQ(DList_PopFront(&list), &a);
  EXPECT_EQ(DList_Front(&list), &b);
  EXPECT_EQ(b.prev, nullptr);
  EXPECT_EQ(DList_PopBack(&list), &b);
  // Taking the last node must clear both ends; a pointer left in either one would still refer to
  // b.
  EXPECT_EQ(list.front, nullptr);
  EXPECT_EQ(list.back, nullptr);
  EXPECT_EQ(DList_GetCount(&list), 0);
}

TEST_F(ContainersTest, LongArrayDoublesAndFinds) {
  LongArray array;
  LongArray_Initialize(&array);
  std::vector<uint32_t> capacities;
  for (int32_t v = 0; v < 9; ++v) {
    ASSERT_EQ(LongArray_Push(&array, v * 3), 1);
    capacities.push_back(array.capacity);
  }
  // A full array doubles: the fifth push finds 4 of 4 used and goes to 8, the ninth goes from 8 to
  // 16.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
  EXPECT_EQ(LongArray_Find(&array, 12), 4);
  EXPECT_EQ(LongArray_Find(&array, 13), -1);
  EXPECT_EQ(LongArray_Reserve(&array, 10), 1);
  EXPECT_EQ(array.capacity, 16u);
  // Reserving takes exactly the size asked for, 40, without doubling; the request for 10 above was
  // already covered by 16.
  EXPECT_EQ(LongArray_Reserve(&array, 40), 1);
  EXPECT_EQ(array.capacity, 40u);

  GMem_Debug_FailSystemAllocations(100);
  // A refused reserve returns 0 and leaves the old capacity in place.
  EXPECT_EQ(LongArray_Reserve(&array, 100), 0);
  EXPECT_EQ(array.capacity, 40u);
  GMem_Debug_FailSystemAllocations(0);
  LongArray_Dispose(&array);
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.count, 0u);

  LongArray empty;
  LongArray_Init(&empty);
  GMem_Debug_FailSystemAllocations(100);
  EXPECT_EQ(LongArray_Push(&empty, 1), 0);
  GMem_Debug_FailSystemAllocations(0);
  // The count goes up only once there is room, so a failed push leaves the array empty.
  EXPECT_EQ(empty.count, 0u);
  EXPECT_EQ(empty.data, nullptr);
  EXPECT_EQ(LongArray_Find(&empty, 1), -1);
}

using ContainersDeathTest = ContainersTest;

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST_F(ContainersDeathTest, ContractViolationsAreFatal) {
  EXPECT_EXIT(NewDynArray(4, 8, 8, kDynArrayForbiddenFlexFlag), ::testing::ExitedWithCode(1),
              "NewDynArray doesn't do flex-size allocation");
  EXPECT_EXIT(
      {
        Node a{};
        Node stranger{};
        DList list;
        DList_Init(&list);
        DList_PushBack(&list, &a);
        DList_RemoveNode(&list, &stranger);
      },
      ::testing::ExitedWithCode(1), "DList_RemoveNode asked to remove a non-existent node!");
  // Both nodes can still be reached from the front; only the back link is wrong, so the count must
  // check the links as it walks.
  EXPECT_EXIT(
      {
        Node a{};
        Node b{};
        DList list;
        DList_Init(&list);
        DList_PushBack(&list, &a);
        DList_PushBack(&list, &b);
        b.prev = nullptr;  // a damaged back link
        DList_GetCount(&list);
      },
      ::testing::ExitedWithCode(1), "DList_GetCount");
}

}  // namespace
