#include "graphing/axis_metrics.h"

#include <cmath>

namespace {
// The largest unscaled extent of the tick and arrow tables.
constexpr float kLargestTickExtent = 5.0f;
float gTickScale = 1.0f;
}  // namespace

int Axis_ScaleTickMetrics(float scale) {
  gTickScale = scale;
  return static_cast<int>(std::ceil(kLargestTickExtent * gTickScale));
}
