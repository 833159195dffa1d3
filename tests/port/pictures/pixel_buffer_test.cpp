// Pixel holders: placing, scrolling, fading, clearing and copying out trails, with the
// pixels read straight from their memory.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "port/pictures/pixel_buffer.h"

namespace {

using FGXPixelBuffer::BitmapWithPixels;
using FGXPixelBuffer::PixelHolder;
using FGXPixelBuffer::Rect;

// The 32-bit pixel of the holder at sketch point (x, y).
uint32_t PixelAt(const PixelHolder& holder, int32_t x, int32_t y) {
  // The bounds' corner is subtracted to get from the sketch to the bitmap: with bounds starting at
  // x = 10, sketch column 37 is bitmap column 27, at byte 108 of its row. The point must lie
  // inside the bounds, since nothing checks it. Copying with memcpy avoids reading the bytes
  // through a pointer of another type.
  const Rect b = holder.GetBounds();
  uint32_t value;
  std::memcpy(&value, holder.Bitmap()->Pixels() + size_t(y - b.y) * holder.Bitmap()->Stride() + size_t(x - b.x) * 4, 4);
  return value;
}

// Writes the memory directly and leaves the dirty rectangle as it was, so a test that wants the
// pixel faded or copied out has to add that rectangle itself.
void SetPixel(PixelHolder& holder, int32_t x, int32_t y, uint32_t value) {
  const Rect b = holder.GetBounds();
  std::memcpy(holder.Bitmap()->Pixels() + size_t(y - b.y) * holder.Bitmap()->Stride() + size_t(x - b.x) * 4, &value, 4);
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A 100 x 100 holder at the sketch origin whose every pixel names its sketch position.
void Fill100(PixelHolder& holder) {
  // The bounds come first because they create the bitmap that the loop writes to. Coordinates from
  // 0 to 99 fit in one byte each, so no two pixels get the same value.
  holder.SetBounds(0, 0, 100, 100);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) SetPixel(holder, x, y, 0xFF000000u | uint32_t(y) << 8 | uint32_t(x));
}

// The value Fill100 stores for a sketch point: (37, 64) gives 0xFF004025. Finding it again at the
// same sketch point after a move proves that the right pixel was carried along.
uint32_t Named(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x); }

TEST(PixelHolderTest, PlacingKeepsALargerRectangleAndCarriesPixelsToTheirSketchPositions) {
  PixelHolder holder;
  Fill100(holder);
  const BitmapWithPixels* first = holder.Bitmap();
  // SetBounds takes left, top, right and bottom edges, while Rect holds a corner and a size. This
  // request covers 10 to 90 both ways, inside the 100 x 100 already held.
  holder.SetBounds(10, 10, 90, 90);
  EXPECT_EQ(holder.Bitmap(), first) << "a rectangle inside the bounds allocates nothing";
  EXPECT_TRUE(SameRect(holder.GetBounds(), Rect{0, 0, 100, 100}));

  // Here the union with the old bounds is no larger than the request itself, so the bitmap grows
  // to 150 x 100 and the old pixels are copied across.
  holder.SetBounds(0, 0, 150, 100);
  EXPECT_TRUE(SameRect(holder.GetBounds(), Rect{0, 0, 150, 100}));
  EXPECT_EQ(holder.Bitmap()->Width(), 150);
  EXPECT_EQ(PixelAt(holder, 37, 64), Named(37, 64));
  EXPECT_EQ(PixelAt(holder, 120, 5), 0u) << "new pixels are transparent";

  PixelHolder other;
  Fill100(other);
  // The union would be 150 wide, wider than either: the request alone is taken.
  other.SetBounds(50, 0, 150, 80);
  // Edges 50 to 150 give a width of 100. Columns 50 to 99 overlap the old bounds and keep their
  // pixels; from column 100 on there was nothing to carry, so zeros remain.
  EXPECT_TRUE(SameRect(other.GetBounds(), Rect{50, 0, 100, 80}));
  EXPECT_EQ(other.Bitmap()->Height(), 80);
  EXPECT_EQ(PixelAt(other, 50, 0), Named(50, 0));
  EXPECT_EQ(PixelAt(other, 99, 79), Named(99, 79));
  EXPECT_EQ(PixelAt(other, 100, 10), 0u);
}

TEST(PixelHolderTest, ScrollingMovesTheBoundsWhilePixelsKeepTheirSketchPositions) {
  PixelHolder holder;
  Fill100(holder);
  // The bounds' left edge goes from 0 to 10, so sketch column 10 moves from bitmap column 10 to
  // column 0.
  holder.Scroll(10, 0);
  EXPECT_TRUE(SameRect(holder.GetBounds(), Rect{10, 0, 100, 100}));
  EXPECT_EQ(PixelAt(holder, 10, 3), Named(10, 3));
  EXPECT_EQ(PixelAt(holder, 99, 99), Named(99, 99));
  for (int32_t x = 100; x < 110; ++x) EXPECT_EQ(PixelAt(holder, x, 3), 0u) << "the right end of each row empties";

  holder.Scroll(-20, -7);
  EXPECT_TRUE(SameRect(holder.GetBounds(), Rect{-10, -7, 100, 100}));
  EXPECT_EQ(PixelAt(holder, 10, 3), Named(10, 3));
  // The corner is now (-10, -7), so this point is bitmap pixel (99, 99), the last one that still
  // fits. The next two checks look into the strips opened at the left and at the top.
  EXPECT_EQ(PixelAt(holder, 89, 92), Named(89, 92));
  EXPECT_EQ(PixelAt(holder, -5, 20), 0u);
  EXPECT_EQ(PixelAt(holder, 40, -3), 0u);
  EXPECT_EQ(PixelAt(holder, 89, 92) >> 24, 0xFFu);

  // A move of 150 exceeds the width of 100, so nothing overlaps and the whole memory must be zero,
  // any row padding included. The left edge becomes -10 + 150 = 140.
  holder.Scroll(150, 0);
  const BitmapWithPixels* bitmap = holder.Bitmap();
  for (int32_t i = 0; i < bitmap->Stride() * bitmap->Height(); ++i) ASSERT_EQ(bitmap->Pixels()[i], 0) << i;
  EXPECT_EQ(holder.GetBounds().x, 140);
}

TEST(PixelHolderTest, FadingScalesNonZeroBytesInsideWhatWasDrawn) {
  PixelHolder holder;
  holder.SetBounds(0, 0, 8, 2);
  SetPixel(holder, 1, 0, 0xFF10'0100u);  // bytes 00 01 10 FF
  SetPixel(holder, 6, 1, 0xFFFFFFFFu);
  holder.AddDirtyRect(Rect{0, 0, 4, 2});
  // The factor is 15/16 and results are cut off, not rounded: 255 gives 239.06 and so 239, and 1
  // gives 0.94 and so 0. Cutting off lets faint traces reach zero.
  holder.Fade(0.9375);
  EXPECT_EQ(PixelAt(holder, 1, 0), 0xEF0F'0000u) << "255 -> 239, 16 -> 15, 1 -> 0, 0 stays";
  EXPECT_EQ(PixelAt(holder, 6, 1), 0xFFFFFFFFu) << "outside the dirty rectangle";

  // Unlike fading, clearing also reaches the pixel outside the dirty rectangle.
  holder.Clear();
  EXPECT_EQ(PixelAt(holder, 6, 1), 0u);
  EXPECT_TRUE(FGXPixelBuffer::Rect_IsEmpty(holder.GetDirty()));

  PixelHolder empty;
  empty.AddDirtyRect(Rect{3, 4, 5, 6});
  empty.Clear();
  EXPECT_TRUE(SameRect(empty.GetDirty(), Rect{3, 4, 5, 6})) << "a holder without a bitmap keeps its dirty rectangle";
  // With no bitmap, fading and scrolling must simply return, and the painter is null, so callers
  // have to test it before drawing.
  empty.Fade(0.5);
  empty.Scroll(4, 4);
  EXPECT_EQ(empty.CreateGraphics(), nullptr);
}

TEST(PixelHolderTest, DirtyRectanglesUniteAndEmptyOnesAreIgnored) {
  PixelHolder holder;
  // If the zero-width rectangle were taken in, its corner at (10, 10) would wrongly count as
  // drawn.
  holder.AddDirtyRect(Rect{10, 10, 0, 5});
  EXPECT_TRUE(FGXPixelBuffer::Rect_IsEmpty(holder.GetDirty()));
  holder.AddDirtyRect(Rect{10, 10, 5, 5});
  holder.AddDirtyRect(Rect{-2, 12, 3, 20});
  // The edges are combined, not the sizes: left -2, top 10, right max(15, 1) = 15 and bottom
  // max(15, 32) = 32, which makes 17 x 22.
  EXPECT_TRUE(SameRect(holder.GetDirty(), Rect{-2, 10, 17, 22}));
}

TEST(PixelHolderTest, DrawingThroughItsPainterAndCopyingOutStayInSketchCoordinates) {
  PixelHolder holder;
  holder.SetBounds(100, 50, 140, 70);
  {
    // The inner scope ends the painter before the memory is read. It draws in sketch coordinates,
    // so (110, 55) lands on bitmap pixel (10, 5).
    std::unique_ptr<QPainter> painter = holder.CreateGraphics();
    ASSERT_NE(painter, nullptr);
    painter->fillRect(QRect(110, 55, 4, 4), QColor(255, 0, 0));
  }
  EXPECT_EQ(PixelAt(holder, 110, 55), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(holder, 109, 55), 0u);

  // The target's coordinates put pixel centres on integers, as the drawing window's do.
  QImage target(60, 30, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  QPainter onTarget(&target);
  // Sketch point (110, 55) maps to (10.5, 5.5), the centre of target pixel (10, 5). A copy that
  // ignored the half pixel would blur or shift.
  onTarget.translate(-100 + 0.5, -50 + 0.5);
  holder.DrawTo(&onTarget, Rect{100, 50, 40, 20});
  EXPECT_EQ(target.pixel(10, 5), qRgb(255, 255, 255)) << "nothing was marked drawn";
  // The red square is four columns wide but only two are marked, so column 12 of the target has to
  // stay white although the holder is red there. Drawing through the painter did not mark
  // anything, as the copy before this line shows.
  holder.AddDirtyRect(Rect{110, 55, 2, 4});
  holder.DrawTo(&onTarget, Rect{100, 50, 40, 20});
  onTarget.end();
  EXPECT_EQ(target.pixel(10, 5), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(11, 8), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(12, 5), qRgb(255, 255, 255)) << "only the dirty part is copied";
  EXPECT_EQ(target.pixel(9, 5), qRgb(255, 255, 255));
}

}  // namespace
