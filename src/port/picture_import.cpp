// Reading an image to import: the platform picture handed in (a QImage), or the first image
// of the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "gobjdefs/picture_import.h"
#include "gobjutil/picture_blob.h"
#include "port/port_pictures.h"
#include "porvane/os/os_pictures.h"

namespace {

constexpr int32_t kPictureGenus_Universal = 78;

// Opaque pixels of exactly the colour (red in its low byte) become fully transparent.
void MakeColorTransparent(QImage* image, OS_Color color) {
  const QRgb key = qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                        static_cast<int>((color >> 16) & 0xFF));
  for (int y = 0; y < image->height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
    for (int x = 0; x < image->width(); ++x)
      if (row[x] == key) row[x] = 0;
  }
}

}  // namespace

int Picture_ImportFromDataObject(void* dataObject, PictureBlob* blob, int32_t* width, int32_t* height,
                                 const OS_Color* transparent, int32_t* universalGenus) {
  *universalGenus = kPictureGenus_Universal;
  QImage image;
  if (dataObject) {
    image = *static_cast<const QImage*>(dataObject);
  } else if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    image = app->clipboard()->image();
  }
  if (image.isNull()) return 0;
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return 0;  // the conversion could not get its memory
  if (transparent) MakeColorTransparent(&image, *transparent);
  if (!PortPicture_SetImage(blob, image)) return 0;
  *width = blob->width;
  *height = blob->height;
  return 1;
}
