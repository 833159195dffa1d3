// The current custom tool and making new tools from the selection.
#include "scripts/custom_tool.h"

#include "books/book.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/script_record.h"
#include "scripts/script_view.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "sketch/sketch.h"

CurrentCustomTool gCurrentCustomTool{kNullMemRef, 0};

namespace {

constexpr int32_t kMemoryError = 100;
constexpr int32_t kSavedStateFamily = 4;
constexpr int32_t kToolNameUnits = 256;

// Gives back the one reference the current entry holds, then empties the record, so a second call
// does nothing.
void ReleaseCurrent() {
  if (!gCurrentCustomTool.table) return;
  ScriptTable_ReleaseEntryScript(gCurrentCustomTool.table, gCurrentCustomTool.index);
  gCurrentCustomTool = CurrentCustomTool{kNullMemRef, 0};
}

// A script about to be disposed must not stay the tool in use: the first built-in tool takes
// its place (index -1: any script of the table).
void StopUsingScriptsOf(ScriptTable table, int32_t index) {
  // Nothing to do unless a script tool is in use; the match below is by script pointer, since that
  // script need not be the current custom tool.
  if (gCurrentToolKind != Script_Tool || !gCurrentScriptTool) return;
  for (int32_t i = 0; i < ScriptTable_NumEntries(table); ++i) {
    if ((index < 0 || i == index) && ScriptTable_GetEntry(table, i).script == gCurrentScriptTool) {
      Toolbox_SelectFirstFundamentalTool();
      return;
    }
  }
}

}  // namespace

int CustomTool_AddEntry(ScriptTable* table, Sketch* script, uint8_t flags) {
  // Adding may change *table. A current custom tool that named the old handle must take the new
  // one, or its later release would go through a stale handle.
  const ScriptTable before = *table;
  const ScriptTableAddition addition{script, flags};
  const int added = ScriptTable_AddEntry(table, &addition, 0);
  if (added && gCurrentCustomTool.table == before) gCurrentCustomTool.table = *table;
  return added;
}

int CustomTool_SetCurrent(ScriptTable table, int32_t index) {
  // The previous tool is released before the new one is fetched, so after any failure below there
  // is no current custom tool.
  ReleaseCurrent();
  Sketch* script = nullptr;
  const int32_t result = ScriptTable_FetchEntryScript(table, index, &script);
  if (result) {
    SoftError_ReportUserError(result == kMemoryError ? kMemoryError : kScriptErr_ToolMissing, 1);
    return 0;
  }
  if (!Tool_ActivateScriptTool(script)) {
    // The fetch took a reference that the record does not hold yet, so it is given back here by
    // hand.
    ScriptTable_ReleaseEntryScript(table, index);
    return 0;
  }
  // From here the record owns the fetched reference, and ReleaseCurrent returns it.
  gCurrentCustomTool = CurrentCustomTool{table, index};
  ScriptView_ShowScript(script, static_cast<Book*>(ScriptTable_GetOwner(table)));
  return 1;
}

void CustomTool_DeleteTool(ScriptTable table, int32_t index, int32_t* wasCurrent) {
  Porvane_Assert(index >= 0 && index < ScriptTable_NumEntries(table), 2,
                 "CustomTool_DeleteTool tried to delete a non-existent tool.");
  if (wasCurrent) *wasCurrent = 0;
  if (gCurrentCustomTool.table == table) {
    if (gCurrentCustomTool.index == index) {
      ReleaseCurrent();
      if (wasCurrent) *wasCurrent = 1;
    } else if (index < gCurrentCustomTool.index) {
      // With entry 5 current, deleting entry 2 moves it down to 4 and the index follows; deleting
      // entry 7 leaves it alone.
      --gCurrentCustomTool.index;
    }
  }
  // Must come before the deletion: afterwards the index would no longer name the script to compare
  // with.
  StopUsingScriptsOf(table, index);
  ScriptTable_DeleteEntry(table, index, 1);
}

int32_t CustomTool_FindToolByName(ScriptTable table, const char16_t* name) {
  for (int32_t i = ScriptTable_NumEntries(table) - 1; i >= 0; --i) {
    const Sketch* script = ScriptTable_GetEntry(table, i).script;
    const char16_t* own = script ? Sketch_GetName(script) : nullptr;
    // An entry with no script in memory, or with an unnamed one, can never match.
    if (!own) continue;
    char16_t text[kToolNameUnits];
    ScriptTable_GetEntryName(table, i, text, kToolNameUnits);
    int32_t k = 0;
    while (text[k] && text[k] == name[k]) ++k;
    // The loop stops at the first difference or at the end of text, so equal units here mean that
    // both names ended. "Line" against "Lines" stops at k = 4 with 0 against 's': no match.
    if (text[k] == name[k]) return i;
  }
  return -1;
}

int CustomTool_NameIsUnused(ScriptTable table, const char16_t* name) { return CustomTool_FindToolByName(table, name) == -1; }

int CustomTool_GetCurrent(CurrentCustomTool* current) {
  *current = gCurrentCustomTool;
  return gCurrentCustomTool.table != kNullMemRef;
}

void CustomTool_ReleaseIfTable(ScriptTable table, int32_t* released) {
  if (released) *released = 0;
  // Done even when the current custom tool belongs to another table, because the tool in use is
  // tracked separately.
  if (table) StopUsingScriptsOf(table, -1);
  if (!table || gCurrentCustomTool.table != table) return;
  ReleaseCurrent();
  if (released) *released = 1;
}

void CustomTool_MakeNewTool() {
  Book* book = gFrontmostBook;
  Porvane_Assert(book != nullptr, 2, "CustomTool_MakeNewTool called without a frontmost document.");
  if (!book) return;
  int32_t result = 0;
  if (!book->scriptTable) {
    book->scriptTable = ScriptTable_new(0, book);
    if (!book->scriptTable) result = kMemoryError;
  }
  Sketch* script = nullptr;
  if (!result) result = Script_MakeFromSelections(&script);
  if (!result) {
    // The old tool of this name goes only once the new script exists, so a selection that yields
    // no script costs nothing.
    if (const char16_t* name = Sketch_GetName(script)) {
      const int32_t same = CustomTool_FindToolByName(book->scriptTable, name);
      if (same >= 0) CustomTool_DeleteTool(book->scriptTable, same, nullptr);
    }
    if (!CustomTool_AddEntry(&book->scriptTable, script, 0)) result = kMemoryError;
  }
  if (!result) {
    UIC_MarkFamilyStale(kSavedStateFamily);
    ReleaseCurrent();
    // The new entry is taken to be the table's last. Unlike CustomTool_SetCurrent, this makes it
    // current without starting it as the tool in use.
    const int32_t last = ScriptTable_NumEntries(book->scriptTable) - 1;
    Sketch* fetched = nullptr;
    if (ScriptTable_FetchEntryScript(book->scriptTable, last, &fetched) == 0) {
      ScriptView_ShowScript(fetched, book);
      gCurrentCustomTool = CurrentCustomTool{book->scriptTable, last};
    }
    return;
  }
  SoftError_ReportUserError(result, 1);
  // No table entry took the script over on this path, so it is disposed here, after the script
  // view has been told.
  if (script) {
    ScriptView_AboutToDisposeTool(script);
    Sketch_Dispose(script);
  }
}
