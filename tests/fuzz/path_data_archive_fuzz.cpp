// libFuzzer target of the archiver of points on paths: document bytes as the external data
// thread of a point on a path, read into a new thread, sized and copied into an internal
// image and read back from it. Whatever genus the header names, only result codes may come
// out: no report, no read outside the bytes, no leak. The first byte chooses the component
// version; the rest is the image, copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "paths/path_api.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"

namespace {

ArchiveSpec NewThread(WebThread* thread) {
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_DataThread;
  live.info.reference = reinterpret_cast<uintptr_t>(thread);
  return live;
}

void ReadInto(const ArchiveSpec& source) {
  WebThread thread = kEmptyThread;
  ArchiveRequest r = Test_ArchiveRequest(kArchiveOp_Convert, source, NewThread(&thread));
  Fuzz_CheckArchiveResult(PathArchiveDataProc(&r, kNullMemRef));
  if (thread) Web_DisposeThread(&thread);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  // Threads are made in the current sketch's web.
  static Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) abort();
  Sketch_activate(sketch, nullptr);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  ArchiveSpec external{};
  external.archiveType = kArchive_External;
  external.size = static_cast<int32_t>(bytes.size());
  external.data.address = bytes.data();
  external.info.version = ArchiveVersionInfo{1, 9, (data[0] & 1) ? 1 : 4, 5};
  ReadInto(external);

  ArchiveSpec internal{};
  internal.archiveType = kArchive_Internal;
  internal.size = -1;
  internal.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  ArchiveRequest sizing = Test_ArchiveRequest(kArchiveOp_SizeDest, external, internal);
  const int32_t sized = PathArchiveDataProc(&sizing, kNullMemRef);
  Fuzz_CheckArchiveResult(sized);
  if (sized > 16 || sizing.oDest.size < 4) return 0;
  std::vector<uint8_t> image(static_cast<size_t>(sizing.oDest.size));
  internal.size = sizing.oDest.size;
  internal.data.address = image.data();
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, external, internal);
  const int32_t converted = PathArchiveDataProc(&convert, kNullMemRef);
  Fuzz_CheckArchiveResult(converted);
  if (converted <= 16) ReadInto(internal);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
