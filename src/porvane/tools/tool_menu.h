// The Custom Tool menu: every custom tool the user can reach (the front document's, the other
// open documents', the tool folder's) and the tool commands, built through the platform's
// menu operations. The builder remembers what each item stands for; the front end tracks the
// menu and hands the chosen item back to ToolMenu_DoAction, then calls ToolMenu_Done.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"
#include "scripts/script_table.h"

struct Book;
struct Sketch;

// Modes of a menu.
constexpr int32_t kToolMenu_Choose = 0;  // the Custom Tool menu: choose the current tool
constexpr int32_t kToolMenu_Copy = 1;    // copy a tool into a document (document options)
constexpr int32_t kToolMenu_Play = 2;    // play a tool on the selection (Alt held)

// Commands of the map (entries without a table).
constexpr int32_t kToolMenuCommand_ChooseFolder = 0;
constexpr int32_t kToolMenuCommand_ForgetFolder = 1;
constexpr int32_t kToolMenuCommand_NewTool = 2;
constexpr int32_t kToolMenuCommand_Options = 3;
constexpr int32_t kToolMenuCommand_ScriptView = 4;

// Item kinds handed to OS_Menu_Append.
constexpr int32_t kMenuItem_Separator = 0;
constexpr int32_t kMenuItem_Title = 1;
constexpr int32_t kMenuItem_Disabled = 2;
constexpr int32_t kMenuItem_Enabled = 3;

constexpr int32_t kToolMenuNameUnits = 36;  // a submenu's name: 35 characters and the terminator

struct ToolMenuMapEntry {
  int32_t item;        // the front end's item identifier
  ScriptTable table;   // none for a command
  int32_t index;       // the tool's entry, or the command
};

struct ToolMenuRequest {
  int32_t mode;
  MemRef map;          // ToolMenuMapEntry cells, from a successful build until ToolMenu_Done
  int32_t mapCount;
};

// Fills the menu for the request's mode and sets its map: 1, or 0 (no map) when an item could
// not be added. Fatal when the toolbox has no custom-tool entry.
int ToolMenu_BuildMenu(void* menu, ToolMenuRequest* request, int32_t frontEndData);
// Carries out the chosen item: 1 when a tool was made current (mode 0) or copied into the
// target book (mode 1), else 0. showScriptView shows a hidden script view with a chosen tool.
int ToolMenu_DoAction(int32_t item, ToolMenuRequest* request, Book* target, int showScriptView);
// Disposes the map.
void ToolMenu_Done(ToolMenuRequest* request);
// Whether a custom tool can be listed in the mode: the front document's count only in mode 0,
// then the other open documents', then the tool folder's.
int ToolMenu_AnyToolsAvailable(int32_t mode);
// Asks for a new tool folder (optionally creating the Example Tools document in it) and
// reloads the folder unless the user cancelled.
void ToolMenu_ChooseToolFolder();
// A copy of the tool read back from its saved form, owned by the caller; 0, or the error of
// the save or the read (*copy none).
int32_t ToolMenu_CopyScript(Sketch* script, Sketch** copy);
