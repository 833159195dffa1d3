// Pixel holders: bitmaps placed in sketch coordinates. Invariant: with a bitmap, the bitmap
// is exactly bounds.width x bounds.height and its pixel (i, j) shows the sketch point
// (bounds.x + i, bounds.y + j). Trails are not in the model, so every operation keeps the
// pixels at their sketch positions instead of redrawing them.
#include "port/pictures/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace FGXPixelBuffer {

bool Rect_IsEmpty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

bool Rect_Intersect(const Rect& a, const Rect& b, Rect* out) {
  const int64_t left = std::max(a.x, b.x);
  const int64_t top = std::max(a.y, b.y);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  *out = Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(std::max<int64_t>(right - left, 0)),
              static_cast<int32_t>(std::max<int64_t>(bottom - top, 0))};
  return !Rect_IsEmpty(*out);
}

Rect Rect_Union(const Rect& a, const Rect& b) {
  const int32_t left = std::min(a.x, b.x);
  const int32_t top = std::min(a.y, b.y);
  const int32_t right = std::max(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return Rect{left, top, right - left, bottom - top};
}

BitmapWithPixels::BitmapWithPixels(std::unique_ptr<uint8_t[]> pixels, int32_t width, int32_t height)
    : pixels_(std::move(pixels)),
      width_(width),
      height_(height),
      image_(pixels_.get(), width, height, qsizetype{width} * 4, QImage::Format_ARGB32_Premultiplied) {}

std::unique_ptr<BitmapWithPixels> MakeBitmapWithPixels(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 28)) return nullptr;
  std::unique_ptr<uint8_t[]> pixels;
  try {
    pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  auto bitmap = std::make_unique<BitmapWithPixels>(std::move(pixels), width, height);
  if (bitmap->Image().isNull()) return nullptr;
  return bitmap;
}

void PixelHolder::SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Rect p{left, top, right - left, bottom - top};
  const Rect& b = bounds_;
  if (left >= b.x && right <= b.x + b.width && top >= b.y && bottom <= b.y + b.height) return;

  std::unique_ptr<BitmapWithPixels> fresh;
  if (bitmap_) {
    // Take the union only when it is no bigger than the larger of the two in each
    // direction; a union that would outgrow both is not worth its memory.
    const Rect u = Rect_Union(b, p);
    if (u.width <= std::max(b.width, p.width) && u.height <= std::max(b.height, p.height)) {
      fresh = MakeBitmapWithPixels(u.width, u.height);
      if (fresh) p = u;
    }
  }
  if (!fresh) fresh = MakeBitmapWithPixels(p.width, p.height);
  if (!fresh) return;

  Rect overlap;
  if (bitmap_ && Rect_Intersect(b, p, &overlap)) {
    for (int32_t y = overlap.y; y < overlap.y + overlap.height; ++y) {
      uint8_t* to = fresh->Pixels() + size_t(y - p.y) * fresh->Stride() + size_t(overlap.x - p.x) * 4;
      const uint8_t* from = bitmap_->Pixels() + size_t(y - b.y) * bitmap_->Stride() + size_t(overlap.x - b.x) * 4;
      std::memcpy(to, from, size_t(overlap.width) * 4);
    }
  }
  bitmap_ = std::move(fresh);
  bounds_ = p;
}

void PixelHolder::Scroll(int32_t dx, int32_t dy) {
  if (bitmap_) {
    const int32_t w = bitmap_->Width();
    const int32_t h = bitmap_->Height();
    const int64_t stride = bitmap_->Stride();
    uint8_t* pixels = bitmap_->Pixels();
    const int64_t total = stride * h;
    if (std::abs(int64_t{dx}) < w && std::abs(int64_t{dy}) < h) {
      // One move of the whole array: rows and columns shift together, and the pixels that
      // wrap from one row into the next are cleared below.
      const int64_t offset = -int64_t{dy} * stride - int64_t{dx} * 4;
      if (offset > 0) {
        std::memmove(pixels + offset, pixels, size_t(total - offset));
        std::memset(pixels, 0, size_t(offset));
      } else if (offset < 0) {
        std::memmove(pixels, pixels - offset, size_t(total + offset));
        std::memset(pixels + total + offset, 0, size_t(-offset));
      }
      if (dx != 0) {
        const int32_t n = std::abs(dx);
        for (int32_t y = 0; y < h; ++y) {
          uint8_t* row = pixels + y * stride;
          std::memset(dx > 0 ? row + size_t(w - n) * 4 : row, 0, size_t(n) * 4);
        }
      }
    } else {
      std::memset(pixels, 0, size_t(total));
    }
  }
  bounds_.x += dx;
  bounds_.y += dy;
}

std::unique_ptr<QPainter> PixelHolder::CreateGraphics() {
  if (!bitmap_) return nullptr;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&bitmap_->Image())) return nullptr;
  painter->translate(-bounds_.x, -bounds_.y);
  return painter;
}

void PixelHolder::DrawTo(QPainter* graphics, const Rect& r) const {
  Rect p;
  if (!bitmap_ || !Rect_Intersect(bounds_, r, &p) || !Rect_Intersect(p, dirty_, &p)) return;
  // Pixel centres sit on integers in the drawing window's coordinates, so the pixel whose
  // centre is (x, y) spans x - 0.5 .. x + 0.5: the copy lands on whole device pixels.
  graphics->drawImage(QPointF(p.x - 0.5, p.y - 0.5), bitmap_->Image(),
                      QRectF(p.x - bounds_.x, p.y - bounds_.y, p.width, p.height));
}

void PixelHolder::Clear() {
  if (!bitmap_) return;
  std::memset(bitmap_->Pixels(), 0, size_t(bitmap_->Stride()) * bitmap_->Height());
  dirty_ = Rect{0, 0, 0, 0};
}

void PixelHolder::Fade(double factor) {
  Rect c;
  if (!bitmap_ || !Rect_Intersect(bounds_, dirty_, &c)) return;
  const uint32_t k = static_cast<uint32_t>(256.0 * factor) & 0xFF;
  const int32_t stride = bitmap_->Stride();
  for (int32_t y = c.y - bounds_.y; y < c.y - bounds_.y + c.height; ++y) {
    uint8_t* byte = bitmap_->Pixels() + size_t(y) * stride + size_t(c.x - bounds_.x) * 4;
    uint8_t* const end = byte + size_t(c.width) * 4;
    for (; byte < end; ++byte)
      if (*byte) *byte = static_cast<uint8_t>((*byte * k) >> 8);
  }
}

void PixelHolder::AddDirtyRect(const Rect& r) {
  if (Rect_IsEmpty(r)) return;
  dirty_ = Rect_IsEmpty(dirty_) ? r : Rect_Union(dirty_, r);
}

}  // namespace FGXPixelBuffer
