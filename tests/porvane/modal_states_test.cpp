#include "porvane/modal_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/play.h"
#include "support/sketch_fixture.h"
#include "ui/ink.h"
#include "ui/motion.h"

namespace {

std::vector<std::string> gHookCalls;
int gFrontmostIsCurrent = 1;

// Stand-ins for the sketch layer: they log what the modal states ask of it.
const ModalSketchHooks kLoggingHooks = {
    [] {
      gHookCalls.push_back("activate");
      return static_cast<void*>(&gHookCalls);
    },
    [](void* previous) {
      EXPECT_EQ(previous, &gHookCalls);
      gHookCalls.push_back("restore");
    },
    [] { return gFrontmostIsCurrent; },
    [] { gHookCalls.push_back("draw"); },
    [] {
      gHookCalls.push_back("end edit with states " + std::to_string(gModalStates));
      gModalStates &= static_cast<uint16_t>(~MFSEditing_Modality);
    },
};

class ModalStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gModalStates = 0;
    gHookCalls.clear();
    gFrontmostIsCurrent = 1;
    Modal_SetSketchHooks(&kLoggingHooks);
  }
  void TearDown() override {
    Modal_SetSketchHooks(nullptr);
    gModalStates = 0;
  }

  // Ending ink collection reaches the platform, which draws for the current sketch.
  ScopedFrontmostSketch sketch_;
};

using Calls = std::vector<std::string>;

TEST_F(ModalStatesTest, KeptStatesSurviveAndTheOthersEnd) {
  struct Case {
    uint16_t active, keep, left;
  };
  const Case cases[] = {
      {2 | 8, 8, 8},          // motions end, the notation session stays
      {2 | 4, 2, 2},          // paused motions are resumed but keep running
      {2 | 4, 4, 0},          // stopping the motions ends their pause too
      {1 | 16 | 32, 14, 0},   // playback, balloons and ink all end
      {1 | 16 | 32, 30, 16},  // balloons kept
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    gModalStates = c.active;
    Modal_TerminateAllStatesExcept(c.keep);
    EXPECT_EQ(gModalStates, c.left) << c.active << " keep " << c.keep;
  }
}

TEST_F(ModalStatesTest, StatesEndInBitOrderWithTheFrontmostSketchCurrent) {
  gModalStates = 1 | 2 | 4 | 8 | 16 | 32;
  gFrontmostIsCurrent = 0;
  Modal_TerminateAllStatesExcept(0);
  EXPECT_EQ(gModalStates, 0);
  // Each handler runs between activate and restore; 4 needs none once 2 has ended; the
  // edit session ends after 1, 2 and 4 and before 16 and 32; then the frontmost sketch is
  // drawn at once because it was not the current one.
  EXPECT_EQ(gHookCalls, (Calls{"activate", "restore", "activate", "restore", "activate", "end edit with states 56",
                               "restore", "activate", "restore", "activate", "restore", "activate", "draw",
                               "restore"}));

  gHookCalls.clear();
  gModalStates = 16;
  gFrontmostIsCurrent = 1;
  Modal_TerminateAllStatesExcept(0);
  EXPECT_EQ(gHookCalls, (Calls{"activate", "restore"})) << "no redraw when the frontmost sketch is current";
  gHookCalls.clear();
  gModalStates = 16;
  Modal_TerminateAllStatesExcept(16);
  EXPECT_TRUE(gHookCalls.empty()) << "nothing ended, nothing drawn";
}

TEST_F(ModalStatesTest, LeastFormsOfTheHandlersClearTheirBits) {
  gModalStates = MotionsRunning_Modality;
  UIC_PauseResumeMotions_actionProc(0);
  EXPECT_EQ(gModalStates, MotionsRunning_Modality | MotionsPaused_Modality);
  UIC_PauseResumeMotions_actionProc(1);
  EXPECT_EQ(gModalStates, MotionsRunning_Modality);
  gModalStates = CollectingInkFrontmostSketch_Modality;
  Ink_SendEvent(kInkEvent_StartCollection);
  Modal_TerminateState(CollectingInkFrontmostSketch_Modality);
  EXPECT_EQ(gModalStates, 0);
}

using ModalStatesDeathTest = ModalStatesTest;

TEST_F(ModalStatesDeathTest, MisuseAndHandlersThatLeaveTheirBitAreFatal) {
  EXPECT_EXIT(Modal_TerminateState(8), ::testing::ExitedWithCode(1),
              "Modal_TerminateState\\(\\) called with state#8 not active");
  EXPECT_EXIT(
      {
        gModalStates = 64;
        Modal_TerminateState(64);
      },
      ::testing::ExitedWithCode(1), "doesn't know how to handle state#64");
  EXPECT_EXIT(
      {
        gModalStates = MotionsPaused_Modality;  // paused without running: nothing resumes it
        Modal_TerminateAllStatesExcept(0);
      },
      ::testing::ExitedWithCode(1), "Modal_TerminateState\\(4\\)'s state-handler didn't clear its modal state");
  EXPECT_EXIT(
      {
        Modal_SetSketchHooks(nullptr);
        gModalStates = MFSEditing_Modality;
        Modal_TerminateState(MFSEditing_Modality);
      },
      ::testing::ExitedWithCode(1), "Modal_TerminateState\\(8\\)'s state-handler didn't clear its modal state");
  EXPECT_EXIT(Play_TerminatePlayback(1, 1, 0), ::testing::ExitedWithCode(1), "called with no script playing");
  EXPECT_EXIT(UIC_PauseResumeMotions_actionProc(1), ::testing::ExitedWithCode(1), "called when no motions active");
  EXPECT_EXIT(Ink_SendEvent(kInkEvent_StartCollection), ::testing::ExitedWithCode(1),
              "client hasn't set CollectingInkFrontmostSketch_Modality");
}

}  // namespace
