// Reading an image's colours between its pixels. The blend weighs the pixel at or before x
// in the upper row against the one after it in the lower row, by the fractions of x and of
// the row; the alphas weigh the colours, so transparent pixels do not darken the edges.
#include <cmath>

#include "books/prefs.h"
#include "porvane/os/os_pictures.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kSketchBackgroundSlot = 7;

int32_t Clamped(double v, int32_t last) {
  if (!(v > 0)) return 0;  // also a NaN
  if (v >= last) return last;
  return static_cast<int32_t>(v);
}

const uint32_t* Row(const OS_PixelLock& lock, int32_t y) {
  return reinterpret_cast<const uint32_t*>(lock.bits + static_cast<intptr_t>(y) * lock.stride);
}

}  // namespace

int OS_Picture_CreateSampler(PictureBlob* blob, OS_PictureSampler* sampler) {
  *sampler = OS_PictureSampler{};
  if (!blob || !OS_Picture_LockPixels(blob, &sampler->lock)) return 0;
  if (sampler->lock.width <= 0 || sampler->lock.height <= 0) {
    OS_Picture_UnlockPixels(&sampler->lock);
    return 0;
  }
  const OS_Color bg = gSketch ? gSketch->header.prefs.colors[kSketchBackgroundSlot] : 0xFFFFFF;
  // Sketch colours keep red in the low byte; the pixels keep it in the third.
  sampler->background = (bg & 0xFF) << 16 | (bg & 0xFF00) | (bg >> 16 & 0xFF);
  OS_Picture_BeginSampleRow(sampler, 0);
  return 1;
}

void OS_Picture_BeginSampleRow(OS_PictureSampler* sampler, double y) {
  const int32_t last = sampler->lock.height - 1;
  const int32_t k = Clamped(y, last);
  double f = std::isfinite(y) ? y - k : 0;
  f = f < 0 ? 0 : f > 1 ? 1 : f;
  sampler->upper = Row(sampler->lock, k);
  sampler->lower = Row(sampler->lock, k + 1 <= last ? k + 1 : last);
  sampler->upperWeight = static_cast<int32_t>((1 - f) * 256);
  sampler->lowerWeight = 256 - sampler->upperWeight;
}

void OS_Picture_SampleBilinear(OS_PictureSampler* sampler, double x, uint32_t* argb) {
  const int32_t last = sampler->lock.width - 1;
  const int32_t c = Clamped(x, last);
  double g = std::isfinite(x) ? x - c : 0;
  g = g < 0 ? 0 : g > 1 ? 1 : g;
  const int32_t h = static_cast<int32_t>((1 - g) * 256);
  const uint32_t a = sampler->upper[c], b = sampler->lower[c + 1 <= last ? c + 1 : last];
  const uint64_t weightA = static_cast<uint64_t>(h + sampler->upperWeight);
  const uint64_t weightB = static_cast<uint64_t>(256 - h + sampler->lowerWeight);
  const uint64_t alphaA = a >> 24, alphaB = b >> 24;
  const uint64_t t = alphaA * weightA + alphaB * weightB;
  if (t == 0) {
    *argb = sampler->background;
    return;
  }
  uint32_t out = static_cast<uint32_t>(t / 512) << 24;
  for (const int shift : {16, 8, 0}) {
    const uint64_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>((cb * alphaB * weightB + ca * alphaA * weightA) / t) << shift;
  }
  *argb = out;
}

void OS_Picture_DisposeSampler(OS_PictureSampler* sampler) {
  if (sampler->lock.bits) OS_Picture_UnlockPixels(&sampler->lock);
  *sampler = OS_PictureSampler{};
}
