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

int32_t Measure_GetDisplayForm(GObj) { return 0; }

void ResetAppearance_NamedFromLabel(GObj) {}

int Calculation_CreateNewZeroConstantExpressionGObjNGArchive(MemRef* archive, int32_t) {
  *archive = kNullMemRef;
  return 1;
}
