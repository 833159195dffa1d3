// One drag frame through a sketch view: the chain of 10,000 translation images of
// bench/gobj_recompute.cpp, each a point a small step from the one before so that the whole
// chain lies in a shown 1000 x 800 view, has its root moved and is recomputed (not timed);
// the frame is then timed from the view taking the sketch's update region
// (CFGXView::UpdateOffscreenNow) through the render into the off-screen image to the paint
// copy onto the window. The whole chain is dirty on every frame, so every point is drawn.
//
// The same frame over 10,000 segments from one point to free points of their own, each with
// its length shown: the point moves a pixel, every segment and length is recomputed (not
// timed) and the whole window is drawn again, texts and all.
//
// Allocations inside the timed part are counted with the global allocator and reported per
// frame: none is made per object; what remains are the frame's painters and the window
// system's paint.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/memory/gmem.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch.h"
#include "support/shown_view.h"
#include "support/view_document.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<int64_t> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A translation's image: the pre-image's location a small step on.
void Translate(GObj gobj, const GObj* parents) {
  const DPoint from = Point_Data(parents[0])->location;
  Point_Data(gobj)->location = DPoint{from.x + 0.09, from.y + 0.07};
  GObjRecord* rec = GObj_Deref(gobj);
  rec->defined = 1;
  Point_UpdateBounds(rec);
}

class Construction {
 public:
  Construction() : rows_(gConstraintTable, gConstraintTable + kConstraintCount) {
    GMem_Init(NoMemHandler);
    rows_[TranslateVector_C].proc = Translate;
    Constraints_Debug_UseRows(rows_.data());
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    Sketch_RegisterFrontmost();
    root_ = Free(50, 50);
    const GObj a = Free(0, 0), b = Free(1, 0);
    GObj last = root_;
    for (int i = 0; i < 10000; ++i) {
      WebThread parents = kEmptyThread;
      for (GObj p : {last, a, b}) Web_AddCellToThread(&parents, p);
      uint16_t flags = 0;
      last = GObj_CreateFromRelation(TranslateVector_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
      GObj_constrain(last, nullptr, 0);
    }
  }
  ~Construction() {
    gFrontmostSketch = nullptr;
    Sketch_Dispose(sketch_);
    Constraints_Debug_UseRows(nullptr);
    GMem_Terminate();
  }
  GObj Free(double x, double y) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
    return g;
  }
  // The drag moves the root by a pixel and back; everything after it is recomputed.
  void Drag(int frame) {
    Point_DriveGeometryTo(root_, 50 + (frame & 1), 50, 1, nullptr, 0);
    GObj_reconstrainAndRedrawGObjAndDescendents(root_);
  }
  Sketch* Page() const { return sketch_; }

 private:
  std::vector<ConstraintRecord> rows_;
  Sketch* sketch_ = nullptr;
  GObj root_ = kNullMemRef;
};

// n segments from one point to free points of their own across the view, each with its
// length measured and shown (or, without lengths, the segments alone).
class Lengths {
 public:
  explicit Lengths(int n, bool withLengths = true) {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    Sketch_RegisterFrontmost();
    root_ = Free(500, 400);
    for (int i = 0; i < n; ++i) {
      const int32_t x = 20 + i % 100 * 9, y = 20 + i / 100 % 100 * 7;
      WebThread ends = kEmptyThread;
      for (GObj p : {root_, Free(x, y)}) Web_AddCellToThread(&ends, p);
      uint16_t flags = 0;
      const GObj segment = GObj_CreateFromRelation(Segment_C, nullptr, ends, kEmptyThread, 1, 0, &flags);
      GObj_constrain(segment, nullptr, 0);
      if (!withLengths) continue;
      WebThread measured = kEmptyThread;
      Web_AddCellToThread(&measured, segment);
      const GObj length = GObj_CreateFromRelation(LengthM_C, nullptr, measured, kEmptyThread, 1, 0, &flags);
      // A text keeps its place in its bounds' top-left: each length is shown by its end.
      INT_Rect& box = GObj_Deref(length)->bounds;
      OffsetRect_UTIL(&box, x - box.left, y + 4 - box.top);
      GObj_constrain(length, nullptr, 0);
    }
  }
  ~Lengths() {
    gFrontmostSketch = nullptr;
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  Lengths(const Lengths&) = delete;
  Lengths& operator=(const Lengths&) = delete;
  GObj Free(double x, double y) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
    return g;
  }
  void Drag(int frame) {
    Point_DriveGeometryTo(root_, 500 + (frame & 1), 400, 1, nullptr, 0);
    GObj_reconstrainAndRedrawGObjAndDescendents(root_);
  }
  Sketch* Page() const { return sketch_; }

 private:
  Sketch* sketch_ = nullptr;
  GObj root_ = kNullMemRef;
};

// What each frame times: the whole frame from the update region to the paint copy, only the
// render of the pending rectangle into the image, or a whole frame whose update region is one
// point's (the view's own cost around a small render).
enum class Part { Frame, Render, SmallFrame };

void BM_ViewFrame(benchmark::State& state, Part part) {
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  {
    Construction construction;
    ViewDocument document(construction.Page());
    CFGXView view(&document);
    document.current = &view;
    Bench_ShowView(view);

    Sketch* page = construction.Page();
    int frame = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
      state.PauseTiming();
      construction.Drag(++frame);
      if (part == Part::SmallFrame) page->updateRegion = INT_Rect{50, 50, 51, 50};
      if (part == Part::Render) view.UpdateOffscreenNow(0);
      state.ResumeTiming();
      gCounting = true;
      if (part == Part::Render)
        view.ViewDrawDirtyRect();
      else
        view.UpdateOffscreenNow(1);
      gCounting = false;
      allocations += gAllocations.exchange(0);
      SetEmptyRect_UTIL(&page->updateRegion);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  }
  OS_InstallKindRenderers(&previous);
}
BENCHMARK_CAPTURE(BM_ViewFrame, ChainOf10000, Part::Frame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewFrame, ChainOf10000RenderOnly, Part::Render)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewFrame, OnePointDirty, Part::SmallFrame)->Unit(benchmark::kMicrosecond);

void LengthsFrame(benchmark::State& state, bool withLengths) {
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  {
    Lengths lengths(10000, withLengths);
    ViewDocument document(lengths.Page());
    CFGXView view(&document);
    document.current = &view;
    Bench_ShowView(view);
    Sketch* page = lengths.Page();
    int frame = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
      state.PauseTiming();
      lengths.Drag(++frame);
      state.ResumeTiming();
      gCounting = true;
      view.UpdateOffscreenNow(1);
      gCounting = false;
      allocations += gAllocations.exchange(0);
      SetEmptyRect_UTIL(&page->updateRegion);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  }
  OS_InstallKindRenderers(&previous);
}
void BM_ViewFrameOf10000ShownLengths(benchmark::State& state) { LengthsFrame(state, true); }
BENCHMARK(BM_ViewFrameOf10000ShownLengths)->Unit(benchmark::kMillisecond);
// The same frame without the lengths: what drawing the 10,000 wide anti-aliased segments
// alone costs.
void BM_ViewFrameOf10000Segments(benchmark::State& state) { LengthsFrame(state, false); }
BENCHMARK(BM_ViewFrameOf10000Segments)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithWidgets(argc, argv); }
