// The relations that compute circles and circle interiors.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Circle_C: centred on the first point, through the second.
void circleConstraint(GObj circle, const GObj* parents);
// The same for a caller that holds the record and its parents' records (count of them, none
// null): GObj_constrainRecord has looked them up for their defined flags.
void Circle_ConstrainRecord(GObjRecord* circle, const GObjRecord* const* parents, int32_t count);
// CircleRadius_C: centred on the point, with the length of a segment or a measured distance
// in the sketch's distance unit.
void circleRadiusConstraint(GObj circle, const GObj* parents);
// CircleInterior_C: the disc of its circle.
void circleInteriorConstraint(GObj interior, const GObj* parents);
