// Least forms; see the header. The value lives in the value record that measurements,
// calculations and parameters share.
#include "calc/parameter.h"

#include <algorithm>

#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

int IsActualParameter(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != MeasureKind && rec->kind != ExpressionKind) return 0;
  return Genus_IsA(rec->genus, ScalarParameter_Genus) || Genus_IsA(rec->genus, AngleParameter_Genus) ||
                 Genus_IsA(rec->genus, DistanceParameter_Genus)
             ? 1
             : 0;
}

int Param_IsContentEditable(GObj gobj) {
  return GObj_Deref(gobj)->kind == ExpressionKind && IsActualParameter(gobj) && Expression_Data(gobj)->contenteditable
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
  data->valueDefined = 1;
  return 1;
}

void Param_GetAnimationDefaults(GObj parameter, double* low, double* high, double* rate, double* interval,
                                double* increment, int32_t* continuous, int32_t* direction, int32_t raw) {
  const int32_t genus = GObj_Deref(parameter)->genus;
  double values[4] = {-100, 100, 1, 1};  // low, high, rate, increment in the sketch's units
  int32_t towards = 2;                    // back and forth
  if (Genus_IsA(genus, AngleParameter_Genus)) {
    towards = 0;
    if (Sketch_GetAngleUnit() == kAngleUnit_Radians) {
      const double radians[4] = {0, 6.2831853071796, 0.78539816339745, 0.08726646259971667};
      std::copy(radians, radians + 4, values);
    } else {
      const double degrees[4] = {0, 360, 45, 5};
      std::copy(degrees, degrees + 4, values);
    }
    if (raw)
      for (double& v : values) v = AngleToRadians_UTIL(&v, Sketch_GetAngleUnit());
  } else if (Genus_IsA(genus, DistanceParameter_Genus)) {
    values[0] = 0;
    if (raw)
      for (double& v : values) v = DistanceToPixels_UTIL(&v, Sketch_GetDistanceUnit());
  } else {
    Porvane_Assert(Genus_IsA(genus, ScalarParameter_Genus), 1, "Param_GetAnimationDefaults(): expecting a parameter.");
  }
  *low = values[0];
  *high = values[1];
  *rate = values[2];
  *interval = 1;
  if (increment) *increment = values[3];
  *continuous = 1;
  *direction = towards;
}
