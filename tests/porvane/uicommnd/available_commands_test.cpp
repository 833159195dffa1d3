/*
 * Drives the registry of available commands through registration, lookup, removal, preallocation
 * and disposal. Most checks read slot numbers or the registry's own printed description, because
 * the order of the family and free lists decides which slot is found or reused next. The fixture's
 * Register first makes room and then adds commands, so a fresh registry hands out slots from 0
 * upwards. Calls expected to end the program run in a death test's child process, which leaves the
 * registry under test as it was.
 */
#include "porvane/uicommnd/available_commands.h"

#include <gtest/gtest.h>

#include "porvane/memory/gmem.h"
#include "registry_fixture.h"

namespace {

using AvailableCommandsTest = RegistryTest;

// Google Test allows one stdout capture at a time, so this must not be called while another
// capture is open.
std::string Describe() {
  ::testing::internal::CaptureStdout();
  UIC_DEBUG_DescribeAvailableCommands();
  return ::testing::internal::GetCapturedStdout();
}

// Register stores the low byte of the command id in byte 0, so this tells which command's data a
// slot holds.
uint8_t ItemKind(uint16_t slot) {
  uint8_t data[kUICMenuItemDataSize];
  UIC_GetAvailableCommandMenuItemData(slot, data);
  return data[0];
}

TEST_F(AvailableCommandsTest, CommandRegisteredTwiceIsFoundInItsFirstSlotThenInTheOther) {
  const std::vector<uint16_t> slots = Register({15, 16, 15});
  uint16_t slot = 999;
  ASSERT_TRUE(UIC_GetAvailableCommandSlot(15, &slot));
  EXPECT_EQ(slot, slots[0]);
  // Slot 0 goes while slot 2 still holds 15, so the lookup has to move on to the other
  // registration instead of reporting the command gone.
  UIC_RemoveAvailableCommand(slots[0]);
  ASSERT_TRUE(UIC_GetAvailableCommandSlot(15, &slot)) << "found again by searching the family list";
  EXPECT_EQ(slot, slots[2]);
  UIC_RemoveAvailableCommand(slots[2]);
  EXPECT_FALSE(UIC_GetAvailableCommandSlot(15, &slot));
  ASSERT_TRUE(UIC_GetAvailableCommandSlot(16, &slot));
  EXPECT_EQ(slot, slots[1]);
  EXPECT_EQ(ItemKind(slots[1]), 16) << "the platform's bytes are kept as given";
  EXPECT_FALSE(UIC_GetAvailableCommandSlot(25, &slot));
  EXPECT_FALSE(UIC_GetAvailableCommandSlot(kUICNoCommand, &slot));
}

TEST_F(AvailableCommandsTest, RemovingRelinksTheFamilyListAndTheFreedSlotIsTakenFirst) {
  Register({15, 16, 25, 34});  // family 0, listed newest first
  // Registering leaves the family marked stale, which would print "[stale]" in its line; the
  // update clears that before the texts are compared.
  UIC_UpdateStaleCommands();
  EXPECT_NE(Describe().find("   Family#0: 3/ID:34 2/ID:25 1/ID:16 0/ID:15 \n"), std::string::npos);
  UIC_RemoveAvailableCommand(3);  // the head
  EXPECT_NE(Describe().find("   Family#0: 2/ID:25 1/ID:16 0/ID:15 \n"), std::string::npos);
  UIC_RemoveAvailableCommand(1);  // further down
  const std::string described = Describe();
  EXPECT_NE(described.find("   Family#0: 2/ID:25 0/ID:15 \n"), std::string::npos);
  EXPECT_NE(described.find("The free command list looks like this:\n1 3 \n"), std::string::npos);
  EXPECT_EQ(UIC_AddAvailableCommand(nullptr, 18), 1);
  EXPECT_NE(Describe().find("   Family#0: [stale] 1/ID:18 2/ID:25 0/ID:15 \n"), std::string::npos);
}

// Preallocation asks for a number of free slots, not of additional ones. With 5 slots and 2 in
// use, asking for 3 adds nothing, and asking for 10 adds 10 - 3 = 7, giving 12.
TEST_F(AvailableCommandsTest, PreallocationGrowsByWhatIsMissingAndNewSlotsAreTakenFirst) {
  ASSERT_EQ(UIC_PreallocNewAvailableCommands(5), 1);
  EXPECT_EQ(UIC_AddAvailableCommand(nullptr, 15), 0);
  EXPECT_EQ(UIC_AddAvailableCommand(nullptr, 16), 1);
  ASSERT_EQ(UIC_PreallocNewAvailableCommands(3), 1);
  EXPECT_EQ(UIC_GetAvailableCommandCount(), 5) << "three free slots are enough";
  ASSERT_EQ(UIC_PreallocNewAvailableCommands(10), 1);
  EXPECT_EQ(UIC_GetAvailableCommandCount(), 12) << "seven more for ten free";
  std::vector<uint16_t> taken;
  for (int i = 0; i < 10; ++i) taken.push_back(UIC_AddAvailableCommand(nullptr, 25));
  EXPECT_EQ(taken, (std::vector<uint16_t>{5, 6, 7, 8, 9, 10, 11, 2, 3, 4}));
  // The ten additions used up the free list, so one more ends the program; it does not grow the
  // registry.
  EXPECT_EXIT(UIC_AddAvailableCommand(nullptr, 25), ::testing::ExitedWithCode(1),
              "attempting to add more commands than have been preallocated");
}

TEST_F(AvailableCommandsTest, RefusedPreallocationLeavesTheRegistryAsItWas) {
  gMemStressCountdown = 1;
  EXPECT_EQ(UIC_PreallocNewAvailableCommands(4), 0);
  EXPECT_EQ(UIC_GetAvailableCommandCount(), 0);

  ASSERT_EQ(UIC_PreallocNewAvailableCommands(2), 1);
  EXPECT_EQ(UIC_AddAvailableCommand(nullptr, 15), 0);
  GMem_Debug_FailSystemAllocations(1);  // growing may not take a reserve
  EXPECT_EQ(UIC_PreallocNewAvailableCommands(200), 0);
  // Ends the simulated failure before the registry is used again.
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(UIC_GetAvailableCommandCount(), 2);
  EXPECT_EQ(UIC_AddAvailableCommand(nullptr, 16), 1) << "the free list is intact";
  uint16_t slot = 0;
  EXPECT_TRUE(UIC_GetAvailableCommandSlot(15, &slot));
}

TEST_F(AvailableCommandsTest, UnregisteredSlotsAreContractViolations) {
  const std::vector<uint16_t> slots = Register({15, 16});
  UIC_RemoveAvailableCommand(slots[0]);
  EXPECT_EXIT(UIC_RemoveAvailableCommand(slots[0]), ::testing::ExitedWithCode(1), "command not on family thread");
  // Two slots were registered, 0 and 1, so 2 is the first number past the end.
  EXPECT_EXIT(UIC_GetAvailableCommandCurrentAppearance(2, nullptr, nullptr, nullptr, nullptr),
              ::testing::ExitedWithCode(1), "called with an illegal available command");
}

// Disposal at shutdown and before a new menu set leaves nothing for the job to walk.
TEST_F(AvailableCommandsTest, DisposalForgetsSlotsAndStaleFamilies) {
  Register({15, 81});
  ASSERT_NE(UIC_GetStaleFamilies(), 0u);
  UIC_DisposeAvailableCommands();
  EXPECT_EQ(UIC_GetStaleFamilies(), 0u);
  EXPECT_EQ(UIC_GetAvailableCommandCount(), 0);
  uint16_t slot = 0;
  EXPECT_FALSE(UIC_GetAvailableCommandSlot(15, &slot));
  UIC_MarkFamilyStale(0);
  Job_ProcessTick();  // the family lists are empty: no appearance is computed
  EXPECT_EQ(UIC_GetStaleFamilies(), 0u);
}

}  // namespace
