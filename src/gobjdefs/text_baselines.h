// Text baselines: the first line's baseline of each of two texts placed side by side (top +
// inset + the root's ascent; a text without a tree has it at top + inset).
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// The baselines of two texts, measured roots expected. Fatal when either is not a text.
void GetTextGObjBaselines(GObj left, GObj right, INT_Coord* leftBaseline, INT_Coord* rightBaseline);
