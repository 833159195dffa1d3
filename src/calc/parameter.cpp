// Parameters; see the header. A parameter's value lives twice: as its typed tokens (what
// documents store and the user edits) and as the value field its recomputation fills from the
// compiled tokens. Every change goes through new tokens, so the two never disagree for long.
#include "calc/parameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc_compile.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "dialogs/calculator_undo.h"
#include "dialogs/dialog_controls.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/os/os_ticks.h"
#include "porvane/text/number_text.h"
#include "select/selection.h"
#include "select/space_sort.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "ui/motion.h"
#include "drag/user_drag.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kEncodingUTF8 = 9;
constexpr int32_t kMotionStatus_KeyboardTrace = 9;
// Key presses that follow each other within this time are undone together; see
// Param_ApplyKeyboardIncrementToSelectedParams.
constexpr int32_t kBurstMilliseconds = 750;
constexpr int32_t kChangeStepName = 29;
constexpr int32_t kParameterGeneraIndex = 2 * (ScalarParameter_Genus - 1);  // "Parameter"; + 1 "Parameters"
constexpr int32_t kDialogTable = 17;
constexpr uint16_t kNewParameterTitle = 45, kEditParameterTitle = 46;
constexpr int32_t kEditDefinitionHelp = 44, kNewParameterHelp = 45;
constexpr int32_t kParamDialogType = 11;
constexpr int32_t kInlineValueCapacity = 256;
constexpr int32_t kParamDialogTitleCapacity = 128;
constexpr int32_t kMostDecimals = 5;

// The value shows at least the decimals the user typed, up to the most a value shows: a
// shown value must not hide digits that the calculations use. A finer precision chosen
// before is kept.
void ShowTypedDecimals(GObj parameter, int32_t decimals) {
  // Precision only ever grows here. Typing 0.1234567 into a value showing 2 decimals asks for 7
  // and gets 5; typing 3.1 leaves the 2. A count of -1, which stands for no decimals known, falls
  // out at the comparison below.
  decimals = std::min(decimals, kMostDecimals);
  if (decimals <= Value_Data(parameter)->precision) return;
  Value_Data(parameter)->precision = decimals;
  // The notation was built with the old precision, so it is cleared for rebuilding before the
  // object is marked for redrawing.
  MetaTextGObj_ClearMFSMap(parameter);
  Sketch_InvalidateGObj(parameter);
}

bool HasParameterGenus(GObj gobj) {
  const int32_t genus = GObj_Deref(gobj)->genus;
  return Genus_IsA(genus, ScalarParameter_Genus) || Genus_IsA(genus, AngleParameter_Genus) ||
         Genus_IsA(genus, DistanceParameter_Genus);
}

bool IsAngle(int32_t genus) { return Genus_IsA(genus, AngleParameter_Genus); }
bool IsDistance(int32_t genus) { return Genus_IsA(genus, DistanceParameter_Genus); }
bool IsScalar(int32_t genus) { return Genus_IsA(genus, ScalarParameter_Genus); }

// The position moves only on a match, so a caller can try one family after another at the same
// place.
bool AcceptTokenOfFamily(const CalcToken* tokens, int32_t count, int32_t* at, CalcToken family) {
  if (*at >= count || Calc_TokenFamily(tokens[*at]) != family) return false;
  ++*at;
  return true;
}

// One constant of the allowed families, then a negation when one follows.
bool AcceptConstantToken(const CalcToken* tokens, int32_t count, int32_t* at, bool unitsAllowed) {
  // A plain number is always accepted; an angle or distance constant only where units are allowed.
  // The alternatives may be tried in turn because a failed attempt leaves the position alone.
  if (!AcceptTokenOfFamily(tokens, count, at, floatConst_Token) &&
      !(unitsAllowed && (AcceptTokenOfFamily(tokens, count, at, angleConst_Token) ||
                         AcceptTokenOfFamily(tokens, count, at, distanceConst_Token))))
    return false;
  if (*at < count && tokens[*at] == postfixUnaryNegation_Token) ++*at;
  return true;
}

// The token of a character of the formatted value.
CalcToken CharacterToken(char c) {
  // The same minus token serves a negative mantissa and a negative exponent. Digits map to their
  // own value, so '7' becomes token 7.
  if (c == '-') return infixMinus_Token;
  if (c == gDecimalSeparator) return decimalPoint_Token;
  Porvane_Assert(c >= '0' && c <= '9', 2, "SetParameterInfixToValueAndUnits doesn't have a valid string.");
  return static_cast<CalcToken>(c - '0');
}

// A value of the sketch's units to internal units, and back.
double ToInternal(int32_t genus, double v) {
  // Scalars pass through unchanged. Bounds, rates and increments are stored in internal units, so
  // they keep their size when the sketch's units are switched.
  if (IsAngle(genus)) return AngleToRadians_UTIL(&v, Sketch_GetAngleUnit());
  if (IsDistance(genus)) return DistanceToPixels_UTIL(&v, Sketch_GetDistanceUnit());
  return v;
}

double ToSketchUnits(int32_t genus, double v) {
  if (IsAngle(genus)) return RadiansToAngle_UTIL(&v, 1);
  if (IsDistance(genus)) return PixelsToSketchDistance_UTIL(&v);
  return v;
}


// The state of the last keyboard step, one for the whole program.
struct KeyboardBurst {
  // The starting values match no real key press: up is -1 while presses are 0 or 1, and there is
  // no sketch. The first press therefore always opens a new burst.
  Sketch* sketch = nullptr;
  int32_t selectionCounter = 0;
  int32_t up = -1;
  OS_Tick deadline = 0;
};
KeyboardBurst gKeyboardBurst;

}  // namespace

// The genus alone decides the result. Structure and the absence of parents are only asserted, so
// code that changes an expression must update the genus with it, as Param_SetValueAndUnits does.
int IsActualParameter(GObj gobj) {
  if (!HasParameterGenus(gobj)) return 0;
  Porvane_Assert(Param_IsStructurallyLegalParamExpr(gobj), 1,
                 "IsActualParameter() found a categorized param which is not structurally legal.");
  // An empty thread needs no web to be seen empty (the object's page need not be current).
  WebShortType parents = 0;
  if (GObj_Deref(gobj)->parents != kEmptyThread) Web_GetThreadLength(GObj_Deref(gobj)->parents, &parents);
  Porvane_Assert(parents == 0, 1, "IsActualParameter() found a categorized param which has registered parents!");
  return 1;
}

// Works on compiled tokens, which are in postfix order. Two shapes pass: a single constant, or a
// constant times a power of two plain numbers, each constant with an optional negation. 1.5 cm ×
// 10^-3 compiles to 1.5cm, 10, 3, negate, power, times: the three constants use up four tokens and
// exactly two are left. This is the form SetParameterInfixToValueAndUnits writes.
int Param_IsStructurallyLegalParamExpr(GObj gobj) {
  if (GObj_Deref(gobj)->kind != ExpressionKind) return 0;
  const ExpressionKindData* e = Expression_Data(gobj);
  if (e->exprType != UniMeasure_ExprType || !e->compiledExpr.evalTokens) return 0;
  const int32_t count = e->compiledExpr.numEvalTokens;
  // The block's size is checked against the count, at two bytes a token, before any token is read.
  if (count <= 0 || GMem_GetHandleSize(e->compiledExpr.evalTokens) < 2u * static_cast<uint32_t>(count)) return 0;
  const CalcToken* tokens = GMem_Ptr<CalcToken>(e->compiledExpr.evalTokens);
  int32_t at = 0;
  if (!AcceptConstantToken(tokens, count, &at, true)) return 0;
  if (at == count) return 1;
  // Only the first constant may carry a unit; the base and the exponent have to be plain numbers.
  if (!AcceptConstantToken(tokens, count, &at, false) || !AcceptConstantToken(tokens, count, &at, false)) return 0;
  return count - at == 2 && tokens[at] == power_Token && tokens[at + 1] == times_Token ? 1 : 0;
}

int Param_IsContentEditable(GObj gobj) {
  return GObj_Deref(gobj)->kind == ExpressionKind && IsActualParameter(gobj) && Expression_Data(gobj)->contenteditable
             ? 1
             : 0;
}

// The value is in the sketch's units, the same units Param_SetValueAndUnits takes, so a value read
// here can be changed and written back without conversion.
double Param_GetValue(GObj gobj) {
  Porvane_Assert(IsActualParameter(gobj), 1, "params: expecting a parameter.");
  return Value_IsValueKind(gobj) ? Value_Data(gobj)->value : 0;
}

// Turns a number into the tokens a user would have typed for it. The number is printed, trimmed
// and split at its exponent, and the pieces become digits, a unit and, where needed, × 10 ^
// exponent. 1.5e-7 in centimetres becomes 1 . 5 cm × 1 0 ^ - 7. On refusal the infix record is
// left as it was.
int SetParameterInfixToValueAndUnits(CalcInfixExpr* infix, int32_t capacity, double value, int32_t genus) {
  // Infinities and NaN have no decimal form; the caller keeps what it had.
  if (!std::isfinite(value)) return 0;
  // The genus is compared exactly, not through Genus_IsA. The unit token is the first of its
  // family plus the index of the sketch's current unit, so the tokens depend on the unit setting
  // at the time of the call.
  CalcToken unit = 0;
  bool hasUnit = true;
  if (genus == AngleParameter_Genus)
    unit = static_cast<CalcToken>(angleUnit_Token + Sketch_GetAngleUnit());
  else if (genus == DistanceParameter_Genus)
    unit = static_cast<CalcToken>(distanceUnit_Token + Sketch_GetDistanceUnit());
  else if (genus == ScalarParameter_Genus)
    hasUnit = false;
  else
    Porvane_Assert(0, 2, "SetParameterInfixToValueAndUnits found an illegal genus and cannot set units.");

  char text[64];
  // The value as the user's regional settings write it (-0 as 0), with the separator that
  // the walk below looks for.
  FormatUserReal_UTIL(text, sizeof text, "%#.16g", value == 0 ? 0.0 : value);
  const char* mantissa = text;
  int32_t mantissaLength = static_cast<int32_t>(std::strlen(text));
  const char* exponent = nullptr;
  int32_t exponentLength = 0;
  char exponentText[8] = {};
  // Zeros may be trimmed only behind a decimal separator; without this test 100 would shrink to 1.
  if (std::strchr(text, gDecimalSeparator)) {
    // The exponent loses its plus sign and leading zeros but keeps one digit: "e-07" becomes "-7"
    // and "e+20" becomes "20". The mantissa now ends where the 'e' stood, so that the trimming
    // below reaches its zeros.
    if (char* e = std::strchr(text, 'e')) {
      mantissaLength = static_cast<int32_t>(e - text);
      const char* digits = e + 1;
      if (*digits == '+') ++digits;
      if (*digits == '-') {
        exponentText[exponentLength++] = '-';
        ++digits;
      }
      while (*digits == '0' && digits[1]) ++digits;
      while (*digits && exponentLength < 7) exponentText[exponentLength++] = *digits++;
      exponent = exponentText;
    }
    while (mantissaLength > 1 && mantissa[mantissaLength - 1] == '0') --mantissaLength;
    // A whole number also drops its separator: "5.000000000000000" is first trimmed to "5." and
    // then to "5".
    if (mantissaLength > 1 && mantissa[mantissaLength - 1] == gDecimalSeparator) --mantissaLength;
  }
  // Every token counted, so that no capacity can be overrun whatever the exponent.
  const int32_t total = mantissaLength + (hasUnit ? 1 : 0) + (exponent ? 4 + exponentLength : 0);
  // Everything is checked before the first token is written. The first test asks for five tokens
  // beyond the mantissa even when there is no exponent, so a capacity that just fits a short
  // number is still refused.
  if (mantissaLength + 5 > capacity || total > capacity || !infix->infixTokens ||
      GMem_GetHandleSize(infix->infixTokens) < 2u * static_cast<uint32_t>(total))
    return 0;
  CalcToken* tokens = GMem_Ptr<CalcToken>(infix->infixTokens);
  int32_t n = 0;
  for (int32_t i = 0; i < mantissaLength; ++i) tokens[n++] = CharacterToken(mantissa[i]);
  // The unit goes right behind the mantissa and before the power of ten, so that it belongs to the
  // first constant, the one place Param_IsStructurallyLegalParamExpr allows it.
  if (hasUnit) tokens[n++] = unit;
  if (exponent) {
    tokens[n++] = times_Token;
    tokens[n++] = 1;
    tokens[n++] = 0;
    tokens[n++] = power_Token;
    for (int32_t i = 0; i < exponentLength; ++i) tokens[n++] = CharacterToken(exponent[i]);
  }
  // The count is set last, so a refused call above leaves the old count and type standing.
  infix->numInfixTokens = n;
  infix->exprType = UniMeasure_ExprType;
  return 1;
}

// Writes new tokens, compiles them and only then touches the object, so any failure before that
// keeps the old expression and returns 0. The value is in the sketch's units. With undo the
// exchange goes through the calculator's undoable edit; without it the record is changed here and
// the caller has to recompute the dependents.
int Param_SetValueAndUnits(GObj gobj, double value, int32_t withUndo) {
  Porvane_Assert(IsActualParameter(gobj), 2, "Param_SetValueAndUnits() called on a non-parameter!");
  MemRef block = GMem_NewHandle(2 * kParamTokenCapacity, 0, "Param_SetValueAndUnits", 0);
  if (!block) return 0;
  CalcInfixExpr infix{Expression_Data(gobj)->exprType, 0, block};
  if (!SetParameterInfixToValueAndUnits(&infix, kParamTokenCapacity, value, GObj_Deref(gobj)->genus)) {
    GMem_DisposeHandle(block);
    return 0;
  }
  CompiledExpr compiled{};
  WebThread parents = kEmptyThread;
  int32_t errorAt = 0;
  if (CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, &compiled, &parents, &errorAt) !=
      kCalcCompile_OK) {
    // A failed compilation may have built part of its results, so the compiled form, the parents
    // and the typed tokens are all released.
    Calc_DisposeCompiledExpr(&compiled);
    Web_DisposeThread(&parents);
    GMem_DisposeHandle(infix.infixTokens);
    return 0;
  }
  if (withUndo) {
    // This call reports success as 0, the reverse of this function. Nothing here touches the
    // tokens, the compiled form or the parents after it.
    if (CalcOrFunction_EditExpressionAllowingUndo(gobj, parents, &infix, &compiled, 0) != 0) return 0;
  } else {
    // A parameter is made of constants only, so the parent thread from the compiler is not
    // attached to the object and is released.
    Web_DisposeThread(&parents);
    ++GObj_Deref(gobj)->changeCount;
    ExpressionKindData* e = Expression_Data(gobj);
    // The old tokens and compiled form are set aside and freed only after the new ones are in
    // place, so the record never points at freed memory.
    const MemRef oldTokens = e->infixTokens;
    CompiledExpr old = e->compiledExpr;
    e->infixTokens = infix.infixTokens;
    e->numInfixTokens = infix.numInfixTokens;
    e->exprType = infix.exprType;
    e->compiledExpr = compiled;
    if (oldTokens) GMem_DisposeHandle(oldTokens);
    Calc_DisposeCompiledExpr(&old);
    // Has to follow the exchange, because the genus comes from the units of the compiled
    // expression now in the record.
    Calculation_UpdateGenus(gobj);
    MetaTextGObj_ClearMFSMap(gobj);
    // The value reads back at once (a motion's next tick starts from it); what depends on it
    // waits for the caller's recomputation.
    Calculation_ComputeValue(gobj, nullptr);
  }
  Expression_CheckInfix(gobj);
  return 1;
}

// Returns null when memory runs out, when the value has no decimal form or when creation fails. A
// hidden parameter is made the same way, with only the flag in the spec differing.
GObj Param_CreateParameterByValue_NoUI(int32_t hidden, int32_t genus, double value) {
  Porvane_Assert(genus == ScalarParameter_Genus || genus == DistanceParameter_Genus || genus == AngleParameter_Genus,
                 2, "Param_CreateParameterByValue_NoUI() called with unknown Genus.");
  const MemRef block = GMem_NewHandle(2 * kParamTokenCapacity, 0, "Param_CreateParameterByValue_NoUI", 0);
  if (!block) return kNullMemRef;
  CalcInfixExpr infix{UniMeasure_ExprType, 0, block};
  if (!SetParameterInfixToValueAndUnits(&infix, kParamTokenCapacity, value, genus)) {
    GMem_DisposeHandle(block);
    return kNullMemRef;
  }
  ExpressionAllocData data{};
  if (!Measure_InitAllocSpec(&data.measure, kMeasureIndex_Calculation)) {
    // Until the block goes into the creation data, every early return has to free it itself.
    GMem_DisposeHandle(block);
    return kNullMemRef;
  }
  data.exprType = infix.exprType;
  data.numInfixTokens = infix.numInfixTokens;
  data.infixTokens = infix.infixTokens;
  GObjAllocSpec spec = GObj_PlainAllocSpec(Free_C, ExpressionKind, genus);
  spec.hidden = hidden;
  uint16_t flags = 0;
  const GObj gobj = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  // The settings live in the object's record and depend on its genus, so they can be filled in
  // only after creation. The -1 says that no typed decimals are known and leaves the increment at
  // 1 for scalars and distances.
  if (gobj) Param_InitAnimationDefaults(gobj, -1);
  return gobj;
}

// All figures here are in the sketch's units; Param_SetAnimationDefaults converts them. Scalars
// run from -100 to 100, distances from 0 to 100 and angles through one full turn.
void Param_InitAnimationDefaults(GObj parameter, int32_t decimals) {
  const int32_t genus = GObj_Deref(parameter)->genus;
  double low = -100, high = 100, rate = 1, increment = 1;
  int32_t direction = 2;  // back and forth
  if (IsAngle(genus)) {
    direction = 0;
    if (Sketch_GetAngleUnit() == kAngleUnit_Radians) {
      // The radian figures describe the same motion as the degree branch: a full turn, with a rate
      // of 45 degrees.
      low = 0;
      high = 6.2831853071796;
      rate = 0.78539816339745;
      increment = 0.08726646259971667;  // 5 degrees
    } else {
      low = 0;
      high = 360;
      rate = 45;
      increment = 5;
    }
  } else {
    if (IsDistance(genus)) low = 0;
    // The keyboard step follows the last decimal typed: with 0.25 decimals is 2 and the step 0.01.
    // If the value shows fewer decimals than that, a step could be invisible, so it stays 1.
    if (decimals >= 0 && Value_IsValueKind(parameter) && decimals <= Value_Data(parameter)->precision)
      increment = 1 / std::pow(10.0, decimals);
  }
  Param_SetAnimationDefaults(parameter, low, high, rate, 1, increment, 1, direction);
}

// Arguments are in the sketch's units and are limited before conversion, so the limits apply to
// the numbers a user sees. Unsuitable arguments are adjusted, not refused, and the caller gets no
// sign of it; Param_GetAnimationDefaults shows what was stored.
void Param_SetAnimationDefaults(GObj parameter, double low, double high, double rate, double interval,
                                double increment, int32_t continuous, int32_t direction) {
  const bool parameterGenus = HasParameterGenus(parameter);
  Porvane_Assert(parameterGenus, 1, "Param_SetAnimationDefaults()_: expecting a parameter.");
  // Every calculation and function keeps the settings; nothing else has a place for them.
  if (GObj_Deref(parameter)->kind != ExpressionKind) return;
  // Reversed bounds are exchanged: 10 and -10 become -10 and 10. Equal bounds are spread by moving
  // the lower one down, so 5 and 5 become 4 and 5.
  if (low > high) std::swap(low, high);
  if (low == high) low = high - 1;
  if (low < -1000000) low = -1000000;
  if (high > 1000000) high = 1000000;
  // The rate is kept positive and its sign moves into the direction: -45 with direction 0 is
  // stored as 45 with direction 1. Other directions have no opposite here and stay.
  if (rate < 0) {
    rate = -rate;
    if (direction == 0)
      direction = 1;
    else if (direction == 1)
      direction = 0;
  }
  if (rate > 500000) rate = 500000;
  if (rate == 0) rate = 1;
  if (interval > 3600) interval = 3600;
  if (interval < 0.001) interval = 0.001;
  // A zero increment would make a key press do nothing, so 1 takes its place.
  if (increment == 0) increment = 1;
  const int32_t genus = GObj_Deref(parameter)->genus;
  if (parameterGenus && !IsAngle(genus) && !IsDistance(genus))
    Porvane_Assert(IsScalar(genus), 1, "Param_SetAnimationDefaults(): expecting a parameter's genus.");
  ParamSettings& p = Expression_Data(parameter)->params;
  p.lowerParamBound = ToInternal(genus, low);
  p.upperParamBound = ToInternal(genus, high);
  p.rate = ToInternal(genus, rate);
  p.timeInterval = interval;
  // Stored without a sign; whether a step goes up or down comes from the factor given to
  // applyIncrementToValue.
  p.keyboardIncrement = std::fabs(ToInternal(genus, increment));
  // Direction and mode share one field. The flag marks the discrete case, so the continuous
  // argument is stored inverted and Param_GetAnimationDefaults turns it back.
  p.animationFlags = static_cast<uint16_t>((direction & kParamFlag_DirectionMask) | (continuous ? 0 : kParamFlag_Discrete));
}

// Any output pointer may be null. With raw set the numbers stay in internal units; otherwise they
// are converted to the sketch's units, ready to be passed back to Param_SetAnimationDefaults.
void Param_GetAnimationDefaults(GObj parameter, double* low, double* high, double* rate, double* interval,
                                double* increment, int32_t* continuous, int32_t* direction, int32_t raw) {
  Porvane_Assert(!Function_IsDataFunction(parameter), 1, "Param_GetAnimationDefaults() passed a dataFunc");
  // A copy, so the conversions below never reach the object. Something that is not an expression
  // reports zeros, with continuous as 1 because the discrete flag is clear.
  ParamSettings p{};
  if (GObj_Deref(parameter)->kind == ExpressionKind) p = Expression_Data(parameter)->params;
  const int32_t genus = GObj_Deref(parameter)->genus;
  if (!raw) {
    if (!IsAngle(genus) && !IsDistance(genus))
      Porvane_Assert(IsScalar(genus), 1, "Param_GetAnimationDefaults(): expecting a parameter.");
    p.lowerParamBound = ToSketchUnits(genus, p.lowerParamBound);
    p.upperParamBound = ToSketchUnits(genus, p.upperParamBound);
    p.rate = ToSketchUnits(genus, p.rate);
    p.keyboardIncrement = ToSketchUnits(genus, p.keyboardIncrement);
  }
  if (low) *low = p.lowerParamBound;
  if (high) *high = p.upperParamBound;
  if (rate) *rate = p.rate;
  if (interval) *interval = p.timeInterval;
  if (increment) *increment = p.keyboardIncrement;
  if (continuous) *continuous = p.animationFlags & kParamFlag_Discrete ? 0 : 1;
  if (direction) *direction = p.animationFlags & kParamFlag_DirectionMask;
}

void applyIncrementToValue(GObj parameter, double factor, int32_t withUndo) {
  Porvane_Assert(IsActualParameter(parameter), 2, "applyIncrementToValue() called with no parameter.");
  const int32_t genus = GObj_Deref(parameter)->genus;
  // The increment is stored in internal units while the parameter's value is in the sketch's, so
  // it is converted before the two are added. An angle of 30 degrees with a stored increment of 5
  // degrees in radians and factor -1 becomes 25.
  const double increment = Expression_Data(parameter)->params.keyboardIncrement;
  double step = increment;
  if (IsAngle(genus))
    step = std::fabs(RadiansToAngle_UTIL(&increment, 0));
  else if (IsDistance(genus))
    step = std::fabs(PixelsToSketchDistance_UTIL(&increment));
  Param_SetValueAndUnits(parameter, Param_GetValue(parameter) + step * factor, withUndo);
  Expression_CheckInfix(parameter);
}

// One step for one parameter, recomputing and redrawing what depends on it. With undo and without
// select, the selection is copied before the edit and restored afterwards; select without undo
// makes the parameter the only selected object.
void Param_ApplyIncrement(GObj parameter, double factor, int32_t select, int32_t withUndo) {
  if (!IsActualParameter(parameter)) {
    Porvane_Assert(0, 1, "Param_ApplyIncrement() called without a parameter");
    return;
  }
  WebThread saved = kEmptyThread;
  WebShortType savedCount = 0;
  const bool keepSelection = withUndo && !select;
  if (keepSelection && !SelectionsToArgList(&savedCount, &saved, 0)) saved = kEmptyThread;
  if (!withUndo && select) {
    DeselectAll();
    Select(parameter);
  }
  applyIncrementToValue(parameter, factor, withUndo);
  if (keepSelection) {
    DeselectAll();
    WebShortType n = 0;
    Web_GetThreadLength(saved, &n);
    for (WebShortType i = 0; i < n; ++i) {
      const GObj g = static_cast<GObj>(Web_GetThreadCells(saved)[i]);
      // Select is called only for objects that are not selected yet.
      if (!GObj_IsSelected(g)) Select(g);
    }
    Web_DisposeThread(&saved);
  }
  // Comes last because the step changes only the parameter itself; everything built on it is still
  // out of date until here.
  GObj_reconstrainAndRedrawGObjAndDescendents(parameter);
}

// One arrow key press for all selected parameters. The parameters are gathered into a chain, the
// first press of a burst records an undo step, each value is stepped without undo, and then all
// dependents are recomputed together, so an object that depends on two of them is not handled once
// for each.
void Param_ApplyKeyboardIncrementToSelectedParams(int32_t up) {
  if (!gSketch) return;
  // Reduced to 0 or 1 because it is compared with the stored direction of the last press.
  up = up ? 1 : 0;
  KeyboardBurst& burst = gKeyboardBurst;
  // A burst ends when the sketch, the selection or the direction changes, or when the deadline
  // passes. Each press moves the deadline: presses at 0 and 500 ms belong together and keep the
  // burst open until 1250 ms, so one at 1300 ms opens a new one.
  const bool newBurst = burst.sketch != gSketch || burst.selectionCounter != gSketch->selectionCounter ||
                        burst.up != up || OS_Ticks_DeadlinePassed(burst.deadline);
  // The lists below run through the objects' own chainLink fields, so no other code may build a
  // chain until the unlock.
  Assert_Lock(0, "Param_ApplyKeyboardIncrementToSelectedParams: collect post-selectables");
  // The selection in the order it was made (its list is newest first).
  WebThread selection = kEmptyThread;
  WebShortType selectedCount = 0;
  if (!SelectionsToArgList(&selectedCount, &selection, 0)) selection = kEmptyThread;
  GObj head = kNullMemRef, tail = kNullMemRef;
  int32_t listed = 0;
  bool started = false;
  for (WebShortType i = 0; i < selectedCount; ++i) {
    const GObj g = static_cast<GObj>(Web_GetThreadCells(selection)[i]);
    // Other selected objects are passed over, so a mixed selection still works.
    if (!IsActualParameter(g)) continue;
    if (newBurst) {
      const double speed = 1.0;
      // The motion exists so that the change can be recorded as a motion undo step; the parameter
      // is released from it again before its value is stepped.
      const MotionRef motion = Motion_New(g, kNullMemRef, Parameter_MotionType, 0, 1, &speed);
      int32_t newRoot = 0;
      if (motion && Motion_start(motion, kNullMemRef, &newRoot) == 0 && newRoot) started = true;
    }
    GObj_AppendToChain(g, &head, &tail);
    ++listed;
  }
  Web_DisposeThread(&selection);
  // Recorded before any value changes, so the step holds the values from before the burst. Later
  // presses record nothing, and one undo takes back the whole run.
  if (newBurst && started) {
    const UndoStepSpec step{kChangeStepName, kParameterGeneraIndex + (listed > 1 ? 1 : 0), 0, nullptr};
    recordMotionUndoStep(&step, head);
  }
  for (GObj g = head; g; g = GObj_Deref(g)->chainLink) {
    Motion_ReleaseGObjFromMotion(g, 0, 1);
    applyIncrementToValue(g, up ? 1 : -1, 0);
  }
  if (head) {
    // From here the chain holds the descendants as well, so the tracing and recomputing below
    // cover every object that the new values affect.
    GObj_BuildDescendentsArgList(&head, 0);
    bool traced = false;
    for (GObj g = head; g; g = GObj_Deref(g)->chainLink) {
      GObjRecord* rec = GObj_Deref(g);
      // Only traced objects that are not already in motion get the temporary mark; the status of
      // one that is moving for another reason must not be overwritten.
      if (rec->traced && rec->motionState == kMotionStatus_None) {
        Sketch_InvalidateGObj(g);
        GObj_Deref(g)->motionState = kMotionStatus_KeyboardTrace;
        traced = true;
      }
    }
    if (traced) {
      // Drawn once before the recomputation, while the marked objects are still in their old
      // places, and once after it, so that both positions reach the screen.
      OS_Draw_UpdateDirtyRect(1);
      GObj_ReconstrainAndRedrawList(head, 1, kNullMemRef);
      OS_Draw_UpdateDirtyRect(1);
      for (GObj g = head; g; g = GObj_Deref(g)->chainLink) {
        GObjRecord* rec = GObj_Deref(g);
        // Clears only the mark set above and leaves other motion states alone.
        if (rec->motionState != kMotionStatus_KeyboardTrace) continue;
        Porvane_Assert(rec->traced, 1,
                       "Param_ApplyKeyboardIncrementToSelectedParams() clearing a motionStatus it did not set. Who's "
                       "the durable client of NUM_MotionStatus??");
        rec->motionState = kMotionStatus_None;
      }
    } else {
      GObj_ReconstrainAndRedrawList(head, 1, kNullMemRef);
    }
  }
  Assert_Unlock(0);
  burst.sketch = gSketch;
  // Taken after all the work, so that a change of selection made by this press itself does not end
  // the burst.
  burst.selectionCounter = gSketch->selectionCounter;
  burst.up = up;
  OS_Ticks_SetDeadline(&burst.deadline, kBurstMilliseconds);
}

// Uses the precision the value is shown with, so the editor opens with the digits the user sees.
// The text is cut at the buffer's capacity.
MemRef Param_NewInlineValueTextNode(GObj parameter) {
  char16_t text[kInlineValueCapacity];
  const double value = Param_GetValue(parameter);
  NumToExpressionString(text, kInlineValueCapacity, &value, Value_Data(parameter)->precision);
  int32_t length = 0;
  while (length < kInlineValueCapacity - 1 && text[length]) ++length;
  return MFS_NewTextNodeW(text, length, kNullMemRef);
}

// Takes over the typed tree and disposes of it on every path. Returns 1 when the text was read as
// a finite number, even one equal to the current value; empty or unreadable text returns 0 and
// leaves the parameter unchanged.
int Param_SetInlineEditableRepresentation(GObj parameter, MemRef typed) {
  int result = 0;
  MFS_RecountTokens(typed);
  if (typed && MFS_Node(typed)->metrics.tokenCount > 0) {
    MFS_StreamOutOptions options{nullptr, nullptr, kMFS_PlainTextOutput, kEncodingUTF8};
    // The first pass only measures. The block gets one byte more and is cleared, so the text
    // written in the second pass ends in a zero.
    const int32_t bytes = MFS_StreamOut(typed, nullptr, &options);
    MemRef temp = bytes > 0 ? GMem_NewHandle(static_cast<uint32_t>(bytes) + 1, kGMemFlag_Clear,
                                             "Param_SetInlineEditableRepresentation[] temp text rep", 0)
                            : kNullMemRef;
    if (temp) {
      const int32_t written = MFS_StreamOut(typed, GMem_Ptr<char>(temp), &options);
      char16_t* units = nullptr;
      const int32_t count = OS_TextConvert_ConvertToUTF16(GMem_Ptr<char>(temp), std::min(written, bytes),
                                                          kEncodingUTF8, &units, 0, nullptr);
      GMem_DisposeHandle(temp);
      double value = 0;
      if (units && count >= 0) {
        // The converter's buffer is the caller's; the number reader wants a terminated text.
        std::u16string text(units, units + count);
        Porv_free(units);
        int32_t decimals = -1;
        if (ExpressionStringToNum(text.c_str(), &value, &decimals) && std::isfinite(value)) {
          // Done even if the number is the same: typing 2.50 over 2.5 changes no value but raises
          // one shown decimal to two.
          ShowTypedDecimals(parameter, decimals);
          // An unchanged value counts as success without an edit, which keeps empty steps out of
          // the undo list.
          result = value == Param_GetValue(parameter) ? 1 : Param_SetValueAndUnits(parameter, value, 1);
        }
      } else if (units) {
        Porv_free(units);
      }
    }
  }
  if (typed) MFS_DisposeSubexpression(typed);
  return result;
}

// Works in two ways. With a parameter, a confirmed dialog changes that object directly. With null,
// nothing is created: the value goes into infix, the name into nameBuffer and the precision into
// *precisionOut, and the caller makes the object. Cancelling leaves the value and the name as they
// were.
int Param_InvokeEditParamDlg(GObj parameter, CalcInfixExpr* infix, char16_t* nameBuffer, int32_t* precisionOut,
                             int32_t capacity) {
  // The double click on a parameter does not want the precision back (it is applied here).
  int32_t ignoredPrecision = 0;
  int32_t* precision = precisionOut ? precisionOut : &ignoredPrecision;
  char16_t name[kParamDialogNameCapacity] = {};
  char16_t title[kParamDialogTitleCapacity] = {};
  double value = 1;
  int32_t genus = ScalarParameter_Genus;
  if (parameter) {
    Label_GetLabelString(parameter, 6, name, kParamDialogNameCapacity, 1);
    value = Param_GetValue(parameter);
    genus = GObj_Deref(parameter)->genus;
    *precision = Value_Data(parameter)->precision;
  } else {
    for (int32_t n = 0; nameBuffer && n < kParamDialogNameCapacity - 1 && nameBuffer[n]; ++n) name[n] = nameBuffer[n];
    *precision = Measure_GetPrecisionForUnitPowers(0, 0, 1);
  }
  int32_t units = 0;
  // The button index stands for the genus: 0 scalar, 1 angle, 2 distance. The choice is translated
  // back with the same numbers after the dialog closes.
  if (IsAngle(genus))
    units = 1;
  else if (IsDistance(genus))
    units = 2;
  else
    Porvane_Assert(IsScalar(genus), 1, "Param_InvokeEditParamDlg called with unknown genus.");
  OS_GetStringAsUTF16(kDialogTable, parameter ? kEditParameterTitle : kNewParameterTitle, title,
                      kParamDialogTitleCapacity);
  constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;
  DlgControl record[kParamDialogControls] = {};
  record[kParamDialog_Value] = {kDlgControl_Number, kShown, 0, {}, 0, 0};
  record[kParamDialog_Value].value.number = value;
  record[kParamDialog_Name] = {kDlgControl_TextBuffer, kShown, 0, {}, kParamDialogNameCapacity, 0};
  // The dialog edits this local buffer in place, so the caller's name is untouched until the
  // dialog is confirmed.
  record[kParamDialog_Name].value.buffer = name;
  // Only a new parameter may choose its units; an existing one keeps the genus it has.
  record[kParamDialog_Units] = {kDlgControl_RadioGroup, static_cast<uint16_t>(parameter ? 0 : kShown | 0x4), 0, {}, 2, 0};
  record[kParamDialog_Units].value.index = units;
  record[kParamDialog_Title] = {kDlgControl_StaticText, 0, 0, {}, 0, 0};
  record[kParamDialog_Title].value.text = title;
  record[kParamDialog_Precision] = {kDlgControl_Integer, kShown, 0, {}, 5, 0};
  record[kParamDialog_Precision].value.index = std::clamp(*precision, 0, 5);
  record[kParamDialog_NameFirst] = {kDlgControl_Check, 0, 0, {}, 1, 0};
  record[kParamDialog_NameFirst].value.index = !parameter || Param_IsContentEditable(parameter) ? 1 : 0;
  const int confirmed = OS_InvokeDialog(kParamDialogType, record, nullptr,
                                        parameter ? kEditDefinitionHelp : kNewParameterHelp, 1);
  if (confirmed) {
    const int32_t chosen = record[kParamDialog_Units].value.index == 1   ? AngleParameter_Genus
                           : record[kParamDialog_Units].value.index == 2 ? DistanceParameter_Genus
                                                                         : ScalarParameter_Genus;
    // Whatever the dialog hands back, a precision outside 0-5 is never passed on. A value
    // typed as a calculation (1/3, pi) has no decimals of its own (-1): the precision stays
    // the one the dialog opened with, so that it does not show as a whole number.
    const int32_t typed = record[kParamDialog_Precision].value.index;
    *precision = std::clamp(typed >= 0 ? typed : *precision, 0, 5);
    // The dialog wrote into the buffer, so its end is enforced before the name is read as text.
    name[kParamDialogNameCapacity - 1] = 0;
    const double chosenValue = record[kParamDialog_Value].value.number;
    // Without a buffer there is no earlier name to compare with, and the name counts as changed.
    const bool nameChanged = !nameBuffer || std::u16string_view(name) != std::u16string_view(nameBuffer);
    if (parameter) {
      if (nameChanged) Label_SetUserLabelString(parameter, name, 1);
      ShowTypedDecimals(parameter, *precision);
      // The comparison avoids an undo step when only the name or the precision was edited.
      if (chosenValue != Param_GetValue(parameter)) Param_SetValueAndUnits(parameter, chosenValue, 1);
    } else {
      if (infix) SetParameterInfixToValueAndUnits(infix, capacity, chosenValue, chosen);
      if (nameChanged && nameBuffer) std::copy(name, name + kParamDialogNameCapacity, nameBuffer);
    }
  }
  if (parameter) Expression_CheckInfix(parameter);
  return confirmed;
}

// Turns an existing expression into a parameter in place. The compiled expression must already
// have the form Param_IsStructurallyLegalParamExpr accepts; the genus is read from its first
// constant, and settings, label and precision are then brought into line with it.
void Param_MakeParameterFromCalc(GObj calculation, int32_t relabel, int32_t resetDefaults, int32_t decimals) {
  GObjRecord* rec = GObj_Deref(calculation);
  Porvane_Assert(rec->kind == ExpressionKind, 2, "Param_MakeParameterFromCalc: where did this nonExpressionKind come from?");
  Porvane_Assert(!Function_IsDataFunction(calculation), 2,
                 "Param_MakeParameterFromCalc: where did this DataDefinedFunc come from?");
  Porvane_Assert(Param_IsStructurallyLegalParamExpr(calculation), 2,
                 "Param_MakeParameterFromCalc() called on a calculation which can't be a parameter.");
  const CompiledExpr& compiled = Expression_Data(calculation)->compiledExpr;
  const CalcToken first = Calc_TokenFamily(*GMem_Ptr<CalcToken>(compiled.evalTokens));
  Porvane_Assert(first == floatConst_Token || first == distanceConst_Token || first == angleConst_Token, 2,
                 "Calc_MakeParameter called on a calculation which can't be a parameter.");
  const int32_t genus = first == distanceConst_Token ? DistanceParameter_Genus
                        : first == angleConst_Token  ? AngleParameter_Genus
                                                     : ScalarParameter_Genus;
  // Compared before the genus is overwritten. A changed genus needs new settings, since bounds and
  // rates made for an angle mean nothing for a distance.
  const bool genusChanged = GObj_Deref(calculation)->genus != genus;
  GObj_Deref(calculation)->genus = genus;
  // Must follow the new genus, which selects the defaults, and comes before the precision is
  // changed below, because the increment is worked out against the precision the object had until
  // now.
  if (relabel || genusChanged || resetDefaults) Param_InitAnimationDefaults(calculation, decimals);
  if (relabel) {
    // Parameters take their automatic labels from the sequence of text objects.
    const int32_t kind = GObj_Deref(calculation)->kind;
    // The kind is changed only around this one call. It must be restored before anything else
    // looks at the object, because the kind decides how its record is read.
    GObj_Deref(calculation)->kind = TextKind;
    Label_GetName(calculation, 0, 3, nullptr, 0, 0);
    GObj_Deref(calculation)->kind = kind;
  }
  // A negative count means that the decimals are unknown and keeps the precision the object has.
  if (decimals >= 0) Value_Data(calculation)->precision = std::min(decimals, 5);
  if (Value_Data(calculation)->nameOrigin == kNameOrigin_Template) ResetAppearance_NamedFromLabel(calculation);
  Expression_CheckInfix(calculation);
}

namespace {

// The value frame of an in-place parameter, where the Tab order measures it.
bool ValueFrame(GObj gobj, INT_Rect* rect) {
  return MetaTextGObj_GetComponentRect(gobj, kUnivalueOptionalInlineEditFrame_MFSMapCell, rect) != 0;
}

}  // namespace

// Tab stops are defined, visible parameters that can be edited in place and whose value frame
// touches the window. The genus is tested before IsActualParameter, and a parameter without a
// measured frame is left out.
bool ParamTabOrder_Filter(GObj gobj, void*) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->defined || rec->hidden || !HasParameterGenus(gobj) || !IsActualParameter(gobj) ||
      !Param_IsContentEditable(gobj))
    return false;
  INT_Rect frame{};
  const INT_Rect visible = gSketch->header.windowFrame;
  return ValueFrame(gobj, &frame) && RectsIntersect_UTIL(&frame, &visible);
}

int32_t ParamTabOrder_Distance(GObj from, GObj to, void*) {
  INT_Rect c{};
  ValueFrame(to, &c);
  // With no previous stop, the distance is counted from the window's top left corner, so the frame
  // nearest to that corner comes first.
  if (!from) {
    const INT_Rect visible = gSketch->header.windowFrame;
    return c.left + c.top - visible.left - visible.top;
  }
  INT_Rect p{};
  ValueFrame(from, &p);
  // Measures the gap from the previous frame's far edge when the candidate lies wholly beyond it,
  // and otherwise from near edge to near edge. After a frame from 10 to 50, a candidate at 60 is
  // 10 away and one at 30 is 20 away. The larger of the two axes counts.
  const int32_t dx = std::abs(c.left - (p.right < c.left ? p.right : p.left));
  const int32_t dy = std::abs(c.top - (p.bottom < c.top ? p.bottom : p.top));
  return std::max(dx, dy);
}

bool ParamTabOrder_Precedes(GObj, GObj candidate, GObj best, void*) {
  INT_Rect a{}, b{};
  ValueFrame(candidate, &a);
  ValueFrame(best, &b);
  // Settles equal distances: the frame further left wins, then the higher one. At exactly the same
  // corner the candidate replaces the best so far.
  return a.left < b.left || (a.left == b.left && a.top <= b.top);
}

void Param_DEBUG_AssignTabKeyOrderToValues() {
  if (!gSketch) return;
  Assert_Lock(0, "Param_DEBUG_AssignTabKeyOrderToValues");
  const SpaceSortOps ops{ParamTabOrder_Filter, ParamTabOrder_Distance, ParamTabOrder_Precedes};
  GObj first = kNullMemRef;
  SpaceSort(&ops, nullptr, kSpaceSort_Chain, &first);
  // The order is copied out of the chain before the lock is released, because the edits and
  // recomputations below may build chains of their own through the same links.
  std::vector<GObj> order;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) order.push_back(g);
  Assert_Unlock(0);
  double value = 1;
  for (GObj g : order) {
    // Writes 1, 2, 3 and so on into the parameters, so the sketch itself shows the Tab order.
    // There is no undo for it, and the previous values are lost.
    Param_SetValueAndUnits(g, value++, 0);
    GObj_reconstrainAndRedraw(g);
  }
}
