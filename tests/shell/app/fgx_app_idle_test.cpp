// Idle processing: the idle pump's gate on the default menu bar and its refusal to nest, the
// keep-awake timer that runs exactly while work is pending and sleeps until just before a
// fixed-period job, and animation that goes on inside a modal dialog's own loop.
#include <gtest/gtest.h>

#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include "gobjdefs/point_kind.h"
#include "porvane/jobs.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_app.h"
#include "shell/app/fgx_app.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "ui/motion.h"
#include "ui/motion_commands.h"

namespace {

struct CountingJob {
  Job job;
  int runs = 0;
  int nestedAnswer = -1;
  bool nest = false;
};
CountingJob gCounting;

int32_t CountingProc(Job*, int32_t) {
  ++gCounting.runs;
  if (gCounting.nest) gCounting.nestedAnswer = OS_RunIdle(0);
  return 1;
}

int32_t NoWorkProc(Job*, int32_t) { return 1; }

// Asks the idle pump from inside its own run, then finishes.
int32_t PumpOnceProc(Job*, int32_t) {
  ++gCounting.runs;
  gCounting.nestedAnswer = OS_RunIdle(0);
  return 0;
}

// A motion type that moves its point one pixel per tick for ever.
int32_t CreepAdvance(MotionRef m) {
  const GObj root = Motion_Deref(m)->root;
  const DPoint at = Point_Data(root)->location;
  Point_DriveGeometryTo(root, at.x + 1, at.y, 1, nullptr, 0);
  return 1;
}

class IdleTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gCounting = CountingJob{};
    // What the new sketch and the start-up queued runs out first.
    for (int i = 0; i < 100 && Job_ProcessTick(); ++i) {
    }
    ASSERT_EQ(Job_ProcessTick(), 0);
  }
  void TearDown() override {
    if (gCounting.job.queued) Job_Dequeue(&gCounting.job);
    if (other_.queued) Job_Dequeue(&other_);
    KindsTest::TearDown();
  }

  CFGXApp app;
  Job other_{};
};

TEST_F(IdleTest, TheCoreRunsOnlyOnceTheDefaultMenuBarIsBuilt) {
  Job_Queue(&gCounting.job, CountingProc, 5, "counting");
  EXPECT_EQ(OS_RunIdle(1), 0);
  EXPECT_EQ(gCounting.runs, 0) << "no core tick before the menu bar exists";
  app.m_bDefaultMenuBuilt = 1;
  EXPECT_EQ(OS_RunIdle(1), 1);
  EXPECT_EQ(gCounting.runs, 1);
  EXPECT_EQ(gInIdlePump, 0);
}

TEST_F(IdleTest, ANestedIdlePumpAnswersAtOnceWithoutATick) {
  app.m_bDefaultMenuBuilt = 1;
  gCounting.nest = true;
  Job_Queue(&gCounting.job, CountingProc, 5, "counting");
  EXPECT_EQ(OS_RunIdle(0), 1);
  EXPECT_EQ(gCounting.nestedAnswer, 1);
  EXPECT_EQ(gCounting.runs, 1);
}

TEST_F(IdleTest, AJobRunToCompletionIsNotTickedAgainByAPumpItCauses) {
  // A job run to completion outside the pump (the command update before a key) can move the
  // focus to the sketch window, whose activation asks the pump for a tick.
  app.m_bDefaultMenuBuilt = 1;
  Job_Queue(&gCounting.job, PumpOnceProc, 5, "pumping");
  Job_RunToCompletion(&gCounting.job);
  EXPECT_EQ(gCounting.nestedAnswer, 1);
  EXPECT_EQ(gCounting.runs, 1) << "the nested pump ran the job again from inside itself";
  EXPECT_FALSE(gCounting.job.queued);
  EXPECT_EQ(Job_IsRunning(), 0);
}

TEST_F(IdleTest, TheKeepAwakeTimerRunsWhileWorkIsPendingAndSleepsUntilJustBeforeAFixedPeriodJob) {
  FakeClock clock;
  app.m_bDefaultMenuBuilt = 1;
  IdleTimerHolder& holder = app.m_idleTimer;
  EXPECT_FALSE(holder.OnIdle(false));
  EXPECT_FALSE(holder.IsTimerRunning()) << "no work, no timer";

  Job_Queue(&gCounting.job, CountingProc, 5, "counting");
  EXPECT_TRUE(holder.OnIdle(false));
  EXPECT_TRUE(holder.IsTimerRunning());
  EXPECT_EQ(holder.TimerInterval(), IdleTimerHolder::kKeepAwakeMs);
  Job_Dequeue(&gCounting.job);

  Job_QueueFixedPeriod(&other_, NoWorkProc, 100, 100, "fixed");
  EXPECT_FALSE(holder.OnIdle(false)) << "nothing is due for 85 ms";
  EXPECT_TRUE(holder.IsTimerRunning());
  EXPECT_EQ(holder.TimerInterval(), 85);
  clock.AdvanceMilliseconds(90);
  EXPECT_TRUE(holder.OnIdle(false)) << "within 15 ms of the deadline";
  EXPECT_EQ(holder.TimerInterval(), IdleTimerHolder::kKeepAwakeMs);
  Job_Dequeue(&other_);
  EXPECT_FALSE(holder.OnIdle(false));
  EXPECT_FALSE(holder.IsTimerRunning());
}

TEST_F(IdleTest, TheIdleStepRunsTheGatedPassAtMostEvery16Milliseconds) {
  FakeClock clock;
  app.m_bDefaultMenuBuilt = 1;
  app.m_nextGatedIdleTick = 0;
  app.OnIdle(0);
  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  EXPECT_EQ(app.m_nextGatedIdleTick, now + 16000);
  clock.AdvanceMilliseconds(10);
  app.OnIdle(0);
  EXPECT_EQ(app.m_nextGatedIdleTick, now + 16000) << "not gated: the next gated pass stays due";
}

// The outermost loop is what the test runs; the dialog's loop inside it is nested, so only
// the keep-awake timer can move the motion on while the dialog is up.
TEST_F(IdleTest, AMotionAdvancesInsideAModalDialog) {
  MotionTypeProcs rows[kMotionTypeCount];
  for (int32_t t = 0; t < kMotionTypeCount; ++t) rows[t] = gMotionTypeProcs[t];
  rows[ContinuousOnPath_MotionType] = MotionTypeProcs{};
  rows[ContinuousOnPath_MotionType].getNextRoot = Generic_getNextPositionChangedRoot;
  rows[ContinuousOnPath_MotionType].motionDependsOnGObj = Motion_dependsOnRoot;
  rows[ContinuousOnPath_MotionType].advance = CreepAdvance;
  Motion_Debug_UseTypeProcs(rows);
  const GObj point = PointAt(10, 10);
  const double speed = 1;
  const MotionRef motion = Motion_New(point, kNullMemRef, ContinuousOnPath_MotionType, 0, 1, &speed);
  int32_t newRoot = 0;
  ASSERT_EQ(Motion_start(motion, kNullMemRef, &newRoot), 0);
  app.m_bDefaultMenuBuilt = 1;
  app.OnIdle(0);
  ASSERT_TRUE(app.m_idleTimer.IsTimerRunning()) << "the motion wants idle time";

  int32_t frameAtOpen = 0;
  int32_t frameAtClose = 0;
  QEventLoop outer;
  QDialog dialog;
  dialog.setModal(true);
  QTimer::singleShot(0, &outer, [&] {
    frameAtOpen = sketch->motion.motionFrame;
    QTimer::singleShot(400, &dialog, [&] {
      frameAtClose = sketch->motion.motionFrame;
      dialog.accept();
    });
    dialog.exec();
    outer.quit();
  });
  outer.exec();
  EXPECT_GE(frameAtClose - frameAtOpen, 4) << "about one tick every 33 ms for 400 ms";
  UIC_StopGlobalSketchMotions_actionProc(0);
  Motion_Debug_UseTypeProcs(nullptr);
}

}  // namespace
