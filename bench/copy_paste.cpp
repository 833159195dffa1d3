// Copy and paste of a large construction: a chain of n objects (a free point, a segment from
// the chain's last point to it, the segment's midpoint, and on from that midpoint) is
// selected whole. Copy records it as a script and writes the script as a tool body into a
// block; paste reads that block back and plays it into an empty page. Both should grow
// linearly with n.
#include <benchmark/benchmark.h>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/porv_init.h"
#include "scripts/paste.h"
#include "scripts/script_record.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/gui_main.h"

namespace {

GObj PointAt(double x, double y) {
  uint16_t flags = 0;
  const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  GObj_constrain(p, nullptr, 0);
  return p;
}

GObj Make(int32_t relation, GObj a, GObj b = kNullMemRef) {
  WebThread parents = kEmptyThread;
  Web_AddCellToThread(&parents, a);
  if (b) Web_AddCellToThread(&parents, b);
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(relation, nullptr, parents, kEmptyThread, 1, 0, &flags);
  GObj_constrain(g, nullptr, 0);
  return g;
}

class Construction {
 public:
  explicit Construction(int64_t objects) {
    Porv_initialize();
    page_ = Sketch_New(0, nullptr);
    Sketch_activate(page_, nullptr);
    page_->header.windowFrame = {0, 0, 800, 600};
    GObj last = PointAt(10, 10);
    for (int64_t made = 1; made + 3 <= objects; made += 3) {
      const GObj next = PointAt(10 + static_cast<double>(made % 700), 10 + static_cast<double>((made / 700) % 500));
      last = Make(Midpoint_C, Make(Segment_C, last, next));
    }
    for (GObj g = page_->objectListHead; g; g = GObj_Deref(g)->nextInSketch) Select(g);
  }
  ~Construction() {
    Sketch_Dispose(page_);
    Sketch_activate(nullptr, nullptr);
    Porv_terminate();
  }
  // The copy of the selection as a block; none when it failed.
  MemRef Copy(uint32_t* size, INT_Rect* bounds) const {
    MemRef block = kNullMemRef;
    return Clip_MakeScriptStreamFromSelections(0, &block, size, bounds) == 0 ? block : kNullMemRef;
  }
  Sketch* page() const { return page_; }

 private:
  Sketch* page_ = nullptr;
};

void BM_CopyConstruction(benchmark::State& state) {
  Construction construction(state.range(0));
  for (auto _ : state) {
    uint32_t size = 0;
    INT_Rect bounds{};
    const MemRef block = construction.Copy(&size, &bounds);
    if (!block) {
      state.SkipWithError("the copy failed");
      return;
    }
    GMem_DisposeHandle(block);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyConstruction)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PasteConstruction(benchmark::State& state) {
  Construction construction(state.range(0));
  uint32_t size = 0;
  INT_Rect bounds{};
  const MemRef copied = construction.Copy(&size, &bounds);
  if (!copied) {
    state.SkipWithError("the copy failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Sketch* target = Sketch_New(0, nullptr);
    Sketch_activate(target, nullptr);
    target->header.windowFrame = {0, 0, 800, 600};
    const MemRef block = GMem_NewHandle(size, 0, "bench", 0);
    std::copy(GMem_Ptr<const uint8_t>(copied), GMem_Ptr<const uint8_t>(copied) + size, GMem_Ptr<uint8_t>(block));
    state.ResumeTiming();
    const int32_t result = Paste_PasteScriptFromBlock(block, size, &bounds, 0);
    state.PauseTiming();
    Sketch_Dispose(target);
    Sketch_activate(construction.page(), nullptr);
    state.ResumeTiming();
    if (result) {
      state.SkipWithError("the paste failed");
      break;
    }
  }
  GMem_DisposeHandle(copied);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PasteConstruction)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
