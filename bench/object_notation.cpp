// Values with units and the names of objects are rebuilt as notation while a drag
// recomputes them: the units of a value (a space and cm squared over radians, streamed from
// its template) and the name of a segment (its parental label under an overline, streamed
// from its name template with the label's notation copied in).
#include <benchmark/benchmark.h>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

class Page {
 public:
  Page() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    sketch_->header.prefs.distanceUnit = 1;
  }
  ~Page() {
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  GObj Make(int32_t relation, std::initializer_list<GObj> parents) {
    WebThread thread = kEmptyThread;
    for (GObj p : parents) Web_AddCellToThread(&thread, p);
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(relation, nullptr, thread, kEmptyThread, 1, 0, &flags);
    GObj_constrain(g, nullptr, 0);
    return g;
  }

 private:
  Sketch* sketch_ = nullptr;
};

void BM_UnitsOfAValue(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    const MemRef units = GObjMFS_BuildUnitsMFS(-1, 2, kNullMemRef);
    benchmark::DoNotOptimize(units);
    MFS_DisposeSubexpression(units);
  }
}
BENCHMARK(BM_UnitsOfAValue)->Unit(benchmark::kMicrosecond);

void BM_NameOfASegment(benchmark::State& state) {
  Page page;
  const GObj a = page.Make(Free_C, {}), b = page.Make(Free_C, {});
  const GObj segment = page.Make(Segment_C, {a, b});
  MFS_DisposeSubexpression(GObjMFS_GetNameAsMFS(segment, kNullMemRef, -1, 0));  // names it AB
  for (auto _ : state) {
    const MemRef name = GObjMFS_GetNameAsMFS(segment, kNullMemRef, -1, 0);
    benchmark::DoNotOptimize(name);
    MFS_DisposeSubexpression(name);
  }
}
BENCHMARK(BM_NameOfASegment)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
