/*
 * Checks a pseudo-random generator against a known sequence, and global drawing metrics against
 * the values expected after changes of resolution and scale.
 */
#include <gtest/gtest.h>

#include "books/prefs.h"
#include "porvane/random.h"
#include "porvane/ui_metrics.h"
#include "support/core_fixture.h"

namespace {

TEST(RandomTest, SeedOneGivesTheKnownSequenceAndASavedSeedRepeatsIt) {
  Random_SetSeed("test", 1);
  // One step gives 1 * 1103515245 + 12345 = 1103527590, and shifting that right by 16 bits gives
  // 16838. The seed read back is thus the state after the step.
  EXPECT_EQ(Random_Next("test"), 16838);
  EXPECT_EQ(Random_GetSeed("test"), 1103527590u);
  EXPECT_EQ(Random_Next("test"), 5758);
  const uint32_t saved = Random_GetSeed("test");
  EXPECT_EQ(Random_Next("test"), 10113);
  EXPECT_EQ(Random_Next("test"), 17515);
  Random_SetSeed("test", saved);
  EXPECT_EQ(Random_Next("test"), 10113);
  EXPECT_EQ(Random_Next("test"), 17515);
}

using UIMetricsTest = CoreTest;

TEST_F(UIMetricsTest, RescalingStartsFromTheDefaultsEveryTime) {
  const int32_t screen = gPrefs.screenResolution;
  UIMetrics_Rescale(screen, 2.0);
  UIMetrics_Rescale(screen, 2.0);  // no compounding
  EXPECT_EQ(gDrawMetricLineWidth, 2);
  EXPECT_EQ(gDrawMetricBevelWidth, 4);
  EXPECT_EQ(gDrawMetricNotation3, 6);
  EXPECT_EQ(gDrawMetricNotation5, 10);
  EXPECT_EQ(gDrawMetricAxisTickHalfLength, 5);  // the resolution did not change
  // An area takes the scale twice: 500 * 2 * 2.
  EXPECT_DOUBLE_EQ(gDrawMetricGridCellArea, 2000.0);

  UIMetrics_Rescale(screen * 2, 1.0);
  EXPECT_EQ(gDrawMetricAxisTickHalfLength, 10);
  EXPECT_EQ(gDrawMetricLineWidth, 1);

  // Widths are rounded, not cut: 1 stays 1 at 1.25 and becomes 2 at 1.5.
  UIMetrics_Rescale(screen, 1.25);
  EXPECT_EQ(gDrawMetricLineWidth, 1);
  UIMetrics_Rescale(screen, 1.5);
  EXPECT_EQ(gDrawMetricLineWidth, 2);

  // The metrics are globals, so the default scale is put back last.
  UIMetrics_Rescale(screen, 1.0);
  EXPECT_EQ(gDrawMetricLineWidth, 1);
  EXPECT_EQ(gDrawMetricTableInset6, 6);
  EXPECT_DOUBLE_EQ(gDrawMetricGridCellArea, 500.0);
}

}  // namespace
