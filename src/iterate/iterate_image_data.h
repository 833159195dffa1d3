// Iterated images: one per iterated object of a map, holding the object's state at every
// step of the map's last run as samples laid out by the vector server of the object's
// vector type. Parents: the iterated object, then the map.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct VectorServerRow;
struct GObjRecord;
struct VectorRecordExtra;
using IterateAppendProc = unsigned char* (*)(const GObjRecord* source, const void* argument, unsigned char* sample,
                                             const VectorRecordExtra* extra);

struct IterateImageData {
  uint32_t isColorized;     // each sample carries one more 32-bit colour word
  uint32_t pendingDefined;  // what the map's last run gathered
  INT_Rect pendingBounds;
  uint32_t pendingFromMap;     // the map ran and the image has not taken over yet
  uint32_t finalPointDefined;  // the last iterate of a point under a single map
  DPoint finalPoint;
  const VectorServerRow* vectorServer;
  uint32_t sampleCapacity;
  MemRef sampleBuffer;
  uint32_t sampleSize;  // the server's sample size, plus 4 when colorized
  uint8_t vectorHeader[16];
  IterateAppendProc appendProc;  // valid during a run
  unsigned char* writeCursor;    // next free byte of the locked buffer during a run
  int32_t bufferLockState;
  int32_t recordLockState;
  GObj sampledObject;  // the object whose samples these are (the iterated object)
};

constexpr uint32_t kIterateImageRecordBytes = kGObjHeaderBytes + sizeof(IterateImageData);

inline IterateImageData* IterateImage_Data(GObj gobj) { return GObj_KindData<IterateImageData>(gobj); }
