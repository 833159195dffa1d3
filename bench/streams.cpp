// Books, preferences and clipboard data are written and read as keyed triples through
// memory streams: the cost of many small triples one way and the other.
#include <benchmark/benchmark.h>

#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/stream.h"

namespace {

class StreamSession {
 public:
  StreamSession() {
    GMem_Init(NoMemHandler);
    StreamInit();
  }
  ~StreamSession() {
    StreamTerminate();
    GMem_Terminate();
  }
};

// A padded memory stream holding count triples of size bytes each.
StreamID WriteTriples(int64_t count, uint32_t size, const std::vector<uint8_t>& data) {
  StreamID id = 0;
  StreamCreateMemInternal(0, 0, 0, 1, &id);
  for (int64_t i = 0; i < count; ++i) StreamWriteTriple(id, size, static_cast<uint32_t>(1000 + i % 50), data.data());
  return id;
}

void BM_WriteTriples(benchmark::State& state) {
  StreamSession session;
  const int64_t count = state.range(0);
  const uint32_t size = static_cast<uint32_t>(state.range(1));
  const std::vector<uint8_t> data(size, 0xA5);
  for (auto _ : state) {
    const StreamID id = WriteTriples(count, size, data);
    uint32_t length = 0;
    StreamGetLength(id, &length);
    benchmark::DoNotOptimize(length);
    StreamDispose(id);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * (8 + size));
}
BENCHMARK(BM_WriteTriples)->Args({10000, 13})->Args({10000, 200})->Args({1000, 4096});

void BM_ReadTriplesToScratch(benchmark::State& state) {
  StreamSession session;
  const int64_t count = state.range(0);
  const uint32_t size = static_cast<uint32_t>(state.range(1));
  const std::vector<uint8_t> data(size, 0x5A);
  const StreamID id = WriteTriples(count, size, data);
  for (auto _ : state) {
    StreamSeekByte(id, 0, 0);
    uint32_t key = 0, got = 0, sum = 0;
    MemRef scratch;
    while (StreamReadTripleToScratch(id, &key, &got, &scratch) == 0) sum += key;
    benchmark::DoNotOptimize(sum);
  }
  StreamDispose(id);
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * (8 + size));
}
BENCHMARK(BM_ReadTriplesToScratch)->Args({10000, 13})->Args({10000, 200})->Args({1000, 4096});

}  // namespace

BENCHMARK_MAIN();
