// The construction commands over a large selection: "Midpoints" of 10,000 selected segments
// is one pass over the selection and one undo step, and undoing and redoing it are one step
// each. Undo puts the selection of segments back, so every round starts from the same state.
//
// Placing new measurements: n segments, each selected alone and measured ("Length") one after
// another in a page shown in a 1000 x 800 view, so that each length finds its place below
// the one before it (from the window's corner again once the window is full). Each place is
// looked for near where it goes, so the whole must grow linearly with n.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/construct_commands.h"
#include "shell/views/fgx_view.h"
#include "support/view_document.h"
#include "porvane/porv_init.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/shown_view.h"
#include "undo/undo_atoms.h"

namespace {

constexpr int32_t kMidpointsProgram = 0xA;
constexpr int32_t kLengthsProgram = 0x2C;

class SelectedSegments {
 public:
  explicit SelectedSegments(int n) {
    Porv_initialize();
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    Sketch_RegisterFrontmost();
    for (int i = 0; i < n; ++i) {
      const double x = 5 + (i % 100) * 10, y = 5 + (i / 100) % 80 * 10;
      Select(Bench_Make(Segment_C, {Bench_Point(x, y), Bench_Point(x + 7, y + 3)}));
    }
  }
  ~SelectedSegments() {
    DeselectAll();
    Sketch_Dispose(sketch_);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    Porv_terminate();
  }
  // The objects of the sketch, to tell that a step did its work.
  static int32_t Count() {
    int32_t n = 0;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
    return n;
  }

 private:
  Sketch* sketch_ = nullptr;
};

void BM_MidpointsConstruct(benchmark::State& state) {
  SelectedSegments segments(static_cast<int>(state.range(0)));
  const int32_t before = SelectedSegments::Count();
  for (auto _ : state) {
    UIC_ConstructGObjs(kMidpointsProgram, nullptr);
    state.PauseTiming();
    if (SelectedSegments::Count() != before + state.range(0)) state.SkipWithError("the midpoints were not all made");
    UndoRedoStep(1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MidpointsConstruct)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MidpointsUndo(benchmark::State& state) {
  SelectedSegments segments(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    UIC_ConstructGObjs(kMidpointsProgram, nullptr);
    state.ResumeTiming();
    UndoRedoStep(1);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MidpointsUndo)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MidpointsRedo(benchmark::State& state) {
  SelectedSegments segments(static_cast<int>(state.range(0)));
  UIC_ConstructGObjs(kMidpointsProgram, nullptr);
  UndoRedoStep(1);
  for (auto _ : state) {
    UndoRedoStep(0);
    state.PauseTiming();
    UndoRedoStep(1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MidpointsRedo)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlaceLengthsOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Porv_initialize();
  for (auto _ : state) {
    state.PauseTiming();
    Sketch* sketch = Sketch_New(0, nullptr);
    Sketch_activate(sketch, nullptr);
    Sketch_RegisterFrontmost();
    std::vector<GObj> segments;
    segments.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double x = 5 + (i % 100) * 10, y = 5 + (i / 100) % 80 * 10;
      segments.push_back(Bench_Make(Segment_C, {Bench_Point(x, y), Bench_Point(x + 7, y + 3)}));
    }
    {
      ViewDocument document(sketch);
      CFGXView view(&document);
      document.current = &view;
      Bench_ShowView(view);
      Sketch_activate(sketch, nullptr);
      state.ResumeTiming();
      for (GObj segment : segments) {
        DeselectAll();
        Select(segment);
        UIC_ConstructGObjs(kLengthsProgram, nullptr);
      }
      state.PauseTiming();
      if (SelectedSegments::Count() != 4 * n) state.SkipWithError("the lengths were not all made");
      DeselectAll();
      Sketch_activate(sketch, nullptr);
    }
    Sketch_Dispose(sketch);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    state.ResumeTiming();
  }
  Porv_terminate();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlaceLengthsOneByOne)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithWidgets(argc, argv); }
