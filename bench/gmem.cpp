// The memory manager sits under every record of the core: the cost of a handle's life.
#include <benchmark/benchmark.h>

#include "porvane/memory/gmem.h"

namespace {

void BM_NewDisposeHandle(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  for (auto _ : state) {
    const MemRef ref = GMem_NewHandle(static_cast<uint32_t>(state.range(0)), 0, "bench", 0);
    benchmark::DoNotOptimize(GMem_Deref(ref));
    GMem_DisposeHandle(ref);
  }
  GMem_Terminate();
}
BENCHMARK(BM_NewDisposeHandle)->Arg(16)->Arg(256)->Arg(4096);

void BM_Deref(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  const MemRef ref = GMem_NewHandle(64, 0, "bench", 0);
  for (auto _ : state) benchmark::DoNotOptimize(GMem_Deref(ref));
  GMem_DisposeHandle(ref);
  GMem_Terminate();
}
BENCHMARK(BM_Deref);

}  // namespace

BENCHMARK_MAIN();
