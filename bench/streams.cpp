// Books, preferences and clipboard data are written and read as keyed triples through
// memory streams: the cost of many small triples one way and the other.
#include <benchmark/benchmark.h>

#include <vector>

#include "porvane/dib_block.h"
#include "porvane/http_request.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"

namespace {

// Times memory streams in three uses: keyed triples written and read, a large bitmap block sent
// through a stream and back, and a download buffer growing block by block. Every benchmark opens a
// session first, because streams need the memory manager: it starts before them and ends after
// them. Stream ids and memory handles are released by hand, so each loop or function disposes what
// it created.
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
  // The caller owns the returned stream and must dispose it. data has to hold at least size bytes,
  // since the same bytes are written for every triple; the keys cycle from 1000 to 1049.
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
  // Each triple counts as its data plus 8 bytes for key and size, so 21 bytes for 13 of data.
  // Padding is left out.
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
    // Reading goes on until a call returns nonzero, so each iteration has to start again from the
    // first byte.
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

// A 4,000 x 3,000 picture of 24 bits a pixel (36 MB) written as a " DIB" block through a
// memory stream and read back.
void BM_DIBBlockRoundTrip(benchmark::State& state) {
  StreamSession session;
  const int64_t width = 4000, height = 3000;
  // A row takes 4000 * 3 = 12,000 bytes, already a multiple of four, so the pixels come to
  // 36,000,000 bytes.
  const uint32_t n = static_cast<uint32_t>(vrn_DIBSizeOf(width, height, 24));
  const MemRef dib = GMem_NewHandle(n, 0, "bench DIB", 0);
  uint8_t* bytes = GMem_Ptr<uint8_t>(dib);
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  vrn_BitmapInfoHeader header{};
  header.biSize = 40;
  header.biWidth = static_cast<int32_t>(width);
  header.biHeight = static_cast<int32_t>(height);
  header.biPlanes = 1;
  header.biBitCount = 24;
  // Written after the fill, which covers the whole block and would otherwise overwrite the header.
  vrn_WriteBitmapInfoHeader(header, bytes);
  for (auto _ : state) {
    StreamID id = 0;
    StreamCreateMemInternal(0, 0, 1 << 20, 0, &id);
    Porvane_WriteDIBBlock(id, dib);
    // Writing leaves the position behind the block. The read starts at byte 8, past the key and
    // size in front of the data.
    StreamSeekByte(id, 8, 0);
    MemRef back = kNullMemRef;
    Porvane_ReadDIBBlock(id, &back);
    // The handle stays null if nothing was read; otherwise it is a block of about 36 MB that must
    // go before the next iteration.
    if (back) GMem_DisposeHandle(back);
    StreamDispose(id);
  }
  GMem_DisposeHandle(dib);
  // The block passes through the stream twice, once written and once read.
  state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_DIBBlockRoundTrip)->Unit(benchmark::kMillisecond);

// 64 MB received in 4,096-byte blocks through a request's write buffer.
void BM_RequestWriteBuffer(benchmark::State& state) {
  StreamSession session;
  constexpr int32_t kBlock = 4096;
  constexpr int64_t kTotal = 64 << 20;
  for (auto _ : state) {
    HTTP_PthreadRequest request;
    HTTP_Pthread_Init(u"http://example.org/big", 5000, &request, 0);
    // 64 MB in blocks of 4,096 bytes makes 16,384 rounds.
    for (int64_t done = 0; done < kTotal; done += kBlock) {
      uint8_t* at = HTTP_Pthread_GetWriteBuffer(&request, kBlock);
      if (!at) break;
      // One byte per block is touched, so the time goes mainly into providing the buffer, not into
      // filling it.
      at[0] = 1;
      // The caller reports the received bytes itself; the next request for space relies on this
      // size.
      request.result.size += kBlock;
    }
    HTTP_Pthread_Dispose(&request);
    HTTP_Pthread_Free(&request);
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_RequestWriteBuffer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
