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
    if (t - std::floor(t) > 2e-13) continue;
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

  double stack[kValueStackSize];
  int32_t depth = 0;
  CachedFunctionValue cache[kFunctionCacheSize];
  int32_t numCached = 0;

  for (int32_t i = 0; i < expr->numEvalTokens; i++) {
    const CalcToken token = tokens[i];
    const int32_t member = Calc_TokenMember(token);
    const CalcToken family = Calc_TokenFamily(token);
    switch (family) {
      case floatConst_Token:
      case angleConst_Token:
      case distanceConst_Token:
      case parentValue_Token: {
        if (depth >= kValueStackSize) return Undefined("evaluateUtil: about to overflow the expression stack", 0);
        double value;
        if (family == parentValue_Token) {
          if (!parents) return Undefined("evaluateUtil: found a parent token when we have no parents! (%li)", token);
          if (member >= numParents || !procs || !procs->getValue(parents[member], &value)) return 0;
        } else if (family == floatConst_Token && member == 0 && variables) {
          value = variables[0];
        } else {
          if (member >= numConsts) return Undefined("evaluateUtil: found a const token that's out of range (%li)", member);
          value = consts[member];
          if (family == angleConst_Token)
            value = RadiansToAngle_UTIL(&value, 1);
          else if (family == distanceConst_Token)
            value = PixelsToSketchDistance_UTIL(&value);
        }
        stack[depth++] = value;
        break;
      }
      case parentFunction_Token: {
        if (!parents) return Undefined("evaluateUtil: found a parent token when we have no parents! (%li)", token);
        if (depth < 1 || member >= numParents || !procs) return 0;
        const double x = stack[depth - 1];
        const auto xBits = std::bit_cast<uint64_t>(x);
        int32_t hit = -1;
        for (int32_t k = 0; k < numCached && hit < 0; k++)
          if (cache[k].parent == member && std::bit_cast<uint64_t>(cache[k].x) == xBits) hit = k;
        double y;
        if (hit >= 0) {
          y = cache[hit].y;
        } else {
          const int defined = procs->evaluateFunctionAt(parents[member], x, &y);
          if (defined < 0) return Undefined("evaluteUtil: found a functionToken's parent which is not a function", 0);
          if (defined == 0) return 0;
          if (numCached < kFunctionCacheSize) cache[numCached++] = {member, x, y};
        }
        stack[depth - 1] = y;
        break;
      }
      case operator_Token:
        if (member <= 4) {
          if (depth < 2) return 0;
          const double right = stack[--depth];
          double& left = stack[depth - 1];
          switch (token) {
            case plus_Token:
              left += right;
              break;
            case infixMinus_Token:
              left -= right;
              break;
            case times_Token:
              left *= right;
              break;
            case divide_Token:
              left /= right;
              break;
            default:  // power_Token
              if (left < 0 && (std::floor(right) != right || std::isnan(right))) {
                if (!Calc_PowerOfNegativeBase(left, right, &left)) return 0;
              } else {
                left = std::pow(left, right);
              }
              break;
          }
        } else if (token == postfixUnaryNegation_Token || token == grouping_Token) {
          if (depth < 1) return 0;
          if (token == postfixUnaryNegation_Token) stack[depth - 1] = -stack[depth - 1];
        } else {
          return Undefined("evaluate: found unrecognized operator_Token (%li)", member);
        }
        break;
      case function_Token:
        if (depth < 1) return 0;
        if (!ApplyFunction(member, stack[depth - 1], &stack[depth - 1])) return 0;
        break;
      case userInput_Token:
        return Undefined("evaluate: found userInput_Token (%li) in compiled expr!", token);
      default:
        return Undefined("evaluateUtil: unrecognized token family (%li)", token);
    }
  }
  if (depth < 1 || std::isnan(stack[depth - 1])) return 0;
  *resultOut = stack[depth - 1];
  return 1;
}
