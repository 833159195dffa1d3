// Table data commands: entries of a user tabulation added and removed by command, key and
// double click, automatic adding, and Plot Table Data, which plots two numeric columns of a
// table as points on the marked coordinate system.
#include "graphing/table_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/table_kind.h"
#include "graphing/coord_sys.h"
#include "graphing/graph_commands.h"
#include "labels/label_placement.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_text.h"
#include "porvane/os/os_ticks.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "porvane/web.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Adds and removes rows of a user tabulation in place, and turns two columns of a table into
// plotted points. Data rows start at index 2, so the row counts tested here are two higher than
// the number of data rows. Both removal paths hold autoAddRemaining at 0 while the table is
// brought up to date, then put it back and start a new period. Plotting has two stages: a dialog
// picks the columns, then the action gathers number pairs row by row and hands them to
// multiObjectConstructor. The dialog's record is global because the menu and preview functions
// read it while the dialog runs.
constexpr int32_t kFamilyObjects = 1;
constexpr int32_t kNoPlottableDataError = 425;
constexpr double kDegreesToRadians = 0.017453292519943334;
constexpr uint16_t kEnabledShown = 3;
constexpr int32_t kFunctionNamesTable = 14;
// θ comes before r here, while the menu entries go x, y, r, θ. The letters array in
// PlotTableData_GetColumnsToPlot does the reordering, so these values cannot be used as menu
// positions.
constexpr int32_t kXText = 32, kYText = 33, kThetaText = 34, kRText = 35;
constexpr int32_t kLetterEntries = 4;  // x, y, r, θ; then one entry per data column

// Tests for a table first, so that the assertion names the caller's actual mistake. After a false
// result the caller must leave without touching the table data.
bool CheckUserTabulation(GObj table, const char* nonTable, const char* nonUser) {
  if (!Table_IsTable(table)) {
    Porvane_Assert(0, 2, nonTable);
    return false;
  }
  if (!Table_IsUserTabulation(table)) {
    Porvane_Assert(0, 2, nonUser);
    return false;
  }
  return true;
}

// Starts a whole new period from now. Callers set autoAddPeriodMs first, because the deadline is
// computed from it here and does not follow later changes.
void RestartAutomaticAdding(GObj table) {
  OS_Tick deadline = 0;
  OS_Ticks_SetDeadline(&deadline, Table_Data(table)->autoAddPeriodMs);
  Table_Data(table)->autoAddDeadline = static_cast<uint64_t>(deadline);
}

// Milliseconds between automatic entries: the seconds typed, held to what a period can be
// before it becomes a whole number (a NaN gives no wait at all).
int32_t PeriodMilliseconds(double seconds) {
  const double ms = seconds * 1000;
  // Written as a negated comparison because every comparison with NaN is false: NaN, zero and
  // negative periods all end here.
  if (!(ms > 0)) return 0;
  // The limit is tested before the cast, since converting a double outside the int32_t range is
  // undefined. 2.5 seconds gives 2500, while 3,000,000 seconds would be 3,000,000,000 ms and is
  // held at 2,147,483,647.
  return ms >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

// Drops every data row after the first keep rows in use, then measures the columns and the
// bounds once, so that removing a long table's entries is not quadratic.
void DropRowsAfter(GObj table, int32_t keep) {
  TableKindData* d = Table_Data(table);
  if (d->rowsUsed <= keep) return;
  for (int32_t r = keep; r < d->rowsUsed; ++r) {
    // Column 0 holds the row's height, not a notation, so it is reset here and the loop below
    // starts at column 1.
    Table_GetCell(table, r, 0)->metric = 0;
    for (int32_t c = 1; c < d->numColumns; ++c) {
      TableCell* cell = Table_GetCell(table, r, c);
      if (cell->notation) MFS_DisposeSubexpression(cell->notation);
      // Clearing the reference leaves an empty cell, so a row reopened later by raising rowsUsed
      // does not point at a disposed notation.
      cell->notation = kNullMemRef;
    }
  }
  // Lowered before the measuring below, so that widths and bounds come from the rows that stay.
  d->rowsUsed = keep;
  for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c) RecomputeColumnWidthFromDataCells(table, c);
  Table_RecomputeBounds(table);
}

}  // namespace

int Table_ContainsRemovableData(GObj table) {
  if (!Table_IsUserTabulation(table)) {
    Porvane_Assert(0, 1, "Table_ContainsRemovableData() called on illegal iTable.");
    return 0;
  }
  // With 3 rows in use there is a single data row and the answer is 0; with 4 there are two and it
  // is 1.
  return Table_Data(table)->rowsUsed > 3 ? 1 : 0;
}

int Table_AddEntryToUserTabulation(GObj table) {
  if (!CheckUserTabulation(table, "Table_AddEntryToUserTabulation() called with non-table.",
                           "Table_AddEntryToUserTabulation() called with non-UserTabulation."))
    return 0;
  // The answer of Table_ContainsRemovableData changes only on the step from one data row to two,
  // so the commands are marked stale just there. The test has to come before the new row, which
  // would already change the answer.
  if (!Table_ContainsRemovableData(table)) UIC_MarkFamilyStale(kFamilyObjects);
  if (Table_AddNewRow(table)) return 1;
  SoftError_ReportUserError(kUserError_Memory, 1);
  return 0;
}

int Table_RemoveEntryFromUserTabulation(GObj table) {
  if (!CheckUserTabulation(table, "Table_RemoveEntryFromUserTabulation() called with non-table.",
                           "Table_RemoveEntryFromUserTabulation() called with non-UserTabulation."))
    return 0;
  // The same limit as in Table_ContainsRemovableData: fewer than 4 rows in use means no entry to
  // spare.
  if (Table_Data(table)->rowsUsed < 4) return 0;
  // Done while the table still has its old bounds, so that the area the removed row leaves is
  // redrawn as well.
  Sketch_InvalidateGObj(table);
  const bool previewing = Table_Data(table)->dynamicPreviewing != 0;
  if (previewing) {
    // The live row goes with the entry above it and opens again, empty, for the constraint.
    Table_DisposeLastRowData(table);
    Table_DisposeLastRowData(table);
    // With 5 rows in use, rows 2 and 3 are entries and row 4 is live. The two disposals leave 3
    // rows, and this step makes it 4: row 2 stays and row 3 is the new, empty live row.
    Table_Data(table)->rowsUsed += 1;
  } else {
    Table_DisposeLastRowData(table);
  }
  const int32_t remaining = Table_Data(table)->autoAddRemaining;
  // Held at 0 during the update below, so that reconstraining the table finds no automatic entries
  // due and cannot put back a row just removed. The count is restored afterwards.
  Table_Data(table)->autoAddRemaining = 0;
  // A reopened live row needs the constraint to fill it with current values. Without previewing no
  // values change, and new bounds are enough.
  if (previewing)
    GObj_reconstrainAndRedraw(table);
  else
    Table_RecomputeBounds(table);
  Table_Data(table)->autoAddRemaining = remaining;
  // The old deadline may have passed meanwhile; a new one gives the user a full period before the
  // next automatic entry.
  if (remaining != 0) RestartAutomaticAdding(table);
  // The counterpart of the mark made when adding: it applies when the table has just gone from 4
  // rows in use to 3.
  if (!Table_ContainsRemovableData(table)) UIC_MarkFamilyStale(kFamilyObjects);
  return 1;
}

// Expects a user tabulation, since both branches assert on anything else; Table_HandleDoubleClick
// therefore tests the kind before calling. The removal is tested beforehand so that a key with
// nothing to remove beeps.
void Table_HandleEntryKey(GObj table, int add) {
  if (add)
    Table_AddEntryToUserTabulation(table);
  else if (Table_ContainsRemovableData(table))
    Table_RemoveEntryFromUserTabulation(table);
  else
    OS_Beep();
}

void Table_HandleDoubleClick(GObj table, int remove) {
  if (!Table_IsUserTabulation(table)) {
    OS_Beep();
    return;
  }
  Table_HandleEntryKey(table, !remove);
}

void UIC_AddTableData_actionProc(int32_t) {
  const GObj table = gSketch ? gSketch->selectionHead : kNullMemRef;
  if (!Table_IsUserTabulation(table)) return;
  const TableKindData* d = Table_Data(table);
  // Proposes the entries still outstanding from an earlier request, so that confirming unchanged
  // carries on with it; otherwise 10.
  const int32_t count = d->autoAddRemaining > 0 ? d->autoAddRemaining : 10;
  // The lower limit is normally 2, as a single entry has its own choice. If just one automatic
  // entry is outstanding, count is 1 and the limit drops to 1, so that the proposed number lies
  // within its own range.
  const int32_t lowest = std::min(count, 2);
  DlgItem items[kAddTableDataItems];
  items[kAddTableData_Choice] = DlgItem_Make(kDlgItem_ButtonGroup, kEnabledShown, 1);
  items[kAddTableData_Count] = DlgItem_Make(kDlgItem_Range, kEnabledShown, kMaxAutomaticEntries);
  items[kAddTableData_Count].SetWord(static_cast<uint32_t>(count));
  // For a range item, spare carries the lower limit and the last argument of DlgItem_Make the
  // upper one.
  items[kAddTableData_Count].spare = lowest;
  items[kAddTableData_Seconds] = DlgItem_Make(kDlgItem_Number, kEnabledShown);
  items[kAddTableData_Seconds].SetNumber(d->autoAddPeriodMs / 1000.0);
  if (!OS_InvokeDialog(kAddTableDataDialogType, items, nullptr, kAddTableDataHelp, 1)) return;
  // Tested again because the dialog has run in between and the answer from before it may no longer
  // hold.
  if (!Table_IsUserTabulation(table)) return;
  if (items[kAddTableData_Choice].Word() == 1) {
    // The dialog keeps the count in its range; a record that comes back outside it is held.
    const auto typed = static_cast<int32_t>(items[kAddTableData_Count].Word());
    TableKindData* t = Table_Data(table);
    // A typed 40 becomes 25 and a 0 becomes lowest. A word too large for int32_t turns negative in
    // the cast and so also ends at lowest.
    t->autoAddRemaining = std::clamp(typed, lowest, kMaxAutomaticEntries);
    t->autoAddPeriodMs = PeriodMilliseconds(items[kAddTableData_Seconds].Number());
    // Must follow the new period, from which the deadline is computed.
    RestartAutomaticAdding(table);
  } else {
    Table_AddEntryToUserTabulation(table);
  }
}

void UIC_RemoveTableData_actionProc(int32_t) {
  const GObj table = gSketch ? gSketch->selectionHead : kNullMemRef;
  if (!Table_IsUserTabulation(table)) return;
  DlgItem items[kRemoveTableDataItems];
  items[kRemoveTableData_Choice] = DlgItem_Make(kDlgItem_ButtonGroup, kEnabledShown, 1);
  items[kRemoveTableData_Table] = DlgItem_Make(kDlgItem_Object, 0);
  items[kRemoveTableData_Table].SetWord(table);
  if (!OS_InvokeDialog(kRemoveTableDataDialogType, items, nullptr, kRemoveTableDataHelp, 1)) return;
  if (items[kRemoveTableData_Choice].Word() != 1) {
    Table_RemoveEntryFromUserTabulation(table);
    return;
  }
  // Every entry goes. With previewing the live row opens again, empty; without, the first
  // data row goes too. Either way the constraint captures the current values afresh.
  const bool previewing = Table_Data(table)->dynamicPreviewing != 0;
  const bool hadEntries = Table_ContainsRemovableData(table) != 0;
  // The live row is the sole data row here, so there is nothing to remove. Without previewing the
  // work goes on even for a single data row, which is then replaced by current values.
  if (previewing && !hadEntries) return;
  Sketch_InvalidateGObj(table);
  // Keeps rows 0 and 1, the column widths and the headings.
  DropRowsAfter(table, 2);
  // Reopens row 2 as the live row. DropRowsAfter has emptied its cells, so the constraint below
  // starts from a blank row.
  if (previewing) Table_Data(table)->rowsUsed = 3;
  // Uses the answer taken before the rows were dropped; by now the table has no removable entry in
  // either case.
  if (hadEntries) UIC_MarkFamilyStale(kFamilyObjects);
  const int32_t remaining = Table_Data(table)->autoAddRemaining;
  // Paused during the reconstrain and restarted after it, as in
  // Table_RemoveEntryFromUserTabulation.
  Table_Data(table)->autoAddRemaining = 0;
  GObj_reconstrainAndRedraw(table);
  Table_Data(table)->autoAddRemaining = remaining;
  if (remaining != 0) RestartAutomaticAdding(table);
}

// --- Plot Table Data ---------------------------------------------------------------------

namespace {

// One entry of the column menus: a notation and whether it can be chosen.
struct ColumnEntry {
  // Owned by the entry list and freed in DisposeEntries; null where making it failed.
  MemRef notation;
  int32_t plottable;
};

// The dialog's record, and whether the dialog is running: one for the whole program.
DlgItem gPlotTableData[kPlotTableDataItems];
// True just while OS_InvokeDialog runs. Outside that time the record's handles are not valid, so
// the menu and preview functions test this flag before reading them.
bool gPlotTableDataRunning = false;

GObj PlotTable() { return static_cast<GObj>(gPlotTableData[kPlotTableData_Table].Word()); }
MemRef PlotEntries() { return static_cast<MemRef>(gPlotTableData[kPlotTableData_Entries].Word()); }

// Lets null through, so that callers can pass on a notation that could not be made and test the
// result once.
MemRef Styled(MemRef node) { return node ? GObjMFS_ApplyDefaultTextStyle(node) : kNullMemRef; }

MemRef LetterEntry(int32_t entry) {
  const MemRef text = MFS_NewTextNodeFromOSString(kFunctionNamesTable, entry);
  if (!text) return kNullMemRef;
  const MemRef italic = GObjMFS_ItalicizeIfPreferred(text);
  if (!italic) {
    // When no italic version comes back, the plain text node still belongs to this function.
    MFS_DisposeSubexpression(text);
    return kNullMemRef;
  }
  return Styled(italic);
}

// Takes the count from the size of the handle, so it needs no table. Null notations are skipped,
// which lets it clean up a list whose filling stopped on a failure.
void DisposeEntries(MemRef entries) {
  if (!entries) return;
  const size_t count = GMem_GetHandleSize(entries) / sizeof(ColumnEntry);
  for (size_t i = 0; i < count; ++i)
    if (const MemRef n = GMem_Ptr<ColumnEntry>(entries)[i].notation) MFS_DisposeSubexpression(n);
  GMem_DisposeHandle(entries);
}

// The chosen column of a coordinate's item, or 0 for none.
int32_t ChosenColumn(int32_t item) {
  const auto value = static_cast<int32_t>(gPlotTableData[item].Word());
  const GObj table = PlotTable();
  // Item 1 is the coordinate's letter, so column c sits at item c + 1. With numColumns 4, items 2
  // to 4 give columns 1 to 3, while 1 and 5 give 0.
  return table && value >= 2 && value < Table_Data(table)->numColumns + 1 ? value - 1 : 0;
}

// Called by MFS_StreamIn for the %1 and %2 places of the pair's format. It supplies a copy of the
// chosen column's title, which belongs to the tree once it has been added to a parent.
int32_t CoordinatePairInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                   MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  if (length != 1) return kMFSStream_SyntaxError;
  // The text comes in the encoding named by the options, so the one character is read as two bytes
  // or as one.
  const uint32_t which = options->encoding == kTextEncoding_UTF16 ? static_cast<const char16_t*>(text)[0]
                                                                  : static_cast<const unsigned char*>(text)[0];
  if (which != '1' && which != '2') return kMFSStream_SyntaxError;
  const int32_t column = ChosenColumn(which == '1' ? kPlotTableData_First : kPlotTableData_Second);
  const MemRef title = column ? Table_GetColumnLabel(PlotTable(), column, 0) : kNullMemRef;
  // Also taken when the item is still the coordinate's letter and no column is chosen. The error
  // ends the whole stream, so the caller gets no pair rather than half of one.
  if (!title) return kMFSStream_NoMemory;
  if (parent) {
    MFS_AddNewChild(parent, title);
    MFS_MarkNeedsReintegration(parent);
  }
  *node = title;
  return kMFSStream_OK;
}

// One plotted row: x and y, or r and θ. By the time a pair is stored, θ is in radians whatever the
// sketch's angle unit.
struct PlotPair {
  double first;
  double second;
};

// What ConstructTablePoint needs besides the index. It borrows the pairs, so the vector must
// outlive the construction call.
struct PlotConstruction {
  GObj system;
  int32_t relation;
  const std::vector<PlotPair>* pairs;
};

// Spreads the eight bytes of the double over two web cells, in memory order. If the second cell
// cannot be added, the first stays in the thread, and the caller disposes of the thread as a
// whole.
int AddDouble(WebThread* thread, double value) {
  WebCell cells[2];
  static_assert(sizeof cells == sizeof value);
  std::memcpy(cells, &value, sizeof value);
  return Web_AddCellToThread(thread, cells[0]) && Web_AddCellToThread(thread, cells[1]);
}

// Builds the point for one pair: the coordinate system is its single parent, and its data are four
// cells, two for each coordinate in order.
GObj ConstructTablePoint(int32_t index, void* clientData, uint16_t* outFlags) {
  const auto* c = static_cast<const PlotConstruction*>(clientData);
  const PlotPair& pair = (*c->pairs)[static_cast<size_t>(index)];
  WebThread parents = kEmptyThread, data = kEmptyThread;
  if (!Web_AddCellToThread(&parents, c->system) || !AddDouble(&data, pair.first) || !AddDouble(&data, pair.second)) {
    // Either thread may be partly filled at this point, so both are disposed; after this test they
    // are handed over to the creation call.
    Web_DisposeThread(&parents);
    Web_DisposeThread(&data);
    return kNullMemRef;
  }
  const GObj point = GObj_CreateFromRelation(c->relation, nullptr, parents, data, 1, 0, outFlags);
  if (point) Label_AutoShowNewPointLabel(point);
  return point;
}

}  // namespace

int PlotTableData_IsPlottableColumn(GObj table, int32_t column) {
  if (!Table_IsTable(table)) {
    Porvane_Assert(0, 2, "PlotTableData_IsPlottableColumn() called with no table.");
    return 0;
  }
  // Column 0 holds row heights and no data, so the legal columns run from 1 to numColumns - 1.
  if (column <= 0 || column >= Table_Data(table)->numColumns) {
    Porvane_Assert(0, 2, "PlotTableData_IsPlottableColumn() called with illegal column.");
    return 0;
  }
  double value = 0;
  // The first number found settles it. A column with some text cells still counts, because the
  // plot skips rows it cannot read.
  for (int32_t r = 2; r < Table_Data(table)->rowsUsed; ++r)
    if (Table_GetDatumAsNumber(table, r, column, &value)) return 1;
  return 0;
}

int PlotTableData_GetColumnsToPlot(GObj table, int32_t* first, int32_t* second, int32_t* polar) {
  const int32_t columns = Table_Data(table)->numColumns;
  // Room for the four letters and one entry for each column but column 0. With numColumns 3 that
  // is 6 entries: 0 to 3 the letters, 4 and 5 the columns 1 and 2.
  const MemRef entries = GMem_NewHandle(static_cast<uint32_t>((columns + kLetterEntries - 1) * sizeof(ColumnEntry)),
                                        1, "PlotTableData_GetColumnsToPlot:ColumnInfo", 0);
  if (!entries) return 0;
  bool complete = true;
  const int32_t letters[kLetterEntries] = {kXText, kYText, kRText, kThetaText};
  for (int32_t i = 0; i < kLetterEntries; ++i) {
    const MemRef n = LetterEntry(letters[i]);
    // Stored even when null, so that DisposeEntries can free whatever was made before a failure.
    // The 0 keeps the letter from being chosen.
    GMem_Ptr<ColumnEntry>(entries)[i] = {n, 0};
    complete = complete && n;
  }
  int32_t defaults[2] = {0, 0};
  int32_t found = 0;
  for (int32_t c = 1; c < columns && complete; ++c) {
    const MemRef title = Table_GetColumnLabel(table, c, 1);
    const int32_t plottable = PlotTableData_IsPlottableColumn(table, c);
    // Column c goes to index c + 3. The menu shows it as item c + 1 and finds it again at item +
    // 2, so the two sums must change together.
    GMem_Ptr<ColumnEntry>(entries)[c + kLetterEntries - 1] = {Styled(title), plottable};
    complete = title != kNullMemRef;
    // The first two numeric columns become the proposal, in table order.
    if (plottable && found < 2) defaults[found++] = c;
  }
  if (!complete) {
    // Ends with the same 0 as a cancelled dialog, so the caller plots nothing.
    DisposeEntries(entries);
    return 0;
  }
  if (found == 0) {
    DisposeEntries(entries);
    SoftError_ReportUserError(kNoPlottableDataError, 1);
    return 0;
  }
  // With a single numeric column, both coordinates propose it.
  if (found == 1) defaults[1] = defaults[0];
  // A second run would overwrite the record, and with it the entry list the running dialog still
  // reads. The new list is freed and the record left alone.
  if (gPlotTableDataRunning) {
    Porvane_Assert(0, 2, "PlotTableData dialog is not re-entrant!");
    DisposeEntries(entries);
    return 0;
  }
  for (int32_t k = 0; k < 2; ++k) {
    DlgItem& item = gPlotTableData[k == 0 ? kPlotTableData_First : kPlotTableData_Second];
    // The upper limit is numColumns: one item for the letter and one for each data column.
    // PlotTableData_GetColumnPopupMenuItem reads it back from extra as the item count.
    item = DlgItem_Make(kDlgItem_Range, kEnabledShown, columns);
    item.SetWord(static_cast<uint32_t>(defaults[k] + 1));
    item.spare = 1;
  }
  gPlotTableData[kPlotTableData_Polar] = DlgItem_Make(kDlgItem_Choice, 0, 1);
  gPlotTableData[kPlotTableData_Polar].SetWord(*polar ? 1 : 0);
  // Puts the list where PlotEntries can find it while the dialog asks for menu items.
  gPlotTableData[kPlotTableData_Entries] = DlgItem_Make(kDlgItem_Private, 0);
  gPlotTableData[kPlotTableData_Entries].SetWord(entries);
  gPlotTableData[kPlotTableData_Table] = DlgItem_Make(kDlgItem_Object, 0);
  gPlotTableData[kPlotTableData_Table].SetWord(table);
  gPlotTableDataRunning = true;
  const int confirmed = OS_InvokeDialog(kPlotTableDataDialogType, gPlotTableData, nullptr, kPlotTableDataHelp, 1);
  // Cleared before the entries are freed, so that no menu request can reach a disposed list.
  gPlotTableDataRunning = false;
  if (confirmed) {
    *polar = gPlotTableData[kPlotTableData_Polar].Word() == 1 ? 1 : 0;
    *first = static_cast<int32_t>(gPlotTableData[kPlotTableData_First].Word()) - 1;
    *second = static_cast<int32_t>(gPlotTableData[kPlotTableData_Second].Word()) - 1;
  }
  DisposeEntries(entries);
  // The record outlives this call, so it must not keep the disposed list or the table.
  gPlotTableData[kPlotTableData_Entries].SetWord(kNullMemRef);
  gPlotTableData[kPlotTableData_Table].SetWord(kNullMemRef);
  return confirmed;
}

// Returns a notation that still belongs to the entry list; the caller must not dispose of it.
MemRef PlotTableData_GetColumnPopupMenuItem(int32_t which, int32_t item, int32_t* plottable) {
  *plottable = 0;
  if (!gPlotTableDataRunning) {
    Porvane_Assert(0, 2,
                   "PlotTableData_GetColumnPopupMenuItem() called outside dynamic scope of Plot Table Data dialog.");
    return kNullMemRef;
  }
  const int32_t count = gPlotTableData[kPlotTableData_First].extra;
  if (item < 1 || item > count) {
    Porvane_Assert(0, 2, "PlotTableData_GetColumnPopupMenuItem() called w/item out of range.");
    return kNullMemRef;
  }
  const ColumnEntry* entries = GMem_Ptr<ColumnEntry>(PlotEntries());
  if (item == 1) {
    // Read on each request, so the letters follow the polar choice as the user changes it. For the
    // second coordinate in polar form the index is 2 + 1 = 3, which is θ.
    const bool polar = gPlotTableData[kPlotTableData_Polar].Word() == 1;
    // x, y, r, θ in that order.
    return entries[(polar ? 2 : 0) + (which == 1 ? 0 : 1)].notation;
  }
  // Item 2 is column 1 and lies at index 4, right after the four letters.
  const ColumnEntry& entry = entries[item + 2];
  *plottable = entry.plottable;
  return entry.notation;
}

// Builds a new tree on each call, unlike the menu items, so the caller owns the result. Null means
// that a column is not chosen or that memory ran out.
MemRef PlotTableData_GetCurrentCoordinatePairMFS() {
  if (!gPlotTableDataRunning) {
    Porvane_Assert(0, 2,
                   "PlotTableData_GetCurrentCoordinatePairMFS() called outside dynamic scope of Plot Table Data "
                   "dialog.");
    return kNullMemRef;
  }
  static const char kPair[] = "<(<H<%1><T', '><%2>>>";
  MFS_StreamInOptions options{CoordinatePairInternalizer, nullptr, kTextEncoding_WindowsLatin1, 0, 0};
  MemRef tree = kNullMemRef;
  if (MFS_StreamIn(&tree, kPair, &options) != kMFSStream_OK) {
    // A failed stream can leave a partial tree behind, which is freed here.
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return Styled(tree);
}

void UIC_PlotTableData_actionProc(int32_t) {
  const GObj table = gSketch ? gSketch->selectionHead : kNullMemRef;
  if (!Table_IsTable(table)) {
    Porvane_Assert(0, 2, "UIC_PlotTableData_actionProc() called with no table.");
    return;
  }
  // The command plots one table, so nothing else may be selected along with it.
  if (GObj_Deref(table)->nextSelected != kNullMemRef) {
    Porvane_Assert(0, 2, "UIC_PlotTableData_actionProc() called with multiple selections.");
    return;
  }
  int created = 0;
  // Passes 0 where the call after the dialog passes 1: at this stage it just looks for a marked
  // system, whose grid form gives the proposed polar setting. A cancelled dialog thus leaves the
  // sketch as it was.
  const GObj existing = GetMarkedCoordSys(kGridForm_Square, 0, &created, nullptr, nullptr);
  int32_t polar = existing && CoordSys_Data(existing)->gridForm == kGridForm_Polar ? 1 : 0;
  int32_t first = 0, second = 0;
  if (!PlotTableData_GetColumnsToPlot(table, &first, &second, &polar)) return;
  const int32_t columns = Table_Data(table)->numColumns;
  // A coordinate left on its letter comes back as 0 and ends the command here.
  if (first <= 0 || first >= columns || second <= 0 || second >= columns) return;
  const bool toRadians = polar && Sketch_GetAngleUnit() != kAngleUnit_Radians;
  std::vector<PlotPair> pairs;
  double largest[2] = {0, 0};
  for (int32_t r = 2; r < Table_Data(table)->rowsUsed; ++r) {
    PlotPair pair{};
    if (!Table_GetDatumAsNumber(table, r, first, &pair.first) || !Table_GetDatumAsNumber(table, r, second, &pair.second))
      continue;
    // Converted before the largest values are taken, so those are in radians too: 90 degrees
    // counts as about 1.5708.
    if (toRadians) pair.second *= kDegreesToRadians;
    // A point must have a place: a number too large to be one plots nothing.
    if (!std::isfinite(pair.first) || !std::isfinite(pair.second)) continue;
    // Magnitudes, so that -12 outweighs 5. They go to GetMarkedCoordSys below with the extent of
    // the data.
    largest[0] = std::max(largest[0], std::fabs(pair.first));
    largest[1] = std::max(largest[1], std::fabs(pair.second));
    pairs.push_back(pair);
  }
  // Possible even when both columns are plottable: if one has its number in row 2 and the other in
  // row 3, no row gives a pair.
  if (pairs.empty()) {
    SoftError_ReportUserError(kNoPlottableDataError, 1);
    return;
  }
  const GObj system = GetMarkedCoordSys(polar ? kGridForm_Polar : kGridForm_Square, 1, &created, &largest[0], &largest[1]);
  if (!system) return;
  PlotConstruction construction{system, polar ? PlotFixedRhoFixedTheta_C : PlotFixedXFixedY_C, &pairs};
  // The constructor takes a 16-bit count. Of 70,000 pairs the first 65,535 are plotted; a bare
  // cast would wrap to 4,464.
  const auto count = static_cast<uint16_t>(std::min<size_t>(pairs.size(), UINT16_MAX));
  // ConstructTablePoint is called once for each index below count, and construction and pairs are
  // locals that it reads through the pointer. GObj_RevertConstructedObject is passed along for
  // taking a constructed point back.
  multiObjectConstructor(1, 0, count, ConstructTablePoint, GObj_RevertConstructedObject, &construction, -1);
}
