// The table kind's record: its cell block, setting up a new or read table, and disposal.
#include "gobjdefs/table_kind.h"

#include <algorithm>
#include <cstring>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "iterate/iterate_map_data.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/web.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"

namespace {

// A multiple of the 16-byte cell: room for 134,217,727 cells, with the size still within a signed
// 32-bit number.
constexpr uint64_t kMaxCellBlockBytes = 0x7FFFFFF0u;
constexpr int32_t kBackgroundContrastSlot = 9;

int32_t ParentCount(GObj gobj) {
  WebShortType count = 0;
  Web_GetThreadCellsAndLength(GObj_Deref(gobj)->parents, &count);
  return count;
}

int32_t SourceMode() { return gSketch ? gSketch->newGObjSource : kGObjSource_Interactive; }

// Clears the cells from up to but not including to; an empty or reversed range does nothing. A
// zeroed cell has no notation and a metric of 0.
void ClearCells(TableCell* cells, int64_t from, int64_t to) {
  if (to > from) std::memset(cells + from, 0, static_cast<size_t>(to - from) * sizeof(TableCell));
}

// Leaves an empty rectangle at the point, with no width or height yet.
void PlaceAtDefault(GObj table) {
  INT_Point at{};
  GObject_GetNextDefaultPosition(&at, TableKind);
  INT_Rect& bounds = GObj_Deref(table)->bounds;
  bounds.left = bounds.right = at.x;
  bounds.top = bounds.bottom = at.y;
}

}  // namespace

bool Table_IsTable(GObj gobj) { return gobj && GObj_Deref(gobj)->kind == TableKind; }
bool Table_IsUserTabulation(GObj gobj) { return Table_IsTable(gobj) && GObj_Deref(gobj)->relation == UserTabulation_C; }
bool Table_IsIteratedValuesTable(GObj gobj) {
  return Table_IsTable(gobj) && GObj_Deref(gobj)->relation == IteratedValuesTable_C;
}

// The limit is the allocated rows, not the used ones, so a row can be reached before it counts as
// used. With 4 columns, row 2, column 1 is cell 2 * 4 + 1 = 9.
TableCell* Table_GetCell(GObj table, int32_t row, int32_t column) {
  const TableKindData* d = Table_Data(table);
  if (!d->cells || row < 0 || column < 0 || row >= d->rowsAllocated || column >= d->numColumns) return nullptr;
  return GMem_Ptr<TableCell>(d->cells) + static_cast<int64_t>(row) * d->numColumns + column;
}

void Table_DisposeCellBlock(MemRef cells, int64_t count) {
  if (!cells) return;
  // The count can come from an archive, so it is cut to the cells the block really has room for.
  const int64_t held = GMem_GetHandleSize(cells) / sizeof(TableCell);
  count = std::min(count, held);
  for (int64_t i = 0; i < count; ++i) {
    const MemRef notation = GMem_Ptr<TableCell>(cells)[i].notation;
    if (notation) MFS_DisposeSubexpression(notation);
  }
  GMem_DisposeHandle(cells);
}

// The table lets go of the block and zeroes its counts before anything is disposed, so it never
// refers to cells that are going away. A second call finds no block and does nothing.
void Table_DisposeCells(GObj table) {
  TableKindData* d = Table_Data(table);
  const MemRef cells = d->cells;
  const int64_t count = static_cast<int64_t>(d->rowsAllocated) * d->numColumns;
  d->cells = kNullMemRef;
  d->rowsAllocated = d->numColumns = d->rowsUsed = 0;
  Table_DisposeCellBlock(cells, count);
}

int ReallocateData(GObj table, int32_t rows, int32_t columns) {
  if (rows < 0 || columns < 0) return 0;
  TableKindData* d = Table_Data(table);
  const int64_t count = static_cast<int64_t>(rows) * columns;
  const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(TableCell);
  if (bytes > kMaxCellBlockBytes) return 0;
  // A cell's place is row * columns + column, so another column count would put the existing cells
  // under the wrong rows and columns.
  if (d->cells && columns != d->numColumns && count != 0) {
    Porvane_Assert(0, 2, "ReallocateData() not yet capable of adding or removing columns of existing data.");
    return 0;
  }
  // Asking for no cells is a success and also resets the column count to 0.
  if (count == 0) {
    Table_DisposeCells(table);
    return 1;
  }
  const int32_t oldRows = d->cells ? d->rowsAllocated : 0;
  // Rows dropped give up their notations first.
  if (d->cells && rows < oldRows) {
    TableCell* cells = GMem_Ptr<TableCell>(d->cells);
    for (int64_t i = count; i < static_cast<int64_t>(oldRows) * columns; ++i) {
      if (cells[i].notation) MFS_DisposeSubexpression(cells[i].notation);
      cells[i].notation = kNullMemRef;
    }
  }
  MemRef cells = d->cells;
  if (cells) {
    // The block keeps room beyond the rows in use; it grows by half again when it is full,
    // so adding rows one at a time copies each cell a bounded number of times.
    const uint64_t capacity = GMem_GetHandleSize(cells);
    if (bytes > capacity) {
      // With 3 columns, 10 rows fill 480 bytes. An 11th needs 528, so 720 are asked for, enough
      // for 15 rows; if that is refused, exactly 528 are tried before giving up.
      const uint64_t grown = std::min<uint64_t>(std::max<uint64_t>(bytes, capacity + capacity / 2), kMaxCellBlockBytes);
      if (!GMem_SetHandleSize(&cells, static_cast<uint32_t>(grown), 0) &&
          (grown == bytes || !GMem_SetHandleSize(&cells, static_cast<uint32_t>(bytes), 0)))
        return 0;
    }
  } else {
    cells = GMem_NewHandle(static_cast<uint32_t>(bytes), 0, "ReallocateData:TableData", 0);
    if (!cells) return 0;
  }
  // The record is fetched again after the allocation, and the handle is stored only now, so a
  // failed request leaves the table with its old block and counts.
  d = Table_Data(table);
  d->cells = cells;
  d->rowsAllocated = rows;
  d->numColumns = columns;
  // Spare room and rows dropped earlier may hold old bytes, so each row is cleared when it comes
  // into use, not when the room is obtained.
  if (rows > oldRows)
    ClearCells(GMem_Ptr<TableCell>(cells), static_cast<int64_t>(oldRows) * columns, count);
  // Shrinking pulls the used rows down with it; after growth it is for the caller to raise them.
  if (d->rowsUsed > rows) d->rowsUsed = rows;
  return 1;
}

int32_t Table_IteratedLevelsOfMap(GObj table) {
  const GObj map = GObj_GetParent(table, 0);
  if (!map || GObj_Deref(map)->kind != MapKind) return 1;
  const MapKindData* m = Map_Data(map);
  // One map gives one image per level; m maps give m^i images at level i.
  int64_t images = 0;
  // Two maps at depth 3 give 2 + 4 + 8 = 14 images and a result of 15; one map at depth 3 gives 4.
  // Sums stop at INT32_MAX instead of overflowing, and a table without a map parent gets 1.
  if (m->mapCount <= 1) {
    images = m->depth;
  } else {
    int64_t power = 1;
    for (uint32_t i = 1; i <= m->depth && images < INT32_MAX; ++i) {
      power = std::min<int64_t>(power * m->mapCount, INT32_MAX);
      images = std::min<int64_t>(images + power, INT32_MAX);
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(images + 1, INT32_MAX));
}

int TableKind_postAllocInit(GObj table, void* archiveData) {
  auto* archive = static_cast<TableArchiveData*>(archiveData);
  // No table was made, so nobody else will adopt the cells: they are disposed here and the record
  // forgets them.
  if (!table) {
    if (archive) {
      Table_DisposeCellBlock(archive->cells, static_cast<int64_t>(archive->rows) * archive->columns);
      archive->cells = kNullMemRef;
    }
    return 0;
  }
  TableKindData* d = Table_Data(table);
  *d = TableKindData{};
  const int32_t parents = ParentCount(table);
  const int32_t relation = GObj_Deref(table)->relation;
  if (relation != UserTabulation_C && relation != IteratedValuesTable_C)
    Porvane_Assert(0, 1, "TableKind_postAllocInit() doesn't know how many columns in this table.");
  if (relation == IteratedValuesTable_C) {
    const int32_t levels = Table_IteratedLevelsOfMap(table);
    // The levels are cut to 21 and the two header rows added: 15 levels give 17 rows, 100 give 23.
    const int32_t rows = std::min(levels, kTableMaxIteratedRows - 2) + 2;
    const int ok = ReallocateData(table, rows, parents + 1);
    // When the allocation fails, the table is still set up, but with no used rows.
    Table_Data(table)->rowsUsed = ok ? rows : 0;
    if (archive) {
      // Nothing is stored for these tables; the iteration refills them.
      Table_DisposeCellBlock(archive->cells, static_cast<int64_t>(archive->rows) * archive->columns);
      archive->cells = kNullMemRef;
    }
  } else if (archive) {
    // A damaged or mismatched archive refuses the object; its cells go with it.
    const int64_t count = static_cast<int64_t>(archive->rows) * archive->columns;
    // The columns must match the parents this table really has: with 2 parents and 5 rows, 3
    // columns are required and the block must hold at least 15 cells, or 240 bytes. An empty
    // archive must come without a block.
    const bool fits = archive->columns == parents + 1 && archive->rows >= 0 && archive->rows <= kTableMaxRowsUsed &&
                      (count == 0 ? !archive->cells
                                  : archive->cells && GMem_GetHandleSize(archive->cells) >= count * sizeof(TableCell));
    if (!fits) {
      Table_DisposeCellBlock(archive->cells, count);
      archive->cells = kNullMemRef;
      return 0;
    }
    d->rowsUsed = d->rowsAllocated = archive->rows;
    d->numColumns = archive->columns;
    d->cells = archive->cells;
    // The table owns the block from here on; clearing the archive's handle keeps it from being
    // disposed twice.
    archive->cells = kNullMemRef;
    // Row 1 exists only from two rows up. Just the notations go; the metric words stay.
    if (d->rowsUsed >= 2 && (SourceMode() == kGObjSource_PlayingTool || SourceMode() == kGObjSource_Pasting)) {
      // The titles are rebuilt for the new parents.
      for (int32_t c = 0; c < d->numColumns; ++c) {
        TableCell* cell = Table_GetCell(table, 1, c);
        if (cell->notation) MFS_DisposeSubexpression(cell->notation);
        cell->notation = kNullMemRef;
      }
    }
  } else {
    // Ten rows are allocated but only the widths and the titles are in use, so the first captures
    // need no new memory.
    if (!ReallocateData(table, kTableInitialRows, parents + 1)) return 0;
    Table_Data(table)->rowsUsed = 2;
  }
  d = Table_Data(table);
  // Automatic adding is not restored from an archive: every table starts with none pending and a
  // period of one second.
  d->autoAddRemaining = 0;
  d->autoAddPeriodMs = 1000;
  if (archive) {
    // A playing tool makes a new object, so the stored position is not used; in other modes the
    // table returns to its stored corner.
    if (SourceMode() == kGObjSource_PlayingTool) {
      PlaceAtDefault(table);
    } else {
      INT_Rect& bounds = GObj_Deref(table)->bounds;
      bounds.left = bounds.right = archive->left;
      bounds.top = bounds.bottom = archive->top;
    }
    Table_Data(table)->dynamicPreviewing = archive->dynamicPreviewing != 0;
  } else {
    PlaceAtDefault(table);
    d = Table_Data(table);
    d->iteratedLevels = 0;
    d->dynamicPreviewing = relation == UserTabulation_C ? 1 : 0;
  }
  return 1;
}

void TableKind_preDispose(GObj table) { Table_DisposeCells(table); }

void TableKind_DebugPrint(int32_t logFile, GObj) { Log_WriteString(logFile, "Table "); }

int32_t TableKind_GetFormattingAbilities_UTIL(GObj) { return isColorable_FormatAbility; }

int32_t TableKind_DefaultColorSlot(GObj) { return kBackgroundContrastSlot; }

// Measuring, writing and the stored counts all rely on this answer, so a change here alters all
// three together. The limit keeps the row count within its 16-bit field.
void Table_GetArchiveDimensions(GObj table, int32_t* rows, int32_t* columns) {
  const TableKindData* d = Table_Data(table);
  *rows = *columns = 0;
  if (!Table_IsUserTabulation(table) || !d->cells) return;
  *rows = std::min(d->rowsUsed, kTableMaxRowsUsed);
  *columns = d->numColumns;
  if (SourceMode() == kGObjSource_RecordingTool) *rows = std::min(*rows, 2);
}
