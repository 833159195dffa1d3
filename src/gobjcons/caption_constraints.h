// The relations of merged captions: a caption whose text refers live to its parents, and a
// text pegged to a point, which shows its text centred on the point.
#pragma once

#include "gobjdefs/gobj.h"

// Refreshes the caption's references, unless their display may wait (the caption is then
// marked stale when it must be).
void compositeTextConstraint(GObj caption, const GObj* parents);
// Parents: the point, then the text. The references as for a merged caption; when they were
// refreshed the bounds are moved so that their centre lies on the point (clamped to the
// sketch's pixel range), their size unchanged.
void peggedTextConstraint(GObj caption, const GObj* parents);
