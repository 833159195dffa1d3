#include "calc/value_kinds.h"

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "labels/label_notation.h"
#include "mfs/mfs_node.h"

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

int32_t nameOrigin(GObj measurement) { return Value_Data(measurement)->nameOrigin; }

int Function_IsDataFunction(GObj function) {
  return Genus_IsA(GObj_Deref(function)->genus, DataFunction_Genus) ? 1 : 0;
}

MemRef Unimeasure_GetReadableNameOrLabel(GObj measurement, MemRef parent) {
  Label_PromoteLabelAtLeast(measurement, kLabelState_ParentalTemp);
  const MemRef name = Label_DuplicateLabelMFS(measurement);
  if (name && parent) {
    MFS_AddNewChild(parent, name);
    MFS_MarkNeedsReintegration(parent);
  }
  return name;
}
