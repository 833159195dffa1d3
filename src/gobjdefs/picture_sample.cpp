// A picture read as the graph of a function, for data functions.
#include <algorithm>
#include <cmath>

#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "porvane/blob_library.h"
#include "porvane/os/os_pictures.h"
#include "porvane/porv_init.h"

int PictureGObj_SampleAsFunction(GObj picture, int32_t, int32_t capacity, int32_t* countOut, double* valuesOut,
                                 int32_t* definedOut, double* leftXOut, double* columnWidthOut) {
  for (int32_t i = 0; i < capacity; i++) definedOut[i] = 0;
  *countOut = 0;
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
  const double extent = right - left;
  // One column per sketch pixel of the extent, at most capacity.
  const double fit = std::floor(extent);
  const int32_t columns = fit >= capacity ? capacity : fit >= 0 ? static_cast<int32_t>(fit) : 0;
  if (columns < 2 || !std::isfinite(extent)) {
    OS_Picture_UnlockPixels(&lock);
    return 0;
  }
  const double width = extent / columns;
  const AffineTransform& t = data->transform;
  for (int32_t py = 0; py < lock.height; py++) {
    for (int32_t px = 0; px < lock.width; px++) {
      if (OS_Picture_GetPixelAddress(&lock, px, py) <= 0x7EFFFFFFu) continue;
      const double cx = px + 0.5, cy = py + 0.5;
      const double x = t.a * cx + t.b * cy + t.tx;
      const double y = t.c * cx + t.d * cy + t.ty;
      const double at = std::floor((x - left) / width);
      const int32_t column = at < 0 ? 0 : at >= columns ? columns - 1 : static_cast<int32_t>(at);
      if (!definedOut[column] || y < valuesOut[column]) {
        valuesOut[column] = y;
        definedOut[column] = 1;
      }
    }
  }
  OS_Picture_UnlockPixels(&lock);
  *countOut = columns;
  *leftXOut = left;
  *columnWidthOut = width;
  return 1;
}
