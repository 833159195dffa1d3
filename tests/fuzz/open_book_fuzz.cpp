// libFuzzer target of opening a document: arbitrary bytes, handed in as a document fetched
// into memory under the name "x.fgx", go through the whole open of a document (the stream's
// error, the book reader, the checks after it, the report). Nothing may crash or leak, and
// a document that opens must show a page.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "porvane/stream.h"
#include "shell/documents/fgx_doc.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report still ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  StreamID stream = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 1, &stream) || !stream) return 0;
  CFGXAppDoc document;
  if (document.OpenBook(QStringLiteral("x.fgx"), stream) && !document.GetFrontSketch()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
