// The record of measurements, and the first part of the record of expressions
// (calculations, parameters, functions): the text part, then whether the value exists, the
// value in display units, its precision and where the object's name comes from. The
// measurement kind's procedures are in gobjdefs/measure_kind.h, the relations that compute
// the value in gobjcons/measure_constraints.h, the text in gobjdefs/measure_appearance.h.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "calc/data_function.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/meta_text.h"

struct BulkExpr;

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

// The settings of a parameter (its animation and keyboard steps), kept by every calculation
// and function: the animation flags (bits 0-1 the direction, bit 2 discrete), the range, the
// rate per interval and the keyboard increment.
struct ParamSettings {
  uint16_t animationFlags;
  uint16_t reserved;
  double lowerParamBound;
  double upperParamBound;
  double rate;
  double timeInterval;
  double keyboardIncrement;
};

// The data of ExpressionKind objects: the value, then the expression.
struct ExpressionKindData {
  ValueKindData value;
  int32_t exprType;           // 0-3 the function forms (y = f(x), x = f(y), r = f(theta), theta = f(r)), 4 a calculation
  int32_t numInfixTokens;     // 0 for a data function
  MemRef infixTokens;         // the expression as typed; none in a clone
  BulkExpr* cachedBulkExpr;   // a function's bulk evaluator, kept between requests
  int32_t cachedBulkExprStamp;
  int32_t cachedBulkExprUndefined;
  int32_t functionNotation;   // functions: written f(x) = ... rather than y = ...
  CompiledExpr compiledExpr;  // empty for a data function
  DataFunctionRecord dataFunction;  // a data function's samples; empty for any other
  ParamSettings params;
  int32_t contenteditable;    // a parameter's value is edited in place
};

// Bits of the stored flags of an expression's creation record and archive.
constexpr uint16_t kExprFlag_NotFunctionNotation = 0x1;
constexpr uint16_t kExprFlag_ContentEditable = 0x2;

// The creation record of an expression object: the measurement's, then the expression (its
// token handle owned by the record until the object takes it), the parameter settings and
// the stored flags.
struct ExpressionAllocData {
  MeasureAllocData measure;
  int32_t exprType;
  int32_t numInfixTokens;
  MemRef infixTokens;
  ParamSettings params;
  uint16_t storedFlags;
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
// A new creation record (an ExpressionAllocData block in *archive, the caller's) for an
// expression object of the type whose expression is the digit 0, named from its label.
// Non-zero on success; nothing is left allocated on failure.
int Calculation_CreateNewZeroConstantExpressionGObjNGArchive(MemRef* archive, int32_t exprType);
