// Axis and grid renderers. The clip is the window's clipping rectangle in sketch
// coordinates, so that only what the frame redraws is walked.
#include "port/render/graph_renderers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphing/axis_labels.h"
#include "graphing/coord_sys.h"
#include "graphing/grid_render.h"
#include "graphing/style_metrics.h"
#include "port/render/geometry_renderers.h"
#include "port/render/render_context.h"
#include "porvane/os/os_render.h"

namespace {

// Each edge is clamped to the 16-bit range before it is narrowed. An edge at 40000 becomes 32767;
// the cast alone could turn it into a negative coordinate and upset the clip.
INT_Rect ClipOf(const OS_DrawingWindow* window) {
  const Win_Rect& r = window->clipRect;
  const auto c = [](int32_t v) { return static_cast<INT_Coord>(std::clamp(v, -32768, 32767)); };
  return INT_Rect{c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

}  // namespace

void Win_RenderAxis(OS_DrawingWindow* window, GObj axis) {
  if (!OS_Render_CanDraw(window)) return;
  // A trail shows the line only: ticks and labels would smear.
  if (OS_Draw_IsDrawingIntoLayerBuffer(window)) {
    Win_RenderStraight(window, axis);
    return;
  }
  const float opacity = OS_Render_GObjOpacity(axis);
  const GObjRecord* rec = GObj_Deref(axis);
  // The axis drawing works with the current primitive state, so target, colour and pen must all be
  // set before renderAxis is called. The opacity is also passed on separately.
  OS_RenderPrim_SetTarget(window);
  OS_RenderPrim_SetColor(OS_Render_GObjColor(window, axis), opacity);
  OS_RenderPrim_SetPen(LineWeightMetrics_Row(rec->width).penWidth, rec->stroke);
  const INT_Rect clip = ClipOf(window);
  renderAxis(window, axis, &clip, opacity);
}

bool Win_CoordSysGridRect(const Win_Rect& update, double originX, double originY, GridSpacings s, INT_Rect* grid) {
  // Spacings are divisors below, so they are checked first; on failure the output rectangle is
  // left untouched. With the origin at (100, 100), spacings of 20 and an update rectangle of 0, 0,
  // 300, 200, the result is left -5, top 5, right 10, bottom -5: the top row has the larger
  // number.
  const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
  if (!usable(s.horizontal) || !usable(s.vertical) || !std::isfinite(originX) || !std::isfinite(originY)) return false;
  *grid = INT_Rect{RoundToCoord_UTIL((update.left - originX) / s.horizontal),
                   RoundToCoord_UTIL(-((update.top - originY) / s.vertical)),
                   RoundToCoord_UTIL((update.right - originX) / s.horizontal),
                   RoundToCoord_UTIL(-((update.bottom - originY) / s.vertical))};
  return true;
}

void OS_Render_CoordSysGrid(OS_DrawingWindow* window, GObj coordSys, int selection) {
  const CoordSysData* cs = CoordSys_Data(coordSys);
  const GridSpacings spacings{cs->horizontalSpacing, cs->verticalSpacing};
  INT_Rect grid{};
  // The grid range comes from the update rectangle, while the clip handed on with it comes from
  // the clipping rectangle. Unusable spacings end the call with no grid drawn.
  if (!Win_CoordSysGridRect(window->updateRect, cs->origin.x, cs->origin.y, spacings, &grid)) return;
  const INT_Rect clip = ClipOf(window);
  // Two separate flags let a style that is neither lines nor dots pass 0 for both.
  const int lines = cs->gridStyle == kGridStyle_Lines, dots = cs->gridStyle == kGridStyle_Dotted;
  const int32_t pointStyle = GObj_Deref(coordSys)->pointStyle;
  if (cs->gridForm == kGridForm_Polar)
    CoordSys_RenderPolarGrid(window, &grid, &clip, cs->origin.x, cs->origin.y, spacings, lines, dots, pointStyle,
                             selection);
  else
    CoordSys_RenderRectGrid(window, &grid, &clip, cs->origin.x, cs->origin.y, spacings, lines, dots, pointStyle,
                            selection);
}

namespace {
// The state is saved before the colour and pen are changed and restored after the grid, so the
// caller's primitives keep their settings. Drawing and selection differ only in the arguments
// passed here.
void RenderGrid(OS_DrawingWindow* window, GObj coordSys, OS_Color color, float opacity, float width, int selection) {
  RenderPrimState saved{};
  OS_RenderPrim_SaveState(&saved);
  OS_RenderPrim_SetColor(color, opacity);
  OS_RenderPrim_SetPenSize(width, 2, 0);
  OS_Render_CoordSysGrid(window, coordSys, selection);
  OS_RenderPrim_RestoreState(&saved);
}
}  // namespace

void Win_RenderCoordSys(OS_DrawingWindow* window, GObj coordSys) {
  if (!OS_Render_CanDraw(window)) return;
  RenderGrid(window, coordSys, OS_Render_GObjColor(window, coordSys), OS_Render_GObjFadeFactor(coordSys), 1, 0);
}

void Win_RenderCoordSysSelection(OS_DrawingWindow* window, GObj coordSys) {
  if (!OS_Render_CanDraw(window)) return;
  // The opacity is fixed at 1, so the highlight stays at full strength even when the grid itself
  // is faded.
  RenderGrid(window, coordSys, window->selectionColor, 1, 3, 1);
}
