/*
 * Replaces the command procedures with scripted and recording ones and collects what they see. The
 * procedures are plain functions without a context pointer, so their scripts and records live in
 * file-level variables, which SetUp resets for each test. The tables themselves are fixture
 * members that take effect once a test asks for them.
 */
#include "registry_fixture.h"

#include <utility>

#include "porvane/uicommnd/command_table.h"

namespace {

std::array<ScriptedAppearance, kUICCommandCount> gScripted;
std::vector<int32_t> gComputed;  // command ids, in the order their appearances were computed
std::vector<ActionRun> gActions;

int32_t ScriptedProc(uint16_t slot, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                     int32_t* actionArgument) {
  const int32_t command = UIC_GetAvailableCommandID(slot);
  gComputed.push_back(command);
  const ScriptedAppearance& a = gScripted[command];
  // Marking happens while the appearance is still being computed, which lets a test imitate a
  // procedure that makes its own family stale.
  if (a.marksFamily >= 0) UIC_MarkFamilyStale(a.marksFamily);
  *textID = a.textID;
  *embellishment = a.embellishment;
  *actionIndex = a.actionIndex;
  *actionArgument = a.actionArgument;
  return a.enabled;
}

// An action procedure receives just its argument, not its index, so one function is generated per
// index and entry 6 records itself as 6.
template <int32_t Index>
void RecordingAction(int32_t argument) {
  gActions.push_back(ActionRun{Index, argument});
}

template <int32_t... Index>
std::array<UIC_ActionProc, sizeof...(Index)> RecordingActions(std::integer_sequence<int32_t, Index...>) {
  return {RecordingAction<Index>...};
}

}  // namespace

void RegistryTest::SetUp() {
  CoreTest::SetUp();
  gScripted.fill(ScriptedAppearance{});
  gComputed.clear();
  gActions.clear();
  appearances_.fill(ScriptedProc);
  actions_ = RecordingActions(std::make_integer_sequence<int32_t, kUICActionProcCount>{});
  Port_SetAffordanceSink([this](const Port_AffordanceUpdate& update) { pushes_.push_back(update); });
}

void RegistryTest::TearDown() {
  // The sink captures this fixture and the substituted tables are its members, so both must be
  // withdrawn before the fixture is destroyed.
  Port_SetAffordanceSink(nullptr);
  UIC_Debug_SubstituteProcTables(nullptr, nullptr);
  UIC_SetMenuContext(0);
  CoreTest::TearDown();
}

void RegistryTest::ScriptAppearances() {
  scripting_ = true;
  Substitute();
}

void RegistryTest::RecordActions() {
  recording_ = true;
  Substitute();
}

void RegistryTest::Substitute() {
  // Both choices are passed on each call, so a test can script appearances and record actions in
  // either order; null keeps the built-in table.
  UIC_Debug_SubstituteProcTables(recording_ ? actions_.data() : nullptr, scripting_ ? appearances_.data() : nullptr);
}

// The id indexes the array unchecked and must be below kUICCommandCount.
ScriptedAppearance& RegistryTest::Scripted(int32_t commandID) { return gScripted[commandID]; }

std::vector<uint16_t> RegistryTest::Register(std::initializer_list<int32_t> commands) {
  // This has to be an EXPECT: an ASSERT returns without a value, which a function returning slots
  // cannot do.
  EXPECT_EQ(UIC_PreallocNewAvailableCommands(static_cast<uint16_t>(commands.size())), 1);
  std::vector<uint16_t> slots;
  uint8_t data[kUICMenuItemDataSize] = {};
  for (const int32_t command : commands) {
    // One buffer is reused for all commands, so the registry has to take its own copy of the bytes
    // when a command is added.
    data[0] = static_cast<uint8_t>(command);
    slots.push_back(UIC_AddAvailableCommand(data, command));
  }
  return slots;
}

std::vector<int32_t> RegistryTest::TakeComputed() { return std::exchange(gComputed, {}); }

std::vector<ActionRun> RegistryTest::TakeActions() { return std::exchange(gActions, {}); }

std::string RegistryTest::LogText() {
  return Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT");
}
