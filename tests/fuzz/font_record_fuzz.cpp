// libFuzzer target of the font record reader and the fallback iterator: font records come
// from documents and the preferences file, and texts from anywhere. The first input byte
// chooses the record's size (bounded by the input); the rest is the record, then read as
// UTF-16 text and cut into runs in a font named by the next byte.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mfs/mfs_style.h"
#include "port/text/font_fallback.h"
#include "port/text/font_table.h"
#include "porvane/os/os_fonts.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  FontTable_Initialize();
  FontTable_SetDefaults();
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t recordBytes = std::min<size_t>(data[0], size - 2);
  // The record in a block of exactly its size, so that a read past it is caught.
  std::vector<uint8_t> record(data + 2, data + 2 + recordBytes);
  int32_t font = 0;
  const OS_FontRecordContext context{nullptr, static_cast<uint32_t>(record.size())};
  OS_InternalizeFontData(&font, record.empty() ? nullptr : record.data(), &context);
  if (font < 1 || font > FontTable_GetSize()) __builtin_trap();

  const size_t rest = size - 2 - recordBytes;
  std::vector<char16_t> text(rest / 2);
  if (!text.empty()) std::memcpy(text.data(), data + 2 + recordBytes, text.size() * sizeof(char16_t));
  MFS_Style style{};
  OS_InitPlainTextStyle(&style);
  style.attr[kMFSStyle_Font] = static_cast<int16_t>(data[1] % (FontTable_GetSize() + 2));
  Win_FontDC dc;
  dc.font = MakeMFSFont(&style, nullptr);
  FontFallbackIterator runs(text.data(), static_cast<int32_t>(text.size()), &dc, &style);
  runs.Begin();
  int32_t covered = 0;
  for (; !runs.IsDone(); runs.Next()) {
    covered += runs.CurLength();
    if (runs.CurLength() <= 0) __builtin_trap();
    (void)runs.CurWidth();
  }
  if (covered != static_cast<int32_t>(text.size())) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
