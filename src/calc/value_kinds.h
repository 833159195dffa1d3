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
