#include "graphing/axis_metrics.h"

#include <cmath>

#include "sketch/sketch_render.h"

namespace {
// The largest unscaled extent of the tick and arrow tables.
constexpr float kLargestTickExtent = 5.0f;
float gTickScale = 1.0f;
}  // namespace

int Axis_ScaleTickMetrics(float scale) {
  gTickScale = scale;
  // The core's drawing margin follows the largest extent of the scaled tables.
  gLineStyleMargin = static_cast<int32_t>(std::ceil(kLargestTickExtent * gTickScale));
  return gLineStyleMargin;
}
