// The sheet protocol of the core's dialogs. A sheet (one page of a property sheet, or the
// whole of a simple dialog) is an array of DialogControl records. A dialog with sheets keeps a
// table of them, {control count, handler, template initialiser}; the initialiser copies a
// constant template into a fresh array and the handler moves data between the model and the
// array: load before the dialog shows, confirm or cancel after it closes.
//
// While the dialog is up the front end reads the controls back after each change the user
// makes and calls the dialog's contents-changed procedure; a non-zero answer makes it reload
// every control of every live sheet from the arrays, which is how one control's change
// enables, disables or rewrites others. Zero leaves the controls as the user has them.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_dialogs.h"

// Dialog kinds handed to OS_InvokeDialog.
enum : int32_t {
  kDialogKind_Translate = 0,
  kDialogKind_Rotate = 1,
  kDialogKind_Dilate = 2,
  kDialogKind_Reflect = 3,  // no dialog shows it
  kDialogKind_Properties = 4,
  kDialogKind_Preferences = 5,  // four sheets
  kDialogKind_FontStyle = 6,
  kDialogKind_PlotPoint = 7,
  kDialogKind_PlotValue = 8,
  kDialogKind_PlotCurve = 9,
  kDialogKind_Calculator = 10,
  kDialogKind_Parameters = 11,
  kDialogKind_UnivariateColorization = 12,
  kDialogKind_TrivariateColorization = 13,
  kDialogKind_DocOptions = 14,
  kDialogKind_Iterate = 15,
  kDialogKind_AddTableData = 16,
  kDialogKind_RemoveTableData = 17,
  kDialogKind_PlotTableData = 18,
  kDialogKind_Multilabel = 19,
  kDialogKind_MissingAssumedGivens = 20,
  kDialogKind_EditCustomTransforms = 21,
  kDialogKind_AllPreferences = 22,  // all seven sheets
};
// Whether the kind's controls argument is a DialogSheetTable rather than one control array.
inline bool Dlg_KindHasSheets(int32_t kind) {
  return kind == kDialogKind_Properties || kind == kDialogKind_Preferences || kind == kDialogKind_AllPreferences;
}

// SheetOperation: what a handler is asked to do.
enum SheetOperation : int32_t {
  kSheetOp_Load = 0,     // fill the array from the model
  kSheetOp_Confirm = 1,  // apply the array to the model
  kSheetOp_Cancel = 2,   // undo any preview and discard
};

// (the sheet's live array, the operation, the dialog's own data).
using SheetHandler = void (*)(DialogControl* controls, int32_t operation, void* dialogData);
// Copies the sheet's constant template into a fresh array.
using SheetTemplateInitializer = void (*)(DialogControl* controls);

struct SheetTableEntry {
  int32_t controlCount;
  SheetHandler handler;
  SheetTemplateInitializer initialize;
};

constexpr int32_t kDialogMaxSheets = 17;

// What a property-sheet dialog hands to OS_InvokeDialog: the live array of each sheet (null
// while the sheet is not shown), then the sheet to open on, which the front end updates as
// the user changes pages. The counts and blocks behind the arrays follow.
struct DialogSheetTable {
  DialogControl* sheets[kDialogMaxSheets];
  int32_t firstSheet;
  int32_t sheetCount;
  int32_t controlCounts[kDialogMaxSheets];
  MemRef blocks[kDialogMaxSheets];
};

// Step 1 of showing a dialog with sheets: each sheet that applies (applies[i] non-zero) gets
// an array when it has none (zeroed, locked, its template copied in) and is loaded; the
// arrays of the others are freed. 0 when an array cannot be allocated: every array is then
// freed and the dialog must not open.
int Dlg_PrepareSheets(DialogSheetTable* table, const SheetTableEntry* entries, int32_t sheetCount,
                      const uint8_t* applies, void* dialogData, const char* tag);
// Step 3: every live sheet's handler confirms (or cancels), and all arrays are freed.
void Dlg_FinishSheets(DialogSheetTable* table, const SheetTableEntry* entries, int confirmed, void* dialogData);
// Frees every array of the table, without running any handler.
void Dlg_DisposeSheets(DialogSheetTable* table);
// The three steps together: prepare, open on the first sheet, finish. Whether the user
// confirmed; a dialog that could not be prepared counts as cancelled and shows nothing.
int Dlg_RunSheetDialog(int32_t kind, DialogSheetTable* table, const SheetTableEntry* entries, int32_t sheetCount,
                       const uint8_t* applies, int32_t firstSheet, OS_DialogContentsChangedProc contentsChanged,
                       int32_t helpTopic, int32_t flag, void* dialogData, const char* tag);

// A template initialiser's copy.
void Dlg_CopyTemplate(DialogControl* controls, const DialogControl* constantTemplate, int32_t count);
// A handler's contract: a null array is fatal with the message given, which names the
// handler ("dlg_prop: LabelSheetHandler found a NULL array pointer."). Returns whether the
// array is there.
bool Dlg_CheckSheetArray(const DialogControl* controls, const char* message);
// A handler given an operation it does not know warns, naming itself.
void Dlg_UnhandledSheetOperation(const char* handlerName);
