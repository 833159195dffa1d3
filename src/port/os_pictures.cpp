// Picture pixels on Qt: a blob's platform picture is a QImage kept in non-premultiplied
// 32-bit ARGB, so that a locked row is the image's own scan line. Writing encodes PNG; the
// last encoding is kept by the image's cache key, so that measuring a picture and then
// writing it encodes it once.
#include "porvane/os/os_pictures.h"

#include <QBuffer>
#include <QTransform>
#include <algorithm>
#include <QByteArray>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "books/file_util.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_pixels.h"
#include "gobjutil/picture_resources.h"
#include "gobjdefs/picture_color.h"
#include "gobjdefs/picture_kind.h"
#include "port/gdiplus_session.h"
#include "port/port_pictures.h"
#include "port/render_context.h"
#include "porvane/geometry/affine.h"
#include "porvane/memory/gmem.h"

// Keeps the pixels of a PictureBlob in a heap QImage behind its untyped platformPicture pointer,
// and reads, writes, compares, locks, recolours, crops and draws them from there. New blobs come
// from PortPicture_NewBlob and existing ones are refilled by SetBlobImage; both convert to
// Format_ARGB32 and take width and height from the image. The blob owns its QImage until
// OS_Picture_Dispose deletes it. A null platformPicture means the blob has no picture, which the
// functions test before they dereference it.
PictureBlob* PortPicture_NewBlob(const QImage& image) {
  auto* blob = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "PortPicture_NewBlob"));
  if (!blob) return nullptr;
  blob->width = image.width();
  blob->height = image.height();
  blob->platformPicture = new QImage(image.convertToFormat(QImage::Format_ARGB32));
  return blob;
}

// The result shares its pixels with the blob's image through QImage's implicit sharing, so it
// outlives a disposed blob, and writing to it detaches a copy instead of changing the blob.
QImage PortPicture_Image(const PictureBlob* blob) {
  return blob && blob->platformPicture ? *static_cast<const QImage*>(blob->platformPicture) : QImage();
}

namespace {

// The blob's image becomes a copy of the image in the format its pixel locks read.
void SetBlobImage(PictureBlob* blob, const QImage& image) {
  // The old image is deleted before the new one is read, so the argument must not be a reference
  // to the blob's own QImage; the callers here pass a local image.
  OS_Picture_Dispose(blob);
  blob->platformPicture = new QImage(image.convertToFormat(QImage::Format_ARGB32));
  blob->width = image.width();
  blob->height = image.height();
}

struct EncodedPicture {
  qint64 cacheKey = 0;
  QByteArray png;
};

// Copies of a QImage share its cache key until one is modified, so a matching key means the same
// contents. An empty result is encoded again even when the key matches. The reference points into
// the static cache, and a call with another image overwrites it.
const QByteArray& EncodedPNG(const QImage& image) {
  static EncodedPicture last;
  if (last.cacheKey != image.cacheKey() || last.png.isEmpty()) {
    last.png.clear();
    QBuffer buffer(&last.png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    last.cacheKey = image.cacheKey();
  }
  return last.png;
}

}  // namespace

int32_t OS_Picture_ReadFromStream(StreamID stream, PictureBlob* blob, uint32_t byteCount) {
  // The length < position test must come before the subtraction, which is unsigned and would wrap.
  // With length 100 and position 90, 10 bytes remain, so a byteCount of 20 returns
  // kFileErr_EndOfStream.
  uint32_t position = 0, length = 0;
  // Bytes the stream cannot hold are damage; nothing is allocated for them.
  if (StreamGetPosition(stream, &position) || StreamGetLength(stream, &length) || length < position ||
      byteCount > length - position || byteCount > static_cast<uint32_t>(INT32_MAX))
    return kFileErr_EndOfStream;
  QByteArray bytes(static_cast<qsizetype>(byteCount), Qt::Uninitialized);
  const int32_t read = StreamReadBytes(stream, bytes.data(), byteCount);
  if (read) return read;
  QImage image;
  // The blob is touched only after decoding succeeds, so each error return leaves its former
  // picture in place. A byteCount of 0 ends here, as no image can be decoded from no bytes.
  if (!image.loadFromData(bytes)) return kFileErr_Malformed;
  SetBlobImage(blob, image);
  return 0;
}

int32_t OS_Picture_WriteToStream(StreamID stream, const PictureBlob* blob, uint32_t* size) {
  *size = 0;
  if (!blob || !blob->platformPicture) return kFileErr_Malformed;
  const QByteArray& png = EncodedPNG(*static_cast<const QImage*>(blob->platformPicture));
  if (png.isEmpty()) return kFileErr_Malformed;
  *size = static_cast<uint32_t>(png.size());
  // A null stream turns the call into a measurement: *size is set and nothing is written.
  return stream ? StreamWriteBytes(stream, png.constData(), *size) : 0;
}

int OS_Picture_Equals(const PictureBlob* a, const PictureBlob* b) {
  // Comparing the pointers first also makes two blobs without a picture equal, while a null blob
  // equals only another null.
  if (a == b || (a && b && a->platformPicture == b->platformPicture)) return 1;
  if (!a || !b || !a->platformPicture || !b->platformPicture) return 0;
  return *static_cast<const QImage*>(a->platformPicture) == *static_cast<const QImage*>(b->platformPicture) ? 1 : 0;
}

int OS_Picture_LockPixels(PictureBlob* blob, OS_PixelLock* lock) {
  *lock = OS_PixelLock{};
  if (!blob || !blob->platformPicture) return 0;
  const auto* image = static_cast<const QImage*>(blob->platformPicture);
  if (image->isNull() || image->format() != QImage::Format_ARGB32) return 0;
  // constBits does not detach, so the lock exposes the blob's own pixels without a copy. The
  // pointer is borrowed: it holds only until the blob's image is replaced or disposed.
  lock->bits = image->constBits();
  lock->width = image->width();
  lock->height = image->height();
  lock->stride = static_cast<int32_t>(image->bytesPerLine());
  return 1;
}

void OS_Picture_UnlockPixels(OS_PixelLock* lock) { *lock = OS_PixelLock{}; }

void OS_Picture_Dispose(PictureBlob* blob) {
  if (!blob) return;
  delete static_cast<QImage*>(blob->platformPicture);
  // Clearing the pointer makes a second dispose harmless. The blob itself is not freed, and its
  // width and height keep their old values.
  blob->platformPicture = nullptr;
}

// Outside any namespace: the resource initialiser must be reached from the global one.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

int OS_PictureRes_LoadPlatformPicture(int32_t id, PictureBlob* blob) {
  // The static's initialiser runs once, on the first call, so the resources are registered before
  // the first ":/pictures" path is opened.
  static const bool initialised = (InitPictureResources(), true);
  (void)initialised;
  const QImage image(QStringLiteral(":/pictures/IDR_PICICONRES_") + QString::fromLatin1(PicRes_GetResourceName(id)) +
                     QStringLiteral(".png"));
  if (image.isNull()) return 0;
  SetBlobImage(blob, image);
  return 1;
}

PictureBlob* OS_Picture_Duplicate(const PictureBlob* blob, OS_Color color) {
  if (!blob || !blob->platformPicture) return nullptr;
  // copy() makes a deep copy, so recolouring leaves the source blob's pixels alone.
  QImage copy = static_cast<const QImage*>(blob->platformPicture)->copy();
  if (copy.isNull()) return nullptr;
  // Colours hold red in the low byte; pixels hold it above green.
  const uint32_t rgb = ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
  // Only the low three bytes of the colour survive the swap: 0x000000FF, pure red, becomes
  // 0x00FF0000. The cast to 32-bit pixels relies on the blob's image being ARGB32.
  PicturePixels_Recolor(reinterpret_cast<uint32_t*>(copy.bits()), copy.width(), copy.height(),
                        static_cast<int32_t>(copy.bytesPerLine()), 0, rgb);
  return PortPicture_NewBlob(copy);
}

PictureBlob* OS_Picture_CreateBlank(int32_t width, int32_t height) {
  // At the limit of 16384 by 16384 the pixels take 1 GiB, at 4 bytes each.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  QImage blank(width, height, QImage::Format_ARGB32);
  if (blank.isNull()) return nullptr;
  // A new QImage's pixels are uninitialised, so they must be filled before use.
  blank.fill(Qt::transparent);
  return PortPicture_NewBlob(blank);
}

int OS_Picture_CropToPolygon(const PictureBlob* source, PictureBlob* destination, int32_t count,
                             const DPoint* vertices, DPoint* origin) {
  if (!source || !source->platformPicture || !destination || count < 3) return 0;
  const QImage& from = *static_cast<const QImage*>(source->platformPicture);
  QPolygonF polygon;
  for (int32_t i = 0; i < count; ++i) polygon << QPointF(vertices[i].x, vertices[i].y);
  // The box is rounded outwards to whole pixels and cut to the picture. A polygon spanning x 1.5
  // to 4.2 and y 2.5 to 6.1 gives left 1, top 2 and a size of 4 by 5; *origin then receives (1,
  // 2).
  const QRect box = polygon.boundingRect().toAlignedRect().intersected(from.rect());
  if (box.isEmpty()) return 0;
  QImage cropped(box.size(), QImage::Format_ARGB32);
  if (cropped.isNull()) return 0;
  cropped.fill(Qt::transparent);
  QPainter painter(&cropped);
  QPainterPath clip;
  // The vertices are in source pixels, so they move by the box's corner to match the cropped
  // image: (1.5, 2.5) becomes (0.5, 0.5).
  clip.addPolygon(polygon.translated(-box.topLeft()));
  clip.closeSubpath();
  painter.setClipPath(clip);
  // Source mode copies colour and alpha as they are instead of blending them over the transparent
  // fill.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(0, 0), from, box);
  painter.end();
  // Nothing reads the source after this point, so source and destination may be the same blob. The
  // painter has ended by now and no longer holds the cropped image.
  SetBlobImage(destination, cropped);
  *origin = DPoint{static_cast<double>(box.left()), static_cast<double>(box.top())};
  return 1;
}

void OS_Picture_Render(OS_DrawingWindow* window, const PictureBlob* blob, const AffineTransform* transform,
                       float opacity) {
  if (!blob || !blob->platformPicture || !transform || !OS_Render_CanDraw(window)) return;
  GdiplusSession session(window);
  QPainter* painter = session.Graphics();
  if (!painter) return;
  painter->save();
  // QTransform takes its coefficients in the order m11, m12, m21, m22, hence a, c, b, d: x' = a*x
  // + b*y + tx and y' = c*x + d*y + ty. With a 2, b 0.5, c 0, d 1, tx 10 and ty 0, the point (4,
  // 2) lands on (19, 2). Passing true combines this with the painter's present transform instead
  // of replacing it.
  painter->setTransform(QTransform(transform->a, transform->c, transform->b, transform->d, transform->tx, transform->ty),
                        true);
  painter->setOpacity(std::clamp(opacity, 0.0f, 1.0f));
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->drawImage(QPointF(0, 0), PortPicture_Image(blob));
  painter->restore();
}
