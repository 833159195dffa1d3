// Text baselines, in the least form magnetic snapping needs until text objects lay out their
// notation: a text without a laid-out root has its baseline at its top.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// The baselines of two texts. Fatal when either is not a text.
void GetTextGObjBaselines(GObj left, GObj right, INT_Coord* leftBaseline, INT_Coord* rightBaseline);
