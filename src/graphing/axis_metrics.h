// Scaling the shared drawing-style tables (graphing/style_metrics.h) and the largest extent
// any style draws beyond an object's geometry.
#pragma once

#include <cstdint>

// The largest distance any point style or line weight draws beyond an object's geometry,
// rounded up; hit testing and redrawing widen their rectangles by it. 12 at scale 1.
extern int32_t gMaxStyleExtent;

// Rebuilds both tables from their built-in rows for the scale (start-up, interface scale
// changes, the start and end of printing) and returns the new gMaxStyleExtent. A scale that
// is not a positive finite number is taken as 1.
int32_t Axis_ScaleTickMetrics(float scale);
