// Picture blobs: the platform images that picture objects share through the global blob
// library.
#pragma once

#include <cstdint>

#include "porvane/stream.h"

struct PictureBlob {
  int32_t width;
  int32_t height;
  void* platformPicture;
};

// 1 when width and height agree and the platform finds the two images equal.
int PictureBlob_Equal(const void* stored, const void* candidate);
// width * 256 + height.
uint32_t PictureBlob_Hash(const void* blob);
// Releases the platform image and frees the blob.
void PictureGObj_DisposePlatformPicture(void* blob);
// Writes one triple of the key holding the image as PNG, after the width and height (32-bit
// each) when withSize is set. 0 or the first error.
int32_t PictureGObj_WritePictureData(StreamID stream, const PictureBlob* blob, uint32_t key, int32_t withSize);
