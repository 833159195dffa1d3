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

// Reads the picture as the graph of a function: its horizontal extent in the sketch is cut
// into min(capacity, extent in sketch pixels) equal columns, and each column takes the
// smallest sketch y of the centres of the opaque pixels (alpha at least 127) that fall in
// it; columns without one stay undefined. The first capacity flags are cleared first.
// Whether it worked: not for an undefined picture, one whose pixels cannot be read, or
// fewer than 2 columns. Outputs are in sketch pixels.
int PictureGObj_SampleAsFunction(GObj picture, int32_t unused, int32_t capacity, int32_t* countOut, double* valuesOut,
                                 int32_t* definedOut, double* leftXOut, double* columnWidthOut);
