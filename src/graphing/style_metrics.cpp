// Point-size and line-width tables. The built-in rows are kept apart so that repeated
// rescales never compound.
#include "graphing/style_metrics.h"

#include <cmath>

namespace {

constexpr PointSizeMetricsRow kBuiltInPointRows[kStyleMetricRows] = {
    {1.5, 0.0, 1.0, 1.0, 1, 16.0, 2.0},
    {2.0, 1.0, 1.5, 1.5, 2, 20.0, 2.5},
    {4.0, 1.25, 2.0, 2.25, 3, 24.0, 3.0},
    {6.0, 1.5, 3.0, 3.0, 2, 30.0, 4.0},
};

constexpr LineWidthMetricsRow kBuiltInLineRows[kStyleMetricRows] = {
    {0.5, 2.0, 6.0, 2, 2.0, 2, 0.5},
    {1.0, 2.0, 6.5, 2, 2.0, 2, 1.0},
    {3.0, 2.5, 8.0, 3, 3.0, 3, 3.0},
    {5.0, 3.5, 12.0, 4, 4.0, 2, 5.0},
};

int32_t ClampRow(int32_t row) { return row < 0 ? 0 : row >= kStyleMetricRows ? kStyleMetricRows - 1 : row; }

}  // namespace

PointSizeMetricsRow pointSizeMetrics[kStyleMetricRows] = {
    kBuiltInPointRows[0], kBuiltInPointRows[1], kBuiltInPointRows[2], kBuiltInPointRows[3]};
LineWidthMetricsRow lineWidthMetrics[kStyleMetricRows] = {
    kBuiltInLineRows[0], kBuiltInLineRows[1], kBuiltInLineRows[2], kBuiltInLineRows[3]};

const PointSizeMetricsRow& PointSizeMetrics_Row(int32_t pointStyle) { return pointSizeMetrics[ClampRow(pointStyle)]; }

const LineWidthMetricsRow& LineWidthMetrics_Row(int32_t width) { return lineWidthMetrics[ClampRow(width)]; }

void StyleMetrics_Rescale(double scale) {
  for (int32_t i = 0; i < kStyleMetricRows; ++i) {
    const PointSizeMetricsRow& p = kBuiltInPointRows[i];
    pointSizeMetrics[i] = PointSizeMetricsRow{p.radius * scale, p.borderWidth * scale, p.selectionRingWidth * scale,
                                              p.sampleHalfSize * scale, p.targetedRow, p.sixth * scale, p.seventh * scale};
    const LineWidthMetricsRow& l = kBuiltInLineRows[i];
    lineWidthMetrics[i] = LineWidthMetricsRow{l.penWidth * scale,
                                              l.sampleWidth * scale,
                                              l.arrowheadSize * scale,
                                              static_cast<int32_t>(std::lround(l.selectionOffset * scale)),
                                              l.fifth * scale,
                                              l.sixth,
                                              l.seventh * scale};
  }
}
