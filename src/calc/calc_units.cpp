// Unit analysis: a walk over the postfix tokens with a stack of unit triples, mirroring the
// evaluator's value stack.
//
// The postfix arrays come from the compiler, so a token the walk cannot read is logged and
// makes the units unknown rather than stopping the program. Powers are kept in 32 bits; a
// power that would not fit makes the units unknown.
#include "calc/calc_units.h"

#include <cmath>
#include <limits>

#include "porvane/debug/porv_assert.h"

namespace {

// Walks an expression's postfix tokens from first to last, keeping on a stack the angle and
// distance powers of each value the evaluator would hold there. Constants, the variable and parent
// values push a triple, functions replace the top one, and binary operators fold the top two into
// one. A parent function is handled by recursion: its own expression is analysed with the
// argument's units as its variable. Failures come back as a triple with unitsUnknown set, a flag
// that sums, products and quotients carry along.
constexpr int32_t kUnitStackSize = 25;
// Only whole constants below this size count as exact exponents. Their product with a 32-bit power
// stays under 2^61 in magnitude, so the 64-bit multiplication in the power case cannot overflow
// before FitsPower sees it.
constexpr double kIntegralExponentLimit = 1073741823;
constexpr CalcUnitPowers kNoUnits = {0, 0, 0};
constexpr CalcUnitPowers kUnknownUnits = {0, 0, 1};

// Unknown units count as units, so that in the power case such a base or exponent does not pass
// for a plain number.
bool HasUnits(const CalcUnitPowers& u) { return u.anglePower != 0 || u.distancePower != 0 || u.unitsUnknown != 0; }

bool FitsPower(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// left.powers = left.powers + sign * right.powers, or unknown when a power leaves 32 bits.
void CombinePowers(CalcUnitPowers& left, const CalcUnitPowers& right, int32_t sign) {
  // Summed in 64 bits so that the result can be tested before it is narrowed. Dividing an angle
  // {1, 0, 0} by a distance {0, 1, 0}, with sign -1, gives {1, -1, 0}. If either power does not
  // fit, both old powers stay.
  const int64_t angle = int64_t{left.anglePower} + sign * int64_t{right.anglePower};
  const int64_t distance = int64_t{left.distancePower} + sign * int64_t{right.distancePower};
  left.unitsUnknown |= right.unitsUnknown;
  if (!FitsPower(angle) || !FitsPower(distance)) {
    left.unitsUnknown = 1;
    return;
  }
  left.anglePower = static_cast<int32_t>(angle);
  left.distancePower = static_cast<int32_t>(distance);
}

// The units of a function applied to an argument of the given units, or unknown (after a
// log line) for a member that is no built-in function.
CalcUnitPowers FunctionUnits(int32_t member, CalcUnitPowers argument) {
  switch (member) {
    case kCalcFunc_Sin:
    case kCalcFunc_Cos:
    case kCalcFunc_Tan:
    case kCalcFunc_Sgn:
      // The result is a plain number whatever the argument, so even unknown units end here.
      return kNoUnits;
    case kCalcFunc_Arcsin:
    case kCalcFunc_Arccos:
    case kCalcFunc_Arctan:
      return {1, 0, 0};
    case kCalcFunc_Abs:
    case kCalcFunc_Round:
    case kCalcFunc_Trunc:
      return argument;
    case kCalcFunc_Sqrt:
      // Only even powers halve exactly: an area {0, 2, 0} becomes {0, 1, 0}, while {0, 3, 0} keeps
      // its powers and turns unknown. An odd negative power leaves remainder -1 and fails the test
      // as well.
      if (argument.anglePower % 2 == 0 && argument.distancePower % 2 == 0) {
        argument.anglePower /= 2;
        argument.distancePower /= 2;
      } else {
        argument.unitsUnknown = 1;
      }
      return argument;
    case kCalcFunc_Ln:
    case kCalcFunc_Log:
      if (argument.anglePower != 0 || argument.distancePower != 0) argument.unitsUnknown = 1;
      return argument;
    default:
      Porvane_AssertFormatted(0, 0, member, "evaluate: found unrecognized function_Token (%li)");
      Porvane_AssertFormatted(0, 0, member, "determineExprUnits(%li) hit unrecognized function");
      return kUnknownUnits;
  }
}

// The units of a parent function applied to an argument: the function's own expression
// analysed with the argument as its variable.
CalcUnitPowers ParentFunctionUnits(const CalcObjectProcs* procs, MemRef function, const CalcUnitPowers& argument) {
  CompiledExpr* expr = nullptr;
  const MemRef* parents = nullptr;
  int32_t numParents = 0;
  const int kind = procs->getFunctionExpression(function, &expr, &parents, &numParents);
  if (kind == 0) return kNoUnits;  // a data function: plain numbers
  if (kind < 0 || !expr) return kUnknownUnits;
  // This also stores the result in the function's own expression, whose unit fields therefore
  // reflect the argument analysed last.
  return determineExprUnits(expr, parents, numParents, &argument);
}

CalcUnitPowers Analyse(const CompiledExpr* expr, const MemRef* parents, int32_t numParents,
                       const CalcUnitPowers* variableUnits) {
  if (expr->evalTokens == kNullMemRef || expr->numEvalTokens <= 0) return kUnknownUnits;
  const CalcToken* tokens = GMem_Ptr<CalcToken>(expr->evalTokens);
  const double* consts = expr->floatConsts != kNullMemRef ? GMem_Ptr<double>(expr->floatConsts) : nullptr;
  const CalcObjectProcs* procs = Calc_GetObjectProcs();

  CalcUnitPowers stack[kUnitStackSize];
  int32_t depth = 0;
  int64_t lastScalarInteger = 0;
  // The power case compares this with i - 1, which is -1 for the first token, so -2 can never
  // match by accident.
  int32_t lastScalarIntegerAt = -2;  // the token that set it

  for (int32_t i = 0; i < expr->numEvalTokens; i++) {
    const CalcToken token = tokens[i];
    const int32_t member = Calc_TokenMember(token);
    const CalcToken family = Calc_TokenFamily(token);
    const bool pushes = family == floatConst_Token || family == angleConst_Token ||
                        family == distanceConst_Token || family == parentValue_Token;
    // One test covers the families that grow the stack. The others replace the top entry or shrink
    // the stack, and check for enough entries themselves.
    if (pushes && depth >= kUnitStackSize) return kUnknownUnits;
    switch (family) {
      case floatConst_Token:
        // In a function's expression constant 0 is the variable. Leaving early also keeps
        // lastScalarIntegerAt untouched, so a variable exponent is not mistaken for a fixed whole
        // number.
        if (member == 0 && variableUnits) {
          stack[depth++] = *variableUnits;
          break;
        }
        stack[depth++] = kNoUnits;
        if (consts && member < expr->numFloatConsts) {
          const double value = consts[member];
          // Infinity and NaN fail this test too, so the cast below stays in range.
          if (value == std::floor(value) && std::fabs(value) < kIntegralExponentLimit) {
            lastScalarInteger = static_cast<int64_t>(value);
            lastScalarIntegerAt = i;
          }
        }
        break;
      case angleConst_Token:
        stack[depth++] = {1, 0, 0};
        break;
      case distanceConst_Token:
        stack[depth++] = {0, 1, 0};
        break;
      case parentValue_Token: {
        // Starting from unknown covers a missing callback table and an index past the parent list.
        CalcUnitPowers units = kUnknownUnits;
        if (procs && member < numParents) procs->getUnitPowers(parents[member], &units);
        stack[depth++] = units;
        break;
      }
      case parentFunction_Token:
        if (depth < 1) return kUnknownUnits;
        stack[depth - 1] = procs && member < numParents ? ParentFunctionUnits(procs, parents[member], stack[depth - 1])
                                                         : kUnknownUnits;
        break;
      case function_Token:
        if (depth < 1) return kUnknownUnits;
        stack[depth - 1] = FunctionUnits(member, stack[depth - 1]);
        break;
      case operator_Token: {
        if (token == postfixUnaryNegation_Token || token == grouping_Token) {
          if (depth < 1) return kUnknownUnits;
          break;
        }
        // This has to come before the switch, whose default case takes any remaining operator for
        // the power.
        if (member > 4) {
          Porvane_AssertFormatted(0, 0, member, "evaluate: found unrecognized operator_Token (%li)");
          return kUnknownUnits;
        }
        if (depth < 2) return kUnknownUnits;
        // The right operand is copied and popped, while left refers to the slot beneath it, so
        // changing left puts the result in place.
        const CalcUnitPowers right = stack[--depth];
        CalcUnitPowers& left = stack[depth - 1];
        switch (token) {
          case plus_Token:
          case infixMinus_Token:
            if (left.anglePower == right.anglePower && left.distancePower == right.distancePower)
              left.unitsUnknown |= right.unitsUnknown;
            else
              left.unitsUnknown = 1;
            break;
          case times_Token:
            CombinePowers(left, right, 1);
            break;
          case divide_Token:
            CombinePowers(left, right, -1);
            break;
          default:  // power_Token
            // The exponent's value is used only when the token directly before the operator was a
            // whole constant: a distance to the power 3 goes from {0, 1, 0} to {0, 3, 0}. With any
            // other exponent the units are known only if base and exponent are both plain numbers.
            if (lastScalarIntegerAt == i - 1) {
              const int64_t angle = int64_t{left.anglePower} * lastScalarInteger;
              const int64_t distance = int64_t{left.distancePower} * lastScalarInteger;
              if (FitsPower(angle) && FitsPower(distance)) {
                left.anglePower = static_cast<int32_t>(angle);
                left.distancePower = static_cast<int32_t>(distance);
              } else {
                left.unitsUnknown = 1;
              }
            } else if (HasUnits(left)) {
              left.unitsUnknown = 1;
            } else {
              left.unitsUnknown = HasUnits(right) ? 1 : 0;
            }
            break;
        }
        break;
      }
      case userInput_Token:
        Porvane_AssertFormatted(0, 0, token, "evaluate: found userInput_Token (%li) in compiled expr!");
        return kUnknownUnits;
      default:
        Porvane_AssertFormatted(0, 0, token, "determineExprUnits: unrecognized token family (%li)");
        return kUnknownUnits;
    }
  }
  return depth > 0 ? stack[depth - 1] : kUnknownUnits;
}

}  // namespace

CalcUnitPowers determineExprUnits(CompiledExpr* expr, const MemRef* parents, int32_t numParents,
                                  const CalcUnitPowers* variableUnits) {
  // Failures are triples as well, so all three fields are written on every path and no units from
  // an earlier analysis remain.
  const CalcUnitPowers units = Analyse(expr, parents, numParents, variableUnits);
  expr->anglePower = units.anglePower;
  expr->distancePower = units.distancePower;
  expr->unitsUnknown = units.unitsUnknown;
  return units;
}
