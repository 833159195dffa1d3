// The value of measurements, calculations and parameters, in the least form the basic kinds
// need until those kinds exist: a flag telling whether the value exists, then the value.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The first data after the header of MeasureKind and ExpressionKind objects.
struct ValueKindData {
  int32_t valueExists;
  int32_t reserved;
  double value;
};

constexpr uint32_t kValueKindRecordBytes = kGObjHeaderBytes + sizeof(ValueKindData);

// 1 with *value set when the object is a measurement or expression whose value exists; 0 for
// any other object or a missing value.
int Value_GetValue(GObj gobj, double* value);

// What playing custom tools needs of measurements and calculations, in least forms until
// their kinds exist.
// The display form of a measurement (0: the value without a text form). Least form: every
// measurement shows its value alone, so 0.
int32_t Measure_GetDisplayForm(GObj measurement);
// Names the value by its label (name origin 3) and rebuilds its appearance. Least form: values
// have no name origin or appearance yet, so nothing changes.
void ResetAppearance_NamedFromLabel(GObj value);
// The kind data of a calculation whose expression is the constant 0, of the value type, in
// *archive. Non-zero on success. Least form: the expression kind keeps no kind data yet, so
// it succeeds with none.
int Calculation_CreateNewZeroConstantExpressionGObjNGArchive(MemRef* archive, int32_t valueType);
