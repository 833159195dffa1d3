#include "labels/label.h"

void Label_ResetToDefault(GObj gobj, const char16_t*) {
  LabelData& label = GObj_Deref(gobj)->label;
  label.labelMFS = kNullMemRef;
  label.offsetX = label.offsetY = 0;
  label.position = kLabelPositionUnplaced;
}

void Label_DisposeGObjLabel(GObj gobj) { Label_DisposeLabelData(&GObj_Deref(gobj)->label); }

void Label_Constrain(GObj) {}

int Label_GetRect(GObj gobj, INT_Rect* rect) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->label.shown || rec->labelSize[0] <= 0 || rec->labelSize[1] <= 0) return 0;
  rect->left = AddCoordClamped_UTIL(rec->bounds.left, rec->labelLocation[0]);
  rect->top = AddCoordClamped_UTIL(rec->bounds.top, rec->labelLocation[1]);
  rect->right = AddCoordClamped_UTIL(rect->left, rec->labelSize[0] - 1);
  rect->bottom = AddCoordClamped_UTIL(rect->top, rec->labelSize[1] - 1);
  return 1;
}
