// libFuzzer target of a picture's stored data: the bytes after the first are read as the
// picture triples of a picture object (an inline image 8003, a table reference 8004, the
// forms this version passes over), or, when the first byte's bit 0 is set, as the external
// sizes archive of file version 4 or 5 (bit 1), made into a live record. Only result codes
// may come out: no report, no read outside the bytes, no leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/object_records.h"
#include "books/picture_io.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "fuzz_support.h"

namespace {

Sketch* gPage = nullptr;

ArchiveSpec Image(int32_t form, std::vector<uint8_t>* bytes, int32_t fileVersion) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = static_cast<int32_t>(bytes->size());
  side.data.address = bytes->data();
  side.info.version = ArchiveVersionInfo{1, 9, 4, fileVersion};
  return side;
}

void Sizes(const uint8_t* data, size_t size, int32_t fileVersion) {
  std::vector<uint8_t> external(data, data + size), internal(size);
  ArchiveRequest in =
      Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_External, &external, fileVersion),
                          Image(kArchive_Internal, &internal, fileVersion));
  int32_t result = PictureKind_NGArchive(&in, kNullMemRef);
  Fuzz_CheckArchiveResult(result);
  PictureInitData sizes{};
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = sizeof sizes;
  live.data.intrinsicType = kIntrinsic_Address;
  live.info.reference = reinterpret_cast<uintptr_t>(&sizes);
  ArchiveRequest out = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_Internal, &internal, fileVersion), live);
  result = PictureKind_NGArchive(&out, kNullMemRef);
  Fuzz_CheckArchiveResult(result);
  if (!File_ErrorIsFatal(result) && (sizes.frameWidth < 0 || sizes.pixelHeight < 0)) __builtin_trap();
}

void Triples(const uint8_t* data, size_t size) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PictureKind;
  spec.genus = ImportedPicture_Genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  PictureInitData sizes{0, 0, 0, 0};
  uint16_t flags = 0;
  const GObj picture = GObj_CreateWithStyle(&spec, &sizes, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (!picture) abort();
  StreamID stream = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 1, &stream)) abort();
  PictureIO_Open();
  const ArchiveVersionInfo info{1, 9, 4, 5};
  for (int i = 0; i < 8; ++i) {
    const uint32_t key = StreamPeekTripleKey(stream);
    if (key < kFirstPictureDataKey || key > kLastPictureDataKey) break;
    const int32_t result = PictureGObj_ReadOneImageTriple(stream, picture, &info);
    if (result < 0 || result > 105) __builtin_trap();
    if (File_ErrorIsFatal(result)) break;
  }
  PictureIO_Close();
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  GObj_dispose(picture, 1, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); }, true);
  gPage = Sketch_New(0, nullptr);
  if (!gPage) abort();
  Sketch_activate(gPage, nullptr);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  if (data[0] & 1)
    Sizes(data + 1, size - 1, (data[0] & 2) ? 5 : 4);
  else
    Triples(data + 1, size - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
