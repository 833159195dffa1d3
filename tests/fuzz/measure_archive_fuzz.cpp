// libFuzzer target of the measurement archive: document bytes read as an external archive of
// version 1, 2 or 3 and later, sized and copied into an internal image, read from it into a
// creation record and released, or made into a length measurement that is shown, archived
// again and disposed. Only result codes may come out: no report, no read outside the bytes,
// no leak. The first byte chooses the version (bits 0-1: 1, 2, 3, 9), the encoding (bit 2:
// UTF-16 markup or code page 1252 plain text, else UTF-8) and whether the object is made
// (bit 3); the rest is the archive, copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "calc/value_kinds.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/measure_archive.h"
#include "gobjdefs/measure_kind.h"
#include "gobjdefs/point_kind.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/mfs_measuring_double.h"

namespace {

Sketch* gPage = nullptr;
GObj gSegment = kNullMemRef;
MFSMeasuringDouble* gFonts = nullptr;

ArchiveSpec Image(int32_t form, std::vector<uint8_t>* bytes, const ArchiveVersionInfo& version) {
  return Fuzz_ImageSide(form, bytes, version);
}

bool Convert(const ArchiveSpec& source, std::vector<uint8_t>* image, const ArchiveVersionInfo& version) {
  return Fuzz_ConvertToInternal(MeasureKind_NGArchive, source, image, version);
}

GObj MakeLength(MeasureAllocData* data) {
  WebThread parents = kEmptyThread;
  if (!Web_AddCellToThread(&parents, gSegment)) abort();
  uint16_t flags = 0;
  const GObj made = GObj_CreateFromRelation(LengthM_C, data, parents, kEmptyThread, 1, 0, &flags);
  if (!made) abort();
  GObj_constrain(made, nullptr, 0);
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); }, true);
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  gPage = Sketch_New(0, nullptr);
  if (!gPage) abort();
  Sketch_activate(gPage, nullptr);
  uint16_t flags = 0;
  WebThread ends = kEmptyThread;
  for (int i = 0; i < 2; ++i) {
    const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    if (!p) abort();
    GObj_Deref(p)->defined = 1;
    Point_Data(p)->location = DPoint{30.0 * i, 40.0 * i};
    Web_AddCellToThread(&ends, p);
  }
  gSegment = GObj_CreateFromRelation(Segment_C, nullptr, ends, kEmptyThread, 1, 0, &flags);
  if (!gSegment) abort();
  GObj_constrain(gSegment, nullptr, 0);
  // A first measurement makes the blocks every later one shares (its name's label notation).
  GObj_dispose(MakeLength(nullptr), 1, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  static const int32_t kVersions[4] = {1, 2, 3, 9};
  const int32_t version = kVersions[data[0] & 3];
  const bool wide = (data[0] & 4) != 0;
  const int32_t encoding = version >= 3 ? (wide ? 8 : 9) : (wide ? 3 : 9);
  const bool make = (data[0] & 8) != 0;
  const ArchiveVersionInfo form{1, encoding, version, 5};
  const int32_t blocks = GMem_GetBlockCount();
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<uint8_t> internal;
  if (Convert(Image(kArchive_External, &bytes, form), &internal, form)) {
    MeasureAllocData record{};
    ArchiveSpec into{};
    into.archiveType = kArchive_Intrinsic;
    into.size = sizeof record;
    into.data.intrinsicType = kIntrinsic_Address;
    into.info.reference = reinterpret_cast<uintptr_t>(&record);
    ArchiveRequest read = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_Internal, &internal, form), into);
    const int32_t result = MeasureKind_NGArchive(&read, kNullMemRef);
    Fuzz_CheckArchiveResult(result);
    if (File_ErrorIsFatal(result)) {
      if (record.text.root || record.customName) __builtin_trap();  // released on the way out
    } else if (!make) {
      MeasureKind_postAllocInit(kNullMemRef, &record);
    } else {
      const GObj made = MakeLength(&record);
      ArchiveSpec live{};
      live.archiveType = kArchive_Intrinsic;
      live.size = -1;
      live.data.intrinsicType = kIntrinsic_GObj;
      live.info.reference = made;
      std::vector<uint8_t> again;
      {
        const Fuzz_FontTablesForWriting tables(made);
        if (tables.ready()) Convert(live, &again, ArchiveVersionInfo{1, encoding, version >= 3 ? version : 9, 5});
      }
      GObj_dispose(made, 1, 1);
    }
  }
  gFonts->Clear();
  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
