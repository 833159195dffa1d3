// The commands that change a user tabulation's data and plot a table's columns: entries
// added and removed (by command, key or double click), automatic adding, dynamic
// previewing, and Plot Table Data. Entries are not undoable: they change the table directly.
#pragma once

#include <cstdint>

#include "dialogs/dlg_item.h"
#include "gobjdefs/gobj.h"

// Dialog types and help topics of the three table dialogs.
constexpr int32_t kAddTableDataDialogType = 16, kAddTableDataHelp = 52;
constexpr int32_t kRemoveTableDataDialogType = 17, kRemoveTableDataHelp = 53;
constexpr int32_t kPlotTableDataDialogType = 18, kPlotTableDataHelp = 38;

// The Add Table Data record (three items): the choice (0 one entry now, 1 entries added
// automatically as values change), their number and the seconds between them.
enum : int32_t { kAddTableData_Choice = 0, kAddTableData_Count = 1, kAddTableData_Seconds = 2, kAddTableDataItems = 3 };
// The Remove Table Data record: the choice (0 the last entry, 1 all) and the table.
enum : int32_t { kRemoveTableData_Choice = 0, kRemoveTableData_Table = 1, kRemoveTableDataItems = 2 };
// The Plot Table Data record: each coordinate's menu item (column + 1; the item count is the
// table's column count), polar (1) or rectangular (0), the column menu entries and the table.
enum : int32_t {
  kPlotTableData_First = 0,
  kPlotTableData_Second = 1,
  kPlotTableData_Polar = 2,
  kPlotTableData_Entries = 3,
  kPlotTableData_Table = 4,
  kPlotTableDataItems = 5
};
constexpr int32_t kMaxAutomaticEntries = 25;

// 1 when the user tabulation has an entry that can be removed: more than one data row, or
// with dynamic previewing one permanent entry besides the live row.
int Table_ContainsRemovableData(GObj table);
// Adds one entry (a row of the current values); 0 with soft error 100 when no row could be
// added.
int Table_AddEntryToUserTabulation(GObj table);
// Removes the last entry; 1 when it did, 0 when there was none.
int Table_RemoveEntryFromUserTabulation(GObj table);
// The key "+" or "-" on a selected user tabulation: adds, removes, or beeps when there is
// nothing to remove. A double click does the same (Shift held: remove); other tables beep.
void Table_HandleEntryKey(GObj table, int add);
void Table_HandleDoubleClick(GObj table, int remove);

// Runs the Plot Table Data dialog on the table: the proposed columns come in and the chosen
// ones go out (data columns, from 1), with the polar flag. 1 when confirmed.
int PlotTableData_GetColumnsToPlot(GObj table, int32_t* first, int32_t* second, int32_t* polar);
// 1 when some data row of the column reads as a number.
int PlotTableData_IsPlottableColumn(GObj table, int32_t column);
// While the dialog runs: the notation of the item (from 1) of a coordinate's menu (which 1:
// the first coordinate), owned by the dialog's entries, and whether it can be chosen.
MemRef PlotTableData_GetColumnPopupMenuItem(int32_t which, int32_t item, int32_t* plottable);
// While the dialog runs: a new notation "(first, second)" of the two chosen columns' titles.
MemRef PlotTableData_GetCurrentCoordinatePairMFS();
