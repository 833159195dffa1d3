// libFuzzer target of the archives of coordinate systems and axes: document bytes as the
// external form of either kind, in the current or the previous major component version,
// read into an internal image and from it into the init data a new object is made from.
// Only the read codes may come out (0, 3, 4, 12, 37), and what is read is in range: no
// report, no read outside the bytes, no leak. The first byte chooses the kind (bit 0) and
// the version (bit 1); the rest is the image, copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "porvane/memory/gmem.h"
#include "support/archive_requests.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool ReadCode(int32_t r) { return r == 0 || r == 3 || r == 4 || r == 12 || r == 37; }

ArchiveSpec Bytes(int32_t form, uint8_t* data, int32_t size, int32_t version) {
  ArchiveSpec s{};
  s.archiveType = form;
  s.size = size;
  s.data.address = data;
  s.info.version = ArchiveVersionInfo{1, 9, version, 5};
  return s;
}

ArchiveSpec Block(MemRef block, int32_t size) {
  ArchiveSpec s{};
  s.archiveType = kArchive_Intrinsic;
  s.size = size;
  s.data.intrinsicType = kIntrinsic_NGArchive;
  s.info.reference = block;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x1000) return 0;
  const bool axis = data[0] & 1;
  const int32_t version = (data[0] & 2) ? 4 : 5;
  std::vector<uint8_t> external(data + 1, data + size);
  const int32_t length = static_cast<int32_t>(external.size());
  const ArchiveSpec file = Bytes(kArchive_External, external.data(), length, version);
  MemRef block = GMem_NewHandle(8, 0, "fuzz init data", 0);
  if (!block) abort();
  *GMem_Ptr<AxisInitData>(block) = AxisInitData{1, 0};  // what a reader starts from
  if (!axis) {
    uint8_t image[8] = {};
    ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, file, Bytes(kArchive_Internal, image, 8, version));
    const int32_t read = CoordSys_NGArchive(&in, kNullMemRef);
    Check(ReadCode(read));
    if (read < 12) {
      ArchiveRequest live =
          Test_ArchiveRequest(kArchiveOp_Convert, Bytes(kArchive_Internal, image, 8, version), Block(block, 8));
      Check(CoordSys_NGArchive(&live, kNullMemRef) == 0);
      const CoordSysInitData* init = GMem_Ptr<CoordSysInitData>(block);
      Check(init->gridForm >= 0 && init->gridForm <= 2 && init->gridStyle >= 0 && init->gridStyle <= 1);
    }
  } else {
    ArchiveRequest sizing =
        Test_ArchiveRequest(kArchiveOp_SizeDest, file, Bytes(kArchive_Internal, nullptr, -1, version));
    Check(AxisKind_NGArchive(&sizing, kNullMemRef) == 0);
    std::vector<uint8_t> image(static_cast<size_t>(sizing.oDest.size) + 1);
    ArchiveRequest copy = Test_ArchiveRequest(kArchiveOp_Convert, file,
                                              Bytes(kArchive_Internal, image.data(), sizing.oDest.size, version));
    Check(AxisKind_NGArchive(&copy, kNullMemRef) == 0);
    ArchiveRequest live = Test_ArchiveRequest(
        kArchiveOp_Convert, Bytes(kArchive_Internal, image.data(), sizing.oDest.size, version), Block(block, 8));
    Check(ReadCode(AxisKind_NGArchive(&live, kNullMemRef)));
    const AxisInitData* init = GMem_Ptr<AxisInitData>(block);
    Check((init->horizontal == 0 || init->horizontal == 1) && (init->trigUnits == 0 || init->trigUnits == 1));
  }
  GMem_DisposeHandle(block);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
