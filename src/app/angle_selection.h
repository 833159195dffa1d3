// Turning a selection of two rays or segments that meet at an end into the three points of
// the angle they make, for the commands that take an angle as three points.
#pragma once

// Whether the selection (exactly two rays or segments, and at most one point) was replaced
// by the angle's first arm point, vertex and second arm point, selected in that order. Until
// missing points can be constructed, the three must be points the two straights are defined
// by; otherwise nothing changes.
int UIC_Replace2RayOrSegSelectionWith3PtAngle();
