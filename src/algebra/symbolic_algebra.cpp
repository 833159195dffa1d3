// Simplification under the single global context of the rule engine, derivatives of
// functions, and the infix form of a simplified expression.
#include "algebra/symbolic_algebra.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "algebra/cas_engine.h"
#include "algebra/expression_length.h"
#include "calc/value_kinds.h"
#include "dialogs/calculator_undo.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "porvane/os/os_delay.h"
#include "porvane/os/os_sketch.h"
#include "porvane/user_errors.h"
#include "undo/undo.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {
constexpr int32_t kSimplifierLock = 5;
// The check runs before the pass, so 20001 passes may run and the attempt at one more becomes a
// runaway.
constexpr int32_t kMaxPasses = 20001;
constexpr int32_t kInfixChunk = 40;
// Lies above the longest text %.7g gives for a finite double, 14 characters as in -1.234567e-300,
// so no digit is cut off.
constexpr int32_t kMaxNumberCharacters = 20;

// Postfix for the derivative of f(x): the variable, a call of parent 0, the derivative operator.
// The function therefore has to be the first cell of the parents thread.
constexpr CalcToken kExactTokens[] = {floatConst_Token, parentFunction_Token, derivative_Token};
constexpr double kExactConsts[] = {0.0};
constexpr CalcToken kApproximateTokens[] = {0x3001, 0x3000, 0x1001, 0x7000, 0x3001, 0x3000,
                                            0x1000, 0x7000, 0x1001, 0x3002, 0x1003};
constexpr double kApproximateConsts[] = {0.0, 0.005, 0.01};

// Clears handles and counts, so a second call does nothing.
// SymbolicAlgebra_DifferentiateFunctionToInfix relies on that: it frees its expression at the end
// even when SymbolicAlgebra_SimplifyExpr has already done so.
void FreeExpr(CompiledExpr* expr) {
  if (expr->evalTokens) GMem_DisposeHandle(expr->evalTokens);
  if (expr->floatConsts) GMem_DisposeHandle(expr->floatConsts);
  expr->evalTokens = kNullMemRef;
  expr->floatConsts = kNullMemRef;
  expr->numEvalTokens = 0;
  expr->numFloatConsts = 0;
}

int32_t MapStatus(int32_t status) {
  switch (status) {
    case kCAS_Unchanged: return 0;
    case kCAS_Undefined: return kSymbolic_Undefined;
    case kCAS_Cancelled: return kSymbolic_Interrupted;
    case kCAS_MemoryError: return kSymbolic_OutOfMemory;
    // The pass loop repeats on kCAS_Changed, so that status does not normally get here; it shares
    // the answer of the statuses that mean too much growth.
    case kCAS_Changed:
    case kCAS_Runaway:
    case 4:
    case kCAS_TableFull: return kSymbolic_TooComplex;
    default:
      Porvane_AssertFormatted(0, 1, status, "SymbolicAlgebra_SimplifyExpr(%i) doesn't recognize CAS_STATUS.");
      return kSymbolic_UnknownStatus;
  }
}

const CalcToken* TokensOf(const CompiledExpr* expr) { return GMem_Ptr<CalcToken>(expr->evalTokens); }

// floatConst_Token by itself is the variable, not a number.
bool IsPlainConstant(CalcToken token) { return Calc_TokenFamily(token) == floatConst_Token && token != floatConst_Token; }

// Whether every constant the tokens read is a finite number: anything else has no infix text.
bool ConstantsAreFinite(const CompiledExpr* expr) {
  const CalcToken* tokens = TokensOf(expr);
  const double* consts = expr->floatConsts ? GMem_Ptr<double>(expr->floatConsts) : nullptr;
  for (int32_t i = 0; i < expr->numEvalTokens; ++i) {
    const CalcToken family = Calc_TokenFamily(tokens[i]);
    if (family != floatConst_Token && family != angleConst_Token && family != distanceConst_Token) continue;
    if (tokens[i] == floatConst_Token) continue;
    const int32_t member = Calc_TokenMember(tokens[i]);
    // An index past the table counts as failure too, which keeps the read within bounds.
    if (!consts || member >= expr->numFloatConsts || !std::isfinite(consts[member])) return false;
  }
  return true;
}
}  // namespace

const CanonicalPostfix kExactDerivativePostfix = {3, 1, kExactTokens, kExactConsts, 1};
const CanonicalPostfix kApproximateDerivativePostfix = {11, 3, kApproximateTokens, kApproximateConsts, 0};

// Works in place. On success expr and parents hold the simplified expression and the parents it
// now needs; on any failure both are disposed of, so the caller must not use their former
// contents.
int32_t SymbolicAlgebra_SimplifyExpr(CompiledExpr* expr, WebThread* parents, int32_t functionMode, MemRef tracker) {
  // Taken before gCAS is written, as a nested call would overwrite the context of the one still
  // running.
  Assert_Lock(kSimplifierLock, "SymbolicAlgebra_SimplifyExpr: CAS is not re-entrant");
  gCAS = CAS_Context{expr, parents, functionMode, tracker, kCAS_Unchanged, 0x1};
  int32_t passes = 0;
  CAS_BeginPasses();
  do {
    if (++passes > kMaxPasses) {
      Porvane_Assert(0, 1,
                     "CAS_SimplifyExpr(): Too many iterations of transformer over different levels. You likely have a "
                     "rule cycle between multiple levels of expression-transformation. Please report the expression "
                     "that caused this.");
      gCAS.status = kCAS_Runaway;
      break;
    }
    // A status is never lowered within a pass, so it has to be reset here; a leftover kCAS_Changed
    // would force yet another pass.
    gCAS.status = kCAS_Unchanged;
    CAS_BeginPass();
    // Taken anew for each pass, because rewrites change the number of tokens.
    int32_t root = expr->numEvalTokens - 1;
    CAS_TransformLevels(&root);
  } while (gCAS.status == kCAS_Changed);
  CAS_EndPasses();
  const int32_t result = MapStatus(gCAS.status);
  // Folding leaves constants behind that no token uses, such as 2 and 3 after 2+3 became 5. After
  // a failure the table is freed anyway.
  if (result == 0) CAS_PruneUnusedFloatConsts(expr);
  if (gCAS.expr != expr)
    Porvane_Assert(0, 2, "SymbolicAlgebra_SimplifyExpr() finds it's not the exclusive client of CAS_RecursiveTransformer globals!");
  gCAS = CAS_Context{};
  Assert_Unlock(kSimplifierLock);
  if (result != 0) {
    Web_DisposeThread(parents);
    FreeExpr(expr);
  }
  return result;
}

// The canonical arrays are constant while the simplifier rewrites in place, so the expression gets
// its own copies.
int32_t GetCanonicalPostfix(CompiledExpr* expr, const CanonicalPostfix* canonical) {
  const MemRef tokens = GMem_NewHandle(static_cast<uint32_t>(canonical->numTokens * sizeof(CalcToken)), 0,
                                       "GetCanonicalPostfix():Tokens", 0);
  if (!tokens) return kSymbolic_OutOfMemory;
  const MemRef consts = GMem_NewHandle(static_cast<uint32_t>(canonical->numConsts * sizeof(double)), 0,
                                       "GetCanonicalPostfix():FloatConsts", 0);
  if (!consts) {
    GMem_DisposeHandle(tokens);
    return kSymbolic_OutOfMemory;
  }
  std::memcpy(GMem_Deref(tokens), canonical->tokens, static_cast<size_t>(canonical->numTokens) * sizeof(CalcToken));
  std::memcpy(GMem_Deref(consts), canonical->consts, static_cast<size_t>(canonical->numConsts) * sizeof(double));
  // The old contents go only once both new blocks exist; a refused allocation leaves expr as it
  // was.
  FreeExpr(expr);
  expr->evalTokens = tokens;
  expr->floatConsts = consts;
  expr->numEvalTokens = canonical->numTokens;
  expr->numFloatConsts = canonical->numConsts;
  return 0;
}

int32_t SymbolicAlgebra_AppendInfixToken(CalcToken token, SymbolicInfixOut* out) {
  // A new buffer has count and capacity 0, so the first token allocates too. Room grows by 40
  // tokens: the 41st raises the capacity from 40 to 80.
  if (out->count == out->capacity) {
    const int32_t capacity = out->capacity + kInfixChunk;
    const uint32_t bytes = static_cast<uint32_t>(capacity * sizeof(CalcToken));
    if (!out->cells) {
      out->cells = GMem_NewHandle(bytes, 0, "SymbolicAlgebra_RebuildInfixFromPostfix", 0);
      if (!out->cells) return kSymbolic_OutOfMemory;
    } else if (!GMem_SetHandleSize(&out->cells, bytes, 0)) {
      return kSymbolic_OutOfMemory;
    }
    out->capacity = capacity;
  }
  GMem_Ptr<CalcToken>(out->cells)[out->count++] = token;
  return 0;
}

// Writes the number as keypad tokens. 150000000 prints as 1.5e+08 and becomes ( 1 . 5 * 1 0 ^ 8 ),
// while 0.25 gives just 0 . 2 5 without parentheses.
int32_t StreamFloatTokensToInfixDynarray(double value, SymbolicInfixOut* out) {
  char text[64];
  // Seven significant digits are kept; the rest of the double is lost when the infix is compiled
  // again.
  std::snprintf(text, sizeof text, "%.7g", value);
  const bool exponent = std::strchr(text, 'e') != nullptr;
  int32_t result = 0;
  // The first error sticks and turns later calls into no-ops, so the loop need not test each
  // token.
  auto put = [&](CalcToken token) {
    if (result == 0) result = SymbolicAlgebra_AppendInfixToken(token, out);
  };
  // Without parentheses a power around the number would take hold of only part of the product.
  if (exponent) put(leftParen_Token);
  bool afterMark = false;
  bool exponentDigit = false;
  for (int32_t i = 0; text[i] && i < kMaxNumberCharacters; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (afterMark && !exponentDigit && c == '0') continue;  // e+08 has the exponent 8
      if (afterMark) exponentDigit = true;
      put(static_cast<CalcToken>(c - '0'));
    } else if (c == '.' || c == ',') {
      // The decimal mark that snprintf writes follows the C locale, so a comma is accepted as
      // well.
      put(decimalPoint_Token);
    } else if (c == '-') {
      // Serves both the leading sign and the one in the exponent: 1e-05 gives ( 1 * 1 0 ^ - 5 ).
      put(infixMinus_Token);
    } else if (c == 'e') {
      afterMark = true;
      put(times_Token);
      put(1);
      put(0);
      put(power_Token);
    } else if (c == '+' && afterMark) {
      continue;
    } else {
      Porvane_Assert(0, 2, "StreamFloatTokensToInfixDynarray failed while converting a real.");
    }
  }
  if (afterMark && !exponentDigit) {
    // An exponent of zeros only is 10^0.
    Porvane_Assert(0, 1, "StreamFloatTokensToInfixDynarray started an exponent and didn't finish.");
    put(0);
  }
  if (exponent) put(rightParen_Token);
  return result;
}

namespace {
// Inside explicit parentheses the operand is streamed with parent operator 0, so the precedence
// test cannot add a second pair.
int32_t StreamOperand(const CompiledExpr* expr, SymbolicInfixOut* out, int32_t root, CalcToken parentOperator, bool wrap) {
  int32_t result = 0;
  if (!wrap) return StreamPostfixSubexpressionToFunctionInfixTokens(expr, out, root, parentOperator);
  if ((result = SymbolicAlgebra_AppendInfixToken(leftParen_Token, out)) != 0) return result;
  if ((result = StreamPostfixSubexpressionToFunctionInfixTokens(expr, out, root, 0)) != 0) return result;
  return SymbolicAlgebra_AppendInfixToken(rightParen_Token, out);
}
}  // namespace

// Walks the postfix expression backwards from its root and appends the infix tokens, passing the
// first append error up. parentOperator is the operator around this subexpression, or 0 where
// nothing outside can call for parentheses: at the top, inside an argument, or inside parentheses
// already written.
int32_t StreamPostfixSubexpressionToFunctionInfixTokens(const CompiledExpr* expr, SymbolicInfixOut* out,
                                                        int32_t rootPos, CalcToken parentOperator) {
  const CalcToken token = TokensOf(expr)[rootPos];
  const CalcToken family = Calc_TokenFamily(token);
  const double* consts = expr->floatConsts ? GMem_Ptr<double>(expr->floatConsts) : nullptr;
  int32_t result = 0;
  switch (family) {
    case parentValue_Token:
      return SymbolicAlgebra_AppendInfixToken(token, out);
    case function_Token:
    case parentFunction_Token:
      if ((result = SymbolicAlgebra_AppendInfixToken(token, out)) != 0) return result;
      if ((result = StreamPostfixSubexpressionToFunctionInfixTokens(expr, out, rootPos - 1, 0)) != 0) return result;
      // Only the closing parenthesis is appended, so the function token itself has to stand for
      // the name and the opening one.
      return SymbolicAlgebra_AppendInfixToken(rightParen_Token, out);
    case floatConst_Token: {
      if (token == floatConst_Token) return SymbolicAlgebra_AppendInfixToken(independent_Token, out);
      const double value = consts[Calc_TokenMember(token)];
      // Tests for exact equality: only the very value of kCalcPi gets the symbol, and a number
      // merely close to it is written in digits.
      if (value == kCalcPi) return SymbolicAlgebra_AppendInfixToken(pi_Token, out);
      if (value == kCalcE) return SymbolicAlgebra_AppendInfixToken(e_Token, out);
      return StreamFloatTokensToInfixDynarray(value, out);
    }
    case angleConst_Token: {
      const int32_t unit = Sketch_GetAngleUnit();
      // A stored angle is converted to the sketch's current unit and followed by a unit token, so
      // the text of the same expression depends on that setting.
      if ((result = StreamFloatTokensToInfixDynarray(RadiansToAngle_UTIL(&consts[Calc_TokenMember(token)], 1), out)) != 0)
        return result;
      return SymbolicAlgebra_AppendInfixToken(static_cast<CalcToken>(angleUnit_Token + (unit == 1 ? 2 : unit)), out);
    }
    case distanceConst_Token: {
      if ((result = StreamFloatTokensToInfixDynarray(PixelsToSketchDistance_UTIL(&consts[Calc_TokenMember(token)]), out)) != 0)
        return result;
      return SymbolicAlgebra_AppendInfixToken(static_cast<CalcToken>(distanceUnit_Token + Sketch_GetDistanceUnit()), out);
    }
    case operator_Token:
      break;
    default:
      Porvane_AssertFormatted(0, 2, token, "StreamPostfixSubexpressionToFunctionInfixTokens(%li) called on an unrecognized token.");
      return 0;
  }
  const int32_t member = Calc_TokenMember(token);
  if (token == grouping_Token || token == postfixUnaryNegation_Token) {
    // Simplified expressions hold neither; written in parentheses, a negation with its sign.
    if (token == grouping_Token)
      Porvane_Assert(0, 1, "StreamPostfixSubexpressionToFunctionInfixTokens not prepared to deal with a grouping_Token - untested code!");
    if (token == postfixUnaryNegation_Token && (result = SymbolicAlgebra_AppendInfixToken(infixMinus_Token, out)) != 0)
      return result;
    if ((result = SymbolicAlgebra_AppendInfixToken(leftParen_Token, out)) != 0) return result;
    if ((result = StreamPostfixSubexpressionToFunctionInfixTokens(expr, out, rootPos - 1, 0)) != 0) return result;
    return SymbolicAlgebra_AppendInfixToken(rightParen_Token, out);
  }
  if (member > 4) {
    Porvane_AssertFormatted(0, 2, token, "StreamPostfixSubexpressionToFunctionInfixTokens(%li) called on unrecognized operator token.");
    return 0;
  }
  const int32_t second = rootPos - 1;
  // The second operand ends just before the operator, and stepping back over its whole length
  // reaches the end of the first. In x 2 + 3 * the root is at 4, second is 3 with length 1, and
  // first is 2, the plus.
  const int32_t first = second - CAS_exprLength(TokensOf(expr) + second);
  const bool parens = parentOperator != 0 && Calc_OperatorIsHigherPrecedence(token, parentOperator);
  if (parens && (result = SymbolicAlgebra_AppendInfixToken(leftParen_Token, out)) != 0) return result;
  // A quotient and a power keep their stored order. A product or sum is written with its second
  // operand first, so x 2 * reads 2*x.
  const bool firstFirst = token == divide_Token || token == power_Token;
  const int32_t before = firstFirst ? first : second;
  const int32_t after = firstFirst ? second : first;
  // Parentheses the precedence rule leaves out but the reading needs: a negative constant
  // base keeps its sign inside the power ((-2)^x, not -(2^x)); a power as the base of a power
  // and a quotient as a divisor go against how "^" and "/" group ((a^b)^c, a/(b/c)).
  const CalcToken* tokens = TokensOf(expr);
  const CalcToken beforeToken = tokens[before];
  const bool wrapBefore = token == power_Token && (beforeToken == power_Token ||
                                                   (IsPlainConstant(beforeToken) && consts &&
                                                    std::signbit(consts[Calc_TokenMember(beforeToken)])));
  const bool wrapAfter = token == divide_Token && tokens[after] == divide_Token;
  if ((result = StreamOperand(expr, out, before, token, wrapBefore)) != 0) return result;
  if ((result = SymbolicAlgebra_AppendInfixToken(token, out)) != 0) return result;
  if ((result = StreamOperand(expr, out, after, token, wrapAfter)) != 0) return result;
  if (parens) return SymbolicAlgebra_AppendInfixToken(rightParen_Token, out);
  return 0;
}

int32_t SymbolicAlgebra_RebuildInfixFromPostfix(CalcInfixExpr* infixOut, const CompiledExpr* expr) {
  SymbolicInfixOut out{kNullMemRef, 0, 0};
  int32_t result = StreamPostfixSubexpressionToFunctionInfixTokens(expr, &out, expr->numEvalTokens - 1, 0);
  MemRef exact = kNullMemRef;
  if (result == 0 && out.count > 0) {
    // The growing buffer can end with up to 39 unused tokens; the result gets a block of the exact
    // size.
    exact = GMem_NewHandle(static_cast<uint32_t>(out.count * sizeof(CalcToken)), 0,
                           "SymbolicAlgebra_RebuildInfixFromPostfix", 0);
    if (!exact)
      result = kSymbolic_OutOfMemory;
    else
      std::memcpy(GMem_Deref(exact), GMem_Deref(out.cells), static_cast<size_t>(out.count) * sizeof(CalcToken));
  }
  if (out.cells) GMem_DisposeHandle(out.cells);
  if (result != 0) return result;
  // The previous tokens are replaced only now, so a failure leaves infixOut unchanged.
  if (infixOut->infixTokens) GMem_DisposeHandle(infixOut->infixTokens);
  infixOut->infixTokens = exact;
  infixOut->numInfixTokens = out.count;
  return 0;
}

// On success the caller owns the infix tokens and the parents thread; on failure it receives
// neither.
int32_t SymbolicAlgebra_DifferentiateFunctionToInfix(CalcInfixExpr* infixOut, WebThread* parentsOut, MemRef function,
                                                     int32_t exprType, int32_t parentCount, int32_t exact,
                                                     MemRef tracker) {
  *infixOut = CalcInfixExpr{exprType, 0, kNullMemRef};
  *parentsOut = kEmptyThread;
  // This is only the room reserved at first: at least one cell for the function itself, and at
  // most 32767 so that the cast keeps the value.
  const WebShortType capacity = static_cast<WebShortType>(std::max<int32_t>(1, std::min<int32_t>(parentCount, 32767)));
  if (!Web_PreallocateThread(capacity, 0, parentsOut)) return kSymbolic_OutOfMemory;
  // Must become cell 0, the parent that the exact canonical expression calls.
  if (!Web_AddCellToThread(parentsOut, function)) {
    Web_DisposeThread(parentsOut);
    return kSymbolic_OutOfMemory;
  }
  CompiledExpr work{};
  // The approximate form goes straight to infix. The exact one is simplified first, which carries
  // out the derivative and may add parents.
  int32_t result = GetCanonicalPostfix(&work, exact ? &kExactDerivativePostfix : &kApproximateDerivativePostfix);
  if (result == 0 && exact) {
    result = SymbolicAlgebra_SimplifyExpr(&work, parentsOut, 1, tracker);
    // A folded constant that overflowed has no text: the derivative stays approximate.
    if (result == 0 && !ConstantsAreFinite(&work)) result = kSymbolic_Undefined;
  }
  if (result == 0) result = SymbolicAlgebra_RebuildInfixFromPostfix(infixOut, &work);
  FreeExpr(&work);
  if (result != 0) Web_DisposeThread(parentsOut);
  return result;
}

int32_t SymbolicAlgebra_DifferentiateToInfix(CalcInfixExpr* infixOut, WebThread* parentsOut, GObj function,
                                             int32_t exact, MemRef tracker) {
  WebShortType parentCount = 0;
  Web_GetThreadLength(GObj_Deref(function)->parents, &parentCount);
  return SymbolicAlgebra_DifferentiateFunctionToInfix(infixOut, parentsOut, function, Expression_Data(function)->exprType,
                                                      parentCount, exact, tracker);
}

int32_t SymbolicAlgebra_DifferentiateInPlace(GObj derivative, int32_t exact, MemRef tracker) {
  Porvane_Assert(GObj_Deref(derivative)->relation == Derivative_C, 2,
                 "SymbolicAlgebra_DifferentiateInPlace() being called with a non-derivative!");
  const GObj function = GObj_GetParent(derivative, 0);
  Porvane_Assert(function && Genus_IsA(GObj_Deref(function)->genus, Function_Genus), 2,
                 "SymbolicAlgebra_DifferentiateInPlace() being called with the derivative of a non-function!");
  // A data function gets the approximate form whatever was asked, so the genus stored below
  // becomes the approximate one too.
  if (Function_IsDataFunction(function)) exact = 0;
  CalcInfixExpr infix{};
  WebThread parents = kEmptyThread;
  int32_t result = SymbolicAlgebra_DifferentiateToInfix(&infix, &parents, function, exact, exact ? tracker : kNullMemRef);
  // Nothing to free here: a failed differentiation leaves neither tokens nor parents.
  if (result != 0) return result;
  CompiledExpr compiled{};
  WebThread compiledParents = kEmptyThread;
  int32_t at = 0;
  result = CalcExpr_CompileInfixTokens(&infix, parents, function, &compiled, &compiledParents, &at);
  Web_DisposeThread(&parents);
  if (result != kCalcCompile_OK) {
    // The derivative keeps the expression it has.
    if (infix.infixTokens) GMem_DisposeHandle(infix.infixTokens);
    // Answers 0, so SymbolicAlgebra_RedifferentiateDerivativesInPlace counts this derivative as
    // finished and goes on to the next.
    return 0;
  }
  // One edit record, performed at once and freed: the record then holds what the
  // derivative had.
  uint8_t record[4 + kExpressionEditRecordBytes] = {};
  // The order is the record's layout: a leading word, then fourteen fields of the one edit, 60
  // bytes in all. The new handles travel in the record, so none of them is freed separately after
  // this point.
  const uint32_t words[15] = {1,
                              derivative,
                              compiledParents,
                              static_cast<uint32_t>(infix.exprType),
                              static_cast<uint32_t>(infix.numInfixTokens),
                              infix.infixTokens,
                              compiled.evalTokens,
                              compiled.floatConsts,
                              static_cast<uint32_t>(compiled.numEvalTokens),
                              static_cast<uint32_t>(compiled.numFloatConsts),
                              static_cast<uint32_t>(compiled.anglePower),
                              static_cast<uint32_t>(compiled.distancePower),
                              static_cast<uint32_t>(compiled.unitsUnknown),
                              static_cast<uint32_t>(Expression_Data(function)->functionNotation),
                              static_cast<uint32_t>(exact ? ExactDerivative_Genus : ApproximateDerivative_Genus)};
  for (int i = 0; i < 15; ++i) Undo_PutWord(record + 4 * i, words[i]);
  result = Expression_UndoRedoExpressionEdit(record, 1) == 0 ? 0 : kSymbolic_OutOfMemory;
  // Must follow the edit: disposing of the record earlier would free the new tokens and parents
  // instead of the old ones.
  Expression_DisposeEditUndoData(record);
  return result;
}

// Takes each finished derivative off the thread, so after a failure the thread holds the one that
// failed and those not yet tried.
int32_t SymbolicAlgebra_RedifferentiateDerivativesInPlace(WebThread* derivatives, int32_t exactWithProgress) {
  MemRef tracker = kNullMemRef;
  if (exactWithProgress) OS_CommenceUserDelayTracking(kUserDelay_Differentiating, 0, 1, &tracker);
  WebShortType count = 0;
  Web_GetThreadLength(*derivatives, &count);
  int32_t result = 0;
  for (WebShortType i = 0; i < count; ++i) {
    // Reads cell 0 each time, since the one finished before has been removed; count was taken
    // beforehand and does not shrink with the thread.
    const GObj derivative = static_cast<GObj>(Web_GetCellFromThread(*derivatives, 0));
    Porvane_Assert(derivative && GObj_Deref(derivative)->relation == Derivative_C, 2,
                   "SymbolicAlgebra_RedifferentiateDerivativesInPlace() found a non-derivative on its passed thread.");
    OS_Draw_UpdateDirtyRect(0);  // each finished derivative shows at once
    result = SymbolicAlgebra_DifferentiateInPlace(derivative, exactWithProgress, tracker);
    if (result != 0) break;
    Web_RemoveCellFromThread(*derivatives, derivative, 1);
  }
  if (tracker) OS_FinishUserDelayTracking(tracker);
  WebShortType left = 0;
  Web_GetThreadLength(*derivatives, &left);
  Porvane_Assert((left == 0) == (result == 0), 2,
                 "SymbolicAlgebra_RedifferentiateDerivativesInPlace() appears to have grown confused in its thread "
                 "management practice.");
  // Without progress the caller gets the status alone and no message is shown.
  if (exactWithProgress && result != 0) {
    // Out of memory reads as too complex; a status without a message of its own as well.
    const int32_t shown = result == kSymbolic_Undefined || result == kSymbolic_Interrupted ? result : kSymbolic_TooComplex;
    SoftError_ReportUserError(shown, 0);
  }
  return result;
}
