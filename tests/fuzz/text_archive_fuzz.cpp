// libFuzzer target of the text part's archive: document bytes read as an external archive
// of version 1, 2, 3 or 9, its end found, sized and copied into an internal image, and read
// from it into a text's creation record, which is released or made into a caption that is
// measured and archived again. Only result codes may come out: no report, no read outside
// the bytes, no leak. The first byte chooses the version (bits 0-1), the encoding (bit 2:
// UTF-16 markup or code page 1252 plain text, else UTF-8) and whether the caption is made
// (bit 3); the rest is the archive, copied to a block of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "fuzz_support.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_archive.h"
#include "gobjdefs/text_styles.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/mfs_measuring_double.h"

namespace {

MFSMeasuringDouble* gFonts = nullptr;

ArchiveSpec Image(int32_t form, std::vector<uint8_t>* bytes, const ArchiveVersionInfo& version) {
  return Fuzz_ImageSide(form, bytes, version);
}

bool Convert(const ArchiveSpec& source, std::vector<uint8_t>* image, const ArchiveVersionInfo& version) {
  return Fuzz_ConvertToInternal(TextKind_NGArchive, source, image, version);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); }, true);
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  Sketch* page = Sketch_New(0, nullptr);
  if (!page) abort();
  Sketch_activate(page, nullptr);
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
  const ArchiveSpec external = Image(kArchive_External, &bytes, form);
  int32_t next = 0;
  const int32_t advanced = TextKind_AdvancePastNGExternalArchive(&external, &next);
  Fuzz_CheckArchiveResult(advanced);
  // Only the pad that rounds the last archive up to 4 bytes may lie past the end.
  const auto rounded = static_cast<int32_t>((bytes.size() + 3) & ~size_t{3});
  if (advanced == 0 && (next <= 0 || next > rounded)) __builtin_trap();
  std::vector<uint8_t> internal;
  if (Convert(external, &internal, form)) {
    TextIntrinsic record{};
    ArchiveSpec into{};
    into.archiveType = kArchive_Intrinsic;
    into.size = sizeof record;
    into.data.intrinsicType = kIntrinsic_Address;
    into.info.reference = reinterpret_cast<uintptr_t>(&record);
    ArchiveRequest read = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_Internal, &internal, form), into);
    const int32_t result = TextKind_NGArchive(&read, kNullMemRef);
    Fuzz_CheckArchiveResult(result);
    if (File_ErrorIsFatal(result)) {
      if (record.root) __builtin_trap();  // released on the way out
    } else if (!make) {
      TextKind_postAllocInit(kNullMemRef, &record);
    } else {
      GObjAllocSpec spec{};
      spec.kind = TextKind;
      spec.genus = Caption_Genus;
      spec.opacity = 1.0f;
      uint16_t flags = 0;
      const GObj made = GObj_CreateWithStyle(&spec, &record, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
      if (!made) abort();
      GObj_UpdateTextDimensions(made, 0);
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
