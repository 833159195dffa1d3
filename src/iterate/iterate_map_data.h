// Iteration maps, in the least form object descriptions and notation need until iteration
// exists: the map's record, which its relations are to fill. The map's parents are the depth
// parameter (parametric depth only), the n pre-images, then the n images of each of the m
// maps in turn.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct MapKindData {
  uint16_t preImageCount;  // n
  uint16_t mapCount;       // m
  uint32_t depth;
  uint32_t finalIterationOnly;
  uint32_t randomize;
  uint32_t randomSeed;
  uint32_t imageCount;
  MemRef locationBuffer;
  uint32_t locationBufferSize;
};

constexpr uint32_t kMapRecordBytes = kGObjHeaderBytes + sizeof(MapKindData);

inline MapKindData* Map_Data(GObj map) { return GObj_KindData<MapKindData>(map); }
