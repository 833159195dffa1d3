// Table layout and capture: measuring cells, column widths and row heights, the bounds,
// titles, the values shown in cells, and the constraints that keep them current.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "books/embedded_text.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/table_kind.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_measured_copy.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_ticks.h"
#include "porvane/string_tables.h"
#include "porvane/ui_metrics.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

constexpr int32_t kInterfaceTexts = 3;
constexpr int32_t kLevelEntry = 22;     // "n"
constexpr int32_t kEllipsisEntry = 30;  // "…"

int32_t LineWidth() { return gDrawMetricTableCellInset; }
int32_t PadH() { return gDrawMetricTableInset6; }
int32_t PadV() { return gDrawMetricTableInset2; }

int32_t ParentCount(GObj gobj) {
  WebShortType count = 0;
  Web_GetThreadCellsAndLength(GObj_Deref(gobj)->parents, &count);
  return count;
}

// The output that cells are measured on while a table is printed; none: the screen.
OS_DrawingWindow* sMeasuringWindow = nullptr;

struct CellSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Tables whose cells were last measured for an output (a page being printed) rather than
// the screen, until they are measured for the screen again. Few at a time; a disposed
// table left here only goes without the twins below.
std::vector<GObj> sMeasuredForOutput;

bool MeasuredForScreen(GObj table) {
  return !sMeasuringWindow &&
         std::find(sMeasuredForOutput.begin(), sMeasuredForOutput.end(), table) == sMeasuredForOutput.end();
}

// An empty cell measures 0 x 0; a notation is measured in the table's text style when its
// metrics are not clean.
CellSize Measure(GObj table, MemRef notation) {
  if (!notation) return {};
  if (MFS_Node(notation)->metricsState != kMFSMetricsClean) {
    MFS_Style* style = &GObj_Deref(table)->textStyle;
    MFS_Style_ValidateRange(style, 1, 0);
    OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, sMeasuringWindow);
    const MFSDrawContext context = MFS_MakeDrawContext(port, &GObj_Deref(table)->textStyle);
    MFS_EnsureMeasured(notation, &context);
    OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, sMeasuringWindow, port);
  }
  const MFSMetrics& m = MFS_Node(notation)->metrics;
  return {m.width + m.overhang + 2 * PadH(), m.ascent + m.descent + 2 * PadV()};
}

MemRef CellNotation(GObj table, int32_t r, int32_t c) {
  const TableCell* cell = Table_GetCell(table, r, c);
  return cell ? cell->notation : kNullMemRef;
}
int32_t Metric(GObj table, int32_t r, int32_t c) {
  const TableCell* cell = Table_GetCell(table, r, c);
  return cell ? cell->metric : 0;
}
void SetMetric(GObj table, int32_t r, int32_t c, int32_t value) {
  if (TableCell* cell = Table_GetCell(table, r, c)) cell->metric = value;
}

MemRef TextNode(const char* text) { return MFS_NewTextNodeA(text, static_cast<int32_t>(std::strlen(text)), kNullMemRef); }

// x0 is titled xn and x1 xn+1 in a table of iterated values.
void TitleIteratedSubscript(MemRef title) {
  if (!title || MFS_Node(title)->kind != kMFSKind_Subscript) return;
  const MemRef base = MFS_Node(title)->firstChild;
  const MemRef sub = base ? MFS_Node(base)->nextSibling : kNullMemRef;
  if (!sub || MFS_Node(sub)->kind != kMFSKind_Text) return;
  int32_t length = 0;
  const MemRef text = MetaTextNode_GetText(sub, &length);
  if (!text || length != 1) return;
  const char16_t digit = GMem_Ptr<char16_t>(text)[0];
  if (digit != u'0' && digit != u'1') return;
  char n[16] = {};
  GetOS_StringAsCStringOptionallyAsserting(kInterfaceTexts, kLevelEntry, n, 12, 0);
  if (!n[0]) n[0] = 'n';
  if (digit == u'1') std::strcat(n, "+1");
  MetaTextNode_SetTextA(sub, n, static_cast<int32_t>(std::strlen(n)));
  MFS_MarkNodeMetricsDirty_UTIL(sub);
}

// The node in italics when the sketch prefers italic labels (none when that fails).
MemRef Italic(MemRef node) {
  if (!node) return kNullMemRef;
  const MemRef styled = GObjMFS_ItalicizeIfPreferred(node);
  if (!styled) MFS_DisposeSubexpression(node);
  return styled;
}

}  // namespace

int RecomputeColumnWidthFromDataCells(GObj table, int32_t column) {
  const TableKindData* d = Table_Data(table);
  if (column <= 0 || column >= d->numColumns) {
    Porvane_Assert(0, 2, "RecomputeColumnWidthFromDataCells() called with invalid column.");
    return 0;
  }
  int32_t width = 0;
  for (int32_t r = 1; r < Table_Data(table)->rowsUsed; ++r)
    width = std::max(width, Measure(table, CellNotation(table, r, column)).width);
  if (Metric(table, 0, column) == width) return 0;
  SetMetric(table, 0, column, width);
  return 1;
}

int RecomputeRowHeightFromDataCells(GObj table, int32_t row) {
  const TableKindData* d = Table_Data(table);
  if (row <= 0 || row >= d->rowsUsed) {
    Porvane_Assert(0, 2, "RecomputeRowHeightFromDataCells() called with invalid row.");
    return 0;
  }
  int32_t height = 0;
  for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c)
    height = std::max(height, Measure(table, CellNotation(table, row, c)).height);
  if (Metric(table, row, 0) == height) return 0;
  SetMetric(table, row, 0, height);
  return 1;
}

namespace {

// The column's widest cell was replaced by a narrower one: its width is the widest cell left,
// and the scan ends at a cell as wide as the old width, since none is wider. A drag that
// changes the widest of many equally wide values stops at the first of the others.
int NarrowColumn(GObj table, int32_t column, int32_t oldWidth) {
  int32_t width = 0;
  for (int32_t r = 1; r < Table_Data(table)->rowsUsed; ++r) {
    width = std::max(width, Measure(table, CellNotation(table, r, column)).width);
    if (width >= oldWidth) return 0;
  }
  SetMetric(table, 0, column, width);
  return 1;
}

// A new entry repeats the values of the row above it, and a live row often shows again
// what it showed: a cell that is the same notation as the cell above it or as the one it
// replaces, measured in the same style for the screen, takes that cell's measurements
// instead of being shaped and measured again. Otherwise the parts it shares with the one
// it replaces (a value's unit, say) are taken, and only the rest is measured.
void TakeTwinMeasurements(GObj table, int32_t row, int32_t column, MemRef notation) {
  if (!MeasuredForScreen(table)) return;
  MFS_Style_ValidateRange(&GObj_Deref(table)->textStyle, 1, 0);
  const auto usable = [notation](MemRef twin) {
    return twin && twin != notation && MFS_Node(twin)->metricsState == kMFSMetricsClean;
  };
  const MemRef above = CellNotation(table, row - 1, column), replaced = CellNotation(table, row, column);
  for (const MemRef twin : {above, replaced})
    if (usable(twin) && MFS_TakeMeasurementsOfTwin(notation, twin)) return;
  for (const MemRef twin : {replaced, above})
    if (usable(twin) && MFS_TakeMeasurementsOfTwinParts(notation, twin) > 0) return;
}

}  // namespace

int Table_SetCell(GObj table, int32_t row, int32_t column, MemRef notation) {
  if (!Table_GetCell(table, row, column) || row < 1 || column < 1) {
    if (notation) MFS_DisposeSubexpression(notation);
    return 0;
  }
  const MemRef old = CellNotation(table, row, column);
  if (notation && MFS_Node(notation)->metricsState != kMFSMetricsClean)
    TakeTwinMeasurements(table, row, column, notation);
  const CellSize now = Measure(table, notation);
  const CellSize before = Measure(table, old);
  if (old) MFS_DisposeSubexpression(old);
  Table_GetCell(table, row, column)->notation = notation;
  int changed = 0;
  const int32_t columnWidth = Metric(table, 0, column);
  if (row >= Table_Data(table)->rowsUsed) {
    if (now.width > columnWidth || before.width == columnWidth)
      changed |= RecomputeColumnWidthFromDataCells(table, column);
  } else if (now.width >= columnWidth) {
    // No cell is wider than the column: the new one sets its width.
    if (now.width != columnWidth) {
      SetMetric(table, 0, column, now.width);
      changed = 1;
    }
  } else if (before.width == columnWidth) {
    changed |= NarrowColumn(table, column, columnWidth);
  }
  if (row < Table_Data(table)->rowsUsed) {
    const int32_t rowHeight = Metric(table, row, 0);
    if (now.height > rowHeight || before.height == rowHeight) changed |= RecomputeRowHeightFromDataCells(table, row);
  }
  return changed;
}

void Table_RecomputeBounds(GObj table) {
  const TableKindData* d = Table_Data(table);
  const int32_t w = LineWidth();
  INT_Rect& bounds = GObj_Deref(table)->bounds;
  // Screen rectangles are 16-bit: both far edges stop at 30000, so the sums stop there too
  // and a long table costs no more than the rows that fit. The metrics are read straight
  // from the block: this runs after every entry of a growing table.
  const TableCell* cells = d->cells ? GMem_Ptr<TableCell>(d->cells) : nullptr;
  const auto metric = [cells, d](int32_t r, int32_t c) {
    return cells && r < d->rowsAllocated && c < d->numColumns ? cells[int64_t{r} * d->numColumns + c].metric : 0;
  };
  int64_t right = int64_t{bounds.left} + 3 * w;
  for (int32_t c = 1; c < d->numColumns && right < kTableMaxRight; ++c) right += w + metric(0, c);
  int64_t bottom = int64_t{bounds.top} + 3 * w;
  int32_t r = 1;
  // The rows' heights are summed eight at a time while none is negative: the sum then only
  // grows, so going past the far edge within a block ends at the edge all the same. Up to
  // some 1,500 rows are summed after every entry of a long table.
  if (cells && d->numColumns > 0 && w >= 0) {
    constexpr int32_t kBlock = 8;
    const int32_t blocked = std::min(d->rowsUsed, d->rowsAllocated);
    const int64_t stride = d->numColumns;
    for (; r + kBlock <= blocked && bottom < kTableMaxBottom; r += kBlock) {
      const TableCell* row = cells + r * stride;
      int64_t sum = 0;
      int32_t sign = 0;
      for (int32_t k = 0; k < kBlock; ++k) {
        const int32_t m = row[k * stride].metric;
        sum += m;
        sign |= m;
      }
      if (sign < 0) break;
      bottom += int64_t{kBlock} * w + sum;
    }
  }
  for (; r < d->rowsUsed && bottom < kTableMaxBottom; ++r) bottom += w + metric(r, 0);
  bounds.right = static_cast<INT_Coord>(std::min<int64_t>(right, kTableMaxRight));
  bounds.bottom = static_cast<INT_Coord>(std::min<int64_t>(bottom, kTableMaxBottom));
  TableKindData* out = Table_Data(table);
  out->tableWidth = bounds.right - bounds.left;
  out->tableHeight = bounds.bottom - bounds.top;
}

void Table_RemeasureAllCells(GObj table, OS_DrawingWindow* window) {
  OS_DrawingWindow* const previous = sMeasuringWindow;
  sMeasuringWindow = window;
  const auto listed = std::find(sMeasuredForOutput.begin(), sMeasuredForOutput.end(), table);
  if (window && listed == sMeasuredForOutput.end()) sMeasuredForOutput.push_back(table);
  if (!window && listed != sMeasuredForOutput.end()) sMeasuredForOutput.erase(listed);
  const TableKindData* d = Table_Data(table);
  for (int32_t r = 0; r < d->rowsAllocated; ++r)
    for (int32_t c = 0; c < d->numColumns; ++c) {
      TableCell* cell = Table_GetCell(table, r, c);
      if (cell->notation) MFS_MarkSubtreeMetricsDirty(cell->notation);
      if (r == 0 || c == 0) cell->metric = r == 1 && c > 0 ? cell->metric : 0;
    }
  for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c) RecomputeColumnWidthFromDataCells(table, c);
  for (int32_t r = 1; r < Table_Data(table)->rowsUsed; ++r) RecomputeRowHeightFromDataCells(table, r);
  Table_RecomputeBounds(table);
  sMeasuringWindow = previous;
}

MemRef Table_GetColumnLabel(GObj table, int32_t column, int italic) {
  const int32_t relation = GObj_Deref(table)->relation;
  if (relation != UserTabulation_C && relation != IteratedValuesTable_C)
    Porvane_Assert(0, 1, "Table_GetColumnLabel() doesn't know how to manufacture this Relation's labels.");
  if (relation == IteratedValuesTable_C && column == 1) {
    MemRef n = MFS_NewTextNodeFromOSString(kInterfaceTexts, kLevelEntry);
    if (!n) n = TextNode("n");
    return Italic(n);
  }
  GObj o = GObj_GetParent(table, column - 1);
  if (!o) return kNullMemRef;
  if (GObj_Deref(o)->genus == CompositeText_Genus) {
    GObj measured = kNullMemRef;
    int32_t count = 0;
    for (int32_t i = 0; i < ParentCount(o); ++i) {
      const GObj p = GObj_GetParent(o, i);
      const int32_t genus = GObj_Deref(p)->genus;
      if (Genus_IsA(genus, UniMeasure_Genus) || Genus_IsA(genus, MultiMeasure_Genus)) {
        measured = p;
        ++count;
      }
    }
    if (count == 1) o = measured;
  }
  if (Genus_IsA(GObj_Deref(o)->genus, MultiMeasure_Genus) && !Genus_IsA(GObj_Deref(o)->genus, Function_Genus) &&
      GObj_GetParent(o, 0))
    o = GObj_GetParent(o, 0);
  const MemRef title = GObjMFS_GetNameAsMFS(o, kNullMemRef, -1, 0);
  if (relation == IteratedValuesTable_C) TitleIteratedSubscript(title);
  return italic ? Italic(title) : title;
}

MemRef Table_GetMetaMeasureAppearance(GObj gobj) {
  if (!gobj || !GObj_Deref(gobj)->defined) return kNullMemRef;
  const EmbeddedTextService* service = GObj_GetEmbeddedTextService(gobj);
  if (!service) {
    Porvane_Assert(0, 1, "Table:GetMetaMeasureAppearance() shocked to find iMetaMeasure no longer capable of serving text.");
    return kNullMemRef;
  }
  if (!service->GetCurrentAppearance) {
    Porvane_Assert(0, 1, "Table:GetMetaMeasureAppearance() shocked to find iMetaMeasure no longer serving text.");
    return kNullMemRef;
  }
  int32_t filter = 0, singleLine = 0, hasStyle = 0, callerOwns = 0;
  MFS_Style style{};
  const MemRef shown = service->GetCurrentAppearance(gobj, 0, &filter, &singleLine, &hasStyle, &style, &callerOwns, 0);
  if (!shown || callerOwns) return shown;
  return GetEmbeddedTextCopy(shown, filter, singleLine);
}

int Table_RefreshColumnTitles(GObj table) {
  if (Table_Data(table)->rowsAllocated < 2) return 0;
  int changed = 0;
  for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c)
    if (!CellNotation(table, 1, c)) changed |= Table_SetCell(table, 1, c, Table_GetColumnLabel(table, c, 0));
  return changed;
}

int Table_AddNewRow(GObj table) {
  if (!Table_IsUserTabulation(table)) {
    Porvane_Assert(0, 2, "Table_AddNewRow() called on non-UserTabulation_C.");
    return 0;
  }
  TableKindData* d = Table_Data(table);
  // The archive counts rows in 16 bits: one more is refused like a failed allocation.
  if (d->rowsUsed >= kTableMaxRowsUsed) return 0;
  d->rowsUsed += 1;
  if (d->rowsUsed > d->rowsAllocated && !ReallocateData(table, d->rowsAllocated + kTableInitialRows, d->numColumns)) {
    Table_Data(table)->rowsUsed -= 1;
    return 0;
  }
  d = Table_Data(table);
  const int32_t previewing = d->dynamicPreviewing;
  d->dynamicPreviewing = 1;
  UserStorageTableConstraint(table, nullptr);
  Table_Data(table)->dynamicPreviewing = previewing;
  Sketch_InvalidateGObj(table);
  return 1;
}

void Table_DisposeLastRowData(GObj table) {
  TableKindData* d = Table_Data(table);
  if (d->rowsUsed <= 1) {
    Porvane_Assert(0, 2, "Table_DisposeLastRowData() called on completely empty table.");
    return;
  }
  const int32_t last = --d->rowsUsed;
  SetMetric(table, last, 0, 0);
  for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c) {
    TableCell* cell = Table_GetCell(table, last, c);
    const MemRef notation = cell->notation;
    cell->notation = kNullMemRef;
    if (!notation) continue;
    const int32_t width = Measure(table, notation).width;
    MFS_DisposeSubexpression(notation);
    if (width == Metric(table, 0, c)) RecomputeColumnWidthFromDataCells(table, c);
  }
}

int Table_AllocateRowsForIteratedValues(GObj table, int32_t levels) {
  if (!Table_IsIteratedValuesTable(table)) {
    Porvane_Assert(0, 2, "Table_AllocateRowsForIteratedValues() only eligible on iterated value tables.");
    return 0;
  }
  levels = std::max(levels, 0);
  const int32_t rows = std::min(levels, kTableMaxIteratedRows - 2) + 2;
  if (Table_Data(table)->rowsAllocated < rows && !ReallocateData(table, rows, Table_Data(table)->numColumns)) return 0;
  while (Table_Data(table)->rowsUsed > 2) Table_DisposeLastRowData(table);
  Table_Data(table)->rowsUsed = rows;
  Table_Data(table)->iteratedLevels = levels;
  return 1;
}

void Table_CaptureIteratedValuesSample(GObj table, int32_t level, int32_t n) {
  if (!Table_IsIteratedValuesTable(table)) {
    Porvane_Assert(0, 2, "Table_AllocateRowsForIteratedValues() only eligible on iterated value tables.");
    return;
  }
  const TableKindData* d = Table_Data(table);
  if (d->rowsAllocated < 3 || level < 0) return;
  int32_t row = level + 2;
  int changed = 0;
  if (row >= d->rowsAllocated) {
    if (row < kTableMaxIteratedRows)
      Porvane_Assert(0, 1, "IteratedValueTable() either being misaddressed by iterator or has bad alloc logic; see comment");
    if (d->rowsAllocated < kTableMaxIteratedRows || row < kTableMaxIteratedRows) {
      Porvane_Assert(0, 2, "Table_CaptureIteratedValuesSample() told to sample a row for which it was not preallocated.");
      return;
    }
    // A full table shows the first levels, an ellipsis and the last level.
    if (row == kTableMaxIteratedRows)
      for (int32_t c = 1; c < d->numColumns; ++c) {
        MemRef dots = MFS_NewTextNodeFromOSString(kInterfaceTexts, kEllipsisEntry);
        if (!dots) dots = TextNode("\xE2\x80\xA6");
        changed |= Table_SetCell(table, kTableMaxIteratedRows - 2, c, dots);
      }
    if (level + 1 != Table_Data(table)->iteratedLevels) {
      if (changed) Table_RecomputeBounds(table);
      return;
    }
    row = kTableMaxIteratedRows - 1;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%i", n);
  changed |= Table_SetCell(table, row, 1, TextNode(number));
  const int32_t parents = ParentCount(table);
  for (int32_t c = 1; c < parents; ++c)
    changed |= Table_SetCell(table, row, c + 1, Table_GetMetaMeasureAppearance(GObj_GetParent(table, c)));
  if (changed) {
    Sketch_InvalidateGObj(table);
    Table_RecomputeBounds(table);
  }
}

void Table_SetDynamicPreviewing(GObj table, int on) {
  if (!Table_IsTable(table)) {
    Porvane_Assert(0, 2, "Table_SetDynamicPreviewing() called on non-table.");
    return;
  }
  on = on ? 1 : 0;
  if (Table_Data(table)->dynamicPreviewing == on) return;
  Table_Data(table)->dynamicPreviewing = on;
  if (GObj_Deref(table)->SObjIndex == kNotAScriptObject) GObj_reconstrainAndRedraw(table);
}

void UserStorageTableConstraint(GObj table, const GObj*) {
  TableKindData* d = Table_Data(table);
  int due = d->autoAddRemaining > 0 && OS_Ticks_DeadlinePassed(static_cast<OS_Tick>(d->autoAddDeadline));
  GObj_Deref(table)->defined = 1;
  int markStale = 0;
  if (GObj_ShouldUpdateValueDisplay(table, &markStale) && Table_Data(table)->autoAddRemaining == 0) return;
  int changed = Table_RefreshColumnTitles(table);
  int add = 0;
  const int32_t parents = ParentCount(table);
  if (Table_Data(table)->rowsUsed < 3) {
    add = due = 1;
  } else if (Table_Data(table)->dynamicPreviewing || due) {
    if (parents + 1 != Table_Data(table)->numColumns) {
      Porvane_Assert(0, 2, "UserStorageTableConstraint() finds parent/column mismatch.");
      return;
    }
    const int32_t last = Table_Data(table)->rowsUsed - 1;
    for (int32_t c = 1; c <= parents; ++c) {
      const GObj p = GObj_GetParent(table, c - 1);
      const int32_t stamp = GObj_Deref(p)->changeCount;
      if (Metric(table, 1, c) != stamp || !CellNotation(table, last, c)) {
        add = 1;
        if (due) break;
        SetMetric(table, 1, c, stamp);
        changed |= Table_SetCell(table, last, c, Table_GetMetaMeasureAppearance(p));
      }
    }
  }
  if (add && due) {
    const int32_t remaining = Table_Data(table)->autoAddRemaining;
    Table_Data(table)->autoAddRemaining = 0;
    const int added = Table_AddNewRow(table);
    if (remaining > 0) Table_Data(table)->autoAddRemaining = remaining - 1;
    OS_Tick deadline = 0;
    OS_Ticks_SetDeadline(&deadline, Table_Data(table)->autoAddPeriodMs);
    Table_Data(table)->autoAddDeadline = static_cast<uint64_t>(deadline);
    changed = added ? 0 : 1;
  }
  if (changed) {
    Table_RecomputeBounds(table);
  } else {
    INT_Rect& bounds = GObj_Deref(table)->bounds;
    bounds.right = static_cast<INT_Coord>(bounds.left + Table_Data(table)->tableWidth);
    bounds.bottom = static_cast<INT_Coord>(bounds.top + Table_Data(table)->tableHeight);
  }
}

void IteratedValuesTableConstraint(GObj table, const GObj*) {
  if (Table_Data(table)->rowsUsed <= 2) {
    GObj_Deref(table)->defined = 0;
    return;
  }
  GObj_Deref(table)->defined = 1;
  if (Table_RefreshColumnTitles(table)) {
    Table_RecomputeBounds(table);
  } else {
    INT_Rect& bounds = GObj_Deref(table)->bounds;
    bounds.right = static_cast<INT_Coord>(bounds.left + Table_Data(table)->tableWidth);
    bounds.bottom = static_cast<INT_Coord>(bounds.top + Table_Data(table)->tableHeight);
  }
}
