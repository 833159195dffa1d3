// The record of picture objects (kind 16), in the least form that reading a picture as the
// graph of a function needs until pictures are built: the placement of the image in the
// sketch and the library index of its image.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/affine.h"
#include "porvane/geometry/geom_types.h"

// The data after the header of a picture.
struct PictureKindData {
  AffineTransform transform;  // image pixel coordinates (y down, origin top-left) to the sketch
  DPoint corners[4];          // the sketch positions of (0,0), (w,0), (w,h), (0,h)
  AffineTransform inverse;
  int32_t inverseValid;
  int32_t inverseStamp;
  int16_t frameWidth;
  int16_t frameHeight;
  int16_t pixelWidth;
  int16_t pixelHeight;
  int32_t image;  // 1-based index in the global blob library; 0 none
  int32_t imageChanges;
  uint32_t trackedHandles;
  int32_t storedFormat;
  int32_t animatable;
  int32_t reserved;
};

constexpr uint32_t kPictureRecordBytes = kGObjHeaderBytes + sizeof(PictureKindData);

inline PictureKindData* Picture_Data(GObj gobj) { return GObj_KindData<PictureKindData>(gobj); }

// The top outline of the picture, for a function along its top edge: its horizontal extent
// is cut into buckets, one per pixel width but at most bucketLimit, and each bucket takes the
// least sketch y of the centres of its opaque pixels (alpha 0x7F or more); buckets without
// one stay unset. The first bucketLimit flags are cleared first. 1, or 0 for a picture
// without an image, an undefined one, pixels that cannot be read, or fewer than 2 buckets.
// Outputs are in sketch pixels.
int PictureGObj_SampleTopOutline(GObj picture, int32_t unused, int32_t bucketLimit, int32_t* bucketCount,
                                 double* values, int32_t* setFlags, double* leftX, double* bucketWidth);
