/*
 * Classifies, hit-tests and recolours 32-bit pixels. Classification splits a locked picture's rows
 * into chunks for the worker pool and merges their flags afterwards, while the hit test locks the
 * picture and probes a small grid of mapped points on the calling thread. Both unlock on each path
 * after a successful lock. The remaining functions work on pixel values or caller-supplied buffers
 * without locking; single-colour detection relies on the colour distance, and recolouring on the
 * premultiply step.
 */
#include "gobjutil/picture_pixels.h"

#include <algorithm>
#include <cmath>

#include "porvane/effcon.h"
#include "porvane/os/os_pictures.h"
#include "sketch/sketch.h"

namespace {

// One worker's share: an inclusive row range and flags of its own, so that workers write no common
// result. The lock is shared and must outlive the task.
struct CodifyChunk {
  const OS_PixelLock* lock;
  int32_t firstRow;
  int32_t lastRow;
  int32_t hasOpaque;
  int32_t hasTransparent;
};

// Scans its rows and stops at the first pixel of each class.
void CodifyRows(void* state) {
  auto* chunk = static_cast<CodifyChunk*>(state);
  const OS_PixelLock* lock = chunk->lock;
  for (int32_t y = chunk->firstRow; y <= chunk->lastRow; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(lock->bits + static_cast<intptr_t>(y) * lock->stride);
    for (int32_t x = 0; x < lock->width; ++x) {
      if (row[x] >= 0x7F000000u)
        chunk->hasOpaque = 1;
      else
        chunk->hasTransparent = 1;
      // Once both classes are found, further rows cannot change this chunk's answer.
      if (chunk->hasOpaque && chunk->hasTransparent) return;
    }
  }
}

uint8_t Channel(uint32_t pixel, int shift) { return static_cast<uint8_t>(pixel >> shift); }

}  // namespace

void PictureBlob_CodifyPixels(PictureBlob* blob, int32_t* hasOpaque, int32_t* hasTransparent) {
  *hasOpaque = *hasTransparent = 0;
  OS_PixelLock lock;
  if (!OS_Picture_LockPixels(blob, &lock)) return;
  if (lock.width <= 0 || lock.height <= 0) {
    OS_Picture_UnlockPixels(&lock);
    return;
  }
  // 64-row chunks, 32-row ones for wide pictures, so that the pool shares tall pictures.
  int32_t wanted = lock.height / 64;
  if (lock.width > 256) wanted *= 2;
  wanted = std::max(wanted, int32_t{1});
  EffConTask task;
  const int32_t granted = EffCon_PrepareTask(wanted, sizeof(CodifyChunk), &task, "PictureBlob_CodifyPixels");
  if (granted <= 0) {
    OS_Picture_UnlockPixels(&lock);
    return;
  }
  // The split follows the granted count, not the wanted one, and the last chunk takes the
  // remainder. A picture 300 wide and 200 high wants 6 chunks; if all are granted, each has 33
  // rows and the last covers 165 to 199.
  const int32_t rows = lock.height / granted;
  for (int32_t i = 0; i < granted; ++i) {
    auto* chunk = static_cast<CodifyChunk*>(EffCon_ChunkState(&task, i));
    *chunk = CodifyChunk{&lock, i * rows, i == granted - 1 ? lock.height - 1 : i * rows + rows - 1, 0, 0};
  }
  EffCon_ExecuteTask(&task, CodifyRows);
  // The flags live in the task's chunk states, so they are merged before the task is disposed of.
  for (int32_t i = 0; i < granted; ++i) {
    const auto* chunk = static_cast<const CodifyChunk*>(EffCon_ChunkState(&task, i));
    *hasOpaque |= chunk->hasOpaque;
    *hasTransparent |= chunk->hasTransparent;
  }
  EffCon_DisposeTask(&task);
  OS_Picture_UnlockPixels(&lock);
}

int PictureKind_isHit(INT_Point point, PictureBlob* blob, const AffineTransform* inverse) {
  OS_PixelLock lock;
  if (!blob || !OS_Picture_LockPixels(blob, &lock)) return 0;
  // The point itself always counts, so that pictures stay clickable without magnetism.
  const double magnetism = Sketch_GetSelectionMagnetism();
  // A magnetism below 1, of 1000 or more, or not a number falls back to a single point.
  const int32_t n = magnetism >= 1 && magnetism < 1000 ? static_cast<int32_t>(magnetism) : 1;
  // For an even n the grid reaches one further to the left and top: n = 4 covers offsets -2 to 1.
  const int32_t x0 = point.x - n / 2, y0 = point.y - n / 2;
  int hit = 0;
  for (int32_t j = 0; j < n && !hit; ++j) {
    for (int32_t i = 0; i < n && !hit; ++i) {
      DPoint p{static_cast<double>(x0 + i), static_cast<double>(y0 + j)};
      Affine_Transform(&p, &p, 1, inverse);
      const double fx = std::floor(p.x + 0.5), fy = std::floor(p.y + 0.5);
      // The test is made on doubles before the casts, and its negated form also rejects NaN from
      // the transform.
      if (!(fx >= 0 && fx < lock.width && fy >= 0 && fy < lock.height)) continue;
      hit = OS_Picture_GetPixelAddress(&lock, static_cast<int32_t>(fx), static_cast<int32_t>(fy)) > kPictureHitPixel;
    }
  }
  OS_Picture_UnlockPixels(&lock);
  return hit;
}

void PicturePixel_Premultiply(uint32_t* pixel) {
  const uint32_t alpha = *pixel >> 24;
  uint32_t out = alpha << 24;
  // With alpha 128 a channel of 200 becomes (25600 + 127) / 255 = 100; alpha 255 leaves channels
  // unchanged.
  for (const int shift : {16, 8, 0}) out |= ((alpha * Channel(*pixel, shift) + 127) / 255) << shift;
  *pixel = out;
}

float PicturePixel_ColorDistance(uint32_t a, uint32_t b, int unpremultiply) {
  const float alphaA = Channel(a, 24), alphaB = Channel(b, 24);
  float d2 = 0;
  for (const int shift : {16, 8, 0}) {
    float ca = Channel(a, shift), cb = Channel(b, shift);
    if (unpremultiply) {
      // A pixel of zero alpha keeps its channels, which avoids a division by zero.
      if (alphaA != 0) ca *= 255.0f / alphaA;
      if (alphaB != 0) cb *= 255.0f / alphaB;
    }
    d2 += (ca - cb) * (ca - cb);
  }
  // Two opaque pixels divide by 1 + 1, so black and white are about 221 apart; two of alpha 15
  // divide by 16 + 16.
  return std::sqrt(d2) / (256.0f / (alphaA + 1) + 256.0f / (alphaB + 1));
}

int PicturePixels_FindSingleColor(const uint32_t* pixels, int32_t pixelsPerRow, int32_t rows, int32_t rowBytes,
                                  int unpremultiply, uint32_t* color) {
  const auto row = [&](int32_t y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                             static_cast<intptr_t>(y) * rowBytes);
  };
  const auto largest = [](uint32_t p) { return std::max({Channel(p, 16), Channel(p, 8), Channel(p, 0)}); };
  uint32_t candidate = 0;
  uint8_t largestSoFar = 0;
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < pixelsPerRow; ++x) {
      const uint32_t p = row(y)[x];
      const uint8_t alpha = Channel(p, 24), best = Channel(candidate, 24);
      if (alpha > best || (alpha == best && largest(p) > largestSoFar)) {
        candidate = p;
        largestSoFar = std::max(largestSoFar, largest(p));
      }
    }
  }
  // A zero pixel never replaces the zero starting candidate, so this means that no nonzero pixel
  // was found. The output colour is left untouched on failure.
  if (candidate == 0) return 0;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < pixelsPerRow; ++x)
      if (PicturePixel_ColorDistance(row(y)[x], candidate, unpremultiply) > 15) return 0;
  *color = candidate;
  return 1;
}

void PicturePixels_Recolor(uint32_t* pixels, int32_t pixelsPerRow, int32_t rows, int32_t rowBytes, int premultiply,
                           uint32_t color) {
  for (int32_t y = 0; y < rows; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<intptr_t>(y) * rowBytes);
    for (int32_t x = 0; x < pixelsPerRow; ++x) {
      // Zero pixels are skipped, so empty background stays zero.
      if (row[x] == 0) continue;
      // Red applied to 0x80FFFFFF gives 0x80FF0000, and premultiplying then makes it 0x80800000.
      row[x] = (row[x] & 0xFF000000u) | (color & 0x00FFFFFFu);
      if (premultiply) PicturePixel_Premultiply(&row[x]);
    }
  }
}
