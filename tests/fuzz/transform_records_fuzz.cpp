// libFuzzer target of the records of transformations in documents: bytes as the external
// data thread of each transformation with fixed amounts, read into a new thread, sized and
// copied into an internal image and read back from it; and the same bytes as a page's
// custom-transform triple naming points of a small sketch. Only result codes may come out:
// no report, no read outside the bytes, no leak. The first byte chooses the relation and the
// component version; the rest is the image, copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/listening.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "transfrm/custom_transforms.h"

namespace {

constexpr int32_t kRelationsWithData[] = {TranslatefXfY_C, TranslatefXmY_C, TranslatemXfY_C, TranslatefDfA_C,
                                          TranslatefD3A_C, TranslateFixedDistanceMarkedAngleMeasure_C,
                                          TranslateFixedDataMarkedAngleMarker_C, TranslatemDfA_C, RotatefA_C,
                                          DilatefR_C};
constexpr int32_t kRelationCount = sizeof kRelationsWithData / sizeof kRelationsWithData[0];

// Save indexes 1..3: a point, its translated image, and an unrelated point.
GObj gObjects[4];

GObj Lookup(uint32_t index) { return index < 4 ? gObjects[index] : kNullMemRef; }

GObj FreePointAt(double x, double y) {
  const GObjAllocSpec spec = GObj_PlainAllocSpec(Free_C, PointKind, Point_Genus);
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (!g) abort();
  GObj_Deref(g)->defined = 1;
  Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
  return g;
}

ArchiveSpec NewThread(WebThread* thread) {
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_DataThread;
  live.info.reference = reinterpret_cast<uintptr_t>(thread);
  return live;
}

void ReadInto(DataThreadArchiveProc archiver, const ArchiveSpec& source) {
  WebThread thread = kEmptyThread;
  ArchiveRequest r = Test_ArchiveRequest(kArchiveOp_Convert, source, NewThread(&thread));
  Fuzz_CheckArchiveResult(archiver(&r, kNullMemRef));
  if (thread) Web_DisposeThread(&thread);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  static Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) abort();
  Sketch_activate(sketch, nullptr);
  gObjects[1] = FreePointAt(10, 10);
  WebThread parents = kEmptyThread;
  const GObj from = FreePointAt(0, 0), to = FreePointAt(5, 0);
  for (GObj g : {gObjects[1], from, to})
    if (!Web_AddCellToThread(&parents, g)) abort();
  uint16_t flags = 0;
  gObjects[2] = GObj_CreateFromRelation(TranslateVector_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
  if (!gObjects[2]) abort();
  GObj_constrain(gObjects[2], nullptr, 0);
  gObjects[3] = FreePointAt(3, 3);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const DataThreadArchiveProc archiver = Constraint_Row(kRelationsWithData[(data[0] >> 1) % kRelationCount]).dataArchiver;
  if (!archiver) __builtin_trap();
  std::vector<uint8_t> bytes(data + 1, data + size);
  ArchiveSpec external{};
  external.archiveType = kArchive_External;
  external.size = static_cast<int32_t>(bytes.size());
  external.data.address = bytes.data();
  external.info.version = ArchiveVersionInfo{1, 9, (data[0] & 1) ? 1 : 4, 5};
  ReadInto(archiver, external);

  ArchiveSpec internal{};
  internal.archiveType = kArchive_Internal;
  internal.size = -1;
  internal.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  ArchiveRequest sizing = Test_ArchiveRequest(kArchiveOp_SizeDest, external, internal);
  Fuzz_CheckArchiveResult(archiver(&sizing, kNullMemRef));
  if (sizing.oDest.size >= 4) {
    std::vector<uint8_t> image(static_cast<size_t>(sizing.oDest.size));
    internal.size = sizing.oDest.size;
    internal.data.address = image.data();
    ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, external, internal);
    const int32_t converted = archiver(&convert, kNullMemRef);
    Fuzz_CheckArchiveResult(converted);
    if (converted <= 16) ReadInto(archiver, internal);
  }

  // The same bytes as a custom-transform triple; whatever it defines is removed again.
  Fuzz_CheckArchiveResult(CustomTransforms_ReadOneCustomTransformTriple(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                                        4, Lookup));
  while (gSketch->customTransforms) DeleteCustomTransform(gSketch->customTransforms, 1);
  // A stopped listener is freed by the next sweep of its object's listeners, which a shout
  // would make; these objects do not change between inputs.
  for (GObj g : gObjects)
    if (g) Listening_SweepDeletedListeners(&GObj_Deref(g)->listeners);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
