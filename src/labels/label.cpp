#include "labels/label.h"

#include "mfs/mfs_node.h"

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

void Label_DisposeLabelMFS(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->label.labelMFS) MFS_DisposeSubexpression(rec->label.labelMFS);
  rec->label.labelMFS = kNullMemRef;
  rec->labelSize[0] = -1;
}

void Label_GetName(GObj gobj, int32_t, int32_t state, const char16_t*, int32_t, int32_t) {
  LabelData& label = GObj_Deref(gobj)->label;
  if (label.state < state) label.state = state;
}

void Label_PromoteLabelAtLeast(GObj gobj, int32_t state) {
  LabelData& label = GObj_Deref(gobj)->label;
  if (label.state < state) label.state = state;
}

void Label_UpdateDependents(GObj) {}

int32_t Label_GetLabelString(GObj gobj, int32_t state, char16_t* buffer, int32_t capacity, int terminate) {
  LabelData& label = GObj_Deref(gobj)->label;
  if (label.state < state) label.state = state;
  const char16_t* text = label.length > 0 ? label.text.block : label.text.inlineText;
  int32_t length = label.length > 0 ? label.length : 0;
  if (label.length <= 0)
    while (length < kLabelInlineUnits && text[length]) ++length;
  if (capacity <= 0) return 0;
  int32_t copied = length < capacity - 1 ? length : capacity - 1;
  for (int32_t i = 0; i < copied; ++i) buffer[i] = text[i];
  if (terminate) buffer[copied] = 0;
  return copied;
}
