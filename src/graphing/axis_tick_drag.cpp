// Axis tick-label drags, least form: axes have no tick labels yet, so none may be dragged.
#include "graphing/axis_tick_drag.h"

bool AxisKind_CanTickLabelDrag(GObj, GObj* outDrag) {
  if (outDrag) *outDrag = kNullMemRef;
  return false;
}

bool AxisKind_IsHorizontal(GObj) { return true; }
