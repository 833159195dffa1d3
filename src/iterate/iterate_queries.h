// What the commands ask of iterations, in the least form they need until maps and iterated
// images exist.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Whether an iteration may start from the object: points are the pre-images an iteration
// maps.
int Iterate_IsEligiblePreImage(GObj gobj);
// Whether the object is the point image of an iteration. Least form: no iteration has
// images yet.
int IterateUI_IsPointIterateImage(GObj gobj);
// Whether the selection holds an iteration whose depth can grow (increase 1) or shrink.
// Least form: no iteration exists yet.
int SelectionsContainIncrementableIterations(int32_t increase);

// The properties of an iterated map that keys and commands change on the selection.
constexpr int32_t kIterateProperty_Depth = 0;        // the value is added to the depth
constexpr int32_t kIterateProperty_Rerandomize = 2;  // a new seed, or randomising switched on
// Applies the property to the maps of the selected iterated images and iterated-values
// tables, each map once; whether any map changed. A depth is only applied while it stays
// above 0. Least form: no map exists yet, so nothing changes.
int Iterate_ApplyPropertyToAllSelectedMaps(int32_t property, int32_t value);
