// The motion scheduler: starting and stopping motions with deferred deletion, the tick, the
// affect list's statuses, releasing objects, pausing, stopping from the user interface and
// the modal bits. The motions here are of a test type that moves its point a fixed step per
// tick for a given number of ticks.
#include "ui/motion.h"

#include <gtest/gtest.h>

#include <vector>

#include "calc/parameter.h"
#include "drag/user_drag.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "porvane/modal_states.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "porvane/uicommnd/available_commands.h"
#include "ui/motion_commands.h"

namespace {

// The test type's state after the common part.
struct StepState {
  // Added to x for a point root and to the value for a parameter root.
  double dx;
  int32_t ticksLeft;      // the advance that finds 0 ends the motion
  MotionRef victim;       // stopped by this motion's first advance, or none
  int32_t reconfigured;   // +1 per take, -1 per give back
  int32_t advances;
};

StepState* Step(MotionRef m) { return Motion_TypeState<StepState>(m); }

// The ticks given to Motion_New arrive as option and the step size through speed. A null speed
// means a step of 1. The whole state is overwritten, so a test that wants a victim must set it
// after the motion has been created.
void StepInitialize(MotionRef m, GObj, int32_t, int32_t option, int32_t, const double* speed) {
  *Step(m) = StepState{speed ? *speed : 1.0, option, kNullMemRef, 0, 0};
}

// Returns 1 to keep the motion running and 0 to have it ended. The victim is dealt with before the
// tick count is looked at, so even a motion that ends on this advance still stops its victim.
int32_t StepAdvance(MotionRef m) {
  StepState* s = Step(m);
  ++s->advances;
  if (s->victim) {
    const MotionRef victim = s->victim;
    // Cleared before the stop, so later advances don't ask again for a motion that is gone once
    // this tick is over.
    s->victim = kNullMemRef;
    Motion_stop(victim);
    // Reading the victim after stopping it works only because deletion waits for the end of the
    // tick; outside a tick the reference could not be used here.
    EXPECT_TRUE(Motion_Deref(victim)->stopDeferred) << "a stop inside the tick only marks";
  }
  // The test comes before the decrement. With 1 tick the first advance finds 1 and steps, and the
  // second finds 0 and ends without moving; with 0 ticks the root never moves.
  if (s->ticksLeft-- <= 0) return 0;
  const GObj root = Motion_Deref(m)->root;
  if (GObj_IsPoint(root)) {
    const DPoint at = Point_Data(root)->location;
    Point_DriveGeometryTo(root, at.x + s->dx, at.y, 1, nullptr, 0);
  } else {
    Param_SetValueAndUnits(root, Param_GetValue(root) + s->dx, 0);
  }
  return 1;
}

void StepReconfigure(MotionRef m, int32_t taken) { Step(m)->reconfigured += taken ? 1 : -1; }

class MotionTest : public KindsTest {
 protected:
  // Copies the whole table of type procs, then replaces the two rows that Start uses, so other
  // motion types keep their real behaviour.
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    for (int32_t t = 0; t < kMotionTypeCount; ++t) rows_[t] = gMotionTypeProcs[t];
    for (int32_t t : {ContinuousOnPath_MotionType, Parameter_MotionType}) {
      // Emptying the row first drops the real type's remaining procs, which would otherwise run on
      // a motion whose state is a StepState. Only getNextRoot is taken over from the real row.
      rows_[t] = MotionTypeProcs{};
      rows_[t].getNextRoot = gMotionTypeProcs[t].getNextRoot;
      rows_[t].motionDependsOnGObj = Motion_dependsOnRoot;
      rows_[t].initialize = StepInitialize;
      rows_[t].advance = StepAdvance;
      rows_[t].reconfigure = StepReconfigure;
    }
    Motion_Debug_UseTypeProcs(rows_);
  }
  // Motions are stopped while the test procs are still installed, since they were created with
  // them. The count is global, so a leftover motion would carry over into the next test. The real
  // table returns before rows_ goes away with the fixture.
  void TearDown() override {
    UIC_StopGlobalSketchMotions_actionProc(0);
    EXPECT_EQ(gNonDragMotionCount, 0);
    Motion_Debug_UseTypeProcs(nullptr);
    KindsTest::TearDown();
  }

  // A started motion moving the point dx per tick for the ticks (or a parameter's value).
  MotionRef Start(GObj root, int32_t ticks, double dx = 1, GObj button = kNullMemRef, int32_t* newRoot = nullptr) {
    // The type follows from the kind of root, so a parameter started here is always a value root;
    // moving one in position takes a direct Motion_New.
    const int32_t type = GObj_IsPoint(root) ? ContinuousOnPath_MotionType : Parameter_MotionType;
    const MotionRef m = Motion_New(root, kNullMemRef, type, ticks, 1, &dx);
    EXPECT_NE(m, kNullMemRef);
    int32_t ignored = 0;
    // Starting a second motion for the same root and role removes the older one, so a reference
    // kept from an earlier call for that root must not be dereferenced afterwards.
    EXPECT_EQ(Motion_start(m, button, newRoot ? newRoot : &ignored), 0);
    return m;
  }
  // Walks from the head of the list, where new motions are put, so expected lists in the tests are
  // written newest first.
  std::vector<MotionRef> Scheduled() const {
    std::vector<MotionRef> out;
    for (MotionRef m = sketch->motion.motionList; m; m = Motion_Deref(m)->next) out.push_back(m);
    return out;
  }
  GObj Parameter(double value) {
    return TestParameter(ScalarParameter_Genus, value);
  }
  // Gives the status left by the last rebuild of the affect list; call
  // Motion_RebuildAffectListIfStale first when motions or the construction have changed.
  static int32_t Status(GObj g) { return GObj_Deref(g)->motionState; }

  MotionTypeProcs rows_[kMotionTypeCount];
};

TEST_F(MotionTest, ANewerMotionOfTheSameRootAndRoleStopsTheOlderAndInheritsItsUndoState) {
  const GObj p = PointAt(10, 10);
  const GObj value = Parameter(1);
  int32_t newRoot = 0;
  const MotionRef first = Start(p, 100, 1, kNullMemRef, &newRoot);
  EXPECT_EQ(newRoot, 1);
  // A fresh motion of a new root would have this set, so clearing it by hand lets the 0 found on
  // the second motion show that the state was inherited.
  Motion_Deref(first)->justStarted = 0;  // as after an undo step took its root
  const MotionRef onValue = Start(value, 100, 1, kNullMemRef, &newRoot);
  EXPECT_EQ(newRoot, 1) << "another object";
  const MotionRef second = Start(p, 100, 2, kNullMemRef, &newRoot);
  EXPECT_EQ(newRoot, 0);
  EXPECT_EQ(Motion_Deref(second)->justStarted, 0);
  EXPECT_EQ(Scheduled(), (std::vector<MotionRef>{second, onValue})) << "newest first, the older one gone";
  EXPECT_EQ(gNonDragMotionCount, 2);
  Motion_advance();
  // 10 + 2 = 12; had the older motion also run, its step of 1 would have given 13.
  EXPECT_EQ(At(p).x, 12) << "only the newer motion steps";
}

TEST_F(MotionTest, AStopInsideTheTickOnlyMarksAndTheButtonIsToldOnce) {
  const GObj p = PointAt(0, 0), q = PointAt(0, 50), r = PointAt(0, 90);
  const GObj button = FreeObject(ActionKind, Action_Genus);
  const MotionRef victim = Start(q, 100, 1, button);
  const MotionRef ending = Start(r, 0, 1, button);  // its first advance ends it
  const MotionRef killer = Start(p, 100);
  // Set after Start, because initializing the motion clears the field.
  Step(killer)->victim = victim;
  EXPECT_EQ(ActionButton_GetSpawnedActionCount(button), 2);

  // Not zero, because the killer is still scheduled with ticks left.
  EXPECT_NE(Motion_advance(), 0);
  EXPECT_EQ(Scheduled(), std::vector<MotionRef>{killer}) << "both removed once the tick was over";
  // Two motions were started with this button, one ended by itself and one was stopped by another,
  // so the count goes from 2 to 0.
  EXPECT_EQ(ActionButton_GetSpawnedActionCount(button), 0) << "told once for each";
  EXPECT_EQ(At(p).x, 1);
  // The tick brackets its work with a deferring client; back at 0, stops outside the tick delete
  // at once again.
  EXPECT_EQ(sketch->motion.deferringClients, 0);
  EXPECT_EQ(sketch->motion.deferredStopRequested, 0);
  (void)ending;
}

TEST_F(MotionTest, APausedSketchStillMovesTheDragAndKeepsItsIdleJob) {
  const GObj moving = PointAt(0, 0), dragged = PointAt(100, 100);
  Start(moving, 100);
  EXPECT_EQ(gModalStates & (MotionsRunning_Modality | MotionsPaused_Modality), MotionsRunning_Modality);
  // Argument 0 pauses and 1 resumes.
  UIC_PauseResumeMotions_actionProc(0);
  EXPECT_EQ(sketch->motion.motionsPaused, 1);
  EXPECT_NE(Motion_advance(), 0) << "paused sketches keep their idle job";
  EXPECT_EQ(At(moving).x, 0);

  // Room for two zeroed entries with only the first filled, so an empty entry follows the drag
  // root.
  const MemRef list = GMem_NewHandle(2 * sizeof(BAP_ControlEntry), kGMemFlag_Clear, "test", 0);
  *GMem_Ptr<BAP_ControlEntry>(list) = BAP_ControlEntry{dragged, -1, 0, kBAP_DragRoot | kBAP_Controller, 0, 0, {}};
  const UndoStepSpec description{23, -1, 0, nullptr};
  // The start position packs y in the high half and x in the low half: 0x0064 is 100 in each,
  // which is where the dragged point stands.
  ASSERT_NE(Motion_commenceDrag(dragged, dragged, 0x00640064, list, &description, kNullMemRef), 0);
  // Packed the same way, y = 130 above x = 120. The update only records it; the next tick moves
  // the point there.
  const uint32_t mouse = (130u << 16) | 120u;
  Motion_updateDragMouse(&mouse, 0);
  EXPECT_EQ(At(dragged).x, 100) << "a mouse update moves nothing";
  EXPECT_NE(Motion_advance(), 0);
  EXPECT_EQ(At(dragged).x, 120);
  EXPECT_EQ(At(dragged).y, 130);
  EXPECT_EQ(At(moving).x, 0);
  Motion_terminateDrag();

  UIC_PauseResumeMotions_actionProc(1);
  Motion_advance();
  EXPECT_EQ(At(moving).x, 1);
}

TEST_F(MotionTest, StoppingTheLastMotionClearsThePauseAndTheModalBits) {
  // Covers both ways a last motion can go: stopped by command while paused, and running out after
  // a resume. With 1 tick the second way needs two advances, one to step and one to end.
  for (bool fromTheInterface : {true, false}) {
    const GObj p = PointAt(0, 0);
    Start(p, fromTheInterface ? 100 : 1);
    UIC_PauseResumeMotions_actionProc(0);
    EXPECT_EQ(gModalStates & (MotionsRunning_Modality | MotionsPaused_Modality),
              MotionsRunning_Modality | MotionsPaused_Modality);
    if (fromTheInterface) {
      UIC_StopGlobalSketchMotions_actionProc(0);
    } else {
      UIC_PauseResumeMotions_actionProc(1);
      Motion_advance();
      EXPECT_EQ(Scheduled().size(), 1u);
      Motion_advance();  // the motion's own end
    }
    EXPECT_TRUE(Scheduled().empty());
    // Only the pass through the interface still had a pause to clear here; the other one resumed
    // before its motion ended.
    EXPECT_EQ(sketch->motion.motionsPaused, 0);
    EXPECT_EQ(gModalStates & (MotionsRunning_Modality | MotionsPaused_Modality), 0) << fromTheInterface;
    EXPECT_EQ(gNonDragMotionCount, 0);
  }
  EXPECT_EQ(Motion_advance(), 0);
  EXPECT_EQ(sketch->motion.deferringClients, 0);
}

TEST_F(MotionTest, AffectStatusesOfRootsAndWhatTheyMove) {
  // A point on a segment whose endpoint moves while the point moves too; a midpoint of the
  // segment; a parameter moved both by value and in position.
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), idle = PointAt(0, 50), idle2 = PointAt(40, 50);
  const GObj s = Build(Segment_C, {a, b});
  const GObj onS = Build(OnPath_C, {s}, {0.5});
  const GObj mid = Build(Midpoint_C, {s});
  const GObj still = Build(Segment_C, {idle, idle2});
  const GObj both = Parameter(2);
  Start(a, 100);
  Start(onS, 100);
  Start(both, 100);  // value root
  // Made directly, since Start would choose the parameter type for this object and replace the
  // value motion instead of adding a second role.
  MotionRef box = Motion_New(both, kNullMemRef, ContinuousOnPath_MotionType, 100, 1, nullptr);
  int32_t newRoot = 0;
  ASSERT_EQ(Motion_start(box, kNullMemRef, &newRoot), 0);  // the same object as a position root
  EXPECT_EQ(newRoot, 1) << "another role";
  Motion_RebuildAffectListIfStale();
  struct Case {
    GObj g;
    int32_t status;
  };
  // A root whose own parent moves is conflicted, as the point on s is. The midpoint has s as its
  // single parent, so all its parents move, even though only one endpoint of s does.
  for (const Case& c : {Case{a, kMotionStatus_PositionRoot}, Case{b, kMotionStatus_None},
                        Case{s, kMotionStatus_SomeParentsMove}, Case{onS, kMotionStatus_ConflictedRoot},
                        Case{mid, kMotionStatus_AllParentsMove}, Case{still, kMotionStatus_None},
                        Case{both, kMotionStatus_BothRoot}})
    EXPECT_EQ(Status(c.g), c.status) << c.g;
  std::vector<GObj> members;
  for (GObj g = sketch->motion.affectList; g; g = GObj_Deref(g)->motionLink) members.push_back(g);
  EXPECT_EQ(members, (std::vector<GObj>{a, s, onS, mid, both})) << "in dependency order";
  // An object off the list holds kGObjUnlinked, while the last member's link is null, so a null
  // link alone does not mean an object is unaffected.
  EXPECT_EQ(GObj_Deref(b)->motionLink, kGObjUnlinked);

  const GObj anchor = PointAt(5, 5);
  const GObj hanging = Build(Segment_C, {a, anchor});
  Motion_RebuildAffectListIfStale();  // the construction changed
  EXPECT_EQ(Status(hanging), kMotionStatus_SomeParentsMove);
  Move(b, 100, 0);
  const GObj follower = Build(Midpoint_C, {Build(Segment_C, {a, onS})});
  Motion_RebuildAffectListIfStale();
  EXPECT_EQ(Status(follower), kMotionStatus_AllParentsMove);
}

TEST_F(MotionTest, EveryTickRecomputesWhatTheRootsMoveAndBumpsTheFrame) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, b})});
  EXPECT_EQ(Motion_advance(), 0);
  EXPECT_EQ(sketch->motion.deferringClients, 0) << "no motion, no bracket";
  Start(a, 3, 10);
  // Read after Start, so that only the ticks are counted.
  const int32_t frame = sketch->motion.motionFrame;
  for (int i = 0; i < 3; ++i) EXPECT_NE(Motion_advance(), 0);
  // The endpoint went 3 steps of 10 to x = 30, so the midpoint lies at (30 + 100) / 2 = 65.
  EXPECT_EQ(At(mid).x, 65);
  EXPECT_EQ(sketch->motion.motionFrame, frame + 3);
  EXPECT_EQ(Motion_advance(), 0) << "the motion ended";
  EXPECT_EQ(sketch->motion.motionFrame, frame + 4) << "a stop counts as a frame";
  EXPECT_EQ(Motion_advance(), 0);
  EXPECT_EQ(sketch->motion.motionFrame, frame + 4);
}

TEST_F(MotionTest, AMotionWhoseDeadlinePassedStopsWithoutAStep) {
  const GObj p = PointAt(0, 0);
  const MotionRef m = Start(p, 100);
  // With 100 ticks left, only the deadline can end this motion. The point staying at 0 shows that
  // the deadline is checked before the type's advance is called.
  Motion_Deref(m)->hasDeadline = 1;
  Motion_Deref(m)->deadline = 1;  // long past
  EXPECT_EQ(Motion_advance(), 0);
  EXPECT_EQ(At(p).x, 0);
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(MotionTest, ReleasingAnObjectStopsWhatDependsOnItAndDetachesItsButton) {
  const GObj p = PointAt(0, 0), q = PointAt(0, 9), value = Parameter(1);
  const GObj button = FreeObject(ActionKind, Action_Genus);
  const MotionRef onQ = Start(q, 100, 1, button);
  Start(p, 100);
  Start(value, 100);
  Motion_ReleaseGObjFromMotion(p, 1, 0);
  EXPECT_EQ(Scheduled().size(), 2u);
  Motion_ReleaseGObjFromMotion(value, 1, 0);
  EXPECT_EQ(Scheduled().size(), 2u) << "a value is released only with releaseValue";
  Motion_ReleaseGObjFromMotion(value, 0, 1);
  EXPECT_EQ(Scheduled(), std::vector<MotionRef>{onQ});
  // The button is this motion's controller and not its root, so releasing it clears the link and
  // the button's count but leaves the motion scheduled.
  Motion_ReleaseGObjFromMotion(button, 1, 1);
  EXPECT_EQ(Motion_Deref(onQ)->controller, kNullMemRef);
  EXPECT_EQ(ActionButton_GetSpawnedActionCount(button), 0);
  EXPECT_EQ(Scheduled().size(), 1u) << "the motion runs on without its button";
}

TEST_F(MotionTest, StoppingFromTheInterfaceCanKeepToTheSelectionAndSelectTheRoots) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 80);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, b})});
  const MotionRef onA = Start(a, 100);
  const MotionRef onC = Start(c, 100);
  Select(mid);
  // The selected midpoint is no root itself; the motion of a matches because a moves it through
  // the segment. Afterwards a is selected as the stopped root, while c, whose motion was passed
  // over, is not.
  UIC_StopGlobalSketchMotions_actionProc(2 | 1);
  EXPECT_EQ(Scheduled(), std::vector<MotionRef>{onC}) << "only the motion under the selection";
  EXPECT_TRUE(GObj_IsSelected(a));
  EXPECT_FALSE(GObj_IsSelected(c));
  EXPECT_EQ(Motion_Deref(onC)->listLink, kMotionUnlinked);
  (void)onA;
}

TEST_F(MotionTest, TheModalBitsFollowTheFrontmostSketch) {
  Start(PointAt(0, 0), 100);
  UIC_PauseResumeMotions_actionProc(0);
  // Wipes the bits without touching the motions, so the update has to work them out again from the
  // sketch. The cast brings the complement back to 16 bits.
  gModalStates &= static_cast<uint16_t>(~(MotionsRunning_Modality | MotionsPaused_Modality));
  Motion_UpdateModalStateForSketch(sketch);
  EXPECT_EQ(gModalStates & 6, 6);
  // Asked while paused: a paused motion still counts as one the sketch has.
  EXPECT_TRUE(Sketch_HasNonDragMotions(nullptr));
  UIC_PauseResumeMotions_actionProc(1);
}

TEST_F(MotionTest, TheMotionCommandsAreEnabledWhileMotionsRunAndOnlyStopWhilePaused) {
  ASSERT_EQ(UIC_PreallocNewAvailableCommands(2), 1);
  const uint8_t item[kUICMenuItemDataSize] = {};
  const uint16_t stop = UIC_AddAvailableCommand(item, 73);
  const uint16_t faster = UIC_AddAvailableCommand(item, 31);
  const auto look = [](uint16_t slot, int32_t* text = nullptr, int32_t* action = nullptr) {
    // The embellishment starts at 9 so that finding 0 afterwards proves the proc wrote it.
    uint16_t textID = 0, embellishment = 9, actionIndex = 0;
    int32_t argument = 0;
    // The high byte, 158, comes back as the text ID and the low byte, 33, as the action index. The
    // packed value does not fit a positive int16_t, so the proc must take the bytes as unsigned.
    const int32_t enabled = UIC_Motions_appProc(slot, static_cast<int16_t>(158 << 8 | 33), &textID, &embellishment,
                                                &actionIndex, &argument);
    EXPECT_EQ(embellishment, 0);
    EXPECT_EQ(argument, UIC_GetAvailableCommandID(slot));
    if (text) *text = textID;
    if (action) *action = actionIndex;
    return enabled;
  };
  int32_t text = 0, action = 0;
  // The text and action are filled in even when the command is disabled.
  EXPECT_EQ(look(stop, &text, &action), 0);
  EXPECT_EQ(text, 158);
  EXPECT_EQ(action, 33);
  Start(PointAt(0, 0), 100);
  EXPECT_EQ(look(stop), 1);
  EXPECT_EQ(look(faster), 1);
  UIC_PauseResumeMotions_actionProc(0);
  EXPECT_EQ(look(stop), 1);
  EXPECT_EQ(look(faster), 0);
  // In this menu context the stop command answers with a different text and action, 199 and 45, in
  // place of the pair packed into its argument.
  UIC_SetMenuContext(1);
  EXPECT_EQ(look(stop, &text, &action), 1) << "stop everywhere while any motion runs";
  EXPECT_EQ(text, 199);
  EXPECT_EQ(action, 45);
  UIC_SetMenuContext(0);
  UIC_PauseResumeMotions_actionProc(1);
  // Stopping all books reaches the motions through the book's active page, so the sketch is made
  // that page just for the call.
  book->activePage = sketch;
  UIC_StopAllBooksMotions_actionProc(0);
  book->activePage = nullptr;
  EXPECT_TRUE(Scheduled().empty()) << "the motions of the frontmost book's page";
  UIC_DisposeAvailableCommands();
}

using MotionDeathTest = MotionTest;

// Each statement runs in a child process, so motions started there never reach this one, and every
// case begins with none scheduled.
TEST_F(MotionDeathTest, MisuseIsFatal) {
  EXPECT_EXIT(UIC_PauseResumeMotions_actionProc(0), ::testing::ExitedWithCode(1), "called when no motions active");
  EXPECT_EXIT(
      {
        const MotionRef m = Start(PointAt(0, 0), 10);
        Motion_start(m, kNullMemRef, nullptr);
      },
      ::testing::ExitedWithCode(1), "scheduling an already-scheduled motion");
  EXPECT_EXIT(
      {
        const MotionRef m = Start(PointAt(0, 0), 10);
        UIC_PauseResumeMotions_actionProc(1);
        (void)m;
      },
      ::testing::ExitedWithCode(1), "attempting to pause/resume an already pause/resumed motion");
}

}  // namespace

TEST_F(MotionTest, ALocusOfTheOneMovingPointOverAFixedPathKeepsItsSamples) {
  const GObj circle = CircleAt(200, 150, 40);
  const GObj driver = Build(OnPath_C, {circle}, {1, 0});
  const GObj end = PointAt(300, 200);
  const GObj traced = Build(Midpoint_C, {Build(Segment_C, {driver, end})});
  uint16_t predefined = 0;
  const GObj locus = ConstructLocusFromVitals(0, traced, driver, circle, &predefined);
  ASSERT_NE(locus, kNullMemRef);
  // Only the driver moves. The circle and the far endpoint stay put, so the traced midpoint moves
  // but the set of places it can reach does not.
  Start(driver, 100);
  Motion_RebuildAffectListIfStale();
  EXPECT_EQ(Status(traced), kMotionStatus_AllParentsMove);
  EXPECT_EQ(Status(locus), kMotionStatus_None) << "the point moves along the locus it traces";
  // A second moving point changes the locus itself.
  Start(end, 100);
  Motion_RebuildAffectListIfStale();
  EXPECT_NE(Status(locus), kMotionStatus_None);
}
