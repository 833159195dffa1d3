// Plotted-path intersections: building the crossing cache of a segment against a locus of
// 10,000 samples, re-evaluating one intersection point on that pair 1,000 times (Newton's
// refinement from the cached crossing), and 1,000 nearest points on the locus.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "paths/path_api.h"
#include "paths/path_pair.h"
#include "paths/sampler_samples.h"
#include "porvane/effcon.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/obj_cache.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

// Builds one geometric construction per benchmark and times three operations on it: counting the
// crossings of a segment with a sampled locus, constraining one crossing point again, and finding
// nearest points. Each benchmark owns a Scene, which starts memory and a sketch, constructs
// everything in its constructor and tears it down in its destructor. Handles that could not be
// built stay null, and the benchmarks check them before their loops and skip with an error.
constexpr int32_t kLocusSamples = 10000;

// A point on a circle drives the midpoint of its segment to a fixed point: a locus of 10,000
// samples on a circle of radius 100 about (500, 400); a horizontal segment crosses it twice.
class Scene {
 public:
  Scene() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    gPrefs.maxSamples = kLocusSamples;
    gPrefs.locusSamples = kLocusSamples;
    // The circle has its centre at (400, 300) and radius 200. Taking midpoints with (600, 500)
    // halves it towards that point: centre ((400 + 600) / 2, (300 + 500) / 2) = (500, 400), radius
    // 100.
    const GObj circle = Bench_Make(Circle_C, {Bench_Point(400, 300), Bench_Point(600, 300)});
    WebThread parents = kEmptyThread, data = kEmptyThread;
    Web_AddCellToThread(&parents, circle);
    Web_PreallocateThread(4, 4, &data);
    const double unit[2] = {1, 0};
    // The two doubles are copied as raw bytes, 16 in all, into the cells preallocated just above.
    std::memcpy(Web_GetThreadCells(data), unit, sizeof unit);
    uint16_t flags = 0;
    driver = GObj_CreateFromRelation(OnPath_C, nullptr, parents, data, 1, 0, &flags);
    GObj_constrain(driver, nullptr, 0);
    const GObj traced = Bench_Make(Midpoint_C, {Bench_Make(Segment_C, {driver, Bench_Point(600, 500)})});
    locus = ConstructLocusFromVitals(0, traced, driver, circle, nullptr);
    // A locus with another sample count would make the reported rates wrong, so it is dropped and
    // counts as not built.
    if (locus && Sampler_Data(locus)->sampleCount != kLocusSamples) locus = kNullMemRef;
    segment = Bench_Make(Segment_C, {Bench_Point(300, 405), Bench_Point(700, 405)});
    // Without a locus there is nothing to cross; crossing stays null and its benchmark skips.
    if (!locus) return;
    WebThread cell = kEmptyThread, pair = kEmptyThread;
    Web_AddCellToThread(&cell, 1);
    Web_AddCellToThread(&pair, segment);
    Web_AddCellToThread(&pair, locus);
    crossing = GObj_CreateFromRelation(InterApproxPathStitchedPath_C, nullptr, pair, cell, 1, 0, &flags);
    if (crossing) GObj_constrain(crossing, nullptr, 0);
  }
  // The benchmark library may call a benchmark function several times in one process, so each
  // Scene has to undo its global setup. Memory goes last because everything before it was set up
  // after GMem_Init.
  ~Scene() {
    EffCon_SetDebugMode(0);
    Sketch_Dispose(sketch_);
    deleteProcessorThreads(nullptr, nullptr, kListening_Goodbye);
    Listening_StopAllListeners(&gApplicationShouter);
    EffCon_Reopen();
    GMem_Terminate();
  }
  // A copy would dispose the same sketch a second time.
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GObj driver = kNullMemRef, locus = kNullMemRef, segment = kNullMemRef, crossing = kNullMemRef;

 private:
  Sketch* sketch_ = nullptr;
};

void BM_CacheOfASegmentAgainstALocus(benchmark::State& state) {
  Scene scene;
  if (!scene.locus || !GObj_Deref(scene.locus)->defined) {
    state.SkipWithError("no locus");
    return;
  }
  int32_t count = 0;
  for (auto _ : state) {
    // Marks the cached result as out of date, so that each iteration builds it anew instead of
    // reading the one before.
    ObjCache_InvalidateGObjStamps(scene.locus);
    count = Path_GetNumCurrentStitchIntersections(scene.segment, scene.locus);
  }
  // The segment at y = 405 is 5 from the centre's height, so it meets the circle at x = 500 ±
  // sqrt(100² - 5²), about 400.1 and 599.9, both between its ends at 300 and 700.
  if (count != 2) state.SkipWithError("the segment should cross the locus twice");
  state.SetItemsProcessed(state.iterations() * kLocusSamples);
}
BENCHMARK(BM_CacheOfASegmentAgainstALocus)->Unit(benchmark::kMicrosecond);

void BM_ThousandReevaluationsOfAnIntersection(benchmark::State& state) {
  Scene scene;
  if (!scene.crossing || !GObj_Deref(scene.crossing)->defined) {
    state.SkipWithError("no intersection point");
    return;
  }
  // Nothing is invalidated here, so the crossing cache can serve all the repetitions.
  for (auto _ : state)
    for (int32_t i = 0; i < 1000; i++) GObj_constrain(scene.crossing, nullptr, 0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandReevaluationsOfAnIntersection)->Unit(benchmark::kMillisecond);

void BM_ThousandNearestPointsOnALocus(benchmark::State& state) {
  Scene scene;
  if (!scene.locus || !GObj_Deref(scene.locus)->defined) {
    state.SkipWithError("no locus");
    return;
  }
  const PathKindProcs* row = PathAPI_RowOf(scene.locus);
  for (auto _ : state) {
    for (int32_t i = 0; i < 1000; i++) {
      // The step is 2π / 1000, so the targets go once round a circle 30 outside the locus. For i =
      // 250 the target is about (500, 530) and the nearest point about (500, 500).
      const double a = i * 0.0062831853;
      const DPoint target{500 + 130 * std::cos(a), 400 + 130 * std::sin(a)};
      DPoint nearest{};
      double u = 0;
      row->getNearestPoint(scene.locus, &target, &nearest, &u, nullptr);
      benchmark::DoNotOptimize(u);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandNearestPointsOnALocus)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
