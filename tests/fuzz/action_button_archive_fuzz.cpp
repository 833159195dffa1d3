// libFuzzer target of the action button's archives: external bytes through the kind
// archive and the relation's data-thread archiver into a live button on free points, which
// is then archived again, pressed, run for a few ticks of its motions and pressed again.
// The first byte chooses the form: bit 0 the oldest version, bit 1 a UTF-16 document, bits
// 2-3 the number of point targets. The second byte is the length of the kind archive; the
// rest after it is the data thread.
// Only result codes and warnings may come out: no fatal report, no read outside the bytes,
// no leak. No sound device and no link ever leave the process.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "port/system/port_seams.h"
#include "port/system/sound_output.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/mfs_measuring_double.h"
#include "ui/motion.h"
#include "undo/undo.h"

namespace {

Sketch* gPage = nullptr;
GObj gPoints[3] = {kNullMemRef, kNullMemRef, kNullMemRef};
MFSMeasuringDouble* gFonts = nullptr;

GObj FreePoint(double x, double y) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PointKind;
  spec.genus = 1;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  spec.width = 1;
  spec.stroke = 2;
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (!g) abort();
  auto* at = GObj_KindData<DPoint>(g);
  at->x = x;
  at->y = y;
  GObj_Deref(g)->defined = 1;
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int mayContinue, const std::string& message) -> int {
    if (!mayContinue) __builtin_trap();
    return Fuzz_WarningsGoOn(1, message);
  }, true);
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  // No device: a sound button's press fails as it would on a machine without audio.
  Port_SetSoundOutputFactory([]() -> std::unique_ptr<SoundOutput> { return nullptr; });
  Port_SetLinkHandler([](const std::u16string&) { return 0; });
  gPage = Sketch_New(0, nullptr);
  if (!gPage) abort();
  Sketch_activate(gPage, nullptr);
  gPage->header.windowFrame = INT_Rect{0, 0, 400, 300};
  for (int i = 0; i < 3; ++i) gPoints[i] = FreePoint(10.0 * i, 20.0 * i);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x10000) return 0;
  const bool oldest = (data[0] & 1) != 0;
  const int32_t encoding = (data[0] & 2) ? 8 : 9;
  const int32_t targets = (data[0] >> 2) & 3;
  const size_t kindBytes = std::min<size_t>(data[1], size - 2);
  const ArchiveVersionInfo form{1, encoding, oldest ? 1 : 5, 5};
  std::vector<uint8_t> kind(data + 2, data + 2 + kindBytes);
  std::vector<uint8_t> thread(data + 2 + kindBytes, data + size);

  std::vector<uint8_t> internal;
  if (!Fuzz_ConvertToInternal(ActionKind_NGArchive, Fuzz_ImageSide(kArchive_External, &kind, form), &internal, form))
    return 0;
  ActionIntrinsic record{};
  ArchiveSpec into{};
  into.archiveType = kArchive_Intrinsic;
  into.size = sizeof record;
  into.data.intrinsicType = kIntrinsic_Address;
  into.info.reference = reinterpret_cast<uintptr_t>(&record);
  ArchiveRequest read = Test_ArchiveRequest(kArchiveOp_Convert, Fuzz_ImageSide(kArchive_Internal, &internal, form), into);
  const int32_t result = ActionKind_NGArchive(&read, kNullMemRef);
  Fuzz_CheckArchiveResult(result);
  if (File_ErrorIsFatal(result) || result == kFileErr_UnknownObject) {
    if (record.url) __builtin_trap();  // nothing is kept from a refused image
    return 0;
  }

  WebThread cells = kEmptyThread;
  if (!thread.empty()) {
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = -1;
    live.data.intrinsicType = kIntrinsic_DataThread;
    live.info.reference = reinterpret_cast<uintptr_t>(&cells);
    ArchiveRequest convert =
        Test_ArchiveRequest(kArchiveOp_Convert, Fuzz_ImageSide(kArchive_External, &thread, form), live);
    const int32_t threadResult = ActionButtonArchiveDataThreadProc(&convert, kNullMemRef);
    Fuzz_CheckArchiveResult(threadResult);
    if (File_ErrorIsFatal(threadResult)) Web_DisposeThread(&cells);
  }
  WebThread parents = kEmptyThread;
  for (int32_t i = 0; i < targets; ++i)
    if (!Web_AddCellToThread(&parents, gPoints[i])) abort();
  uint16_t flags = 0;
  const GObj button = GObj_CreateFromRelation(ActionButton_C, &record, parents, cells, 1, 0, &flags);
  if (record.url) __builtin_trap();  // adopted or released
  if (button) {
    GObj_constrain(button, nullptr, 0);
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = -1;
    live.data.intrinsicType = kIntrinsic_GObj;
    live.info.reference = button;
    std::vector<uint8_t> again;
    Fuzz_ConvertToInternal(ActionKind_NGArchive, live, &again, form);
    ActionButtonPerformAction(button);
    // Animate and move presses run what they started for a few ticks.
    for (int tick = 0; tick < 4; ++tick) Motion_advance();
    ActionButtonPerformAction(button);  // a second press stops whatever the first started
    UIC_StopGlobalSketchMotions_actionProc(0);
    Action_StopAllSoundButtons();
    GObj_dispose(button, 1, 1);
  }
  for (int32_t i = 0; i < 3; ++i) {
    const GObj p = gPoints[i];
    if (GObj_Deref(p)->hidden) GObj_alterVisibility(p, 0, 0);
    // Motions may have moved the points: each input starts from the same places.
    *GObj_KindData<DPoint>(p) = DPoint{10.0 * i, 20.0 * i};
  }
  Undo_TrimHistory(gPage, 0);
  gFonts->Clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
