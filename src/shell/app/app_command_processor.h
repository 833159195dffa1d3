// CAppCommandProcessor: the keyboard's application keys (Open, Save, Undo, Copy, Help and
// the rest) as the core's commands. A key becomes its application command, which the table
// maps to a command id of the command table (16 Open, 19 Save, 26 Undo, 27 Redo, ...); 181
// stands for the help.
#pragma once

#include <cstdint>

constexpr int32_t kAppCommand_HelpCommand = 181;

class CAppCommandProcessor {
 public:
  // The application command of a Qt key (27 help ... 38 paste), or -1.
  static int32_t AppCommandOfKey(int qtKey);
  // The command id of an application command, or -1.
  static int32_t MapAppCommand(int32_t appCommand);
  // The command id of a Qt key, or -1.
  int32_t TranslateAppCommand(int qtKey) const;
  // Runs the command when its menu item is installed, enabled and may run now; true when it
  // ran. The help (181) opens the help's front page and always runs. Fatal for a negative
  // command.
  bool ExecuteAppCommand(int32_t command);
};
