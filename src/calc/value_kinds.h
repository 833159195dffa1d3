// The record of measurements, and the first part of the record of expressions
// (calculations, parameters, functions): the text part, then whether the value exists, the
// value in display units, its precision and where the object's name comes from. The
// measurement kind's procedures are in gobjdefs/measure_kind.h, the relations that compute
// the value in gobjcons/measure_constraints.h, the text in gobjdefs/measure_appearance.h.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/meta_text.h"

// Name origins: where the visible name of a measurement comes from.
constexpr int32_t kNameOrigin_Template = 0;  // its relation's name template
constexpr int32_t kNameOrigin_None = 1;      // no visible name: the value alone
constexpr int32_t kNameOrigin_Custom = 2;    // a name the user typed (customName)
constexpr int32_t kNameOrigin_Label = 3;     // its label

// The record of a measurement after the object header.
struct ValueKindData {
  MetaTextData text;
  int32_t valueDefined;         // 1 when value holds a number; written by every compute procedure
  int32_t precision;            // decimals shown, 0 to 5
  int32_t nameOrigin;           // kNameOrigin_*
  MemRef customName;            // the user's name; present exactly when nameOrigin is 2
  int32_t distanceUnitAtBuild;  // the sketch's units when the notation was last built
  int32_t angleUnitAtBuild;
  int32_t radianAngle;  // built in radians for a value of exactly one angle unit
  int32_t piFraction;   // the value is shown as a fraction of pi
  int16_t nameTemplate; // name template (string table 6 entry nameTemplate + 1)
  int16_t reserved;
  double value;  // in display units (cm, degrees, ...), never pixels or radians
};

constexpr uint32_t kValueKindRecordBytes = kGObjHeaderBytes + sizeof(ValueKindData);

// The creation record of a measurement (the intrinsic form of its archive): the text part,
// then the precision, the name origin and the custom name (owned by the record until the
// object takes it).
struct MeasureAllocData {
  TextIntrinsic text;
  int32_t precision;
  int32_t nameOrigin;
  MemRef customName;
};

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
// Whether the object is a measurement or an expression, whose record begins with the value.
bool Value_IsValueKind(GObj gobj);
// Where the measurement's or calculation's name comes from (kNameOrigin_*).
int32_t nameOrigin(GObj measurement);
// 1 for a function defined by data rather than an expression.
int Function_IsDataFunction(GObj function);

// 1 with *value set when the object is a measurement or expression whose value exists; 0 for
// any other object or a missing value.
int Value_GetValue(GObj gobj, double* value);

// What playing custom tools needs of measurements and calculations.
// The display form of a measurement (0: the value without a text form): every
// single-value measurement shows its value, so 0.
int32_t Measure_GetDisplayForm(GObj measurement);
// The kind data of a calculation whose expression is the constant 0, of the value type, in
// *archive. Non-zero on success. Least form: the expression kind keeps no kind data yet, so
// it succeeds with none.
int Calculation_CreateNewZeroConstantExpressionGObjNGArchive(MemRef* archive, int32_t valueType);
