/*
 * Runs the life of a dialog's sheets: allocate and load their arrays, show the dialog, pass the
 * outcome to the handlers and free the arrays. The table's arrays, counts and blocks are parallel,
 * and a non-null sheets[i] marks sheet i as live. Dlg_RunSheetDialog does the steps in order; a
 * caller doing them itself must keep that order.
 */
#include "dialogs/dialog_sheets.h"

#include <algorithm>
#include <string>

#include "porvane/debug/porv_assert.h"

namespace {

// Clears the pointer and count along with the block, so a later Dlg_PrepareSheets sees the slot as
// empty and allocates anew.
void FreeSheet(DialogSheetTable* table, int32_t i) {
  if (table->blocks[i]) {
    GMem_Unlock(table->blocks[i], 0);
    GMem_DisposeHandle(table->blocks[i]);
  }
  table->blocks[i] = kNullMemRef;
  table->sheets[i] = nullptr;
  table->controlCounts[i] = 0;
}

void FreeAll(DialogSheetTable* table) {
  for (int32_t i = 0; i < kDialogMaxSheets; ++i) FreeSheet(table, i);
}

}  // namespace

int Dlg_PrepareSheets(DialogSheetTable* table, const SheetTableEntry* entries, int32_t sheetCount,
                      const uint8_t* applies, void* dialogData, const char* tag) {
  Porvane_Assert(sheetCount >= 0 && sheetCount <= kDialogMaxSheets, 2,
                 "Dlg_PrepareSheets() called with too many sheets.");
  table->sheetCount = sheetCount;
  // Drops slots left from a longer sheet list. The table must be zeroed before its first use,
  // because any non-null block in it is disposed.
  for (int32_t i = sheetCount; i < kDialogMaxSheets; ++i) FreeSheet(table, i);
  for (int32_t i = 0; i < sheetCount; ++i) {
    if (!applies[i]) {
      FreeSheet(table, i);
      continue;
    }
    // A sheet that is already live keeps its array: no template is copied again, and only the load
    // below runs.
    if (!table->sheets[i]) {
      // A sheet without controls still gets one record, so its array is non-null and it counts as
      // live, while controlCounts stays 0.
      const int32_t count = std::max<int32_t>(entries[i].controlCount, 1);
      const MemRef block =
          GMem_NewHandle(static_cast<uint32_t>(count * sizeof(DialogControl)), kGMemFlag_Clear, tag, 0);
      if (!block) {
        FreeAll(table);
        return 0;
      }
      // The front end holds the array's address while the dialog runs.
      int32_t was = 0;
      GMem_Lock(block, &was);
      table->blocks[i] = block;
      table->sheets[i] = GMem_Ptr<DialogControl>(block);
      table->controlCounts[i] = entries[i].controlCount;
      if (entries[i].initialize) entries[i].initialize(table->sheets[i]);
    }
    if (entries[i].handler) entries[i].handler(table->sheets[i], kSheetOp_Load, dialogData);
  }
  return 1;
}

void Dlg_FinishSheets(DialogSheetTable* table, const SheetTableEntry* entries, int confirmed, void* dialogData) {
  for (int32_t i = 0; i < table->sheetCount; ++i) {
    if (table->sheets[i] && entries[i].handler)
      entries[i].handler(table->sheets[i], confirmed ? kSheetOp_Confirm : kSheetOp_Cancel, dialogData);
  }
  FreeAll(table);
}

void Dlg_DisposeSheets(DialogSheetTable* table) { FreeAll(table); }

int Dlg_RunSheetDialog(int32_t kind, DialogSheetTable* table, const SheetTableEntry* entries, int32_t sheetCount,
                       const uint8_t* applies, int32_t firstSheet, OS_DialogContentsChangedProc contentsChanged,
                       int32_t helpTopic, int32_t flag, void* dialogData, const char* tag) {
  if (!Dlg_PrepareSheets(table, entries, sheetCount, applies, dialogData, tag)) return 0;
  table->firstSheet = firstSheet;
  const int confirmed = OS_InvokeDialog(kind, table, contentsChanged, helpTopic, flag) ? 1 : 0;
  Dlg_FinishSheets(table, entries, confirmed, dialogData);
  return confirmed;
}

void Dlg_CopyTemplate(DialogControl* controls, const DialogControl* constantTemplate, int32_t count) {
  // The count must not exceed the sheet entry's controlCount, which sized the destination array.
  std::copy(constantTemplate, constantTemplate + count, controls);
}

bool Dlg_CheckSheetArray(const DialogControl* controls, const char* message) {
  Porvane_Assert(controls != nullptr, 2, message);
  return controls != nullptr;
}

void Dlg_UnhandledSheetOperation(const char* handlerName) {
  const std::string message = std::string("Unhandled SheetOperation in ") + handlerName;
  Porvane_Assert(0, 1, message.c_str());
}
