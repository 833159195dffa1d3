// Labels, captions and measurements are drawn on every frame that meets them. One whole
// frame of a 1000 x 800 drawing window holding 1,000 points with their labels shown and 200
// captions (text with a Symbol character), drawn with the port's notation
// back end and the kinds' renderers; everything is measured once before the timing. Also the
// same frame with the points only (the labels' share) and the captions only.
//
// Allocations inside the timed part are counted with the global allocator and reported per
// frame.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <new>
#include <string>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_styles.h"
#include "labels/label_placement.h"
#include "mfs/mfs_stream.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/porv_init.h"
#include "sketch/sketch.h"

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

constexpr int kPoints = 1000;
constexpr int kCaptions = 200;

GObj Point(double x, double y) {
  uint16_t flags = 0;
  const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  Label_ShowLabel(p, 1, nullptr, 0);
  return p;
}

GObj Caption(int i, int16_t x, int16_t y) {
  TextIntrinsic intrinsic{};
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  const std::string markup = "<H<T'caption " + std::to_string(i) + ": '><!71><T' = 0.5'>>";
  MFS_StreamIn(&intrinsic.root, markup.c_str(), &options);
  TextType_GetStyle(&intrinsic.style, 1, gSketch);
  intrinsic.left = x;
  intrinsic.top = y;
  GObjAllocSpec spec{};
  spec.kind = TextKind;
  spec.genus = Caption_Genus;
  spec.opacity = 1.0f;
  uint16_t flags = 0;
  const GObj caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  GObj_Deref(caption)->defined = 1;
  GObj_UpdateTextDimensions(caption, 0);
  return caption;
}

void BM_NotationFrame(benchmark::State& state) {
  const bool points = state.range(0) & 1, captions = state.range(0) & 2;
  Porv_initialize();
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  {
    Sketch* sketch = Sketch_New(0, nullptr);
    Sketch_activate(sketch, nullptr);
    Sketch_RegisterFrontmost();
    if (points)
      for (int i = 0; i < kPoints; ++i) Point(20 + (i % 40) * 24.5, 15 + (i / 40) * 31.0);
    if (captions)
      for (int i = 0; i < kCaptions; ++i)
        Caption(i, static_cast<int16_t>(10 + (i % 5) * 195), static_cast<int16_t>(10 + (i / 5) * 19));
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 1000, 800);
    const INT_Rect whole{0, 0, 999, 799};
    Win_Draw_RenderRect(&window, sketch, whole);  // measures every label and caption once
    int64_t allocations = 0;
    for (auto _ : state) {
      gCounting = true;
      Win_Draw_RenderRect(&window, sketch, whole);
      gCounting = false;
      allocations += gAllocations.exchange(0);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    if (const char* path = std::getenv("DRAFTON_BENCH_PICTURE")) window.offWorld.save(path);
    Sketch_Dispose(sketch);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
  }
  OS_InstallKindRenderers(&previous);
  Porv_terminate();
}
// 3: points and captions; 1: the labelled points; 2: the captions.
BENCHMARK(BM_NotationFrame)->Arg(3)->Arg(1)->Arg(2)->ArgName("parts")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  // The application object took the user's locale; numbers stay in the program's "C" form.
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
