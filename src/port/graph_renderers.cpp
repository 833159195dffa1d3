// Axis and grid renderers. The clip is the window's clipping rectangle in sketch
// coordinates, so that only what the frame redraws is walked.
#include "port/graph_renderers.h"

#include <algorithm>
#include <cstdio>

#include "graphing/axis_labels.h"
#include "graphing/coord_sys.h"
#include "graphing/grid_render.h"
#include "port/geometry_renderers.h"
#include "port/render_context.h"
#include "porvane/os/os_render.h"

namespace {

INT_Rect ClipOf(const OS_DrawingWindow* window) {
  const Win_Rect& r = window->clipRect;
  // Window edges are 32-bit, so they are pinned to the 16-bit range before the narrowing cast:
  // 40000 becomes 32767 instead of wrapping to a negative edge, which would turn the clip inside
  // out.
  const auto c = [](int32_t v) { return static_cast<INT_Coord>(std::clamp(v, -32768, 32767)); };
  return INT_Rect{c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

// Serves both the normal and the selected drawing; they differ only in the colour and the
// highlight flag. The opacity is the object's own in both cases.
void RenderGrid(OS_DrawingWindow* window, GObj coordSys, OS_Color color, int highlighted) {
  const CoordSysData* cs = CoordSys_Data(coordSys);
  const INT_Rect clip = ClipOf(window);
  const GridSpacings spacings{cs->horizontalSpacing, cs->verticalSpacing};
  const INT_Rect range = CoordSys_GridIndexRange(&clip, cs->origin.x, cs->origin.y, spacings);
  // The grid calls below aren't passed a colour, so it must be set before them.
  OS_RenderPrim_SetColor(color, OS_Render_GObjOpacity(coordSys));
  // A grid style that is neither of these passes 0 for both flags.
  const int lines = cs->gridStyle == kGridStyle_Lines, dots = cs->gridStyle == kGridStyle_Dotted;
  const int32_t pointStyle = GObj_Deref(coordSys)->pointStyle;
  if (cs->gridForm == kGridForm_Polar)
    CoordSys_RenderPolarGrid(window, &range, &clip, cs->origin.x, cs->origin.y, spacings, lines, dots, pointStyle,
                             highlighted);
  else
    CoordSys_RenderRectGrid(window, &range, &clip, cs->origin.x, cs->origin.y, spacings, lines, dots, pointStyle,
                            highlighted);
}

}  // namespace

void Win_RenderAxis(OS_DrawingWindow* window, GObj axis) {
  if (!OS_Render_CanDraw(window)) return;
  // A traced axis is drawn as a plain straight, which cuts the line and picks its pen itself, so
  // the colour and clip below aren't needed for it.
  if (GObj_Deref(axis)->appearance & kGObjAppearance_Traced) {
    Win_RenderStraight(window, axis);
    return;
  }
  const float opacity = OS_Render_GObjOpacity(axis);
  // renderAxis is handed the opacity but no colour, so the colour has to be in place before the
  // call.
  OS_RenderPrim_SetColor(OS_Render_GObjColor(window, axis), opacity);
  const INT_Rect clip = ClipOf(window);
  renderAxis(window, axis, &clip, opacity);
}

void Win_RenderCoordSys(OS_DrawingWindow* window, GObj coordSys) {

  if (!OS_Render_CanDraw(window)) return;
  // Being targeted changes the grid's highlight flag here, besides whatever colour is returned for
  // it.
  RenderGrid(window, coordSys, OS_Render_GObjColor(window, coordSys), OS_Render_IsTargeted(coordSys) ? 1 : 0);
}

void Win_RenderCoordSysSelection(OS_DrawingWindow* window, GObj coordSys) {
  if (!OS_Render_CanDraw(window)) return;
  // A selected grid is highlighted whether or not it is targeted.
  RenderGrid(window, coordSys, window->selectionColor, 1);
}
