// The platform's drawing of angle marks: the arcs and right-angle squares of angle markers and
// of the feedback while an angle is dragged out.
#pragma once

#include <cstdint>

#include "porvane/geometry/geom_types.h"
#include "porvane/os/os_colors.h"

struct OS_DrawingWindow;

// The colours of one mark. With useSelectionColors the window's selection colours are drawn
// instead of the two given.
struct OS_AngleMarkColors {
  OS_Color stroke;
  OS_Color fill;
  int32_t useSelectionColors;
};

// One arc of the radius around the vertex from the start angle to the end angle (radians,
// sketch frame, drawn in the positive direction), an arrowhead at its end (+1), its start
// (-1) or none (0), the tick stroke width, the fill of the sector at the opacity (0 none).
// Without colours the arc is drawn as plain feedback in the window's contrast colour. The
// appearance byte is the object's (highlight, fades).
void OS_AngleMouse_RenderAngleArc(OS_DrawingWindow* window, const DPoint* vertex, double radius, double startAngle,
                                  double endAngle, int32_t arrowDirection, float tickWidth, float fillOpacity,
                                  const OS_AngleMarkColors* colors, uint8_t appearance);
// One right-angle square of the four corners (the vertex first, then around).
void OS_AngleMouse_RenderRightAngleMarker(OS_DrawingWindow* window, const DPoint corners[4], int32_t arrowDirection,
                                          float tickWidth, float fillOpacity, const OS_AngleMarkColors* colors,
                                          uint8_t appearance);
