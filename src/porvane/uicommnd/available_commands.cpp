// The slot table of available commands, the stale families and the road of a menu choice.
//
// Invariants: every slot is on exactly one list, its family's (registered) or the free list,
// linked by one-based slot numbers. The slot table is one movable block: nothing keeps a slot
// address across a call that may allocate unless the table is locked, as it is for a whole
// remanufacture tick. Marking a family stale is a bit operation and, at most, queueing the
// job: it allocates nothing and walks nothing, since it runs on every change.
#include "porvane/uicommnd/available_commands.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/command_procs.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "split/split_merge.h"

namespace {

constexpr uint32_t kSlotBytes = sizeof(UIC_AvailableCommand);
// Links run from 1 to 0xFFFF, so the largest table has 65535 slots, numbered 0 to 65534; link 0
// stays free to mean the end of a list.
constexpr int32_t kMaxSlots = 0xFFFF;  // one-based slot numbers are 16-bit
constexpr int32_t kFamilyCap = 32;     // bits of the stale mask
constexpr int32_t kCacheNone = 0;      // the command has no slot
constexpr int32_t kCacheUnknown = 1;   // search the family list

MemRef gSlots = kNullMemRef;
// Counts every slot in the table, registered or free, and is the bound that CheckSlot tests.
int32_t gSlotCount = 0;
uint16_t gFamilyHeads[kUICFamilyCount] = {};
uint16_t gFreeHead = 0;
// Entries are offset by 2 to keep slot 0 apart from the two marks: slot 0 is stored as 2, slot 4
// as 6. Zero means no slot, so clearing the array with memset empties the cache.
int32_t gSlotCache[kUICCommandCount] = {};  // slot + 2 of the first registration, or kCache*
uint32_t gStaleMask = 0;
Job gRemanufactureJob = {};
int32_t gMenuContext = 0;
// There is one saved sketch for the whole registry, so PrepareFamilyAppearanceRemanufacture and
// EndFamilyAppearanceRemanufacture must come in pairs that do not nest: an inner call would
// overwrite the sketch to go back to.
Sketch* gSavedSketch = nullptr;

// Takes a zero-based slot, so callers holding a list link pass link - 1. The range is not checked
// here, and the pointer goes stale as soon as the table moves.
UIC_AvailableCommand* Slot(uint16_t slot) { return GMem_Ptr<UIC_AvailableCommand>(gSlots) + slot; }

// Tests only that the slot lies inside the table. A slot on the free list passes, since nothing in
// a slot records which list it is on.
void CheckSlot(uint16_t slot, const char* message) {
  Porvane_Assert(gSlots != kNullMemRef && slot < gSlotCount, 2, message);
}

// Locks the slot table, when there is one, for the scope.
class SlotTableLock {
 public:
  // Keeps its own copy of the handle, so the destructor unlocks the table that was locked. With no
  // table yet, both ends do nothing.
  SlotTableLock() : table_(gSlots) {
    if (table_) GMem_Lock(table_, &was_);
  }
  ~SlotTableLock() {
    if (table_) GMem_Unlock(table_, was_);
  }
  SlotTableLock(const SlotTableLock&) = delete;
  SlotTableLock& operator=(const SlotTableLock&) = delete;

 private:
  MemRef table_;
  int32_t was_ = 0;
};

// Links slots first..last-1 in order in front of `next` and returns the new head.
uint16_t LinkFreeSlots(int32_t first, int32_t last, uint16_t next) {
  // Works backwards so that each slot's successor is already known. For first 0, last 3, next 0:
  // slot 2 gets link 0, slot 1 gets 3, slot 0 gets 2, and the returned head is 1. An empty range
  // returns next unchanged.
  for (int32_t slot = last - 1; slot >= first; --slot) {
    Slot(static_cast<uint16_t>(slot))->nextInFamily = next;
    next = static_cast<uint16_t>(slot + 1);
  }
  return next;
}

// Stores an appearance, telling the platform when the item's text may have changed (a new or
// old embellishment, another text) or its enabled state changed. A slot never computed
// carries embellishment -1, so it is always pushed.
void PushAppearance(uint16_t slot, int32_t enabled, uint16_t textID, int16_t embellishment, uint16_t actionIndex,
                    int32_t actionArgument) {
  // Reduced to 0 or 1 because it is compared with the stored value; otherwise a procedure
  // answering 4 would differ from a stored 1 on every pass.
  enabled = enabled ? 1 : 0;
  const UIC_AvailableCommand* s = Slot(slot);
  const int16_t oldEmbellishment = s->embellishment;
  // Equal text ids prove the text unchanged only when neither side has an embellishment. Going
  // from text 12, embellishment 3 to the same pair still counts as changed; text 12 with 0 on both
  // sides does not, and is pushed only if the enabled state differs.
  const int32_t changed = embellishment != 0 || oldEmbellishment != 0 || textID != s->textID ? 1 : 0;
  if (changed || enabled != s->enabled)
    OS_UpdateAffordance(slot, textID, embellishment, oldEmbellishment, enabled, changed);
  UIC_AvailableCommand* stored = Slot(slot);  // the platform may have allocated
  stored->textID = textID;
  stored->embellishment = embellishment;
  stored->enabled = enabled;
  stored->actionIndex = actionIndex;
  stored->actionArgument = actionArgument;
}

}  // namespace

// Registry.

int UIC_PreallocNewAvailableCommands(uint16_t count) {
  // Without a table it allocates one of exactly count slots; otherwise it counts the free slots
  // and adds only the shortfall. A count of 0 with no table succeeds and leaves the table absent,
  // so the next call starts here again.
  bool success = true;
  int32_t numFree = 0;
  if (!gSlots) {
    std::memset(gFamilyHeads, 0, sizeof gFamilyHeads);
    gFreeHead = 0;
    if (count > 0) {
      const MemRef table = GMem_NewHandle(count * kSlotBytes, kGMemFlag_Clear, "UIC_PreallocNewAvailableCommands", 0);
      if (table) {
        gSlots = table;
        gSlotCount = count;
        gFreeHead = LinkFreeSlots(0, count, 0);
        numFree = count;
      } else {
        success = false;
      }
    }
  } else {
    for (uint16_t link = gFreeHead; link; link = Slot(link - 1)->nextInFamily) ++numFree;
    if (numFree < count) {
      const int32_t added = count - numFree;
      // The resize works on a local copy of the handle, and the globals change only after it
      // succeeds. That is what leaves the registry as it was on failure.
      MemRef table = gSlots;
      if (gSlotCount + added > kMaxSlots ||
          !GMem_SetHandleSize(&table, static_cast<uint32_t>(gSlotCount + added) * kSlotBytes, 0)) {
        success = false;
      } else {
        gSlots = table;
        std::memset(Slot(static_cast<uint16_t>(gSlotCount)), 0, added * kSlotBytes);
        // With 10 slots, 3 of them free, and count 5, slots 10 and 11 are added: slot 10 links to
        // slot 11, slot 11 to the old free head, and the new head is link 11.
        gFreeHead = LinkFreeSlots(gSlotCount, gSlotCount + added, gFreeHead);
        gSlotCount += added;
        numFree = count;
      }
    }
  }
  Porvane_Assert(!success || numFree >= count, 2, "(!success) || (numFreeCommands>=numCommands)");
  return success ? 1 : 0;
}

uint16_t UIC_AddAvailableCommand(const void* menuItemData, int32_t commandID) {
  const UIC_CommandRow& row = UIC_GetCommandRow(commandID);
  Porvane_Assert(gFreeHead != 0, 2,
                 "UIC_AddAvailableCommand() is attempting to add more commands than have been preallocated.");
  // Takes the head of the free list. The number stays valid when the table moves, which is why
  // callers are given a slot and not an address.
  const uint16_t slot = static_cast<uint16_t>(gFreeHead - 1);
  UIC_AvailableCommand* s = Slot(slot);
  gFreeHead = s->nextInFamily;
  // When a command has several menu items, a slot already cached stays, so lookups go on answering
  // the earlier registration.
  if (gSlotCache[commandID] == kCacheNone || gSlotCache[commandID] == kCacheUnknown) gSlotCache[commandID] = slot + 2;
  if (menuItemData)
    std::memcpy(s->menuItemData, menuItemData, kUICMenuItemDataSize);
  else
    std::memset(s->menuItemData, 0, kUICMenuItemDataSize);
  // Removal does not clear a slot, so every field is set here. Until the first computation the
  // slot counts as disabled, and UIC_ExecuteCommand refuses it.
  s->actionArgument = 0;
  s->commandID = commandID;
  s->actionIndex = 0;
  s->embellishment = -1;
  s->textID = 0;
  s->enabled = 0;
  // Inserted at the head of the family list, so a walk meets the latest registration first.
  s->nextInFamily = gFamilyHeads[row.family];
  gFamilyHeads[row.family] = static_cast<uint16_t>(slot + 1);
  UIC_MarkFamilyStale(row.family);
  return slot;
}

// The family is found through the command id stored in the slot, then its list is walked to prove
// that the slot is really registered before anything is unlinked.
void UIC_RemoveAvailableCommand(uint16_t slot) {
  CheckSlot(slot, "UIC_RemoveAvailableCommand() has detected an unregistered command [slot is bogus]");
  const int32_t commandID = Slot(slot)->commandID;
  Porvane_Assert(commandID >= 0 && commandID < kUICCommandCount, 2,
                 "UIC_RemoveAvailableCommand() has detected an unregistered command [commandID is bogus]");
  const int32_t family = UIC_GetCommandRow(commandID).family;
  Porvane_Assert(family < kUICFamilyCount, 2,
                 "UIC_RemoveAvailableCommand() has detected an unregistered command [commandFamily is bogus]");
  Porvane_Assert(
      gFamilyHeads[family] != 0, 2,
      "UIC_RemoveAvailableCommand() has detected an unregistered command [command's alleged familyList is empty]");
  // Points at the link to be rewritten, either the family head or a field inside a slot, so
  // removing the first entry needs no special case. Nothing may allocate before the write through
  // it, because the table could move.
  uint16_t* link = &gFamilyHeads[family];
  while (*link && *link != slot + 1) link = &Slot(*link - 1)->nextInFamily;
  Porvane_Assert(*link != 0, 2,
                 "UIC_RemoveAvailableCommand() has detected an unregistered command [command not on family thread]");
  UIC_AvailableCommand* s = Slot(slot);
  *link = s->nextInFamily;
  s->nextInFamily = gFreeHead;
  gFreeHead = static_cast<uint16_t>(slot + 1);
  // Another slot may still be registered for this command, so the cache is set to unknown rather
  // than none, and the next lookup walks the family list.
  if (gSlotCache[commandID] == slot + 2) gSlotCache[commandID] = kCacheUnknown;
}

void UIC_DisposeAvailableCommands() {
  if (gSlots) GMem_DisposeHandle(gSlots);
  gSlots = kNullMemRef;
  gSlotCount = 0;
  gFreeHead = 0;
  // The family lists named slots of the freed table; with no slot left there is nothing to
  // recompute, so the job must not walk them.
  std::memset(gFamilyHeads, 0, sizeof gFamilyHeads);
  std::memset(gSlotCache, 0, sizeof gSlotCache);
  gStaleMask = 0;
  // The mask is now empty, and the job's tick asserts when it runs with nothing stale, so the job
  // has to leave the queue too.
  if (gRemanufactureJob.queued) Job_Dequeue(&gRemanufactureJob);
}

// Resolves an unknown entry by one search and caches the outcome, including a failed one, so later
// calls need no walk. The output is written only when the result is true.
bool UIC_GetAvailableCommandSlot(int32_t commandID, uint16_t* slot) {
  if (commandID < 0 || commandID >= kUICCommandCount) return false;
  if (gSlotCache[commandID] == kCacheUnknown) {
    uint16_t found = 0;
    gSlotCache[commandID] = UIC_FindCommandSlot(commandID, &found) ? found + 2 : kCacheNone;
  }
  if (gSlotCache[commandID] == kCacheNone) return false;
  *slot = static_cast<uint16_t>(gSlotCache[commandID] - 2);
  return true;
}

bool UIC_FindCommandSlot(int32_t commandID, uint16_t* slot) {
  if (commandID < 0 || commandID >= kUICCommandCount) return false;
  // The family of a command is fixed by its table row, so no other list needs searching.
  for (uint16_t link = gFamilyHeads[UIC_GetCommandRow(commandID).family]; link; link = Slot(link - 1)->nextInFamily) {
    if (Slot(link - 1)->commandID == commandID) {
      *slot = static_cast<uint16_t>(link - 1);
      return true;
    }
  }
  return false;
}

int32_t UIC_GetAvailableCommandID(uint16_t slot) {
  CheckSlot(slot, "UIC_GetAvailableCommandID() called with an illegal available command.");
  return Slot(slot)->commandID;
}

void UIC_GetAvailableCommandMenuItemData(uint16_t slot, void* data) {
  CheckSlot(slot, "UIC_GetAvailableCommandMenuItemData() called with an illegal available command.");
  std::memcpy(data, Slot(slot)->menuItemData, kUICMenuItemDataSize);
}

void UIC_SetAvailableCommandMenuItemData(uint16_t slot, const void* data) {
  CheckSlot(slot, "UIC_SetAvailableCommandMenuItemData() called with an illegal available command.");
  std::memcpy(Slot(slot)->menuItemData, data, kUICMenuItemDataSize);
}

// Reports stored values without recomputing, so they may lag while the family is stale. Before the
// first computation they are text 0, embellishment -1, disabled and argument 0.
void UIC_GetAvailableCommandCurrentAppearance(uint16_t slot, uint16_t* textID, int16_t* embellishment, int32_t* enabled,
                                              int32_t* actionArgument) {
  CheckSlot(slot, "UIC_GetAvailableCommandCurrentAppearance() called with an illegal available command.");
  const UIC_AvailableCommand* s = Slot(slot);
  if (textID) *textID = s->textID;
  if (embellishment) *embellishment = s->embellishment;
  if (enabled) *enabled = s->enabled;
  if (actionArgument) *actionArgument = s->actionArgument;
}

// The stored appearance lasts only until the slot is next recomputed, when the command's
// appearance procedure decides again.
void UIC_SetAvailableCommandAppearance(uint16_t slot, int32_t enabled, uint16_t textID, int16_t embellishment,
                                       uint16_t actionIndex, int32_t actionArgument) {
  CheckSlot(slot, "UIC_SetAvailableCommandAppearance() called with an illegal available command.");
  SlotTableLock lock;
  PushAppearance(slot, enabled, textID, embellishment, actionIndex, actionArgument);
}

int32_t UIC_GetAvailableCommandCount() { return gSlotCount; }

// Slots are printed zero-based, as slot/ID:command, though the lists hold one-based links.
void UIC_DEBUG_DescribeAvailableCommands() {
  std::printf("UIC_DEBUG_DescribeAvailableCommands:\n");
  std::printf("   There are %d allocated commands.\n", static_cast<int>(gSlotCount));
  for (int32_t family = 0; family < kUICFamilyCount; ++family) {
    std::printf("   Family#%d: ", static_cast<int>(family));
    if (gStaleMask & (1u << family)) std::printf("[stale] ");
    for (uint16_t link = gFamilyHeads[family]; link; link = Slot(link - 1)->nextInFamily)
      std::printf("%d/ID:%d ", static_cast<int>(link - 1), static_cast<int>(Slot(link - 1)->commandID));
    std::printf("\n");
  }
  std::printf("The free command list looks like this:\n");
  for (uint16_t link = gFreeHead; link; link = Slot(link - 1)->nextInFamily)
    std::printf("%d ", static_cast<int>(link - 1));
  std::printf("\n");
}

// Staleness and remanufacture.

void UIC_MarkFamilyStale(int32_t family) {
  // The range is checked before the shift, since shifting a 32-bit value by 32 or more is
  // undefined.
  Porvane_AssertFormatted(family >= 0 && family < kFamilyCap, 2, family,
                          "UIC_MarkFamilyStale() called with an unknown family (%ld).");
  UIC_MarkFamiliesStale(1u << family);
}

void UIC_MarkFamiliesStale(uint32_t mask) {
  // Bits are set only in this function, which also sees to the queueing, so when all of them are
  // already set there is nothing left to do.
  if ((gStaleMask & mask) == mask) return;
  gStaleMask |= mask;
  if (!gRemanufactureJob.queued)
    Job_Queue(&gRemanufactureJob, UIC_AppearanceRemanufacture_JobTick, kUICRemanufacturePriority,
              "UIC_AppearanceRemanufacture");
}

int UIC_IsFamilyStale(int32_t family) {
  return family >= 0 && family < kFamilyCap && (gStaleMask & (1u << family)) != 0;
}

uint32_t UIC_GetStaleFamilies() { return gStaleMask; }

void UIC_SetMenuContext(int32_t context) {
  // Repeated reports of the same state cost nothing; only a real change marks the five families,
  // together mask 0x10E8.
  if (context == gMenuContext) return;
  gMenuContext = context;
  for (const int32_t family : {6, 7, 3, 12, 5}) UIC_MarkFamilyStale(family);
}

int32_t UIC_GetMenuContext() { return gMenuContext; }

void UIC_UpdateStaleCommands() {
  // Runs the same job that idle time runs, so both routes compute appearances alike. A family that
  // keeps marking itself stale would prevent the mask from emptying.
  if (gStaleMask && gRemanufactureJob.queued) Job_RunToCompletion(&gRemanufactureJob);
  Porvane_Assert(gStaleMask == 0, 2, "UIC_UpdateStaleCommands() finds commands still stale after remanufacture!");
}

void UIC_RefreshAvailableCommand(uint16_t slot) {
  CheckSlot(slot, "UIC_RefreshAvailableCommand() called with an illegal available command.");
  // Held across the whole refresh because the appearance procedure and the platform call may
  // allocate, which could move the table.
  SlotTableLock lock;
  PrepareFamilyAppearanceRemanufacture(UIC_GetCommandRow(Slot(slot)->commandID).family);
  UIC_RemanufactureCommandAppearance(slot);
  EndFamilyAppearanceRemanufacture();
}

void UIC_RefreshAndExecuteCommand(uint16_t slot) {
  UIC_RefreshAvailableCommand(slot);
  // The enabled state is read again through Slot after the refresh. The test is needed because
  // UIC_ExecuteCommand treats a disabled command as an error.
  if (Slot(slot)->enabled) UIC_ExecuteCommand(slot);
}

void PrepareFamilyAppearanceRemanufacture(int32_t family) {
  // Done before the family is checked, so the matching EndFamilyAppearanceRemanufacture has a
  // sketch to restore even when the family is ignored. It must also precede the selection
  // analysis, which requires the frontmost sketch to be current.
  Sketch_activate(gFrontmostSketch, &gSavedSketch);
  if (family < 0 || family >= kUICFamilyCount) {
    Porvane_AssertFormatted(0, 1, family, "uic_enum:PrepareFamilyAppearanceRemanufacture() ignored family %ld");
    return;
  }
  // The selection analysis is shared by the families that read it; the text family reads it
  // only while no notation edit session owns the text style.
  const bool editing = gFrontmostSketch && gFrontmostSketch->editSession != kNullMemRef;
  if (family == 1 || family == 7 || family == 8 || (family == 14 && !editing)) ObjSelection_appProc_initialize();
}

void EndFamilyAppearanceRemanufacture() {
  Sketch_activate(gSavedSketch, nullptr);
  gSavedSketch = nullptr;
}

// Takes no lock and switches no sketch; the callers here do both first. The outputs start at zero,
// so whatever a procedure leaves unset reads as text 0, no embellishment, action 0 and argument 0.
void UIC_RemanufactureCommandAppearance(uint16_t slot) {
  CheckSlot(slot, "UIC_RemanufactureCommandAppearance() called with an illegal available command.");
  const UIC_CommandRow& row = UIC_GetCommandRow(Slot(slot)->commandID);
  uint16_t textID = 0, embellishment = 0, actionIndex = 0;
  int32_t actionArgument = 0;
  // The low 16 bits of the param are passed as a signed number, so 0xFFFF arrives as -1. In the
  // static layout a param of 1283 is 10 * 128 + 3, meaning text 10 and action 3.
  const int32_t enabled = UIC_AppearanceProcTable()[row.appearance](slot, static_cast<int16_t>(row.param), &textID,
                                                                    &embellishment, &actionIndex, &actionArgument);
  PushAppearance(slot, enabled, textID, static_cast<int16_t>(embellishment), actionIndex, actionArgument);
}

int32_t UIC_AppearanceRemanufacture_JobTick(Job*, int32_t) {
  // An empty mask must stop here: countr_zero would give 32, and the shift below would be
  // undefined.
  if (gStaleMask == 0) {
    Porvane_Assert(0, 1, "UIC_AppearanceRemanufacture_JobTick called in unusual conditions (see code). Please report.");
    return 0;
  }
  SlotTableLock lock;
  // The lowest stale family goes first. From mask 0x41A2 the ticks take families 1, 5, 7, 8 and
  // 14, the first one leaving 0x41A0.
  const int32_t family = std::countr_zero(gStaleMask);
  const uint32_t bit = 1u << family;
  // Cleared before the work starts, so a mark made during the computation survives and brings the
  // family round again. Clearing it afterwards would lose that change.
  gStaleMask &= ~bit;
  // Bits above the last family, and families with no registered slot, are simply cleared without
  // switching sketches.
  if (family < kUICFamilyCount && gFamilyHeads[family]) {
    PrepareFamilyAppearanceRemanufacture(family);
    for (uint16_t link = gFamilyHeads[family]; link; link = Slot(link - 1)->nextInFamily) {
      // Noted for each command so that only the one that turns the mark on is reported, not those
      // computed after it.
      const bool wasStale = (gStaleMask & bit) != 0;
      UIC_RemanufactureCommandAppearance(static_cast<uint16_t>(link - 1));
      Porvane_AssertFormatted(wasStale || (gStaleMask & bit) == 0, 1, Slot(link - 1)->commandID,
                              "UIC_Command %li marked its own family as stale--possible endless loop?");
    }
    EndFamilyAppearanceRemanufacture();
  }
  return gStaleMask != 0 ? 1 : 0;
}

// Execution.

void UIC_ExecuteCommand(uint16_t slot) {
  CheckSlot(slot, "UIC_ExecuteCommand() called with an illegal available command.");
  MergeAnimation_Finish();  // a command acts on the sketch as the slide leaves it
  // Copied by value because the calls below may allocate and move the table, or change the slot.
  // The choice runs with the action and argument it had at this point.
  const UIC_AvailableCommand command = *Slot(slot);
  Porvane_AssertFormatted(command.enabled != 0, 2, command.commandID,
                          "UIC_ExecuteCommand[] being called to execute a disabled static command (%ld).");
  char text[256];
  OS_GetMenuItemTextWithoutShortcut(slot, command.textID, text, sizeof text);
  char id[16];
  std::snprintf(id, sizeof id, "%i", static_cast<int>(command.commandID));
  // Logged before the checks below, so the log also holds choices that were then refused.
  Log_AppendEntry("UIC", text, id);
  const UIC_CommandRow& row = UIC_GetCommandRow(command.commandID);
  if (!(row.flags & kUICFlag_KeepsNotationEditing) && (gModalStates & MFSEditing_Modality))
    Modal_TerminateState(MFSEditing_Modality);
  if (!UIC_CommandCanExecuteNow(command.commandID)) return;
  // The index came from an appearance procedure, so it is checked before it selects an entry of
  // the action table.
  Porvane_AssertFormatted(command.actionIndex < kUICActionProcCount, 2, command.commandID,
                          "UIC_ExecuteCommand() finds command %ld with an unknown action.");
  UIC_ActionProcTable()[command.actionIndex](command.actionArgument);
}

bool UIC_CommandCanExecuteNow(int32_t commandID) {
  const uint8_t flags = UIC_GetCommandRow(commandID).flags;
  // The flag is tested first, so a command that may run in low memory never triggers the report to
  // the user. When memory is low for the others, the gesture client is not asked.
  if (!(flags & kUICFlag_RunsWhenMemoryLow) && Porvane_ReportIfMemoryLow()) return false;
  return (flags & kUICFlag_RunsDuringGesture) || Gesture_Client_AllowsCommands(commandID);
}
