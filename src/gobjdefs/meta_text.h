// Text objects' inline edit frames, in the least form hit testing needs until calculations
// show their inline editors: no object has an inline edit frame.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// Whether the point lies inside the calculation's inline edit frame; *outPart names the part.
int MetaTextGObj_MouseInInlineEditFrame(GObj calculation, INT_Point point, int32_t* outPart);
