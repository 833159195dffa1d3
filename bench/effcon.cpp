// The worker pool's cost: a round trip of four chunks that do nothing (prepare, dispatch,
// wait, dispose: the overhead a plot or a locus pays each time it goes parallel), and a
// million samples of a small computation split over 1, 2 and 4 threads.
#include <benchmark/benchmark.h>

#include <cmath>

#include "porvane/effcon.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"

namespace {

struct Chunk {
  int64_t from;
  int64_t to;
  double sum;
};

void Nothing(void*) {}

void Sample(void* state) {
  auto* c = static_cast<Chunk*>(state);
  double sum = 0;
  for (int64_t i = c->from; i < c->to; ++i) sum += std::sin(static_cast<double>(i) * 1e-3);
  c->sum = sum;
}

class Pool {
 public:
  Pool() { GMem_Init(NoMemHandler); }
  ~Pool() {
    deleteProcessorThreads(nullptr, nullptr, kListening_Goodbye);
    Listening_StopAllListeners(&gApplicationShouter);
    EffCon_Reopen();
    GMem_Terminate();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
};

void BM_RoundTripOfFourTrivialChunks(benchmark::State& state) {
  Pool pool;
  for (auto _ : state) {
    EffConTask task;
    const int32_t n = EffCon_PrepareTask(4, sizeof(Chunk), &task, "round trip");
    EffCon_ExecuteTask(&task, Nothing);
    EffCon_DisposeTask(&task);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_RoundTripOfFourTrivialChunks)->UseRealTime();

void BM_MillionSamples(benchmark::State& state) {
  Pool pool;
  const auto threads = static_cast<int32_t>(state.range(0));
  constexpr int64_t kSamples = 1000000;
  for (auto _ : state) {
    EffConTask task;
    const int32_t k = EffCon_PrepareTask(threads, sizeof(Chunk), &task, "samples");
    for (int32_t i = 0; i < k; ++i) {
      auto* c = static_cast<Chunk*>(EffCon_ChunkState(&task, i));
      c->from = kSamples * i / k;
      c->to = kSamples * (i + 1) / k;
    }
    EffCon_ExecuteTask(&task, Sample);
    double sum = 0;
    for (int32_t i = 0; i < k; ++i) sum += static_cast<Chunk*>(EffCon_ChunkState(&task, i))->sum;
    EffCon_DisposeTask(&task);
    benchmark::DoNotOptimize(sum);
    state.counters["threads"] = k;
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_MillionSamples)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
