// Every drag frame renders the dirty rectangle and every mouse move asks what lies under the
// pointer. Both walk the drawing layers of the whole sketch: the cost per object of the walk
// itself (no renderer is installed, so nothing is drawn) in a sketch of 10,000 points and
// 1,000 segments, for a small dirty rectangle and for a click that misses everything.
#include <benchmark/benchmark.h>

#include <vector>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "port/drawing_window.h"
#include "porvane/memory/gmem.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

namespace {

constexpr int kPoints = 10000;
constexpr int kSegments = 1000;

class Scene {
 public:
  Scene() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    std::vector<GObj> points;
    for (int i = 0; i < kPoints; ++i) {
      uint16_t flags = 0;
      const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
      Point_DriveGeometryTo(p, (i * 37) % 2000, (i * 53) % 1500, 1, nullptr, 0);
      points.push_back(p);
    }
    for (int i = 0; i < kSegments; ++i) {
      WebThread parents = kEmptyThread;
      Web_AddCellToThread(&parents, points[2 * i]);
      Web_AddCellToThread(&parents, points[2 * i + 1]);
      uint16_t flags = 0;
      const GObj s = GObj_CreateFromRelation(Segment_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
      GObj_constrain(s, nullptr, 0);
    }
  }
  ~Scene() {
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }

 private:
  Sketch* sketch_ = nullptr;
};

void BM_RenderDragRectangle(benchmark::State& state) {
  Scene scene;
  OS_DrawingWindow window;
  const INT_Rect rect{500, 400, 540, 440};
  for (auto _ : state) Sketch_RenderRectOnScreen(&window, &rect);
  state.SetItemsProcessed(state.iterations() * (kPoints + kSegments));
}
BENCHMARK(BM_RenderDragRectangle)->Unit(benchmark::kMicrosecond);

void BM_HitTestMiss(benchmark::State& state) {
  Scene scene;
  gPrefs.selectionMagnetism = 2;
  for (auto _ : state) benchmark::DoNotOptimize(GObjectHit(INT_Point{-500, -500}, nullptr, 0, nullptr, nullptr));
  state.SetItemsProcessed(state.iterations() * (kPoints + kSegments));
}
BENCHMARK(BM_HitTestMiss)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
