// Picture pixels on Qt: a blob's platform picture is a QImage kept in non-premultiplied
// 32-bit ARGB, so that a locked row is the image's own scan line.
#include "port/port_pictures.h"

#include "gobjutil/picture_blob.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_pictures.h"

PictureBlob* PortPicture_NewBlob(const QImage& image) {
  auto* blob = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "PortPicture_NewBlob"));
  if (!blob) return nullptr;
  blob->width = image.width();
  blob->height = image.height();
  blob->platformPicture = new QImage(image.convertToFormat(QImage::Format_ARGB32));
  return blob;
}

int OS_Picture_LockPixels(PictureBlob* blob, OS_PixelLock* lock) {
  *lock = OS_PixelLock{};
  if (!blob || !blob->platformPicture) return 0;
  const auto* image = static_cast<const QImage*>(blob->platformPicture);
  if (image->isNull() || image->format() != QImage::Format_ARGB32) return 0;
  lock->bits = image->constBits();
  lock->width = image->width();
  lock->height = image->height();
  lock->stride = static_cast<int32_t>(image->bytesPerLine());
  return 1;
}

void OS_Picture_UnlockPixels(OS_PixelLock* lock) { *lock = OS_PixelLock{}; }

void OS_Picture_Dispose(PictureBlob* blob) {
  if (!blob) return;
  delete static_cast<QImage*>(blob->platformPicture);
  blob->platformPicture = nullptr;
}
