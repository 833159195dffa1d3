// Which axes' tick labels may be dragged, and what the drag moves.
#include "graphing/axis_tick_drag.h"

#include "gobjdefs/constraint_table.h"
#include "porvane/debug/porv_assert.h"

// Clears *outDrag before any test, so a false result leaves it null. The answer hangs on the
// relation of parent 1, the unit point: five relations hand that point back for dragging, the
// external square one is refused quietly, and an unlisted one is refused with an assertion.
bool AxisKind_CanTickLabelDrag(GObj axis, GObj* outDrag) {
  if (outDrag) *outDrag = kNullMemRef;
  if (!axis || GObj_Deref(axis)->relation != InternalDistAxis_C) return false;
  const GObj unitPoint = GObj_GetParent(axis, 1);
  const int32_t relation = unitPoint ? GObj_Deref(unitPoint)->relation : -1;
  switch (relation) {
    case HorizontalUnitPoint_C:
    case VerticalUnitPoint_C:
    case InternalSquareUnitPoint_C:
    case InternalRectangleUnitPoint_C:
    case ExternalRectangleUnitPoint_C:
      if (outDrag) *outDrag = unitPoint;
      return true;
    case ExternalSquareUnitPoint_C:
      return false;
    default:
      Porvane_Assert(0, 1,
                     "AxisKind_CanTickLabelDrag() can't recognize unit point. HOW WAS YOUR COORDINATE SYSTEM DEFINED?");
      return false;
  }
}
