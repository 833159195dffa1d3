// Iterated images, in the least form the terminal point of an iteration needs until
// iteration exists: whether the iteration's last point exists, and where it is.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

struct IterateImageData {
  int32_t terminalPointExists;
  int32_t reserved;
  DPoint terminalPoint;
};

constexpr uint32_t kIterateImageRecordBytes = kGObjHeaderBytes + sizeof(IterateImageData);

inline IterateImageData* IterateImage_Data(GObj gobj) { return GObj_KindData<IterateImageData>(gobj); }
