// Platform services of the images that picture objects show: reading their 32-bit ARGB
// pixels (alpha in the top byte) row by row under a lock, and releasing an image.
#pragma once

#include <cstdint>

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
