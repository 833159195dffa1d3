// libFuzzer target of the sampler's creation-data archive: document bytes as an external
// sampler record, sized, converted to the internal form, then to the creation data of a new
// sampler and back to the internal form. Only result codes may come out: no report, no read
// outside the bytes, no leak. The first byte chooses the component version; the rest is the
// record, copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "paths/sampler_kind.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"

namespace {

ArchiveSpec Block(int32_t type, uint8_t* bytes, int32_t size, int32_t version) {
  ArchiveSpec s{};
  s.archiveType = type;
  s.size = size;
  s.data.address = bytes;
  s.info.version = ArchiveVersionInfo{1, 9, version, 5};
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  static Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) abort();
  Sketch_activate(sketch, nullptr);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const int32_t version = (data[0] & 1) ? 1 : 4;
  std::vector<uint8_t> bytes(data + 1, data + size);
  const ArchiveSpec external = Block(kArchive_External, bytes.data(), static_cast<int32_t>(bytes.size()), version);

  ArchiveRequest sizing = Test_ArchiveRequest(kArchiveOp_SizeDest, external, Block(kArchive_Internal, nullptr, -1, 4));
  const int32_t sized = SamplerKind_NGArchive(&sizing, kNullMemRef);
  Fuzz_CheckArchiveResult(sized);
  if (sized > 16 || sizing.oDest.size != kSamplerArchiveBytes) return 0;

  std::vector<uint8_t> internal(kSamplerArchiveBytes);
  ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, external,
                                          Block(kArchive_Internal, internal.data(), kSamplerArchiveBytes, 4));
  const int32_t read = SamplerKind_NGArchive(&in, kNullMemRef);
  Fuzz_CheckArchiveResult(read);
  if (read > 12) return 0;

  const MemRef block = GMem_NewHandle(sizeof(SamplerInit), kGMemFlag_Clear, "fuzz", 0);
  if (!block) return 0;
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = sizeof(SamplerInit);
  live.data.intrinsicType = kIntrinsic_NGArchive;
  live.info.reference = block;
  ArchiveRequest toLive =
      Test_ArchiveRequest(kArchiveOp_Convert, Block(kArchive_Internal, internal.data(), kSamplerArchiveBytes, 4), live);
  Fuzz_CheckArchiveResult(SamplerKind_NGArchive(&toLive, kNullMemRef));

  std::vector<uint8_t> back(kSamplerArchiveBytes);
  ArchiveRequest out =
      Test_ArchiveRequest(kArchiveOp_Convert, Block(kArchive_Internal, internal.data(), kSamplerArchiveBytes, 4),
                          Block(kArchive_External, back.data(), kSamplerArchiveBytes, version));
  Fuzz_CheckArchiveResult(SamplerKind_NGArchive(&out, kNullMemRef));
  GMem_DisposeHandle(block);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
