/*
 * Checks evaluation and smoothing of functions given by evenly spaced samples. Samples fills the
 * fixture's one record, with NaN standing for a missing sample, and may be called again within a
 * test. ExpectAt then evaluates the record at a position, while the smoothing test changes the
 * samples in place and reads them back through Values.
 */
#include "calc/data_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "porvane/memory/gmem.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A record over samples (NaN marks a missing one), freed with the fixture.
class DataFunctionTest : public CoreTest {
 protected:
  void TearDown() override {
    DataFunction_DisposeSamples(&record);
    CoreTest::TearDown();
  }
  void Samples(std::initializer_list<double> values, double xStart = 0, double step = 1) {
    // Frees the arrays of an earlier call, so one test can load several data sets in turn.
    DataFunction_DisposeSamples(&record);
    DataFunction_InitRecord(&record);
    record.capacity = record.numSamples = static_cast<int32_t>(values.size());
    record.xStart = xStart;
    record.step = step;
    record.samples = static_cast<double*>(Porv_malloc(values.size() * sizeof(double), "test samples"));
    record.wellDefined = static_cast<int32_t*>(Porv_malloc(values.size() * sizeof(int32_t), "test flags"));
    int32_t i = 0;
    // A missing sample is stored as 0 with its flag cleared, so Values shows 0 there and the flag
    // alone tells it from a real zero.
    for (double v : values) {
      record.wellDefined[i] = std::isnan(v) ? 0 : 1;
      record.samples[i++] = std::isnan(v) ? 0 : v;
    }
  }
  std::vector<double> Values() const { return {record.samples, record.samples + record.numSamples}; }
  DataFunctionRecord record{};
};

// An expected NaN means "undefined here". The odd starting value then proves that evaluation left
// the output alone.
void ExpectAt(const DataFunctionRecord& record, double x, double expected) {
  double value = -12345;
  const bool defined = DataFunction_Evaluate(&record, x, &value);
  if (std::isnan(expected)) {
    EXPECT_FALSE(defined) << "at " << x;
    EXPECT_EQ(value, -12345) << "at " << x;
  } else {
    EXPECT_TRUE(defined) << "at " << x;
    EXPECT_DOUBLE_EQ(value, expected) << "at " << x;
  }
}

TEST_F(DataFunctionTest, InterpolatesBetweenCentresAndIsFlatBeyondTheEnds) {
  Samples({0, 10, 20});
  const struct {
    double x, expected;
  } cases[] = {{1.0, 5}, {0.2, 0}, {2.9, 20}, {-0.5, 0}, {3.5, 20}, {-1, kNaN}, {4, kNaN}, {0.5, 0}, {2.0, 15}};
  for (const auto& c : cases) ExpectAt(record, c.x, c.expected);
}

TEST_F(DataFunctionTest, AMissingSampleSplitsTheGraph) {
  // The missing sample covers x from 2 to 3. At 1.2 the line from 0 at 0.5 to 10 at 1.5 gives 7,
  // and at 3.9 the line from 30 at 3.5 gives 34.
  Samples({0, 10, kNaN, 30, 40});
  ExpectAt(record, 1.5, 10);   // the centre before the gap
  ExpectAt(record, 1.9, 10);   // flat toward the gap
  ExpectAt(record, 1.2, 7);    // still a line toward its other neighbour
  ExpectAt(record, 2.5, kNaN); // the gap itself
  ExpectAt(record, 3.1, 30);   // flat from the gap's other side
  ExpectAt(record, 3.9, 34);
}

TEST_F(DataFunctionTest, AStepOrPositionThatCannotPlaceXIsUndefined) {
  for (const double step : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()}) {
    Samples({1, 2, 3}, 0, step);
    ExpectAt(record, 1, kNaN);
  }
  // The step is valid, but 1e20 divided by 1e-300 is 1e320, more than a double can hold, so no
  // sample index can be formed on either side.
  Samples({1, 2, 3}, 0, 1e-300);
  ExpectAt(record, 1e20, kNaN);
  ExpectAt(record, -1e20, kNaN);
  Samples({1, 2, 3});
  ExpectAt(record, kNaN, kNaN);
  DataFunction_DisposeSamples(&record);
  EXPECT_EQ(record.capacity, 0);
  ExpectAt(record, 1, kNaN);
}

// A sample with both neighbours becomes (0.25 left + itself + 0.25 right) / 1.5. The 6 turns into
// 4 and the zeros beside it into 0.25 * 6 / 1.5 = 1.
TEST_F(DataFunctionTest, SmoothingWeighsNeighboursWithinRuns) {
  Samples({0, 0, 6, 0, 0});
  DataFunction_SmoothDataSet(&record, 1);
  EXPECT_EQ(Values(), (std::vector<double>{0, 1, 4, 1, 0}));

  // Each pass reads the values from before it.
  DataFunction_SmoothDataSet(&record, 1);
  const std::vector<double> twice = Values();
  EXPECT_DOUBLE_EQ(twice[1], (0.25 * 0 + 1 + 0.25 * 4) / 1.5);
  // Uses the neighbours' old value 1, giving 4.5 / 1.5 = 3. Smoothing from left to right in place
  // would already read 4/3 on the left.
  EXPECT_DOUBLE_EQ(twice[2], (0.25 * 1 + 4 + 0.25 * 1) / 1.5);

  // The ends of runs and runs of two stay; a gap splits the runs.
  Samples({6, 0, kNaN, 3, 9, kNaN, 1, 5, 2});
  DataFunction_SmoothDataSet(&record, 3);
  const std::vector<double> v = Values();
  EXPECT_EQ(v[0], 6);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[3], 3);
  EXPECT_EQ(v[4], 9);
  EXPECT_EQ(v[6], 1);
  EXPECT_EQ(v[8], 2);
  double middle = 5;
  // The neighbours 1 and 2 are ends of the run and stay fixed over the passes, so the middle goes
  // from 5 to about 3.83, 3.06 and 2.54.
  for (int pass = 0; pass < 3; pass++) middle = (0.25 * 1 + middle + 0.25 * 2) / 1.5;
  EXPECT_DOUBLE_EQ(v[7], middle);

  DataFunctionRecord empty{};
  // Two passes are asked for, but the empty record is reported once.
  DataFunction_SmoothDataSet(&empty, 2);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "DataFunction_SmoothDataSet() called with no data");
}

}  // namespace
