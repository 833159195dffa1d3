// Angle markers, in the least form the roles need: a marker's parents are the three points
// of its angle, the vertex in the middle.
#include "paths/angle_marker.h"

GObj AngleMarker_GetAngleVertex(GObj marker) { return GObj_GetParent(marker, 1); }
