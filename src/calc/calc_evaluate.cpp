// The evaluator: a stack machine over the postfix tokens of one compiled expression.
//
// It runs for every recomputation of a calculation and for every single function value, so
// it allocates nothing: the value stack and the parent-function cache are local arrays. The
// compiler's nesting limit keeps compiled programs within the 25-entry stack; a token array
// that breaks the program's shape (a token it cannot read, a parent it cannot find, a stack
// that would overflow or run dry) is logged and evaluates to undefined.
#include "calc/calc_evaluate.h"

#include <bit>
#include <cmath>
#include <initializer_list>

#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kValueStackSize = 25;
constexpr int32_t kFunctionCacheSize = 5;

struct CachedFunctionValue {
  int32_t parent;
  double x;
  double y;
};

// The built-in function at x: 1 with *y set, 0 when undefined.
int ApplyFunction(int32_t member, double x, double* y) {
  switch (member) {
    case kCalcFunc_Sin:
    case kCalcFunc_Cos:
    case kCalcFunc_Tan: {
      const double radians = AngleToRadians_UTIL(&x, Sketch_GetAngleUnit());
      *y = member == kCalcFunc_Sin ? std::sin(radians) : member == kCalcFunc_Cos ? std::cos(radians) : std::tan(radians);
      return 1;
    }
    case kCalcFunc_Arcsin:
    case kCalcFunc_Arccos:
    case kCalcFunc_Arctan: {
      const double radians =
          member == kCalcFunc_Arcsin ? std::asin(x) : member == kCalcFunc_Arccos ? std::acos(x) : std::atan(x);
      *y = RadiansToAngle_UTIL(&radians, 1);
      return 1;
    }
    case kCalcFunc_Abs:
      *y = std::fabs(x);
      return 1;
    case kCalcFunc_Sqrt:
      if (x < 0) return 0;
      *y = std::sqrt(x);
      return 1;
    case kCalcFunc_Ln:
      if (x < 0) return 0;
      *y = std::log(x);
      return 1;
    case kCalcFunc_Log:
      if (x < 0) return 0;
      *y = std::log10(x);
      return 1;
    case kCalcFunc_Sgn:
      if (std::isnan(x)) return 0;
      *y = x == 0 ? x : x > 0 ? 1.0 : -1.0;
      return 1;
    case kCalcFunc_Round:
      *y = std::floor(x + 0.5);
      return 1;
    case kCalcFunc_Trunc:
      *y = x < 0 ? -std::floor(-x) : std::floor(x);
      return 1;
    default:
      Porvane_AssertFormatted(0, 0, member, "evaluate: found unrecognized function_Token (%li)");
      return 0;
  }
}

int Undefined(const char* format, long value) {
  Porvane_AssertFormatted(0, 0, value, format);
  return 0;
}

}  // namespace

int Calc_PowerOfNegativeBase(double base, double exponent, double* resultOut) {
  for (const double denominator : {3.0, 5.0, 7.0, 9.0, 11.0}) {
    const double t = std::fabs(exponent * denominator) + 1e-13;
    if (!(t - std::floor(t) <= 2e-13)) continue;  // a NaN exponent fits no denominator
    const double numerator = std::floor(t);
    const double magnitude = std::pow(-base, exponent);
    *resultOut = std::fmod(numerator, 2.0) == 1.0 ? -magnitude : magnitude;
    return 1;
  }
  return 0;
}

int evaluateUtil(const CompiledExpr* expr, const MemRef* parents, int32_t numParents, const double* variables,
                 double* resultOut) {
  if (expr->evalTokens == kNullMemRef || expr->numEvalTokens <= 0) return 0;
  const CalcToken* tokens = GMem_Ptr<CalcToken>(expr->evalTokens);
  const double* consts = expr->floatConsts != kNullMemRef ? GMem_Ptr<double>(expr->floatConsts) : nullptr;
  const int32_t numConsts = consts ? expr->numFloatConsts : 0;
  const CalcObjectProcs* procs = Calc_GetObjectProcs();

  // The top of the stack is kept in `top`; below[1] to below[depth - 1] hold the entries
  // under it (below[0] only receives the empty stack's placeholder top).
  double below[kValueStackSize];
  double top = 0;
  int32_t depth = 0;
  CachedFunctionValue cache[kFunctionCacheSize];
  int32_t numCached = 0;

  for (int32_t i = 0; i < expr->numEvalTokens; i++) {
    const CalcToken token = tokens[i];
    const int32_t member = Calc_TokenMember(token);
    double value;
    // Dispatch on the family number, 0 to 15, so that the switch is one jump table.
    switch (token >> 12) {
      case floatConst_Token >> 12:
        if (member == 0 && variables) {
          value = variables[0];
        } else {
          if (member >= numConsts) return Undefined("evaluateUtil: found a const token that's out of range (%li)", member);
          value = consts[member];
        }
        break;
      case angleConst_Token >> 12:
        if (member >= numConsts) return Undefined("evaluateUtil: found a const token that's out of range (%li)", member);
        value = RadiansToAngle_UTIL(&consts[member], 1);
        break;
      case distanceConst_Token >> 12:
        if (member >= numConsts) return Undefined("evaluateUtil: found a const token that's out of range (%li)", member);
        value = PixelsToSketchDistance_UTIL(&consts[member]);
        break;
      case parentValue_Token >> 12:
        if (!parents) return Undefined("evaluateUtil: found a parent token when we have no parents! (%li)", token);
        if (member >= numParents || !procs || !procs->getValue(parents[member], &value)) return 0;
        break;
      case parentFunction_Token >> 12: {
        if (!parents) return Undefined("evaluateUtil: found a parent token when we have no parents! (%li)", token);
        if (depth < 1 || member >= numParents || !procs) return 0;
        const auto xBits = std::bit_cast<uint64_t>(top);
        int32_t hit = -1;
        for (int32_t k = 0; k < numCached && hit < 0; k++)
          if (cache[k].parent == member && std::bit_cast<uint64_t>(cache[k].x) == xBits) hit = k;
        double y;
        if (hit >= 0) {
          y = cache[hit].y;
        } else {
          const int defined = procs->evaluateFunctionAt(parents[member], top, &y);
          if (defined < 0) return Undefined("evaluteUtil: found a functionToken's parent which is not a function", 0);
          if (defined == 0) return 0;
          if (numCached < kFunctionCacheSize) cache[numCached++] = {member, top, y};
        }
        top = y;
        continue;
      }
      case operator_Token >> 12:
        if (member <= 4) {
          if (depth < 2) return 0;
          const double left = below[--depth];
          switch (token) {
            case plus_Token:
              top = left + top;
              break;
            case infixMinus_Token:
              top = left - top;
              break;
            case times_Token:
              top = left * top;
              break;
            case divide_Token:
              top = left / top;
              break;
            default:  // power_Token
              if (left < 0 && (std::floor(top) != top || std::isnan(top))) {
                double power;
                if (!Calc_PowerOfNegativeBase(left, top, &power)) return 0;
                top = power;
              } else {
                top = std::pow(left, top);
              }
              break;
          }
        } else if (token == postfixUnaryNegation_Token || token == grouping_Token) {
          if (depth < 1) return 0;
          if (token == postfixUnaryNegation_Token) top = -top;
        } else {
          return Undefined("evaluate: found unrecognized operator_Token (%li)", member);
        }
        continue;
      case function_Token >> 12:
        if (depth < 1) return 0;
        if (!ApplyFunction(member, top, &value)) return 0;
        top = value;
        continue;
      case userInput_Token >> 12:
        return Undefined("evaluate: found userInput_Token (%li) in compiled expr!", token);
      default:
        return Undefined("evaluateUtil: unrecognized token family (%li)", token);
    }
    // Every case that breaks out of the switch pushes its value.
    if (depth >= kValueStackSize) return Undefined("evaluateUtil: about to overflow the expression stack", 0);
    below[depth++] = top;
    top = value;
  }
  if (depth < 1 || std::isnan(top)) return 0;
  *resultOut = top;
  return 1;
}
