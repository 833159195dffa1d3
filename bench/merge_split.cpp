// Merging and splitting points in large constructions: the shared centre of a fan of 10,000
// circles merged into another point, the undo and redo of that merge, and the free split of
// a point with 1,000 independent children.
#include <benchmark/benchmark.h>

#include "porvane/memory/gmem.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "split/split_commands.h"
#include "split/split_merge.h"
#include "support/construction.h"
#include "support/gui_main.h"
#include "undo/undo_atoms.h"

namespace {

// Times merging two points, undoing and redoing that merge, and splitting a point off its
// children. Fan sets up the sketch for the three merge benchmarks, while the split benchmark
// builds its own. Each loop pairs the timed step with its inverse while the clock is paused, so
// every pass starts from the same construction. UndoRedoStep(1) undoes and UndoRedoStep(0) redoes.
class Fan {
 public:
  explicit Fan(int circles) {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    centre = Bench_Point(300, 300);
    // The second points fill a 100-wide grid with unit spacing: circle 0 gets (310, 300), circle
    // 9999 gets (409, 399), and none lies on the centre.
    for (int i = 0; i < circles; ++i) Bench_Make(Circle_C, {centre, Bench_Point(310 + i % 100, 300 + i / 100)});
    other = Bench_Point(350, 320);
  }
  ~Fan() {
    Sketch_Dispose(sketch_);
    Sketch_activate(nullptr, nullptr);
    GMem_Terminate();
  }
  GObj centre = kNullMemRef;
  GObj other = kNullMemRef;

 private:
  Sketch* sketch_ = nullptr;
};

void BM_MergeCentreOfFanOf10000Circles(benchmark::State& state) {
  Fan fan(10000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MergeTwoPoints(fan.centre, fan.other, 1));
    state.PauseTiming();
    UndoRedoStep(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergeCentreOfFanOf10000Circles)->Unit(benchmark::kMillisecond);

void BM_UndoMergeOfFanOf10000Circles(benchmark::State& state) {
  Fan fan(10000);
  // Merged once before the loop, so the first timed undo has a step to take back.
  MergeTwoPoints(fan.centre, fan.other, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(UndoRedoStep(1));
    state.PauseTiming();
    UndoRedoStep(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoMergeOfFanOf10000Circles)->Unit(benchmark::kMillisecond);

void BM_RedoMergeOfFanOf10000Circles(benchmark::State& state) {
  Fan fan(10000);
  MergeTwoPoints(fan.centre, fan.other, 1);
  for (auto _ : state) {
    state.PauseTiming();
    // The loop is entered with the merge in place, so the undo comes first and the timed redo
    // leaves the merge there for the next pass.
    UndoRedoStep(1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(UndoRedoStep(0));
  }
}
BENCHMARK(BM_RedoMergeOfFanOf10000Circles)->Unit(benchmark::kMillisecond);

// A point with 1,000 segments to points of their own: each segment is a group.
void BM_FreeSplitOfPointWith1000Children(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  Sketch* sketch = Sketch_New(0, nullptr);
  Sketch_activate(sketch, nullptr);
  const GObj p = Bench_Point(300, 300);
  // Endpoints lie 3 apart, from (400, 300) to (697, 327) for i = 999.
  for (int i = 0; i < 1000; ++i) Bench_Make(Segment_C, {p, Bench_Point(400 + i % 100 * 3, 300 + i / 100 * 3)});
  for (auto _ : state) {
    // The split command takes no object and works on the selection, so p is made the sole selected
    // object on each pass; this selecting is timed too.
    DeselectAll();
    Select(p);
    UIC_SplitGObjs_actionProc(0);
    state.PauseTiming();
    UndoRedoStep(1);
    state.ResumeTiming();
  }
  Sketch_Dispose(sketch);
  Sketch_activate(nullptr, nullptr);
  GMem_Terminate();
}
BENCHMARK(BM_FreeSplitOfPointWith1000Children)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
