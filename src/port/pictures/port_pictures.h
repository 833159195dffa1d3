// The platform side of picture blobs: a blob's platform picture is a PlatformPicture.
#pragma once

#include <QImage>
#include <memory>

class PlatformPicture;
struct PictureBlob;

// A new blob (Porv_malloc) holding a copy of the image; null when memory is refused. Freed
// with PictureGObj_DisposePlatformPicture.
PictureBlob* PortPicture_NewBlob(const QImage& image);
// The blob's picture becomes one of the image's pixels (its old one is deleted) and takes
// its size; false, the blob unchanged, when the image is no picture or memory is refused.
bool PortPicture_SetImage(PictureBlob* blob, const QImage& image);
// The blob takes the picture over (its old one is deleted) and its size; false, the blob
// unchanged, for none.
bool PortPicture_SetPicture(PictureBlob* blob, std::unique_ptr<PlatformPicture> picture);
// The blob's image; a null image when it holds none.
QImage PortPicture_Image(const PictureBlob* blob);
// The blob's platform picture; none when it holds none.
PlatformPicture* PortPicture_Platform(const PictureBlob* blob);
