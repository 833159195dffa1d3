// libFuzzer target of the table archive and the version-3 table reader. The first byte
// chooses the path: bits 0-1 an external archive in UTF-8, in UTF-16, or a version-3 table
// little-endian or byte-swapped; bit 2 makes the table on two parents from what was read
// (else the record is released). The rest is the bytes. Only result codes and warnings may
// come out: no fatal report, no read outside the bytes, no leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "calc/parameter.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/table_archive.h"
#include "gobjdefs/table_kind.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/mfs_measuring_double.h"

namespace {

Sketch* gPage = nullptr;
GObj gParents[2] = {kNullMemRef, kNullMemRef};
MFSMeasuringDouble* gFonts = nullptr;

ArchiveSpec Image(int32_t form, std::vector<uint8_t>* bytes, const ArchiveVersionInfo& version) {
  return Fuzz_ImageSide(form, bytes, version);
}

bool Convert(const ArchiveSpec& source, std::vector<uint8_t>* image, const ArchiveVersionInfo& version) {
  return Fuzz_ConvertToInternal(TableKind_NGArchive, source, image, version);
}

// The record made into a table on two parents (refused unless it has three columns), or
// released; a made table is archived again and disposed.
void Use(TableArchiveData* record, bool make, const ArchiveVersionInfo& form) {
  if (!make) {
    TableKind_postAllocInit(kNullMemRef, record);
    return;
  }
  WebThread parents = kEmptyThread;
  for (GObj p : gParents)
    if (!Web_AddCellToThread(&parents, p)) abort();
  uint16_t flags = 0;
  const GObj made = GObj_CreateFromRelation(UserTabulation_C, record, parents, kEmptyThread, 1, 0, &flags);
  if (record->cells) __builtin_trap();  // adopted or released
  if (!made) return;
  GObj_constrain(made, nullptr, 0);
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = made;
  std::vector<uint8_t> again;
  {
    const Fuzz_FontTablesForWriting tables(made);
    if (tables.ready()) Convert(live, &again, form);
  }
  GObj_dispose(made, 1, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings (suspicious sizes, column counts) go on; a fatal report is a finding.
  Fuzz_StartCore(argc, argv, [](int mayContinue, const std::string& message) -> int {
    if (!mayContinue) __builtin_trap();
    return Fuzz_WarningsGoOn(1, message);
  }, true);
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  gPage = Sketch_New(0, nullptr);
  if (!gPage) abort();
  Sketch_activate(gPage, nullptr);
  for (int i = 0; i < 2; ++i) {
    gParents[i] = Param_CreateParameterByValue_NoUI(0, 64, 1.5 * (i + 1));
    if (!gParents[i]) abort();
    GObj_constrain(gParents[i], nullptr, 0);
  }
  // A first table makes the blocks every later one shares (the titles' label notation).
  uint16_t flags = 0;
  WebThread parents = kEmptyThread;
  for (GObj p : gParents) Web_AddCellToThread(&parents, p);
  const GObj first = GObj_CreateFromRelation(UserTabulation_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
  if (!first) abort();
  GObj_constrain(first, nullptr, 0);
  GObj_dispose(first, 1, 1);
  // So does a first memory stream (the stream table).
  StreamID stream = 0;
  const uint8_t none[4] = {};
  if (PtrCopyToStream(none, sizeof none, 0, &stream) != 0) abort();
  StreamDispose(stream);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const int path = data[0] & 3;
  const bool make = (data[0] & 4) != 0;
  const ArchiveVersionInfo form{1, path == 1 ? 8 : 9, 1, 5};
  const int32_t blocks = GMem_GetBlockCount();
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (path < 2) {
    std::vector<uint8_t> internal;
    if (Convert(Image(kArchive_External, &bytes, form), &internal, form)) {
      TableArchiveData record{};
      ArchiveSpec into{};
      into.archiveType = kArchive_Intrinsic;
      into.size = sizeof record;
      into.data.intrinsicType = kIntrinsic_Address;
      into.info.reference = reinterpret_cast<uintptr_t>(&record);
      ArchiveRequest read = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_Internal, &internal, form), into);
      const int32_t result = TableKind_NGArchive(&read, kNullMemRef);
      Fuzz_CheckArchiveResult(result);
      if (File_ErrorIsFatal(result)) {
        if (record.cells) __builtin_trap();
      } else {
        Use(&record, make, form);
      }
    }
  } else {
    StreamID stream = 0;
    if (bytes.empty()) bytes.push_back(0);
    if (PtrCopyToStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, &stream) != 0) abort();
    MemRef record = kNullMemRef;
    const int32_t result = Table_ReadV3Table(stream, &record, 10, 20, path == 3);
    StreamDispose(stream);
    Fuzz_CheckArchiveResult(result);
    if (File_ErrorIsFatal(result) || result == kFileErr_UnknownObject) {
      if (record) __builtin_trap();
    } else if (record) {
      TableArchiveData copy = *GMem_Ptr<TableArchiveData>(record);
      GMem_DisposeHandle(record);
      Use(&copy, make, form);
    }
  }
  gFonts->Clear();
  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
