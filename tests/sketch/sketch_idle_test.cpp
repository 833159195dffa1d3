// The sketch's idle job: the adaptive extra delay of background pages, the trace fading
// rhythm, stopping a sketch's activity, and the display genus of a tool's givens.
#include <gtest/gtest.h>

#include "gobjdefs/genus_table.h"
#include "sketch/sketch_idle.h"
#include "support/fake_clock.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

class SketchIdleTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    // Fading traces keep the job busy, so it stays queued from tick to tick.
    sketch->header.prefs.traceFading = 16;
    sketch->traceExtent = INT_Rect{0, 0, 10, 10};
  }
  int64_t MillisecondsToNextTick() const { return (sketch->idler.job.deadline - clock_.Now()) / 1000; }
  FakeClock clock_;
};

TEST_F(SketchIdleTest, ExtraDelayClimbsAfterSlowPassesAndDecaysWhenOnTime) {
  Sketch_RegisterFrontmost();
  Sketch_QueueIdler(sketch);
  const auto pass = [&](int64_t ms) {
    clock_.AdvanceMilliseconds(ms);
    EXPECT_EQ(Drafton_Idle(), 1);
  };
  for (int i = 0; i < 8; ++i) pass(150);
  EXPECT_EQ(gIdleExtraDelay, 240);
  pass(150);
  EXPECT_EQ(gIdleExtraDelay, 270);
  for (int i = 0; i < 3; ++i) pass(150);
  EXPECT_EQ(gIdleExtraDelay, 270);
  for (int i = 0; i < 17; ++i) pass(40);
  EXPECT_EQ(gIdleExtraDelay, 15);
  pass(40);
  EXPECT_EQ(gIdleExtraDelay, 0);
  pass(40);
  EXPECT_EQ(gIdleExtraDelay, 0);
  EXPECT_EQ(sketch->idleTickCount, 31);  // every pass ran a tick
}

TEST_F(SketchIdleTest, OnlyABackgroundSketchWaitsTheExtraDelayAndOnlyWithThePreference) {
  gIdleExtraDelay = 90;
  Sketch_QueueIdler(sketch);
  Drafton_Idle();  // due at once
  EXPECT_EQ(MillisecondsToNextTick(), 33 + 90);
  gPrefs.backgroundSlowdown = 0;
  Sketch_FlushIdleJob(1);
  EXPECT_EQ(MillisecondsToNextTick(), 33);
  gPrefs.backgroundSlowdown = 1;
  Sketch_RegisterFrontmost();  // a queued job of the new frontmost sketch is due at once
  EXPECT_EQ(sketch->idler.job.deadline, 0);
  Sketch_FlushIdleJob(1);
  EXPECT_EQ(MillisecondsToNextTick(), 33);
}

TEST_F(SketchIdleTest, TracesFadeOnceEveryIntervalOfTicks) {
  EXPECT_EQ(Sketch_TraceFadeInterval(16), 1);
  EXPECT_EQ(Sketch_TraceFadeInterval(1), 8);
  Sketch_QueueIdler(sketch);
  // A fade step sets the countdown to the interval, so after a fading tick it holds it.
  for (int tick = 1; tick <= 3; ++tick) {
    Sketch_FlushIdleJob(1);
    EXPECT_EQ(sketch->traceFadeCountdown, 1) << tick;
  }
  sketch->header.prefs.traceFading = 1;
  sketch->traceFadeCountdown = 0;
  std::vector<int> fades;
  for (int tick = 1; tick <= 17; ++tick) {
    Sketch_FlushIdleJob(1);
    if (sketch->traceFadeCountdown == 8) fades.push_back(tick);
  }
  EXPECT_EQ(fades, (std::vector<int>{1, 9, 17}));
  // Nothing to fade: the job has nothing to do and leaves the queue.
  sketch->traceExtent = kEmptyRect;
  clock_.AdvanceMilliseconds(1000);
  EXPECT_EQ(Drafton_Idle(), 0);
  EXPECT_EQ(sketch->idler.job.queued, 0);
}

TEST_F(SketchIdleTest, StoppingActivityTakesTheJobOffTheQueue) {
  Sketch_QueueIdler(sketch);
  Sketch_QueueIdler(sketch);  // already queued: once
  EXPECT_EQ(sketch->idler.job.queued, 1);
  Sketch_StopActivity(sketch);
  EXPECT_EQ(sketch->idler.job.queued, 0);
  EXPECT_EQ(gSketch, sketch);
  EXPECT_EQ(Drafton_Idle(), 0);
}

TEST_F(SketchIdleTest, TicksRunInTheirOwnSketch) {
  Sketch* other = Sketch_New(0, nullptr);
  other->header.prefs.traceFading = 4;
  other->traceExtent = INT_Rect{0, 0, 1, 1};
  Sketch_QueueIdler(other);
  Drafton_Idle();
  EXPECT_EQ(other->idleTickCount, 1);
  EXPECT_EQ(sketch->idleTickCount, 0);
  EXPECT_EQ(gSketch, sketch);
  Sketch_Dispose(other);  // its queued job goes with it
  EXPECT_EQ(Drafton_Idle(), 0);
}

TEST_F(SketchIdleTest, ToolGivensShowTheirDeclaredGenus) {
  const GObj given = FreePoint(), other = FreePoint();
  EXPECT_EQ(Sketch_GetGObjDisplayGenus(given), Point_Genus);
  sketch->sobjTable = GMem_NewHandle(2 * sizeof(GObj), 0, "test", 0);
  GMem_Ptr<GObj>(sketch->sobjTable)[0] = given;
  GMem_Ptr<GObj>(sketch->sobjTable)[1] = other;
  sketch->givensInfo = GMem_NewHandle(sizeof(GivenInfo), 0, "test", 0);
  *GMem_Ptr<GivenInfo>(sketch->givensInfo) = GivenInfo{given, Point_Genus};
  sketch->numGivens = 1;
  GObj_Deref(given)->SObjIndex = 0;
  GObj_Deref(other)->SObjIndex = 1;
  GObj_Deref(given)->genus = Midpoint_Genus;
  GObj_Deref(other)->genus = Midpoint_Genus;
  EXPECT_EQ(Sketch_GetGObjDisplayGenus(other), Midpoint_Genus);
  EXPECT_EQ(Sketch_GetGObjDisplayGenus(given), Point_Genus);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);  // the declared genus differs from the object's
  EXPECT_EQ(reports[0].message.rfind("Sketch_GetGObjDisplayGenus_UTIL() finds inconsistent", 0), 0u);
  GObj_Deref(given)->SObjIndex = GObj_Deref(other)->SObjIndex = kNotAScriptObject;
}

}  // namespace
