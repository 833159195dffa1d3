// Tests of the command registry: the framework started, the platform's affordance pushes
// recorded, a fake clock, and procedure tables that a test may override slot by slot.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "port/system/port_seams.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_procs.h"
#include "support/core_fixture.h"
#include "support/fake_clock.h"

// What a scripted appearance procedure answers, per command id.
struct ScriptedAppearance {
  uint16_t textID = 0;
  uint16_t embellishment = 0;
  uint16_t actionIndex = 0;
  int32_t actionArgument = 0;
  int32_t enabled = 1;
  int32_t marksFamily = -1;  // a family the procedure marks stale while it runs
};

struct ActionRun {
  int32_t actionIndex;
  int32_t argument;
};

class RegistryTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes every appearance procedure answer from Scripted(command id) and records its calls.
  void ScriptAppearances();
  // Makes every action procedure record its run instead of acting.
  void RecordActions();
  static ScriptedAppearance& Scripted(int32_t commandID);

  // Preallocates room and registers the commands, returning their slots.
  std::vector<uint16_t> Register(std::initializer_list<int32_t> commands);
  // The appearance pushes and computations seen since the last take.
  std::vector<Port_AffordanceUpdate> TakePushes() { return std::exchange(pushes_, {}); }
  static std::vector<int32_t> TakeComputed();
  static std::vector<ActionRun> TakeActions();
  // The log file's text.
  static std::string LogText();

  FakeClock clock_;

 private:
  void Substitute();

  bool scripting_ = false, recording_ = false;
  std::array<UIC_ActionProc, kUICActionProcCount> actions_{};
  std::array<UIC_AppearanceProc, kUICAppearanceProcCount> appearances_{};
  std::vector<Port_AffordanceUpdate> pushes_;
};
