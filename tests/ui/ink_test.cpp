// Ink strokes: the ring of samples and its oldest samples dropped, the smoothed segments
// and their bounds, a stroke's bounds growing as samples arrive, the events' bookkeeping and
// the ring the tablet fills from its own thread.
#include "ui/ink.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "books/prefs.h"
#include "porvane/modal_states.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Samples go in through Ink_AppendStrokeSample with its default capacity, just as in a real
// stroke, so the count and the ring positions are kept by the code under test.
std::unique_ptr<InkStrokeBuffer> Stroke(std::initializer_list<InkSample> samples) {
  auto b = std::make_unique<InkStrokeBuffer>();
  b->Clear();
  for (const InkSample& s : samples) Ink_AppendStrokeSample(s, b.get());
  return b;
}

// Being in the unnamed namespace, this operator isn't found by the argument-dependent lookup
// inside EXPECT_EQ, so the tests compare rectangles with EXPECT_TRUE((a == b)).
bool operator==(const INT_Rect& a, const INT_Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(InkStrokeTest, PastTenThousandSamplesTheOldestGo) {
  auto b = Stroke({});
  // The return value is the number of samples held after the append, so it climbs from 1 to the
  // capacity and then stays there.
  for (int i = 0; i < kInkMaxSamples; ++i) EXPECT_EQ(Ink_AppendStrokeSample({float(i), 0, 0.5f}, b.get()), i + 1);
  EXPECT_EQ(Ink_AppendStrokeSample({10000, 0, 0.5f}, b.get()), kInkMaxSamples);
  EXPECT_EQ(Ink_AppendStrokeSample({10001, 0, 0.5f}, b.get()), kInkMaxSamples);
  // Samples 0 to 9999 fill the ring; 10000 and 10001 push out 0 and 1, so At(0), which counts from
  // the oldest sample kept, gives 2.
  EXPECT_EQ(b->At(0).x, 2);
  EXPECT_EQ(b->At(kInkMaxSamples - 1).x, 10001);
  // ASSERT stops at the first gap instead of reporting thousands of them.
  for (int i = 1; i < kInkMaxSamples; ++i) ASSERT_EQ(b->At(i).x, b->At(i - 1).x + 1) << i;
  // A smaller capacity drops earlier.
  auto small = Stroke({});
  for (int i = 0; i < 5; ++i) Ink_AppendStrokeSample({float(i), 0, 0}, small.get(), 3);
  EXPECT_EQ(small->count, 3);
  EXPECT_EQ(small->At(0).x, 2);
}

TEST(InkStrokeTest, SegmentsAreBezierCurvesThroughTheSamples) {
  auto b = Stroke({{0, 0, 0.2f}, {30, 0, 0.4f}, {30, 30, 0.6f}});
  InkSegmentIterator it{};
  ASSERT_TRUE(Ink_BeginSegmentIteration(b.get(), &it));
  ASSERT_TRUE(Ink_NextSmoothedSegment(&it));
  // First tangent next - this = (30, 0); the middle one (next - previous) / 4 = (7.5, 7.5).
  EXPECT_DOUBLE_EQ(it.controls[0].x, 0);
  // The inner control points lie a third of a tangent from their ends: 0 + 30/3 = 10 after the
  // first sample, and 30 - 7.5/3 = 27.5, 0 - 7.5/3 = -2.5 before the second.
  EXPECT_DOUBLE_EQ(it.controls[1].x, 10);
  EXPECT_DOUBLE_EQ(it.controls[1].y, 0);
  EXPECT_DOUBLE_EQ(it.controls[2].x, 27.5);
  EXPECT_DOUBLE_EQ(it.controls[2].y, -2.5);
  EXPECT_DOUBLE_EQ(it.controls[3].x, 30);
  // A segment's pressure is the mean of its two samples: (0.2 + 0.4) / 2.
  EXPECT_FLOAT_EQ(it.pressure, 0.3f);
  ASSERT_TRUE(Ink_NextSmoothedSegment(&it));
  // The last tangent this - previous = (0, 30).
  EXPECT_DOUBLE_EQ(it.controls[1].x, 32.5);
  EXPECT_DOUBLE_EQ(it.controls[1].y, 2.5);
  EXPECT_DOUBLE_EQ(it.controls[2].x, 30);
  EXPECT_DOUBLE_EQ(it.controls[2].y, 20);
  EXPECT_FALSE(Ink_NextSmoothedSegment(&it));
  // The bounds build up over both segments. Halves round upward: -2.5 becomes -2 and 32.5 becomes
  // 33.
  EXPECT_TRUE((it.bounds == INT_Rect{0, -2, 33, 30})) << "rounded control points";

  auto one = Stroke({{10, 20, 0.5f}});
  // A segment needs two samples, so the iteration refuses to begin with one.
  EXPECT_FALSE(Ink_BeginSegmentIteration(one.get(), &it));
}

TEST(InkStrokeTest, BoundsAreGrownBySevenAndOneSampleIsItsPoint) {
  INT_Rect r{};
  Ink_GetStrokeBounds(Stroke({}).get(), &r);
  EXPECT_TRUE(EmptyRect_UTIL(&r));
  Ink_GetStrokeBounds(Stroke({{100.4f, 50.6f, 0.5f}}).get(), &r);
  // The point rounds to (100, 51) before 7 is added on each side.
  EXPECT_TRUE((r == INT_Rect{93, 44, 107, 58}));
  Ink_GetStrokeBounds(Stroke({{0, 0, 0.2f}, {30, 0, 0.4f}, {30, 30, 0.6f}}).get(), &r);
  // The segments' bounds {0, -2, 33, 30} from the test above, grown by 7.
  EXPECT_TRUE((r == INT_Rect{-7, -9, 40, 37}));
  Ink_GetStrokeBounds(Stroke({{40000, -40000, 0.5f}}).get(), &r);
  // Coordinates are limited to 30000 either way, then grown, so the edges may pass the limit by 7.
  EXPECT_TRUE((r == INT_Rect{29993, -30007, 30007, -29993})) << "clamped before growing";
}

TEST(InkStrokeTest, TheTabletRingIsFilledOnOneThreadAndTakenOnAnother) {
  InkSampleRing ring;
  std::thread pen([&ring] {
    for (int i = 0; i < 20000; ++i) ring.Append({float(i), 1, 1});
  });
  std::vector<InkSample> taken(kInkMaxSamples);
  int32_t total = 0;
  float last = -1;
  bool ordered = true;
  // Either condition ends the loop: if samples were dropped because this side lagged, total would
  // never reach 20000, but the last sample still arrives. The test therefore demands order and the
  // final sample, not a full count.
  while (total < 20000 && last < 19999) {
    const int32_t n = ring.Take(taken.data(), kInkMaxSamples);
    for (int32_t i = 0; i < n; ++i) {
      // The strict comparison catches a repeated sample as well as one out of order; last starts
      // at -1 so that sample 0 passes.
      ordered = ordered && taken[i].x > last;
      last = taken[i].x;
    }
    total += n;
    if (n == 0) std::this_thread::yield();
  }
  pen.join();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(last, 19999);
  EXPECT_EQ(ring.Count(), 0);
}

class InkEventTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    // The ink state and preferences are globals, so they are reset on both sides of each test.
    Ink_DEBUG_Reset();
  }
  void TearDown() override {
    gModalStates &= static_cast<uint16_t>(~CollectingInkFrontmostSketch_Modality);
    Ink_DEBUG_Reset();
    gPrefs.inkMode = 0;
    gPrefs.inkWidth = 0;
    SketchTest::TearDown();
  }
};

TEST_F(InkEventTest, AStrokesSamplesGrowItsBoundsAndErasingKeepsToTheDrawing) {
  gModalStates |= CollectingInkFrontmostSketch_Modality;
  gPrefs.inkWidth = 7;  // from a damaged file: the narrow width, not a fatal check
  Ink_SendEvent(kInkEvent_StartCollection);
  Ink_SendEvent(kInkEvent_StartDrawingStroke);
  EXPECT_EQ(gInkWidth, Pref_GetInkWidthFromMenuItem(0));
  EXPECT_EQ(gInkColour, sketch->header.prefs.colors[14]);
  Ink_AddPointToCurrentStroke({100, 100, 0.5f});
  EXPECT_TRUE((gInkStrokeBounds == INT_Rect{93, 93, 107, 107}));
  // The y values alternate between 101 and 100, so each new sample changes the tangent at the one
  // before it and reshapes a segment already counted.
  for (int i = 1; i <= 50; ++i) Ink_AddPointToCurrentStroke({100.0f + 4 * i, 100.0f + (i % 2), 0.5f});
  INT_Rect whole{};
  Ink_GetStrokeBounds(&gInkSamples, &whole);
  // The bounds grown sample by sample may be larger than those computed from the finished stroke,
  // never smaller, or part of the ink would be left out.
  EXPECT_TRUE(RectInRect_UTIL(&whole, &gInkStrokeBounds)) << "the samples' changes are all covered";
  EXPECT_EQ(gInkStrokeBounds.right, whole.right);
  Ink_SendEvent(kInkEvent_EndStroke);
  EXPECT_EQ(gInkCollecting, 0);

  // Erasing changes nothing outside the drawing.
  gInkBounds = INT_Rect{100, 90, 150, 110};
  Ink_SendEvent(kInkEvent_StartErasingStroke);
  EXPECT_EQ(gInkMode, kInkMode_Erase);
  EXPECT_EQ(gInkSamples.count, 0) << "each stroke starts empty";
  Ink_AddPointToCurrentStroke({140, 100, 0.5f});
  Ink_AddPointToCurrentStroke({400, 100, 0.5f});
  // The sample at x = 400 lies far right of the drawing's edge at 150, yet the stroke's bounds
  // stay inside the drawing.
  EXPECT_TRUE(RectInRect_UTIL(&gInkStrokeBounds, &gInkBounds));
  Ink_SendEvent(kInkEvent_EndStroke);
  EXPECT_EQ(gInkMode, kInkMode_Smooth);
}

TEST_F(InkEventTest, ASampleWithoutAStrokeIsRefusedWithAWarning) {
  // No collection was started, so the sample is dropped and reported once, as a warning that lets
  // the program go on.
  Ink_AddPointToCurrentStroke({1, 2, 0.5f});
  EXPECT_EQ(gInkSamples.count, 0);
  const std::vector<RecordedAssertion> reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].mayContinue, 1);
  EXPECT_NE(reports[0].message.find("we aren't collecting ink"), std::string::npos);
}

}  // namespace
