/*
 * Exercises an allocator that keeps lists of 32-bit cells, called threads, inside one memory
 * block, the web. A thread is a byte offset into that block, so it survives a move of the block,
 * but appending may give the thread a new offset. The fixture makes a web active before each test,
 * and its helpers read the raw cells to check the free list and the sizes. Other tests replay one
 * random run on two webs, refuse memory, or tear a web down. Contract breaks run as death tests,
 * whose child process takes the damage and leaves the parent's web intact.
 */
#include "porvane/web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "porvane/memory/gmem.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

class WebTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Allocating a web does not select it. The thread calls work on ActiveWeb, so it has to be set
    // before a test body runs.
    ASSERT_EQ(Web_Allocate(&web_, 1024), 1);
    Web_SetActiveWeb(web_);
  }
  void TearDown() override {
    // Injected allocation failures are cleared first, so a test that stopped halfway cannot pass
    // them on to the teardown or to the next test.
    GMem_Debug_FailSystemAllocations(0);
    // A failed assertion in SetUp can leave no active web, and this still runs then.
    if (ActiveWeb) Web_DisposeActiveWeb();
    CoreTest::TearDown();
  }

  // The pointer is fetched anew on each call, because a growing web may move its block. Cell 0
  // holds the offset of the first free block, cell 1 the size of the web in bytes.
  static const uint32_t* Cells() { return GMem_Ptr<uint32_t>(ActiveWeb); }
  static uint32_t TotalBytes() { return Cells()[1]; }
  // The free list as (offset, size) pairs.
  static std::vector<std::pair<uint32_t, uint32_t>> FreeBlocks() {
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    // Offsets are in bytes, hence the division by 4. A free block starts with the offset of the
    // next one, then its size in cells without the first; offset 0 ends the list.
    for (uint32_t at = Cells()[0]; at != 0; at = Cells()[at / 4]) blocks.emplace_back(at, Cells()[at / 4 + 1]);
    return blocks;
  }
  static WebThread MakeThread(std::initializer_list<WebCell> values) {
    WebThread t = kEmptyThread;
    // ASSERT_EQ cannot be used here, since it returns void and this function returns a thread.
    for (WebCell v : values) EXPECT_EQ(Web_AddCellToThread(&t, v), 1);
    return t;
  }
  static std::vector<WebCell> Contents(WebThread t) {
    WebShortType length;
    // The empty thread yields a null pointer and length 0, which makes an empty vector.
    const WebCell* cells = Web_GetThreadCellsAndLength(t, &length);
    return std::vector<WebCell>(cells, cells + length);
  }
  // The return value is the capacity; the length in use comes through the second argument, which
  // may be null.
  static WebShortType Capacity(WebThread t) { return Web_GetThreadLength(t, nullptr); }

  MemRef web_ = kNullMemRef;
};

using Blocks = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(WebTest, FreshWebAndFirstThreadHaveTheExpectedLayout) {
  // 1024 cells plus the two of the web header. One free block at offset 8 fills them: its first
  // cell and 1023 more.
  EXPECT_EQ(TotalBytes(), 1026u * 4);
  EXPECT_EQ(GMem_GetHandleSize(ActiveWeb), 1026u * 4);
  EXPECT_EQ(FreeBlocks(), (Blocks{{8, 1023}}));

  WebThread t;
  ASSERT_EQ(Web_PreallocateThread(2, 0, &t), 1);
  EXPECT_EQ(t, 8u);
  // A thread of 2 cells takes 3 with its header, so the free block moves from 8 to 20 and shrinks
  // from 1023 to 1020.
  EXPECT_EQ(FreeBlocks(), (Blocks{{20, 1020}}));

  WebThread one;
  ASSERT_EQ(Web_PreallocateThread(1, 1, &one), 1);
  WebShortType length;
  // A request for one cell is raised to a capacity of 2, while the length stays as asked.
  EXPECT_EQ(Web_GetThreadLength(one, &length), 2);
  EXPECT_EQ(length, 1);
  Web_DisposeThread(&one);
  Web_DisposeThread(&t);
  EXPECT_EQ(t, kEmptyThread);
  EXPECT_EQ(FreeBlocks(), (Blocks{{8, 1023}}));
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, SmallCellCountsMeanTheDefaultSize) {
  MemRef other;
  ASSERT_EQ(Web_Allocate(&other, 3), 1);
  EXPECT_EQ(GMem_GetHandleSize(other), 1026u * 4);
  GMem_DisposeHandle(other);
}

TEST_F(WebTest, RemainderTooSmallToSplitGoesWithTheBlock) {
  WebThread seven, guard, five;
  ASSERT_EQ(Web_PreallocateThread(7, 0, &seven), 1);
  // The guard sits between the block under test and the rest of the free space; without it,
  // disposing the first thread would merge the two.
  ASSERT_EQ(Web_PreallocateThread(2, 0, &guard), 1);
  // Disposing resets the variable to the empty thread, so the offset is kept for the comparisons
  // below.
  const WebThread hole = seven;
  Web_DisposeThread(&seven);
  ASSERT_EQ(FreeBlocks().front(), std::make_pair(hole, 7u));

  ASSERT_EQ(Web_PreallocateThread(5, 0, &five), 1);
  EXPECT_EQ(five, hole);
  EXPECT_EQ(Capacity(five), 7);  // 7 < 5 + 3: no split
  EXPECT_EQ(FreeBlocks().size(), 1u);

  // A block of 8 cells is split for 5: the rest is a free block of 2.
  Web_DisposeThread(&five);
  WebThread eight;
  ASSERT_EQ(Web_PreallocateThread(7, 0, &eight), 1);
  Web_DisposeThread(&eight);
  ASSERT_EQ(Web_PreallocateThread(4, 0, &five), 1);
  EXPECT_EQ(Capacity(five), 4);
  // The hole spans 8 cells with its header. A thread of 4 takes 5 of them, or 20 bytes, which
  // leaves 3: a header and 2 cells. Here 7 is not below 4 + 3, so the split goes ahead.
  EXPECT_EQ(FreeBlocks().front(), std::make_pair(hole + 20, 2u));
  Web_DisposeThread(&five);
  Web_DisposeThread(&guard);
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, AppendsPassThroughTheGrowthCapacities) {
  WebThread t = kEmptyThread;
  std::vector<WebShortType> capacities;
  for (WebCell v = 1; v <= 100; ++v) {
    ASSERT_EQ(Web_AddCellToThread(&t, v * 7), 1);
    if (capacities.empty() || capacities.back() != Capacity(t)) capacities.push_back(Capacity(t));
  }
  // Capacity doubles up to 64 and then rises by 32, so 100 cells end in a block of 128.
  EXPECT_EQ(capacities, (std::vector<WebShortType>{2, 4, 8, 16, 32, 64, 96, 128}));
  WebShortType length;
  Web_GetThreadLength(t, &length);
  EXPECT_EQ(length, 100);
  for (WebShortType i = 0; i < 100; ++i) EXPECT_EQ(Web_GetCellFromThread(t, i), (i + 1u) * 7u);
  // Reading past the length gives 0, the same as a stored zero, so only the length tells them
  // apart.
  EXPECT_EQ(Web_GetCellFromThread(t, 100), 0u);
  EXPECT_EQ(Web_FindCellInThread(t, 70), 9);
  EXPECT_EQ(Web_FindCellInThread(t, 71), -1);
  EXPECT_TRUE(DEBUG_Web_ValidateThread(t));
  // Four bytes further on lies a cell of the thread, not a block header.
  EXPECT_FALSE(DEBUG_Web_ValidateThread(t + 4));
  Web_DisposeThread(&t);
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, AllocationTrimsBeforeItGrowsAndGrowsByWholeSteps) {
  // One thread holding 2 cells in 900, then small full threads until no free block is left.
  WebThread roomy;
  ASSERT_EQ(Web_PreallocateThread(900, 2, &roomy), 1);
  std::vector<WebThread> threads;
  // Each of these threads is full, so trimming can gain nothing from them; the only slack in the
  // web is in roomy.
  while (!FreeBlocks().empty()) {
    WebThread t;
    ASSERT_EQ(Web_PreallocateThread(2, 2, &t), 1);
    threads.push_back(t);
  }
  const uint32_t before = TotalBytes();
  WebThread big;
  ASSERT_EQ(Web_PreallocateThread(200, 200, &big), 1);
  EXPECT_EQ(TotalBytes(), before) << "trimming alone must have made room";
  EXPECT_EQ(Capacity(roomy), 6);  // length 2 + slack 4
  // Trimmed to 6 cells, roomy takes 7 with its header, and the new thread starts right behind it
  // in the freed space.
  EXPECT_EQ(big, roomy + 7 * 4);

  // Nothing left to trim: a request that does not fit grows the web by exactly one step.
  WebThread huge;
  ASSERT_EQ(Web_PreallocateThread(1500, 1500, &huge), 1);
  EXPECT_EQ(TotalBytes(), before + kWebGrowthBytes);
  EXPECT_EQ(GMem_GetHandleSize(ActiveWeb), TotalBytes());
  // A request larger than one step takes several, merged into one block at the end.
  WebThread larger;
  ASSERT_EQ(Web_PreallocateThread(5000, 5000, &larger), 1);
  // One step was taken for huge, so this request added three more.
  EXPECT_EQ(TotalBytes(), before + 4 * kWebGrowthBytes);
  EXPECT_EQ(GMem_GetHandleSize(ActiveWeb), TotalBytes());
  DebugWeb(0, 0);

  for (WebThread& t : threads) Web_DisposeThread(&t);
  for (WebThread* t : {&roomy, &big, &huge, &larger}) Web_DisposeThread(t);
  Web_AssertWebIsEmpty();
  // Once all threads are gone, the old space and every growth step must have merged into one
  // block.
  EXPECT_EQ(FreeBlocks().size(), 1u);
}

// Every block of the active web in address order: free blocks by size, threads by capacity,
// length and cells in use.
std::vector<uint32_t> Layout() {
  const uint32_t* cells = GMem_Ptr<uint32_t>(ActiveWeb);
  std::vector<uint32_t> layout{cells[1]};
  // The free list has to be in address order: the walk compares each block with just the next free
  // offset, and would read a free block met out of turn as a thread.
  uint32_t nextFree = cells[0];
  for (uint32_t at = 8; at < cells[1];) {
    layout.push_back(at);
    if (at == nextFree) {
      // A marker goes before the size, so that a free block cannot easily pass for a thread with
      // similar numbers.
      layout.push_back(0xF4EEu);
      layout.push_back(cells[at / 4 + 1]);
      nextFree = cells[at / 4];
      at += (cells[at / 4 + 1] + 1) * 4;
      continue;
    }
    const uint32_t capacity = cells[at / 4] & 0xFFFF, length = cells[at / 4] >> 16;
    layout.insert(layout.end(), {capacity, length});
    layout.insert(layout.end(), cells + at / 4 + 1, cells + at / 4 + 1 + length);
    at += (capacity + 1) * 4;
  }
  return layout;
}

// Two webs take the same long run of makes, appends, removals, shortenings, copies and
// disposals, with many trims and growths; one of them is kept to the plain walks of its free
// list and of every block. Both must stay alike, block for block.
TEST_F(WebTest, TheIndexAndTrimNotesLeaveTheWebAsThePlainWalksDo) {
  MemRef walked = kNullMemRef;
  ASSERT_EQ(Web_Allocate(&walked, 1024), 1);
  Web_SetActiveWeb(walked);
  // This acts on the active web, so it must follow the switch to walked; the other web keeps its
  // shortcuts.
  DEBUG_Web_KeepToWalks();
  const MemRef noted = web_;
  std::vector<WebThread> threads[2];
  uint32_t seed = 12345;
  const auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 15000; ++step) {
    // The random numbers are drawn once per step, outside the loop over the webs, so that both get
    // the same operation on the same thread.
    const uint32_t op = next(100), pick = next(1u << 20), size = next(40) + 1, value = next(1000);
    for (int w = 0; w < 2; ++w) {
      Web_SetActiveWeb(w == 0 ? noted : walked);
      std::vector<WebThread>& list = threads[w];
      WebThread* t = list.empty() ? nullptr : &list[pick % list.size()];
      WebShortType length = 0;
      if (t) Web_GetThreadLength(*t, &length);
      if (op < 8 || !t) {
        WebThread made = kEmptyThread;
        ASSERT_EQ(Web_PreallocateThread(static_cast<WebShortType>(size), static_cast<WebShortType>(size / 3), &made), 1);
        // Layout compares cells in use, so leftover contents would make the two webs differ for no
        // reason.
        std::fill_n(Web_GetThreadCells(made), size / 3, value);  // a new thread's cells hold anything
        list.push_back(made);
      } else if (op < 55) {
        ASSERT_EQ(Web_AddCellToThread(t, value), 1);
      } else if (op < 70 && length > 0) {
        // The value is picked from the thread itself, because removing a cell that is not there is
        // fatal.
        const WebCell cell = Web_GetThreadCells(*t)[pick % length];
        if (op % 2) Web_RemoveCellFromThread(*t, cell, op % 4 == 1);
        else Web_RemoveLastCellFromThread(*t, cell);
      } else if (op < 78) {
        Web_UpdateThreadLength(*t, static_cast<WebShortType>(length / 2));
      } else if (op < 84) {
        WebThread copy = kEmptyThread;
        if (op % 2) ASSERT_EQ(Web_CopyThread(*t, &copy), 1);
        else copy = Web_CopyThreadWithoutDuplicates(*t, 0, nullptr);
        if (copy) list.push_back(copy);
      } else if (op >= 94) {
        Web_DisposeThread(t);
        *t = list.back();
        list.pop_back();
      }
    }
    // Threads are offsets, so equal lists mean that both webs placed each live thread at the same
    // spot.
    ASSERT_EQ(threads[0], threads[1]) << "step " << step;
    Web_SetActiveWeb(noted);
    const std::vector<uint32_t> a = Layout();
    Web_SetActiveWeb(walked);
    ASSERT_EQ(a, Layout()) << "step " << step;
  }
  EXPECT_GT(GMem_GetHandleSize(noted), 40000u) << "the run grew the webs many times";
  Web_SetActiveWeb(walked);
  Web_DisposeActiveWeb();
  // The count of live threads that spares the emptiness check its walk agrees with the walk.
  Web_SetActiveWeb(noted);
  // Thread 0 is left alive on purpose: the emptiness check must fail with one thread remaining,
  // and pass once it is gone.
  for (size_t i = 1; i < threads[0].size(); ++i) Web_DisposeThread(&threads[0][i]);
  EXPECT_EXIT(Web_AssertWebIsEmpty(), ::testing::ExitedWithCode(1), "Web_AssertWebIsEmpty failed");
  Web_DisposeThread(&threads[0][0]);
  Web_AssertWebIsEmpty();
  // The same check is repeated by walking the blocks, so both ways of deciding must agree.
  DEBUG_Web_KeepToWalks();
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, OffsetsReadTheSameCellsAfterTheWebMoved) {
  std::vector<WebThread> threads(40, kEmptyThread);
  // Appending in turns makes all threads outgrow their blocks together. Each value names its owner
  // and position: 7005 is cell 5 of thread 7, so a mixed-up copy would show.
  for (WebCell round = 0; round < 60; ++round)
    for (size_t i = 0; i < threads.size(); ++i) ASSERT_EQ(Web_AddCellToThread(&threads[i], i * 1000 + round), 1);
  const MemRef neighbour = GMem_NewHandle(64, 0, "neighbour", 0);  // keeps the block from growing in place
  const uint32_t before = TotalBytes();
  ASSERT_GT(before, 1026u * 4) << "the web must have grown";
  WebThread filler;
  // This request exceeds what is free and forces another growth while the neighbour is in place.
  ASSERT_EQ(Web_PreallocateThread(4000, 0, &filler), 1);
  ASSERT_GT(TotalBytes(), before);
  for (size_t i = 0; i < threads.size(); ++i) {
    ASSERT_EQ(Contents(threads[i]).size(), 60u);
    for (WebShortType round = 0; round < 60; ++round) EXPECT_EQ(Web_GetCellFromThread(threads[i], round), i * 1000 + round);
  }
  DebugWeb(0, 0);  // walks the whole web with its corruption checks
  GMem_DisposeHandle(neighbour);
  for (WebThread& t : threads) Web_DisposeThread(&t);
  Web_DisposeThread(&filler);
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, DisposingAdjacentThreadsInAnyOrderMergesThem) {
  std::array<int, 3> order{0, 1, 2};
  // The three threads lie at 8, 24 and 40. All six orders are tried, so a block gets freed before,
  // after and between free ones. Each round ends with a whole web, which gives the next one the
  // same start.
  do {
    std::array<WebThread, 3> t{};
    for (WebThread& thread : t) ASSERT_EQ(Web_PreallocateThread(3, 0, &thread), 1);
    for (int i : order) Web_DisposeThread(&t[i]);
    EXPECT_EQ(FreeBlocks(), (Blocks{{8, 1023}})) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(WebTest, RemovingACellKeepsOrFillsTheHole) {
  for (const int keepOrder : {1, 0}) {
    WebThread t = MakeThread({1, 2, 3, 4});
    Web_RemoveCellFromThread(t, 2, keepOrder);
    // Keeping the order shifts the later cells down; otherwise the last cell, 4, moves into the
    // place of the 2.
    EXPECT_EQ(Contents(t), keepOrder ? (std::vector<WebCell>{1, 3, 4}) : (std::vector<WebCell>{1, 4, 3}));
    // The vacated last slot lies beyond the new length but within the capacity, and is overwritten
    // with a marker value.
    EXPECT_EQ(Web_GetThreadCells(t)[3], kWebReleasedCell);
    for (WebCell v : {1, 3, 4}) Web_RemoveCellFromThread(t, v, keepOrder);
    EXPECT_NE(t, kEmptyThread) << "an emptied thread keeps its block";
    EXPECT_EQ(Capacity(t), 4);
    Web_DisposeThread(&t);
  }
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, CopiesWithAndWithoutDuplicates) {
  struct Case {
    std::vector<WebCell> source;
    int cyclic;
    std::vector<WebCell> expected;
  };
  std::vector<WebCell> longSource;
  // Every seventh value from 3 on is replaced by 3, so 3, 10, 17 and so on become repeats. Only
  // the first may survive, at index 3.
  for (WebCell i = 0; i < 200; ++i) longSource.push_back(i % 7 == 3 ? 3 : i);
  std::vector<WebCell> longExpected;
  for (WebCell i = 0; i < 200; ++i)
    if (i % 7 != 3 && i != 3) longExpected.push_back(i);
  longExpected.insert(longExpected.begin() + 3, 3);
  // With the cyclic flag a cell is dropped only if it equals its neighbour, and the last cell
  // counts as a neighbour of the first. So 1 2 1 becomes 1 2, while 1 1 2 1 3 keeps its second run
  // of 1.
  const Case cases[] = {
      {{1, 1, 2, 1, 3}, 0, {1, 2, 3}},
      {{1, 1, 2, 1, 3}, 1, {1, 2, 1, 3}},
      {{1, 2, 1}, 1, {1, 2}},
      {{5}, 1, {5}},
      {{1, 1}, 1, {1}},
      {{4, 4, 4}, 0, {4}},
      {longSource, 0, longExpected},
  };
  for (const Case& c : cases) {
    WebThread source = kEmptyThread;
    for (WebCell v : c.source) ASSERT_EQ(Web_AddCellToThread(&source, v), 1);
    WebShortType count = 0;
    WebThread copy = Web_CopyThreadWithoutDuplicates(source, c.cyclic, &count);
    EXPECT_EQ(Contents(copy), c.expected) << c.source.size() << " cyclic " << c.cyclic;
    EXPECT_EQ(count, c.expected.size());
    // The copy has room for the whole source, not just for the cells that remain, with the minimum
    // of 2.
    EXPECT_GE(Capacity(copy), std::max<size_t>(c.source.size(), 2));

    WebThread plain;
    ASSERT_EQ(Web_CopyThread(source, &plain), 1);
    EXPECT_EQ(Contents(plain), c.source);
    for (WebThread* t : {&source, &copy, &plain}) Web_DisposeThread(t);
  }
  // The odd starting values here and below prove that the outputs are written even for the empty
  // thread.
  WebShortType count = 9;
  EXPECT_EQ(Web_CopyThreadWithoutDuplicates(kEmptyThread, 0, &count), kEmptyThread);
  EXPECT_EQ(count, 0);
  WebThread copy = 99;
  EXPECT_EQ(Web_CopyThread(kEmptyThread, &copy), 1);
  EXPECT_EQ(copy, kEmptyThread);
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, ComparisonsAndCountsOfCells) {
  WebThread a = MakeThread({1, 2, 3}), b = MakeThread({3, 2, 1}), c = MakeThread({1, 2, 3});
  WebThread d = MakeThread({1, 1, 2, 2, 1}), same = MakeThread({7, 7, 7});
  int reversed = 9;
  EXPECT_EQ(Web_ThreadsEqual(a, c, 0, &reversed), 1);
  EXPECT_EQ(reversed, 0);
  EXPECT_EQ(Web_ThreadsEqual(a, b, 0, &reversed), 0);
  EXPECT_EQ(Web_ThreadsEqual(a, b, 1, &reversed), 1);
  EXPECT_EQ(reversed, 1);
  EXPECT_EQ(Web_ThreadsEqual(a, d, 1, &reversed), 0);
  // The flag was 1 after the previous call, so an unequal result must clear it.
  EXPECT_EQ(reversed, 0);
  EXPECT_EQ(Web_ThreadsEqual(kEmptyThread, kEmptyThread, 0, nullptr), 1);

  EXPECT_EQ(Web_CountDistinctCyclicCells(d), 2);  // 1->2 and 2->1; the last 1 meets the first
  EXPECT_EQ(Web_CountDistinctCyclicCells(a), 3);
  // A thread of equal cells has no change of value, yet it counts as one.
  EXPECT_EQ(Web_CountDistinctCyclicCells(same), 1);
  EXPECT_EQ(Web_CountDistinctCyclicCells(kEmptyThread), 0);

  WebShortType length = 5;
  EXPECT_EQ(Web_GetThreadLength(kEmptyThread, &length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Web_GetCellFromThread(kEmptyThread, 0), 0u);
  EXPECT_EQ(Web_GetThreadCellsAndLength(kEmptyThread, &length), nullptr);
  EXPECT_EQ(Web_FindCellInThread(kEmptyThread, 0), -1);
  for (WebThread* t : {&a, &b, &c, &d, &same}) Web_DisposeThread(t);
  Web_DisposeThread(&a);  // the empty thread: nothing happens
}

TEST_F(WebTest, FullThreadRefusesANewCell) {
  // The default web is replaced with one large enough for a thread near the length limit.
  Web_DisposeActiveWeb();
  ASSERT_EQ(Web_Allocate(&web_, 40000), 1);
  Web_SetActiveWeb(web_);
  WebThread t;
  ASSERT_EQ(Web_PreallocateThread(32736, 32736, &t), 1);
  for (WebShortType i = 0; i < 32736; ++i) Web_GetThreadCells(t)[i] = i;
  ASSERT_EQ(Web_AddCellToThread(&t, 1), 1);
  // Another step of 32 would give 32768, so the capacity stops at 32767. The 30 appends that
  // follow then fill it exactly: 32736 + 1 + 30.
  EXPECT_EQ(Capacity(t), kWebMaxThreadLength) << "growth stops at the length limit";
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Web_AddCellToThread(&t, 2), 1);
  const WebThread full = t;
  EXPECT_EQ(Web_AddCellToThread(&t, 3), 0);
  EXPECT_EQ(t, full);
  WebShortType length;
  Web_GetThreadLength(t, &length);
  EXPECT_EQ(length, kWebMaxThreadLength);
  EXPECT_EQ(Web_GetCellFromThread(t, 32735), 32735u);

  WebThread tooBig = 77;
  // One cell over the limit is refused with 0 instead of ending the process, and the output is
  // reset to the empty thread.
  EXPECT_EQ(Web_PreallocateThread(32768, 0, &tooBig), 0);
  EXPECT_EQ(tooBig, kEmptyThread);
  DebugWeb(0, 0);
  Web_DisposeThread(&t);
}

TEST_F(WebTest, RefusedGrowthLeavesThreadsAsTheyWere) {
  WebThread t;
  ASSERT_EQ(Web_PreallocateThread(1023, 1023, &t), 1);  // the whole web, full
  ASSERT_TRUE(FreeBlocks().empty());
  for (WebShortType i = 0; i < 1023; ++i) Web_GetThreadCells(t)[i] = i + 1;

  // With no free block and no slack to trim, each call below needs the web to grow, which is
  // refused until the failures are switched off.
  GMem_Debug_FailSystemAllocations(1000);
  WebThread created = 123;
  EXPECT_EQ(Web_PreallocateThread(2, 0, &created), 0);
  EXPECT_EQ(created, kEmptyThread);
  const WebThread before = t;
  EXPECT_EQ(Web_AddCellToThread(&t, 9), 0);
  // A refused append must leave the old thread usable, so neither its offset nor its contents may
  // change.
  EXPECT_EQ(t, before);
  WebThread fresh = kEmptyThread;
  EXPECT_EQ(Web_AddCellToThread(&fresh, 9), 0);
  EXPECT_EQ(fresh, kEmptyThread);
  WebThread copy = 5;
  EXPECT_EQ(Web_CopyThread(t, &copy), 0);
  EXPECT_EQ(copy, kEmptyThread);
  EXPECT_EQ(Web_CopyThreadWithoutDuplicates(t, 0, nullptr), kEmptyThread);
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(TotalBytes(), 1026u * 4);
  WebShortType length;
  Web_GetThreadLength(t, &length);
  ASSERT_EQ(length, 1023);
  for (WebShortType i = 0; i < 1023; ++i) ASSERT_EQ(Web_GetCellFromThread(t, i), i + 1u);

  EXPECT_EQ(Web_AddCellToThread(&t, 9), 1);
  // The append that failed before now succeeds, and the cell ahead of it shows that the old
  // contents came along.
  EXPECT_EQ(Web_GetCellFromThread(t, 1023), 9u);
  EXPECT_EQ(Web_GetCellFromThread(t, 1022), 1023u);
  Web_DisposeThread(&t);
  Web_AssertWebIsEmpty();
}

TEST_F(WebTest, DebugWebAccountsForEveryCell) {
  // a outgrows its first block at 8, which b then takes.
  WebThread a = MakeThread({1, 2, 3}), b = MakeThread({4});
  testing::internal::CaptureStdout();
  DebugWeb(1, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("8. Data (1 logical+1 overalloc)"), std::string::npos) << out;
  EXPECT_NE(out.find("20. Data (3 logical+1 overalloc)"), std::string::npos) << out;
  // The free block starts at 40, so 1016 cells remain up to the end at 4104, one of them its first
  // cell.
  EXPECT_NE(out.find("40. Free (1015)."), std::string::npos) << out;
  // The 6 maintenance cells are two for the web, one header per thread and two for the free block.
  // That is why 1014 cells are free here and not 1015; the sum is 1026.
  EXPECT_NE(out.find("4 data, 2 overallocated, 1014 free, 6 maintenance"), std::string::npos) << out;
  EXPECT_NE(out.find("(1026 total)"), std::string::npos) << out;
  EXPECT_NE(out.find("DebugWeb() complete: web is ok"), std::string::npos) << out;
  Web_DisposeThread(&a);
  Web_DisposeThread(&b);
}

// A web about to go whole: disposed threads stay where they are, marked, and the free list is
// left alone; threads can still be made; the checks and the listing tell the marked from the
// live, so the emptiness check passes only once every thread is disposed.
TEST_F(WebTest, ATornDownWebMarksDisposedThreadsAndStillChecksForLiveOnes) {
  WebThread a = MakeThread({1, 2, 3}), b = MakeThread({4}), c = MakeThread({5, 6});
  // Disposing clears the variable, and the offset is needed later to look up the marked block.
  const WebThread aAt = a;
  const Blocks freeBefore = FreeBlocks();
  Web_BeginTeardown();
  Web_DisposeThread(&a);
  Web_DisposeThread(&b);
  EXPECT_EQ(a, kEmptyThread);
  EXPECT_EQ(FreeBlocks(), freeBefore) << "nothing goes back to the free list";
  EXPECT_FALSE(DEBUG_Web_ValidateThread(aAt));
  EXPECT_TRUE(DEBUG_Web_ValidateThread(c));
  // New threads still come from the free list, which the two disposals did not touch.
  WebThread d = MakeThread({7, 8, 9});
  EXPECT_EQ(Contents(d), (std::vector<WebCell>{7, 8, 9}));
  Web_RemoveLastCellFromThread(c, 6);
  EXPECT_EQ(Contents(c), (std::vector<WebCell>{5}));
  testing::internal::CaptureStdout();
  DebugWeb(1, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(std::to_string(aAt) + ". Disposed ("), std::string::npos) << out;
  EXPECT_NE(out.find("DebugWeb() complete: web is ok"), std::string::npos) << out;
  Web_DisposeThread(&c);
  Web_DisposeThread(&d);
  Web_AssertWebIsEmpty();  // not fatal: every thread is disposed
  DEBUG_Web_KeepToWalks();
  Web_AssertWebIsEmpty();  // nor by the walk over the marked blocks
}

using WebDeathTest = WebTest;

TEST_F(WebDeathTest, ContractViolationsAreFatal) {
  WebThread t = MakeThread({1, 2});
  struct Case {
    // A plain function pointer is enough, because the lambdas below capture nothing; the live
    // thread is passed in as an argument.
    void (*run)(WebThread);
    const char* message;
  };
  // Two of the cases damage the web directly: one writes a header with capacity 2 and length 3,
  // the other starts the free list at 1048576, far beyond the 4104 bytes of the web.
  const Case cases[] = {
      {[](WebThread) { WebThread x; Web_PreallocateThread(0, 0, &x); }, "non-positive numCells"},
      {[](WebThread) { WebThread x; Web_PreallocateThread(2, 3, &x); }, "more cells than to allocate"},
      {[](WebThread th) { Web_RemoveCellFromThread(th, 9, 1); }, "on a non-existent cell"},
      {[](WebThread) { Web_RemoveCellFromThread(kEmptyThread, 9, 1); }, "on a non-existent cell"},
      {[](WebThread th) { Web_UpdateThreadLength(th, 3); }, "size bigger than Web_PreallocateThread"},
      {[](WebThread) { Web_AssertWebIsEmpty(); }, "Web_AssertWebIsEmpty failed"},
      {[](WebThread th) { GMem_Ptr<uint32_t>(ActiveWeb)[th / 4] = 2 | (3u << 16); DebugWeb(0, 0); },
       "larger than its allocation"},
      {[](WebThread) { GMem_Ptr<uint32_t>(ActiveWeb)[0] = 1u << 20; DebugWeb(0, 0); },
       "Web header starts free list outside of web"},
      {[](WebThread) { Web_SetActiveWeb(kNullMemRef); WebThread x = 0; Web_AddCellToThread(&x, 1); },
       "Web_AddCellToThread\\(\\) called with no ActiveWeb"},
      {[](WebThread) { Web_SetActiveWeb(kNullMemRef); Web_GetThreadLength(0, nullptr); },
       "Web_RemoveCellFromThread\\(\\) called with no ActiveWeb"},
      {[](WebThread) { Web_SetActiveWeb(kNullMemRef); WebThread x = 8; Web_DisposeThread(&x); },
       "Web_DisposeThread\\(\\) called with no active web"},
  };
  // Each case runs in a child process, so neither the damage nor a cleared ActiveWeb reaches the
  // parent, which can still dispose t.
  for (const Case& c : cases) EXPECT_EXIT(c.run(t), ::testing::ExitedWithCode(1), c.message) << c.message;
  Web_DisposeThread(&t);
}

TEST_F(WebDeathTest, ATornDownWebFindsAThreadLeftBehindOrDisposedTwice) {
  WebThread t = MakeThread({1, 2}), u = MakeThread({3});
  Web_BeginTeardown();
  // Only the child disposes t, and u is still alive there, so the check must fail.
  EXPECT_EXIT(
      {
        Web_DisposeThread(&t);
        Web_AssertWebIsEmpty();
      },
      ::testing::ExitedWithCode(1), "Web_AssertWebIsEmpty failed");
  // The offset is copied first, because disposing resets t and disposing the empty thread does
  // nothing; only the copy reaches the marked block a second time.
  EXPECT_EXIT(
      {
        WebThread again = t;
        Web_DisposeThread(&t);
        Web_DisposeThread(&again);
      },
      ::testing::ExitedWithCode(1), "used after it was disposed");
  Web_DisposeThread(&t);
  Web_DisposeThread(&u);
  Web_AssertWebIsEmpty();
}

}  // namespace
