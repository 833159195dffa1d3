// The archives of picture objects: the placement (the transform, or in documents before file
// version 5 the bounds rectangle) and the frame and pixel sizes.
#include <cstddef>
#include <cstring>

#include "books/archive_request.h"
#include "gobjdefs/generic_kind_methods.h"
#include "books/gobj_archive_info.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"

namespace {

constexpr int32_t kAffineGeomBytes = 48;  // a, b, tx, c, d, ty
constexpr int32_t kSizeArchiveBytes = 16;  // frame width, frame height, pixel width, pixel height
constexpr int32_t kFirstAffineFileVersion = 5;
constexpr int32_t kLastRepairedFileVersion = 4;
constexpr int32_t kFirstSizedFileVersion = 3;
constexpr int32_t kTransformOffset = static_cast<int32_t>(kGObjHeaderBytes + offsetof(PictureKindData, transform));
constexpr int32_t kSizesOffset = static_cast<int32_t>(kGObjHeaderBytes + offsetof(PictureKindData, frameWidth));

int32_t AffineGeomArchConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external) {
  if (fromExternal && external->size != kAffineGeomBytes)
    Porvane_Assert(0, 0,
                   "FYI: AffineGeomArchConvert() handed an external archive that's not the right size. This means the "
                   "data source is likely corrupt, unless a later version has extended affine geometry!.");
  Archive_ConvertDoubles(destination, source, 6, fromExternal);
  return 0;
}

// The external side of a request, or null between live data and an internal image.
const ArchiveSpec* ExternalSide(const ArchiveRequest* request) {
  if (request->iSource.archiveType == kArchive_External) return &request->iSource;
  if (request->oDest.archiveType == kArchive_External) return &request->oDest;
  return nullptr;
}

GObj LiveObject(const ArchiveSpec& side) {
  return side.archiveType == kArchive_Intrinsic && side.data.intrinsicType == kIntrinsic_GObj
             ? static_cast<GObj>(side.info.reference)
             : kNullMemRef;
}

// Older documents keep the corners' box: written without the growth of the bounds, read back
// into the transform.
int32_t BoundsGeometry(ArchiveRequest* request) {
  const GObj writing = LiveObject(request->iSource), reading = LiveObject(request->oDest);
  if (writing) {
    GObjRecord* rec = GObj_Deref(writing);
    const INT_Rect bounds = rec->bounds;
    rec->bounds = INT_Rect{static_cast<INT_Coord>(bounds.left + 4), static_cast<INT_Coord>(bounds.top + 4),
                           static_cast<INT_Coord>(bounds.right - 4), static_cast<INT_Coord>(bounds.bottom - 4)};
    const int32_t result = GenericKind_BoundsGeomArchive(request, writing);
    GObj_Deref(writing)->bounds = bounds;
    return result;
  }
  const int32_t result = GenericKind_BoundsGeomArchive(request, reading);
  if (reading && !File_ErrorIsFatal(result) && request->iRequest == kArchiveOp_Convert) {
    const INT_Rect box = GObj_Deref(reading)->bounds;
    PictureGObj_SetTransformFromRect(reading, box.left, box.top, box.right, box.bottom);
  }
  return result;
}

int32_t Get32(const uint8_t* p) { return static_cast<int32_t>(LE_Get32(p)); }
bool Plausible(int32_t v) { return v >= 1 && v <= 5000; }
bool FitsRecord(int32_t v) { return v >= 0 && v <= 32767; }

int32_t PictureSizes_ReadWrite(int32_t mode, void* address, int32_t* sizeInOut, const ArchiveVersionInfo* destination,
                               uint8_t* bytes, int32_t* bytesRemaining, const ArchiveVersionInfo* source) {
  auto* live = static_cast<PictureInitData*>(address);
  switch (mode) {
    case kArchiveRW_Size:
      *sizeInOut = kSizeArchiveBytes;
      return 0;
    case kArchiveRW_Read: {
      if (*bytesRemaining < kSizeArchiveBytes) return kArchiveErr_Malformed;
      int32_t v[4] = {Get32(bytes), Get32(bytes + 4), Get32(bytes + 8), Get32(bytes + 12)};
      *bytesRemaining -= kSizeArchiveBytes;
      if (source && source->fileVersion <= kLastRepairedFileVersion) {
        const bool frame = Plausible(v[0]) && Plausible(v[1]), pixels = Plausible(v[2]) && Plausible(v[3]);
        if (!pixels && frame) {
          v[2] = v[0];
          v[3] = v[1];
        } else if (!pixels) {
          Porvane_Assert(0, 0, "FYI: Zeroing out bogus original + current pixel dimensions. Pray for downstream "
                               "reconstruction.");
          v[0] = v[1] = v[2] = v[3] = 0;
        }
      }
      // The record holds 16-bit sizes: larger ones are damage, not a picture to cut down.
      for (const int32_t value : v)
        if (!FitsRecord(value)) return kArchiveErr_Malformed;
      *live = PictureInitData{static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
                              static_cast<int16_t>(v[3])};
      return 0;
    }
    case kArchiveRW_Write: {
      if (*bytesRemaining < kSizeArchiveBytes) return kArchiveErr_Malformed;
      const int16_t v[4] = {live->frameWidth, live->frameHeight, live->pixelWidth, live->pixelHeight};
      for (int32_t i = 0; i < 4; ++i) LE_Put32(bytes + 4 * i, static_cast<uint32_t>(int32_t{v[i]}));
      *bytesRemaining -= kSizeArchiveBytes;
      // Documents before version 3 have no place for pictures: the object is left out.
      return destination && destination->fileVersion < kFirstSizedFileVersion ? kFileErr_NotStorable : 0;
    }
    default:
      Porvane_Assert(0, 2, "Unknown request type in PictureSizes_ReadWrite");
      return 0;
  }
}

}  // namespace

int32_t PictureKind_ArchiveGeometry(ArchiveRequest* request, GObj) {
  const ArchiveSpec* external = ExternalSide(request);
  if (external && external->info.version.fileVersion < kFirstAffineFileVersion) return BoundsGeometry(request);
  return GenericKind_FixedGeomArchive(request, kTransformOffset, kAffineGeomBytes, AffineGeomArchConvert,
                                      PictureGObj_UpdateCornersAndBounds);
}

int32_t PictureKind_NGArchive(ArchiveRequest* request, GObj) {
  return ArchiveNGReadWriteUtil(request, PictureSizes_ReadWrite, static_cast<int32_t>(sizeof(PictureInitData)),
                                kSizesOffset);
}

int32_t PictureKind_SaveHook(GObj picture, uint16_t, GObjArchiveInfo* info, int after, void*) {
  // The older formats cannot hold the image of a picture that owns one; images of other
  // pictures are stored as their construction and are made again on reading.
  constexpr int32_t kFirstPictureFileVersion = 5;
  constexpr int32_t kNotStorable = 13;
  if (after != 0 || !info) return 0;
  if (!Picture_IsTransformImage(GObj_Deref(picture)->relation) && info->componentVersion < kFirstPictureFileVersion)
    return kNotStorable;
  return 0;
}
