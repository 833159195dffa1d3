// The platform side of picture blobs: a blob's platform picture is a QImage.
#pragma once

#include <QImage>

struct PictureBlob;

// A new blob (Porv_malloc) holding a copy of the image; null when memory is refused. Freed
// with PictureGObj_DisposePlatformPicture.
PictureBlob* PortPicture_NewBlob(const QImage& image);
// The blob's image; a null image when it holds none.
QImage PortPicture_Image(const PictureBlob* blob);
