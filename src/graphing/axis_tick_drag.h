// Rescaling a coordinate system by dragging an axis's tick labels, in the least form the
// sketch's mouse needs until axes carry tick labels: no axis can be rescaled yet.
#pragma once

#include "gobjdefs/gobj.h"

// Whether dragging the axis's tick labels may rescale its coordinate system (not for one
// defined by a fixed unit length); *outDrag (optional) receives the object the drag moves.
bool AxisKind_CanTickLabelDrag(GObj axis, GObj* outDrag);
// Whether the axis is the horizontal one of its system.
bool AxisKind_IsHorizontal(GObj axis);
