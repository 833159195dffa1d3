// Every drag frame renders the dirty rectangle and every mouse move asks what lies under the
// pointer. Both walk the drawing layers of the whole sketch: the cost per object of the walk
// itself (no renderer is installed, so nothing is drawn) in a sketch of 10,000 points and
// 1,000 segments, for a small dirty rectangle and for a click that misses everything.
// Then a whole 1000 x 1000 frame of a coordinate system with its axes and labels, square and
// polar, as drawing a view's window after a scroll or a rescale draws it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "books/prefs.h"
#include "graphing/coord_sys.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/porv_init.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "port/render/drawing_window.h"
#include "porvane/memory/gmem.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "support/gui_main.h"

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

// A coordinate system of the form on its relations: origin, unit points, two axes.
GObj MakeCoordSys(DPoint origin, double unit, int32_t form) {
  uint16_t flags = 0;
  const auto make = [&](int32_t relation, void* init, std::initializer_list<GObj> parents, const double* data) {
    WebThread thread = kEmptyThread;
    for (GObj p : parents) Web_AddCellToThread(&thread, p);
    WebThread cells = kEmptyThread;
    if (data) {
      WebCell pair[2];
      std::memcpy(pair, data, sizeof pair);
      Web_AddCellToThread(&cells, pair[0]);
      Web_AddCellToThread(&cells, pair[1]);
    }
    const GObj g = GObj_CreateFromRelation(relation, init, thread, cells, 1, 0, &flags);
    GObj_constrain(g, nullptr, 0);
    return g;
  };
  const GObj o = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  Point_DriveGeometryTo(o, origin.x, origin.y, 1, nullptr, 0);
  const GObj u = make(HorizontalUnitPoint_C, nullptr, {o}, &unit);
  const GObj v = make(InternalSquareUnitPoint_C, nullptr, {u}, nullptr);
  AxisInitData horizontal{1, 0}, vertical{0, 0};
  const GObj x = make(InternalDistAxis_C, &horizontal, {o, u}, nullptr);
  const GObj y = make(InternalDistAxis_C, &vertical, {o, v}, nullptr);
  CoordSysInitData init{form, kGridStyle_Lines};
  return make(CoordSys_C, &init, {x, y}, nullptr);
}

void BM_CoordSysFrame(benchmark::State& state) {
  const int32_t form = static_cast<int32_t>(state.range(0));
  Porv_initialize();
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  {
    Sketch* sketch = Sketch_New(0, nullptr);
    Sketch_activate(sketch, nullptr);
    Sketch_RegisterFrontmost();
    MakeCoordSys(DPoint{480, 520}, 50, form);
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 1000, 1000);
    const INT_Rect whole{0, 0, 999, 999};
    Win_Draw_RenderRect(&window, sketch, whole);  // labels are measured once, as the ticks change
    for (auto _ : state) Win_Draw_RenderRect(&window, sketch, whole);
    Sketch_Dispose(sketch);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
  }
  OS_InstallKindRenderers(&previous);
  Porv_terminate();
}
BENCHMARK(BM_CoordSysFrame)->Arg(kGridForm_Square)->Arg(kGridForm_Polar)->ArgName("form")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
