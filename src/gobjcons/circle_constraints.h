// The relations that compute circles and circle interiors.
#pragma once

#include "gobjdefs/gobj.h"

// Circle_C: centred on the first point, through the second.
void circleConstraint(GObj circle, const GObj* parents);
// CircleRadius_C: centred on the point, with the length of a segment or a measured distance
// in the sketch's distance unit.
void circleRadiusConstraint(GObj circle, const GObj* parents);
// CircleInterior_C: the disc of its circle.
void circleInteriorConstraint(GObj interior, const GObj* parents);
