/*
 * Follows command appearances from being marked stale to being recomputed and pushed to the
 * platform. Marks collect in a bit mask with one bit per family; a job tick then works off one
 * family with slots, while UIC_UpdateStaleCommands works off all of them at once. Most tests
 * script the appearance procedures and compare which commands were computed, which updates were
 * pushed and which bits remain. The last test uses the built-in procedures with a real sketch,
 * since their result depends on which sketch is current.
 */
#include <gtest/gtest.h>

#include "porvane/jobs.h"
#include "porvane/uicommnd/available_commands.h"
#include "registry_fixture.h"
#include "sketch/sketch.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

using RemanufactureTest = RegistryTest;
using Computed = std::vector<int32_t>;

// Family 3 is 0x8 and family 12 is 0x1000, so both together read 0x1008.
constexpr uint32_t Bit(int32_t family) { return 1u << family; }

TEST_F(RemanufactureTest, TwoStaleFamiliesTakeTwoTicksAndThenTheJobEnds) {
  ScriptAppearances();
  Register({81, 24});  // families 3 and 12
  // Registering a command is enough to mark its family; nothing else was marked here.
  ASSERT_EQ(UIC_GetStaleFamilies(), Bit(3) | Bit(12));
  // One tick handles one family, the lowest stale one first, so 81 in family 3 comes before 24 in
  // family 12.
  Job_ProcessTick();
  EXPECT_EQ(TakeComputed(), Computed{81});
  EXPECT_EQ(UIC_GetStaleFamilies(), Bit(12));
  Job_ProcessTick();
  EXPECT_EQ(TakeComputed(), Computed{24});
  EXPECT_EQ(UIC_GetStaleFamilies(), 0u);
  Job_ProcessTick();  // a job left queued with nothing stale would warn here
  EXPECT_TRUE(TakeComputed().empty());
}

TEST_F(RemanufactureTest, FamilyIsComputedOnceNewestSlotFirstAndEmptyFamiliesCostNothing) {
  ScriptAppearances();
  Register({15, 16});
  // Family 0 is already stale from registering, and marking it twice more must not lead to a
  // second computation.
  UIC_MarkFamilyStale(0);
  UIC_MarkFamiliesStale(Bit(0) | Bit(5) | Bit(20));  // 5 has no slot, 20 is no family
  Job_ProcessTick();
  EXPECT_EQ(TakeComputed(), (Computed{16, 15}));
  UIC_UpdateStaleCommands();
  EXPECT_TRUE(TakeComputed().empty());
  EXPECT_EQ(UIC_GetStaleFamilies(), 0u);
}

TEST_F(RemanufactureTest, ChangingShiftMarksTheFamiliesWithShiftTexts) {
  // The expected mask is 0x10E8. The families are marked even though no command is registered in
  // them.
  const uint32_t shiftFamilies = Bit(3) | Bit(5) | Bit(6) | Bit(7) | Bit(12);
  ASSERT_EQ(UIC_GetStaleFamilies(), 0u);
  UIC_SetMenuContext(1);
  EXPECT_EQ(UIC_GetStaleFamilies(), shiftFamilies);
  EXPECT_EQ(UIC_GetMenuContext(), 1);
  // Clears the marks from the first change, so that setting the same context again can be seen to
  // add none.
  UIC_UpdateStaleCommands();
  UIC_SetMenuContext(1);
  EXPECT_EQ(UIC_GetStaleFamilies(), 0u) << "no change, no marks";
  UIC_SetMenuContext(0);
  EXPECT_EQ(UIC_GetStaleFamilies(), shiftFamilies);
}

// Only what changed reaches the platform, except embellished items; a fresh slot always does.
TEST_F(RemanufactureTest, AppearanceIsPushedWhenItChangesAndAlwaysWhenEmbellished) {
  ScriptAppearances();
  const uint16_t slot = Register({15})[0];
  ScriptedAppearance& a = Scripted(15);
  // In field order: text 46, no embellishment, action 6, argument 15, enabled; marksFamily keeps
  // its default of -1.
  a = {46, 0, 6, 15, 1};
  struct Step {
    uint16_t textID;
    uint16_t embellishment;
    int32_t enabled;
    bool pushed;
    int16_t oldEmbellishment;
    int32_t textChanged;
  };
  // The old embellishment is -1 for a slot that has not been shown yet. textChanged is also 1 when
  // the old or the new embellishment is not 0, even if the text id stays the same: the second row
  // with 10 repeats 47 and still reports a change, and so does the row that drops 10.
  const Step steps[] = {
      {46, 0, 1, true, -1, 1},   // fresh: always pushed
      {46, 0, 1, false, 0, 0},   // nothing changed
      {46, 0, 0, true, 0, 0},    // the enabled state alone
      {47, 0, 0, true, 0, 1},    // another text
      {47, 10, 0, true, 0, 1},   // embellished ...
      {47, 10, 0, true, 10, 1},  // ... on every recomputation
      {47, 0, 0, true, 10, 1},   // the old embellishment goes
      {47, 0, 0, false, 0, 0},
  };
  for (const Step& s : steps) {
    a.textID = s.textID;
    a.embellishment = s.embellishment;
    a.enabled = s.enabled;
    // Each update clears the mark, so without a new one the later steps would compute nothing.
    UIC_MarkFamilyStale(0);
    UIC_UpdateStaleCommands();
    const std::vector<Port_AffordanceUpdate> pushes = TakePushes();
    ASSERT_EQ(pushes.size(), s.pushed ? 1u : 0u) << s.textID << "/" << s.embellishment << "/" << s.enabled;
    if (s.pushed) {
      EXPECT_EQ(pushes[0].slot, slot);
      EXPECT_EQ(pushes[0].textID, s.textID);
      EXPECT_EQ(pushes[0].embellishment, s.embellishment);
      EXPECT_EQ(pushes[0].oldEmbellishment, s.oldEmbellishment);
      EXPECT_EQ(pushes[0].enabled, s.enabled);
      EXPECT_EQ(pushes[0].textChanged, s.textChanged);
    }
  }
  uint16_t text = 0;
  int16_t embellishment = -1;
  int32_t enabled = 1, argument = 0;
  UIC_GetAvailableCommandCurrentAppearance(slot, &text, &embellishment, &enabled, &argument);
  EXPECT_EQ(text, 47);
  EXPECT_EQ(embellishment, 0);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(argument, 15);

  // The last step left the slot disabled with text 47. Enabling it with the same text gives a
  // push, but with textChanged 0.
  UIC_SetAvailableCommandAppearance(slot, 1, 47, 0, 6, 15);
  const std::vector<Port_AffordanceUpdate> pushes = TakePushes();
  ASSERT_EQ(pushes.size(), 1u) << "a direct appearance follows the same rule";
  EXPECT_EQ(pushes[0].textChanged, 0);
}

// The mark set during the computation must outlast it. If finishing a family cleared its bit
// afterwards, the request would be lost; instead the family is computed again on the next tick,
// with a warning because this could go on forever.
TEST_F(RemanufactureTest, ProcedureMarkingItsOwnFamilyIsReportedAndTheFamilyComesBack) {
  ScriptAppearances();
  Register({81});
  Scripted(81).marksFamily = 3;
  Job_ProcessTick();
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("UIC_Command 81 marked its own family as stale--possible endless loop?"),
            std::string::npos);
  EXPECT_EQ(UIC_GetStaleFamilies(), Bit(3));
  // Stops the procedure from marking again, so the next tick can finish the family and leave the
  // mask empty.
  Scripted(81).marksFamily = -1;
  // Discards the record of the first tick, so that the later check sees the second computation
  // alone.
  TakeComputed();
  Job_ProcessTick();
  EXPECT_EQ(TakeComputed(), Computed{81});
  EXPECT_EQ(UIC_GetStaleFamilies(), 0u);
}

TEST_F(RemanufactureTest, UnusualCallsWarn) {
  // With nothing stale, a direct tick warns and returns 0. Family 18 is one past the last family,
  // so preparing it is ignored with a warning, and the End call that follows adds none of its own.
  EXPECT_EQ(UIC_AppearanceRemanufacture_JobTick(nullptr, 0), 0);
  PrepareFamilyAppearanceRemanufacture(18);
  EndFamilyAppearanceRemanufacture();
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].message.find("UIC_AppearanceRemanufacture_JobTick called in unusual conditions"),
            std::string::npos);
  EXPECT_NE(warnings[1].message.find("uic_enum:PrepareFamilyAppearanceRemanufacture() ignored family 18"),
            std::string::npos);
}

// Refreshing computes a single slot, while the stale bit stands for the whole family. Clearing it
// here would leave the family's other slots out of date.
TEST_F(RemanufactureTest, RefreshingOneSlotLeavesItsFamilyStale) {
  ScriptAppearances();
  const uint16_t slot = Register({81})[0];
  UIC_RefreshAvailableCommand(slot);
  EXPECT_EQ(TakeComputed(), Computed{81});
  EXPECT_EQ(UIC_GetStaleFamilies(), Bit(3));
}

// The built-in procedures: fixed commands show their text and run with their own id;
// commands whose appearance is not built show their first text, disabled.
TEST_F(RemanufactureTest, StaticAndUnbuiltAppearances) {
  const std::vector<uint16_t> slots = Register({15, 0, 111});
  UIC_UpdateStaleCommands();
  struct Case {
    int32_t command;
    uint16_t textID;
    int32_t enabled;
    int32_t argument;
  };
  const Case cases[] = {{15, 46, 1, 15}, {0, 22, 0, 0}, {111, 238, 0, 111}};  // no sketch for Print
  // The variables start with values other than the expected ones, so a result that was not written
  // would show up.
  for (size_t i = 0; i < std::size(cases); ++i) {
    uint16_t text = 0;
    int16_t embellishment = -1;
    int32_t enabled = -1, argument = -1;
    UIC_GetAvailableCommandCurrentAppearance(slots[i], &text, &embellishment, &enabled, &argument);
    EXPECT_EQ(text, cases[i].textID) << cases[i].command;
    EXPECT_EQ(embellishment, 0) << cases[i].command;
    EXPECT_EQ(enabled, cases[i].enabled) << cases[i].command;
    EXPECT_EQ(argument, cases[i].argument) << cases[i].command;
  }
}

// Every appearance is computed with the frontmost sketch current, and the current one is
// current again afterwards.
class RemanufactureSketchTest : public SketchTest {};

TEST_F(RemanufactureSketchTest, FamiliesAreComputedWithTheFrontmostSketchCurrent) {
  // Registers the current sketch as frontmost; the activation below then leaves no sketch current,
  // so the frontmost and the current one differ.
  Sketch_RegisterFrontmost();
  ASSERT_EQ(UIC_PreallocNewAvailableCommands(1), 1);
  const uint16_t print = UIC_AddAvailableCommand(nullptr, 111);
  Sketch_activate(nullptr, nullptr);
  UIC_UpdateStaleCommands();
  // The update made the frontmost sketch current for its computations and must put back what was
  // current before, here none.
  EXPECT_EQ(gSketch, nullptr);
  int32_t enabled = 0;
  UIC_GetAvailableCommandCurrentAppearance(print, nullptr, nullptr, &enabled, nullptr);
  // Print is enabled although no sketch was current at the time of the call, which shows that the
  // frontmost one was used.
  EXPECT_EQ(enabled, 1);

  Sketch_RegisterFrontmost();  // no frontmost sketch now
  // 0x3FFFE covers bits 1 to 17, all families but 0. Changing the frontmost sketch has to mark
  // some of them, or Print would stay enabled without a sketch.
  EXPECT_NE(UIC_GetStaleFamilies() & 0x3FFFE, 0u);
  UIC_UpdateStaleCommands();
  UIC_GetAvailableCommandCurrentAppearance(print, nullptr, nullptr, &enabled, nullptr);
  EXPECT_EQ(enabled, 0);
  // Makes the fixture's sketch current again, so that teardown does not start with none.
  Sketch_activate(sketch, nullptr);
}

}  // namespace
