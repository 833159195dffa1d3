// The core's picture services on platform pictures: a blob's platform picture is a
// PlatformPicture, whose locked pixels are its own w x h pixels in non-premultiplied ARGB.
// Writing encodes PNG once and keeps it in the picture, so that measuring a picture and
// then writing it encodes it once. Every service catches what the pictures throw.
#include "porvane/os/os_pictures.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/file_util.h"
#include "books/prefs.h"
#include "gobjdefs/picture_color.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_resources.h"
#include "port/render/gdiplus_session.h"
#include "port/pictures/platform_picture.h"
#include "port/pictures/port_pictures.h"
#include "porvane/dib_block.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

// Connects picture blobs to the platform pictures behind them: reading from streams and documents,
// writing as PNG or DIB, and locking, drawing, copying and cropping. A blob owns its platform
// picture through a raw pointer, and SetBlobPicture is the one place here that puts a picture into
// a caller's blob, after deleting the old one. The readers build the new picture completely before
// that step, so a failed read leaves the blob's old picture in place. OS_Picture_ReadFromDocument
// chooses the decoder by the triple's key and leaves the stream after the triple unless an error
// is fatal.
constexpr uint32_t kEMFKey = 8000;
constexpr uint32_t kDIBKey = 8002;
constexpr uint32_t kImageFileKey = 8003;
constexpr uint32_t kMaxEMFBytes = 32u << 20;
constexpr int32_t kPNGLockError = 101;  // also: bytes that are no metafile
constexpr int32_t kDIBWriteError = 100;

// A null blob and a blob without a picture both give null, so callers need a single test.
PlatformPicture* Picture(const PictureBlob* blob) {
  return blob ? static_cast<PlatformPicture*>(blob->platformPicture) : nullptr;
}

// The blob takes the picture over (its old one is deleted) and the picture's size.
void SetBlobPicture(PictureBlob* blob, PlatformPicturePtr picture) {
  // The picture must not be null. Its size is read before release() gives up the pointer.
  OS_Picture_Dispose(blob);
  blob->width = picture->GetWidth();
  blob->height = picture->GetHeight();
  blob->platformPicture = picture.release();
}

// Bytes the stream holds from its position on, or 22 when it holds fewer than byteCount.
int32_t CheckAvailable(StreamID stream, uint32_t byteCount) {
  uint32_t position = 0, length = 0;
  // The length < position test comes first so that the subtraction cannot wrap. At position 90 of
  // 100, 10 bytes pass and 11 are refused; counts above INT32_MAX are refused too.
  if (StreamGetPosition(stream, &position) || StreamGetLength(stream, &length) || length < position ||
      byteCount > length - position || byteCount > static_cast<uint32_t>(INT32_MAX))
    return kFileErr_EndOfStream;
  return 0;
}

OS_Color SketchBackground() {
  constexpr int32_t kBackgroundSlot = 7;
  return gSketch ? gSketch->header.prefs.colors[kBackgroundSlot] : 0xFFFFFF;
}

}  // namespace

PictureBlob* PortPicture_NewBlob(const QImage& image) {
  PlatformPicturePtr picture = OS_Picture_CreateFromImage(image, true);
  if (!picture) return nullptr;
  auto* blob = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "PortPicture_NewBlob"));
  if (!blob) return nullptr;
  *blob = PictureBlob{};
  // The malloc'd block has to be a cleared blob by now, since SetBlobPicture first disposes the
  // picture pointer it finds there.
  SetBlobPicture(blob, std::move(picture));
  return blob;
}

// On failure the blob keeps the picture and size it had.
bool PortPicture_SetImage(PictureBlob* blob, const QImage& image) {
  PlatformPicturePtr picture = OS_Picture_CreateFromImage(image, true);
  if (!picture) return false;
  SetBlobPicture(blob, std::move(picture));
  return true;
}

// Takes ownership of the picture; a null one is refused and changes nothing.
bool PortPicture_SetPicture(PictureBlob* blob, PlatformPicturePtr picture) {
  if (!picture) return false;
  SetBlobPicture(blob, std::move(picture));
  return true;
}

QImage PortPicture_Image(const PictureBlob* blob) {
  const PlatformPicture* picture = Picture(blob);
  return picture ? picture->Image().Inner() : QImage();
}

// The pointer is borrowed: the blob still owns the picture and deletes it when another is set.
PlatformPicture* PortPicture_Platform(const PictureBlob* blob) { return Picture(blob); }

// The size in the blob is overwritten with the decoded one. Bytes that do not decode, or a decoder
// that throws, give kFileErr_Malformed with the bytes already consumed from the stream.
int32_t OS_Picture_ReadFromStream(StreamID stream, PictureBlob* blob, uint32_t byteCount) {
  // Bytes the stream cannot hold are damage; nothing is allocated for them.
  if (const int32_t short_ = CheckAvailable(stream, byteCount)) return short_;
  QByteArray bytes(static_cast<qsizetype>(byteCount), Qt::Uninitialized);
  const int32_t read = StreamReadBytes(stream, bytes.data(), byteCount);
  if (read) return read;
  PlatformPicturePtr picture;
  try {
    picture = OS_Picture_CreateFromBytes(bytes, true);
  } catch (...) {
    picture = nullptr;
  }
  if (!picture) return kFileErr_Malformed;
  SetBlobPicture(blob, std::move(picture));
  return 0;
}

int32_t OS_EMF_ReadFromStream(StreamID stream, uint32_t byteCount, MemRef* metafile) {
  *metafile = kNullMemRef;
  if (byteCount > kMaxEMFBytes) return kFileErr_Malformed;
  if (const int32_t short_ = CheckAvailable(stream, byteCount)) return short_;
  // Zero bytes still get a block of 1, and the metafile test below then decides. On success the
  // caller owns the handle.
  const MemRef block = GMem_NewHandle(byteCount ? byteCount : 1, 0, "OS_EMF_ReadFromStream", 0);
  if (!block) return kFileErr_Memory;
  if (const int32_t read = StreamReadBytes(stream, GMem_Deref(block), byteCount)) {
    GMem_DisposeHandle(block);
    return read;
  }
  if (!Win_IsEnhMetafile(block)) {
    GMem_DisposeHandle(block);
    return kPNGLockError;
  }
  *metafile = block;
  return 0;
}

int OS_Picture_ReadFromDocument(StreamID stream, int skip, uint32_t* key, PictureBlob* blob, int32_t* error,
                                const uint32_t* transparentColor) {
  *key = 0;
  *error = 0;
  uint32_t tripleKey = 0, size = 0, padded = 0;
  if (const int32_t header = StreamReadTripleHeader(stream, &tripleKey, &size, &padded)) {
    *error = header;
    return 0;
  }
  // Taken right after the header; the seeks below count from here, however much a decoder has
  // read.
  uint32_t position = 0;
  StreamGetPosition(stream, &position);
  // A triple running past the stream is damage: nothing of it is read or skipped.
  if (const int32_t short_ = CheckAvailable(stream, padded)) {
    *error = short_;
    return 0;
  }
  if (skip) {
    *error = StreamSeekByte(stream, position + padded, 0);
    return 0;
  }
  // A size already in the blob is kept and also steers the DIB and metafile decoders; one zero
  // side counts as unknown.
  const bool sizeKnown = blob->width != 0 && blob->height != 0;
  PlatformPicturePtr picture;
  int32_t result = 0;
  try {
    if (tripleKey == kImageFileKey) {
      // Read into a temporary blob, so the caller's blob stays untouched if decoding fails. The
      // next reset takes over the raw pointer the temporary holds, which is null after a failure.
      PictureBlob read{blob->width, blob->height, nullptr};
      result = OS_Picture_ReadFromStream(stream, &read, size);
      picture.reset(Picture(&read));
    } else if (tripleKey == kDIBKey) {
      MemRef dib = kNullMemRef;
      result = Porvane_ReadDIBBlock(stream, &dib);
      // Tests the handle and not the result, so a block that came with an error is still tried and
      // then freed.
      if (dib) {
        picture = sizeKnown ? OS_Picture_CreateFromDIBSized(dib, blob->width, blob->height) : OS_Picture_CreateFromDIB(dib);
        GMem_DisposeHandle(dib);
        if (!picture && !result) result = kFileErr_NewerData;
      }
    } else if (tripleKey == kEMFKey) {
      MemRef metafile = kNullMemRef;
      result = OS_EMF_ReadFromStream(stream, size, &metafile);
      if (metafile) {
        picture = OS_Picture_CreateFromEnhMetafile(metafile, sizeKnown ? blob->width : 0, sizeKnown ? blob->height : 0);
        GMem_DisposeHandle(metafile);
        if (!picture && !result) result = kFileErr_NewerData;
      }
    } else {
      result = kFileErr_NewerData;
    }
  } catch (...) {
    picture = nullptr;
    if (!result) result = kFileErr_Malformed;
  }
  // Bytes that are no picture inside a sound triple cost the picture, not the document.
  if (result == kFileErr_Malformed || result == kPNGLockError) result = kFileErr_NewerData;
  // A fatal error returns at once, without moving the stream to the end of the triple.
  if (File_ErrorIsFatal(result)) {
    *error = result;
    return 0;
  }
  if (picture && transparentColor) picture->MakeColorTransparent(transparentColor);
  // With position 100 and padded 16 the stream ends up at 116 even if the decoder stopped at 105,
  // so the next triple can be read whether or not this one gave a picture.
  const int32_t seek = StreamSeekByte(stream, position + padded, 0);
  if (!picture) {
    *error = result ? result : seek;
    return 0;
  }
  // SetBlobPicture overwrites the size with the pixel size, so a known one is saved and put back:
  // a blob of 200 x 100 that receives 400 x 200 pixels stays 200 x 100.
  const int32_t width = blob->width, height = blob->height;
  SetBlobPicture(blob, std::move(picture));
  if (sizeKnown) {
    blob->width = width;
    blob->height = height;
  }
  *error = seek;
  *key = tripleKey;
  return 1;
}

// A null stream only measures: size is set and nothing is written. It is also set when the write
// itself then fails.
int32_t OS_Picture_WriteToStream(StreamID stream, const PictureBlob* blob, uint32_t* size) {
  *size = 0;
  PlatformPicture* picture = Picture(blob);
  if (!picture) return kFileErr_Malformed;
  const QByteArray& png = picture->GetPNG();
  if (png.isEmpty()) return kPNGLockError;
  *size = static_cast<uint32_t>(png.size());
  return stream ? StreamWriteBytes(stream, png.constData(), *size) : 0;
}

// A missing picture and a DIB that could not be made give the same error, and nothing is written
// in either case.
int32_t OS_Picture_WriteAsDIB(StreamID stream, const PictureBlob* blob) {
  const PlatformPicture* picture = Picture(blob);
  const MemRef dib = picture ? picture->CreateDIB(SketchBackground()) : kNullMemRef;
  if (!dib) return kDIBWriteError;
  const int32_t result = Porvane_WriteDIBBlock(stream, dib);
  GMem_DisposeHandle(dib);
  return result;
}

int OS_Picture_Equals(const PictureBlob* a, const PictureBlob* b) {
  // Two blobs that both lack a picture are equal here, as are two null blobs. A null blob against
  // an empty one falls through to 0.
  if (a == b || (a && b && a->platformPicture == b->platformPicture)) return 1;
  const PlatformPicture *pa = Picture(a), *pb = Picture(b);
  if (!pa || !pb) return 0;
  try {
    return pa->Equals(*pb) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int OS_Picture_LockPixels(PictureBlob* blob, OS_PixelLock* lock) {
  *lock = OS_PixelLock{};
  const PlatformPicture* picture = Picture(blob);
  if (!picture) return 0;
  try {
    const PictureLock pixels(*picture);
    // The pointer is used after the local lock has ended, so it relies on the picture keeping its
    // pixels in place. Replacing or disposing the blob's picture makes it invalid.
    lock->bits = reinterpret_cast<const uint8_t*>(pixels.Row(0));
    lock->width = pixels.Width();
    lock->height = pixels.Height();
    lock->stride = pixels.Stride();
    return 1;
  } catch (...) {
    return 0;
  }
}

void OS_Picture_UnlockPixels(OS_PixelLock* lock) { *lock = OS_PixelLock{}; }

// Frees the picture but not the blob, and leaves width and height as they were. The pointer is
// cleared, so a second call does nothing.
void OS_Picture_Dispose(PictureBlob* blob) {
  if (!blob) return;
  PlatformPicturePtr owned(Picture(blob));
  blob->platformPicture = nullptr;
}

void OS_Picture_SetGenus(PictureBlob* blob, int32_t genus) {
  if (PlatformPicture* picture = Picture(blob)) picture->SetGenus(genus);
}

// An exception while drawing ends here; the caller gets no sign of it.
void OS_Picture_Render(OS_DrawingWindow* window, const PictureBlob* blob, const AffineTransform* transform,
                       float opacity) {
  const PlatformPicture* picture = Picture(blob);
  if (!picture || !transform) return;
  try {
    picture->Draw(window, *transform, opacity);
  } catch (...) {
  }
}

// Outside any namespace: the resource initialiser must be reached from the global one.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

int OS_PictureRes_LoadPlatformPicture(int32_t id, PictureBlob* blob) {
  // The static initialiser registers the Qt resources on the first call and not again.
  static const bool initialised = (InitPictureResources(), true);
  (void)initialised;
  const QByteArray name = QByteArrayLiteral("IDR_PICICONRES_") + PicRes_GetResourceName(id) + ".png";
  const std::unique_ptr<ResourceImage> resource = LoadResourceImage(name.constData(), "pictures");
  if (!resource) return 0;
  PlatformPicturePtr picture = OS_Picture_CreateFromImage(resource->image, true);
  if (!picture) return 0;
  SetBlobPicture(blob, std::move(picture));
  return 1;
}

// Recolours a clone, so the source keeps its colours. The caller owns the new blob and its
// picture; null means nothing was made.
PictureBlob* OS_Picture_Duplicate(const PictureBlob* blob, OS_Color color) {
  const PlatformPicture* source = Picture(blob);
  if (!source) return nullptr;
  try {
    PlatformPicturePtr copy = OS_Picture_ClonePlatformPicture(*source);
    if (!copy || !copy->Recolor(color)) return nullptr;
    auto* duplicate = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "OS_Picture_Duplicate"));
    if (!duplicate) return nullptr;
    *duplicate = PictureBlob{};
    SetBlobPicture(duplicate, std::move(copy));
    return duplicate;
  } catch (...) {
    return nullptr;
  }
}

PictureBlob* OS_Picture_CreateBlank(int32_t width, int32_t height) {
  // Both sides must lie in 1 to kMaxPictureSide; this is tested before any memory is asked for.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return nullptr;
  auto picture = std::make_unique<PlatformPicture>(width, height);
  if (!picture->IsValid()) return nullptr;
  auto* blob = static_cast<PictureBlob*>(Porv_malloc(sizeof(PictureBlob), "OS_Picture_CreateBlank"));
  if (!blob) return nullptr;
  *blob = PictureBlob{};
  SetBlobPicture(blob, std::move(picture));
  return blob;
}

// Crops to the polygon's bounding box in whole pixels, cut to the source. Vertices from x 2.3 to
// 7.1 give left 2, right 8 and a width of 6. Source and destination must hold different pictures,
// since replacing the destination's deletes the old one.
int OS_Picture_CropToPolygon(const PictureBlob* source, PictureBlob* destination, int32_t count,
                             const DPoint* vertices, DPoint* origin) {
  const PlatformPicture* from = Picture(source);
  if (!from || !destination || count < 3 || !vertices) return 0;
  double minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
  for (int32_t i = 1; i < count; ++i) {
    minX = std::min(minX, vertices[i].x);
    maxX = std::max(maxX, vertices[i].x);
    minY = std::min(minY, vertices[i].y);
    maxY = std::max(maxY, vertices[i].y);
  }
  // A NaN would pass through std::clamp, and casting it to an integer is undefined.
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return 0;
  const auto clampTo = [](double v, int32_t limit) {
    return static_cast<int32_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  const int32_t left = clampTo(std::floor(minX), from->GetWidth()), right = clampTo(std::ceil(maxX), from->GetWidth());
  const int32_t top = clampTo(std::floor(minY), from->GetHeight()), bottom = clampTo(std::ceil(maxY), from->GetHeight());
  // Happens when the polygon lies wholly outside the picture or has no extent on one axis; the
  // destination is left alone.
  if (right <= left || bottom <= top) return 0;
  try {
    PlatformPicture* target = Picture(destination);
    // A destination that already has the right size is drawn into as it is, which saves an
    // allocation when the same crop is repeated.
    if (!target || target->GetWidth() != right - left || target->GetHeight() != bottom - top) {
      auto blank = std::make_unique<PlatformPicture>(right - left, bottom - top);
      if (!blank->IsValid()) return 0;
      SetBlobPicture(destination, std::move(blank));
      target = Picture(destination);
    }
    *origin = DPoint{static_cast<double>(left), static_cast<double>(top)};
    target->DrawCroppedFrom(*from, count, vertices, *origin);
    return 1;
  } catch (...) {
    return 0;
  }
}
