// The rescale of the style tables. A point style reaches its radius plus half its outline;
// a line weight the larger of its endpoint and arrowhead radii, or half its pen when that
// is wider still.
#include "graphing/axis_metrics.h"

#include <algorithm>
#include <cmath>

#include "graphing/style_metrics.h"

int32_t gMaxStyleExtent = 12;

int32_t Axis_ScaleTickMetrics(float scale) {
  if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
  float extent = 0.0f;
  for (int32_t i = 0; i < kStyleMetricRows; ++i) {
    const PointStyleMetrics& p = PointStyleMetrics_BuiltIn(i);
    PointStyleMetrics& point = gPointStyleMetrics[i];
    point = p;
    point.radius = p.radius * scale;
    point.outlineWidth = p.outlineWidth * scale;
    point.thirdSize = p.thirdSize * scale;
    point.dotRadius = p.dotRadius * scale;
    point.innerRadius = p.innerRadius * scale;
    point.radialSpacing = p.radialSpacing * scale;
    extent = std::max(extent, point.radius + point.outlineWidth / 2);

    const LineWeightMetrics& l = LineWeightMetrics_BuiltIn(i);
    LineWeightMetrics& line = gLineWeightMetrics[i];
    line = l;
    line.penWidth = l.penWidth * scale;
    line.endpointRadius = l.endpointRadius * scale;
    line.arrowheadRadius = l.arrowheadRadius * scale;
    line.fifthSize = l.fifthSize * scale;
    const double whole = std::floor(static_cast<double>(l.wholePenWidth) * scale + 0.5);
    line.wholePenWidth = static_cast<int16_t>(std::min(whole, 32767.0));
    line.wholePenWidthHigh = 0;
    const float reach = std::max(line.endpointRadius, line.arrowheadRadius);
    extent = std::max(extent, line.penWidth > 2 * reach ? line.penWidth / 2 : reach);
  }
  // A print scale from a damaged document may be huge; the extent stays a screen distance.
  gMaxStyleExtent = static_cast<int32_t>(std::min(std::ceil(static_cast<double>(extent)), 30000.0));
  return gMaxStyleExtent;
}
