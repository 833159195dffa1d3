// Merged text references, in the least form hit testing needs until captions keep live
// references: no caption has a reference that a point could lie on.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// 1 when the point lies on a reference of a merged caption whose provider is no caption,
// with the provider and the component number.
int isInTrackableMergedTextComponent(GObj caption, INT_Point point, GObj* outProvider, int32_t* outComponent);
