// libFuzzer target of the archives of path markers and angle markers: document bytes as the
// external form of either kind, sized, read into an internal image and from it into the
// creation data of a new marker, which is then made on a segment (or three points) and
// computed once. Only the read codes may come out, what is read is in range, and the
// computed marker stays drawable: no report, no read outside the bytes, no leak. The first
// byte chooses the kind (bit 0); the rest is the record, copied to a block of exactly its
// size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "paths/angle_marker.h"
#include "paths/path_marker.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"

namespace {

GObj gPoints[3];
GObj gSegment;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool ReadCode(int32_t r) { return r == 0 || r == 3 || r == 4 || r == 37; }

ArchiveSpec Bytes(int32_t form, uint8_t* data, int32_t size) {
  ArchiveSpec s{};
  s.archiveType = form;
  s.size = size;
  s.data.address = data;
  s.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  return s;
}

GObj FreePointAt(double x, double y) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PointKind;
  spec.genus = Point_Genus;
  spec.opacity = 1.0f;
  spec.width = 1;
  spec.pointStyle = 1;
  uint16_t flags = 0;
  const GObj p = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (!p) abort();
  GObj_KindData<PointData>(p)->location = DPoint{x, y};
  GObj_Deref(p)->defined = 1;
  return p;
}

WebThread Parents(std::initializer_list<GObj> objects) {
  WebThread t = kEmptyThread;
  for (GObj g : objects)
    if (!Web_AddCellToThread(&t, g)) abort();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  static Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) abort();
  Sketch_activate(sketch, nullptr);
  gPoints[0] = FreePointAt(100, 100);
  gPoints[1] = FreePointAt(300, 100);
  gPoints[2] = FreePointAt(100, 260);
  uint16_t flags = 0;
  gSegment = GObj_CreateFromRelation(Segment_C, nullptr, Parents({gPoints[0], gPoints[1]}), kEmptyThread, 1, 0, &flags);
  if (!gSegment) abort();
  GObj_constrain(gSegment, nullptr, 0);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x1000) return 0;
  const bool angle = data[0] & 1;
  const auto archive = angle ? AngleMarker_NGArchive : PathMarker_NGArchive;
  const int32_t liveSize = angle ? static_cast<int32_t>(sizeof(AngleMarkerInit)) : static_cast<int32_t>(sizeof(PathMarkerDefinition));
  std::vector<uint8_t> external(data + 1, data + size);
  const ArchiveSpec file = Bytes(kArchive_External, external.data(), static_cast<int32_t>(external.size()));

  ArchiveRequest sizing = Test_ArchiveRequest(kArchiveOp_SizeDest, file, Bytes(kArchive_Internal, nullptr, -1));
  const int32_t sized = archive(&sizing, kNullMemRef);
  Check(ReadCode(sized));
  if (sized >= 12) return 0;
  std::vector<uint8_t> image(static_cast<size_t>(sizing.oDest.size));
  ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, file,
                                          Bytes(kArchive_Internal, image.data(), static_cast<int32_t>(image.size())));
  const int32_t read = archive(&in, kNullMemRef);
  Check(ReadCode(read));
  if (read >= 12) return 0;

  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(liveSize), kGMemFlag_Clear, "fuzz init data", 0);
  if (!block) abort();
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = liveSize;
  live.data.intrinsicType = kIntrinsic_NGArchive;
  live.info.reference = block;
  ArchiveRequest toLive = Test_ArchiveRequest(
      kArchiveOp_Convert, Bytes(kArchive_Internal, image.data(), static_cast<int32_t>(image.size())), live);
  Check(ReadCode(archive(&toLive, kNullMemRef)));

  uint16_t flags = 0;
  GObj marker = kNullMemRef;
  {
    GMem_LockScope lock(block);
    void* init = GMem_Ptr<void>(block);
    marker = angle ? GObj_CreateFromRelation(AngleMarker_Reflex_C, init, Parents({gPoints[1], gPoints[0], gPoints[2]}),
                                             kEmptyThread, 1, 0, &flags)
                   : GObj_CreateWithDefaults(PathMarker_C, init, Parents({gSegment}), kEmptyThread, 1, 0, 0, &flags);
  }
  GMem_DisposeHandle(block);
  if (!marker) abort();
  GObj_constrain(marker, nullptr, 0);
  if (angle) {
    const AngleMarkerData* m = AngleMarker_Data(marker);
    Check(m->markCount >= 0 && m->markCount <= 4);
  } else {
    const PathMarkerData* m = PathMarker_Data(marker);
    Check(m->def.numTicks >= 1 && m->def.numTicks <= 4 && m->def.style >= 0 && m->def.style <= 3);
  }
  // A path marker equal to an earlier one is that one: only a new one goes again.
  if (!(flags & kConstructFlag_Existing)) GObj_dispose(marker, 1, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
