// libFuzzer target of the map archive: document bytes read as an external map record into
// the creation data of a live map over a parents thread, which then runs once with an
// iterated image. The first byte chooses the parents: bits 0-3 how many cells (taken in turn
// from two free points, a parameter and two points built on them), bit 4 the depth-parameter
// relation. Only result codes and warnings may come out: no fatal report, no read outside
// the bytes, no leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "calc/parameter.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "iterate/iterate_map.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"

namespace {

constexpr int kPool = 5;
GObj gPool[kPool] = {};

GObj Make(int32_t relation, std::initializer_list<GObj> parents) {
  WebThread thread = kEmptyThread;
  for (GObj p : parents)
    if (!Web_AddCellToThread(&thread, p)) abort();
  uint16_t flags = 0;
  const GObj made = GObj_CreateFromRelation(relation, nullptr, thread, kEmptyThread, 1, 0, &flags);
  if (!made) abort();
  GObj_constrain(made, nullptr, 0);
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The parameter and the points' labels lay out text: a gui application.
  Fuzz_StartCore(argc, argv, [](int mayContinue, const std::string& message) -> int {
    if (!mayContinue) __builtin_trap();
    return Fuzz_WarningsGoOn(1, message);
  }, true);
  static Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) abort();
  Sketch_activate(sketch, nullptr);
  // Runs stay short whatever depth the bytes ask for.
  gPrefs.iterationSamples = 2000;
  gPool[0] = Make(Free_C, {});
  gPool[1] = Make(Free_C, {});
  gPool[2] = Param_CreateParameterByValue_NoUI(0, 64, 2.5);
  if (!gPool[2]) abort();
  GObj_constrain(gPool[2], nullptr, 0);
  gPool[3] = Make(Midpoint_C, {Make(Segment_C, {gPool[0], gPool[1]})});
  gPool[4] = Make(Midpoint_C, {Make(Segment_C, {gPool[3], gPool[1]})});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const int cells = data[0] & 15;
  const bool parametric = (data[0] & 16) != 0;
  const ArchiveVersionInfo form{1, 9, 4, 5};
  const int32_t blocks = GMem_GetBlockCount();
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<uint8_t> internal;
  if (!Fuzz_ConvertToInternal(MapKind_NGArchive, Fuzz_ImageSide(kArchive_External, &bytes, form), &internal, form))
    return 0;
  MapCreationData init{};
  ArchiveSpec into{};
  into.archiveType = kArchive_Intrinsic;
  into.size = sizeof init;
  into.data.intrinsicType = kIntrinsic_Address;
  into.info.reference = reinterpret_cast<uintptr_t>(&init);
  ArchiveRequest read = Test_ArchiveRequest(kArchiveOp_Convert, Fuzz_ImageSide(kArchive_Internal, &internal, form), into);
  const int32_t result = MapKind_NGArchive(&read, kNullMemRef);
  Fuzz_CheckArchiveResult(result);
  if (File_ErrorIsFatal(result)) return 0;

  WebThread parents = kEmptyThread;
  if (parametric && !Web_AddCellToThread(&parents, gPool[2])) abort();
  for (int i = 0; i < cells; ++i)
    if (!Web_AddCellToThread(&parents, gPool[i % kPool])) abort();
  uint16_t flags = 0;
  const GObj map = GObj_CreateFromRelation(parametric ? IterateMapByParametricDepth_C : IterateMap_C, &init, parents,
                                           kEmptyThread, 1, 0, &flags);
  if (map) {
    WebThread imageParents = kEmptyThread;
    if (!Web_AddCellToThread(&imageParents, gPool[4]) || !Web_AddCellToThread(&imageParents, map)) abort();
    const GObj image = GObj_CreateFromRelation(IterateImage_C, nullptr, imageParents, kEmptyThread, 1, 0, &flags);
    GObj_constrain(map, nullptr, 0);
    if (image) {
      GObj_constrain(image, nullptr, 0);
      GObj_dispose(image, 1, 1);
    }
    GObj_dispose(map, 1, 1);
  }
  for (GObj g : gPool) GObj_constrain(g, nullptr, 0);
  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
