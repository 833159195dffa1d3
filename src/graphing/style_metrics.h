// The drawing tables of point sizes and line widths, in the least form the basic kinds need
// until the style subsystem manages them: the built-in rows at scale 1, and a rescale that
// multiplies the built-in rows by a factor (the interface scale, or the print scale).
#pragma once

#include <cstdint>

constexpr int32_t kStyleMetricRows = 4;

// One row per point size 0..3.
struct PointSizeMetricsRow {
  double radius;
  double borderWidth;
  double selectionRingWidth;
  double sampleHalfSize;  // half-size of a discrete sample's hit square
  int32_t targetedRow;    // the row drawn while the point is targeted; not scaled
  double sixth;
  double seventh;
};

// One row per line width 0..3.
struct LineWidthMetricsRow {
  double penWidth;
  double sampleWidth;  // the pen of continuous point samples
  double arrowheadSize;
  int32_t selectionOffset;  // of selection marks from the line; scaled and rounded to nearest
  double fifth;
  int32_t sixth;       // not scaled
  double seventh;
};

extern PointSizeMetricsRow pointSizeMetrics[kStyleMetricRows];
extern LineWidthMetricsRow lineWidthMetrics[kStyleMetricRows];

// The row of a point style or line width; a value outside 0..3 (a damaged document) reads
// the nearest row.
const PointSizeMetricsRow& PointSizeMetrics_Row(int32_t pointStyle);
const LineWidthMetricsRow& LineWidthMetrics_Row(int32_t width);
// Sets both tables to the built-in rows times the factor.
void StyleMetrics_Rescale(double scale);
