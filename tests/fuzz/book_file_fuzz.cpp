// libFuzzer target of the book reader: the file is outside input, so no content may crash
// it, leak or read outside the stream; a damaged file gives a result code and the half-read
// book is gone. The input is read as a document and as a tool-folder document, and a book
// that opens must save again.
#include <cstdint>
#include <string>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "fuzz_support.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"

namespace {

void ReadOnce(const uint8_t* data, size_t size, int32_t toolsOnly) {
  StreamID stream = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 1, &stream) || !stream) return;
  Book* book = nullptr;
  int32_t copy = 0;
  MemRef message = kNullMemRef;
  const int32_t result = Book_LoadFromFile(stream, &book, &copy, nullptr, &message, toolsOnly);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  if (message) GMem_DisposeHandle(message);
  if ((book == nullptr) != File_ErrorIsFatal(result)) __builtin_trap();
  if (book) {
    StreamID out = 0;
    if (StreamCreateMemInternal(0, 0, 0, 1, &out) == 0 && out) {
      if (File_ErrorIsFatal(Book_Save(out, book, kDocFormat_Current))) __builtin_trap();
      StreamClose(out, nullptr);
      StreamDispose(out);
    }
    Book_Dispose(book);
  }
  Sketch_activate(nullptr, nullptr);
  gFrontmostSketch = nullptr;
  gFrontmostBook = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The sketch header's own checks may warn about a document; they go on unseen. A fatal
  // report still ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  ReadOnce(data, size, 0);
  ReadOnce(data, size, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
