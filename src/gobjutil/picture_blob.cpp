#include "gobjutil/picture_blob.h"

#include "porvane/memory/gmem.h"
#include "porvane/os/os_pictures.h"

int PictureBlob_Equal(const void* stored, const void* candidate) {
  const auto* a = static_cast<const PictureBlob*>(stored);
  const auto* b = static_cast<const PictureBlob*>(candidate);
  return a->width == b->width && a->height == b->height && a->platformPicture == b->platformPicture;
}

uint32_t PictureBlob_Hash(const void* blob) {
  const auto* p = static_cast<const PictureBlob*>(blob);
  return static_cast<uint32_t>(p->width) * 256u + static_cast<uint32_t>(p->height);
}

void PictureGObj_DisposePlatformPicture(void* blob) {
  OS_Picture_Dispose(static_cast<PictureBlob*>(blob));
  Porv_free(blob);
}
