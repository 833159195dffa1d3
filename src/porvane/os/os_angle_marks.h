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

// No colour block: the angle tool's tracking wedge, drawn in the drawing window's own
// colours (the selection colour, a faint contrast fill) as a pie outline.
inline constexpr const OS_AngleMarkColors* kRenderAngleMarker_MouseWedgeStyleAndColorSentinel = nullptr;

// One arc of the radius around the vertex from the start angle to the end angle (radians,
// sketch frame, drawn in the positive direction), an arrowhead at its end (+1), its start
// (-1) or none (0; also when the sweep is shorter than the arrowhead), the line width (0 no
// line), the fill of the sector at the opacity 0..1, the colour block or the wedge sentinel,
// and the object's appearance byte (fades, targeting).
void OS_AngleMouse_RenderAngleArc(OS_DrawingWindow* window, const DPoint* vertex, double radius, double startAngle,
                                  double endAngle, int32_t arrowDirection, float tickWidth, float fillOpacity,
                                  const OS_AngleMarkColors* colors, uint8_t appearance);
// One right-angle square of the four corners: the vertex, the corner on the first ray, the
// corner opposite the vertex, the corner on the second ray. The arrow shortens the side it
// sits on to three quarters and puts its head at that side's end. The wedge sentinel is a
// fatal contract violation.
void OS_AngleMouse_RenderRightAngleMarker(OS_DrawingWindow* window, const DPoint corners[4], int32_t arrowDirection,
                                          float tickWidth, float fillOpacity, const OS_AngleMarkColors* colors,
                                          uint8_t appearance);
