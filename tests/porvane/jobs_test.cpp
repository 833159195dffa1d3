/*
 * Checks the job queue by running ticks and comparing the order in which procedures log themselves
 * in the shared gRuns. Jobs are wrapped in TestJob, whose run count decides what LoggingProc
 * returns: 1 keeps a job queued, 0 takes it off. A tick runs the fixed-period jobs that are due,
 * then the jobs sharing the highest queued priority, while lower priorities wait for a later tick.
 * Time comes from a fake clock that the tests advance by hand, so deadlines can be checked to the
 * millisecond. The fixture drains the queue before a test and empties it again before freeing the
 * jobs.
 */
#include "porvane/jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "porvane/os_services.h"
#include "support/core_fixture.h"
#include "support/fake_clock.h"

namespace {

std::vector<std::string> gRuns;

// A job whose procedure logs its name and stays queued for `runs` calls (-1: for ever).
struct TestJob {
  // Has to stay the first member: AsTestJob casts the Job pointer that a procedure receives
  // straight back to the TestJob around it.
  Job job;
  int32_t runs;
  Job* dequeueOnRun;  // dequeued by this job's procedure, when set
};

TestJob* AsTestJob(Job* job) { return reinterpret_cast<TestJob*>(job); }

int32_t LoggingProc(Job* job, int32_t runToCompletion) {
  // The "!" marks a call made with runToCompletion set, so the log tells Job_RunToCompletion apart
  // from an ordinary tick.
  gRuns.push_back(std::string(job->name) + (runToCompletion ? "!" : ""));
  TestJob* t = AsTestJob(job);
  if (t->dequeueOnRun) Job_Dequeue(t->dequeueOnRun);
  if (t->runs < 0) return 1;
  // With runs at 4 the calls leave 3, 2, 1 and 0, so the fourth returns 0 and ends the job. The
  // count stays at 0 afterwards; another call would return 0 once more and leave -1, which from
  // then on means for ever.
  return --t->runs > 0 ? 1 : 0;
}

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A job that an earlier start-up left queued must not run inside these tests.
    for (int i = 0; i < 5 && Job_ProcessTick(); ++i) {
    }
    ASSERT_EQ(Job_ProcessTick(), 0);
    gRuns.clear();
  }
  void TearDown() override {
    // Jobs are taken off the queue before their storage is deleted. The test of `queued` is needed
    // because dequeuing a job that is not queued ends the process.
    for (TestJob* t : made_)
      if (t->job.queued) Job_Dequeue(&t->job);
    for (TestJob* t : made_) delete t;
  }
  TestJob* Make(int32_t runs = -1) {
    // The empty braces zero the whole job, so it starts unqueued and with no dequeueOnRun target.
    made_.push_back(new TestJob{});
    made_.back()->runs = runs;
    return made_.back();
  }
  // Returns a copy of what ran in this one tick; the log is cleared first so that earlier ticks do
  // not show up in the comparison.
  static std::vector<std::string> Tick() {
    gRuns.clear();
    Job_ProcessTick();
    return gRuns;
  }
  using Runs = std::vector<std::string>;

  FakeClock clock_;
  std::vector<TestJob*> made_;
};

TEST_F(JobTest, TicksRunFixedPeriodJobsThenTheHighestPriority) {
  TestJob* one = Make();
  TestJob* two = Make(1);
  TestJob* three = Make();
  TestJob* four = Make();
  Job_Queue(&one->job, LoggingProc, 5, "one");
  Job_Queue(&two->job, LoggingProc, 20, "two");
  Job_Queue(&three->job, LoggingProc, 5, "three");
  Job_QueueFixedPeriod(&four->job, LoggingProc, 0, 33, "four");

  // "four" has no initial delay and is due at once. Of the priority jobs, 20 beats 5, so "one" and
  // "three" do not run in this tick.
  EXPECT_EQ(Tick(), (Runs{"four", "two"}));
  EXPECT_FALSE(two->job.queued) << "a procedure that returns 0 leaves the queue";
  EXPECT_EQ(Tick(), (Runs{"three", "one"})) << "four is not due again yet";
  clock_.AdvanceMilliseconds(33);
  EXPECT_EQ(Tick(), (Runs{"four", "three", "one"}));

  // Among equal priorities the newest runs first; a higher one queued later goes first.
  TestJob* five = Make();
  Job_Queue(&five->job, LoggingProc, 5, "five");
  EXPECT_EQ(Tick(), (Runs{"five", "three", "one"}));
  Job_Queue(&two->job, LoggingProc, 6, "two");
  // The first tick counted this job down to 0. Setting -1 keeps it queued after the next call
  // instead of letting it finish.
  two->runs = -1;
  EXPECT_EQ(Tick(), (Runs{"two"}));
}

TEST_F(JobTest, FixedPeriodJobsKeepTheirPeriodWithoutCatchingUp) {
  TestJob* timer = Make();
  TestJob* everyTick = Make();
  Job_QueueFixedPeriod(&timer->job, LoggingProc, 300, 33, "timer");
  Job_QueueFixedPeriod(&everyTick->job, LoggingProc, 0, 0, "every");
  EXPECT_EQ(Tick(), (Runs{"every"}));
  clock_.AdvanceMilliseconds(299);
  EXPECT_EQ(Tick(), (Runs{"every"}));
  clock_.AdvanceMilliseconds(1);
  EXPECT_EQ(Tick(), (Runs{"every", "timer"}));
  EXPECT_EQ(Tick(), (Runs{"every"}));
  // The late run happens 800 ms after queueing, where 300 + 15 * 33 = 795 was the last multiple of
  // the period.
  clock_.AdvanceMilliseconds(500);  // fifteen periods late: one run, not fifteen
  EXPECT_EQ(Tick(), (Runs{"every", "timer"}));
  EXPECT_EQ(Tick(), (Runs{"every"}));
  // The period restarts from the late run at 800 ms. On the old grid the job would be due at 828,
  // yet it is still silent at 832 and runs at 833.
  clock_.AdvanceMilliseconds(32);
  EXPECT_EQ(Tick(), (Runs{"every"}));
  clock_.AdvanceMilliseconds(1);
  EXPECT_EQ(Tick(), (Runs{"every", "timer"}));
}

TEST_F(JobTest, NextDeadlineIsTheEarliestFixedPeriodDeadline) {
  OS_Tick deadline = -1;
  EXPECT_EQ(Job_GetNextDeadline(&deadline), 0);
  TestJob* priority = Make();
  Job_Queue(&priority->job, LoggingProc, 5, "priority");
  // A priority job has no deadline, so the answer is still 0 and the caller's variable keeps its
  // -1.
  EXPECT_EQ(Job_GetNextDeadline(&deadline), 0);
  EXPECT_EQ(deadline, -1);

  TestJob* late = Make();
  TestJob* soon = Make();
  Job_QueueFixedPeriod(&late->job, LoggingProc, 40, 40, "late");
  Job_QueueFixedPeriod(&soon->job, LoggingProc, 10, 10, "soon");
  EXPECT_EQ(Job_GetNextDeadline(nullptr), 1);
  ASSERT_EQ(Job_GetNextDeadline(&deadline), 1);
  // Delays are given in milliseconds but OS_Tick counts microseconds, so 10 ms is 10000.
  EXPECT_EQ(deadline, clock_.Now() + 10000);
  Job_Dequeue(&soon->job);
  ASSERT_EQ(Job_GetNextDeadline(&deadline), 1);
  EXPECT_EQ(deadline, clock_.Now() + 40000);
}

TEST_F(JobTest, ProceduresMayDequeueJobsDuringATick) {
  TestJob* a = Make();
  TestJob* b = Make();
  TestJob* c = Make();
  Job_Queue(&a->job, LoggingProc, 5, "a");
  Job_Queue(&b->job, LoggingProc, 5, "b");
  Job_Queue(&c->job, LoggingProc, 5, "c");  // queue: c, b, a
  // "b" is the job right after "c", the one a tick would step to next, so this removes it from
  // under the walk.
  c->dequeueOnRun = &b->job;
  EXPECT_EQ(Tick(), (Runs{"c", "a"})) << "the dequeued next job is skipped";
  EXPECT_FALSE(b->job.queued);

  // A job that dequeues itself and returns 0 leaves once; the walk goes on after it.
  c->dequeueOnRun = &c->job;
  // Returning 0 asks the tick to remove a job that has already removed itself. A second
  // Job_Dequeue would be fatal, so the tick has to notice that it is gone.
  c->runs = 1;
  EXPECT_EQ(Tick(), (Runs{"c", "a"}));
  EXPECT_FALSE(c->job.queued);
  EXPECT_EQ(Tick(), (Runs{"a"}));
}

TEST_F(JobTest, RunToCompletionCallsUntilTheJobIsFinished) {
  TestJob* job = Make(4);
  Job_Queue(&job->job, LoggingProc, 3, "complete");
  Job_RunToCompletion(&job->job);
  EXPECT_EQ(gRuns, (Runs{"complete!", "complete!", "complete!", "complete!"}));
  EXPECT_FALSE(job->job.queued);
  EXPECT_EQ(Job_ProcessTick(), 0);
}

TEST_F(JobTest, NamesKeepAtMostThirtyCharacters) {
  TestJob* job = Make();
  Job_Queue(&job->job, LoggingProc, 1, "0123456789012345678901234567890123456789");
  EXPECT_EQ(std::string(job->job.name), "012345678901234567890123456789");
  // Needed before the name can be set again, since queueing an already queued job is fatal.
  Job_Dequeue(&job->job);
  Job_Queue(&job->job, LoggingProc, 1, nullptr);
  EXPECT_EQ(std::string(job->job.name), "");
}

// Run from within a tick, this starts a second tick while the first is still in progress.
int32_t ReenteringProc(Job*, int32_t) { return Job_ProcessTick(); }

using JobDeathTest = JobTest;

// EXPECT_EXIT runs its statement in a child process, so the fatal calls leave this process's queue
// as it was and the steps between them build on one another.
TEST_F(JobDeathTest, MisuseIsFatal) {
  TestJob* job = Make();
  EXPECT_EXIT(Job_Dequeue(&job->job), ::testing::ExitedWithCode(1), "Job_Dequeue\\(\\) called on job that's not in queue");
  EXPECT_EXIT(Job_RunToCompletion(&job->job), ::testing::ExitedWithCode(1),
              "Job_RunToCompletion\\(\\) called on job that's not in queue");
  Job_Queue(&job->job, LoggingProc, 5, "twice");
  EXPECT_EXIT(Job_Queue(&job->job, LoggingProc, 5, "twice"), ::testing::ExitedWithCode(1),
              "Job_Queue\\(\\) called on an already-queued job");
  EXPECT_EXIT(Job_SetFixedPeriod(&job->job, 0, 10), ::testing::ExitedWithCode(1),
              "Job_SetFixedPeriod asked to reset a non fixed period job");
  Job_Dequeue(&job->job);
  Job_Queue(&job->job, ReenteringProc, 5, "reenter");
  EXPECT_EXIT(Job_ProcessTick(), ::testing::ExitedWithCode(1), "Job_ProcessTick\\(\\) is not re-entrant. Sorry!");
}

// Start-up queues the tool folder's loader at priority 2, and queueing it again replaces it.
using ToolFolderJobTest = CoreTest;

TEST_F(ToolFolderJobTest, StartUpQueuesTheLoaderOnceBelowOtherWork) {
  OS_QueueLoadToolFolder(0);  // again: dequeued and queued anew, not queued twice
  TestJob other{};
  // One call finishes the job, so it is off the queue before this local variable goes out of
  // scope.
  other.runs = 1;
  Job_Queue(&other.job, LoggingProc, 5, "other");
  gRuns.clear();
  EXPECT_EQ(Job_ProcessTick(), 1) << "the loader waits behind priority 5";
  EXPECT_EQ(gRuns, (std::vector<std::string>{"other"}));
  EXPECT_EQ(Job_ProcessTick(), 0) << "the loader ran once and finished";
}

}  // namespace
