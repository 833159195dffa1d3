// Iteration maps: the record of an invisible object that holds a mapping (pre-images and,
// for each of m maps, their images), the depth and the display options, and whose
// constraint runs the whole iteration. The map's parents are the depth parameter
// (parametric depth only), the n pre-images, the n images of each of the m maps in turn,
// then the drive chain.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The creation data of a map, and its live archive form: the first six fields of the record.
struct MapCreationData {
  uint16_t preImageCount;  // n
  uint16_t mapCount;       // m
  uint32_t depth;
  uint32_t finalIterationOnly;
  uint32_t randomize;
  uint32_t randomSeed;
};
static_assert(sizeof(MapCreationData) == 20, "the live form of a map archive is 20 bytes");

struct MapKindData {
  uint16_t preImageCount;  // n
  uint16_t mapCount;       // m
  uint32_t depth;          // 0 after repeated allocation failures: no images
  uint32_t finalIterationOnly;
  uint32_t randomize;
  uint32_t randomSeed;
  uint32_t imageCount;  // samples per iterated image
  MemRef locationBuffer;
  uint32_t locationBufferSize;
};

constexpr uint32_t kMapRecordBytes = kGObjHeaderBytes + sizeof(MapKindData);

inline MapKindData* Map_Data(GObj map) { return GObj_KindData<MapKindData>(map); }
