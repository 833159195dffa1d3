// Colour fades: the levels a fade draws at, in order, with a clock that keeps up and with one
// whose every tick overruns; the objects' chain and appearance afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "app/color_fade.h"
#include "porvane/os_services.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "sketch/sketch_idle.h"
#include "support/frame_document.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// A document whose views note the fade level of each redraw the fade asks for.
class LevelRecorder : public FrameDocument {
 public:
  explicit LevelRecorder(Sketch* sketch) : FrameDocument(sketch, INT_Rect{0, 0, 400, 300}), sketch_(sketch) {}
  void UpdateAllViewsNow(int32_t immediate) override {
    if (immediate) levels.push_back(OS_Render_GetFadeLevel());
    SetEmptyRect_UTIL(&sketch_->updateRegion);
  }
  std::vector<int32_t> levels;

 private:
  Sketch* sketch_;
};

class ColorFadeTest : public KindsTest {
 protected:
  void TearDown() override {
    Port_SetTickSource(nullptr);
    KindsTest::TearDown();
  }
  // Every reading of the clock moves it on by the step.
  void ClockAdvancingBy(int64_t microseconds) {
    Port_SetTickSource([this, microseconds] { return now_ += microseconds; });
  }
  int64_t now_ = 1000000000;
};

std::vector<int32_t> Range(int32_t from, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) v.push_back(i);
  return v;
}

TEST_F(ColorFadeTest, AFadeThatKeepsTimeStepsThroughEveryLevel) {
  const GObj a = PointAt(10, 10), b = PointAt(20, 20);
  GObj_Deref(a)->chainLink = b;
  GObj_Deref(b)->chainLink = kNullMemRef;
  LevelRecorder document(sketch);
  ClockAdvancingBy(4000);  // a 12 ms tick ends at the third reading of the clock
  struct Case {
    int32_t transition;
    std::vector<int32_t> levels;
  };
  for (const Case& c : {Case{kFade_Out, Range(1, 20)}, Case{kFade_In, Range(20, 1)}, Case{kFade_InFromHalf, Range(10, 1)},
                        Case{kFade_OutFromHalf, Range(10, 20)}}) {
    document.levels.clear();
    Color_FadeGObjs(a, c.transition, 1);
    EXPECT_EQ(document.levels, c.levels) << c.transition;
    EXPECT_EQ(GObj_Deref(a)->chainLink, b);
    EXPECT_EQ(GObj_Deref(b)->chainLink, kNullMemRef);
    EXPECT_EQ(GObj_Deref(a)->appearance & kGObjAppearance_MidFade, 0);
    EXPECT_EQ(GObj_Deref(b)->appearance & kGObjAppearance_MidFade, 0);
  }
}

TEST_F(ColorFadeTest, TicksThatOverrunTheirDeadlineTakeBiggerSteps) {
  const GObj a = PointAt(10, 10);
  GObj_Deref(a)->chainLink = kNullMemRef;
  LevelRecorder document(sketch);
  ClockAdvancingBy(100000);  // every reading is 100 ms later: no tick ever keeps its deadline
  Color_FadeGObjs(a, kFade_Out, 0);
  EXPECT_EQ(document.levels, (std::vector<int32_t>{1, 3, 6, 10, 15}));
}

TEST_F(ColorFadeTest, AnObjectAlreadyFadingIsReportedAndAnUnknownTransitionFadesOut) {
  const GObj a = PointAt(10, 10);
  GObj_Deref(a)->chainLink = kNullMemRef;
  GObj_Deref(a)->appearance |= kGObjAppearance_MidFade;
  LevelRecorder document(sketch);
  ClockAdvancingBy(4000);
  Color_FadeGObjs(a, 9, 1);
  EXPECT_EQ(document.levels, Range(1, 20));
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].message.find("already in mid-fade"), std::string::npos);
  EXPECT_NE(warnings[1].message.find("Unknown transition"), std::string::npos);
}

TEST_F(ColorFadeTest, TracingSketchesAreWoken) {
  book->activePage = sketch;
  gFrontmostBook = book;
  for (const bool tracing : {false, true}) {
    if (sketch->idler.job.queued) Job_Dequeue(&sketch->idler.job);
    sketch->traceExtent = INT_Rect{0, 0, 10, 10};
    if (!tracing) SetEmptyRect_UTIL(&sketch->traceExtent);
    Color_WakeTracingSketches();
    EXPECT_EQ(sketch->idler.job.queued != 0, tracing);
  }
  Job_Dequeue(&sketch->idler.job);
  book->activePage = nullptr;
}

}  // namespace
