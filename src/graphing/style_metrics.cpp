// Point-style and line-weight tables. The built-in rows are kept apart so that repeated
// rescales never compound.
#include "graphing/style_metrics.h"

namespace {

constexpr PointStyleMetrics kBuiltInPointRows[kStyleMetricRows] = {
    {1.5f, 0.0f, 1.0f, 1.0f, 1, 16.0f, 2.0f},
    {2.0f, 1.0f, 1.5f, 1.5f, 2, 20.0f, 2.5f},
    {4.0f, 1.25f, 2.0f, 2.25f, 3, 24.0f, 3.0f},
    {6.0f, 1.5f, 3.0f, 3.0f, 2, 30.0f, 4.0f},
};

constexpr LineWeightMetrics kBuiltInLineRows[kStyleMetricRows] = {
    {0.5f, 2.0f, 6.0f, 2, 0, 2.0f, 2, 0.5f},
    {1.0f, 2.0f, 6.5f, 2, 0, 2.0f, 2, 1.0f},
    {3.0f, 2.5f, 8.0f, 3, 0, 3.0f, 3, 3.0f},
    {5.0f, 3.5f, 12.0f, 4, 0, 4.0f, 2, 5.0f},
};

// Keeps a style number from outside the table from indexing past it: with four rows, -1 reads row
// 0 and 4 reads row 3.
int32_t ClampRow(int32_t row) { return row < 0 ? 0 : row >= kStyleMetricRows ? kStyleMetricRows - 1 : row; }

}  // namespace

// The working copies, which can be changed at run time. They start equal to the built-in rows, so
// lookups work before any rescale.
PointStyleMetrics gPointStyleMetrics[kStyleMetricRows] = {kBuiltInPointRows[0], kBuiltInPointRows[1],
                                                          kBuiltInPointRows[2], kBuiltInPointRows[3]};
LineWeightMetrics gLineWeightMetrics[kStyleMetricRows] = {kBuiltInLineRows[0], kBuiltInLineRows[1],
                                                          kBuiltInLineRows[2], kBuiltInLineRows[3]};

// Returns a reference into the working table, so a later change to that row shows through it.
const PointStyleMetrics& PointStyleMetrics_Row(int32_t pointStyle) { return gPointStyleMetrics[ClampRow(pointStyle)]; }
const LineWeightMetrics& LineWeightMetrics_Row(int32_t weight) { return gLineWeightMetrics[ClampRow(weight)]; }
// Unaffected by changes to the working table, which makes it the base to scale from.
const PointStyleMetrics& PointStyleMetrics_BuiltIn(int32_t pointStyle) { return kBuiltInPointRows[ClampRow(pointStyle)]; }
const LineWeightMetrics& LineWeightMetrics_BuiltIn(int32_t weight) { return kBuiltInLineRows[ClampRow(weight)]; }
