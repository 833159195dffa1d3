// A locus is computed by moving its driver and recomputing only the objects between the
// driver and the traced object: the cost of one evaluation is the cost of its chain. The
// chain here is 500 segments, each from the midpoint of the one before to a fixed point,
// and their 500 midpoints (1,000 objects), driven by a point on a circle; it is evaluated
// at 1,000 driver positions, and cloned for a worker and disposed again.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "gobjdefs/gobj_create.h"
#include "paths/drive_chain.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

constexpr int kPairs = 500;

class Chain {
 public:
  Chain() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    const GObj centre = Bench_Point(500, 500);
    circle_ = Bench_Make(Circle_C, {centre, Bench_Point(700, 500)});
    driver_ = OnCircle();
    const GObj fixed = Bench_Point(900, 100);
    traced_ = driver_;
    for (int i = 0; i < kPairs; ++i) traced_ = Bench_Make(Midpoint_C, {Bench_Make(Segment_C, {traced_, fixed})});
    locus_ = ConstructLocusFromVitals(0, traced_, driver_, circle_, nullptr);
  }
  ~Chain() {
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  GObj locus() const { return locus_; }
  GObj driver() const { return driver_; }
  GObj traced() const { return traced_; }

 private:
  GObj OnCircle() {
    WebThread parents = kEmptyThread, data = kEmptyThread;
    Web_AddCellToThread(&parents, circle_);
    Web_PreallocateThread(4, 4, &data);
    const double unit[2] = {1, 0};
    std::memcpy(Web_GetThreadCells(data), unit, sizeof unit);
    uint16_t flags = 0;
    const GObj p = GObj_CreateFromRelation(OnPath_C, nullptr, parents, data, 1, 0, &flags);
    GObj_constrain(p, nullptr, 0);
    return p;
  }

  Sketch* sketch_ = nullptr;
  GObj circle_ = kNullMemRef, driver_ = kNullMemRef, traced_ = kNullMemRef, locus_ = kNullMemRef;
};

void BM_EvaluateChainOf1000At1000DriverValues(benchmark::State& state) {
  Chain chain;
  if (!chain.locus()) {
    state.SkipWithError("no locus");
    return;
  }
  const WebThread parents = GObj_Deref(chain.locus())->parents;
  const int32_t blocks = GMem_GetBlockCount();
  for (auto _ : state) {
    ++gConstrainingForNonDisplayPurposes;
    for (int k = 0; k < 1000; ++k) {
      const double angle = k * 0.0062831853071796;
      Point_Data(chain.driver())->location = DPoint{500 + 200 * std::cos(angle), 500 - 200 * std::sin(angle)};
      constrainLocusDriveChain(parents, chain.traced(), 3);
    }
    --gConstrainingForNonDisplayPurposes;
  }
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("an evaluation allocated");
  state.SetItemsProcessed(state.iterations() * 1000 * 2 * kPairs);
}
BENCHMARK(BM_EvaluateChainOf1000At1000DriverValues)->Unit(benchmark::kMillisecond);

void BM_CloneAndDisposeChainOf1000(benchmark::State& state) {
  Chain chain;
  if (!chain.locus() || !Locus_CanCloneDriveChain(chain.locus())) {
    state.SkipWithError("the chain cannot be cloned");
    return;
  }
  for (auto _ : state) {
    WebThread cloned = Locus_CloneDriveChain(chain.locus());
    if (!cloned) {
      state.SkipWithError("the clone failed");
      return;
    }
    DisposeClonedDriveChain(&cloned, chain.locus());
  }
  state.SetItemsProcessed(state.iterations() * (2 * kPairs + 1));
}
BENCHMARK(BM_CloneAndDisposeChainOf1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
