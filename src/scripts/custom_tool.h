// The current custom tool: which entry of which document's script table the custom-tool
// button plays. While it is set, the entry's script holds one reference (ScriptTable_Fetch-
// EntryScript), so the tool cannot be disposed under it.
#pragma once

#include <cstdint>

#include "scripts/script_table.h"

struct Sketch;

struct CurrentCustomTool {
  ScriptTable table;  // none: no current custom tool
  int32_t index;
};

extern CurrentCustomTool gCurrentCustomTool;

// Adds the script to the table (flags as given); the current custom tool follows the table
// when it moves. The result of ScriptTable_AddEntry.
int CustomTool_AddEntry(ScriptTable* table, Sketch* script, uint8_t flags);
// Makes the entry the current custom tool and the tool in use. 1, or 0 after reporting why
// (100 memory, else 204 the tool's document is missing) or when the tool did not start.
int CustomTool_SetCurrent(ScriptTable table, int32_t index);
// Deletes the entry and disposes its script; *wasCurrent (optional) says whether it was the
// current custom tool, which then is none. A later current entry keeps its tool. A script in
// use gives way to the first built-in tool first.
void CustomTool_DeleteTool(ScriptTable table, int32_t index, int32_t* wasCurrent);
// The last entry whose script has exactly the name, or -1.
int32_t CustomTool_FindToolByName(ScriptTable table, const char16_t* name);
int CustomTool_NameIsUnused(ScriptTable table, const char16_t* name);
// 1 with the current custom tool, 0 when there is none.
int CustomTool_GetCurrent(CurrentCustomTool* current);
// Releases the current custom tool when it belongs to the table (a document going away); a
// script of the table in use gives way to the first built-in tool.
void CustomTool_ReleaseIfTable(ScriptTable table, int32_t* released);
// The command that records a new custom tool from the selection into the frontmost book's
// table; a tool of the same name is replaced. Errors are reported to the user.
void CustomTool_MakeNewTool();
