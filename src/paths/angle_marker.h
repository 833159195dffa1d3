// Angle markers, in the least form the roles need until angle markers exist: the marked
// angle's vertex.
#pragma once

#include "gobjdefs/gobj.h"

// The object at the marked angle's vertex (the middle of the marker's three points), or
// none when the marker has no such parent.
GObj AngleMarker_GetAngleVertex(GObj marker);
