// The style tables: their rows at scale 1 and 2, the extent they give, and rows read for
// out-of-range styles of damaged documents.
#include <gtest/gtest.h>

#include "graphing/axis_metrics.h"
#include "graphing/style_metrics.h"

namespace {

class StyleMetricsTest : public ::testing::Test {
 protected:
  void TearDown() override { Axis_ScaleTickMetrics(1.0f); }
};

TEST_F(StyleMetricsTest, ExtentIsTheWidestArrowheadAtEachScale) {
  EXPECT_EQ(Axis_ScaleTickMetrics(1.0f), 12);
  EXPECT_EQ(gMaxStyleExtent, 12);
  EXPECT_EQ(Axis_ScaleTickMetrics(2.0f), 24);
  EXPECT_EQ(gMaxStyleExtent, 24);
  // A scale a damaged document gives cannot make a nonsense extent.
  EXPECT_EQ(Axis_ScaleTickMetrics(0.0f), 12);
  EXPECT_LE(Axis_ScaleTickMetrics(1e30f), 30000);
}

TEST_F(StyleMetricsTest, ScaleTwoDoublesSizesButNotHighlightColumns) {
  Axis_ScaleTickMetrics(2.0f);
  Axis_ScaleTickMetrics(2.0f);  // rescales start from the built-in rows, never compound
  const int16_t whole[] = {4, 4, 6, 8};
  const int32_t highlightStyle[] = {1, 2, 3, 2};
  const int32_t highlightWeight[] = {2, 2, 3, 2};
  for (int32_t i = 0; i < kStyleMetricRows; ++i) {
    EXPECT_EQ(gLineWeightMetrics[i].wholePenWidth, whole[i]) << i;
    EXPECT_EQ(gLineWeightMetrics[i].wholePenWidthHigh, 0) << i;
    EXPECT_EQ(gPointStyleMetrics[i].highlightStyle, highlightStyle[i]) << i;
    EXPECT_EQ(gLineWeightMetrics[i].highlightWeight, highlightWeight[i]) << i;
  }
  EXPECT_EQ(gPointStyleMetrics[0].radius, 3.0f);
  EXPECT_EQ(gPointStyleMetrics[2].dotRadius, 4.5f);
  EXPECT_EQ(gPointStyleMetrics[3].innerRadius, 60.0f);
  EXPECT_EQ(gLineWeightMetrics[3].penWidth, 10.0f);
  EXPECT_EQ(gLineWeightMetrics[3].arrowheadRadius, 24.0f);
  EXPECT_EQ(gLineWeightMetrics[0].arcSpacing, 0.5f);  // the arc spacing is not among the scaled columns
}

TEST_F(StyleMetricsTest, OutOfRangeStylesReadTheNearestRow) {
  EXPECT_EQ(PointStyleMetrics_Row(-4).radius, 1.5f);
  EXPECT_EQ(PointStyleMetrics_Row(15).radius, 6.0f);
  EXPECT_EQ(LineWeightMetrics_Row(7).penWidth, 5.0f);
}

}  // namespace
