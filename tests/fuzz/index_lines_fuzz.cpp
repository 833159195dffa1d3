// libFuzzer target of the collection-index line reader: an index fetched from the web is
// outside input. The first byte chooses the encoding; no input may crash the reader, leak,
// or hand the procedure a line without its texts.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "porvane/index_lines.h"
#include "porvane/stream.h"
#include "porvane/text/utf16char.h"

namespace {
int32_t Visit(const IndexLineRecord* line, void* count) {
  if (!line->name || (line->type == kIndexLine_Key) != (line->value != nullptr)) __builtin_trap();
  *static_cast<int32_t*>(count) += UTF16char_strlen(line->name) + (line->value ? UTF16char_strlen(line->value) : 0);
  return 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  static const int32_t kEncodings[] = {9, 3, 2};
  StreamID id = 0;
  if (PtrCopyToStream(data + 1, static_cast<uint32_t>(size - 1), 0, &id)) return 0;
  int32_t count = 0;
  RDB_ParseIndexLines(id, kEncodings[data[0] % 3], Visit, &count);
  StreamClose(id, nullptr);
  StreamDispose(id);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
