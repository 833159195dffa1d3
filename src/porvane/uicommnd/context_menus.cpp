/*
 * Holds the list of commands that appear in context menus alone and decides whether a registered
 * menu item joins the menu asked for. The decision takes the item's current appearance first and
 * its command row second, since a disabled item is refused before its flags matter and the chosen
 * argument may stand in for them. No state is kept here.
 */
#include "porvane/uicommnd/context_menus.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"

namespace {

constexpr int32_t kContextOnlyCommands[] = {131, 132, 133, 134, 135, 136, 129, 130, 141, 142, 143, 144, 145, 146};
constexpr int32_t kContextOnlyCount = static_cast<int32_t>(sizeof kContextOnlyCommands / sizeof kContextOnlyCommands[0]);
// Counts from the front of kContextOnlyCommands, so 131 to 136, 129 and 130 are primary;
// reordering the list changes that set.
constexpr int32_t kPrimaryCount = 8;
constexpr uint32_t kObjectContextBit = 1u << 30;
constexpr uint32_t kSketchContextBit = 1u << 31;

}  // namespace

int32_t ContextMenu_GetCommand(int32_t index) {
  Porvane_AssertFormatted(index >= 0 && index < kContextOnlyCount, 2, index,
                          "ContextMenu_GetCommand() called with an index beyond the list (%ld).");
  return kContextOnlyCommands[index];
}

int32_t ContextMenu_GetCommandCount() { return kContextOnlyCount; }
int32_t ContextMenu_GetPrimaryCommandCount() { return kPrimaryCount; }

bool UIC_CommandBelongsInContextMenu(uint16_t slot, int32_t sketchContextWanted, int32_t objectContextWanted) {
  Porvane_Assert(!(sketchContextWanted && objectContextWanted), 1,
                 "Trying to put both sketch and object commands on context menu.");
  int32_t enabled = 0, argument = 0;
  UIC_GetAvailableCommandCurrentAppearance(slot, nullptr, nullptr, &enabled, &argument);
  if (!enabled) return false;
  const uint8_t flags = UIC_GetCommandRow(UIC_GetAvailableCommandID(slot)).flags;
  bool objectBit, sketchBit;
  if (flags & kUICFlag_ContextFromArgument) {
    // The unsigned cast lets bit 31, the sign bit of argument, be tested like bit 30.
    objectBit = (static_cast<uint32_t>(argument) & kObjectContextBit) != 0;
    sketchBit = (static_cast<uint32_t>(argument) & kSketchContextBit) != 0;
  } else {
    objectBit = (flags & kUICFlag_ObjectContextMenu) != 0;
    sketchBit = (flags & kUICFlag_SketchContextMenu) != 0;
  }
  return (sketchBit && sketchContextWanted) || (objectBit && objectContextWanted);
}
