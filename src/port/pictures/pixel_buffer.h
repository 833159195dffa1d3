// Pixel buffers laid over a view's off-screen image: the two trace buffers and the ink
// overlay. A holder places a premultiplied-ARGB bitmap in sketch coordinates and keeps the
// rectangle drawn into since it was last cleared; trails are faded, scrolled and copied out
// by addressing the pixels directly.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>

namespace FGXPixelBuffer {

// {x, y, width, height}; empty when the width or the height is 0 or less.
struct Rect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

bool Rect_IsEmpty(const Rect& r);
// The larger left and top, the smaller right and bottom; whether that is not empty.
bool Rect_Intersect(const Rect& a, const Rect& b, Rect* out);
// The smaller left and top, the larger right and bottom.
Rect Rect_Union(const Rect& a, const Rect& b);

// A bitmap whose pixels the program writes without any locking: a QImage over owned memory
// of width x height x 4 bytes (B, G, R, A premultiplied), zero (transparent) when made.
class BitmapWithPixels {
 public:
  BitmapWithPixels(std::unique_ptr<uint8_t[]> pixels, int32_t width, int32_t height);
  BitmapWithPixels(const BitmapWithPixels&) = delete;
  BitmapWithPixels& operator=(const BitmapWithPixels&) = delete;

  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  uint8_t* Pixels() { return pixels_.get(); }
  const uint8_t* Pixels() const { return pixels_.get(); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Stride() const { return width_ * 4; }

 private:
  std::unique_ptr<uint8_t[]> pixels_;
  int32_t width_;
  int32_t height_;
  QImage image_;
};

// A new transparent bitmap; none when a size is not positive or the memory is refused.
std::unique_ptr<BitmapWithPixels> MakeBitmapWithPixels(int32_t width, int32_t height);

class PixelHolder {
 public:
  PixelHolder() = default;
  PixelHolder(const PixelHolder&) = delete;
  PixelHolder& operator=(const PixelHolder&) = delete;

  // Places the holder over (left, top)..(right, bottom), right and bottom exclusive. A
  // rectangle inside the present bounds changes nothing; otherwise a new bitmap receives
  // the old pixels at their sketch positions. The dirty rectangle is kept.
  void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Moves the bounds by (dx, dy) while the pixels keep their sketch positions; pixels that
  // leave the bitmap are lost and those that enter are transparent.
  void Scroll(int32_t dx, int32_t dy);
  // A painter on the bitmap whose coordinates are sketch coordinates; none without a bitmap
  // or when the painter cannot begin. The caller owns it.
  std::unique_ptr<QPainter> CreateGraphics();
  // Blends the part of the holder inside r (and inside what was drawn) over the painter's
  // device at the same sketch position. The painter's coordinates are the drawing window's:
  // pixel centres on integers.
  void DrawTo(QPainter* graphics, const Rect& r) const;
  // Clears the bitmap to transparent and empties the dirty rectangle; nothing without a bitmap.
  void Clear();
  // Scales every non-zero byte inside bounds and dirty by the factor's 8-bit fraction, which
  // darkens and thins out a premultiplied trail together.
  void Fade(double factor);
  // Grows the dirty rectangle by r; nothing for an empty r.
  void AddDirtyRect(const Rect& r);

  Rect GetBounds() const { return bounds_; }
  Rect GetDirty() const { return dirty_; }
  BitmapWithPixels* Bitmap() { return bitmap_.get(); }
  const BitmapWithPixels* Bitmap() const { return bitmap_.get(); }

 private:
  Rect bounds_{0, 0, 0, 0};
  Rect dirty_{0, 0, 0, 0};
  std::unique_ptr<BitmapWithPixels> bitmap_;
};

}  // namespace FGXPixelBuffer
