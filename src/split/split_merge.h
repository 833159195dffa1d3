// Splitting and merging points, in the least form the dependency order needs until splitting
// and merging exist: putting an object's descendants back after their parents once the
// object has moved down the list.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// After the object moved down the object list, moves every descendant that now lies before
// it to after it, keeping their order, so that every object follows its parents again.
// Strings them on their chain links meanwhile, under debug lock 0.
void SplitMerge_MoveChildrenAfterParents(GObj gobj, int32_t recursive, int32_t flags);
