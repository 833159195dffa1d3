// libFuzzer target of the archive building blocks that read document bytes: the object
// header for every file version, the partition opener, the walk over external strings and
// the data-thread archivers from an external source. Each answers with result codes only:
// no input may make one read outside its bytes, crash, assert or leak. The first byte
// chooses the versions; the rest is the source, copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "books/archive_fields.h"
#include "books/archive_request.h"
#include "books/data_thread_archive.h"
#include "books/external_strings.h"
#include "books/object_header_archive.h"
#include "fuzz_support.h"
#include "gobjdefs/polygon_path.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"

namespace {

ArchiveSpec External(uint8_t* bytes, int32_t size, int32_t componentVersion, int32_t fileVersion, int32_t encoding) {
  ArchiveSpec s{};
  s.archiveType = kArchive_External;
  s.size = size;
  s.data.address = bytes;
  s.info.version = ArchiveVersionInfo{1, encoding, componentVersion, fileVersion};
  return s;
}

// Through the header's archive procedure into an internal copy, and through its converter
// directly, for one pair of versions.
void Header(uint8_t* bytes, int32_t size, int32_t componentVersion, int32_t fileVersion) {
  GObjHeader header{};
  ArchiveSpec internal{};
  internal.archiveType = kArchive_Internal;
  internal.size = kGObjHeaderArchiveBytes;
  internal.data.address = reinterpret_cast<uint8_t*>(&header);
  internal.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  const ArchiveSpec source = External(bytes, size, componentVersion, fileVersion, 9);
  ArchiveRequest r = Test_ArchiveRequest(kArchiveOp_Convert, source, internal);
  Fuzz_CheckArchiveResult(GObj_GenericGeometryArchive(&r));
  Fuzz_CheckArchiveResult(GObjArchConvert(&header, bytes, 1, &source));
}

// Into a new thread and into an internal image sized by the archiver itself.
void DataThread(int32_t (*archiver)(ArchiveRequest*), uint8_t* bytes, int32_t size, int32_t componentVersion) {
  const ArchiveSpec source = External(bytes, size, componentVersion, 5, 9);
  WebThread thread = kEmptyThread;
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_DataThread;
  live.info.reference = reinterpret_cast<uintptr_t>(&thread);
  ArchiveRequest r = Test_ArchiveRequest(kArchiveOp_Convert, source, live);
  Fuzz_CheckArchiveResult(archiver(&r));
  Web_DisposeThread(&thread);

  ArchiveSpec internal{};
  internal.archiveType = kArchive_Internal;
  internal.size = -1;
  internal.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  ArchiveRequest sizing = Test_ArchiveRequest(kArchiveOp_SizeDest, source, internal);
  const int32_t sized = archiver(&sizing);
  Fuzz_CheckArchiveResult(sized);
  if (sized > 16 || sizing.oDest.size < 0) return;
  std::vector<uint8_t> image(static_cast<size_t>(sizing.oDest.size));
  internal.size = sizing.oDest.size;
  internal.data.address = image.data();
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, source, internal);
  Fuzz_CheckArchiveResult(archiver(&convert));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Document bytes may only reach result codes: any warning or fatal report is a finding.
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  // The header reader takes default colours from the current sketch, and threads are made
  // in its web.
  static Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) abort();
  Sketch_activate(sketch, nullptr);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x20000) return 0;
  const uint8_t choice = data[0];
  const int32_t n = static_cast<int32_t>(size - 1);
  std::vector<uint8_t> bytes(data + 1, data + size);
  uint8_t* source = bytes.data();

  static const int32_t kVersions[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 5}, {1, 5}};
  for (const auto& v : kVersions) Header(source, n, v[0], v[1]);

  const uint8_t* fixed = nullptr;
  const uint8_t* variable = nullptr;
  uint32_t fixedSize = 0, variableSize = 0, total = 0;
  const uint32_t tag = n >= 4 ? LE_Get32(source) : 0;
  if (Archive_OpenPartitionedExternalArchive(source, n, tag, &fixed, &fixedSize, &variable, &variableSize) == 0) {
    // Every byte the parts claim is there.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < fixedSize; ++i) sum += fixed[i];
    for (uint32_t i = 0; i < variableSize; ++i) sum += variable[i];
    (void)sum;
  }
  Fuzz_CheckArchiveResult(Archive_GetPartitionedArchiveSize(source, n, tag, &total));

  // The strings one after another, each internalized in the chosen encoding.
  static const int32_t kEncodings[] = {2, 3, 9};
  const int32_t encoding = kEncodings[choice % 3];
  const uint8_t* end = source + (n & ~1);
  for (const uint8_t* at = source; at && at < end; at = AdvanceBeyondExternalString(at, end)) {
    int32_t lossy = 0;
    const int32_t available = static_cast<int32_t>(end - at);
    const int32_t units = InternalizeExternal8BitString(nullptr, at, available, encoding, &lossy);
    if (units > 0) {
      std::vector<char16_t> text(static_cast<size_t>(units));
      if (InternalizeExternal8BitString(text.data(), at, available, encoding, &lossy) != units) __builtin_trap();
    }
  }

  const int32_t componentVersion = (choice & 4) ? 1 : 4;
  DataThread(DataThreadArchiveUtil_Cells, source, n, componentVersion);
  DataThread(DataThreadArchiveUtil_Reals, source, n, componentVersion);
  DataThread(PolygonPath_archiveData, source, n, componentVersion);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
