// Blinking objects: the steps and timings of one cycle, where a shown or hidden object
// starts, a second request for the same object waiting for the first, cancelling that gives
// the object back exactly, and the refusal of memory.
#include <gtest/gtest.h>

#include <vector>

#include "porvane/debug/debug_locks.h"
#include "port/render/render_context.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch_update.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "ui/stage_boss.h"

namespace {

// Put in for a kind's labelAllowed procedure, so that objects of that kind may show their labels
// whatever their state.
int AllowLabel(GObj) { return 1; }

// The part of an object's appearance that blinking changes. Run compares whole values to notice a
// step; highlight holds just the lowest appearance bit.
struct Look {
  int alpha;
  int hidden;
  int highlight;
  bool operator==(const Look&) const = default;
};

class StageBossTest : public KindsTest {
 protected:
  MemRef Queue(int32_t kind, GObj g) {
    Assert_Lock(0, "StageBossTest");
    // Cuts the object's chain link so that the request covers this object alone. The lock is held
    // from here until the request has read the chain.
    GObj_Deref(g)->chainLink = kNullMemRef;
    const MemRef request = StageBoss_QueueTemporalAppearance(kind, g);
    Assert_Unlock(0);
    return request;
  }
  Look LookOf(GObj g) const {
    const GObjRecord* rec = GObj_Deref(g);
    return Look{rec->alpha, rec->hidden, rec->appearance & 0x01};
  }
  // Ticks every 10 ms for the milliseconds and records each change of the object's look
  // with the time it happened.
  std::vector<std::pair<int, Look>> Run(GObj g, int ms) {
    std::vector<std::pair<int, Look>> changes;
    // No real look has these values, so the first tick is recorded even if nothing changed. A run
    // without any step therefore gives one entry.
    Look last{-1, -1, -1};
    // Both ends are included: Run(p, 0) still ticks once, and the clock ends 10 ms past the last
    // tick.
    for (int t = 0; t <= ms; t += 10) {
      StageBoss_Idle(sketch->blinkFadeState);
      const Look now = LookOf(g);
      if (!(now == last)) changes.push_back({t, now});
      last = now;
      clock.AdvanceMilliseconds(10);
    }
    return changes;
  }
  FakeClock clock;
  ProcOverrides overrides;
};

TEST_F(StageBossTest, AShownObjectFadesOutFirstAndACycleLastsEightyFiveHundredths) {
  const GObj p = PointAt(10, 10);
  const MemRef request = Queue(kTemporalAppearance_BlinkHighlight, p);
  ASSERT_NE(request, kNullMemRef);
  EXPECT_TRUE(sketch->idler.job.queued);
  // Alpha moves in quarters of 255, cut to whole numbers: 191, 127, 63, 0. The object is out
  // (hidden 4) from 150 to 350, back in full at 500 and highlighted from 600; at 850 the cycle
  // begins again with 191.
  const std::vector<std::pair<int, Look>> expected = {
      {0, {191, 0, 0}},   {50, {127, 0, 0}},  {100, {63, 0, 0}},  {150, {0, 4, 0}},   {350, {63, 0, 0}},
      {400, {127, 0, 0}}, {450, {191, 0, 0}}, {500, {255, 0, 0}}, {600, {255, 0, 1}}, {850, {191, 0, 0}},
  };
  EXPECT_EQ(Run(p, 850), expected);
  // Idle returns 1 while a request is queued and 0, as checked below, once the queue is empty.
  EXPECT_EQ(StageBoss_Idle(sketch->blinkFadeState), 1);
  StageBoss_CancelTemporalAppearances(request);
  EXPECT_EQ(sketch->blinkFadeState, kNullMemRef);
  EXPECT_EQ(StageBoss_Idle(sketch->blinkFadeState), 0);
  EXPECT_EQ(GObj_Deref(p)->appearance, 0);
}

TEST_F(StageBossTest, AHiddenObjectFadesInAndThePlainBlinkNeverHighlights) {
  const GObj p = PointAt(10, 10);
  // A value other than 1, so that the last check can tell an exact restore from simply hiding the
  // object again.
  GObj_Deref(p)->hidden = 2;
  const MemRef request = Queue(kTemporalAppearance_Blink, p);
  // The same cycle entered 350 ms in, where the fade-in starts: the steps at 350, 400, 450 and 500
  // fall at 0, 50, 100 and 150 here, and the restart at 850 falls at 500.
  const std::vector<std::pair<int, Look>> expected = {
      {0, {63, 0, 0}}, {50, {127, 0, 0}}, {100, {191, 0, 0}}, {150, {255, 0, 0}}, {500, {191, 0, 0}},
  };
  EXPECT_EQ(Run(p, 520), expected);  // the highlighted step at 250 changes nothing here
  StageBoss_CancelTemporalAppearances(request);
  EXPECT_EQ(GObj_Deref(p)->hidden, 2);
}

TEST_F(StageBossTest, ASecondRequestForTheSameObjectWaitsForTheFirst) {
  const GObj p = PointAt(10, 10);
  const MemRef first = Queue(kTemporalAppearance_Blink, p);
  Run(p, 120);  // the first is now at opacity 0.25
  const MemRef second = Queue(kTemporalAppearance_Blink, p);
  // These ticks come at 130 and 140, before the first request's next step at 150. Had the second
  // request taken over, alpha would be 191 instead of 63.
  const auto whileWaiting = Run(p, 10);
  ASSERT_EQ(whileWaiting.size(), 1u);
  EXPECT_EQ(whileWaiting[0].second.alpha, 63);  // still the first request's step
  StageBoss_CancelTemporalAppearances(first);
  const auto own = Run(p, 0);
  EXPECT_EQ(own[0].second, (Look{191, 0, 0}));  // its own cycle, from the fade-out
  StageBoss_CancelTemporalAppearances(second);
  EXPECT_EQ(GObj_Deref(p)->appearance, 0);
}

TEST_F(StageBossTest, CancellingMidStepRestoresHiddenStateLabelAndHighlight) {
  overrides.Kind(PointKind).labelAllowed = AllowLabel;
  const GObj shown = PointAt(10, 10);
  const GObj hidden = PointAt(40, 40);
  GObj_Deref(shown)->label.state = 4;
  GObj_Deref(hidden)->hidden = 1;
  // The object was hidden by writing the field directly, so the sketch's count is raised by hand
  // to match. Cancelling must leave it at 1.
  ++sketch->numUserHiddenGObjs;
  Assert_Lock(0, "StageBossTest");
  // Chains both objects into one request, so a single cancel has to restore two different starting
  // states.
  GObj_Deref(shown)->chainLink = hidden;
  GObj_Deref(hidden)->chainLink = kNullMemRef;
  const MemRef request = StageBoss_QueueTemporalAppearance(kTemporalAppearance_BlinkHighlight, shown);
  Assert_Unlock(0);
  StageBoss_Idle(sketch->blinkFadeState);
  EXPECT_EQ(GObj_Deref(shown)->label.shown, 1);
  EXPECT_EQ(GObj_Deref(hidden)->label.shown, 0);  // its label state names nothing
  // At 300 ms the shown object is in its blank stretch from 150 to 350, while the hidden one, 350
  // ms further into the cycle, is highlighted.
  Run(shown, 300);  // the hidden one is at its highlighted step now, the shown one blinked out
  EXPECT_EQ(LookOf(hidden), (Look{255, 0, 1}));
  EXPECT_EQ(LookOf(shown), (Look{0, 4, 0}));
  StageBoss_CancelTemporalAppearances(request);
  for (const GObj g : {shown, hidden}) {
    EXPECT_EQ(GObj_Deref(g)->appearance & (kGObjAppearance_Targeted | Fading_GObjAppearance), 0);
    EXPECT_EQ(GObj_Deref(g)->label.shown, 0);
  }
  EXPECT_EQ(GObj_Deref(shown)->hidden, 0);
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 1);
  EXPECT_EQ(sketch->numUserHiddenGObjs, 1);
}

TEST_F(StageBossTest, RenderersDrawABlinkingObjectAtTheStepsOpacity) {
  const GObj p = PointAt(10, 10);
  // The object's own opacity, which the renderer must return to after the cancel; during the blink
  // the step's alpha of 191 counts.
  GObj_Deref(p)->opacity = 1.0f;
  const MemRef request = Queue(kTemporalAppearance_Blink, p);
  StageBoss_Idle(sketch->blinkFadeState);
  EXPECT_FLOAT_EQ(OS_Render_GObjOpacity(p), 191 / 255.0f);
  StageBoss_CancelTemporalAppearances(request);
  EXPECT_FLOAT_EQ(OS_Render_GObjOpacity(p), 1.0f);  // the alpha byte no longer counts
}

TEST_F(StageBossTest, RefusedMemoryQueuesNothing) {
  const GObj p = PointAt(10, 10);
  // Refuses the first and then the second allocation. Either way no request may come back and the
  // queue must stay empty.
  for (int failAt = 1; failAt <= 2; ++failAt) {
    gMemStressCountdown = failAt;
    EXPECT_EQ(Queue(kTemporalAppearance_Blink, p), kNullMemRef);
    gMemStressCountdown = 0;
    EXPECT_EQ(sketch->blinkFadeState, kNullMemRef);
    TestReports_TakeMessageBoxes();
    TestReports_TakeAssertions();
  }
}

TEST_F(StageBossTest, ContractViolationsAreFatal) {
  // Called directly, since the Queue helper would dereference the null object first. EXPECT_EXIT
  // runs the statement in a child process, so the exit does not end the test.
  EXPECT_EXIT(StageBoss_QueueTemporalAppearance(kTemporalAppearance_Blink, kNullMemRef),
              ::testing::ExitedWithCode(1), "passed no args");
  const GObj p = PointAt(10, 10);
  const MemRef request = Queue(kTemporalAppearance_Blink, p);
  // Empties the queue by hand to provoke the fatal check. The request is put back afterwards so
  // that the final cancel can dispose of it.
  sketch->blinkFadeState = kNullMemRef;
  EXPECT_EXIT(StageBoss_CancelTemporalAppearances(request), ::testing::ExitedWithCode(1), "finds empty queue");
  sketch->blinkFadeState = request;
  StageBoss_CancelTemporalAppearances(request);
}

}  // namespace
