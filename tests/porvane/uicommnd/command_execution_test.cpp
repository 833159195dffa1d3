#include <gtest/gtest.h>


#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/uicommnd/available_commands.h"
#include "registry_fixture.h"
#include "sketch/sketch_mouse.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;

class CommandExecutionTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    ModalSketchHooks hooks{};
    hooks.terminateEditSession = [] {
      gModalStates &= static_cast<uint16_t>(~MFSEditing_Modality);
      ++sEditSessionsEnded;
    };
    sEditSessionsEnded = 0;
    previousHooks_ = Modal_SetSketchHooks(&hooks);
  }
  void TearDown() override {
    gModalStates = 0;
    SketchAbortCurrentMouseTracking();
    Modal_SetSketchHooks(&previousHooks_);
    RegistryTest::TearDown();
  }
  static Runs Actions() {
    Runs runs;
    for (const ActionRun& r : TakeActions()) runs.emplace_back(r.actionIndex, r.argument);
    return runs;
  }
  static int sEditSessionsEnded;

 private:
  ModalSketchHooks previousHooks_{};
};
int CommandExecutionTest::sEditSessionsEnded = 0;

TEST_F(CommandExecutionTest, ChoiceIsLoggedAndRunsTheChosenActionWithItsArgument) {
  RecordActions();
  const uint16_t quit = Register({15})[0];
  UIC_UpdateStaleCommands();
  UIC_ExecuteCommand(quit);
  EXPECT_EQ(Actions(), (Runs{{6, 15}}));
  EXPECT_NE(LogText().find("UIC\t &Quit\t 15\t"), std::string::npos);
}

TEST_F(CommandExecutionTest, DisabledSlotIsAContractViolation) {
  const uint16_t point = Register({0})[0];
  UIC_UpdateStaleCommands();
  EXPECT_EXIT(UIC_ExecuteCommand(point), ::testing::ExitedWithCode(1),
              "being called to execute a disabled static command \\(0\\)");
}

// A command ends notation editing before it is checked, so a refused command still ends it;
// the commands that keep notation editing leave it running.
TEST_F(CommandExecutionTest, NotationEditingEndsUnlessTheCommandKeepsIt) {
  RecordActions();
  ScopedFrontmostSketch front;  // a mouse action runs only over the frontmost sketch
  const std::vector<uint16_t> slots = Register({16, 34});  // Open; About keeps editing
  UIC_UpdateStaleCommands();
  SketchCurrentSketchMouseAction(4);  // a gesture runs: neither may run now
  gModalStates |= MFSEditing_Modality;
  UIC_ExecuteCommand(slots[0]);
  EXPECT_EQ(sEditSessionsEnded, 1);
  EXPECT_EQ(gModalStates & MFSEditing_Modality, 0);
  gModalStates |= MFSEditing_Modality;
  UIC_ExecuteCommand(slots[1]);
  EXPECT_EQ(sEditSessionsEnded, 1);
  EXPECT_TRUE(Actions().empty()) << "both were refused";

  SketchAbortCurrentMouseTracking();
  UIC_ExecuteCommand(slots[1]);
  EXPECT_EQ(Actions(), (Runs{{22, 34}}));
  EXPECT_NE(gModalStates & MFSEditing_Modality, 0);
}

TEST_F(CommandExecutionTest, DuringAGestureOnlyCommandsThatAllowItRun) {
  RecordActions();
  ScopedFrontmostSketch front;  // a mouse action runs only over the frontmost sketch
  const std::vector<uint16_t> slots = Register({16, 72});  // Open; Erase Traces runs during gestures
  UIC_UpdateStaleCommands();
  UIC_SetAvailableCommandAppearance(slots[1], 1, 177, 0, 32, 0);
  TakePushes();
  SketchCurrentSketchMouseAction(4);
  UIC_ExecuteCommand(slots[0]);
  UIC_ExecuteCommand(slots[1]);
  EXPECT_EQ(Actions(), (Runs{{32, 0}}));
}

TEST_F(CommandExecutionTest, UnderLowMemoryOnlyCommandsThatAllowItRun) {
  RecordActions();
  const std::vector<uint16_t> slots = Register({16, 15});  // Open; Quit runs when memory is low
  UIC_UpdateStaleCommands();
  GMem_Debug_FailSystemAllocations(2);  // both reserves go
  GMem_DisposeHandle(GMem_NewHandle(8, 0, "low", 0));
  UIC_ExecuteCommand(slots[0]);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "the low-memory check tells the user";
  UIC_ExecuteCommand(slots[1]);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_EQ(Actions(), (Runs{{6, 15}}));
  EXPECT_TRUE(UIC_CommandCanExecuteNow(15));
}

TEST_F(CommandExecutionTest, RefreshAndExecuteRunsOnlyAFreshlyEnabledSlot) {
  RecordActions();
  const std::vector<uint16_t> slots = Register({0, 15});
  UIC_RefreshAndExecuteCommand(slots[0]);  // disabled: nothing, and no contract violation
  UIC_RefreshAndExecuteCommand(slots[1]);
  EXPECT_EQ(Actions(), (Runs{{6, 15}}));
  EXPECT_TRUE(UIC_IsFamilyStale(0));
}

}  // namespace
