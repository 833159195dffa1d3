/*
 * Exercises the memory manager, which hands out handles instead of addresses: a handle stays the
 * same when a resize moves its block, so an address taken from it must be fetched again
 * afterwards. The fixture starts a manager before a test and ends it after. Refusals are provoked
 * in two ways: gMemStressCountdown fails one chosen request, and GMem_Debug_FailSystemAllocations
 * refuses a number of system allocations, which can make the manager give up its two reserves.
 * Block counts compared before and after show whether anything leaked.
 */
#include "porvane/memory/gmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <thread>
#include <cstring>
#include <vector>
#include <string>

#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

class GMemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(GMem_IsInitialized());
    GMem_Init(NoMemHandler);
  }
  // The provoked failures are switched off first, so they cannot reach the next test even when an
  // ASSERT ended the body early. A test may have ended the manager itself, hence the check.
  void TearDown() override {
    GMem_Debug_FailSystemAllocations(0);
    gMemStressCountdown = 0;
    if (GMem_IsInitialized()) GMem_Terminate();
  }
};

TEST_F(GMemTest, HandleSurvivesAResizeThatMovesItsBlock) {
  MemRef ref = GMem_NewHandle(16, 0, "moving", 0);
  ASSERT_NE(ref, kNullMemRef);
  std::memcpy(GMem_Deref(ref), "0123456789abcdef", 16);
  const MemRef neighbour = GMem_NewHandle(16, 0, "neighbour", 0);
  const void* before = GMem_Deref(ref);
  const MemRef original = ref;

  ASSERT_EQ(GMem_SetHandleSize(&ref, 1 << 20, 0), 1);
  EXPECT_EQ(ref, original);
  EXPECT_NE(GMem_Deref(ref), before);
  EXPECT_EQ(std::memcmp(GMem_Deref(ref), "0123456789abcdef", 16), 0);
  EXPECT_EQ(GMem_GetHandleSize(ref), 1u << 20);
  EXPECT_EQ(GMem_GetBlockCount(), 2);
  GMem_ValidateAllBlocks();

  GMem_DisposeHandle(neighbour);
  GMem_DisposeHandle(ref);
  EXPECT_EQ(GMem_GetBlockCount(), 0);
}

// The guard word follows the data area, whose size is rounded up to a multiple of 4: 5 bytes take
// 8 and 17 take 20. Writing into those padding bytes therefore does not touch the guard.
TEST_F(GMemTest, DataIsAlignedAndTheGuardFollowsTheRoundedDataArea) {
  struct Case {
    uint32_t size;
    ptrdiff_t guardOffset;
  };
  for (const Case c : {Case{1, 4}, Case{2, 4}, Case{4, 4}, Case{5, 8}, Case{17, 20}}) {
    const MemRef ref = GMem_NewHandle(c.size, kGMemFlag_Clear, "guard", 0);
    const char* data = GMem_Ptr<char>(ref);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u) << c.size;
    EXPECT_EQ(reinterpret_cast<char*>(GMem_Debug_GuardWord(ref)) - data, c.guardOffset) << c.size;
    EXPECT_EQ(*GMem_Debug_GuardWord(ref), kPrivateSignature_DEBUG);
    GMem_DisposeHandle(ref);
  }
}

// GMem_Lock hands back the state it found and GMem_Unlock restores it. `inner` was taken from a
// locked block and leaves it locked, while `outer` unlocks it, so the unlocks must come in the
// reverse order of the locks.
TEST_F(GMemTest, LockNestingRestoresTheStateItFound) {
  const MemRef ref = GMem_NewHandle(8, 0, "locks", 0);
  int32_t outer = -1, inner = -1;
  GMem_Lock(ref, &outer);
  GMem_Lock(ref, &inner);
  GMem_Unlock(ref, inner);
  EXPECT_TRUE(GMem_IsLocked(ref));
  GMem_Unlock(ref, outer);
  EXPECT_FALSE(GMem_IsLocked(ref));
  GMem_DisposeHandle(ref);
}

using GMemDeathTest = GMemTest;

// A broken contract ends the program, so each case runs in a child process. A damaged guard word
// is noticed when the block is disposed of, and a locked block may be neither disposed of nor
// resized.
TEST_F(GMemDeathTest, ContractViolationsAreFatal) {
  EXPECT_EXIT(
      {
        const MemRef ref = GMem_NewHandle(8, 0, "damaged", 0);
        *GMem_Debug_GuardWord(ref) = 0;
        GMem_DisposeHandle(ref);
      },
      ::testing::ExitedWithCode(1), "zzf == kPrivateSignature_DEBUG");
  EXPECT_EXIT(
      {
        const MemRef ref = GMem_NewHandle(8, 0, "locked", 0);
        int32_t was;
        GMem_Lock(ref, &was);
        GMem_DisposeHandle(ref);
      },
      ::testing::ExitedWithCode(1), "dispose a locked allocation");
  EXPECT_EXIT(
      {
        MemRef ref = GMem_NewHandle(8, 0, "locked", 0);
        int32_t was;
        GMem_Lock(ref, &was);
        GMem_SetHandleSize(&ref, 64, 0);
      },
      ::testing::ExitedWithCode(1), "block->isLocked");
  EXPECT_EXIT(
      {
        const MemRef ref = GMem_NewHandle(8, 0, "unlocked", 0);
        GMem_Unlock(ref, 0);
      },
      ::testing::ExitedWithCode(1), "block->isLocked");
  EXPECT_EXIT(
      {
        const MemRef ref = GMem_NewHandle(8, 0, "stale", 0);
        GMem_DisposeHandle(ref);
        GMem_Deref(ref);
      },
      ::testing::ExitedWithCode(1), "stale or invalid MemRef");
  EXPECT_EXIT(GMem_NewHandle(0, 0, "empty", 0), ::testing::ExitedWithCode(1), "bytesNeeded > 0");
  // The inline lookup still catches handles that name no live block: null, one whose index
  // has been used again by a later block, and one that was never handed out.
  EXPECT_EXIT(GMem_Deref(kNullMemRef), ::testing::ExitedWithCode(1), "stale or invalid MemRef");
  EXPECT_EXIT(
      {
        const MemRef first = GMem_NewHandle(8, 0, "reused", 0);
        GMem_DisposeHandle(first);
        for (int i = 0; i < 3000; ++i) GMem_DisposeHandle(GMem_NewHandle(8, 0, "churn", 0));
        GMem_Deref(first);
      },
      ::testing::ExitedWithCode(1), "stale or invalid MemRef");
  EXPECT_EXIT(GMem_Deref(0x00ABCD01u), ::testing::ExitedWithCode(1), "stale or invalid MemRef");
}

TEST_F(GMemTest, SmallBlocksComeFromSizeClassesInTheOrderTheyAreMade) {
  // Records made one after the other lie one after the other, a slot apart.
  MemRef refs[4];
  for (MemRef& r : refs) r = GMem_NewHandle(200, 0, "record", 0);
  const uint32_t slot = GMem_Debug_SlotBytes(refs[0]);
  ASSERT_GT(slot, 200u);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(GMem_Ptr<char>(refs[i]) - GMem_Ptr<char>(refs[i - 1]), static_cast<ptrdiff_t>(slot)) << i;
  // A freed slot is used again first.
  const char* freed = GMem_Ptr<char>(refs[2]);
  GMem_DisposeHandle(refs[2]);
  // A request for 190 bytes falls in the same size class as one for 200, so the slot just freed
  // fits it.
  refs[2] = GMem_NewHandle(190, 0, "again", 0);
  EXPECT_EQ(GMem_Ptr<char>(refs[2]), freed);
  for (MemRef r : refs) GMem_DisposeHandle(r);
  const MemRef large = GMem_NewHandle(1 << 12, 0, "large", 0);
  EXPECT_EQ(GMem_Debug_SlotBytes(large), 0u) << "large blocks are the system's";
  GMem_DisposeHandle(large);
}

// The pairs grow and shrink blocks on both sides of the size where the system allocator takes
// over, and include 0 bytes and an unchanged size. The handle, the tag and the data up to the
// smaller size must survive, and the guard word must be in place at the new end.
TEST_F(GMemTest, BlocksKeepTheirDataAcrossResizesBetweenClassesAndTheSystemAllocator) {
  const int32_t base = GMem_GetBlockCount();
  struct Case {
    uint32_t from, to;
  };
  const Case cases[] = {{8, 12},   {8, 200},  {200, 8},  {100, 900}, {900, 3000},
                        {3000, 60}, {60, 0},  {0, 40},   {5000, 9000}, {1, 1}};
  for (const Case& c : cases) {
    MemRef ref = GMem_NewHandle(c.from ? c.from : 1, 0, "resized", 3);
    // GMem_NewHandle refuses 0 bytes, so an empty block is made with 1 byte and then shrunk.
    if (!c.from) {
      ASSERT_EQ(GMem_SetHandleSize(&ref, 0, 0), 1);
    }
    for (uint32_t i = 0; i < c.from; ++i) GMem_Ptr<uint8_t>(ref)[i] = static_cast<uint8_t>(i * 7);
    const MemRef named = ref;
    ASSERT_EQ(GMem_SetHandleSize(&ref, c.to, 0), 1) << c.from << " to " << c.to;
    EXPECT_EQ(ref, named);
    EXPECT_EQ(GMem_GetHandleSize(ref), c.to);
    for (uint32_t i = 0; i < std::min(c.from, c.to); ++i)
      ASSERT_EQ(GMem_Ptr<uint8_t>(ref)[i], static_cast<uint8_t>(i * 7)) << c.from << " to " << c.to << " at " << i;
    EXPECT_EQ(*GMem_Debug_GuardWord(ref), kPrivateSignature_DEBUG);
    EXPECT_STREQ(GMem_GetTag(ref), "resized");
    int32_t was = 0;
    GMem_Lock(ref, &was);
    EXPECT_TRUE(GMem_IsLocked(ref));
    GMem_Unlock(ref, was);
    GMem_ValidateAllBlocks();
    GMem_DisposeHandle(ref);
  }
  EXPECT_EQ(GMem_GetBlockCount(), base);
}

TEST_F(GMemTest, EveryRefusalOfAMixOfSizesLeavesNothingBehind) {
  // Blocks of several classes and of the system allocator are made, resized and freed, with
  // the countdown failing each request in turn: whatever fails, nothing is leaked.
  const int32_t base = GMem_GetBlockCount();
  // n chooses the request that fails. The loop ends at the first n larger than the number of
  // requests counted in a round, because the countdown then does not reach 0.
  for (int32_t n = 1;; ++n) {
    gMemStressCountdown = n;
    std::vector<MemRef> live;
    for (uint32_t size : {16u, 200u, 700u, 5000u, 40u}) {
      MemRef ref = GMem_NewHandle(size, kGMemFlag_Clear, "mix", 0);
      if (!ref) continue;
      // The result needs no check here: a refused resize leaves the block live at its old size,
      // and it is disposed of below either way.
      GMem_SetHandleSize(&ref, size * 3, 0);
      live.push_back(ref);
    }
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    for (MemRef r : live) GMem_DisposeHandle(r);
    ASSERT_EQ(GMem_GetBlockCount(), base) << n;
    if (!failed) break;
  }
  GMem_ValidateAllBlocks();
}

// After a refusal the manager releases the large reserve and tries again, then does the same with
// the small one, and a third refusal is final. With kGMemFlag_NoReserve the first refusal is final
// and both reserves stay.
TEST_F(GMemTest, RefusedRequestIsRetriedOnceForEachReserve) {
  struct Case {
    int32_t refusals;
    uint16_t flags;
    bool succeeds;
    bool smallLeft, largeLeft;
  };
  const Case cases[] = {
      {1, 0, true, true, false},
      {2, 0, true, false, false},
      {3, 0, false, false, false},
      {1, kGMemFlag_NoReserve, false, true, true},
  };
  for (const Case& c : cases) {
    // A case can use up the reserves, so the manager is started afresh to have both again.
    GMem_Terminate();
    GMem_Init(NoMemHandler);
    GMem_Debug_FailSystemAllocations(c.refusals);
    const MemRef ref = GMem_NewHandle(32, c.flags, "refused", 0);
    EXPECT_EQ(ref != kNullMemRef, c.succeeds) << c.refusals;
    EXPECT_EQ(GMem_HasSmallReserve(), c.smallLeft) << c.refusals;
    EXPECT_EQ(GMem_HasLargeReserve(), c.largeLeft) << c.refusals;
    GMem_Debug_FailSystemAllocations(0);
    if (ref) GMem_DisposeHandle(ref);
  }
}

// The last argument decides whether a resize may use the large reserve. With 0 a single refusal is
// final and the reserve stays; with 1 the reserve is released and the second try succeeds.
TEST_F(GMemTest, RefusedResizeLeavesTheBlockUnchanged) {
  MemRef ref = GMem_NewHandle(8, 0, "resize", 0);
  std::memcpy(GMem_Deref(ref), "abcdefgh", 8);
  GMem_Debug_FailSystemAllocations(1);
  EXPECT_EQ(GMem_SetHandleSize(&ref, 4096, 0), 0);
  EXPECT_EQ(GMem_GetHandleSize(ref), 8u);
  EXPECT_EQ(std::memcmp(GMem_Deref(ref), "abcdefgh", 8), 0);
  EXPECT_TRUE(GMem_HasLargeReserve());

  GMem_Debug_FailSystemAllocations(1);
  EXPECT_EQ(GMem_SetHandleSize(&ref, 4096, 1), 1);  // after the large reserve went
  EXPECT_FALSE(GMem_HasLargeReserve());
  GMem_DisposeHandle(ref);
}

// GMem_ReplenishReserve returns 0 once the large reserve is back. Two refusals in one request cost
// the small reserve as well, and then it returns 1 and makes no new large one.
TEST_F(GMemTest, ReplenishingMakesANewLargeReserveUntilTheSmallOneIsGone) {
  GMem_Debug_FailSystemAllocations(1);
  GMem_DisposeHandle(GMem_NewHandle(8, 0, "x", 0));
  ASSERT_FALSE(GMem_HasLargeReserve());
  EXPECT_EQ(GMem_ReplenishReserve(), 0);
  EXPECT_TRUE(GMem_HasLargeReserve());

  GMem_Debug_FailSystemAllocations(2);
  GMem_DisposeHandle(GMem_NewHandle(8, 0, "x", 0));
  ASSERT_FALSE(GMem_HasSmallReserve());
  EXPECT_EQ(GMem_ReplenishReserve(), 1);
  EXPECT_FALSE(GMem_HasLargeReserve());
}

// The download worker allocates through the manager too: when memory runs out on both
// threads at once, each reserve is released once, by one of them.
TEST_F(GMemTest, TwoThreadsRefusedAtOnceReleaseEachReserveOnce) {
  constexpr int kRounds = 3000;
  // `start` lets both threads ask at about the same moment. `done` keeps the main thread from
  // ending the manager while the worker is still inside it.
  std::barrier start(2), done(2);
  std::atomic<int> made{0};
  const auto refused = [&made] {
    if (const MemRef ref = GMem_NewHandle(64, 0, "refused on two threads", 0)) {
      ++made;
      GMem_DisposeHandle(ref);
    }
  };
  // The worker waits at the start of each round while the main thread makes fresh reserves.
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      start.arrive_and_wait();
      refused();
      done.arrive_and_wait();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    GMem_Terminate();
    GMem_Init(NoMemHandler);
    // There are far more refusals than one round can use up, so both requests must fail even after
    // the reserves have been released.
    GMem_Debug_FailSystemAllocations(1 << 30);
    start.arrive_and_wait();
    refused();
    done.arrive_and_wait();
    EXPECT_FALSE(GMem_HasSmallReserve());
    EXPECT_FALSE(GMem_HasLargeReserve());
    GMem_Debug_FailSystemAllocations(0);
  }
  // The worker uses the barriers and the counter by reference, so it has to end before they go out
  // of scope.
  worker.join();
  EXPECT_EQ(made.load(), 0);
}

// A request lowers the countdown, and the one that brings it to 0 fails: the first takes it from 3
// to 2, the second to 1, the third to 0. At 0 the countdown is off, so the fourth and fifth
// succeed.
TEST_F(GMemTest, CountdownStressFailsExactlyTheRequestThatReachesZero) {
  gMemStressCountdown = 3;
  MemRef refs[5];
  for (MemRef& r : refs) r = GMem_NewHandle(8, 0, "countdown", 0);
  EXPECT_NE(refs[0], kNullMemRef);
  EXPECT_NE(refs[1], kNullMemRef);
  EXPECT_EQ(refs[2], kNullMemRef);
  EXPECT_NE(refs[3], kNullMemRef);
  EXPECT_NE(refs[4], kNullMemRef);
  for (MemRef r : refs)
    if (r) GMem_DisposeHandle(r);
}

TEST_F(GMemTest, LeakReportListsLeakedBlocksButNotPermanentOnes) {
  const std::string logPath = std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT";
  // The log may already hold text from earlier tests, so just the part added after this point is
  // examined.
  const size_t logBefore = Test_ReadFile(logPath).size();
  const MemRef leaked = GMem_NewHandle(2, kGMemFlag_Clear, "leaky", 7);
  std::memcpy(GMem_Deref(leaked), "AB", 2);
  GMem_MarkPermanent(GMem_NewHandle(8, 0, "keeper", 0));
  // A block resized to nothing holds only its guard word, and the report reads no further.
  MemRef emptied = GMem_NewHandle(64, 0, "emptied", 3);
  ASSERT_EQ(GMem_SetHandleSize(&emptied, 0, 0), 1);
  EXPECT_EQ(GMem_GetHandleSize(emptied), 0u);
  GMem_ValidateAllBlocks();

  // The manager is ended inside the test so that its report can be read. Two blocks are left over,
  // yet a single warning covers them, and the permanent block is not listed.
  GMem_Terminate();
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "gMem terminating with outstanding allocations");

  const std::string log = Test_ReadFile(logPath).substr(logBefore);
  // The dump covers the rounded data area and the guard word: 41 42 is "AB", two cleared padding
  // bytes fill it up to 4, and 6d 65 4d 67 is the guard. The zero bytes are shown as '?'.
  EXPECT_NE(log.find("\t MemOrphan\t leaky:7\t 2 bytes: 41 42 00 00 6d 65 4d 67  'AB??meMg' \t "), std::string::npos)
      << log;
  EXPECT_NE(log.find("\t MemOrphan\t emptied:3\t 0 bytes: 6d 65 4d 67  'meMg' \t "), std::string::npos) << log;
  EXPECT_EQ(log.find("keeper"), std::string::npos);
}

TEST_F(GMemTest, AllocationLogListsEveryLiveBlockWithItsSizeAndHandle) {
  const std::string path = std::string(Test_PrivateFolder()) + "/GMEM_LOG.OUT";
  const MemRef first = GMem_NewHandle(12, 0, "first", 0);
  MemRef second = GMem_NewHandle(8, 0, "second", 5);
  ASSERT_EQ(GMem_SetHandleSize(&second, 0, 0), 1);
  const int32_t live = GMem_GetBlockCount();
  ASSERT_EQ(GMem_WriteAllocationLog(path.c_str()), 0);
  const std::string log = Test_ReadFile(path);
  EXPECT_EQ(log.rfind("Open\t", 0), 0u) << "the log's header line first";
  const size_t body = log.find('\n') + 1;
  const std::string count = "There are " + std::to_string(live) + " outstanding allocations.\n";
  EXPECT_EQ(log.substr(body, count.size()), count);
  char line[64];
  // The later block comes first in this text, so finding both lines together also proves the
  // order.
  std::snprintf(line, sizeof line, "second <0 bytes> <%lx>\nfirst <12 bytes> <%lx>\n", static_cast<unsigned long>(second),
                static_cast<unsigned long>(first));
  EXPECT_NE(log.find(line), std::string::npos) << "newest first: " << log;
  EXPECT_EQ(log.substr(log.size() - 12), "Log Closed.\n");
  EXPECT_EQ(GMem_WriteAllocationLog("/nonexistent-folder/GMEM_LOG.OUT"), 1);
  GMem_DisposeHandle(first);
  GMem_DisposeHandle(second);
}

// These calls return a plain address, from which Porv_MemRefOf finds the block's handle. A null
// pointer as input makes a new block. A resize may move the data, so its result has to replace p.
TEST_F(GMemTest, PorvMallocFamilyKeepsTheHandleBeforeTheAddress) {
  const int32_t base = GMem_GetBlockCount();
  char* p = static_cast<char*>(Porv_realloc(nullptr, 10));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  EXPECT_STREQ(GMem_GetTag(Porv_MemRefOf(p)), "realloc(NULL)");
  std::memcpy(p, "ten bytes!", 10);

  p = static_cast<char*>(Porv_realloc(p, 100000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "ten bytes!", 10), 0);

  // Three refusals use up the first try and the retry after each reserve. The null result is not
  // stored in p, because the old block is still live and its address would be lost.
  GMem_Debug_FailSystemAllocations(3);
  EXPECT_EQ(Porv_realloc(p, 1 << 24), nullptr);
  EXPECT_EQ(std::memcmp(p, "ten bytes!", 10), 0);  // still valid, as it was
  GMem_Debug_FailSystemAllocations(0);

  // Size 0 frees the block, so this null is not a failure.
  EXPECT_EQ(Porv_realloc(p, 0), nullptr);
  EXPECT_EQ(GMem_GetBlockCount(), base);
}

}  // namespace
