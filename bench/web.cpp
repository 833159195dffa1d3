// Threads are the core's most frequent lists: the cost of appending to and removing from
// the threads of one web, as object lists do while a sketch is built and edited; and a web
// of n threads of mixed sizes made and then disposed in every other place, newest first, as
// a page's objects give theirs back when it closes, leaving many free blocks behind; each
// must cost the same whatever n is.
#include <benchmark/benchmark.h>

#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/web.h"

namespace {

// Appends n cells to each of 64 threads, then removes them again, keeping order.
void BM_AppendRemoveCells(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  MemRef web;
  Web_Allocate(&web, 1024);
  Web_SetActiveWeb(web);
  const WebCell n = static_cast<WebCell>(state.range(0));
  std::vector<WebThread> threads(64, kEmptyThread);
  for (auto _ : state) {
    for (WebCell v = 0; v < n; ++v)
      for (WebThread& t : threads) Web_AddCellToThread(&t, v);
    for (WebCell v = 0; v < n; ++v)
      for (WebThread t : threads) Web_RemoveCellFromThread(t, v, 1);
  }
  state.SetItemsProcessed(state.iterations() * 2 * n * static_cast<int64_t>(threads.size()));
  for (WebThread& t : threads) Web_DisposeThread(&t);
  Web_DisposeActiveWeb();
  GMem_Terminate();
}
BENCHMARK(BM_AppendRemoveCells)->Arg(4)->Arg(64);

// Threads made and disposed: the allocator's first fit and the merging free list.
void BM_ThreadLifecycle(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  MemRef web;
  Web_Allocate(&web, 1024);
  Web_SetActiveWeb(web);
  std::vector<WebThread> threads(256, kEmptyThread);
  for (auto _ : state) {
    for (size_t i = 0; i < threads.size(); ++i)
      for (WebCell v = 0; v <= i % 7; ++v) Web_AddCellToThread(&threads[i], v);
    for (size_t i = 0; i < threads.size(); i += 2) Web_DisposeThread(&threads[i]);
    for (size_t i = 1; i < threads.size(); i += 2) Web_DisposeThread(&threads[i]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(threads.size()));
  Web_DisposeActiveWeb();
  GMem_Terminate();
}
BENCHMARK(BM_ThreadLifecycle);

void BM_MakeAndDisposeThreads(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<WebThread> threads(n, kEmptyThread);
  for (auto _ : state) {
    MemRef web;
    Web_Allocate(&web, 1024);
    Web_SetActiveWeb(web);
    for (size_t i = 0; i < n; ++i)
      for (WebCell v = 0; v <= i % 11; ++v) Web_AddCellToThread(&threads[i], v);
    for (size_t i = n; i-- > 0;)
      if (i % 2) Web_DisposeThread(&threads[i]);
    for (size_t i = n; i-- > 0;) Web_DisposeThread(&threads[i]);
    Web_DisposeActiveWeb();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
  GMem_Terminate();
}
BENCHMARK(BM_MakeAndDisposeThreads)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
