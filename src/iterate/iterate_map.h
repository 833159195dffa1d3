// The iteration map kind: creation with its depth limits, the kind archive, the image count
// of a depth, and the reallocation of the images' buffers when the depth changes.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "iterate/iterate_map_data.h"

struct ArchiveRequest;

// The largest depth of a map with two or more maps; the walk over the last level counts
// at most this many digits.
constexpr uint32_t MAX_MULTIMAP_DEPTH = 20;
// Bytes of the internal and external forms of a map archive.
constexpr int32_t kMapArchiveBytes = 24;
// What an image count that does not fit a 32-bit signed integer counts as: more than any
// maximum.
constexpr int64_t kIterateCountTooLarge = int64_t{0x7FFFFFFF} + 1;

// Samples per iterated image at the depth: depth with one map, else m + m^2 + ... + m^depth,
// saturated at kIterateCountTooLarge.
int64_t Iterate_CountImagesForDepth(uint32_t depth, uint32_t mapCount);
// The preference maximum iterated images: the largest image count of any map and the largest
// depth of a single map.
uint32_t Iterate_MaxIteratedImages();
// The depth a new map of m maps takes when asked for the depth.
uint32_t Iterate_ClampDepth(uint32_t depth, uint32_t mapCount);

// Kind slots of MapKind.
int MapKind_postAllocInit(GObj map, void* creationData);
void MapKind_preDispose(GObj map);
int32_t MapKind_NGArchive(ArchiveRequest* request, GObj map);
int32_t IterateMapKind_GetFormattingPotential_UTIL(GObj map);
void MapKind_DEBUG_Describe(int32_t logFile, GObj map);

// Resizes the buffers of the map's images (and the rows of its table) for the depth, which
// the map then keeps. Lowers *depth while the image count exceeds the maximum or memory is
// refused (down to 0, which always succeeds); 1 when the depth asked was reached.
int iterMap_reallocateDepth(GObj map, uint32_t* depth);
// Gives the image a buffer of count samples (none for 0), releasing the old one; 0 when
// memory is refused (the old buffer stays).
int allocateIterImageBuffers(GObj image, uint32_t count);
// Clears the pending values of every image of the map.
void iterMap_clearPendingImageUpdates(GObj map);
// Where the map's images begin in its parents thread: after the depth parameter, if any,
// and the mapping.
int32_t iterMap_FirstChainCell(GObj map);
// Consecutive buffer failures of all maps (tests).
int16_t iterMap_Debug_AllocationFailures();
void iterMap_Debug_ResetAllocationFailures();
// For recorded scripts: the genus parent i of the map must have. The depth parameter and
// values are UniMeasure_Genus, points Point_Genus, the drive chain Object_Genus.
int32_t Iterate_FetchDynamicParentTemplateGenus_UTIL(GObj map, int32_t i);
