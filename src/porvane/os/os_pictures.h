// Platform services of the images that picture objects show: reading their 32-bit ARGB
// pixels (alpha in the top byte) row by row under a lock, reading an image from a document
// and writing it as PNG, comparing and releasing images.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"
#include "porvane/stream.h"

struct AffineTransform;
struct OS_DrawingWindow;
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

// Reads one picture triple of a document into the blob: image-file data (8003), a DIB block
// (8002) or an enhanced metafile (8000); a blob of known size (width and height not 0) gets
// the picture at that size. With a transparent colour that colour is made transparent. 1
// with the key and the blob's picture, else 0 with the reader's error (4 for another key or
// for data that are no picture, the header's error when skipping). The stream is left after
// the triple unless a stream error ended the read.
int OS_Picture_ReadFromDocument(StreamID stream, int skip, uint32_t* key, PictureBlob* blob, int32_t* error,
                                const uint32_t* transparentColor);
// Reads byteCount bytes as an enhanced metafile into a new block (the caller frees it): 0,
// 22 for bytes the stream does not hold, 37 beyond 32 MiB, 101 for bytes that are no
// metafile.
int32_t OS_EMF_ReadFromStream(StreamID stream, uint32_t byteCount, MemRef* metafile);
// Writes the picture flattened onto the current sketch's background as a DIB block (key
// 8002): 0, the stream's error, 100 when the DIB cannot be made.
int32_t OS_Picture_WriteAsDIB(StreamID stream, const PictureBlob* blob);
// 78 picture, 98 drawing.
void OS_Picture_SetGenus(PictureBlob* blob, int32_t genus);
// Draws the picture through the transform (its pixels to the window's coordinates) with the
// opacity; nothing for a blob without a picture or outside a frame.
void OS_Picture_Render(OS_DrawingWindow* window, const PictureBlob* blob, const AffineTransform* transform,
                       float opacity);

// A bilinear reader of an image's pixels, for colouring the cells of a transformed picture:
// the caller owns the record; OS_Picture_CreateSampler locks the pixels into it.
struct OS_PictureSampler {
  OS_PixelLock lock;
  const uint32_t* upper;  // the two rows of the current sample row
  const uint32_t* lower;
  int32_t upperWeight;  // out of 256
  int32_t lowerWeight;
  uint32_t background;  // RGB of the sketch's background, for pixels with no alpha at all
};
// 1 with the sampler ready, 0 when the blob's pixels cannot be read.
int OS_Picture_CreateSampler(PictureBlob* blob, OS_PictureSampler* sampler);
// Prepares the rows around pixel y; y outside the image uses its first or last row.
void OS_Picture_BeginSampleRow(OS_PictureSampler* sampler, double y);
// The ARGB colour at pixel x of the prepared row; x outside the image uses its first or
// last column.
void OS_Picture_SampleBilinear(OS_PictureSampler* sampler, double x, uint32_t* argb);
void OS_Picture_DisposeSampler(OS_PictureSampler* sampler);
