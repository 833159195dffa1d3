// Logical incidence: whether a point lies on an object by construction (an endpoint of a
// segment, a point made on a path, an intersection of the two), as opposed to happening to
// lie there now; whether two objects share such a point; whether two objects are the same
// construction; and the hit test of one object at a point.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// Whether the point lies on the object by the relations of either, or, for two images by
// the same transformation, by those of their pre-images. Fatal for a non-point.
int GObj_LogicallyContainsPoint(GObj gobj, GObj point);
// Whether the two objects share a point by construction, other than the excluded one (which
// may be none); the point goes to *out. The parents of either that lie on it are looked at
// first, then the points made on either.
int GObjs_LogicallyShareCommonPoint(GObj a, GObj b, GObj excluded, GObj* out);
// Same relation, a transformation, the same number of parents, the same parents in every
// position but the first, and equal data threads.
int GObj_AreEquivalentConstructions(GObj a, GObj b);
// Whether the shown, defined object is hit at the point: within the hit tolerance of its
// bounds and accepted by its kind's hit test.
int GObj_IsHitAtPoint(GObj gobj, INT_Point point);
