// The secondary geometry of straights and axes, recomputed from p1 and p2 after every change.
#pragma once

#include "gobjdefs/gobj.h"

// dx, dy, the slope, the visible ends, the bounds and the second bounds from p1 and p2, by the
// functional genus (segment, ray, line or axis). Coincident points clear the defined flag and
// change nothing else. Another functional genus is fatal.
void updateSecondaryStraightGeometry(GObj straight);
// The same for a caller that holds the record.
void updateSecondaryStraightRecordGeometry(GObjRecord* straight);
// Sets p1 and p2, then the same.
void Straight_SetEnds(GObjRecord* straight, double x1, double y1, double x2, double y2);
