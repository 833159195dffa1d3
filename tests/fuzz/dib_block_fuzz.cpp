// libFuzzer target of the picture-block reader: the bytes stand at the data of a key-8002
// triple in a memory stream, as a document gives them. No input may crash the reader, leak,
// read outside the stream, or give a picture whose header breaks the size rules; a picture
// it gives must turn into an image without reading outside its block.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "port/pictures/packed_dib.h"
#include "porvane/dib_block.h"
#include "porvane/stream.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  StreamID id = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 0, &id)) return 0;
  MemRef dib = kNullMemRef;
  const int32_t result = Porvane_ReadDIBBlock(id, &dib);
  if (result != 0 && result != 4) __builtin_trap();
  if (dib) {
    const vrn_BitmapInfoHeader header = vrn_ReadBitmapInfoHeader(GMem_Ptr<uint8_t>(dib));
    if (!vrn_DIBHeaderFits(header, GMem_GetHandleSize(dib))) __builtin_trap();
    Port_ImageFromPackedDIB(dib);
    GMem_DisposeHandle(dib);
  }
  StreamClose(id, nullptr);
  StreamDispose(id);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
