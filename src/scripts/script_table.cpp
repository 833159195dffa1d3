// The script table's block: a header {count, capacity, owner} and capacity entries.
#include "scripts/script_table.h"

#include <utility>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "scripts/script_view.h"
#include "sketch/sketch.h"

namespace {

// Stores one table as a single block, this header first and the entries straight after it, reached
// through a handle. Functions that take an index go through Entry(), which checks it against the
// count before the entry is touched. ScriptTable_AddEntry may resize the block, so pointers into
// it are looked up again afterwards. The references counted by fetch and release decide whether an
// entry may be deleted or the table disposed, and a script disposed from here is first taken off
// the script view.
struct TableHeader {
  int32_t count;
  int32_t capacity;
  void* owner;
};

constexpr int32_t kInterfaceTextTable = 3;
constexpr uint16_t kConstructionText = 1;
constexpr uint16_t kUnavailableText = 2;

uint32_t BytesFor(int32_t capacity) {
  return static_cast<uint32_t>(sizeof(TableHeader) + static_cast<size_t>(capacity) * sizeof(ScriptTableEntry));
}

TableHeader* Header(ScriptTable table) { return GMem_Ptr<TableHeader>(table); }

ScriptTableEntry* Entries(ScriptTable table) {
  return reinterpret_cast<ScriptTableEntry*>(GMem_Ptr<uint8_t>(table) + sizeof(TableHeader));
}

// The reference points into the block, so it holds only until the block is resized or the entries
// are moved.
ScriptTableEntry& Entry(ScriptTable table, int32_t index, const char* message) {
  Porvane_Assert(index >= 0 && index < Header(table)->count, 2, message);
  return Entries(table)[index];
}

// The view is told first, because it may be showing this script and would otherwise keep a pointer
// to it. An entry without a script needs nothing.
void DisposeScript(Sketch* script) {
  if (!script) return;
  ScriptView_AboutToDisposeTool(script);
  Sketch_Dispose(script);
}

}  // namespace

ScriptTable ScriptTable_new(int32_t capacity, void* owner) {
  // Zero and negative capacities both become 5.
  if (capacity <= 0) capacity = kScriptTableGrowth;
  const ScriptTable table = GMem_NewHandle(BytesFor(capacity), kGMemFlag_Clear, "ScriptTable_new()", 0);
  if (!table) return kNullMemRef;
  *Header(table) = TableHeader{0, capacity, owner};
  return table;
}

void ScriptTable_Dispose(ScriptTable table) {
  if (!table) return;
  // Every count is checked before the first script goes, so a referenced entry is found while the
  // table is still whole.
  for (int32_t i = 0; i < Header(table)->count; ++i)
    Porvane_Assert(Entries(table)[i].referenceCount == 0, 2, "ScriptTable_Dispose found a script which hasn't been released.");
  // The slot is emptied before its script is disposed, so the table holds no pointer to a script
  // that is going away.
  for (int32_t i = 0; i < Header(table)->count; ++i) DisposeScript(std::exchange(Entries(table)[i].script, nullptr));
  GMem_DisposeHandle(table);
}

int ScriptTable_AddEntry(ScriptTable* table, const ScriptTableAddition* addition, int32_t supplementalInfo) {
  TableHeader* header = Header(*table);
  if (header->count >= header->capacity) {
    // With 5 of 5 entries used the block is resized for 10. The header takes the new capacity only
    // after that succeeds, so a refusal leaves it true.
    const int32_t capacity = header->capacity + kScriptTableGrowth;
    if (!GMem_SetHandleSize(table, BytesFor(capacity), 0)) return 0;
    Header(*table)->capacity = capacity;
  }
  // The resize may have moved the block, so the header pointer taken before it must not be used
  // any more.
  header = Header(*table);
  Entries(*table)[header->count++] =
      ScriptTableEntry{addition ? addition->script : nullptr, supplementalInfo, 0, addition ? addition->flags : uint8_t{0}};
  return 1;
}

void ScriptTable_DeleteEntry(ScriptTable table, int32_t index, int dispose) {
  ScriptTableEntry& entry = Entry(table, index, "ScriptTable_DeleteEntry() asked to delete a non-existing entry.");
  if (dispose) {
    Porvane_Assert(entry.referenceCount == 0, 2, "ScriptTable_DeleteEntry() asked to delete an unreleased entry.");
    DisposeScript(entry.script);
  } else {
    // With no reference nobody would own the script after the entry is gone; with two, another
    // user would still count on the entry.
    Porvane_Assert(entry.referenceCount == 1, 2,
                   "ScriptTable_DeleteEntry() asked to delete (but not dispose) an entry without an unambiguous owner "
                   "of the MemRef.");
  }
  TableHeader* header = Header(table);
  ScriptTableEntry* entries = Entries(table);
  // With 4 entries and index 1, entries 2 and 3 move to 1 and 2 and slot 3 is cleared. Indexes a
  // caller keeps above the deleted one are then one too high.
  for (int32_t i = index; i + 1 < header->count; ++i) entries[i] = entries[i + 1];
  entries[--header->count] = ScriptTableEntry{};
}

int32_t ScriptTable_FetchEntryScript(ScriptTable table, int32_t index, Sketch** script) {
  ScriptTableEntry& entry = Entry(table, index, "ScriptTable_FetchEntryScript() called on a non-existing entry.");
  *script = entry.script;
  // The caller has already been given a null script here and has no reference to release.
  if (!entry.script) return kScriptErr_ToolMissing;
  ++entry.referenceCount;
  return 0;
}

void ScriptTable_ReleaseEntryScript(ScriptTable table, int32_t index) {
  ScriptTableEntry& entry = Entry(table, index, "ScriptTable_ReleaseEntryScript() called on a non-existing entry.");
  Porvane_Assert(entry.referenceCount > 0, 2, "ScriptTable_ReleaseEntryScript() called on an entry with no references.");
  if (entry.referenceCount > 0) --entry.referenceCount;
}

int ScriptTable_GetEntryName(ScriptTable table, int32_t index, char16_t* buffer, int32_t capacity) {
  const ScriptTableEntry& entry = Entry(table, index, "ScriptTable_GetEntryName() called on a non-existing entry.");
  // The buffer is left untouched, but the question whether there is a script is still answered.
  if (capacity <= 0) return entry.script != nullptr;
  const char16_t* name = entry.script ? Sketch_GetName(entry.script) : nullptr;
  if (name) {
    UTF16char_strlcpy(buffer, name, capacity);
  } else {
    char16_t text[64] = {};
    OS_GetStringAsUTF16(kInterfaceTextTable, entry.script ? kConstructionText : kUnavailableText, text, 64);
    UTF16char_strlcpy(buffer, text, capacity);
  }
  return entry.script != nullptr;
}

int ScriptTable_SetEntryName(ScriptTable table, int32_t index, const char16_t* name) {
  // The index is checked here too: an index past the table would rename whatever lay there.
  const ScriptTableEntry& entry = Entry(table, index, "ScriptTable_SetEntryName() called on a non-existing entry.");
  // Sketch_SetName answers 0 for success, which is turned into 1 here; an entry without a script
  // gives 0.
  return entry.script && Sketch_SetName(entry.script, name) == 0 ? 1 : 0;
}

void ScriptTable_SetEntryFlag(ScriptTable table, int32_t index, uint8_t bits) {
  Entry(table, index, "ScriptTable_SetEntryFlag() called on a non-existing entry.").flags |= bits;
}

void ScriptTable_ClearEntryFlag(ScriptTable table, int32_t index, uint8_t bits) {
  // The complement is computed as an int, so it is narrowed back to a byte: bits 0x04 give the
  // mask 0xFB, and flags 0x05 become 0x01.
  Entry(table, index, "ScriptTable_ClearEntryFlag() called on a non-existing entry.").flags &= static_cast<uint8_t>(~bits);
}

int ScriptTable_TestEntryFlag(ScriptTable table, int32_t index, uint8_t bits) {
  return (Entry(table, index, "ScriptTable_TestEntryFlag() called on a non-existing entry.").flags & bits) != 0;
}

int32_t ScriptTable_GetSupplementalEntryInfo(ScriptTable table, int32_t index) {
  return Entry(table, index, "ScriptTable_GetSupplementalEntryInfo() called on a non-existing entry.").supplementalInfo;
}

void ScriptTable_SetSupplementalEntryInfo(ScriptTable table, int32_t index, int32_t value) {
  Entry(table, index, "ScriptTable_SetSupplementalEntryInfo() called on a non-existing entry.").supplementalInfo = value;
}

void ScriptTable_SwapEntries(ScriptTable table, int32_t a, int32_t b) {
  // The reference counts travel with the scripts, so a user who fetched a script at index a must
  // release it at index b after the swap.
  std::swap(Entry(table, a, "ScriptTable_SwapEntries() called on a non-existing entry."),
            Entry(table, b, "ScriptTable_SwapEntries() called on a non-existing entry."));
}

int32_t ScriptTable_NumEntries(ScriptTable table) { return table ? Header(table)->count : 0; }

const ScriptTableEntry& ScriptTable_GetEntry(ScriptTable table, int32_t index) {
  return Entry(table, index, "ScriptTable_GetEntry() called on a non-existing entry.");
}

int32_t ScriptTable_GetCapacity(ScriptTable table) { return table ? Header(table)->capacity : 0; }

void* ScriptTable_GetOwner(ScriptTable table) { return Header(table)->owner; }

void ScriptTable_SetOwner(ScriptTable table, void* owner) { Header(table)->owner = owner; }
