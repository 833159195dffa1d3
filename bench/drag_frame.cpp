// What a user drag costs: its start (the affect pool, the geometry cache and the undo step)
// and each frame (the mouse recorded, then the sketch's tick, which moves the drag root and
// recomputes every object it affects), for two real constructions at 10^3, 10^4 and 10^5:
//   a chain of steps, each a segment from the last midpoint (at first the dragged point) to
//   one of two fixed points, taken in turn so that the chain never shrinks to a point, and
//   that segment's midpoint (n steps, 2n objects besides the three points);
//   a fan of circles, each about its own free centre and through the dragged point (at 10^5
//   through four midpoints that the dragged point moves, since no object takes more than
//   32,767 children).
// A flat loop doing the same arithmetic over plain arrays (the geometry, the integer
// geometry and bounds, the old and new bounds united into the redrawn area) is the limit the
// frames are compared with, in the same run. The chain's building and disposal are timed
// too. And a frame drawn into an image in a sketch of 10^4 objects, over the whole window
// and over the rectangle the frame dirtied.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drag/affect_pool.h"
#include "drag/user_drag.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "labels/label_placement.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"
#include "ui/motion.h"
#include "undo/undo.h"

namespace {

enum class Shape { Chain, Fan, Scatter };

class Construction {
 public:
  Construction(Shape shape, int n) {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    gFrontmostSketch = sketch_;
    Sketch_activate(nullptr, nullptr);
    Sketch_activate(sketch_, nullptr);
    root_ = Bench_Point(100, 100);
    if (shape == Shape::Chain) {
      // No object takes more than 32,767 children: a new pair of ends every 30,000 steps.
      GObj ends[2] = {};
      GObj last = root_;
      for (int i = 0; i < n; ++i) {
        if (i % 30000 == 0) ends[0] = Bench_Point(700, 150), ends[1] = Bench_Point(150, 600);
        last = Bench_Make(Midpoint_C, {Bench_Make(Segment_C, {last, ends[i % 2]})});
      }
    } else if (shape == Shape::Scatter) {
      GObj last = Bench_Point(5, 5);
      for (int i = 1; i < n; ++i) {
        const GObj next = Bench_Point(5 + (i % 100) * 10, 5 + (i / 100) % 80 * 10);
        Bench_Make(Segment_C, {last, next});
        last = next;
      }
      Bench_Make(Segment_C, {root_, Bench_Point(130, 130)});
    } else {
      // Beyond 25,000 circles they pass through midpoints of segments from the dragged point
      // to fixed points, 25,000 through each, for the same reason.
      std::vector<GObj> through{root_};
      if (n > kPerPoint) {
        through.clear();
        for (int k = 0; k * kPerPoint < n; ++k)
          through.push_back(Bench_Make(Midpoint_C, {Bench_Make(Segment_C, {root_, Bench_Point(900, 100 + k)})}));
      }
      for (int i = 0; i < n; ++i)
        Bench_Make(Circle_C, {Bench_Point(20 + (i % 300) * 3, 20 + (i / 300) % 300 * 3),
                              through[static_cast<size_t>(i / kPerPoint)]});
    }
  }
  ~Construction() {
    Dispose();
    GMem_Terminate();
  }
  // Disposes the sketch and every object in it, children before parents.
  void Dispose() {
    if (!sketch_) return;
    gFrontmostSketch = nullptr;
    Sketch_Dispose(sketch_);
    sketch_ = nullptr;
  }
  GObj Root() const { return root_; }
  Sketch* Page() const { return sketch_; }

  // Starts a drag of the root; false when it did not start.
  bool StartDrag() {
    MemRef control = kNullMemRef, returned = kNullMemRef;
    if (!BuildAffectPool(root_, kBAP_SingleRoot, kDragMode_Translate, &control, &returned)) return false;
    GMem_DisposeHandle(returned);
    const UndoStepSpec description{23, -1, 0, nullptr};
    return Motion_commenceDrag(root_, root_, kPress, control, &description, kNullMemRef) != 0;
  }
  static constexpr uint32_t kPress = 100u << 16 | 100u;
  static constexpr int kPerPoint = 25000;


 private:
  Sketch* sketch_ = nullptr;
  GObj root_ = kNullMemRef;
};

Shape ShapeOf(const benchmark::State& state) { return state.range(1) ? Shape::Fan : Shape::Chain; }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int shape : {0, 1})
    for (int n : {1000, 10000, 100000}) b->Args({n, shape});
  b->ArgNames({"n", "fan"});
}

// One frame: the mouse moves by a pixel and the sketch ticks.
void BM_DragFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Construction sketch(ShapeOf(state), n);
  if (!sketch.StartDrag()) return state.SkipWithError("the drag did not start");
  uint32_t mouse = Construction::kPress;
  for (auto _ : state) {
    mouse ^= 1;
    Motion_updateDragMouse(&mouse, 0);
    Motion_advance();
  }
  Motion_terminateDrag();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DragFrame)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The frame of the chain of 10^4 with every label shown: each recomputed object places its
// label again.
void BM_DragFrameShownLabels(benchmark::State& state) {
  Construction sketch(Shape::Chain, 10000);
  for (GObj g = sketch.Page()->objectListHead; g; g = GObj_Deref(g)->nextInSketch) Label_ShowLabel(g, 1, nullptr, 0);
  if (!sketch.StartDrag()) return state.SkipWithError("the drag did not start");
  uint32_t mouse = Construction::kPress;
  for (auto _ : state) {
    mouse ^= 1;
    Motion_updateDragMouse(&mouse, 0);
    Motion_advance();
  }
  Motion_terminateDrag();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DragFrameShownLabels)->Unit(benchmark::kMicrosecond);

// The start of the drag: the pool, the geometry cache, the held motions and the undo step.
void BM_DragStart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Construction sketch(ShapeOf(state), n);
  for (auto _ : state) {
    if (!sketch.StartDrag()) return state.SkipWithError("the drag did not start");
    state.PauseTiming();
    Motion_terminateDrag();
    Undo_TrimHistory(sketch.Page(), 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DragStart)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// Building the chain (each object made and computed once) and disposing of it, children
// before parents as a closed page does: both must grow linearly with the chain, however many
// children the chain's two fixed ends collect.
void ChainSizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->ArgName("n");
}

void BM_BuildChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Construction sketch(Shape::Chain, n);
    state.PauseTiming();
    sketch.Dispose();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_BuildChain)->Apply(ChainSizes)->Unit(benchmark::kMillisecond);

void BM_DisposeChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Construction sketch(Shape::Chain, n);
    state.ResumeTiming();
    sketch.Dispose();
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_DisposeChain)->Apply(ChainSizes)->Unit(benchmark::kMillisecond);

// The flat loop: the same arithmetic over plain arrays.
struct Box {
  int32_t left, top, right, bottom;
};

int32_t Round(double v) { return v >= 30000 ? 30000 : v <= -30000 ? -30000 : static_cast<int32_t>(std::floor(v + 0.5)); }

void Unite(Box* area, const Box& b) {
  area->left = std::min(area->left, b.left);
  area->top = std::min(area->top, b.top);
  area->right = std::max(area->right, b.right);
  area->bottom = std::max(area->bottom, b.bottom);
}

void BM_FlatLoop(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const bool fan = ShapeOf(state) == Shape::Fan;
  std::vector<double> x(n + 2), y(n + 2), dx(n), dy(n);
  std::vector<Box> bounds(2 * n, Box{0, 0, 0, 0});
  for (size_t i = 0; i < n + 2; ++i) {
    x[i] = 20 + (i % 300) * 3.0;
    y[i] = 20 + (i / 300) % 300 * 3.0;
  }
  std::vector<double> radius(n);
  double px = 100, py = 100;
  for (auto _ : state) {
    px = px == 100 ? 101 : 100;
    Box area{32767, 32767, -32768, -32768};
    if (fan) {
      for (size_t i = 0; i < n; ++i) {
        Unite(&area, bounds[i]);
        const double ddx = px - x[i], ddy = py - y[i];
        radius[i] = std::sqrt(ddx * ddx + ddy * ddy);
        const int32_t cx = Round(x[i]), cy = Round(y[i]), r = Round(radius[i]);
        bounds[i] = Box{cx - r, cy - r, cx + r, cy + r};
        Unite(&area, bounds[i]);
      }
    } else {
      double lx = px, ly = py;
      for (size_t i = 0; i < n; ++i) {
        const double ex = i % 2 ? 150 : 700, ey = i % 2 ? 600 : 150;
        Unite(&area, bounds[2 * i]);
        dx[i] = ex - lx;
        dy[i] = ey - ly;
        bounds[2 * i] = Box{Round(std::min(lx, ex)), Round(std::min(ly, ey)), Round(std::max(lx, ex)), Round(std::max(ly, ey))};
        Unite(&area, bounds[2 * i]);
        Unite(&area, bounds[2 * i + 1]);
        lx = (lx + ex) / 2;
        ly = (ly + ey) / 2;
        const int32_t ix = Round(lx), iy = Round(ly);
        bounds[2 * i + 1] = Box{ix, iy, ix, iy};
        Unite(&area, bounds[2 * i + 1]);
      }
    }
    benchmark::DoNotOptimize(area);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_FlatLoop)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// A drag frame drawn into a view-sized image, in a sketch of 10^4 other objects (5,000
// points on a grid, each joined to the one before by a short segment): the dragged point
// and its segment are recomputed, and the frame draws either the whole window or the
// rectangle the frame dirtied, as the idle pump draws it. The render walk visits every
// object's bounds; only those meeting the rectangle are drawn.
void BM_DrawnDragFrame(benchmark::State& state) {
  const bool whole = state.range(0) != 0;
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  {
    Construction sketch(Shape::Scatter, 5000);
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch.Page(), &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 1000, 800);
    if (!sketch.StartDrag()) {
      state.SkipWithError("the drag did not start");
    } else {
      uint32_t mouse = Construction::kPress;
      for (auto _ : state) {
        mouse ^= 1;
        Motion_updateDragMouse(&mouse, 0);
        sketch.Page()->updateRegion = kEmptyRect;
        Motion_advance();
        const INT_Rect dirty = whole ? INT_Rect{0, 0, 999, 799} : sketch.Page()->updateRegion;
        Win_Draw_RenderRect(&window, sketch.Page(), dirty);
      }
      Motion_terminateDrag();
    }
  }
  OS_InstallKindRenderers(&previous);
}
BENCHMARK(BM_DrawnDragFrame)->Arg(1)->Arg(0)->ArgName("whole")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
