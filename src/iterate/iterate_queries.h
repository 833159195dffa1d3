// What the commands ask of iterations.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Whether an iteration may start from the object: a free point, a point on a path, or a
// parameter.
int Iterate_IsEligiblePreImage(GObj gobj);
// Whether the object is an iterated image of a point under a single map: the objects on
// which a point at the final iterate can be constructed.
int IterateUI_IsPointIterateImage(GObj gobj);
// Whether the selection holds an iteration whose depth can grow (increase 1) or shrink:
// its map is not driven by a depth parameter, and several maps stop at depth 20.
int SelectionsContainIncrementableIterations(int32_t increase);

// The properties of an iterated map that keys and commands change on the selection.
constexpr int32_t kIterateProperty_Depth = 0;        // the value is added to the depth
constexpr int32_t kIterateProperty_Rerandomize = 2;  // a new seed, or randomising switched on
// Applies the property to the maps of the selected iterated images and iterated-values
// tables, each map once; whether any map changed. A depth is only applied while it stays
// above 0 (and, with several maps, at most 20).
int Iterate_ApplyPropertyToAllSelectedMaps(int32_t property, int32_t value);
