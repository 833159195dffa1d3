// The platform renderers of axes and coordinate systems: they set the primitive colour and
// pen from the object and call the core's axis and grid drawing.
#pragma once

#include "gobjdefs/gobj.h"
#include "graphing/grid_render.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;
struct Win_Rect;

// The axis line, ticks and labels; a traced axis leaves a plain line in its trace.
void Win_RenderAxis(OS_DrawingWindow* window, GObj axis);
// The grid in the object's colour (the targeting colour while targeted) at its fade factor,
// 1 pixel wide; the primitive state is put back afterwards.
void Win_RenderCoordSys(OS_DrawingWindow* window, GObj coordSys);
// The grid in the selection colour, 3 pixels wide, highlighted.
void Win_RenderCoordSysSelection(OS_DrawingWindow* window, GObj coordSys);
// The grid of the frame's update rectangle with the primitive state as it is: polar for
// form 0, else rectangular; lines for style 0, dots for style 1, neither for another.
void OS_Render_CoordSysGrid(OS_DrawingWindow* window, GObj coordSys, int selection);
// The update rectangle in grid units, each edge rounded and kept within +-30000 (rows count
// upward); false when a spacing is zero, negative or not finite (a damaged document).
bool Win_CoordSysGridRect(const Win_Rect& update, double originX, double originY, GridSpacings spacings,
                          INT_Rect* grid);
