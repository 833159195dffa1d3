// Reading an image to import: the image handed in (a QImage), or the first picture of the
// clipboard, read as a drop would read it.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "gobjdefs/picture_import.h"
#include "gobjutil/picture_blob.h"
#include "port/input/port_clipboard.h"
#include "port/pictures/picture_drop.h"
#include "port/pictures/port_pictures.h"
#include "porvane/os/os_pictures.h"

namespace {

// The context is the address of the caller's PlatformPicturePtr, and the picture is moved into it,
// so that pointer must outlive the import call.
bool KeepFirstPicture(PlatformPicturePtr picture, void* context) {
  *static_cast<PlatformPicturePtr*>(context) = std::move(picture);
  return false;
}

PlatformPicturePtr FirstClipboardPicture() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return nullptr;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Asks for the keys held at this very moment, not those of the last event handled, so Alt counts
  // if it is still down when the import runs.
  const bool usePixelSize = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
  PlatformPicturePtr picture;
  if (!ImportPicturesFromDataObject(data, KeepFirstPicture, &picture, usePixelSize) || !picture) return nullptr;
  int32_t genus = 0;
  // Without a genus in the clipboard data the picture keeps the one it already has.
  if (Win_GetClipboardPictureGenusFrom(data, &genus)) picture->SetGenus(genus);
  return picture;
}

}  // namespace

// Returns 1 when the blob took the picture, else 0. The genus is written in either case, the width
// and height only once a picture was read.
int Picture_ImportFromDataObject(void* dataObject, PictureBlob* blob, int32_t* width, int32_t* height,
                                 const OS_Color* transparent, int32_t* universalGenus) {
  *universalGenus = kPictureGenus_Picture;
  try {
    PlatformPicturePtr picture = dataObject ? OS_Picture_CreateFromImage(*static_cast<const QImage*>(dataObject), true)
                                            : FirstClipboardPicture();
    if (!picture) return 0;
    *width = picture->GetWidth();
    *height = picture->GetHeight();
    *universalGenus = picture->GetGenus();
    if (transparent) {
      // OS_Color has red in its low byte, ARGB has blue there, so the outer bytes change places
      // and alpha becomes opaque: 0x00332211 gives 0xFF112233.
      const uint32_t argb = 0xFF000000u | (*transparent & 0xFFu) << 16 | (*transparent & 0xFF00u) |
                            ((*transparent >> 16) & 0xFFu);
      picture->MakeColorTransparent(&argb);
    }
    return PortPicture_SetPicture(blob, std::move(picture)) ? 1 : 0;
  } catch (...) {
    return 0;  // memory refused on the way: no picture
  }
}
