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
