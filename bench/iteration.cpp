// An iteration's run recomputes only its drive chain at every step and appends one sample to
// each image's preallocated buffer. Two scenes: a point and a segment iterated with three
// maps (halfway towards three corners) to depth 10, 88,572 steps, and one map to depth
// 10,000. Each iteration of the benchmark is one whole run of the map; a run that allocates
// more than its one cache block is reported as an error.
#include <benchmark/benchmark.h>

#include "books/prefs.h"
#include "gobjdefs/gobj_constrain.h"
#include "iterate/iterate_map.h"
#include "iterate/iterate_run.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

class Scene {
 public:
  Scene(uint16_t maps, uint32_t depth) {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    gPrefs.iterationSamples = 100000;
    const GObj p = Bench_Point(100, 100);
    const GObj corners[3] = {Bench_Point(0, 0), Bench_Point(400, 0), Bench_Point(200, 350)};
    WebThread mapping = kEmptyThread;
    Web_AddCellToThread(&mapping, p);
    GObj first = kNullMemRef;
    // Only the first map's point and the segment to it are shown, so only they are iterated.
    for (uint16_t i = 0; i < maps; ++i) {
      const GObj side = Bench_Make(Segment_C, {p, corners[i % 3]});
      GObj_Deref(side)->hidden = 2;
      const GObj image = Bench_Make(Midpoint_C, {side});
      if (first) GObj_Deref(image)->hidden = 2;
      if (!first) first = image;
      Web_AddCellToThread(&mapping, image);
    }
    Bench_Make(Segment_C, {p, first});
    int nonPoint = 0, point = 0, table = 0;
    map_ = iterMap_construct(mapping, kNullMemRef, 1, maps, depth, 0, 0, 0, 0, 0, &nonPoint, &point, &table);
    if (map_) GObj_constrain(map_, nullptr, 0);
  }
  ~Scene() {
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  GObj map() const { return map_; }

 private:
  Sketch* sketch_ = nullptr;
  GObj map_ = kNullMemRef;
};

void Run(benchmark::State& state, uint16_t maps, uint32_t depth) {
  Scene scene(maps, depth);
  if (!scene.map() || Map_Data(scene.map())->depth != depth) {
    state.SkipWithError("no map at that depth");
    return;
  }
  const int32_t blocks = GMem_GetBlockCount();
  for (auto _ : state) GObj_constrain(scene.map(), nullptr, 0);
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("a run kept memory");
  state.SetItemsProcessed(state.iterations() * Map_Data(scene.map())->imageCount);
  state.counters["images"] = Map_Data(scene.map())->imageCount;
}

void BM_PointAndSegmentThreeMapsDepth10(benchmark::State& state) { Run(state, 3, 10); }
BENCHMARK(BM_PointAndSegmentThreeMapsDepth10)->Unit(benchmark::kMillisecond);

void BM_PointAndSegmentOneMapDepth10000(benchmark::State& state) { Run(state, 1, 10000); }
BENCHMARK(BM_PointAndSegmentOneMapDepth10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
