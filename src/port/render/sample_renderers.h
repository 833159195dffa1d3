// What the sample renderers offer the rest of the platform layer besides the core's
// sample-vector entries (porvane/os/os_samples.h).
#pragma once

#include <cstdint>

#include "porvane/geometry/geom_types.h"
#include "porvane/os/os_colors.h"

struct OS_DrawingWindow;

// An open polyline of the colour at the opacity, the width and the sketch line style, with
// mitred joins that reach at most 7 pixels past a corner.
void OS_Render_ThickPolyline(OS_DrawingWindow* window, const DPoint* points, int32_t count, float width,
                             OS_Color color, float opacity, int32_t lineStyle);
