// libFuzzer target of the version-3 reader: the file is outside input, so no content may
// crash it, leak or read outside the bytes; a damaged file gives a result code and a page
// that opens holds only objects whose parents came before them.
#include <cstdint>
#include <string>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "fuzz_support.h"
#include "gobjdefs/gobj.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A damaged record is a result code and at most a log line: a warning or a fatal report
  // is a finding. Only a table's own size warning, which large tables give too, goes on.
  Fuzz_StartCore(argc, argv, [](int, const std::string& message) -> int {
    if (message.rfind("Table_ReadV3Table: suspiciously large size", 0) == 0) return 1;
    __builtin_trap();
  }, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  StreamID stream = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 1, &stream) || !stream) return 0;
  Book* book = nullptr;
  int32_t copy = 0;
  MemRef message = kNullMemRef;
  const int32_t result = Book_LoadFromFile(stream, &book, &copy, nullptr, &message, 0);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  if (message) GMem_DisposeHandle(message);
  if (result < 0 || result > 105) __builtin_trap();
  if ((book == nullptr) != File_ErrorIsFatal(result)) __builtin_trap();
  if (book) Book_Dispose(book);
  Sketch_activate(nullptr, nullptr);
  gFrontmostSketch = nullptr;
  gFrontmostBook = nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
