// Running an iteration: building a map, its images and its table from a mapping, the map's
// drive chain, and the map's constraint, which moves the pre-images to their images level
// by level, recomputes the chain at every step, records samples and table rows, and puts
// everything back.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// Builds a map of the mapping thread (n x (m + 1) cells: the pre-images, then the images of
// each map; consumed), its images and, with tabulate, its table; unless speculative, prunes
// the drive chain and records one undo step. The out flags say what kinds of images were
// possible and whether there were values to tabulate. None when the pre-images depend on
// each other, nothing could be imaged or memory is refused; nothing is left behind then.
GObj iterMap_construct(WebThread mapping, GObj depthParameter, uint16_t n, uint16_t m, uint32_t depth,
                       uint32_t finalIterationOnly, int nonPointImagesOnly, int tabulate, uint32_t randomize,
                       int speculative, int* outNonPointImageMade, int* outPointImageMade, int* outTableMade);
// The parents of a new map: the depth parameter, the mapping, then every descendant of the
// pre-images that is not free, in dependency order. The mapping thread is disposed. None
// when a pre-image depends on another or memory is refused.
WebThread iterMap_prepareThreads(GObj depthParameter, uint16_t n, uint16_t m, WebThread* mapping);
// Every descendant of the pre-images chained from first (through chainLink; debug lock 0
// held by the caller), in dependency order, chained the same way; *count of them. None with
// *conflicting set when a pre-image descends from another.
GObj GetPreImageAffectList(GObj first, GObj* conflicting, int32_t* count);
// Makes the images (and table) of a new map; 0 when nothing could be made.
int CreateIterImages(GObj map, int nonPointImagesOnly, int speculative, int tabulate, int* outNonPointImageMade,
                     int* outPointImageMade, int* outTableMade);
// Deletes the map with its images and table, and frees them.
void iterMap_disposeConstruction(GObj map);

// The constraints of IterateMap_C and IterateMapByParametricDepth_C.
void iterateMapConstraint(GObj map, const GObj* parents);
void iterateMapByParametricDepthConstraint(GObj map, const GObj* parents);
// The depth a parameter asks for: 0 when it has no finite value or a negative one, at most
// the maximum iterated images, truncated, and at most 20 with several maps.
uint32_t Iterate_DepthFromParameter(GObj parameter, uint32_t mapCount);

// What the run does with the images that are points on paths: 0 measures the bytes their
// locations take, 1 saves them, 2 moves the points to random locations, 3 restores them.
constexpr int32_t kPostImage_Measure = 0;
constexpr int32_t kPostImage_Save = 1;
constexpr int32_t kPostImage_Randomize = 2;
constexpr int32_t kPostImage_Restore = 3;
int32_t postImagePointOnPathAction(GObj map, int32_t purpose);
// Whether an image of the map (1-based) other than the first is a pre-image that comes
// before it in the mapping, so the pre-images must move through the scratch row.
int iterMap_imagesOverlapPreImages(GObj map, int32_t mapIndex);
// Steps the last run of a map counted (tests).
int64_t iterMap_Debug_LastRunSteps();
