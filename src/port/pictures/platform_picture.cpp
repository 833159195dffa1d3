// Platform pictures over QImage. The bitmap is kept non-premultiplied so that a locked row is
// the core's ARGB; drawing uses a premultiplied copy made once per change of the pixels.
#include "port/pictures/platform_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <emf2svg.h>

#include "books/prefs.h"
#include "gobjutil/picture_pixels.h"
#include "port/render/drawing_window.h"
#include "port/dialogs/file_filter.h"
#include "port/render/gdiplus_session.h"
#include "port/pictures/packed_dib.h"
#include "port/pictures/pixel_buffer.h"
#include "porvane/binary_streams.h"
#include "porvane/dib_block.h"

namespace {

// The allocation limit of the image reader, in MiB: a 16384-pixel square of 32-bit pixels.
constexpr int kReaderAllocationLimitMiB = 1024;

bool SizeAllowed(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide; }

uint32_t* BitmapRow(QImage& bitmap, int32_t y) { return reinterpret_cast<uint32_t*>(bitmap.scanLine(y)); }

// The transform as a painter's matrix: x' = a x + b y + tx, y' = c x + d y + ty.
QTransform ToQTransform(const AffineTransform& t) { return QTransform(t.a, t.c, t.b, t.d, t.tx, t.ty); }

// Draws the picture's whole bitmap so that its inner pixels land on (0, 0, w, h) of the
// painter's coordinates, clipped to them.
void DrawBordered(QPainter& painter, const PictureImage& image) {
  painter.setClipRect(QRectF(0, 0, image.Width(), image.Height()), Qt::IntersectClip);
  painter.drawImage(QRectF(-1, -1, image.Width() + 2.0, image.Height() + 2.0), image.DrawingBitmap());
}

// A painter on the picture's bitmap whose (0, 0) is the inner rectangle's corner.
void BeginOnInner(QPainter& painter, PictureImage& image) {
  painter.begin(&image.Bitmap());
  painter.translate(1, 1);
}

uint8_t Blend(uint32_t c, uint32_t alpha, uint32_t ground) {
  const uint32_t e = c * alpha + ground * (255 - alpha) + 128;
  return static_cast<uint8_t>((e + e / 256) >> 8);
}

}  // namespace

// ---- PictureImage

PictureImage::PictureImage(int32_t w, int32_t h) : width_(w), height_(h) {
  if (!SizeAllowed(w, h)) {
    width_ = height_ = 0;
    return;
  }
  bitmap_ = QImage(w + 2, h + 2, QImage::Format_ARGB32);
  if (!bitmap_.isNull()) bitmap_.fill(0);
}

void PictureImage::FillBorder(bool keepPNG) {
  drawing_ = QImage();
  if (!keepPNG) png.clear();
  if (bitmap_.isNull()) return;
  const int32_t w = width_, h = height_;
  uint32_t* top = BitmapRow(bitmap_, 0);
  uint32_t* bottom = BitmapRow(bitmap_, h + 1);
  std::memcpy(top + 1, BitmapRow(bitmap_, 1) + 1, 4 * static_cast<size_t>(w));
  std::memcpy(bottom + 1, BitmapRow(bitmap_, h) + 1, 4 * static_cast<size_t>(w));
  for (int32_t j = 1; j <= h; ++j) {
    uint32_t* row = BitmapRow(bitmap_, j);
    row[0] = row[1];
    row[w + 1] = row[w];
  }
  top[0] = top[1];
  top[w + 1] = top[w];
  bottom[0] = bottom[1];
  bottom[w + 1] = bottom[w];
}

bool PictureImage::HasTransparency() const {
  for (int32_t y = 1; y <= height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(bitmap_.constScanLine(y));
    for (int32_t x = 1; x <= width_; ++x)
      if ((row[x] >> 24) < 255) return true;
  }
  return false;
}

void PictureImage::MakeOpaque() {
  for (int32_t y = 1; y <= height_; ++y) {
    uint32_t* row = BitmapRow(bitmap_, y);
    for (int32_t x = 1; x <= width_; ++x) row[x] |= 0xFF000000u;
  }
  FillBorder();
}

bool PictureImage::GetUniformColor(OS_Color* color) const {
  uint32_t argb = 0;
  if (bitmap_.isNull() ||
      !PicturePixels_FindSingleColor(reinterpret_cast<const uint32_t*>(InnerBits()), width_, height_, Stride(), 0,
                                     &argb))
    return false;
  *color = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
  return true;
}

QImage PictureImage::Inner() const { return bitmap_.isNull() ? QImage() : bitmap_.copy(1, 1, width_, height_); }

const QImage& PictureImage::DrawingBitmap() const {
  if (drawing_.isNull() && !bitmap_.isNull()) drawing_ = bitmap_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return drawing_;
}

const uint8_t* PictureImage::InnerBits() const { return bitmap_.constScanLine(1) + 4; }

// ---- PlatformPicture

PlatformPicture::PlatformPicture(int32_t w, int32_t h) : image_(std::make_unique<PictureImage>(w, h)) {}
PlatformPicture::~PlatformPicture() = default;

bool PlatformPicture::Equals(const PlatformPicture& other) const {
  if (GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight() || !IsValid() || !other.IsValid())
    return false;
  const PictureLock a(*this), b(other);
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), 4 * static_cast<size_t>(a.Width())) != 0) return false;
  return true;
}

void PlatformPicture::MakeColorTransparent(const uint32_t* argb) {
  if (!argb || !IsValid() || image_->HasTransparency()) return;
  const uint32_t key = *argb & 0xF8F8F8u;
  QImage& bitmap = image_->Bitmap();
  for (int32_t y = 0; y < bitmap.height(); ++y) {
    uint32_t* row = BitmapRow(bitmap, y);
    for (int32_t x = 0; x < bitmap.width(); ++x)
      if ((row[x] & 0xF8F8F8u) == key) row[x] &= 0x00FFFFFFu;
  }
  image_->FillBorder();
}

bool PlatformPicture::Recolor(OS_Color color) {
  if (!IsValid()) return false;
  const uint32_t rgb = ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
  PicturePixels_Recolor(BitmapRow(image_->Bitmap(), 1) + 1, GetWidth(), GetHeight(), image_->Stride(), 0, rgb);
  image_->FillBorder();
  return true;
}

void PlatformPicture::Draw(OS_DrawingWindow* window, const AffineTransform& transform, float opacity) const {
  if (!IsValid() || !window || window->api == kDrawAPI_None) return;
  GdiplusSession session(window);
  QPainter* painter = session.Graphics();
  if (!painter) return;
  painter->save();
  // Pixel edges, not centres, sit on the integers here: the picture's (0, 0) corner is
  // the corner of the pixel the transform maps it to.
  painter->setWorldTransform(ToQTransform(transform) * painter->worldTransform() * QTransform::fromTranslate(-0.5, -0.5));
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (opacity != 1.0f) painter->setOpacity(painter->opacity() * std::clamp(opacity, 0.0f, 1.0f));
  DrawBordered(*painter, *image_);
  painter->restore();
}

void PlatformPicture::DrawCroppedFrom(const PlatformPicture& source, int32_t count, const DPoint* vertices,
                                      DPoint origin) {
  if (!IsValid() || !source.IsValid()) return;
  image_->Bitmap().fill(0);
  {
    QPainter painter;
    BeginOnInner(painter, *image_);
    painter.translate(-origin.x, -origin.y);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPolygonF polygon;
    for (int32_t i = 0; i < count; ++i) polygon << QPointF(vertices[i].x, vertices[i].y);
    QPainterPath clip;
    clip.addPolygon(polygon);
    clip.closeSubpath();
    painter.setClipPath(clip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    DrawBordered(painter, source.Image());
  }
  // The painter leaves premultiplied values behind in a non-premultiplied bitmap only
  // through conversion, which it does itself; the border comes last.
  image_->FillBorder();
}

MemRef PlatformPicture::EncodePNG(uint32_t* size) const {
  *size = 0;
  if (!IsValid() || OS_FindImageEncoder("image/png") < 0) return kNullMemRef;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image_->Inner().save(&buffer, "PNG") || bytes.isEmpty()) return kNullMemRef;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(bytes.size()), 0, "PlatformPicture::EncodePNG", 0);
  if (!block) return kNullMemRef;
  std::memcpy(GMem_Deref(block), bytes.constData(), static_cast<size_t>(bytes.size()));
  *size = static_cast<uint32_t>(bytes.size());
  return block;
}

const QByteArray& PlatformPicture::GetPNG() {
  if (image_->png.isEmpty() && IsValid()) {
    QBuffer buffer(&image_->png);
    buffer.open(QIODevice::WriteOnly);
    if (!image_->Inner().save(&buffer, "PNG")) image_->png.clear();
  }
  return image_->png;
}

MemRef PlatformPicture::CreateDIB(OS_Color background) const {
  if (!IsValid()) return kNullMemRef;
  return OS_CreateDIBFromPixels(background, GetWidth(), GetHeight(), image_->Stride(), image_->InnerBits());
}

// ---- PictureLock

PictureLock::PictureLock(const PlatformPicture& picture) {
  if (!picture.IsValid()) throw static_cast<FgxErrTag>(kPictureLockError);
  first_ = picture.Image().InnerBits();
  width_ = picture.GetWidth();
  height_ = picture.GetHeight();
  stride_ = picture.Image().Stride();
}

// ---- Constructors

PlatformPicturePtr OS_Picture_CreateFromImage(const QImage& image, bool usePixelSize) {
  if (image.isNull()) return nullptr;
  int64_t w = image.width(), h = image.height();
  if (!usePixelSize) {
    // Single precision, as the resolution is stored; no resolution keeps the pixel size.
    const float screen = static_cast<float>(gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96);
    const float dpiX = static_cast<float>(image.dotsPerMeterX()) * 0.0254f;
    const float dpiY = static_cast<float>(image.dotsPerMeterY()) * 0.0254f;
    if (dpiX > 0) w = static_cast<int64_t>(std::floor(static_cast<float>(w) * screen / dpiX + 0.5f));
    if (dpiY > 0) h = static_cast<int64_t>(std::floor(static_cast<float>(h) * screen / dpiY + 0.5f));
  }
  if (!SizeAllowed(w, h)) return nullptr;
  auto picture = std::make_unique<PlatformPicture>(static_cast<int32_t>(w), static_cast<int32_t>(h));
  if (!picture->IsValid()) return nullptr;
  PictureImage& target = picture->Image();
  if (w == image.width() && h == image.height()) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull()) return nullptr;
    for (int32_t y = 0; y < h; ++y)
      std::memcpy(BitmapRow(target.Bitmap(), y + 1) + 1, argb.constScanLine(y), 4 * static_cast<size_t>(w));
  } else {
    QPainter painter;
    BeginOnInner(painter, target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, 0, static_cast<double>(w), static_cast<double>(h)), image);
  }
  target.FillBorder();
  return picture;
}

PlatformPicturePtr OS_Picture_CreateFromBytes(const QByteArray& bytes, bool usePixelSize) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kReaderAllocationLimitMiB);
  const QSize size = reader.size();
  if (size.isValid() && !SizeAllowed(size.width(), size.height())) return nullptr;
  QImage image;
  if (!reader.read(&image)) return nullptr;
  return OS_Picture_CreateFromImage(image, usePixelSize);
}

PlatformPicturePtr OS_Picture_CreateFromHGlobal(MemRef data, bool usePixelSize) {
  if (!data) return nullptr;
  const uint32_t n = GMem_GetHandleSize(data);
  return OS_Picture_CreateFromBytes(
      QByteArray::fromRawData(static_cast<const char*>(GMem_Deref(data)), static_cast<qsizetype>(n)), usePixelSize);
}

PlatformPicturePtr OS_Picture_CreateFromFile(const QString& path, bool usePixelSize) {
  QImageReader reader(path);
  reader.setAllocationLimit(kReaderAllocationLimitMiB);
  const QSize size = reader.size();
  if (size.isValid() && !SizeAllowed(size.width(), size.height())) return nullptr;
  QImage image;
  if (!reader.read(&image)) return nullptr;
  return OS_Picture_CreateFromImage(image, usePixelSize);
}

PlatformPicturePtr OS_Picture_CreateFromDIB(MemRef dib) {
  const QImage image = Port_ImageFromPackedDIB(dib);
  if (image.isNull()) return nullptr;
  // The colours alone: a DIB's fourth byte is no alpha.
  auto picture = OS_Picture_CreateFromImage(image.convertToFormat(QImage::Format_RGB32), true);
  if (picture) picture->Image().MakeOpaque();
  return picture;
}

PlatformPicturePtr OS_Picture_CreateFromDIBSized(MemRef dib, int32_t width, int32_t height) {
  const QImage image = Port_ImageFromPackedDIB(dib);
  if (image.isNull() || !SizeAllowed(width, height)) return nullptr;
  return OS_Picture_CreateFromImage(
      image.convertToFormat(QImage::Format_RGB32).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
      true);
}

PlatformPicturePtr OS_Picture_CreateFromPixelHolder(const FGXPixelBuffer::PixelHolder& holder,
                                                    const FGXPixelBuffer::Rect& rect) {
  if (!SizeAllowed(rect.width, rect.height)) return nullptr;
  auto picture = std::make_unique<PlatformPicture>(rect.width, rect.height);
  if (!picture->IsValid()) return nullptr;
  {
    QPainter painter;
    BeginOnInner(painter, picture->Image());
    painter.translate(-rect.x, -rect.y);
    // The holder draws in the window's coordinates, pixel centres on the integers.
    painter.translate(0.5, 0.5);
    holder.DrawTo(&painter, rect);
  }
  picture->Image().FillBorder();
  return picture;
}

PlatformPicturePtr OS_Picture_ClonePlatformPicture(const PlatformPicture& picture) {
  if (!picture.IsValid()) return nullptr;
  auto copy = std::make_unique<PlatformPicture>(picture.GetWidth(), picture.GetHeight());
  if (!copy->IsValid()) return nullptr;
  copy->Image().Bitmap() = picture.Image().Bitmap().copy();
  if (copy->Image().Bitmap().isNull()) return nullptr;
  copy->SetGenus(picture.GetGenus());
  copy->Image().FillBorder();
  return copy;
}

PlatformPicturePtr OS_Picture_CreateTransformedCopy(const PlatformPicture& picture, const AffineTransform& transform,
                                                    const DPoint& topLeft, int32_t width, int32_t height) {
  if (!picture.IsValid() || width > kMaxTransformedCopySide || height > kMaxTransformedCopySide) return nullptr;
  auto copy = std::make_unique<PlatformPicture>(width, height);
  if (!copy->IsValid()) return nullptr;
  {
    QPainter painter;
    BeginOnInner(painter, copy->Image());
    painter.translate(-topLeft.x, -topLeft.y);
    painter.setWorldTransform(ToQTransform(transform) * painter.worldTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    DrawBordered(painter, picture.Image());
  }
  copy->Image().FillBorder();
  return copy;
}

MemRef OS_CreateDIBFromPixels(OS_Color background, int32_t w, int32_t h, int32_t stride, const uint8_t* rows) {
  if (w <= 0 || h <= 0 || !rows) return kNullMemRef;
  const int64_t bytes = int64_t{kDIBInfoHeaderBytes} + int64_t{4} * w * h;
  if (bytes > 0x7FFFFFFF || int64_t{4} * w > std::abs(int64_t{stride})) return kNullMemRef;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(bytes), 0, "OS_CreateDIBFromPixels", 0);
  if (!block) return kNullMemRef;
  auto* out = static_cast<uint8_t*>(GMem_Deref(block));
  vrn_BitmapInfoHeader header{};
  header.biSize = kDIBInfoHeaderBytes;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = 32;
  vrn_WriteBitmapInfoHeader(header, out);
  const uint32_t gr = background & 0xFF, gg = (background >> 8) & 0xFF, gb = (background >> 16) & 0xFF;
  const int64_t step = std::abs(int64_t{stride});
  for (int32_t i = 0; i < h; ++i) {
    const auto* source = reinterpret_cast<const uint32_t*>(rows + step * i);
    uint8_t* target = out + kDIBInfoHeaderBytes + int64_t{4} * w * (stride > 0 ? h - 1 - i : i);
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = source[x], alpha = p >> 24;
      target[4 * x] = Blend(p & 0xFF, alpha, gb);
      target[4 * x + 1] = Blend((p >> 8) & 0xFF, alpha, gg);
      target[4 * x + 2] = Blend((p >> 16) & 0xFF, alpha, gr);
      target[4 * x + 3] = 255;
    }
  }
  return block;
}

// ---- Encoders

const OS_ImageEncoder* OS_GetImageEncoders(int32_t* count) {
  static const std::vector<OS_ImageEncoder> encoders = [] {
    std::vector<OS_ImageEncoder> list;
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    for (const QByteArray& mime : QImageWriter::supportedMimeTypes()) {
      OS_ImageEncoder encoder;
      encoder.mimeType = mime;
      // The format whose name the MIME type's subtype is (or holds).
      const QByteArray subtype = mime.mid(mime.indexOf('/') + 1).toLower();
      for (const QByteArray& format : formats)
        if (subtype == format || subtype.endsWith("-" + format) || (subtype == "jpeg" && format == "jpg"))
          encoder.format = format;
      if (encoder.format.isEmpty()) continue;
      QStringList patterns;
      for (const QByteArray& format : formats)
        if (format == encoder.format || (encoder.format == "jpeg" && format == "jpg") ||
            (encoder.format == "tiff" && format == "tif"))
          patterns << QStringLiteral("*.") + QString::fromLatin1(format);
      encoder.filenamePatterns = patterns.join(u';');
      list.push_back(std::move(encoder));
    }
    return list;
  }();
  *count = static_cast<int32_t>(encoders.size());
  return encoders.data();
}

int32_t OS_FindImageEncoder(const char* mimeType) {
  int32_t count = 0;
  const OS_ImageEncoder* encoders = OS_GetImageEncoders(&count);
  for (int32_t i = 0; i < count; ++i)
    if (encoders[i].mimeType == mimeType) return i;
  return -1;
}

bool OS_Picture_IsImageFileName(const QString& name) {
  int32_t count = 0;
  const OS_ImageEncoder* encoders = OS_GetImageEncoders(&count);
  for (int32_t i = 0; i < count; ++i)
    if (Win_MatchFileFilter(name, encoders[i].filenamePatterns)) return true;
  return false;
}

// ---- Enhanced metafiles

namespace {

constexpr uint32_t kEMFSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kEMFHeaderBytes = 88;

int32_t Get32(const uint8_t* p) { return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24); }

// a x b / c rounded to the nearest integer with a 64-bit product; false for c = 0 or a
// result beyond 32 bits.
bool MulDiv(int64_t a, int64_t b, int64_t c, int32_t* out) {
  if (c == 0) return false;
  const int64_t product = a * b;
  const int64_t half = (c < 0 ? -c : c) / 2;
  const int64_t q = ((product < 0) != (c < 0) ? product - (product < 0 ? half : -half) : product + (product < 0 ? -half : half)) / c;
  if (q < INT32_MIN || q > INT32_MAX) return false;
  *out = static_cast<int32_t>(q);
  return true;
}

}  // namespace

bool Win_IsEnhMetafile(MemRef metafile) {
  if (!metafile || GMem_GetHandleSize(metafile) < kEMFHeaderBytes) return false;
  const auto* b = static_cast<const uint8_t*>(GMem_Deref(metafile));
  const auto headerSize = static_cast<uint32_t>(Get32(b + 4));
  return Get32(b) == 1 && static_cast<uint32_t>(Get32(b + 40)) == kEMFSignature && headerSize >= kEMFHeaderBytes &&
         headerSize <= GMem_GetHandleSize(metafile);
}

// The record check of the converter's record library: whether the counts and offsets a
// record states lie inside the size it states.
extern "C" int U_emf_record_safe(const char* record);

namespace {

constexpr int32_t kEMR_EOF = 14;

// Whether count items of itemBytes at offset lie inside a record of recordBytes.
bool InsideRecord(uint32_t offset, uint64_t count, uint32_t itemBytes, uint32_t recordBytes) {
  return count == 0 || (offset <= recordBytes && count * itemBytes <= recordBytes - offset);
}

// Every record of the metafile lies inside it: sizes of at least 8 bytes in whole words,
// the last record the end-of-file record; the header's description and pixel format lie
// inside the header. The converter trusts the sizes and offsets it reads.
bool EMFRecordsFit(const uint8_t* bytes, uint32_t size) {
  const auto headerBytes = static_cast<uint32_t>(Get32(bytes + 4));
  if (!InsideRecord(static_cast<uint32_t>(Get32(bytes + 64)), static_cast<uint32_t>(Get32(bytes + 60)), 2, headerBytes))
    return false;
  if (headerBytes >= kEMFHeaderBytes + 8 &&
      !InsideRecord(static_cast<uint32_t>(Get32(bytes + 92)), static_cast<uint32_t>(Get32(bytes + 88)), 1, headerBytes))
    return false;
  uint32_t at = 0;
  int32_t type = 0;
  while (at < size) {
    if (size - at < 8) return false;
    type = Get32(bytes + at);
    const auto length = static_cast<uint32_t>(Get32(bytes + at + 4));
    if (length < 8 || length % 4 != 0 || length > size - at) return false;
    // The record lies in the block, so its own counts can be checked against its size.
    if (!U_emf_record_safe(reinterpret_cast<const char*>(bytes + at))) return false;
    at += length;
  }
  return type == kEMR_EOF;
}

}  // namespace

int Win_GetEMFFrameSize(MemRef metafile, int32_t targetResolution, int raw, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!Win_IsEnhMetafile(metafile)) return 0;
  const auto* b = static_cast<const uint8_t*>(GMem_Deref(metafile));
  const int64_t frameW = int64_t{Get32(b + 32)} - Get32(b + 24), frameH = int64_t{Get32(b + 36)} - Get32(b + 28);
  const int32_t pxX = Get32(b + 72), pxY = Get32(b + 76), mmX = Get32(b + 80), mmY = Get32(b + 84);
  int32_t dpiX = 96, dpiY = 96;
  if (!(mmX == 320 && mmY == 240) && (!MulDiv(254, pxX, int64_t{mmX} * 10, &dpiX) || !MulDiv(254, pxY, int64_t{mmY} * 10, &dpiY)))
    return 0;
  int32_t w = 0, h = 0;
  if (!MulDiv(frameW, pxX, int64_t{mmX} * 100, &w) || !MulDiv(frameH, pxY, int64_t{mmY} * 100, &h)) return 0;
  if (!raw && (!MulDiv(w, targetResolution, dpiX, &w) || !MulDiv(h, targetResolution, dpiY, &h))) return 0;
  *width = w;
  *height = h;
  return 1;
}

namespace {

// Metafiles larger than this are refused before the converter sees them.
constexpr uint32_t kMaxEMFPlayBytes = 32u << 20;

struct FreeConverted {
  void operator()(char* p) const { std::free(p); }
};

// Fills image with white and draws the drawing over it scaled to width x height, with its
// corner at (offset, offset) and clipped to that rectangle.
void DrawOnWhite(QSvgRenderer& renderer, QImage& image, int32_t offset, int32_t width, int32_t height) {
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(offset, offset);
  painter.setClipRect(QRect(0, 0, width, height));
  renderer.render(&painter, QRectF(0, 0, width, height));
}

// A picture of the drawing scaled to width x height over white; none when it cannot be drawn.
// It is drawn straight into the picture's bitmap: a large drawing is one image's worth of
// memory, not two.
PlatformPicturePtr PictureOnWhite(QSvgRenderer& renderer, int32_t width, int32_t height) {
  if (!renderer.isValid() || !SizeAllowed(width, height)) return nullptr;
  auto picture = std::make_unique<PlatformPicture>(width, height);
  if (!picture->IsValid()) return nullptr;
  PictureImage& target = picture->Image();
  DrawOnWhite(renderer, target.Bitmap(), 1, width, height);
  target.FillBorder();
  return picture;
}

// The metafile converted to SVG for a frame of width x height; empty when the metafile is
// damaged or cannot be converted.
QByteArray EMFAsSVG(MemRef metafile, int32_t width, int32_t height) {
  if (!SizeAllowed(width, height) || !Win_IsEnhMetafile(metafile)) return {};
  const uint32_t size = GMem_GetHandleSize(metafile);
  if (size > kMaxEMFPlayBytes) return {};
  const auto* bytes = static_cast<const char*>(GMem_Deref(metafile));
  if (!EMFRecordsFit(reinterpret_cast<const uint8_t*>(bytes), size)) return {};
  // The converter wants a writable buffer; it gets a copy so the handle stays untouched.
  std::vector<char> contents(bytes, bytes + size);
  // The converter reads the header's description up to a terminator it looks for itself;
  // the description draws nothing, so the copy has none.
  std::memset(contents.data() + 60, 0, 8);
  char svgNamespace[] = "svg";
  generatorOptions options{};
  options.nameSpace = svgNamespace;
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  options.imgWidth = width;
  options.imgHeight = height;
  char* out = nullptr;
  size_t outLength = 0;
  const int converted = emf2svg(contents.data(), contents.size(), &out, &outLength, &options);
  const std::unique_ptr<char, FreeConverted> svg(out);
  if (!converted || !svg || outLength == 0) return {};
  return QByteArray(svg.get(), static_cast<qsizetype>(outLength));
}

}  // namespace

// The metafile is converted to SVG and drawn scaled to the frame over white; any failure of
// the conversion or the drawing is no picture.
QImage Win_RenderEMFToBitmap(MemRef metafile, int32_t width, int32_t height) {
  const QByteArray svg = EMFAsSVG(metafile, width, height);
  if (svg.isEmpty()) return {};
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  DrawOnWhite(renderer, image, 0, width, height);
  return image;
}

PlatformPicturePtr OS_Picture_CreateFromEnhMetafile(MemRef metafile, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    const int32_t screen = gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96;
    if (!Win_GetEMFFrameSize(metafile, screen, 0, &width, &height)) return nullptr;
  }
  const QByteArray svg = EMFAsSVG(metafile, width, height);
  if (svg.isEmpty()) return nullptr;
  QSvgRenderer renderer(svg);
  return PictureOnWhite(renderer, width, height);
}

PlatformPicturePtr OS_Picture_CreateFromEMFBytes(const QByteArray& bytes, bool usePixelSize) {
  if (bytes.isEmpty() || static_cast<uint64_t>(bytes.size()) > kMaxEMFPlayBytes) return nullptr;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(bytes.size()), 0, "OS_Picture_CreateFromEMFBytes", 0);
  if (!block) return nullptr;
  std::memcpy(GMem_Deref(block), bytes.constData(), static_cast<size_t>(bytes.size()));
  PlatformPicturePtr picture;
  const int32_t screen = gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96;
  int32_t width = 0, height = 0;
  if (Win_GetEMFFrameSize(block, screen, usePixelSize ? 1 : 0, &width, &height))
    picture = OS_Picture_CreateFromEnhMetafile(block, width, height);
  GMem_DisposeHandle(block);
  return picture;
}

PlatformPicturePtr OS_Picture_CreateFromSVGBytes(const QByteArray& bytes) {
  if (bytes.isEmpty() || static_cast<uint64_t>(bytes.size()) > kMaxEMFPlayBytes) return nullptr;
  QSvgRenderer renderer(bytes);
  const QSize size = renderer.defaultSize();
  return PictureOnWhite(renderer, size.width(), size.height());
}
