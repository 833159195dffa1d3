// A picture read along its top edge, for functions made from drawings.
#include <algorithm>
#include <cmath>

#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_pixels.h"
#include "porvane/blob_library.h"
#include "porvane/os/os_pictures.h"
#include "porvane/porv_init.h"

namespace {

// A bucket index held inside the buckets: rounding at the picture's right edge can land one
// past the last.
int32_t Bucket(double position, int32_t count) {
  // Written as a negated comparison so that NaN also lands in bucket 0 and never reaches the
  // integer cast. With 10 buckets, 9.7 gives 9, and both 10.0 and 12.3 are held at 9.
  if (!(position >= 0)) return 0;
  return position >= count ? count - 1 : static_cast<int32_t>(position);
}

}  // namespace

// Walks the locked pixels row by row, carrying each pixel centre through the picture's transform,
// and keeps the least y per bucket. A bucket that meets no opaque pixel keeps setFlags 0 and its
// value unwritten, so callers must test the flag first.
int PictureGObj_SampleTopOutline(GObj picture, int32_t, int32_t bucketLimit, int32_t* bucketCount, double* values,
                                 int32_t* setFlags, double* leftX, double* bucketWidth) {
  for (int32_t i = 0; i < bucketLimit; i++) setFlags[i] = 0;
  *bucketCount = 0;
  const GObjRecord* rec = GObj_Deref(picture);
  const PictureKindData* data = Picture_Data(picture);
  if (!rec->defined || data->image <= 0 || !gGlobalBlobLibrary) return 0;
  auto* blob = static_cast<PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, data->image));
  OS_PixelLock lock;
  if (!blob || !OS_Picture_LockPixels(blob, &lock)) return 0;
  double left = data->corners[0].x, right = left;
  for (const DPoint& c : data->corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
  }
  const double range = right - left;
  *leftX = left;
  DPoint p[3] = {{0, 0}, {1, 0}, {0, 1}};
  Affine_Transform(p, p, 3, &data->transform);
  const DPoint step{p[1].x - p[0].x, p[1].y - p[0].y};
  // The widest horizontal step of one pixel, along a row or down a column. A picture turned a
  // quarter has no x step along its rows, so the column step supplies it. A 300 wide extent with u
  // 1 and a limit of 100 gives 100 buckets, each 3 wide.
  const double u = std::max(std::fabs(p[1].x - p[0].x), std::fabs(p[2].x - p[0].x));
  // One bucket per pixel width of the extent, at most the limit; fewer than two say nothing.
  const double fit = u > 0 ? range / u : 0;
  int32_t buckets = 0;
  if (std::isfinite(fit) && fit > bucketLimit)
    buckets = bucketLimit;
  else if (std::isfinite(fit) && fit >= 2)
    buckets = static_cast<int32_t>(fit);
  if (buckets < 1 || !(range > 0)) {
    OS_Picture_UnlockPixels(&lock);
    return 0;
  }
  *bucketCount = buckets;
  *bucketWidth = range / buckets;
  const double perX = buckets / range;
  const auto store = [&](int32_t bucket, double y) {
    if (!setFlags[bucket] || y < values[bucket]) values[bucket] = y;
    setFlags[bucket] = 1;
  };
  // The transform is affine, so only the row's first centre is transformed and later ones add a
  // constant step.
  for (int32_t r = 0; r < lock.height; r++) {
    DPoint centre{0.5, r + 0.5};
    Affine_Transform(&centre, &centre, 1, &data->transform);
    double y = centre.y, position = perX * (centre.x - left);
    int32_t bucket = Bucket(position, buckets);
    bool found = false;
    double least = 0;
    const auto* row = reinterpret_cast<const uint32_t*>(lock.bits + static_cast<intptr_t>(r) * lock.stride);
    for (int32_t x = 0; x < lock.width; x++) {
      if (row[x] > kPictureOpaquePixel && (!found || y < least)) {
        least = y;
        found = true;
      }
      y += step.y;
      position += perX * step.x;
      const int32_t next = Bucket(position, buckets);
      // Flushes the finished run when the next centre changes bucket, and at the last column,
      // where no further change would flush it.
      if (next != bucket || x == lock.width - 1) {
        if (found) store(bucket, least);
        found = false;
        bucket = next;
      }
    }
  }
  OS_Picture_UnlockPixels(&lock);
  return 1;
}
