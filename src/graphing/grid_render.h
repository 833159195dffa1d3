// Drawing the grid of a coordinate system through the primitive renderer: the lines or dots
// of a square or rectangular grid, the rings, rays or dots of a polar grid.
#pragma once

#include <cstdint>

#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;

struct GridSpacings {
  double horizontal;
  double vertical;
};

// The range of grid indices that the clip shows: columns left..right and rows top..bottom
// (rows count upward), each rounded to a screen coordinate.
INT_Rect CoordSys_GridIndexRange(const INT_Rect* clip, double originX, double originY, GridSpacings spacings);

// Lines for grid style 0, dots of the point style (its highlight style when highlighted)
// for style 1. The primitive colour must already be set.
void CoordSys_RenderRectGrid(OS_DrawingWindow* window, const INT_Rect* indexRange, const INT_Rect* clip, double originX,
                             double originY, GridSpacings spacings, int drawLines, int drawDots, int32_t pointStyle,
                             int highlighted);
void CoordSys_RenderPolarGrid(OS_DrawingWindow* window, const INT_Rect* indexRange, const INT_Rect* clip,
                              double originX, double originY, GridSpacings spacings, int drawLines, int drawDots,
                              int32_t pointStyle, int highlighted);
