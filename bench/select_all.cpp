// Select All over a large page: the command's walk over the object list, and the menus'
// recomputation that follows it while the page is frontmost. Both must cost time linear in
// the number of objects.
#include <benchmark/benchmark.h>

#include "app/selection_commands.h"
#include "gobjdefs/genus_table.h"
#include "porvane/porv_init.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/geometry/int_rect.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

// A chain of n / 2 points joined by segments, nothing selected.
class Chain {
 public:
  explicit Chain(int n) {
    Porv_initialize();
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    Sketch_RegisterFrontmost();
    GObj last = Bench_Point(5, 5);
    for (int i = 1; i < n / 2; ++i) {
      const GObj next = Bench_Point(5 + (i % 100) * 10, 5 + (i / 100) % 80 * 10);
      Bench_Make(Segment_C, {last, next});
      last = next;
    }
    UIC_UpdateStaleCommands();
  }
  ~Chain() {
    DeselectAll();
    Sketch_Dispose(sketch_);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    Porv_terminate();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

 private:
  Sketch* sketch_ = nullptr;
};

// range(1): 0 times the command alone, 1 the command and the menus' update after it.
void BM_SelectAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool menus = state.range(1) != 0;
  Chain chain(n);
  for (auto _ : state) {
    UIC_SelectAllOfGenus_actionProc(Object_Genus);
    if (menus) UIC_UpdateStaleCommands();
    state.PauseTiming();
    if (Selection_Count() < n - 1) state.SkipWithError("not everything was selected");
    DeselectAll();
    UIC_UpdateStaleCommands();
    SetEmptyRect_UTIL(&gSketch->updateRegion);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SelectAll)
    ->ArgNames({"n", "menus"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
