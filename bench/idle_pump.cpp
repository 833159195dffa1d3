// An idle program runs the idle pump each time the keep-awake timer wakes it (every 1 ms
// while the core has work): one pass with nothing to do must cost next to nothing, however
// many blocks the memory manager holds. The pass checks the memory blocks on its own
// schedule, so both sizes should cost about the same.
#include <benchmark/benchmark.h>

#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_app.h"
#include "support/gui_main.h"

namespace {

class MenuBuiltApp : public Win_FrontEndApp {
 public:
  bool DefaultMenuBuilt() const override { return true; }
};

void BM_EmptyIdlePass(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  std::vector<MemRef> blocks;
  for (int64_t i = 0; i < state.range(0); ++i) blocks.push_back(GMem_NewHandle(16, 0, "bench", 0));
  MenuBuiltApp app;
  Win_SetFrontEndApp(&app);
  for (auto _ : state) benchmark::DoNotOptimize(OS_RunIdle(0));
  Win_SetFrontEndApp(nullptr);
  for (const MemRef ref : blocks) GMem_DisposeHandle(ref);
  GMem_Terminate();
}
BENCHMARK(BM_EmptyIdlePass)->Arg(1000)->Arg(100000);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
