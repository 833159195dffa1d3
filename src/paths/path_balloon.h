// The balloon placer of path objects, in the least form the basic kinds need until balloons
// are placed where a path crosses the sketch's window: the placement of the default placer,
// which keeps the balloon on the visible part of the object's bounds.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

int PathSketchRectIntersection_BalloonPlacer(GObj gobj, int32_t placement, INT_Point* out);
