// Logical incidence: whether a point lies on an object by construction (an endpoint of a
// segment, a point made on a path, an intersection of the two), as opposed to happening to
// lie there now.
#pragma once

#include "gobjdefs/gobj.h"

// Whether the point lies on the object by the relations of either, or, for two images by
// the same transformation, by those of their pre-images. Fatal for a non-point.
int GObj_LogicallyContainsPoint(GObj gobj, GObj point);
// Same relation, a transformation, the same number of parents, the same parents in every
// position but the first, and equal data threads.
int GObj_AreEquivalentConstructions(GObj a, GObj b);
