// Least forms; see the header. The value lives in the value record that measurements,
// calculations and parameters share.
#include "calc/parameter.h"

#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"

int IsActualParameter(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != MeasureKind && rec->kind != ExpressionKind) return 0;
  return Genus_IsA(rec->genus, ScalarParameter_Genus) || Genus_IsA(rec->genus, AngleParameter_Genus) ||
                 Genus_IsA(rec->genus, DistanceParameter_Genus)
             ? 1
             : 0;
}

double Param_GetValue(GObj gobj) {
  Porvane_Assert(IsActualParameter(gobj), 1, "params: expecting a parameter.");
  return GObj_KindData<ValueKindData>(gobj)->value;
}

int Param_SetValueAndUnits(GObj gobj, double value, int32_t withUndo) {
  Porvane_Assert(IsActualParameter(gobj), 2, "Param_SetValueAndUnits() called on a non-parameter!");
  Porvane_Assert(!withUndo, 2, "Param_SetValueAndUnits() cannot record its undo step yet.");
  ValueKindData* data = GObj_KindData<ValueKindData>(gobj);
  data->value = value;
  data->valueExists = 1;
  return 1;
}
