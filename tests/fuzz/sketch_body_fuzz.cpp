// libFuzzer target of the body reader on the clipboard's path: the bytes, in a memory
// stream, are read as a tool body (as a paste reads one) and as a page body, each in the
// current format and the previous one. No content may crash it, leak or read outside the
// stream; a damaged body gives a result code and its half-read sketch is gone; a body that
// reads must save again.
#include <cstdint>
#include <string>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/sketch_body.h"
#include "fuzz_support.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"

namespace {

void ReadOnce(const uint8_t* data, size_t size, int32_t type, int32_t format) {
  StreamID stream = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 1, &stream) || !stream) return;
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, format);
  info.componentType = type;
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(format, type, 1);
  Sketch* sketch = nullptr;
  const int32_t result =
      LoadSketchOrScript(stream, &sketch, nullptr, nullptr, 0, &info, kNullMemRef, type == kBookComponent_Script);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  if ((sketch == nullptr) != File_ErrorIsFatal(result)) __builtin_trap();
  if (sketch) {
    StreamID out = 0;
    if (StreamCreateMemInternal(0, 0, 0, 1, &out) == 0 && out) {
      const int32_t saved = type == kBookComponent_Page ? SaveSketchPage(out, sketch, 0, kNullMemRef, format)
                                                        : SaveScript(out, sketch, kNullMemRef, format);
      if (File_ErrorIsFatal(saved)) __builtin_trap();
      StreamClose(out, nullptr);
      StreamDispose(out);
    }
    Sketch_Dispose(sketch);
  }
  Sketch_activate(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings about a damaged body go on unseen; a fatal report still ends the program,
  // which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  for (const int32_t format : {kDocFormat_Current, kDocFormat_Previous}) {
    ReadOnce(data, size, kBookComponent_Script, format);
    ReadOnce(data, size, kBookComponent_Page, format);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
