// Spatial order for keyboard navigation: the eligible objects of the current sketch ordered
// greedily, each the nearest (by the caller's distance) to the one before it, starting from
// the one nearest the starting place.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct SpaceSortOps {
  // Whether the object takes part.
  bool (*eligible)(GObj gobj, void* context);
  // The distance from an object (none: the starting place) to another.
  int32_t (*distance)(GObj from, GObj to, void* context);
  // On equal distances, true makes the candidate the new best.
  bool (*prefer)(GObj from, GObj candidate, GObj best, void* context);
};

// Requests.
constexpr int32_t kSpaceSort_First = 0;
constexpr int32_t FetchNext_SpaceSortRequest = 1;  // the object after *ioObject, wrapping to the first
constexpr int32_t kSpaceSort_NextOrNone = 2;       // the object after *ioObject, none after the last
constexpr int32_t kSpaceSort_Chain = 3;            // every eligible object chained through chainLink

// Answers the request in *ioObject (none when nothing is eligible). Requests 1 and 2 need an
// eligible *ioObject; request 3 needs debug lock 0 held and leaves the first in *ioObject.
void SpaceSort(const SpaceSortOps* ops, void* context, int32_t request, GObj* ioObject);
