// libFuzzer target of the platform's reading of a document's picture triples: the bytes are
// a stream of triples, each read in turn into a picture record (of known size when the
// first byte's bit 0 is set), with the second byte choosing a transparent colour. Only 1
// with a picture or 0 with an error may come out: no crash, no read outside the stream,
// no leak, and the stream never moves backwards.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "gobjutil/picture_blob.h"
#include "porvane/os/os_pictures.h"
#include "porvane/stream.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A report is a finding: damage must come back as an error code.
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); }, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 20) return 0;
  const bool sized = data[0] & 1;
  const uint32_t transparent = 0xFF000000u | data[1] * 0x010101u;
  StreamID id = 0;
  if (PtrCopyToStream(data + 2, static_cast<uint32_t>(size - 2), 0, &id)) return 0;
  uint32_t before = 0, after = 0, length = 0;
  StreamGetLength(id, &length);
  for (int i = 0; i < 8; ++i) {
    StreamGetPosition(id, &before);
    if (before >= length) break;
    PictureBlob blob{sized ? 7 : 0, sized ? 5 : 0, nullptr};
    uint32_t key = 0;
    int32_t error = 0;
    const int read = OS_Picture_ReadFromDocument(id, i % 3 == 2, &key, &blob, &error,
                                                 data[1] & 1 ? &transparent : nullptr);
    if (read != 0 && read != 1) __builtin_trap();
    if (read && (!blob.platformPicture || blob.width <= 0 || blob.height <= 0)) __builtin_trap();
    OS_Picture_Dispose(&blob);
    StreamGetPosition(id, &after);
    if (after < before) __builtin_trap();
    if (after == before) break;
  }
  StreamClose(id, nullptr);
  StreamDispose(id);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
