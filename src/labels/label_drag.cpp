// Label drags, least form: the object and the grab point are kept for the drag's length and
// the label is highlighted while it lasts; moving the label to the mouse waits for label
// placement.
#include "labels/label_drag.h"

#include "porvane/debug/porv_assert.h"
#include "labels/label.h"
#include "sketch/sketch_update.h"

namespace {
constexpr uint8_t kLabelDragHighlight = kGObjAppearance_Targeted;
GObj gDragGObj = kNullMemRef;
uint32_t gGrabPoint = 0;

void InvalidateLabel(GObj gobj) {
  INT_Rect rect;
  if (Label_GetRect(gobj, &rect)) Sketch_InvalidateRect(&rect);
}
}  // namespace

void Label_StartDrag(GObj gobj, const uint32_t* mouse) {
  Porvane_Assert(gDragGObj == kNullMemRef, 2, "Label_StartDrag found dragGObj was not MemNil.");
  gDragGObj = gobj;
  gGrabPoint = *mouse;
  GObj_Deref(gobj)->appearance |= kLabelDragHighlight;
  Sketch_InvalidateGObj(gobj);
}

void Label_Drag(const uint32_t*) {
  Porvane_Assert(gDragGObj != kNullMemRef, 2, "Label_Drag found dragGObj was MemNil.");
  InvalidateLabel(gDragGObj);
}

void Label_FinishDrag(const uint32_t* mouse) {
  Porvane_Assert(gDragGObj != kNullMemRef, 2, "Label_FinishDrag found dragGObj was MemNil.");
  Label_Drag(mouse);
  GObj_Deref(gDragGObj)->appearance &= static_cast<uint8_t>(~kLabelDragHighlight);
  Sketch_InvalidateGObj(gDragGObj);
  gDragGObj = kNullMemRef;
}

GObj Label_DraggedGObj() { return gDragGObj; }
