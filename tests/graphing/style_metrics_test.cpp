// The point-size and line-width tables: rescaling starts from the built-in rows each time.
#include <gtest/gtest.h>

#include "graphing/style_metrics.h"

namespace {

TEST(StyleMetricsTest, RescalingNeverCompoundsAndBadRowsReadTheNearestRow) {
  StyleMetrics_Rescale(2.0);
  StyleMetrics_Rescale(2.0);
  EXPECT_EQ(pointSizeMetrics[0].radius, 3.0);
  EXPECT_EQ(pointSizeMetrics[1].targetedRow, 2);  // not scaled
  EXPECT_EQ(lineWidthMetrics[3].penWidth, 10.0);
  StyleMetrics_Rescale(1.25);
  EXPECT_EQ(lineWidthMetrics[0].selectionOffset, 3);  // 2.5 rounds to nearest, away from zero
  EXPECT_EQ(lineWidthMetrics[0].sixth, 2);
  StyleMetrics_Rescale(1.0);
  EXPECT_EQ(PointSizeMetrics_Row(-4).radius, 1.5);
  EXPECT_EQ(PointSizeMetrics_Row(15).radius, 6.0);
  EXPECT_EQ(LineWidthMetrics_Row(7).penWidth, 5.0);
}

}  // namespace
