// Platform pictures: the pixels of a picture object, kept in a non-premultiplied 32-bit ARGB
// image one pixel larger than the picture on every side. The outer ring always repeats the
// nearest edge pixel, so that a picture drawn through a transform with bilinear sampling
// has edges as sharp as its pixels, with no bleed of transparent black; drawing clips to
// the inner rectangle. Every operation that changes pixels refills the border.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

#include "porvane/geometry/affine.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"

struct OS_DrawingWindow;
namespace FGXPixelBuffer {
class PixelHolder;
struct Rect;
}

constexpr int32_t kPictureGenus_Picture = 78;
constexpr int32_t kPictureGenus_Drawing = 98;
// Larger images are refused: a side beyond this is damage or a denial of memory.
constexpr int32_t kMaxPictureSide = 16384;
// A transformed copy larger than this either way is refused.
constexpr int32_t kMaxTransformedCopySide = 2056;
// The error a failed pixel lock throws (as an FgxErrTag value).
constexpr int32_t kPictureLockError = 101;

class PictureImage {
 public:
  // A transparent picture of w x h pixels; the bitmap is null when memory is refused.
  PictureImage(int32_t w, int32_t h);

  // Copies the edge pixels of the inner rectangle into the border ring and forgets what was
  // derived from the pixels (the drawing copy, and the PNG data unless keepPNG).
  void FillBorder(bool keepPNG = false);
  bool HasTransparency() const;
  // Alpha 255 for every inner pixel.
  void MakeOpaque();
  // Whether the inner pixels are of one colour (the most opaque, brightest one, every
  // pixel close to it), and that colour with red in the low byte.
  bool GetUniformColor(OS_Color* color) const;

  // The whole bitmap, border included: (w + 2) x (h + 2).
  const QImage& Bitmap() const { return bitmap_; }
  QImage& Bitmap() { return bitmap_; }
  // A copy of the picture's own w x h pixels.
  QImage Inner() const;
  // The bitmap premultiplied, made on first use after a change and kept for drawing.
  const QImage& DrawingBitmap() const;
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The address of the picture's pixel (0, 0) and the bytes from one row to the next.
  const uint8_t* InnerBits() const;
  int32_t Stride() const { return static_cast<int32_t>(bitmap_.bytesPerLine()); }

  int32_t genus = kPictureGenus_Picture;
  QByteArray png;  // the picture as PNG, empty until first asked for

 private:
  int32_t width_;
  int32_t height_;
  QImage bitmap_;
  mutable QImage drawing_;
};

class PlatformPicture {
 public:
  PlatformPicture(int32_t w, int32_t h);
  ~PlatformPicture();
  PlatformPicture(const PlatformPicture&) = delete;
  PlatformPicture& operator=(const PlatformPicture&) = delete;

  // Whether the pixels could be had.
  bool IsValid() const { return !image_->Bitmap().isNull(); }
  int32_t GetWidth() const { return image_->Width(); }
  int32_t GetHeight() const { return image_->Height(); }
  int32_t GetGenus() const { return image_->genus; }
  void SetGenus(int32_t genus) { image_->genus = genus; }
  PictureImage& Image() { return *image_; }
  const PictureImage& Image() const { return *image_; }

  // The same size and identical pixels.
  bool Equals(const PlatformPicture& other) const;
  // Unless the picture already has transparency, every pixel whose colour matches the
  // colour (pixel order, red above green above blue) in the top five bits of each channel
  // becomes transparent. Nothing for no colour.
  void MakeColorTransparent(const uint32_t* argb);
  // Every pixel that is not 0 keeps its alpha and takes the colour (red in the low byte).
  bool Recolor(OS_Color color);
  // Draws the picture through the transform (picture pixels to the window's logical
  // coordinates) with bilinear sampling and the opacity, clipped to the picture.
  void Draw(OS_DrawingWindow* window, const AffineTransform& transform, float opacity) const;
  // This picture becomes the source clipped to the polygon (source pixel coordinates), the
  // source's origin point landing on this picture's (0, 0); transparent elsewhere.
  void DrawCroppedFrom(const PlatformPicture& source, int32_t count, const DPoint* vertices, DPoint origin);
  // The picture as PNG in a new block (the caller frees it) and its size; none when it
  // cannot be encoded.
  MemRef EncodePNG(uint32_t* size) const;
  // The PNG form, encoded once and kept until the pixels change.
  const QByteArray& GetPNG();
  // A packed DIB of the pixels flattened onto the background; none when memory is refused.
  MemRef CreateDIB(OS_Color background) const;

 private:
  std::unique_ptr<PictureImage> image_;
};

using PlatformPicturePtr = std::unique_ptr<PlatformPicture>;

// Holds a picture's pixels for reading; rows count from the top whatever the storage order.
// Throws FgxErrTag 101 when the pixels cannot be had.
class PictureLock {
 public:
  explicit PictureLock(const PlatformPicture& picture);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const uint32_t* Row(int32_t r) const {
    return reinterpret_cast<const uint32_t*>(first_ + static_cast<intptr_t>(r) * stride_);
  }
  int32_t Stride() const { return stride_; }

 private:
  const uint8_t* first_;
  int32_t width_;
  int32_t height_;
  int32_t stride_;
};

// Constructors; each gives none when the input is no picture or memory is refused.
// The image's pixels; unless usePixelSize, each side is rescaled from the image's
// resolution to the screen resolution of the preferences (an image without a resolution
// keeps its size).
PlatformPicturePtr OS_Picture_CreateFromImage(const QImage& image, bool usePixelSize);
// Image-file data in any format the reader decodes (sides of at most 16384 pixels).
PlatformPicturePtr OS_Picture_CreateFromBytes(const QByteArray& bytes, bool usePixelSize);
PlatformPicturePtr OS_Picture_CreateFromHGlobal(MemRef data, bool usePixelSize);
PlatformPicturePtr OS_Picture_CreateFromFile(const QString& path, bool usePixelSize);
// A packed DIB, checked whole before a pixel is read; alpha is made 255.
PlatformPicturePtr OS_Picture_CreateFromDIB(MemRef dib);
// The same DIB stretched over a picture of the given size.
PlatformPicturePtr OS_Picture_CreateFromDIBSized(MemRef dib, int32_t width, int32_t height);
// The part of the holder inside the rectangle (sketch coordinates).
PlatformPicturePtr OS_Picture_CreateFromPixelHolder(const FGXPixelBuffer::PixelHolder& holder,
                                                    const FGXPixelBuffer::Rect& rect);
PlatformPicturePtr OS_Picture_ClonePlatformPicture(const PlatformPicture& picture);
// The picture through the transform into a picture of the bounds' size (left, top, right,
// bottom in the transform's target coordinates); none beyond 2056 pixels either way.
PlatformPicturePtr OS_Picture_CreateTransformedCopy(const PlatformPicture& picture, const AffineTransform& transform,
                                                    const DPoint& topLeft, int32_t width, int32_t height);

// A packed DIB (40-byte header, 32 bits, rows bottom-up) of w x h pixels read from rows of
// the stride's magnitude (a negative stride: rows stored bottom-up), each flattened onto
// the background; none when the size overflows or memory is refused.
MemRef OS_CreateDIBFromPixels(OS_Color background, int32_t w, int32_t h, int32_t stride, const uint8_t* rows);

// The image encoders: MIME type and the file-name patterns ("*.png;*.PNG"), read once.
struct OS_ImageEncoder {
  QByteArray mimeType;
  QByteArray format;
  QString filenamePatterns;
};
const OS_ImageEncoder* OS_GetImageEncoders(int32_t* count);
// The encoder of the MIME type (compared exactly), or -1.
int32_t OS_FindImageEncoder(const char* mimeType);
bool OS_Picture_IsImageFileName(const QString& name);

// Enhanced metafiles, as the bytes of a block. Whether the block holds a metafile header.
bool Win_IsEnhMetafile(MemRef metafile);
// The frame of the metafile in device pixels; without raw, converted from the reference
// device's resolution to the target resolution. 1, or 0 when the header cannot be read.
int Win_GetEMFFrameSize(MemRef metafile, int32_t targetResolution, int raw, int32_t* width, int32_t* height);
// The metafile played into a white image of the size (converted to a drawing first); none
// when the metafile is damaged or cannot be converted.
QImage Win_RenderEMFToBitmap(MemRef metafile, int32_t width, int32_t height);
// A picture of the metafile, at its frame size on the screen resolution of the preferences
// (or at width x height when both are given); none when it cannot be played.
PlatformPicturePtr OS_Picture_CreateFromEnhMetafile(MemRef metafile, int32_t width, int32_t height);
// A picture of metafile bytes from outside (a drop, the clipboard): at the frame's size on the
// screen resolution of the preferences, or in the metafile's own pixels with usePixelSize.
// None for bytes that are no metafile that can be played, or more than 32 MiB.
PlatformPicturePtr OS_Picture_CreateFromEMFBytes(const QByteArray& bytes, bool usePixelSize);
// A picture of a scalable drawing, the form this platform gives vector pictures on the
// clipboard, at its own size over white; none when it cannot be drawn.
PlatformPicturePtr OS_Picture_CreateFromSVGBytes(const QByteArray& bytes);
