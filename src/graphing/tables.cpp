// Drawing tables: the cells of every row in a ruled grid, the live row of a user tabulation
// dimmed while entries stand above it, a frame in the table's colour and a soft shadow.
#include "graphing/tables.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/table_kind.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_render.h"
#include "porvane/ui_metrics.h"
#include "sketch/sketch.h"

namespace {

// Paints a table in two passes over the same grid: first the background and the cell notations,
// then the frame, the shadow and the inner rules. Both passes take column widths from row 0 and
// row heights from column 0, so text and rules stay together only if they step alike. Text goes
// through a temporary port that is released before the lines are drawn.
constexpr int32_t kBackgroundSlot = 7;

// Mixes each of the three low bytes on its own and drops whatever lies above them. t must stay
// within 0 to 1, or a channel could spill into its neighbour. Halfway from 0x00 to 0xFF is 127.5,
// and the added 0.5 makes it 128, or 0x80.
OS_Color Blend(OS_Color a, OS_Color b, float t) {
  OS_Color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<OS_Color>(x + (y - x) * t + 0.5f) << shift;
  }
  return out;
}

}  // namespace

void Table_RenderTextGObj(OS_DrawingWindow* window, GObj table, const INT_Rect* clip, float opacity) {
  if (!Table_IsTable(table) || !Table_Data(table)->cells) return;
  const INT_Rect b = GObj_Deref(table)->bounds;
  const float w = gDrawMetricTableCellInset;
  const OS_Color color = GObj_Deref(table)->color;
  const OS_Color background = gSketch ? gSketch->header.prefs.colors[kBackgroundSlot] : 0xFFFFFF;
  OS_RenderPrim_SetTarget(window);
  OS_RenderPrim_SetColor(background, opacity);
  OS_RenderPrim_FillRect(b.left, b.top, b.right, b.bottom);

  // The cells, each centred in its column and row.
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, window);
  MFS_Style style = GObj_Deref(table)->textStyle;
  OS_Color text = 0;
  // A style without a colour of its own draws in black.
  if (!OS_GetStyleColor(&style, &text)) text = 0;
  const TableKindData* d = Table_Data(table);
  // The last row is dimmed only if its index is above 2, the first data row. With 4 rows in use
  // row 3 is dimmed; with 3 the live row stands alone and is drawn in full.
  const bool live = Table_IsUserTabulation(table) && d->dynamicPreviewing && d->rowsUsed - 1 > 2;
  int32_t y = b.top + 2 * static_cast<int32_t>(w);
  // Row 0 holds widths and nothing to draw, so drawing starts with the headings in row 1.
  for (int32_t r = 1; r < Table_Data(table)->rowsUsed; ++r) {
    const int32_t h = Table_GetCell(table, r, 0)->metric;
    // A new copy for each row, so that the dimmed colour stays with the live row.
    MFS_Style rowStyle = style;
    // The live row is drawn at half the opacity, its text halfway to the background.
    if (live && r == Table_Data(table)->rowsUsed - 1) OS_SetStyleColor(Blend(text, background, 0.5f), &rowStyle);
    int32_t x = b.left + 2 * static_cast<int32_t>(w);
    for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c) {
      const int32_t width = Table_GetCell(table, 0, c)->metric;
      const MemRef notation = Table_GetCell(table, r, c)->notation;
      if (notation) {
        if (MFS_Node(notation)->metricsState != kMFSMetricsClean)
          Porvane_Assert(0, 1, "Table_RenderTextGObj() wondering how we got here with dirty metrics. Our whole table "
                               "metrics must be unreliable!");
        MFSDrawContext context = MFS_MakeDrawContext(port, &rowStyle);
        // Measures a notation that is not clean after all, so the centring below still has usable
        // numbers after the assertion.
        MFS_EnsureMeasured(notation, &context);
        const MFSMetrics& m = MFS_Node(notation)->metrics;
        // The overhang counts as part of the width. In a column of 60, a notation 38 wide with an
        // overhang of 2 starts 10 in.
        context.penX = static_cast<int16_t>(x + (width - m.width - m.overhang) / 2);
        // penY is the baseline, hence the ascent added at the end: with a height of 20, ascent 10
        // and descent 4, it lies 3 + 10 = 13 below the row's top.
        context.penY = static_cast<int16_t>(y + (h - m.ascent - m.descent) / 2 + m.ascent);
        MFS_Render(notation, &context, clip);
      }
      x += width + static_cast<int32_t>(w);
    }
    y += h + static_cast<int32_t>(w);
    // y is already the top of the next row, so once it is past the clip no later row can show.
    if (clip && clip->bottom < y) break;
  }
  // Reached after an early break too, so the port is released on every path that took it.
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, window, port);

  // The frame, then the shadow and the inner rules at half opacity.
  OS_RenderPrim_SetTarget(window);
  OS_RenderPrim_SetColor(color, opacity);
  OS_RenderPrim_SetPen(w, 2);
  // The right and bottom sides lie one pen width inside the bounds, which leaves the outer edge to
  // the shadow.
  const RenderPrim_PointType frame[5] = {{float(b.left), float(b.top)},
                                         {b.right - w, float(b.top)},
                                         {b.right - w, b.bottom - w},
                                         {float(b.left), b.bottom - w},
                                         {float(b.left), float(b.top)}};
  OS_RenderPrim_Polyline(frame, 5);
  OS_RenderPrim_SetColor(color, opacity / 2);
  // Starts one below the top and w in from the left, so it shows along the right and bottom edges
  // alone.
  const RenderPrim_PointType shadow[3] = {{float(b.right), b.top + 1.0f}, {float(b.right), float(b.bottom)},
                                          {b.left + w, float(b.bottom)}};
  OS_RenderPrim_Polyline(shadow, 3);
  float x = b.left + 2 * w;
  // Stops before the last column, whose right side is the frame. With w 2, left 0 and a first
  // width of 50, the rule is at 54 and the next column starts at 56, where the text pass also puts
  // it.
  for (int32_t c = 1; c + 1 < Table_Data(table)->numColumns; ++c) {
    x += Table_GetCell(table, 0, c)->metric;
    OS_RenderPrim_Line(x, b.top + w, x, b.bottom - 2 * w);
    x += w;
  }
  float rowY = b.top + 2 * w;
  for (int32_t r = 1; r + 1 < Table_Data(table)->rowsUsed; ++r) {
    rowY += Table_GetCell(table, r, 0)->metric;
    if (clip && rowY > clip->bottom + w) break;
    OS_RenderPrim_Line(b.left + w, rowY, b.right - 2 * w, rowY);
    rowY += w;
  }
  // Leaves a pen of width 1 behind instead of the table's own.
  OS_RenderPrim_SetPen(1, 2);
  OS_RenderPrim_Finish();
}
