/*
 * Answers questions about the value, name and genus of measurements and expressions.
 * Value_GetValue tests the kind before it asks for the value data, since only these two kinds
 * begin with that layout; nameOrigin leaves the test to its caller.
 */
#include "calc/value_kinds.h"

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"

bool Value_IsValueKind(GObj gobj) {
  const int32_t kind = GObj_Deref(gobj)->kind;
  return kind == MeasureKind || kind == ExpressionKind;
}

int Value_GetValue(GObj gobj, double* value) {
  if (!Value_IsValueKind(gobj)) return 0;
  // A measurement left undefined by its parents keeps the last value it computed.
  const ValueKindData* data = Value_Data(gobj);
  if (!GObj_Deref(gobj)->defined || !data->valueDefined) return 0;
  *value = data->value;
  return 1;
}

int32_t Measure_GetDisplayForm(GObj) { return 0; }

int32_t nameOrigin(GObj measurement) { return Value_Data(measurement)->nameOrigin; }

int Function_IsDataFunction(GObj function) {
  return Genus_IsA(GObj_Deref(function)->genus, DataFunction_Genus) ? 1 : 0;
}
