// The worker pool: how many threads a task gets, reuse and the idle time-out of threads,
// the limits of the slot table, shutdown, and the debug modes. The processor count and the
// idle time-out are set through their seams, so no test waits long.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "port/system/port_seams.h"
#include "porvane/effcon.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// The state of one chunk. It covers the samples from `from` up to but not including `to`, and
// SumChunk leaves the sum and the thread it ran on for Run to read back.
struct Chunk {
  int64_t from;
  int64_t to;
  int64_t sum;
  pthread_t thread;
};

// The value summed depends on the sample index, so a chunk that is skipped or given wrong bounds
// shows in the total that Run compares.
void SumChunk(void* state) {
  auto* c = static_cast<Chunk*>(state);
  int64_t sum = 0;
  for (int64_t i = c->from; i < c->to; ++i) sum += i % 7;
  c->sum = sum;
  c->thread = pthread_self();
}

class EffConTest : public CoreTest {
 protected:
  // Four processors make the expected numbers the same on every machine: up to four threads for a
  // task, and a table of 68 slots.
  void SetUp() override {
    CoreTest::SetUp();
    Port_SetProcessorCount(4);
  }
  // The pool has to end before the live threads are counted. Setting both seams back to 0 keeps
  // one test's processor count or time-out from reaching the next.
  void TearDown() override {
    CoreTest::TearDown();  // the goodbye ends the pool
    EXPECT_EQ(EffCon_Debug_LiveThreads(), 0);
    Port_SetProcessorCount(0);
    EffCon_Debug_SetIdleTimeout(0);
  }
  // Runs a prepared task over n samples; the threads that ran its chunks.
  static std::set<pthread_t> Run(EffConTask* task, int64_t n) {
    const int32_t k = task->threadCount;
    for (int32_t i = 0; i < k; ++i) {
      auto* c = static_cast<Chunk*>(EffCon_ChunkState(task, i));
      // Multiplying before dividing makes neighbouring chunks meet without gap or overlap: with n
      // = 10000 and k = 6 the bounds are 0, 1666, 3333, 5000, 6666, 8333 and 10000.
      c->from = n * i / k;
      c->to = n * (i + 1) / k;
    }
    EffCon_ExecuteTask(task, SumChunk);
    std::set<pthread_t> threads;
    int64_t sum = 0;
    // The states are read without any further waiting, so EffCon_ExecuteTask must not return
    // before the last chunk is done.
    for (int32_t i = 0; i < k; ++i) {
      auto* c = static_cast<Chunk*>(EffCon_ChunkState(task, i));
      threads.insert(c->thread);
      sum += c->sum;
    }
    int64_t expected = 0;
    for (int64_t i = 0; i < n; ++i) expected += i % 7;
    EXPECT_EQ(sum, expected);
    return threads;
  }
  // The tests meet three values: 0 for a slot without a thread, 1 for one reserved by a prepared
  // task, and 3 for one whose thread is idle.
  static std::vector<int32_t> States(int32_t count = 4) {
    std::vector<int32_t> states;
    for (int32_t i = 0; i < count; ++i) states.push_back(EffCon_Debug_SlotState(i));
    return states;
  }
  // The worker of a task's last chunk wakes the caller before it sets its slot idle: the
  // slot counts as busy for a task prepared in that moment.
  static bool Settled(int32_t count = 4) {
    return Eventually([count] { return States(count) == std::vector<int32_t>(static_cast<size_t>(count), 3); });
  }
  // Waits (up to a generous limit) until the condition holds; whether it did.
  static bool Eventually(const std::function<bool()>& condition) {
    // Up to 2000 naps of 5 ms make about ten seconds. The condition is asked once more at the end,
    // so a success during the last nap still counts.
    for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
  }
};

TEST_F(EffConTest, ATaskGetsNoMoreThreadsThanAreFree) {
  EffConTask big;
  ASSERT_EQ(EffCon_PrepareTask(16, sizeof(Chunk), &big, "big"), 4);
  EXPECT_EQ(gProcessingResourceCount.load(), 4);
  EXPECT_EQ(EffCon_Debug_SlotCount(), 68);
  EXPECT_EQ(States(5), (std::vector<int32_t>{1, 1, 1, 1, 0})) << "the extra slots are not searched";
  EXPECT_EQ(Run(&big, 1000000).size(), 4u);
  EffCon_DisposeTask(&big);
  EXPECT_EQ(big.threadCount, 0);
  ASSERT_TRUE(Settled());

  EffConTask one;
  // A request for one thread takes no slot: the four stay idle and the chunk runs on the caller.
  ASSERT_EQ(EffCon_PrepareTask(1, sizeof(Chunk), &one, "one"), 1);
  EXPECT_EQ(one.threadDirectory, nullptr);
  EXPECT_EQ(States(), (std::vector<int32_t>{3, 3, 3, 3}));
  EXPECT_EQ(Run(&one, 1000), (std::set<pthread_t>{pthread_self()}));
  EffCon_DisposeTask(&one);

  EffConTask three, two;
  ASSERT_EQ(EffCon_PrepareTask(3, sizeof(Chunk), &three, "three"), 3);
  ASSERT_EQ(EffCon_PrepareTask(2, sizeof(Chunk), &two, "two"), 1) << "one free slot alone is not used";
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 1, 1, 3}));
  EXPECT_EQ(Run(&two, 1000), (std::set<pthread_t>{pthread_self()}));
  EffCon_DisposeTask(&two);
  EffCon_DisposeTask(&three);
  EXPECT_EQ(States(), (std::vector<int32_t>{3, 3, 3, 3})) << "unexecuted reservations go back to idle";
}

TEST_F(EffConTest, IdleThreadsAreReusedAndEndAfterTheTimeOut) {
  // The time-out must outlast the gap between the two tasks, or the threads would end before the
  // second task could reuse them.
  EffCon_Debug_SetIdleTimeout(400);
  EffConTask first, second;
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &first, "first"), 4);
  const std::set<pthread_t> threads = Run(&first, 100000);
  EffCon_DisposeTask(&first);
  // Without this wait the last worker's slot could still count as busy, and the second task would
  // get fewer than four threads.
  ASSERT_TRUE(Settled());
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &second, "second"), 4);
  EXPECT_EQ(Run(&second, 100000), threads) << "a second task within the time-out reuses the threads";
  EffCon_DisposeTask(&second);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(EffCon_Debug_LiveThreads(), 4);

  EffConTask unused;
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &unused, "unused"), 4);
  EffCon_DisposeTask(&unused);
  EXPECT_TRUE(Eventually([] { return EffCon_Debug_LiveThreads() == 0; }));
  EXPECT_EQ(States(), (std::vector<int32_t>{0, 0, 0, 0}));
  // New threads are made for the next task.
  EffConTask later;
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &later, "later"), 4);
  // The number of threads is compared, not their identity, because the system may give a new
  // thread the pthread_t of one that has ended.
  EXPECT_EQ(Run(&later, 100000).size(), 4u);
  EffCon_DisposeTask(&later);
}

// With 4 processors the table has 68 slots, 64 more than the processors. A count of 500 would need
// 564, so the table stops at 512 and the resource count becomes 512 - 64 = 448, with one warning.
TEST_F(EffConTest, TheSlotTableHoldsAtMost512Slots) {
  Port_SetProcessorCount(500);
  EffConTask task;
  ASSERT_EQ(EffCon_PrepareTask(1, 8, &task, "clamped"), 1);
  EffCon_DisposeTask(&task);
  EXPECT_EQ(EffCon_Debug_SlotCount(), 512);
  EXPECT_EQ(gProcessingResourceCount.load(), 448);
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("dangerously close to kMAX_POSSIBLE_PROCESSOR_THREADS"), std::string::npos);
}

TEST_F(EffConTest, ShutdownJoinsIdleThreadsAndLaterTasksRunOnTheCaller) {
  EffConTask task;
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &task, "before"), 4);
  Run(&task, 1000);
  EffCon_DisposeTask(&task);
  deleteProcessorThreads(nullptr, nullptr, 5);  // not the goodbye: only a warning
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(EffCon_Debug_SlotCount(), 68);
  deleteProcessorThreads(nullptr, nullptr, 0);
  EXPECT_EQ(EffCon_Debug_LiveThreads(), 0);
  EXPECT_EQ(EffCon_Debug_SlotCount(), 0);
  EXPECT_EQ(gProcessingResourceCount.load(), 0);
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &task, "after"), 1) << "the pool is not made again";
  EXPECT_EQ(Run(&task, 1000), (std::set<pthread_t>{pthread_self()}));
  EffCon_DisposeTask(&task);
  EXPECT_EQ(EffCon_Debug_SlotCount(), 0);
}

TEST_F(EffConTest, ThreadsThatEndedOnTheirOwnAreNotJoinedAndNoPoolNeedsNothing) {
  EffCon_Debug_SetIdleTimeout(20);
  EffConTask task;
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &task, "short-lived"), 4);
  Run(&task, 1000);
  EffCon_DisposeTask(&task);
  // The threads must have ended by themselves before the shutdown, or it would find idle ones to
  // join and this case would go untested.
  ASSERT_TRUE(Eventually([] { return EffCon_Debug_LiveThreads() == 0; }));
  deleteProcessorThreads(nullptr, nullptr, 0);  // joining a detached thread would be undefined
  EXPECT_EQ(EffCon_Debug_SlotCount(), 0);
}

TEST_F(EffConTest, ShutdownWithoutAPoolOnlyEndsTheLocks) {
  deleteProcessorThreads(nullptr, nullptr, 0);
  EXPECT_EQ(EffCon_Debug_SlotCount(), 0);
  EffConTask task;
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &task, "no pool"), 1);
  EffCon_DisposeTask(&task);
  EXPECT_EQ(EffCon_Debug_LiveThreads(), 0);
}

TEST_F(EffConTest, DebugModesRunOnTheCaller) {
  EffCon_SetDebugMode(1);
  EffConTask task;
  ASSERT_EQ(EffCon_PrepareTask(4, sizeof(Chunk), &task, "mode 1"), 1);
  EffCon_DisposeTask(&task);
  EffCon_SetDebugMode(2);
  // Six is more than the four that mode 0 grants here, yet the chunks all run on the calling
  // thread.
  ASSERT_EQ(EffCon_PrepareTask(6, sizeof(Chunk), &task, "mode 2"), 6) << "the extra slots may be used";
  EXPECT_EQ(Run(&task, 10000), (std::set<pthread_t>{pthread_self()}));
  EffCon_DisposeTask(&task);
  EXPECT_TRUE(Settled(6));
  EffCon_SetDebugMode(0);
  // The task was disposed of above, so it has no threads left. EXPECT_EXIT makes the call in a
  // child process, and this one carries on.
  EXPECT_EXIT(EffCon_ExecuteTask(&task, SumChunk), ::testing::ExitedWithCode(1), "called on a threadless task");
}

}  // namespace
