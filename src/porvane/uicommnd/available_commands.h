// The registry of available commands: one slot per menu item that the front end built, and
// the road every menu choice takes. The core alone decides each slot's text, embellishment,
// enabled state, action and argument. Any change that can alter an item marks the item's
// command family stale; the "UIC_AppearanceRemanufacture" job recomputes one stale family
// per idle tick and pushes what changed to the platform, and UIC_UpdateStaleCommands
// recomputes them all at once before a menu is shown or a key translated.
#pragma once

#include <cstdint>

#include "porvane/jobs.h"
#include "porvane/uicommnd/command_table.h"

constexpr int32_t kUICMenuItemDataSize = 52;  // the platform's bytes; its first word is the item kind
constexpr int32_t kUICRemanufacturePriority = 20;

// The families that common changes make stale, for UIC_MarkFamiliesStale.
constexpr uint32_t kUICFamilies_SelectionChange = 0x41A2;   // 1, 5, 7, 8, 14
constexpr uint32_t kUICFamilies_Motion = 0x180;             // 7, 8
constexpr uint32_t kUICFamilies_FrontmostChange = 0x3FFFE;  // 1..17

// One registered menu command, a 72-byte slot of the slot table.
struct UIC_AvailableCommand {
  uint8_t menuItemData[kUICMenuItemDataSize];
  int32_t actionArgument;
  int32_t commandID;
  uint16_t nextInFamily;  // one-based slot number, 0 ends the list; the free list's link too
  uint16_t actionIndex;   // chosen by the last appearance computation
  int16_t embellishment;  // -1 until the first computation
  uint16_t textID;        // entry of string table 1
  int32_t enabled;
};
static_assert(sizeof(UIC_AvailableCommand) == 72);

// Registry.

// Makes sure at least count free slots exist, growing the table as needed; new slots are
// taken before older free ones. 0 when memory runs out, with the registry unchanged.
int UIC_PreallocNewAvailableCommands(uint16_t count);
// Registers a menu item (kUICMenuItemDataSize bytes of platform data) for the command and
// returns its slot; marks the command's family stale. Fatal beyond the preallocated slots.
uint16_t UIC_AddAvailableCommand(const void* menuItemData, int32_t commandID);
// Unregisters a slot; it becomes the next slot taken. Fatal for a slot not registered.
void UIC_RemoveAvailableCommand(uint16_t slot);
// Frees every slot, and with them anything left to recompute. Called at start-up, at
// shutdown and before a new menu set is installed.
void UIC_DisposeAvailableCommands();
// The first registered slot of the command still registered, into *slot; false when none.
bool UIC_GetAvailableCommandSlot(int32_t commandID, uint16_t* slot);
// The same found by walking the command's family list (the latest registration first).
bool UIC_FindCommandSlot(int32_t commandID, uint16_t* slot);
// The command id of a slot.
int32_t UIC_GetAvailableCommandID(uint16_t slot);
// Copies the slot's platform menu-item data (kUICMenuItemDataSize bytes) into data.
void UIC_GetAvailableCommandMenuItemData(uint16_t slot, void* data);
// Replaces the slot's copy of the platform data (the platform keeps its text prefix there).
void UIC_SetAvailableCommandMenuItemData(uint16_t slot, const void* data);
// The appearance of the last computation; any output may be null. Fatal for a slot beyond
// the table.
void UIC_GetAvailableCommandCurrentAppearance(uint16_t slot, uint16_t* textID, int16_t* embellishment, int32_t* enabled,
                                              int32_t* actionArgument);
// Stores an appearance directly, telling the platform under the same rule as a recomputation.
void UIC_SetAvailableCommandAppearance(uint16_t slot, int32_t enabled, uint16_t textID, int16_t embellishment,
                                       uint16_t actionIndex, int32_t actionArgument);
// The number of slots in the table, free ones included.
int32_t UIC_GetAvailableCommandCount();
// Prints the slots of every family and the free list to standard output.
void UIC_DEBUG_DescribeAvailableCommands();

// Staleness and remanufacture.

// Marks a family stale (0..31; families above 17 have no slots) and queues the remanufacture
// job unless it is queued. Allocates nothing.
void UIC_MarkFamilyStale(int32_t family);
// The same for every family whose bit is set in the mask.
void UIC_MarkFamiliesStale(uint32_t mask);
// Whether the family is marked stale.
int UIC_IsFamilyStale(int32_t family);
// The stale mask: bit n for family n.
uint32_t UIC_GetStaleFamilies();
// Records whether Shift is held (0 or 1); a change marks families 6, 7, 3, 12 and 5 stale.
void UIC_SetMenuContext(int32_t context);
// The menu context last recorded.
int32_t UIC_GetMenuContext();
// Recomputes every stale family now. Fatal when families are still stale afterwards.
void UIC_UpdateStaleCommands();
// Recomputes one slot now; its family's stale mark stays as it was.
void UIC_RefreshAvailableCommand(uint16_t slot);
// Refreshes the slot and executes it when its fresh appearance is enabled.
void UIC_RefreshAndExecuteCommand(uint16_t slot);
// Makes the frontmost sketch current, saving the current one, and readies what the family's
// appearance procedures share.
void PrepareFamilyAppearanceRemanufacture(int32_t family);
// Makes the saved sketch current again.
void EndFamilyAppearanceRemanufacture();
// Computes the slot's appearance, tells the platform what changed and stores it.
void UIC_RemanufactureCommandAppearance(uint16_t slot);
// The remanufacture job's step: one stale family; returns whether families are still stale.
int32_t UIC_AppearanceRemanufacture_JobTick(Job* job, int32_t runToCompletion);

// Execution.

// Runs a menu choice: logs it, ends notation editing unless the command keeps it, and runs
// the chosen action when the command may run now. Fatal for a slot that is not enabled.
void UIC_ExecuteCommand(uint16_t slot);
// Whether the command may run now: memory is not low (or the command runs when it is; the
// low-memory check tells the user) and the gesture client allows it (or it does not ask).
bool UIC_CommandCanExecuteNow(int32_t commandID);
