// The relation that computes polygons.
#pragma once

#include "gobjdefs/gobj.h"

// Polygon_C: vertex i at the location of parent i. A parent that is no point (a damaged
// document) leaves the polygon undefined with its last vertices.
void polygonConstraint(GObj polygon, const GObj* parents);
