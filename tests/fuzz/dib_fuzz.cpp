// libFuzzer target of pictures made from packed DIBs (clipboard, drops, documents): the
// bytes are the DIB's whole block. The checker must refuse every DIB whose parts do not fit
// the block before a pixel is read; a picture it accepts has the header's size.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "port/pictures/packed_dib.h"
#include "port/pictures/platform_picture.h"
#include "porvane/memory/gmem.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  const MemRef dib = GMem_NewHandle(static_cast<uint32_t>(size), 0, "dib_fuzz", 0);
  if (!dib) return 0;
  std::memcpy(GMem_Deref(dib), data, size);
  PackedDIBLayout layout;
  const bool sound = Port_CheckPackedDIB(data, static_cast<uint32_t>(size), &layout);
  const PlatformPicturePtr picture = OS_Picture_CreateFromDIB(dib);
  if (picture && (!sound || picture->GetWidth() != layout.width || picture->GetHeight() != layout.height))
    __builtin_trap();
  GMem_DisposeHandle(dib);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
