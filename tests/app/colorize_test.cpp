// Colours of measured values: the range modes' fractions at and past the ends of periods,
// the spectrum's ends, grey and the three-value forms, and ranges a document may hold that
// the command never makes.
#include "app/colorize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

TEST(Colorize, RangeModesPlaceValuesInTheirPeriod) {
  struct Case {
    double value;
    int32_t mode;
    double fraction;
  } const cases[] = {
      {-3, kColorizeRange_Clamp, 0},   {15, kColorizeRange_Clamp, 1},   {11, kColorizeRange_Clamp, 0.25},
      {16, kColorizeRange_Repeat, 0.5}, {14, kColorizeRange_Repeat, 1}, {18, kColorizeRange_Repeat, 0},
      {16, kColorizeRange_Bounce, 0.5}, {15, kColorizeRange_Bounce, 0.75}, {18, kColorizeRange_Bounce, 0},
      {13, kColorizeRange_Bounce, 0.75}, {6, kColorizeRange_Repeat, 1},
  };
  // The range 10..14: one period is 4 wide.
  for (const Case& c : cases) {
    double f = -1;
    Colorize_NormalizeValue(c.value, 10, 14, c.mode, &f);
    EXPECT_DOUBLE_EQ(f, c.fraction) << c.value << " mode " << c.mode;
  }
  // An empty range or a value that is no number cannot place anything: the start.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [value, start, end] : {std::tuple{1.0, 2.0, 2.0}, std::tuple{nan, 0.0, 1.0},
                                          std::tuple{1e308, -1e308, 1e308}}) {
    double f = -1;
    Colorize_NormalizeValue(value, start, end, kColorizeRange_Repeat, &f);
    EXPECT_GE(f, 0);
    EXPECT_LE(f, 1);
  }
  double f = -1;
  Colorize_NormalizeValue(nan, 0, 1, kColorizeRange_Bounce, &f);
  EXPECT_EQ(f, 0);
}

TEST(Colorize, OneValueRunsThroughTheSpectrumOrGrey) {
  uint8_t c[3];
  Colorize_UniMeasureToExternalColorSpec(0, 0, 1, kColorizeRange_Clamp, 1, c);
  EXPECT_EQ(c[0], 233);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 255);
  Colorize_UniMeasureToExternalColorSpec(1, 0, 1, kColorizeRange_Clamp, 1, c);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 0);
  Colorize_UniMeasureToExternalColorSpec(0.5, 0, 1, kColorizeRange_Clamp, 0, c);
  EXPECT_EQ(c[0], 127);
  EXPECT_EQ(c[1], 127);
  EXPECT_EQ(c[2], 127);
}

TEST(Colorize, ThreeValuesAreRedGreenBlueOrHueSaturationValue) {
  uint8_t c[3];
  Colorize_TriMeasureToExternalColorSpec(1, 0, 0.5, 0, 1, kColorizeRange_Clamp, 1, c);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 127);
  // Saturation 0 is a grey of the value, whatever the hue.
  Colorize_TriMeasureToExternalColorSpec(0.3, 0, 0.6, 0, 1, kColorizeRange_Clamp, 0, c);
  EXPECT_EQ(c[0], 153);
  EXPECT_EQ(c[1], 153);
  EXPECT_EQ(c[2], 153);
  // Hue one third round, full saturation and value: green.
  Colorize_TriMeasureToExternalColorSpec(1.0 / 3, 1, 1, 0, 1, kColorizeRange_Clamp, 0, c);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 255);
  EXPECT_LE(c[2], 1);
}

}  // namespace
