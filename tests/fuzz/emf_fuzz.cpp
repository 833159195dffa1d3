// libFuzzer target of metafiles read from documents and drops: the bytes are the metafile's
// whole block. Its frame is read only from a header that lies inside the block, and it is
// played only when every record lies inside the block; a played picture has the size asked
// for. Nothing may crash, leak or read outside the block.
#include <QImage>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "port/pictures/platform_picture.h"
#include "porvane/memory/gmem.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  const MemRef metafile = GMem_NewHandle(static_cast<uint32_t>(size), 0, "emf_fuzz", 0);
  if (!metafile) return 0;
  std::memcpy(GMem_Deref(metafile), data, size);
  int32_t width = 0, height = 0;
  for (const int raw : {0, 1})
    if (!Win_GetEMFFrameSize(metafile, 96, raw, &width, &height) && (width != 0 || height != 0)) __builtin_trap();
  // A small picture whatever the frame says: the converter's cost is the records', not the
  // pixels'.
  const QImage played = Win_RenderEMFToBitmap(metafile, 16, 12);
  if (!played.isNull() && played.size() != QSize(16, 12)) __builtin_trap();
  if (std::memcmp(GMem_Deref(metafile), data, size) != 0) __builtin_trap();  // the block is the caller's
  GMem_DisposeHandle(metafile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
