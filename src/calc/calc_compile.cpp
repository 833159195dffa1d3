// The expression compiler: an operator-precedence pass over the infix tokens that writes the
// postfix program, collects the constants and numbers the parents in order of first use.
//
// Invariants: the operator stack never holds more than 24 entries above its end_Token
// sentinel, which bounds the evaluator's value stack as well; parents are numbered by
// traversal stamps at or above the compilation's sentinel stamp, and the sketch's stamp
// counter is moved past every stamp handed out, whether the compilation succeeds or not.
// Infix arrays come from documents, so a token that cannot be compiled is a result code,
// never a crash.
#include "calc/calc_compile.h"

#include <cmath>
#include <cstring>

#include "calc/calc_units.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"

namespace {

constexpr int32_t kOperatorStackSize = 25;
constexpr int32_t kMaxFractionDigits = 38;
constexpr int32_t kMaxTokenIndex = kCalcMemberMask;  // members are 12 bits
constexpr int32_t kCompileLock = 1;

bool IsDigit(CalcToken token) { return token <= 9; }

// The debug nesting lock held over a whole compilation.
struct CompileLock {
  CompileLock() { Assert_Lock(kCompileLock, "CalcExpr_CompileInfixTokens"); }
  ~CompileLock() { Assert_Unlock(kCompileLock); }
  CompileLock(const CompileLock&) = delete;
  CompileLock& operator=(const CompileLock&) = delete;
};

bool IsValidInfixToken(CalcToken token) {
  if (token <= independent_Token) return true;
  if (token >= angleUnit_Token && token < angleUnit_Token + kCalcUnitCount) return true;
  if (token >= distanceUnit_Token && token < distanceUnit_Token + kCalcUnitCount) return true;
  if (token >= plus_Token && token <= grouping_Token) return true;
  if (token >= function_Token && token <= function_Token + kCalcLastFunction) return true;
  return token >= floatConst_Token;
}

// The operators that an infix may hold where an operator is expected: the four arithmetic
// operators, "^", ")" and its stack form, and negation (which older infix providers wrote
// for a binary minus's neighbour). Grouping, end and open only exist inside the compiler and
// would end or corrupt the pass, so an infix that holds them does not compile.
bool IsAcceptedInfixOperator(CalcToken token) {
  if (token == rightParen_Token || token == closeParen_Token) return true;
  return token >= plus_Token && token <= postfixUnaryNegation_Token;
}

struct Compilation {
  CalcToken* infix;
  int32_t numInfix;
  int32_t exprType;
  bool full;
  int32_t reserved;  // 1 for a function: floatConsts[0] is its variable

  CalcToken* out = nullptr;
  int32_t outCapacity = 0;
  int32_t numOut = 0;
  CalcToken lastOut = end_Token;  // end_Token is never output: none yet

  double* consts = nullptr;
  int32_t constCapacity = 0;
  int32_t numConsts = 0;

  const CalcObjectProcs* procs = nullptr;
  bool stamping = false;  // a sentinel stamp was taken from the current sketch
  int32_t sentinel = 0;
  int32_t numNewParents = 0;
  const WebCell* parentCells = nullptr;
  WebShortType numParentCells = 0;
};

void Output(Compilation& c, CalcToken token) {
  if (token == end_Token) return;
  if (token == grouping_Token && c.lastOut == grouping_Token) return;
  c.lastOut = token;
  if (!c.full) return;
  Porvane_Assert(c.numOut < c.outCapacity, 2,
                 "Assumptions about maximum size of compiled expression violated--memory is corrupt post-evalTokens!");
  c.out[c.numOut++] = token;
}

// The new index of the object at parentsIn[oldIndex], stamping it at its first meeting; -1
// when the index names no cell or the new list would need more indexes than a token holds.
int32_t RenumberParent(Compilation& c, int32_t oldIndex) {
  Porvane_Assert(c.stamping, 2,
                 "CalcExpr_CompileInfixTokens() not able to resolve Variable tokens except by reference to gSketch!");
  if (oldIndex >= c.numParentCells) return -1;
  const MemRef object = c.parentCells[oldIndex];
  const int32_t stamp = c.procs->getObjectStamp(object);
  if (stamp >= c.sentinel) return stamp - c.sentinel;
  if (c.numNewParents > kMaxTokenIndex) return -1;
  c.procs->setObjectStamp(object, c.sentinel + c.numNewParents);
  return c.numNewParents++;
}

// The index of the constant, appended when it is new; -1 when no token could address it.
int32_t InternConstant(Compilation& c, double value) {
  for (int32_t i = c.reserved; i < c.numConsts; i++)
    if (c.consts[i] == value) return i;
  Porvane_Assert(c.numConsts < c.constCapacity, 2,
                 "CalcExpr_CompileInfixTokens: more floatConsts than we thought possible! we've overflowed!");
  if (c.numConsts > kMaxTokenIndex) return -1;
  c.consts[c.numConsts] = value;
  return c.numConsts++;
}

// The operator-precedence pass. Returns a result code and sets *errorPos on failure.
int32_t RunPass(Compilation& c, int32_t* errorPos) {
  CalcToken stack[kOperatorStackSize];
  int32_t depth = 0;
  stack[depth++] = end_Token;
  bool expectOperand = true;
  bool pendingTimes = false;
  int32_t pos = 0;
  int32_t warnedPos = -1;
  const int32_t n = c.numInfix;

  auto fail = [errorPos](int32_t code, int32_t at) {
    *errorPos = at;
    return code;
  };

  while (depth > 0) {
    if (depth >= kOperatorStackSize) return fail(kCalcCompile_TooDeep, pos);
    const bool atEnd = pos >= n;
    CalcToken token = atEnd ? end_Token : c.infix[pos];
    if (!atEnd && token == postfixUnaryNegation_Token && warnedPos != pos) {
      warnedPos = pos;
      Porvane_Assert(0, 1,
                     "Illegal postfixUnaryNegation_Token found in infix -- infix-providers are supposed to only "
                     "traffic in infixMinus_tokens. Where is this infix coming from?");
    }

    if (expectOperand) {
      if (atEnd) {
        if (Calc_OperatorStackForm(stack[depth - 1]) == openParen_Token) return fail(kCalcCompile_Unclosed, n);
        return fail(kCalcCompile_MissingOperand, n);
      }
      const CalcToken family = Calc_TokenFamily(token);
      const int32_t member = Calc_TokenMember(token);
      if (family == parentValue_Token) {
        CalcToken operand = token;
        if (c.full) {
          const int32_t index = RenumberParent(c, member);
          if (index < 0) return fail(kCalcCompile_Unexpected, pos);
          operand = static_cast<CalcToken>(parentValue_Token | index);
        }
        Output(c, operand);
        pos++;
        expectOperand = false;
        continue;
      }
      if (token == independent_Token) {
        if (c.exprType == UniMeasure_ExprType) {
          Porvane_Assert(0, 0,
                         "CalcExpr_CompileInfixTokens() came across an independent_Token in a non-function input.");
          return fail(kCalcCompile_Unexpected, pos);
        }
        Output(c, floatConst_Token);
        pos++;
        expectOperand = false;
        continue;
      }
      if (token != infixMinus_Token) {
        int32_t consumed = 0;
        CalcToken constFamily = floatConst_Token;
        double value = 0;
        int isPiOrE = 0;
        if (Calc_ParseNumericLiteral(c.infix + pos, n - pos, &consumed, &constFamily, &value, &isPiOrE)) {
          if (c.full) {
            const int32_t index = InternConstant(c, value);
            if (index < 0) return fail(kCalcCompile_Unexpected, pos);
            Output(c, static_cast<CalcToken>(constFamily | index));
          } else {
            Output(c, constFamily);
          }
          pos += consumed;
          if (!isPiOrE && pos < n && Calc_TokenBeginsImpliedFactor(c.infix[pos])) pendingTimes = true;
          expectOperand = false;
          continue;
        }
      }
      if (token == infixMinus_Token) {
        stack[depth++] = postfixUnaryNegation_Token;
        pos++;
        continue;
      }
      if (token == leftParen_Token || (family == function_Token && member <= kCalcLastFunction) ||
          family == parentFunction_Token) {
        CalcToken opener = token;
        if (family == parentFunction_Token && c.full) {
          const int32_t index = RenumberParent(c, member);
          if (index < 0) return fail(kCalcCompile_Unexpected, pos);
          opener = static_cast<CalcToken>(parentFunction_Token | index);
        }
        stack[depth++] = opener;
        pos++;
        continue;
      }
      if (token == decimalPoint_Token)  // a point with no digit on either side
        return fail(pos + 1 >= n ? kCalcCompile_MissingOperand : kCalcCompile_Unexpected, pos + 1);
      return fail(kCalcCompile_Unexpected, pos);
    }

    // An operator is expected.
    const bool implied = pendingTimes;
    if (implied) {
      token = times_Token;
    } else if (!isOperator(token) || (!atEnd && !IsAcceptedInfixOperator(token))) {
      return fail(kCalcCompile_Unexpected, pos);
    }
    const CalcToken top = stack[depth - 1];
    const CalcToken form = Calc_OperatorStackForm(token);
    const bool topIsOpen = Calc_OperatorStackForm(top) == openParen_Token;
    const int32_t rank = PRECEDENCE_LOOKUP(Calc_TokenMember(form), Calc_TokenMember(Calc_OperatorStackForm(top)));
    if (rank == -1) {
      if (topIsOpen) return fail(kCalcCompile_Unclosed, pos);
      Output(c, stack[--depth]);
    } else if (rank == 0) {
      depth--;
      if (!topIsOpen) {
        Output(c, top);
        continue;
      }
      Output(c, top == leftParen_Token ? grouping_Token : top);
      pos++;
    } else if (rank == 1) {
      if (form == closeParen_Token) return fail(kCalcCompile_UnmatchedClose, pos);
      stack[depth++] = token;
      if (implied)
        pendingTimes = false;
      else
        pos++;
      expectOperand = true;
    } else {
      return fail(kCalcCompile_Unexpected, pos);
    }
  }
  return kCalcCompile_OK;
}

// The numbers of the infix: maximal runs of digits and decimal points.
int32_t CountNumbers(const CalcToken* tokens, int32_t count) {
  int32_t numbers = 0;
  bool inNumber = false;
  for (int32_t i = 0; i < count; i++) {
    const bool numeric = tokens[i] <= decimalPoint_Token;
    if (numeric && !inNumber) numbers++;
    inNumber = numeric;
  }
  return numbers;
}

// Fills the new parent thread from parentsIn by the stamps; 0 when the thread cannot be made.
int MakeParentList(Compilation& c, WebThread parentsIn, MemRef firstParent, WebThread* retParents) {
  *retParents = kEmptyThread;
  if (c.numNewParents == 0) return 1;
  Porvane_Assert(c.stamping, 2,
                 "CalcExpr_CompileInfixTokens() generated parents without a gSketch! Should never impossible & soon "
                 "to crash.");
  const auto count = static_cast<WebShortType>(c.numNewParents);
  if (!Web_PreallocateThread(count, count, retParents)) return 0;
  WebCell* cells = Web_GetThreadCells(*retParents);
  for (int32_t i = 0; i < c.numNewParents; i++) cells[i] = kNullMemRef;
  // The web may have moved while the thread was made.
  WebShortType numIn = 0;
  const WebCell* in = parentsIn != kEmptyThread ? Web_GetThreadCellsAndLength(parentsIn, &numIn) : nullptr;
  for (WebShortType i = 0; i < numIn; i++) {
    const int32_t stamp = c.procs->getObjectStamp(in[i]);
    if (stamp < c.sentinel) continue;
    Porvane_Assert(stamp - c.sentinel < c.numNewParents, 2, "CalcCompiler: miscounted or mislabeled parents in use!");
    cells[stamp - c.sentinel] = in[i];
  }
  if (firstParent != kNullMemRef) cells[0] = firstParent;
  return 1;
}

// Rewrites the parent tokens of the infix to their new indexes.
void RenumberInfixParents(Compilation& c, WebThread parentsIn) {
  if (parentsIn == kEmptyThread) return;  // then the infix names no parent
  WebShortType numIn = 0;
  const WebCell* in = Web_GetThreadCellsAndLength(parentsIn, &numIn);
  for (int32_t i = 0; i < c.numInfix; i++) {
    const CalcToken family = Calc_TokenFamily(c.infix[i]);
    if (family != parentValue_Token && family != parentFunction_Token) continue;
    const int32_t stamp = c.procs->getObjectStamp(in[Calc_TokenMember(c.infix[i])]);
    Porvane_Assert(stamp >= c.sentinel, 2, "CalcCompiler:Found an unmarked parent in use!");
    c.infix[i] = static_cast<CalcToken>(family | (stamp - c.sentinel));
  }
}

// Shrinks the two handles to what the pass produced; 0 when a resize is refused.
int TrimExpression(CompiledExpr* expr) {
  if (expr->numFloatConsts == 0) {
    GMem_DisposeHandle(expr->floatConsts);
    expr->floatConsts = kNullMemRef;
  } else if (!GMem_SetHandleSize(&expr->floatConsts, static_cast<uint32_t>(expr->numFloatConsts) * sizeof(double),
                                 0)) {
    return 0;
  }
  return GMem_SetHandleSize(&expr->evalTokens, static_cast<uint32_t>(expr->numEvalTokens) * sizeof(CalcToken), 0);
}

// The position right after the next literal, from `from` on, that a token beginning an
// implied factor follows (where its times_Token belongs), or -1 when there is none.
int32_t NextImpliedProduct(const CalcToken* tokens, int32_t count, int32_t from) {
  int32_t i = from;
  while (i < count) {
    int32_t consumed = 0;
    CalcToken family = 0;
    double value = 0;
    int isPiOrE = 0;
    if (!Calc_ParseNumericLiteral(tokens + i, count - i, &consumed, &family, &value, &isPiOrE)) {
      i++;
      continue;
    }
    i += consumed;
    Porvane_Assert(i <= count, 2,
                   "Expression_ConvertImplicitToExplicitMultiplication() has walked past end of token array.");
    if (!isPiOrE && i < count && Calc_TokenBeginsImpliedFactor(tokens[i])) return i;
  }
  return -1;
}

}  // namespace

int Calc_ParseNumericLiteral(const CalcToken* tokens, int32_t count, int32_t* consumedOut, CalcToken* familyOut,
                             double* valueOut, int* isPiOrEOut) {
  int32_t i = 0;
  bool negative = false;
  if (count > 0 && (tokens[0] == infixMinus_Token || tokens[0] == postfixUnaryNegation_Token)) {
    negative = true;
    i = 1;
  }
  double whole = 0;
  double fraction = 0;
  int32_t fractionDigits = 0;
  bool sawDigit = false;
  bool sawPoint = false;
  for (; i < count; i++) {
    const CalcToken token = tokens[i];
    if (IsDigit(token)) {
      sawDigit = true;
      if (!sawPoint) {
        whole = whole * 10 + token;
      } else if (fractionDigits < kMaxFractionDigits) {
        fraction = fraction * 10 + token;
        fractionDigits++;
      }
    } else if (token == decimalPoint_Token && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
  }
  double value = whole + fraction * std::pow(10.0, -fractionDigits);
  int isPiOrE = 0;
  if (!sawDigit) {
    if (sawPoint || i >= count || (tokens[i] != pi_Token && tokens[i] != e_Token)) return 0;
    value = tokens[i] == pi_Token ? kCalcPi : kCalcE;
    isPiOrE = 1;
    i++;
  }
  CalcToken family = floatConst_Token;
  if (i < count) {
    const CalcToken token = tokens[i];
    if (token >= angleUnit_Token && token < angleUnit_Token + kCalcUnitCount) {
      value = AngleToRadians_UTIL(&value, token - angleUnit_Token);
      family = angleConst_Token;
      i++;
    } else if (token >= distanceUnit_Token && token < distanceUnit_Token + kCalcUnitCount) {
      value = DistanceToPixels_UTIL(&value, token - distanceUnit_Token);
      family = distanceConst_Token;
      i++;
    }
  }
  if (negative && value != 0) value = -value;
  *consumedOut = i;
  *familyOut = family;
  *valueOut = value;
  *isPiOrEOut = isPiOrE;
  return 1;
}

int32_t CalcExpr_CompileInfixTokens(CalcInfixExpr* infix, WebThread parentsIn, MemRef firstParent,
                                    CompiledExpr* retExpr, WebThread* retParents, int32_t* errorPos) {
  *errorPos = 0;
  Porvane_Assert((retExpr != nullptr) == (retParents != nullptr), 2,
                 "CalcExpr_CompileInfixTokens() expects either retExpr&&retParents to be both defined or undefined.");
  CompileLock lock;
  const bool full = retExpr != nullptr;
  if (full) {
    *retExpr = CompiledExpr{};
    *retParents = kEmptyThread;
  }
  if (infix->numInfixTokens <= 0) return kCalcCompile_Empty;
  Porvane_Assert(infix->infixTokens != kNullMemRef, 2,
                 "CalcExpr_CompileInfixTokens() found infixToCompile->infixTokens uninitialized. Cf #1501?");
  PORV_CHECK(GMem_GetHandleSize(infix->infixTokens) >= infix->numInfixTokens * sizeof(CalcToken));

  Compilation c;
  c.infix = GMem_Ptr<CalcToken>(infix->infixTokens);
  c.numInfix = infix->numInfixTokens;
  c.exprType = infix->exprType;
  c.full = full;
  c.reserved = infix->exprType == UniMeasure_ExprType ? 0 : 1;

  for (int32_t i = 0; i < c.numInfix; i++)
    Porvane_AssertFormatted(IsValidInfixToken(c.infix[i]), 1, c.infix[i],
                            "Infix is corrupt with a value of %li.  What were you just doing?  How were you "
                            "manipulating the expression: keyboard, mouse, animation, etc?");

  if (!full) return RunPass(c, errorPos);

  c.procs = Calc_GetObjectProcs();
  int32_t counter = 0;
  if (c.procs && c.procs->getStampCounter(&counter)) {
    c.stamping = true;
    c.sentinel = counter + 1;
    c.procs->setStampCounter(c.sentinel);
    if (firstParent != kNullMemRef) {
      c.procs->setObjectStamp(firstParent, c.sentinel);
      c.numNewParents = 1;
    }
  }
  if (parentsIn != kEmptyThread) c.parentCells = Web_GetThreadCellsAndLength(parentsIn, &c.numParentCells);

  // Every pass that stamped objects moves the counter past its stamps, so that the next
  // compilation never mistakes one of them for its own.
  auto finish = [&c, retExpr, retParents](int32_t code) {
    if (c.stamping) c.procs->setStampCounter(c.sentinel + c.numNewParents);
    if (code != kCalcCompile_OK) {
      if (*retParents != kEmptyThread) Web_DisposeThread(retParents);
      Calc_DisposeCompiledExpr(retExpr);
    }
    return code;
  };

  const int32_t numbers = CountNumbers(c.infix, c.numInfix);
  c.outCapacity = numbers + c.numInfix;
  c.constCapacity = c.numInfix / 2 + numbers + c.reserved + 1;
  retExpr->evalTokens = GMem_NewHandle(static_cast<uint32_t>(c.outCapacity) * sizeof(CalcToken), 0,
                                       "Calculate_Compile:evalTokens", 0);
  if (retExpr->evalTokens == kNullMemRef) return finish(kCalcCompile_OutOfMemory);
  retExpr->floatConsts = GMem_NewHandle(static_cast<uint32_t>(c.constCapacity) * sizeof(double), kGMemFlag_Clear,
                                        "Calculate_Compile:floatConsts", 0);
  if (retExpr->floatConsts == kNullMemRef) return finish(kCalcCompile_OutOfMemory);
  c.out = GMem_Ptr<CalcToken>(retExpr->evalTokens);
  c.consts = GMem_Ptr<double>(retExpr->floatConsts);
  c.numConsts = c.reserved;

  const int32_t code = RunPass(c, errorPos);
  if (code != kCalcCompile_OK) return finish(code);
  retExpr->numEvalTokens = c.numOut;
  retExpr->numFloatConsts = c.numConsts;
  Porvane_Assert(c.numConsts <= c.constCapacity, 2,
                 "Assumptions about maximum size of flaotConsts violated--memory is corrupt past float-consts!");

  if (!MakeParentList(c, parentsIn, firstParent, retParents) || !TrimExpression(retExpr)) {
    *errorPos = c.numInfix;
    return finish(kCalcCompile_OutOfMemory);
  }
  if (c.exprType == UniMeasure_ExprType) {
    // A calculation without parents needs no web: it is read without a current sketch too.
    WebShortType numParents = 0;
    const WebCell* parents =
        *retParents != kEmptyThread ? Web_GetThreadCellsAndLength(*retParents, &numParents) : nullptr;
    determineExprUnits(retExpr, parents, numParents, nullptr);
  }
  // Last, once nothing can fail: a failed compilation leaves the infix as it was.
  if (c.numNewParents > 0) RenumberInfixParents(c, parentsIn);
  return finish(kCalcCompile_OK);
}

void Expression_ConvertImplicitToExplicitMultiplication(CalcInfixExpr* infix) {
  if (infix->numInfixTokens <= 0 || infix->infixTokens == kNullMemRef) return;
  const int32_t numTokens = infix->numInfixTokens;
  int32_t insertions = 0;
  const CalcToken* original = GMem_Ptr<CalcToken>(infix->infixTokens);
  for (int32_t at = NextImpliedProduct(original, numTokens, 0); at >= 0;
       at = NextImpliedProduct(original, numTokens, at))
    insertions++;
  if (insertions == 0) return;
  if (!GMem_SetHandleSize(&infix->infixTokens, static_cast<uint32_t>(numTokens + insertions) * sizeof(CalcToken), 0))
    return;

  CalcToken* tokens = GMem_Ptr<CalcToken>(infix->infixTokens);
  int32_t length = numTokens;
  for (int32_t at = NextImpliedProduct(tokens, length, 0); at >= 0; at = NextImpliedProduct(tokens, length, at + 1)) {
    std::memmove(tokens + at + 1, tokens + at, static_cast<size_t>(length - at) * sizeof(CalcToken));
    tokens[at] = times_Token;
    length++;
  }
  PORV_CHECK(length == numTokens + insertions);
  infix->numInfixTokens = length;
}

void Calc_DisposeCompiledExpr(CompiledExpr* expr) {
  Porvane_Assert(!(expr->evalTokens == kNullMemRef && expr->numEvalTokens != 0) &&
                     !(expr->floatConsts == kNullMemRef && expr->numFloatConsts != 0),
                 0, "Calc_DisposeCompiledExpr() being called on an unnatural-looking expr.");
  if (expr->evalTokens != kNullMemRef) GMem_DisposeHandle(expr->evalTokens);
  if (expr->floatConsts != kNullMemRef) GMem_DisposeHandle(expr->floatConsts);
  *expr = CompiledExpr{};
}
