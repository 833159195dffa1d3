#include "calc/value_kinds.h"

#include "gobjdefs/kind_table.h"

int Value_GetValue(GObj gobj, double* value) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != MeasureKind && rec->kind != ExpressionKind) return 0;
  const ValueKindData* data = GObj_KindData<ValueKindData>(gobj);
  if (!data->valueExists) return 0;
  *value = data->value;
  return 1;
}
