// The Iterate dialog's object table: measuring its cells (each cell's notation at the
// table's font, at the small size when it does not fit, clipped when it fits at neither),
// drawing them through the dialog's field painter, and the mouse over the table. Rows and
// columns are 1-based; metrics row 0 keeps the columns.
#include <algorithm>
#include <string>

#include "iterate/iterate_ui.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_fonts.h"
#include "porvane/os/os_mfs.h"
#include "porvane/text/utf8.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

// Sizes, paints and hit-tests the table from one cache of words in the UI. IterateUI_GetTableSize
// fills that cache and sets metricsValid; drawing and mouse handling refuse to work until it has
// done so. Invalidating one cell clears its valid flag and metricsValid, so the next sizing
// measures that cell again, reuses the other valid ones and rebuilds the row, column and table
// totals.
constexpr int32_t kMetricWords = 40;
// Cells are addressed from column 1, so the five words at the start of a row are left for the
// row's own data. Column 7 starts at word 35 and ends at word 39, which exactly fills the 40
// words.
constexpr int32_t kCellWords = 5;
constexpr int32_t kColumnGap = 10;
constexpr int32_t kRowGap = 6;
// These limits include the editable allowance, so an editable cell has room for only 70 units of
// notation width.
constexpr int32_t kMaxWidth = 75, kMaxAscent = 30, kMaxDescent = 30;
constexpr int32_t kEditableWidth = 5, kEditableAscent = 3, kEditableDescent = 2, kEditableIndent = 3;

// Laid directly over the words of a row, so it must stay exactly kCellWords 32-bit integers. State
// 0 means the normal size fits, 1 the small size, and 2 that the small size is used and clipped.
struct CellMetrics {
  int32_t valid, ascent, descent, width, state;
};

int32_t Rows(const IterateUI* ui) { return ui->preImageCount + 1; }
// The pointer goes into the metrics vector, so it is good only until the vector is reassigned.
int32_t* Words(IterateUI* ui, int32_t row) { return ui->metrics.data() + static_cast<size_t>(row) * kMetricWords; }
CellMetrics* Cell(IterateUI* ui, int32_t row, int32_t column) {
  return reinterpret_cast<CellMetrics*>(Words(ui, row) + kCellWords * column);
}
// Row 0 keeps a column's width in the second word of its slot, whereas a real cell keeps its
// ascent there.
int32_t ColumnWidth(IterateUI* ui, int32_t column) { return Words(ui, 0)[kCellWords * column + 1]; }
int32_t RowAscent(IterateUI* ui, int32_t row) { return Words(ui, row)[1]; }
int32_t RowHeight(IterateUI* ui, int32_t row) { return Words(ui, row)[1] + Words(ui, row)[2]; }

// The cell's notation, or none for a cell without text.
MemRef CellNotation(const IterateSheet* sheet, int32_t column, int32_t row, int* editable) {
  GObj object = kNullMemRef;
  const std::string text = IterateUI_CellText(sheet, column, row, editable, &object);
  if (object) return GObjMFS_GetNameAsMFS(object, kNullMemRef, -1, 0);  // the name alone
  if (text.empty()) return kNullMemRef;
  // UTF-16 never needs more units than UTF-8 has bytes, so the byte count is a sufficient size.
  // The string is then cut to the converted length and given an explicit terminator.
  std::u16string units(text.size() + 1, u'\0');
  const long length = Porv_UTF8ToUTF16(text.data(), text.size(), units.data(), units.size() - 1);
  if (length < 0) return kNullMemRef;
  units.resize(static_cast<size_t>(length));
  units.push_back(u'\0');
  MemRef root = kNullMemRef;
  if (MFS_StreamIn(&root, units.data(), nullptr) != 0) {
    // A failed parse may still have left a partial tree, which is released here.
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

MFS_Style TableStyle(const IterateUI* ui, int32_t size) {
  MFS_Style style{};
  OS_SetDefaultTextStyleFont(&style);
  if (ui->tableFont) style.attr[kMFSStyle_Font] = static_cast<int16_t>(ui->tableFont);
  style.attr[kMFSStyle_Size] = static_cast<int16_t>(size);
  return style;
}

MFSMetrics Measure(MemRef root, void* window, const MFS_Style& style) {
  const MFSDrawContext context = MFS_MakeDrawContext(window, &style);
  // The same tree is measured at two sizes in turn; without marking it dirty, the second pass
  // could return the metrics of the first.
  MFS_MarkSubtreeMetricsDirty(root);
  MFS_EnsureMeasured(root, &context);
  return MFS_Node(root)->metrics;
}

// A cell without notation still becomes valid, with zero size, so it isn't measured again.
void MeasureCell(const IterateSheet* sheet, void* window, int32_t row, int32_t column, CellMetrics* out) {
  IterateUI* ui = sheet->UI();
  *out = CellMetrics{1, 0, 0, 0, 0};
  int editable = 0;
  const MemRef root = CellNotation(sheet, column, row, &editable);
  if (!root) return;
  // Stores the sizes even when they don't fit, so the last branch can clamp those of the small
  // size. For example, an editable cell 72 wide counts as 77, exceeds 75 and is tried small; if it
  // is still 80 there, it is kept as 75 with state 2.
  const auto fits = [&](const MFSMetrics& m, CellMetrics* c) {
    c->width = m.width + (editable ? kEditableWidth : 0);
    c->ascent = m.ascent + (editable ? kEditableAscent : 0);
    c->descent = m.descent + (editable ? kEditableDescent : 0);
    return c->width <= kMaxWidth && c->ascent <= kMaxAscent && c->descent <= kMaxDescent;
  };
  if (fits(Measure(root, window, TableStyle(ui, ui->tableFontSize)), out)) {
    out->state = 0;
  } else if (fits(Measure(root, window, TableStyle(ui, ui->tableSmallFontSize)), out)) {
    out->state = 1;
  } else {
    out->state = 2;
    out->width = std::min(out->width, kMaxWidth);
    out->ascent = std::min(out->ascent, kMaxAscent);
    out->descent = std::min(out->descent, kMaxDescent);
  }
  MFS_DisposeSubexpression(root);
}

// The cell under the point: its row and column, or 0 for none.
void CellAt(IterateUI* ui, INT_Point point, int32_t left, int32_t top, int32_t* row, int32_t* column) {
  *row = *column = 0;
  // The step adds the width of the column just tested before c advances. With left 0 and widths 20
  // and 30, the columns cover 0 to 20 and 30 to 60, edges included, so x = 25 falls in the gap and
  // gives no column.
  for (int32_t c = 1, x = left; c <= ui->visibleColumns; x += ColumnWidth(ui, c) + kColumnGap, ++c)
    if (point.x >= x && point.x <= x + ColumnWidth(ui, c)) *column = c;
  for (int32_t r = 1, y = top; r <= Rows(ui); y += RowHeight(ui, r) + kRowGap, ++r)
    if (point.y >= y && point.y <= y + RowHeight(ui, r)) *row = r;
}

// focusRow counts from 0 and its first entry is table row 2. Maps run right to left: with mapCount
// 3, focusMap 3 is column 3 and focusMap 1 is column 5. IterateUI_MouseHandler applies the
// inverse, so the two must change together.
bool IsFocusCell(const IterateUI* ui, int32_t row, int32_t column) {
  return ui->focusEnabled && row == ui->focusRow + 2 && column == ui->mapCount - ui->focusMap + 3;
}

}  // namespace

void IterateUI_InvalidateCellMetrics(IterateSheet* sheet, int32_t row, int32_t column) {
  IterateUI* ui = sheet->UI();
  Porvane_Assert(column >= 1 && column <= 7, 2, "InvalidateCellMetrics() passed an invalid column.");
  Porvane_Assert(row >= 1 && row <= Rows(ui), 2, "InvalidateCellMetrics() passed an invalid row.");
  if (column < 1 || column > 7 || row < 1 || row > Rows(ui)) return;
  Cell(ui, row, column)->valid = 0;
  Words(ui, row)[0] = 0;
  Words(ui, 0)[kCellWords * column] = 0;
  ui->metricsValid = 0;
}

void IterateUI_GetTableSize(IterateSheet* sheet, void* context, int32_t font, int32_t size, int32_t smallSize,
                            int32_t* width, int32_t* height) {
  IterateUI* ui = sheet->UI();
  if (ui->metrics.size() < static_cast<size_t>(Rows(ui) + 1) * kMetricWords)
    ui->metrics.assign(static_cast<size_t>(Rows(ui) + 1) * kMetricWords, 0);
  // Every cached size depends on the font and both sizes, so a change in any of them discards all
  // cells.
  if (font != ui->tableFont || size != ui->tableFontSize || smallSize != ui->tableSmallFontSize) {
    ui->tableFont = font;
    ui->tableFontSize = size;
    ui->tableSmallFontSize = smallSize;
    std::fill(ui->metrics.begin(), ui->metrics.end(), 0);
    ui->metricsValid = 0;
  }
  if (!ui->metricsValid) {
    OS_DrawingWindow* port = nullptr;
    void* window = context;
    // Without a caller's context, a temporary port is borrowed from the sketch to measure in; only
    // a borrowed port is released below.
    if (!window && gSketch) window = port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
    // Widths restart at zero because they are rebuilt as maxima; otherwise a column could never
    // shrink after its widest cell changed.
    for (int32_t c = 1; c <= ui->visibleColumns; ++c) Words(ui, 0)[kCellWords * c + 1] = 0;
    ui->tableWidth = ui->tableHeight = 0;
    for (int32_t r = 1; r <= Rows(ui); ++r) {
      int32_t ascent = 0, descent = 0;
      for (int32_t c = 1; c <= ui->visibleColumns; ++c) {
        CellMetrics* cell = Cell(ui, r, c);
        if (!cell->valid) MeasureCell(sheet, window, r, c, cell);
        ascent = std::max(ascent, cell->ascent);
        descent = std::max(descent, cell->descent);
        int32_t* column = Words(ui, 0) + kCellWords * c;
        column[0] = 1;
        column[1] = std::max(column[1], cell->width);
      }
      Words(ui, r)[0] = 1;
      Words(ui, r)[1] = ascent;
      Words(ui, r)[2] = descent;
      ui->tableHeight += ascent + descent + (r > 1 ? kRowGap : 0);
    }
    // Gaps lie only between columns: widths 20 and 30 give 60, not 70.
    for (int32_t c = 1; c <= ui->visibleColumns; ++c) ui->tableWidth += ColumnWidth(ui, c) + (c > 1 ? kColumnGap : 0);
    if (port) OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
    ui->metricsValid = 1;
  }
  *width = ui->tableWidth;
  *height = ui->tableHeight;
}

// For each cell, field runs before the notation is drawn and companion after it, so companion can
// paint over the text. Either may be null.
void IterateUI_DrawGObjFields(IterateSheet* sheet, void* context, int32_t left, int32_t top, IterateFieldProc field,
                              IterateFieldProc companion) {
  IterateUI* ui = sheet->UI();
  Porvane_Assert(ui->metricsValid != 0, 2, "IterateUI_DrawGObjFields() called with stale metrics.");
  if (!ui->metricsValid) return;
  for (int32_t r = 1, y = top; r <= Rows(ui); y += RowHeight(ui, r) + kRowGap, ++r)
    for (int32_t c = 1, x = left; c <= ui->visibleColumns; x += ColumnWidth(ui, c) + kColumnGap, ++c) {
      const CellMetrics* cell = Cell(ui, r, c);
      int editable = 0;
      const MemRef root = CellNotation(sheet, c, r, &editable);
      const INT_Rect frame{static_cast<INT_Coord>(x), static_cast<INT_Coord>(y),
                           static_cast<INT_Coord>(x + ColumnWidth(ui, c)), static_cast<INT_Coord>(y + RowHeight(ui, r))};
      const int clipped = cell->state == 2, focused = IsFocusCell(ui, r, c);
      if (field) field(context, &frame, editable, clipped, focused);
      if (root) {
        const MFS_Style style = TableStyle(ui, cell->state == 0 ? ui->tableFontSize : ui->tableSmallFontSize);
        MFSDrawContext draw = MFS_MakeDrawContext(context, &style);
        MFS_EnsureMeasured(root, &draw);
        // Centres the cell in its column: a 30-wide cell in a 50-wide column starts 10 in. An
        // editable cell's width already includes 5 extra units, of which 3 go before the text.
        draw.penX = static_cast<int16_t>(x + (ColumnWidth(ui, c) - cell->width) / 2 + (editable ? kEditableIndent : 0));
        // The row's largest ascent is used, not the cell's, so all cells in a row share a
        // baseline.
        draw.penY = static_cast<int16_t>(y + RowAscent(ui, r));
        MFS_Render(root, &draw, &frame);
        MFS_DisposeSubexpression(root);
      }
      if (companion) companion(context, &frame, editable, clipped, focused);
    }
}

// With click zero this only reports whether an editable cell is under the point. A click returns 1
// only when it moves the focus, so clicking the focused cell gives 0.
int IterateUI_MouseHandler(IterateSheet* sheet, INT_Point point, int click, int32_t left, int32_t top) {
  IterateUI* ui = sheet->UI();
  if (!ui->metricsValid) {
    Porvane_Assert(0, 1, "FYI:IterateUI_MouseHandler() called with stale metrics. Will return false.");
    return 0;
  }
  int32_t row = 0, column = 0;
  CellAt(ui, point, left, top, &row, &column);
  int editable = 0;
  if (row && column) IterateUI_CellText(sheet, column, row, &editable);
  if (!row || !column || !editable) return 0;
  if (!click) return 1;
  if (IsFocusCell(ui, row, column)) return 0;
  // With mapCount 3, a click on row 4, column 5 gives focusRow 2 and focusMap 1.
  ui->focusRow = static_cast<uint16_t>(row - 2);
  ui->focusMap = static_cast<uint16_t>(ui->mapCount - column + 3);
  ui->tableDirty = 1;
  DeselectAll();
  const GObj pre = ui->preImages[ui->focusRow];
  // The old selection is already gone, so an undefined or hidden pre-image leaves nothing
  // selected.
  if (GObj_Deref(pre)->defined && GObj_Deref(pre)->hidden == 0) Select(pre);
  return 1;
}
