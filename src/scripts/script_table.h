// The script table: the custom tools of one document (or of one tool-folder document), in
// menu order. Each entry owns one script and counts the references its users hold, so a tool
// is never disposed while it is in use. Indexes run from 0 to count - 1 and stay dense.
//
// The table is one memory block; a bad index is a contract violation (fatal).
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct Sketch;

// A table handle (none: no table).
using ScriptTable = MemRef;

constexpr int32_t kScriptTableGrowth = 5;
constexpr int32_t kScriptErr_ToolMissing = 204;  // the tool's document is missing

// Entry flags.
constexpr uint8_t kScriptFlag_Changed = 0x01;     // changed since the document was saved
constexpr uint8_t kScriptFlag_Renamed = 0x04;     // the same, for the name
constexpr uint8_t kScriptFlag_DlgAdded = 0x20;    // working marks of the document options dialog
constexpr uint8_t kScriptFlag_DlgDeleted = 0x40;
constexpr uint8_t kScriptFlag_DlgRenamed = 0x80;

struct ScriptTableEntry {
  Sketch* script;  // none: a tool that is not available
  int32_t supplementalInfo;
  int32_t referenceCount;
  uint8_t flags;
};

// What an added entry holds.
struct ScriptTableAddition {
  Sketch* script;
  uint8_t flags;
};

// A new empty table of the capacity (5 when 0) owned by the book or tool document (or none);
// none when memory is refused.
ScriptTable ScriptTable_new(int32_t capacity, void* owner);
// Disposes every script and the table. Fatal while an entry is referenced.
void ScriptTable_Dispose(ScriptTable table);
// Appends an entry with no references (no script and flags 0 without an addition), growing
// the table by 5 when it is full; *table may change. 1, or 0 when it could not grow (the
// table is then unchanged).
int ScriptTable_AddEntry(ScriptTable* table, const ScriptTableAddition* addition, int32_t supplementalInfo);
// Removes the entry, the later ones moving down. With dispose its script goes too (fatal while
// referenced); without, the caller holds its one reference and takes the script over.
void ScriptTable_DeleteEntry(ScriptTable table, int32_t index, int dispose);
// The entry's script with one more reference: 0, or 204 (no script; nothing counted).
int32_t ScriptTable_FetchEntryScript(ScriptTable table, int32_t index, Sketch** script);
// Gives one reference back. Fatal when the entry holds none.
void ScriptTable_ReleaseEntryScript(ScriptTable table, int32_t index);
// The tool's name ("Construction" for a script without one, "(Unavailable)" for an entry
// without a script), at most capacity - 1 units, terminated. Whether the entry has a script.
int ScriptTable_GetEntryName(ScriptTable table, int32_t index, char16_t* buffer, int32_t capacity);
// Renames the entry's script; 1, or 0 when the name could not be stored.
int ScriptTable_SetEntryName(ScriptTable table, int32_t index, const char16_t* name);
void ScriptTable_SetEntryFlag(ScriptTable table, int32_t index, uint8_t bits);
void ScriptTable_ClearEntryFlag(ScriptTable table, int32_t index, uint8_t bits);
// Whether any of the bits is set.
int ScriptTable_TestEntryFlag(ScriptTable table, int32_t index, uint8_t bits);
int32_t ScriptTable_GetSupplementalEntryInfo(ScriptTable table, int32_t index);
void ScriptTable_SetSupplementalEntryInfo(ScriptTable table, int32_t index, int32_t value);
// Exchanges two whole entries.
void ScriptTable_SwapEntries(ScriptTable table, int32_t a, int32_t b);
// The count; 0 for no table.
int32_t ScriptTable_NumEntries(ScriptTable table);
// The entry at the index, read only; fatal for a bad index.
const ScriptTableEntry& ScriptTable_GetEntry(ScriptTable table, int32_t index);
int32_t ScriptTable_GetCapacity(ScriptTable table);
void* ScriptTable_GetOwner(ScriptTable table);
void ScriptTable_SetOwner(ScriptTable table, void* owner);
