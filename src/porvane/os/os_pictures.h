// Platform services of the images that picture objects show: reading their 32-bit ARGB
// pixels (alpha in the top byte) row by row under a lock, reading an image from a document
// and writing it as PNG, comparing and releasing images.
#pragma once

#include <cstdint>

#include "porvane/stream.h"

struct PictureBlob;

// A lock on an image's pixels, filled by OS_Picture_LockPixels.
struct OS_PixelLock {
  const uint8_t* bits;
  int32_t width;
  int32_t height;
  int32_t stride;  // bytes from one row to the next
  void* platform;  // the platform's own state of the lock
};

// 1 with the lock filled, 0 when the blob has no image whose pixels can be read.
int OS_Picture_LockPixels(PictureBlob* blob, OS_PixelLock* lock);
// The pixel at (x, y), which must lie inside the locked image.
inline uint32_t OS_Picture_GetPixelAddress(const OS_PixelLock* lock, int32_t x, int32_t y) {
  return reinterpret_cast<const uint32_t*>(lock->bits + static_cast<intptr_t>(y) * lock->stride)[x];
}
void OS_Picture_UnlockPixels(OS_PixelLock* lock);
// Releases the blob's image (the blob itself stays the caller's).
void OS_Picture_Dispose(PictureBlob* blob);

// Reads byteCount bytes of picture data from the stream into the blob's platform picture and
// sets its pixel size. 0, the stream's error (22 for bytes the stream does not hold), 37 when
// the bytes are no picture, 100.
int32_t OS_Picture_ReadFromStream(StreamID stream, PictureBlob* blob, uint32_t byteCount);
// Writes the picture encoded as PNG; stream 0 only measures. *size receives the byte count.
// 0, the stream's error, 37 for a blob without a picture.
int32_t OS_Picture_WriteToStream(StreamID stream, const PictureBlob* blob, uint32_t* size);
// Whether the two platform pictures hold the same pixels.
int OS_Picture_Equals(const PictureBlob* a, const PictureBlob* b);

struct OS_DrawingWindow;
struct AffineTransform;
// Draws the picture through the transform (image pixels to sketch pixels) with the opacity
// (0..1) into the window's current painter; nothing without a picture or a painter.
void OS_Picture_Render(OS_DrawingWindow* window, const PictureBlob* blob, const AffineTransform* transform,
                       float opacity);
