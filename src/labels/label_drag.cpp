// Label drags: the grab offset is kept from the press so that the label keeps its place
// under the mouse (its corner, or its centre for angle markers).
#include "labels/label_drag.h"

#include "labels/label_placement.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"

namespace {
GObj gDragGObj = kNullMemRef;
int32_t gGrabX = 0;
int32_t gGrabY = 0;

// The point of the label that the grab is measured from.
void GrabbedPoint(GObj gobj, int32_t* x, int32_t* y) {
  const GObjRecord* rec = GObj_Deref(gobj);
  *x = rec->bounds.left + rec->labelLocation[0];
  *y = rec->bounds.top + rec->labelLocation[1];
  if (rec->kind == AngleMarkerKind) {
    *x += rec->labelSize[0] / 2;
    *y += rec->labelSize[1] / 2;
  }
}
}  // namespace

void Label_StartDrag(GObj gobj, const uint32_t* mouse) {
  Porvane_Assert(gDragGObj == kNullMemRef, 2, "Label_StartDrag found dragGObj was not MemNil.");
  gDragGObj = gobj;
  const INT_Point at = MousePoint_Point(*mouse);
  int32_t x = 0, y = 0;
  GrabbedPoint(gobj, &x, &y);
  gGrabX = at.x - x;
  gGrabY = at.y - y;
  GObj_Deref(gobj)->appearance |= kGObjAppearance_DrawnLast;
  Sketch_InvalidateGObj(gobj);
}

void Label_Drag(const uint32_t* mouse) {
  Porvane_Assert(gDragGObj != kNullMemRef, 2, "Label_Drag found dragGObj was MemNil.");
  const INT_Point at = MousePoint_Point(*mouse);
  Label_InvalidateLabelRect(gDragGObj);
  Label_SetPosition(gDragGObj, INT_Point{Label_ClampCoordinate(int32_t{at.x} - gGrabX),
                                         Label_ClampCoordinate(int32_t{at.y} - gGrabY)});
  Label_InvalidateLabelRect(gDragGObj);
}

void Label_FinishDrag(const uint32_t* mouse) {
  Porvane_Assert(gDragGObj != kNullMemRef, 2, "Label_FinishDrag found dragGObj was MemNil.");
  Label_Drag(mouse);
  GObj_Deref(gDragGObj)->appearance &= static_cast<uint8_t>(~kGObjAppearance_DrawnLast);
  Sketch_InvalidateGObj(gDragGObj);
  gDragGObj = kNullMemRef;
}

GObj Label_DraggedGObj() { return gDragGObj; }
