#include "shell/app/app_command_processor.h"

#include <Qt>

#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/url_params.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "sketch/sketch.h"

namespace {
struct AppKey {
  int qtKey;
  int32_t appCommand;
  int32_t command;  // a command id of the command table; 181 the help
};

// In application-command order.
constexpr AppKey kAppKeys[] = {
    {Qt::Key_Help, 27, kAppCommand_HelpCommand},
    {Qt::Key_New, 29, 25},
    {Qt::Key_Open, 30, 16},
    {Qt::Key_Close, 31, 102},
    {Qt::Key_Save, 32, 19},
    {Qt::Key_Printer, 33, 111},
    {Qt::Key_Undo, 34, 26},
    {Qt::Key_Redo, 35, 27},
    {Qt::Key_Copy, 36, 113},
    {Qt::Key_Cut, 37, 112},
    {Qt::Key_Paste, 38, 114},
};

constexpr uint16_t kModal_KeepOnAppCommand = 30;
// The help's front page among the help links.
constexpr uint16_t kHelpIndexURL = 1;
}  // namespace

int32_t CAppCommandProcessor::AppCommandOfKey(int qtKey) {
  for (const AppKey& key : kAppKeys)
    if (key.qtKey == qtKey) return key.appCommand;
  return -1;
}

int32_t CAppCommandProcessor::MapAppCommand(int32_t appCommand) {
  for (const AppKey& key : kAppKeys)
    if (key.appCommand == appCommand) return key.command;
  return -1;
}

int32_t CAppCommandProcessor::TranslateAppCommand(int qtKey) const { return MapAppCommand(AppCommandOfKey(qtKey)); }

bool CAppCommandProcessor::ExecuteAppCommand(int32_t command) {
  Porvane_Assert(command >= 0, 2, "CAppCommandProcessor::ExecuteAppCommand called with unsupported iPseudoUIC");
  if (command == kAppCommand_HelpCommand) {
    URL_OpenStringTableURL(kHelpIndexURL);
    return true;
  }
  // The numbers are the command table's own ids (19 Save, 26 Undo, 27 Redo), not the stored
  // ids of menu sets: read through the menu sets' map, 27 would run Trace and 26 Animate.
  uint16_t slot = 0;
  if (command >= kUICCommandCount || !UIC_GetAvailableCommandSlot(command, &slot)) return false;
  const ActiveSketch active(gFrontmostSketch);
  Modal_TerminateAllStatesExcept(kModal_KeepOnAppCommand);
  UIC_RefreshAvailableCommand(slot);
  int32_t enabled = 0;
  UIC_GetAvailableCommandCurrentAppearance(slot, nullptr, nullptr, &enabled, nullptr);
  bool ran = false;
  if (enabled && UIC_CommandCanExecuteNow(command)) {
    UIC_ExecuteCommand(slot);
    ran = true;
    OS_Draw_UpdateDirtyRect(0);
  }
  return ran;
}
