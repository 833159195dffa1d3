// The value of measurements, calculations and parameters, in the least form the basic kinds
// and object notation need until those kinds exist: a flag telling whether the value
// exists, the value, its precision and where its name comes from; expressions follow with
// their type, their function notation and their compiled expression.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/meta_text.h"

// Name origins: 0, the name is made from the measurement's template.
constexpr int32_t kNameOrigin_Template = 0;

// The first data after the header of MeasureKind and ExpressionKind objects.
struct ValueKindData {
  int32_t valueExists;
  int32_t reserved;
  double value;
  int32_t precision;
  int32_t nameOrigin;
  MetaTextData text;  // the value as the object shows it
};

constexpr uint32_t kValueKindRecordBytes = kGObjHeaderBytes + sizeof(ValueKindData);

// The data of ExpressionKind objects: the value, then the expression.
struct ExpressionKindData {
  ValueKindData value;
  int32_t exprType;          // 0-3 the function forms (y = f(x), x = f(y), r = f(theta), theta = f(r)), 4 a calculation
  int32_t functionNotation;  // functions: written f(x) = ... rather than y = ...
  CompiledExpr compiledExpr; // empty for a data function
};

constexpr uint32_t kExpressionKindRecordBytes = kGObjHeaderBytes + sizeof(ExpressionKindData);

inline ValueKindData* Value_Data(GObj gobj) { return GObj_KindData<ValueKindData>(gobj); }
inline ExpressionKindData* Expression_Data(GObj gobj) { return GObj_KindData<ExpressionKindData>(gobj); }
// Where the measurement's or calculation's name comes from (kNameOrigin_Template: its
// template).
int32_t nameOrigin(GObj measurement);
// 1 for a function defined by data rather than an expression.
int Function_IsDataFunction(GObj function);
// The notation of the measurement's or calculation's name, appended to the parent when one
// is given; null when memory ran out. Least form: its label.
MemRef Unimeasure_GetReadableNameOrLabel(GObj measurement, MemRef parent);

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
