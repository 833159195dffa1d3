// The bulk evaluator's compiler and its block evaluator.
//
// The compiler reads the postfix tokens of a CompiledExpr once, keeping a growing array of
// program entries, each with the span of the subexpression it ends, so that the operands of
// the newest operator can be found, folded or rewritten in place. Afterwards subexpressions
// that occur more than once become recurrent subexpressions: their definitions move to the
// front of the program and each occurrence becomes a copy of the level the definition left
// on the stack.
//
// The evaluator runs the program over blocks of up to 256 points: every instruction is one
// tight loop over a whole stack level, and the stack of the call (with those of the parent
// functions it calls) is one block of memory.
#include "calc/bulk_expr.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "calc/calc_evaluate.h"
#include "calc/data_function.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

// Turns expressions of one variable into reference-counted programs and runs them over many
// points. Creation checks the postfix, passes each token through ProcessInputToken into a
// CompileState, consolidates repeated parts and moves the result into a BulkExpr with FillProgram.
// BulkExpr_Evaluate provides a stack sized from totalStackDepth and calls Run, which reaches
// parent functions through EvaluateOn, so the two recurse. Within a run NaN means undefined, and
// it becomes 0 in the defined array. Angle units, distance conversions and parent values are read
// while compiling, so a program keeps the values of that moment.
constexpr int32_t kBlockSize = 256;
// Enough for a single point of a program up to 50 levels deep, which then needs no heap
// allocation.
constexpr int32_t kLocalStackDoubles = 50;
constexpr int32_t kMaxMember = 0x0FFF;  // the 12-bit member of a program token
// Together with the candidate itself, one consolidation replaces up to 30 occurrences; any beyond
// that are left to the next round of the search.
constexpr int32_t kMaxRecordedOccurrences = 29;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One program entry while compiling. The span counts the entries of the subexpression that ends
// here, itself included: x 2 * has the spans 1, 1 and 3. Spans are relative, so moving a whole
// subexpression leaves them valid.
struct TempToken {
  uint16_t token;
  int32_t span;
};

// Everything one compilation owns or borrows. The three temp arrays are owned and freed at the end
// of creation, and tempFuncs holds one reference to each program in it. Output constants are
// numbered from numVars, so member m means tempConsts[m - numVars]. Once everywhereDefined is 0 it
// stays 0, and the tokens are then discarded.
struct CompileState {
  const double* floatConsts;
  int32_t numFloatConsts;
  double* tempConsts = nullptr;
  int32_t numConsts = 0;
  int32_t capConsts = 0;
  BulkExpr** tempFuncs = nullptr;
  int32_t numFuncs = 0;
  int32_t capFuncs = 0;
  TempToken* tempTokens = nullptr;
  int32_t numTokens = 0;
  int32_t capTokens = 0;
  int32_t numVars = 1;
  int32_t everywhereDefined = 1;
  int32_t depth = 0;
  int32_t maxDepth = 0;
  int32_t numRecurrent = 0;
  BulkParentValueProc parentValue;
  BulkParentFunctionProc parentFunction;
  void* client;
};

// Variables and constants share one token family; a member below numVars is a variable.
bool IsConstantEntry(const CompileState& s, int32_t index) {
  const uint16_t t = s.tempTokens[index].token;
  return Calc_TokenFamily(t) == floatConst_Token && Calc_TokenMember(t) >= s.numVars;
}

double ConstantOfEntry(const CompileState& s, int32_t index) {
  return s.tempConsts[Calc_TokenMember(s.tempTokens[index].token) - s.numVars];
}

// The depth may overstate the levels in use, because folding and PushFactor add a level without
// giving one back. The stack is sized from maxDepth, so it must not be understated.
void RaiseDepth(CompileState& s, int32_t by) {
  s.depth += by;
  if (s.depth > s.maxDepth) s.maxDepth = s.depth;
}

// Room for `more` entries beyond the current ones.
bool GrowTokens(CompileState& s, int32_t more) {
  // The capacity becomes the larger of one and a half times the old one plus 1, and the old one
  // plus twice the shortfall. From 10, a need of 11 gives 16 and a need of 30 gives 50. On failure
  // the old array remains valid.
  const int32_t needed = s.numTokens + more;
  if (needed <= s.capTokens) return true;
  int32_t capacity = static_cast<int32_t>(1.5 * s.capTokens + 1);
  const int32_t doubled = s.capTokens + 2 * (needed - s.capTokens);
  if (doubled > capacity) capacity = doubled;
  void* grown = Porv_realloc(s.tempTokens, static_cast<size_t>(capacity) * sizeof(TempToken));
  if (!grown) return false;
  s.tempTokens = static_cast<TempToken*>(grown);
  s.capTokens = capacity;
  return true;
}

// Adds an entry without touching the depth; callers account for the levels themselves.
bool PushOutputToken(CompileState& s, uint16_t token, int32_t span) {
  if (!GrowTokens(s, 1)) return false;
  Porvane_Assert(s.numTokens < s.capTokens, 2, "PushOutputToken(): misdiagnosis of theoretical maxTempTokens.");
  Porvane_Assert(span <= s.numTokens + 1, 2,
                 "PushOutputToken() pushing a token allegedly spanning more than the entire exprStack!");
  s.tempTokens[s.numTokens++] = TempToken{token, span};
  return true;
}

// Equal constants share one entry. They are told apart by their bits, so that -0 stays -0
// (1 / -0 is -infinity, as the single-value evaluator computes it).
bool PushOutputConstant(CompileState& s, double value) {
  int32_t index = 0;
  // The search is linear over all constants so far. Operands that were folded away remain in the
  // table: 2 + 3 leaves 2, 3 and 5 there, and each still uses up a number.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  while (index < s.numConsts && std::bit_cast<uint64_t>(s.tempConsts[index]) != bits) index++;
  if (index == s.numConsts) {
    if (s.numConsts == s.capConsts) {
      // Folding can create more constants than the input has tokens, so the initial capacity may
      // be exceeded.
      const int32_t capacity = static_cast<int32_t>(1.5 * s.capConsts + 1);
      void* grown = Porv_realloc(s.tempConsts, static_cast<size_t>(capacity) * sizeof(double));
      if (!grown) return false;
      s.tempConsts = static_cast<double*>(grown);
      s.capConsts = capacity;
    }
    s.tempConsts[s.numConsts++] = value;
  }
  // Variables and constants share the 12-bit member: a program that needs more cannot be
  // written, so it is refused rather than given a wrapped token.
  if (s.numVars + index > kMaxMember) return false;
  if (!PushOutputToken(s, static_cast<uint16_t>(floatConst_Token + s.numVars + index), 1)) return false;
  RaiseDepth(s, 1);
  return true;
}

// The number of entries of the count newest complete subexpressions.
int32_t countTopSubexpressionsSpan(const CompileState& s, int32_t count) {
  // Walks back from the newest entry, jumping over one whole subexpression at a time. With the
  // spans 1, 1, 3, 1 for x 2 * x, two subexpressions give 1 + 3 = 4.
  int32_t end = s.numTokens - 1;
  int32_t total = 0;
  for (int32_t k = 0; k < count; k++) {
    Porvane_Assert(end >= 0, 2, "countTopSubexpressionsSpan() asking for more subexpressions than are possibly stacked");
    if (end < 0) return total;
    total += s.tempTokens[end].span;
    end -= s.tempTokens[end].span;
  }
  return total;
}

void moveStackTokens(CompileState& s, int32_t first, int32_t count, int32_t delta) {
  Porvane_Assert(first + delta >= 0, 2, "moveStackTokens() requesting to move stuff off the stack");
  // Source and target may overlap, hence memmove. The caller must adjust numTokens and have made
  // room when delta is positive.
  if (count > 0) std::memmove(&s.tempTokens[first + delta], &s.tempTokens[first], count * sizeof(TempToken));
}

// Meant for an entry that is a subexpression by itself, such as a constant; the spans of the
// entries after it count only their own operands and so stay right.
void RemoveEntry(CompileState& s, int32_t index) {
  moveStackTokens(s, index + 1, s.numTokens - index - 1, -1);
  s.numTokens--;
}

bool PushOutputUserFunction(CompileState& s, BulkExpr* evaluator) {
  // A parent function called several times is stored once and retained once, however many tokens
  // refer to it.
  int32_t index = 0;
  while (index < s.numFuncs && s.tempFuncs[index] != evaluator) index++;
  if (index == s.numFuncs) {
    // The array has room for one function per input token, and each call comes from one token, so
    // it does not need to grow.
    if (s.numFuncs >= s.capFuncs) {
      Porvane_Assert(0, 2, "PushOutputUserFunction(): misdiagnosis of theoretical maxTempFuncs.");
      return false;
    }
    if (index > kMaxMember) return false;
    s.tempFuncs[s.numFuncs++] = evaluator;
    BulkExpr_Retain(evaluator);
  }
  // The call spans its arguments and itself: f(x) has span 2.
  const int32_t span = 1 + countTopSubexpressionsSpan(s, evaluator->numVars);
  return PushOutputToken(s, static_cast<uint16_t>(parentFunction_Token + index), span);
}

bool areMostRecentTokensConstant(const CompileState& s, int32_t count, double* valuesOut) {
  Porvane_Assert(count <= s.numTokens, 2,
                 "areMostRecentTokensConstant() called by someone who hasn't compiled sufficient postfix to ask this "
                 "question!");
  // Looking at single entries is enough: a constant is a whole subexpression of span 1, so if the
  // newest entries are all constants, they are exactly the operands.
  for (int32_t k = 0; k < count; k++) {
    const int32_t index = s.numTokens - count + k;
    if (!IsConstantEntry(s, index)) return false;
    const int32_t c = Calc_TokenMember(s.tempTokens[index].token) - s.numVars;
    Porvane_Assert(c < s.numConsts, 2, "areMostRecentTokensConstant() found a scalarConstant token for an unknown constant.");
    valuesOut[k] = ConstantOfEntry(s, index);
  }
  return true;
}

// The power as the single-value evaluator computes it; NaN where it is undefined.
double Power(double base, double exponent) {
  // A negative base with a fractional exponent is where std::pow gives NaN;
  // Calc_PowerOfNegativeBase decides whether such a power has a value.
  if (base < 0 && std::floor(exponent) != exponent) {
    double result;
    return Calc_PowerOfNegativeBase(base, exponent, &result) ? result : kNaN;
  }
  return std::pow(base, exponent);
}

// Constant operands: false when the result is undefined.
bool getConstantOperationValue(CalcToken token, const double* operands, double* result) {
  switch (token) {
    case plus_Token: *result = operands[0] + operands[1]; break;
    case infixMinus_Token: *result = operands[0] - operands[1]; break;
    case times_Token: *result = operands[0] * operands[1]; break;
    case divide_Token: *result = operands[0] / operands[1]; break;
    case power_Token: *result = Power(operands[0], operands[1]); break;
    case postfixUnaryNegation_Token:
      *result = std::bit_cast<double>(std::bit_cast<uint64_t>(operands[0]) ^ (uint64_t{1} << 63));
      break;
    default:
      Porvane_AssertFormatted(0, 2, Calc_TokenMember(token), "getConstantOperationValue: found unrecognized operator_Token (%li)");
      return false;
  }
  return !std::isnan(*result);
}

// Takes the operand in the sketch's angle unit and converts it here. ApplyFunction, in contrast,
// works in radians and relies on factors ProcessFunction compiled in.
bool getPredefinedFunctionValue(int32_t member, double x, double* result) {
  switch (member) {
    case kCalcFunc_Sin:
    case kCalcFunc_Cos:
    case kCalcFunc_Tan: {
      const double r = AngleToRadians_UTIL(&x, Sketch_GetAngleUnit());
      *result = member == kCalcFunc_Sin ? std::sin(r) : member == kCalcFunc_Cos ? std::cos(r) : std::tan(r);
      break;
    }
    case kCalcFunc_Arcsin:
    case kCalcFunc_Arccos:
    case kCalcFunc_Arctan: {
      const double r = member == kCalcFunc_Arcsin ? std::asin(x) : member == kCalcFunc_Arccos ? std::acos(x) : std::atan(x);
      *result = RadiansToAngle_UTIL(&r, 1);
      break;
    }
    case kCalcFunc_Abs: *result = std::fabs(x); break;
    case kCalcFunc_Sqrt: *result = std::sqrt(x); break;
    case kCalcFunc_Ln: *result = std::log(x); break;
    case kCalcFunc_Log: *result = std::log10(x); break;
    case kCalcFunc_Sgn: *result = x > 0 ? 1.0 : x < 0 ? -1.0 : std::isnan(x) ? x : 0.0; break;
    // Rounds halves upwards: 2.5 gives 3 and -2.5 gives -2. The compiled form, an added 0.5
    // followed by floor, does the same.
    case kCalcFunc_Round: *result = std::floor(x + 0.5); break;
    case kCalcFunc_Trunc: *result = std::trunc(x); break;
    default:
      Porvane_Assert(0, 2, "getPredefinedFunctionValue() doesn't recognize this predefined function.");
      return false;
  }
  return !std::isnan(*result);
}

// Replaces the newest `count` constant entries by the folded value (0 and everywhere
// undefined when the value is).
bool PushFolded(CompileState& s, int32_t count, bool defined, double value) {
  // The operands are single entries, so dropping count entries removes them exactly.
  s.numTokens -= count;
  if (!defined) {
    s.everywhereDefined = 0;
    value = 0;
  }
  return PushOutputConstant(s, value);
}

// x + 0, 0 + x, x - 0, 1 * x, x * 1 and x / 1 are x. 0 - x, 0 * x and x / x are kept, so that
// an undefined x leaves the result undefined.
bool ApplyIdentity(CompileState& s, CalcToken op) {
  const int32_t right = s.numTokens - 1;
  // The left operand ends just before the right one begins. For 1 x sin *, before the operator is
  // pushed, the right operand ends at 2 with span 2, so the left one is entry 0.
  const int32_t left = right - s.tempTokens[right].span;
  const bool rightConst = IsConstantEntry(s, right);
  const bool leftConst = left >= 0 && IsConstantEntry(s, left);
  const double r = rightConst ? ConstantOfEntry(s, right) : 0;
  const double l = leftConst ? ConstantOfEntry(s, left) : 0;
  if ((op == plus_Token || op == infixMinus_Token) && rightConst && r == 0) {
    s.numTokens--;
    return true;
  }
  if (op == plus_Token && !rightConst && leftConst && l == 0) {
    // The constant lies below the right operand, so it has to be cut out of the middle, whereas a
    // constant on the right is simply the last entry.
    RemoveEntry(s, left);
    return true;
  }
  if (op == times_Token && !rightConst && leftConst && l == 1) {
    RemoveEntry(s, left);
    return true;
  }
  if ((op == times_Token || op == divide_Token) && rightConst && r == 1) {
    s.numTokens--;
    return true;
  }
  return false;
}

bool ProcessOperator(CompileState& s, CalcToken token) {
  // Grouping changes no value and is dropped, so it does not reach the evaluator and does not hide
  // equal subexpressions from each other.
  if (token == grouping_Token) return true;
  const int32_t n = NumOperandsForOperator(token);
  Porvane_Assert(n <= 2, 2,
                 "ProcessInputToken() finds predefFunc with more than kEXPR_MAX_OPERANDS_FOR_OPERATORS operands.");
  double operands[2];
  // Folding comes before the identities, so ApplyIdentity meets at most one constant operand.
  if (areMostRecentTokensConstant(s, n, operands)) {
    double value = 0;
    const bool defined = getConstantOperationValue(token, operands, &value);
    return PushFolded(s, n, defined, value);
  }
  if (n == 2 && ApplyIdentity(s, token)) return true;
  // The span has to be taken before the push, while the operands are still the newest
  // subexpressions.
  const int32_t span = 1 + countTopSubexpressionsSpan(s, n);
  if (!PushOutputToken(s, token, span)) return false;
  // A binary operator turns two levels into one; a unary one leaves the depth alone.
  s.depth += 1 - n;
  return true;
}

// Multiplies the newest subexpression by a constant, adding two entries to the program: the factor
// and the times operator.
bool PushFactor(CompileState& s, double factor) {
  if (!PushOutputConstant(s, factor)) return false;
  return PushOutputToken(s, times_Token, 1 + countTopSubexpressionsSpan(s, 2));
}

bool ProcessFunction(CompileState& s, CalcToken token) {
  const int32_t member = Calc_TokenMember(token);
  double operand;
  // A constant operand is folded without the compiled-in factors, as getPredefinedFunctionValue
  // handles the angle unit itself.
  if (areMostRecentTokensConstant(s, 1, &operand)) {
    double value = 0;
    const bool defined = getPredefinedFunctionValue(member, operand, &value);
    return PushFolded(s, 1, defined, value);
  }
  const int32_t unit = Sketch_GetAngleUnit();
  const bool degrees = unit == kAngleUnit_Degrees || unit == kAngleUnit_DirectedDegrees;
  // The conversion must come before the function token: in degrees, sin x is compiled as x, the
  // factor, times, sin. In other units no factor is added.
  if (degrees && (member == kCalcFunc_Sin || member == kCalcFunc_Cos || member == kCalcFunc_Tan))
    if (!PushFactor(s, kGeomDegreesToRadians)) return false;
  if (member == kCalcFunc_Round) {
    if (!PushOutputConstant(s, 0.5)) return false;
    if (!PushOutputToken(s, plus_Token, 1 + countTopSubexpressionsSpan(s, 2))) return false;
  }
  // Any conversion or addition has already been merged into the operand, so the function spans one
  // subexpression, whatever was pushed before it.
  if (!PushOutputToken(s, token, 1 + countTopSubexpressionsSpan(s, 1))) return false;
  // Inverse functions give radians, so their factor follows the function instead of preceding it.
  if (degrees && (member == kCalcFunc_Arcsin || member == kCalcFunc_Arccos || member == kCalcFunc_Arctan))
    if (!PushFactor(s, kGeomRadiansToDegrees)) return false;
  return true;
}

// Compiles one token. It relies on CheckPostfix for the operands and the table indexes and does
// not check them again. A false result ends the compilation, whereas an undefined value only
// clears everywhereDefined.
bool ProcessInputToken(CompileState& s, CalcToken token) {
  const int32_t member = Calc_TokenMember(token);
  switch (Calc_TokenFamily(token)) {
    case operator_Token:
      return ProcessOperator(s, token);
    case function_Token:
      return ProcessFunction(s, token);
    case floatConst_Token:
      // The input numbers its constants by their place in floatConsts, with the lowest members
      // reserved for variables, so a constant is read at its member without subtracting numVars.
      if (member < s.numVars) {
        if (!PushOutputToken(s, token, 1)) return false;
        RaiseDepth(s, 1);
        return true;
      }
      return PushOutputConstant(s, s.floatConsts[member]);
    case angleConst_Token:
      // Angle and distance constants become plain constants here, so the compiled program holds
      // neither family.
      return PushOutputConstant(s, RadiansToAngle_UTIL(&s.floatConsts[member], 1));
    case distanceConst_Token:
      return PushOutputConstant(s, PixelsToSketchDistance_UTIL(&s.floatConsts[member]));
    case parentValue_Token: {
      double value = 0;
      // A missing callback is treated like a value that is undefined: 0 keeps the entries complete
      // while the flag marks the whole expression.
      if (!s.parentValue || !s.parentValue(token, &value, s.client)) {
        s.everywhereDefined = 0;
        value = 0;
      }
      return PushOutputConstant(s, value);
    }
    case parentFunction_Token: {
      BulkExpr* evaluator = nullptr;
      const bool usable = s.parentFunction && s.parentFunction(token, &evaluator, s.client);
      bool ok = true;
      if (usable && evaluator && evaluator->everywhereDefined && evaluator->numVars == 1)
        ok = PushOutputUserFunction(s, evaluator);
      else
        s.everywhereDefined = 0;  // the argument stays in the call's place; nothing is run
      // The callback's reference is given up here; PushOutputUserFunction has retained the program
      // itself if it kept it.
      if (evaluator) BulkExpr_Release(evaluator);
      return ok;
    }
    default:
      return false;  // refused by CheckPostfix before compilation starts
  }
}

// Whether the postfix is a program the compiler can read: every token of a known kind,
// every constant in the table, every operator with its operands and one value at the end.
// Only damaged expressions fail; they compile to nothing, which the caller treats as
// undefined.
bool CheckPostfix(const CalcToken* tokens, int32_t count, int32_t numFloatConsts) {
  // Counts the values that would be on the stack. For x 2 + it goes 1, 2, 1 and the postfix is
  // accepted; x 2 ends at 2 and is refused.
  int32_t depth = 0;
  for (int32_t i = 0; i < count; i++) {
    const CalcToken t = tokens[i];
    const int32_t member = Calc_TokenMember(t);
    switch (Calc_TokenFamily(t)) {
      case floatConst_Token:
      case angleConst_Token:
      case distanceConst_Token:
        // Variables are floatConst tokens too, so the table must be long enough to include their
        // members as well.
        if (member >= numFloatConsts) return false;
        depth++;
        break;
      case parentValue_Token:
        depth++;
        break;
      case operator_Token:
        // Members 0 to 4 take two operands and leave one value; 5 and 6 take one operand and leave
        // the count unchanged.
        if (member <= 4) {
          if (depth < 2) return false;
          depth--;
        } else if (member > 6 || depth < 1) {
          return false;
        }
        break;
      case function_Token:
        if (member > kCalcLastFunction || depth < 1) return false;
        break;
      case parentFunction_Token:
        if (depth < 1) return false;
        break;
      default:
        if (Calc_TokenFamily(t) >= 0x9000)
          Porvane_Assert(0, 2,
                         "BulkExpr_CreateBulkEvaluatorForExpression() encounters token of unrecognized family in "
                         "iFunction.");
        Porvane_Assert(0, 2, "BulkExpr_CreateBulkEvaluatorForExpression() unexpected token in iFunction.");
        return false;
    }
  }
  // Zero values would leave no result, and more than one would leave operands that no operator
  // used.
  return depth == 1;
}

// Like countTopSubexpressionsSpan, but starting at any entry, and without an assertion when the
// entries run out.
int32_t OperandsSpan(const CompileState& s, int32_t end, int32_t count) {
  int32_t total = 0;
  for (int32_t k = 0; k < count && end >= 0; k++) {
    total += s.tempTokens[end].span;
    end -= s.tempTokens[end].span;
  }
  return total;
}

bool RecomputeSpans(CompileState& s, int32_t from) {
  // Runs forwards because each span is built from the spans of operands that come earlier. Entries
  // before from must already be right.
  for (int32_t j = from; j < s.numTokens; j++) {
    const uint16_t t = s.tempTokens[j].token;
    int32_t span = 1;
    switch (Calc_TokenFamily(t)) {
      case floatConst_Token:
      // A reference copies one level and has no operands, so it counts as a single entry.
      case recurrentSubexpression_Token:
        break;
      case operator_Token:
        span = 1 + OperandsSpan(s, j - 1, NumOperandsForOperator(t));
        break;
      case function_Token:
        span = 1 + OperandsSpan(s, j - 1, 1);
        break;
      case parentFunction_Token:
        span = 1 + OperandsSpan(s, j - 1, s.tempFuncs[Calc_TokenMember(t)]->numVars);
        break;
      case angleConst_Token:
      case distanceConst_Token:
        Porvane_Assert(0, 1, "consolidateRecurrentSubexpressions(): unexpected token in a compiled bulkExpr");
        break;
      default:
        Porvane_Assert(0, 2, "consolidateRecurrentSubexpressions(): unrecognized token in compiled bulkExpr");
        return false;
    }
    s.tempTokens[j].span = span;
  }
  return true;
}

// Equal tokens at equal positions mean the same computation, since constants and functions are
// shared and so have one number per value or program.
bool SameEntries(const CompileState& s, int32_t endA, int32_t endB, int32_t span) {
  for (int32_t k = span - 1; k >= 0; k--) {
    const TempToken& a = s.tempTokens[endA - k];
    const TempToken& b = s.tempTokens[endB - k];
    if (a.token != b.token || a.span != b.span) return false;
  }
  return true;
}

// A candidate that holds a reference depends on another definition and could not be moved to the
// very front of the program.
bool HoldsReference(const CompileState& s, int32_t end, int32_t span) {
  for (int32_t k = end - span + 1; k <= end; k++)
    if (Calc_TokenFamily(s.tempTokens[k].token) == recurrentSubexpression_Token) return true;
  return false;
}

// Makes the candidate ending at entry i, of span sp, recurrent subexpression 0, replacing it
// and its recorded earlier occurrences by references. 1 when done, 0 when the array cannot
// grow (the program then stays as it is, still correct), -1 on a damaged entry.
int32_t ConsolidateOne(CompileState& s, int32_t i, int32_t sp, const int32_t* occurrences, int32_t numOccurrences) {
  // Room is made before anything changes, so a refusal leaves the program intact.
  if (!GrowTokens(s, sp)) return 0;
  // The new definition takes level 0 and pushes the older ones up by one, so the references to
  // them must be renumbered first. The candidate holds no reference and is not affected.
  for (int32_t k = 0; k < s.numTokens; k++)
    if (Calc_TokenFamily(s.tempTokens[k].token) == recurrentSubexpression_Token) s.tempTokens[k].token++;
  moveStackTokens(s, 0, s.numTokens, sp);
  s.numTokens += sp;
  // After the move the candidate starts at i - sp + 1 + sp. For x x * x x * + with i = 5 and sp =
  // 3, entries 6 to 8 are copied to 0 to 2.
  std::memcpy(&s.tempTokens[0], &s.tempTokens[i - sp + 1 + sp], sp * sizeof(TempToken));
  // The candidate is the latest occurrence; the recorded ones were found walking back.
  const auto replace = [&](int32_t end) {
    const int32_t first = end - sp + 1;
    s.tempTokens[first] = TempToken{recurrentSubexpression_Token, 1};
    moveStackTokens(s, end + 1, s.numTokens - end - 1, -(sp - 1));
    s.numTokens -= sp - 1;
  };
  // Replacing from the back keeps the earlier positions valid, as each replacement moves only what
  // follows it. The example above shrinks from 10 entries to 6: x x * R0 R0 +, where R0 stands for
  // the reference.
  replace(i + sp);
  for (int32_t k = 0; k < numOccurrences; k++) replace(occurrences[k] + sp);
  // The definition's value remains on the stack below everything else for the whole run, so one
  // more level is needed.
  s.maxDepth++;
  s.numRecurrent++;
  Porvane_Assert(s.numTokens <= s.capTokens, 2,
                 "consolidateRecurrentSubexpressions() underallocated numTokens required for consolidation.");
  // The spans of the definition were copied along with it; only the entries behind it can have
  // changed.
  return RecomputeSpans(s, sp) ? 1 : -1;
}

// 1 when done, 0 when the program needs more recurrent subexpressions than a token can
// number (the compilation then fails), -1 on a damaged entry.
int32_t consolidateRecurrentSubexpressions(CompileState& s) {
  for (;;) {
    bool changed = false;
    // Going backwards meets a larger subexpression before its parts, so the largest repeats are
    // replaced first. The last entry ends the whole program and cannot recur. Each change restarts
    // the search, because the positions have moved.
    for (int32_t i = s.numTokens - 2; i >= 2 && !changed; i--) {
      const int32_t sp = s.tempTokens[i].span;
      if (sp <= 1 || HoldsReference(s, i, sp)) continue;
      int32_t occurrences[kMaxRecordedOccurrences];
      int32_t numOccurrences = 0;
      // The walk back skips whole subexpressions that are no larger than the candidate, since they
      // cannot contain another copy of it. A larger one is entered by stepping back a single entry
      // to its last operand.
      int32_t q = i - sp;
      while (q >= 1) {
        const int32_t qs = s.tempTokens[q].span;
        if (qs == sp) {
          if (SameEntries(s, q, i, sp) && numOccurrences < kMaxRecordedOccurrences) occurrences[numOccurrences++] = q;
          q -= sp;
        } else if (qs < sp) {
          q -= qs;
        } else {
          q -= 1;
        }
      }
      if (numOccurrences == 0) continue;
      // References are numbered from 0 to 4095, so 4096 definitions are the most that a token can
      // tell apart.
      if (s.numRecurrent > kMaxMember) return 0;
      const int32_t done = ConsolidateOne(s, i, sp, occurrences, numOccurrences);
      // Running out of memory here is no failure: the program is complete without this step, so
      // the compilation goes on with it.
      if (done != 1) return done == 0 ? 1 : -1;
      changed = true;
    }
    if (!changed) return 1;
  }
}

void ReleaseTempFuncs(CompileState& s) {
  // Setting the count to 0 afterwards makes a second call do nothing, which the failure path of
  // the creation relies on.
  for (int32_t k = 0; k < s.numFuncs; k++) BulkExpr_Release(s.tempFuncs[k]);
  s.numFuncs = 0;
}

// Frees the arrays but does not release the referenced programs; BulkExpr_Release does that
// beforehand. Null is allowed.
void FreeProgram(BulkExpr* program) {
  if (!program) return;
  if (program->exprTokens) Porv_free(program->exprTokens);
  if (program->referencedConsts) Porv_free(program->referencedConsts);
  if (program->referencedFuncs) Porv_free(program->referencedFuncs);
  Porv_free(program);
}

// Builds the program from the compile state; false when memory is refused.
bool FillProgram(CompileState& s, BulkExpr* program) {
  program->exprTokens = static_cast<uint16_t*>(
      Porv_malloc(static_cast<size_t>(s.numTokens) * sizeof(uint16_t), "BulkExpr_Create():exprTokens"));
  if (!program->exprTokens) return false;
  // The spans serve only the compiler, so the program keeps the bare tokens.
  for (int32_t k = 0; k < s.numTokens; k++) program->exprTokens[k] = s.tempTokens[k].token;
  program->numTokens = s.numTokens;
  if (s.numConsts > 0) {
    program->referencedConsts = static_cast<double*>(
        Porv_malloc(static_cast<size_t>(s.numConsts) * sizeof(double), "BulkExpr_Create():referencedConsts"));
    if (!program->referencedConsts) return false;
    std::memcpy(program->referencedConsts, s.tempConsts, s.numConsts * sizeof(double));
  }
  int32_t deepestCall = 0;
  if (s.numFuncs > 0) {
    program->referencedFuncs = static_cast<BulkExpr**>(
        Porv_malloc(static_cast<size_t>(s.numFuncs + 1) * sizeof(BulkExpr*), "BulkExpr_Create():referencedFuncs"));
    // This is the last allocation, so once the references have been handed over nothing can fail,
    // and each has exactly one owner.
    if (!program->referencedFuncs) return false;
    for (int32_t k = 0; k < s.numFuncs; k++) {
      program->referencedFuncs[k] = s.tempFuncs[k];
      if (s.tempFuncs[k]->totalStackDepth > deepestCall) deepestCall = s.tempFuncs[k]->totalStackDepth;
    }
    // BulkExpr_Release finds the end of the list by this null entry, which is why one extra slot
    // was allocated.
    program->referencedFuncs[s.numFuncs] = nullptr;
    s.numFuncs = 0;  // the references are the program's now
  }
  // Calls run one at a time and can share the space above the caller's levels, so the deepest one
  // is enough. A program of depth 4 that calls functions of total depths 3 and 5 needs 9 levels.
  program->totalStackDepth = s.maxDepth + deepestCall;
  return true;
}

// ---- Evaluation ----

double* Level(double* stack, int32_t stride, int32_t level) { return stack + static_cast<size_t>(level) * stride; }

// The result replaces the left operand, and the caller then drops the right level. The two levels
// must not overlap, as __restrict promises the compiler.
void ApplyOperator(uint16_t token, double* __restrict left, const double* __restrict right, int32_t b) {
  switch (token) {
    case plus_Token:
      for (int32_t p = 0; p < b; p++) left[p] += right[p];
      break;
    case infixMinus_Token:
      for (int32_t p = 0; p < b; p++) left[p] -= right[p];
      break;
    case times_Token:
      for (int32_t p = 0; p < b; p++) left[p] *= right[p];
      break;
    case divide_Token:
      for (int32_t p = 0; p < b; p++) left[p] /= right[p];
      break;
    default:  // power_Token
      for (int32_t p = 0; p < b; p++) left[p] = Power(left[p], right[p]);
      break;
  }
}

// Works in place on one level, with angles in radians. Arguments outside a function's domain, such
// as the root of -1, give NaN, which marks just those points as undefined.
bool ApplyFunction(int32_t member, double* __restrict v, int32_t b) {
  switch (member) {
    case kCalcFunc_Sin: for (int32_t p = 0; p < b; p++) v[p] = std::sin(v[p]); break;
    case kCalcFunc_Cos: for (int32_t p = 0; p < b; p++) v[p] = std::cos(v[p]); break;
    case kCalcFunc_Tan: for (int32_t p = 0; p < b; p++) v[p] = std::tan(v[p]); break;
    case kCalcFunc_Arcsin: for (int32_t p = 0; p < b; p++) v[p] = std::asin(v[p]); break;
    case kCalcFunc_Arccos: for (int32_t p = 0; p < b; p++) v[p] = std::acos(v[p]); break;
    case kCalcFunc_Arctan: for (int32_t p = 0; p < b; p++) v[p] = std::atan(v[p]); break;
    case kCalcFunc_Abs: for (int32_t p = 0; p < b; p++) v[p] = std::fabs(v[p]); break;
    case kCalcFunc_Sqrt: for (int32_t p = 0; p < b; p++) v[p] = std::sqrt(v[p]); break;
    case kCalcFunc_Ln: for (int32_t p = 0; p < b; p++) v[p] = std::log(v[p]); break;
    case kCalcFunc_Log: for (int32_t p = 0; p < b; p++) v[p] = std::log10(v[p]); break;
    case kCalcFunc_Sgn:
      // Zero and NaN fall through to the value itself, so an undefined point stays undefined.
      for (int32_t p = 0; p < b; p++) v[p] = v[p] > 0 ? 1.0 : v[p] < 0 ? -1.0 : v[p];
      break;
    case kCalcFunc_Round:  // the + 0.5 was compiled in
      for (int32_t p = 0; p < b; p++) v[p] = std::floor(v[p]);
      break;
    case kCalcFunc_Trunc: for (int32_t p = 0; p < b; p++) v[p] = std::trunc(v[p]); break;
    default:
      Porvane_AssertFormatted(0, 2, member, "evaluate: found unrecognized function_Token (%li)");
      Porvane_Assert(0, 2, "Predefined Function_Token not implemented; failing.");
      return false;
  }
  return true;
}

void EvaluatePseudo(const BulkExpr* program, int32_t n, const double* inputs, int32_t progression, double* values,
                    int32_t* defined) {
  Porvane_Assert(program->numVars == 1, 2, "dataFunction pseudoBulkEvaluator() only expecting single independent variables");
  double x = inputs[0];
  for (int32_t p = 0; p < n; p++) {
    // Progression 0 gives one input per point. Otherwise inputs[0] is the start and inputs[1] the
    // step, which is not read for a single point.
    if (progression == 0)
      x = inputs[p];
    else if (p > 0)
      x += inputs[1];
    double v;
    defined[p] = DataFunction_Evaluate(program->pseudoDataFunction, x, &v) ? 1 : 0;
    values[p] = defined[p] ? v : kNaN;
  }
}

bool Run(const BulkExpr* program, int32_t n, const double* inputs, int32_t progression, double* values,
         int32_t* defined, double* stack);

// One evaluation over the stack given; false when the program proved unreadable.
bool EvaluateOn(const BulkExpr* program, int32_t n, const double* inputs, int32_t progression, double* values,
                int32_t* defined, double* stack) {
  if (program->pseudoDataFunction) {
    EvaluatePseudo(program, n, inputs, progression, values, defined);
    return true;
  }
  if (program->everywhereDefined && Run(program, n, inputs, progression, values, defined, stack)) return true;
  // Either the program has no value anywhere, which is a valid answer and returns true, or Run
  // failed, which returns false. Both leave every point undefined.
  for (int32_t p = 0; p < n; p++) defined[p] = 0;
  return program->everywhereDefined == 0;
}

bool Run(const BulkExpr* program, int32_t n, const double* inputs, int32_t progression, double* values,
         int32_t* defined, double* stack) {
  const int32_t stride = n < kBlockSize ? n : kBlockSize;
  const int32_t numVars = program->numVars;
  const uint16_t* tokens = program->exprTokens;
  const double* consts = program->referencedConsts;
  // The levels of called functions begin above this program's deepest level, so a call cannot
  // overwrite operands that are still waiting.
  double* callStack = Level(stack, stride, program->maxStackDepth);
  // For 600 points the blocks start at 0, 256 and 512, and the last holds 88 points. The stack is
  // reused from level 0 for each block.
  for (int32_t o = 0; o < n; o += stride) {
    const int32_t b = n - o < stride ? n - o : stride;
    int32_t top = 0;  // levels in use
    for (int32_t k = 0; k < program->numTokens; k++) {
      const uint16_t t = tokens[k];
      const int32_t member = t & kCalcMemberMask;
      switch (t >> 12) {
        case floatConst_Token >> 12: {
          double* __restrict level = Level(stack, stride, top++);
          if (member >= numVars) {
            const double c = consts[member - numVars];
            for (int32_t p = 0; p < b; p++) level[p] = c;
          } else if (progression == 0) {
            // Inputs are laid out variable by variable, n values each, and o selects the current
            // block.
            std::memcpy(level, inputs + static_cast<size_t>(member) * n + o, b * sizeof(double));
          } else if (n == 1) {
            // A single point needs only the start, so the step is not read and may be missing from
            // inputs.
            level[0] = inputs[member];
          } else {
            // Each block restarts from an exact product, then sums within the block.
            const double step = inputs[numVars + member];
            // With start 0 and step 0.5, the second block begins at 256 * 0.5 = 128, so rounding
            // errors from the first block's sums do not carry over.
            double v = inputs[member] + o * step;
            level[0] = v;
            for (int32_t p = 1; p < b; p++) {
              v += step;
              level[p] = v;
            }
          }
          break;
        }
        case operator_Token >> 12:
          // Grouping was dropped by the compiler, so negation is the only unary operator that a
          // program contains.
          if (t == postfixUnaryNegation_Token) {
            double* __restrict level = Level(stack, stride, top - 1);
            for (int32_t p = 0; p < b; p++)
              level[p] = std::bit_cast<double>(std::bit_cast<uint64_t>(level[p]) ^ (uint64_t{1} << 63));
          } else if (member <= 4) {
            ApplyOperator(t, Level(stack, stride, top - 2), Level(stack, stride, top - 1), b);
            top--;
          } else {
            Porvane_AssertFormatted(0, 2, member, "bulkExpr: found unrecognized operator_Token (%li)");
          }
          break;
        case function_Token >> 12:
          if (!ApplyFunction(member, Level(stack, stride, top - 1), b)) return false;
          break;
        case parentFunction_Token >> 12: {
          const BulkExpr* callee = program->referencedFuncs[member];
          double* __restrict argument = Level(stack, stride, top - callee->numVars);
          // The arguments are replaced by one result; with one argument the number of levels in
          // use does not change.
          top -= callee->numVars - 1;
          // The caller's output arrays serve as scratch space for the call. That works because
          // this block's final results are written there only after its last token.
          if (!EvaluateOn(callee, b, argument, 0, values + o, defined + o, callStack)) return false;
          // Undefined points of the call become NaN, so they carry on through the remaining
          // arithmetic.
          for (int32_t p = 0; p < b; p++) argument[p] = defined[o + p] ? values[o + p] : kNaN;
          break;
        }
        case recurrentSubexpression_Token >> 12:
          // Definitions come first and each leaves one value, so definition k sits at level k
          // throughout the block. Copying it keeps the original for later references.
          std::memcpy(Level(stack, stride, top), Level(stack, stride, member), b * sizeof(double));
          top++;
          break;
        default:
          Porvane_AssertFormatted(0, 2, t, "BulkExpr_Evaluate: unrecognized token family (%li)");
          return false;
      }
    }
    // The values of the definitions still lie below; the result is the topmost level.
    const double* result = Level(stack, stride, top - 1);
    for (int32_t p = 0; p < b; p++) {
      values[o + p] = result[p];
      // Infinity counts as defined here, just as it does when constants are folded.
      defined[o + p] = std::isnan(result[p]) ? 0 : 1;
    }
  }
  return true;
}

}  // namespace

BulkExpr* BulkExpr_CreateBulkEvaluatorForExpression(const CompiledExpr* expr, int32_t exprType,
                                                    BulkParentValueProc parentValue,
                                                    BulkParentFunctionProc parentFunction, int32_t* undefinedOut,
                                                    void* client) {
  *undefinedOut = 1;
  // A missing or empty expression gives no program, and undefinedOut stays 1. The caller must read
  // a null result as undefined, too.
  if (!expr || !expr->evalTokens || expr->numEvalTokens <= 0) return nullptr;
  const int32_t count = expr->numEvalTokens;
  const CalcToken* input = GMem_Ptr<CalcToken>(expr->evalTokens);
  const int32_t numFloatConsts = expr->floatConsts ? expr->numFloatConsts : 0;
  if (!CheckPostfix(input, count, numFloatConsts)) return nullptr;

  CompileState s;
  s.floatConsts = numFloatConsts ? GMem_Ptr<double>(expr->floatConsts) : nullptr;
  s.numFloatConsts = numFloatConsts;
  s.numVars = CalcExpr_NumIndependentVariables(exprType);
  s.parentValue = parentValue;
  s.parentFunction = parentFunction;
  s.client = client;
  // The capacities are first guesses from the token count. Constants and entries can grow beyond
  // them, but functions cannot exceed one per token.
  s.capConsts = count + 1;
  s.capFuncs = count;
  s.capTokens = static_cast<int32_t>(1.5 * count);
  if (s.capTokens < 1) s.capTokens = 1;

  auto* program = static_cast<BulkExpr*>(Porv_malloc(sizeof(BulkExpr), "BulkExpr_CreateBulkEvaluatorForExpression():ret"));
  s.tempConsts = static_cast<double*>(
      Porv_malloc(static_cast<size_t>(s.capConsts) * sizeof(double), "BulkExpr_CreateBulkEvaluatorForExpression:tempConsts"));
  s.tempFuncs = static_cast<BulkExpr**>(
      Porv_malloc(static_cast<size_t>(s.capFuncs) * sizeof(BulkExpr*), "BulkExpr_CreateBulkEvaluatorForExpression:tempFuncs"));
  s.tempTokens = static_cast<TempToken*>(Porv_malloc(static_cast<size_t>(s.capTokens) * sizeof(TempToken),
                                                     "BulkExpr_CreateBulkEvaluatorForExpression:tempTokens"));
  // All allocations are checked together, so the cleanup below handles any mix of successes.
  // Expression types with other than one variable are refused here.
  bool ok = program && s.tempConsts && s.tempFuncs && s.tempTokens && s.numVars == 1;
  // Cleared before anything can fail, because FreeProgram looks at the array pointers.
  if (program) *program = BulkExpr{};
  // The input tokens live in a handle: read them from a copy, since the callbacks may
  // allocate (building the programs of parent functions) and move it.
  std::vector<CalcToken> tokens;
  if (ok) tokens.assign(input, input + count);
  std::vector<double> floatConsts;
  if (ok && numFloatConsts) {
    // The constants come from a handle as well, so they are copied for the same reason as the
    // tokens.
    floatConsts.assign(s.floatConsts, s.floatConsts + numFloatConsts);
    s.floatConsts = floatConsts.data();
  }
  for (int32_t k = 0; ok && k < count; k++) ok = ProcessInputToken(s, tokens[k]);

  if (ok) {
    program->refCount = 1;
    program->numVars = s.numVars;
    program->everywhereDefined = s.everywhereDefined;
    // Only a program that may have values gets its tokens. Otherwise it remains an empty program
    // carrying the undefined flag, and the functions collected so far are released.
    if (s.everywhereDefined) {
      const int32_t consolidated = consolidateRecurrentSubexpressions(s);
      ok = consolidated == 1 && FillProgram(s, program);
    } else {
      ReleaseTempFuncs(s);
    }
    program->maxStackDepth = s.maxDepth;
    if (!s.everywhereDefined) program->totalStackDepth = s.maxDepth;
  }
  if (!ok) {
    // Covers a failure at any stage. If FillProgram did not finish, the functions still belong to
    // the compile state.
    ReleaseTempFuncs(s);
    FreeProgram(program);
    program = nullptr;
  }
  if (s.tempConsts) Porv_free(s.tempConsts);
  if (s.tempFuncs) Porv_free(s.tempFuncs);
  if (s.tempTokens) Porv_free(s.tempTokens);
  // Distinguishes a usable program from one that exists but is undefined everywhere; both are
  // owned by the caller through refCount 1.
  if (program) *undefinedOut = program->everywhereDefined ? 0 : 1;
  return program;
}

BulkExpr* BulkExpr_CreateDataFunctionPseudoEvaluator(const DataFunctionRecord* record) {
  auto* program = static_cast<BulkExpr*>(Porv_malloc(sizeof(BulkExpr), "BulkExpr_CreateBulkEvaluatorForExpression():ret"));
  if (!program) return nullptr;
  *program = BulkExpr{};
  program->refCount = 1;
  program->everywhereDefined = 1;
  // The record is only pointed to, not copied or retained, so it must outlive the program.
  program->pseudoDataFunction = record;
  program->numVars = 1;
  return program;
}

void BulkExpr_Evaluate(const BulkExpr* program, int32_t n, const double* inputs, int32_t progression,
                       double* valuesOut, int32_t* definedOut) {
  // With no points neither output array is touched.
  if (n < 1) return;
  if (program->pseudoDataFunction || !program->everywhereDefined) {
    // Neither of these two cases uses a stack, so none is provided.
    EvaluateOn(program, n, inputs, progression, valuesOut, definedOut, nullptr);
    return;
  }
  const int32_t stride = n < kBlockSize ? n : kBlockSize;
  const size_t doubles = static_cast<size_t>(program->totalStackDepth) * stride;
  double local[kLocalStackDoubles];
  double* stack = local;
  // Worker threads evaluate too, so the stack comes from the system heap, not the memory
  // manager.
  if (doubles > static_cast<size_t>(kLocalStackDoubles) || n > 1) {
    stack = static_cast<double*>(std::malloc(doubles * sizeof(double)));
    if (!stack) {
      // Without memory every point is reported as undefined and valuesOut is left unwritten, so
      // callers must look at definedOut first.
      for (int32_t p = 0; p < n; p++) definedOut[p] = 0;
      return;
    }
  }
  if (!Run(program, n, inputs, progression, valuesOut, definedOut, stack))
    for (int32_t p = 0; p < n; p++) definedOut[p] = 0;
  if (stack != local) std::free(stack);
}

// Adds an owner; each call must be matched by one BulkExpr_Release.
void BulkExpr_Retain(BulkExpr* program) {
  Porvane_Assert(program && program->refCount > 0, 2, "BulkExpr_Retain() called on an unallocated BulkEvaluator.");
  program->refCount++;
}

void BulkExpr_Release(BulkExpr* program) {
  Porvane_Assert(program && program->refCount > 0, 2, "BulkExpr_Release() called on an unallocated BulkEvaluator.");
  // Only the last owner goes on to free. The referenced programs are released first, which can
  // free them in turn, and then the arrays that list them.
  if (!program || --program->refCount > 0) return;
  if (program->referencedFuncs)
    for (BulkExpr** f = program->referencedFuncs; *f; f++) BulkExpr_Release(*f);
  FreeProgram(program);
}

void BulkExpr_FormatForReport(const BulkExpr* program, char* textOut, size_t capacity) {
  if (!textOut || capacity == 0) return;
  std::string text;
  if (!program->everywhereDefined) {
    text = "[everywhere undefined]";
  } else {
    // One slot for each variable and one for the constant being printed; that last slot is
    // overwritten for each constant token.
    std::vector<double> consts(static_cast<size_t>(program->numVars) + 1, 0.0);
    for (int32_t k = 0; k < program->numTokens; k++) {
      uint16_t t = program->exprTokens[k];
      char word[64];
      if (Calc_TokenFamily(t) == recurrentSubexpression_Token) {
        // The number is the level of the definition, which is also its place among the definitions
        // at the front of the program.
        std::snprintf(word, sizeof word, "RSE#k%i", static_cast<int>(Calc_TokenMember(t)));
      } else {
        if (Calc_TokenFamily(t) == floatConst_Token && Calc_TokenMember(t) >= program->numVars) {
          // Constants are numbered after the variables; the report formatter reads them
          // from a table indexed by the token's member.
          consts[program->numVars] = program->referencedConsts[Calc_TokenMember(t) - program->numVars];
          t = static_cast<uint16_t>(floatConst_Token + program->numVars);
        }
        CalcExpr_FormatTokenForReport(t, word, sizeof word, consts.data(), program->numVars);
      }
      text += word;
      text += ' ';
    }
  }
  // Text that is too long is cut off at the capacity and still ends with a zero.
  std::snprintf(textOut, capacity, "%s", text.c_str());
}
