// The two shared tables of drawing-style sizes: one row per point style and one per line
// weight, from which every renderer and hit test takes point radii, pen widths and the like.
// Axis_ScaleTickMetrics (graphing/axis_metrics.h) rebuilds them from their built-in rows for
// the interface or print scale; the highlight columns are never scaled.
#pragma once

#include <cstdint>

constexpr int32_t kStyleMetricRows = 4;

// One row per point style 0..3.
struct PointStyleMetrics {
  float radius;
  float outlineWidth;
  float thirdSize;
  float dotRadius;         // the dots of a dotted grid and a discrete sample's hit half-size
  int32_t highlightStyle;  // the style drawn while the object is highlighted; not scaled
  float innerRadius;       // angle markers
  float radialSpacing;
};

// One row per line weight 0..3.
struct LineWeightMetrics {
  float penWidth;
  float endpointRadius;  // also the pen of continuous point samples
  float arrowheadRadius;
  int16_t wholePenWidth;  // floor(pen width x scale + 0.5); the distance of selection marks
  int16_t wholePenWidthHigh;  // always 0
  float fifthSize;
  int32_t highlightWeight;  // the weight drawn while the object is highlighted; not scaled
  float arcSpacing;         // added to the point table's radial spacing for angle markers
};

extern PointStyleMetrics gPointStyleMetrics[kStyleMetricRows];
extern LineWeightMetrics gLineWeightMetrics[kStyleMetricRows];

// The row of a point style or line weight; a value outside 0..3 (a damaged document) reads
// the nearest row.
const PointStyleMetrics& PointStyleMetrics_Row(int32_t pointStyle);
const LineWeightMetrics& LineWeightMetrics_Row(int32_t weight);

// The built-in rows (scale 1), which every rescale starts from.
const PointStyleMetrics& PointStyleMetrics_BuiltIn(int32_t pointStyle);
const LineWeightMetrics& LineWeightMetrics_BuiltIn(int32_t weight);
