// What the menus cost when the selection is large: the rebuild of the selection cache (one
// walk over the selected objects) and the recomputation of command family 1 (the rebuild,
// then every registered construction and measurement command's grammar program), with
// 10,000 selected points and segments. A recomputation must not allocate.
#include <benchmark/benchmark.h>

#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/porv_init.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

// Builds a chain of points and segments with everything selected, then times the work that menus
// do for such a selection. The constructor also registers all commands of family 1 as available
// and brings them up to date, so the loops start from a settled state. One benchmark rebuilds only
// the selection cache, the other marks the family stale and updates it.
class SelectedConstruction {
 public:
  explicit SelectedConstruction(int n) {
    Porv_initialize();
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    Sketch_RegisterFrontmost();
    GObj last = Bench_Point(5, 5);
    Select(last);
    for (int i = 1; i < n / 2; ++i) {
      // Points fill a grid 10 apart, 100 to a row, starting again at the top after 80 rows. For i
      // = 4999 the point is (995, 495).
      const GObj next = Bench_Point(5 + (i % 100) * 10, 5 + (i / 100) % 80 * 10);
      Select(next);
      Select(Bench_Make(Segment_C, {last, next}));
      last = next;
    }
    std::vector<int32_t> family;
    for (int32_t id = 0; id < kUICCommandCount; ++id)
      if (UIC_GetCommandRow(id).family == 1) family.push_back(id);
    // The number of commands must be known here, which is why their ids are collected first and
    // added in a second loop.
    UIC_PreallocNewAvailableCommands(static_cast<uint16_t>(family.size()));
    const uint8_t data[kUICMenuItemDataSize] = {};
    for (int32_t id : family) UIC_AddAvailableCommand(data, id);
    commands_ = static_cast<int32_t>(family.size());
    UIC_UpdateStaleCommands();
  }
  ~SelectedConstruction() {
    // The selection is emptied while its objects still exist.
    DeselectAll();
    Sketch_Dispose(sketch_);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    Porv_terminate();
  }
  int32_t commands() const { return commands_; }

 private:
  Sketch* sketch_ = nullptr;
  int32_t commands_ = 0;
};

void BM_SelectionCacheRebuild(benchmark::State& state) {
  SelectedConstruction construction(static_cast<int>(state.range(0)));
  for (auto _ : state) ObjSelection_appProc_initialize();
  // For n = 10000 there are 5000 points and 4999 segments, so 9999 items per rebuild.
  state.SetItemsProcessed(state.iterations() * Selection_Count());
}
BENCHMARK(BM_SelectionCacheRebuild)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Family1Recompute(benchmark::State& state) {
  SelectedConstruction construction(static_cast<int>(state.range(0)));
  const int32_t blocks = GMem_GetBlockCount();
  for (auto _ : state) {
    // The update below works on stale commands; without this mark only the first iteration could
    // have work to do.
    UIC_MarkFamilyStale(1);
    UIC_UpdateStaleCommands();
  }
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("a recomputation allocated");
  state.counters["commands"] = construction.commands();
}
BENCHMARK(BM_Family1Recompute)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
