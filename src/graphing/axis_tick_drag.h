// Rescaling a coordinate system by dragging one of an axis's tick labels: the drag moves the
// axis's unit point so that the grabbed label stays under the pointer.
#pragma once

#include "gobjdefs/gobj.h"
#include "graphing/axis_kind.h"

// Whether dragging the axis's tick labels may rescale its coordinate system: only an axis of
// an origin and a unit point, and not one whose unit is fixed by the other axis's external
// length. *outDrag (optional) receives the unit point the drag moves.
bool AxisKind_CanTickLabelDrag(GObj axis, GObj* outDrag);
