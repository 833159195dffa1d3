// Naming is paid for every object a user makes: 2,000 new points, each given its lasting
// automatic label (A .. Z, A[1] .. Z[1], ...) as showing or naming it asks. The pool gives
// the n-th label without looking at the labels already given, so the cost per point must
// not grow with the sketch.
#include <benchmark/benchmark.h>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

void BM_Create2000LabelledPoints(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  const int32_t points = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    Sketch* sketch = Sketch_New(0, nullptr);
    Sketch_activate(sketch, nullptr);
    for (int32_t i = 0; i < points; ++i) {
      uint16_t flags = 0;
      const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
      Label_PromoteLabelAtLeast(p, kLabelState_DefaultPermanent);
    }
    state.PauseTiming();
    Sketch_Dispose(sketch);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * points);
  GMem_Terminate();
}
BENCHMARK(BM_Create2000LabelledPoints)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
