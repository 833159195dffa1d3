// libFuzzer target of the arcs' geometry archive: document bytes as the external geometry of
// a live arc or of a live sector, then one recomputation of what depends on the arc (its
// sector and a point on it) and the hit tests. Only result codes may come out, and damaged
// geometry may only leave the arc undefined: no report, no read outside the bytes, no leak.
// The first byte chooses the component version and the target; the rest is the geometry,
// copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "paths/arc_data.h"
#include "paths/arc_kind.h"
#include "paths/path_api.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"

namespace {

GObj gArc = kNullMemRef, gSector = kNullMemRef, gOnArc = kNullMemRef;

GObj Make(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {}) {
  WebThread thread = kEmptyThread, cells = kEmptyThread;
  for (GObj p : parents) Web_AddCellToThread(&thread, p);
  for (double d : data) {
    WebCell pair[2];
    std::memcpy(pair, &d, sizeof d);
    Web_AddCellToThread(&cells, pair[0]);
    Web_AddCellToThread(&cells, pair[1]);
  }
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(relation, nullptr, thread, cells, 1, 0, &flags);
  if (!g) abort();
  GObj_constrain(g, nullptr, 0);
  return g;
}

GObj Point(double x, double y) {
  uint16_t flags = 0;
  const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  if (!p) abort();
  Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  static Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) abort();
  Sketch_activate(sketch, nullptr);
  gArc = Make(Arc3Points_C, {Point(100, 100), Point(150, 50), Point(200, 100)});
  gSector = Make(ArcSector_C, {gArc});
  gOnArc = Make(OnPath_C, {gArc}, {0.3});
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x1000) return 0;
  const GObj target = (data[0] & 2) ? gSector : gArc;
  std::vector<uint8_t> bytes(data + 1, data + size);
  ArchiveSpec external{};
  external.archiveType = kArchive_External;
  external.size = static_cast<int32_t>(bytes.size());
  external.data.address = bytes.data();
  external.info.version = ArchiveVersionInfo{1, 9, (data[0] & 1) ? 1 : 4, 5};
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = target;
  GObj_Deref(target)->defined = 1;
  ArchiveRequest read = Test_ArchiveRequest(kArchiveOp_Convert, external, live);
  Fuzz_CheckArchiveResult(ArcKind_geomArchive(&read, target));
  // What depends on the arc follows its new geometry.
  if (target == gArc) {
    GObj_constrain(gSector, nullptr, 0);
    GObj_constrain(gOnArc, nullptr, 0);
  }
  for (GObj g : {gArc, gSector}) {
    if (!GObj_Deref(g)->defined) continue;
    const INT_Rect rect{90, 40, 160, 110};
    Arc_IntersectsRect(&rect, g);
    (g == gArc ? Arc_IsHit : ArcInterior_IsHit)(INT_Point{150, 50}, g);
    DPoint at{};
    int exists = 0;
    PathAPI_RowOf(g)->getPointByParameter(g, 0.7, &at, &exists);
  }
  // The next input starts from the arc its parents make.
  GObj_Deref(gArc)->defined = 1;
  GObj_constrain(gArc, nullptr, 0);
  GObj_constrain(gSector, nullptr, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
