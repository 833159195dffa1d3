// Reading pictures out of dragged or copied data: dropped image files, internet shortcuts
// (".url" files) that point at local images, the program's own PNG format, plain image data
// and enhanced metafiles or vector drawings, in that order of preference. Everything read here comes from outside the program:
// nothing is fetched from the network, a shortcut counts only when its target is a local
// file, and every image passes the picture reader's limits.
#pragma once

#include <QString>
#include <cstdint>

#include "port/pictures/platform_picture.h"

class QMimeData;

// Kinds of dropped file names.
constexpr int32_t kDroppedFile_None = 0;
constexpr int32_t kDroppedFile_Image = 1;
constexpr int32_t kDroppedFile_Shortcut = 2;  // an internet shortcut to an image

// Receives each picture read (its ownership with it); whether more pictures are wanted.
using PictureCallback = bool (*)(PlatformPicturePtr picture, void* context);

// 0 for a name that is no picture, 1 for an image file name, 2 for a ".url" shortcut whose
// base name is an image file name ("photo.png.url"; "photo.url" is none).
int32_t ClassifyDroppedFileName(const QString& name);
// The picture a URL names: a file URL is read from its local file; any other URL is none
// (there is no URL cache here, and nothing is downloaded).
PlatformPicturePtr CreatePictureFromURL(const QString& url, bool usePixelSize);
// The pictures of the data, from the first source that yields any: file groups (none on
// this platform), dropped local files, the program's PNG format, image data, a metafile or a
// vector drawing. Whether a picture went to the callback.
bool ImportPicturesFromDataObject(const QMimeData* data, PictureCallback callback, void* context, bool usePixelSize);
// Shell file groups with their contents do not exist here: never a picture.
bool ImportPicturesFromFileGroup(const QMimeData* data, PictureCallback callback, void* context, bool usePixelSize);
// Each dropped local file in order while the callback wants more: image files are read,
// shortcuts to images followed to their local target.
bool ImportPicturesFromDroppedFiles(const QMimeData* data, PictureCallback callback, void* context, bool usePixelSize);
// How many pictures a drop of the data would import: the dropped files that name pictures,
// else 1 for image data, a metafile or a vector drawing, else 0 (the program's PNG format
// alone counts none).
int32_t CountDroppablePictures(const QMimeData* data);
// Whether the data holds an enhanced metafile or a vector drawing that a picture can be read
// from.
bool Win_OffersVectorPicture(const QMimeData* data);
