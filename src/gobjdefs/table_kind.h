// Tables: objects that show the values of their parents in columns, one row per captured
// moment. A user tabulation (relation 105) gains rows by command or automatically; a table
// of iterated values (relation 106) is filled by the iteration, one row per level.
//
// The cells are one block of rows x columns records, row by row. Row 0 and column 0 hold
// no notation: their metric words are the column widths and the row heights. Row 1 holds
// the titles; for a user tabulation the metric word of a title remembers the change counter
// of its parent at its last capture.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct TableCell {
  MemRef notation;  // none for an empty cell
  int32_t metric;
  int32_t reserved[2];
};
static_assert(sizeof(TableCell) == 16, "a cell is four 32-bit words");

// The kind data after the object header.
struct TableKindData {
  int32_t rowsUsed;       // counting the two header rows
  int32_t rowsAllocated;  // rows for which cells exist
  int32_t numColumns;     // parents + 1
  int32_t dynamicPreviewing;
  MemRef cells;           // none when nothing is allocated
  int32_t tableWidth;
  int32_t tableHeight;
  uint64_t autoAddDeadline;
  int32_t autoAddRemaining;
  int32_t autoAddPeriodMs;
  int32_t iteratedLevels;
};

constexpr uint32_t kTableRecordBytes = kGObjHeaderBytes + sizeof(TableKindData);

// What an archive gives a new table.
struct TableArchiveData {
  int32_t left;
  int32_t top;
  int32_t rows;
  int32_t columns;
  MemRef cells;  // rows x columns cells; none when empty
  int32_t dynamicPreviewing;
};

constexpr int32_t kTableInitialRows = 10;   // a new user tabulation, and its growth step
constexpr int32_t kTableMaxIteratedRows = 23;
constexpr int32_t kTableMaxRowsUsed = 0xFFFF;  // the archive counts rows in 16 bits
constexpr int32_t kTableMaxBottom = 30000;     // screen rectangles are 16-bit
constexpr int32_t kTableMaxRight = 30000;

inline TableKindData* Table_Data(GObj table) { return GObj_KindData<TableKindData>(table); }
bool Table_IsTable(GObj gobj);
bool Table_IsUserTabulation(GObj gobj);
bool Table_IsIteratedValuesTable(GObj gobj);

// The cell record; null outside the allocated cells.
TableCell* Table_GetCell(GObj table, int32_t row, int32_t column);
// Allocates or resizes the cell block to rows x columns; new rows are empty, rows dropped
// have their notations disposed. The block's capacity grows geometrically, so adding rows
// one by one is not quadratic. 1 on success; on failure nothing changes.
int ReallocateData(GObj table, int32_t rows, int32_t columns);
// Disposes every notation of the block's first count cells, then the block.
void Table_DisposeCellBlock(MemRef cells, int64_t count);
// Disposes every cell's notation and the cell block of the table.
void Table_DisposeCells(GObj table);

// Kind slots.
struct OS_DrawingWindow;
struct OutputContext;
struct MetaTextMethods;
struct MFS_Style;
int TableKind_postAllocInit(GObj table, void* archiveData);
// Printing and pictures: the bounds mapped to the page and every cell measured for the
// output while it is drawn; the screen's measures come back when the output is done.
void TableKind_PrintRender(OS_DrawingWindow* window, GObj table, OutputContext* context);
void TableKind_ExportDone(GObj table);
void TableKind_preDispose(GObj table);
void TableKind_DebugPrint(int32_t logFile, GObj table);
int32_t TableKind_GetFormattingAbilities_UTIL(GObj table);
int32_t TableKind_DefaultColorSlot(GObj table);

// The rows and columns an archive of the table stores: a user tabulation's used rows (only
// its widths and titles while a tool is made from the selection), nothing for a table of
// iterated values or one without cells.
void Table_GetArchiveDimensions(GObj table, int32_t* rows, int32_t* columns);

// Levels of the iteration a table of iterated values shows for its map (parent 0).
int32_t Table_IteratedLevelsOfMap(GObj table);

// Layout. Every width and height includes the cell padding.
// Replaces the cell (the old notation is disposed, the new one taken over) and re-measures
// its row and column when needed; 1 when the table's size changed. A cell outside the table
// disposes the notation.
int Table_SetCell(GObj table, int32_t row, int32_t column, MemRef notation);
// Recomputes a column's width (0 < column < numColumns) or a row's height (0 < row <
// rowsUsed) from its cells; 1 when it changed.
int RecomputeColumnWidthFromDataCells(GObj table, int32_t column);
int RecomputeRowHeightFromDataCells(GObj table, int32_t row);
// tableWidth, tableHeight and the bounds from the metrics; right and bottom stay within 30000.
void Table_RecomputeBounds(GObj table);
// Marks every cell dirty, re-measures every row and column and recomputes the bounds; with
// a window, cells are measured on it (an output's own fonts), else on the screen.
void Table_RemeasureAllCells(GObj table, OS_DrawingWindow* window = nullptr);
// Fills the empty titles; 1 when the size changed.
int Table_RefreshColumnTitles(GObj table);
// A new notation tree with the column's title, or none.
MemRef Table_GetColumnLabel(GObj table, int32_t column, int italic);
// A new notation tree of the object's current value as its text service shows it, or none.
MemRef Table_GetMetaMeasureAppearance(GObj gobj);

// Rows.
// Opens one more row of a user tabulation and captures the current values into it; 0 when
// no row could be added (memory, or the 65,535 rows an archive can count).
int Table_AddNewRow(GObj table);
// Drops the last row, its cells disposed.
void Table_DisposeLastRowData(GObj table);
// Prepares the rows of a table of iterated values for levels levels; 1 on success.
int Table_AllocateRowsForIteratedValues(GObj table, int32_t levels);
// Fills the row of the level (level number n) with the parents' current values.
void Table_CaptureIteratedValuesSample(GObj table, int32_t level, int32_t n);
void Table_SetDynamicPreviewing(GObj table, int on);

// Text services: the style every cell is measured and drawn in, and the titles rebuilt when
// the table comes back into its sketch (its parents' names may have changed meanwhile).
MFS_Style* Table_GetTextStyleRecord(GObj table);
void Table_SetTextStyle(GObj table, const MFS_Style* style);
int Table_MustRebuildTextOnStateChange(GObj table, int32_t changeKind);
void Table_RebuildOnStateChange(GObj table);
extern const MetaTextMethods gTableTextMethods;

// Which objects can be columns: measurements, multi-value measurements and captions whose
// kind serves its value as text; and whether a new table of iterated values takes one (not
// when it is hidden, nor a plain caption).
int Table_IsTabulatableGObj(GObj gobj);
int Table_ShouldTabulateGObj(GObj gobj);

// Constraints of relations 105 and 106.
void UserStorageTableConstraint(GObj table, const GObj* parents);
void IteratedValuesTableConstraint(GObj table, const GObj* parents);

// Text.
// 1 with *out when the cell's plain text begins with a number (up to the first character
// that cannot be part of one); 0 for an empty cell, a text of 512 bytes or more, or one
// that does not read as a number.
int Table_GetDatumAsNumber(GObj table, int32_t row, int32_t column, double* out);
// The table as 8-bit text in a new block (NUL-terminated; *length counts the NUL): the
// titles when asked, then the data rows, each cell's plain text (cut to its number unless
// whole; "…" for a text of 512 bytes or more) with the separators between columns and after
// rows. None when there is nothing to write.
MemRef Table_ConvertToText(GObj table, int titles, int whole, const char* columnSeparator, const char* rowSeparator,
                           uint32_t* length);
