// libFuzzer target of the clipboard readers: the input becomes the data another program
// could put on the clipboard (records of a format byte, a 16-bit length and that many
// bytes; the format picks one of the MIME types the readers know, or an unknown one), read
// as Unicode text, 8-bit text and notation, and checked for what a paste could take. A read
// either fails with 100 or 101 and hands out nothing, or hands out one block of the size it
// reports, terminated. Nothing may crash or leak.
#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "porvane/memory/gmem.h"
#include "port/input/port_clipboard.h"

namespace {
const char* const kMimes[] = {
    "text/plain;charset=utf-16",   "text/plain;charset=utf-8",         "text/plain",
    "application/x-fgx400-mfs",    "application/x-fgx400-script",      "application/x-fgx500-script",
    "application/x-fgx500-png-image", "application/x-fgx500-picture-genus", "application/x-fgx500-drawing-genus",
    "image/svg+xml",               "application/x-unknown",
};
constexpr size_t kMimeCount = sizeof kMimes / sizeof kMimes[0];
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Clipboard data reaches result codes only: any assertion report is a finding.
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  QMimeData mime;
  size_t at = 0;
  while (at + 3 <= size) {
    const size_t format = data[at] % kMimeCount;
    size_t length = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    if (length > size - at) length = size - at;
    mime.setData(QString::fromLatin1(kMimes[format]),
                 QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length)));
    at += length;
  }
  for (int32_t kind = 0; kind <= 4; ++kind) {
    MemRef block = kNullMemRef;
    int32_t got = -1;
    int32_t encoding = -1;
    const int32_t result = Win_GetClipboardDataFrom(&mime, kind, &block, &got, &encoding);
    if (result != 0) {
      if ((result != 100 && result != 101) || block) __builtin_trap();
      continue;
    }
    if (!block || got <= 0 || GMem_GetHandleSize(block) != static_cast<uint32_t>(got)) __builtin_trap();
    const auto* bytes = GMem_Ptr<const uint8_t>(block);
    if (bytes[got - 1] != 0) __builtin_trap();
    if (kind == kClipData_UnicodeText && (got % 2 != 0 || bytes[got - 2] != 0)) __builtin_trap();
    GMem_DisposeHandle(block);
  }
  MainFrm_RefreshPasteAvailability(&mime);
  int32_t genus = 0;
  Win_GetClipboardPictureGenusFrom(&mime, &genus);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
