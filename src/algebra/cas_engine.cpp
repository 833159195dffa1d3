// The rule engine: matching a node's rules backwards from its root, producing the
// replacement in place in the token handle, the three algorithmic expansions, and the
// classification and order of terms and factors that the sorting rules test.
#include "algebra/cas_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "algebra/cas_rules.h"
#include "algebra/expression_length.h"
#include "calc/calc_objects.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_delay.h"

// Rewrites an expression held as postfix tokens, in place, for as long as rules match.
// CAS_TransformLevels walks down from a root, right operand before left, and hands each node to
// CAS_TransformNode, which alternates FindMatch and ProduceRule. MatchPattern leaves what it
// captured in a Scratch; ProduceRule counts the replacement, makes room for it and writes it. gCAS
// carries the expression, its parents, the pass bits and the status, and a status past
// kCAS_Changed stops the rewriting. CAS_BeginPasses, CAS_BeginPass before each pass and
// CAS_EndPasses bracket the walk, so that gStamps can spare repeated visits and length walks.
CAS_Context gCAS = {};

namespace {

constexpr int32_t kSimplifierLock = 5;
// Well inside the int32_t range, so a value accepted by IsIntegral can be cast to int32_t, as the
// gcd step does.
constexpr double kIntegerLimit = 9999999.0;
constexpr int32_t kMaxConstants = 4095;  // a 12-bit member names at most this many
// Member 0 of the constant family. In function mode it stands for x and entry 0 of the constant
// table is kept for it; otherwise it is an ordinary reference to the first constant.
constexpr CalcToken kVariable = floatConst_Token;

// A captured subexpression. In postfix order the root is the last token, so the region runs
// backwards from pos: pos 14 with len 5 covers tokens 10 to 14, and start() gives 10. Positions
// refer to the live expression and go stale once a production writes over it.
struct Stored {
  int32_t pos = -1;  // root
  int32_t len = 0;   // 0: not stored
  int32_t start() const { return pos - len + 1; }
};

// What FactorsOutOfOrder compares for one factor: the class of its base, the base itself and the
// exponent. The defaults describe a factor without a power, which counts as its own base to the
// constant power 1.
struct Classified {
  int32_t sortClass = 0;
  int32_t basePos = 0, baseLen = 0;
  int32_t expConst = 1;
  double expValue = 1;
  int32_t expPos = -1, expLen = 0;
};

// An exponent, either as a constant value or as a region of the live expression. The default is
// the constant 1, so x and x^1 split alike.
struct PowerSplit {
  int32_t isConst = 1;
  double value = 1;
  int32_t pos = -1, len = 0;  // the exponent's subexpression when it is not a constant
};

// Where FindCommonBase found a base shared by a quotient's two sides: the numerator's term, the
// factor inside that term, the denominator's factor, and the base inside the latter, with both
// exponents. All positions are in the live expression; ProduceCommonBaseCancellation turns them
// into indexes of the copies.
struct CommonBase {
  int32_t tPos = -1, rPos = -1, pPos = -1, bPos = -1;
  PowerSplit eR, eP;
};

// Everything one match captures. The constants in c serve several items: a matched constant, the
// degree of an addend or the exponent value of a multiplier, so a pattern that mixes these must
// not reuse a slot it still needs. FindMatch resets the whole struct before each rule, as a failed
// pattern leaves its partial captures behind.
struct Scratch {
  Stored e[3];
  double c[3] = {0, 0, 0};
  CalcToken op = 0;
  int32_t f = -1;
  Classified cls[2];
  CommonBase common;
};

// The stored expressions copied for one production, which constant pruning renumbers too,
// and the constants entered while it was counted, which pruning keeps.
struct Production {
  // Handles owned by ProduceRule, which disposes of them on success and on failure alike.
  MemRef copies[3] = {kNullMemRef, kNullMemRef, kNullMemRef};
  int32_t lengths[3] = {0, 0, 0};
  // Values and not indexes, because a later prune in the same counting pass may renumber the
  // table.
  std::vector<double> pending;
  std::vector<uint8_t> copyStamps[3];  // the marks of each copied token (see Stamps)
};
// Set only while ProduceRule runs, and points to its local. CAS_PruneUnusedFloatConsts reads it to
// learn that the copies and the pending constants are still in use.
Production* gProduction = nullptr;

// Which subexpressions a pass may step over. A visit of a subexpression depends on its tokens
// alone (the rules read nothing outside the subtree they match, and the constants, parents and
// mode stay put while the passes run), so one that a visit left without a production is left
// so by every later visit. Its root token is marked for that; the mark travels with the token
// when a production moves or copies it, and a token a production makes starts unmarked.
// Beside the marks, the length of the subexpression ending at each token, from one walk of
// the whole expression, valid below the lowest token written since.
struct Stamps {
  // Cleared when the marks can no longer be lined up with the tokens; from then on every node is
  // visited and every length walked, which is slower but gives the same result.
  bool active = false;
  std::vector<uint8_t> settled;  // 1: the subexpression rooted here was visited without change
  std::vector<int32_t> lengths;  // 0 where the walk could not place the token
  int32_t validBelow = 0;
  // Grows with each replacement written. CAS_TransformLevels compares it before and after a visit
  // to learn whether anything below the node was rewritten.
  int64_t productions = 0;
};
Stamps gStamps;

// The marks are indexed by token position, so they mean something only while there is exactly one
// for each token.
bool StampsInStep() {
  return gStamps.active && gStamps.settled.size() == static_cast<size_t>(gCAS.expr->numEvalTokens);
}

// Every subexpression's length in one walk with a stack of operands.
void ComputeLengths() {
  const int32_t n = gCAS.expr->numEvalTokens;
  const CalcToken* tokens = GMem_Ptr<CalcToken>(gCAS.expr->evalTokens);
  gStamps.lengths.assign(static_cast<size_t>(n), 0);
  std::vector<int32_t> operands;
  for (int32_t i = 0; i < n; ++i) {
    int32_t length = 1;
    const int32_t wanted = CAS_exprOperandsWanted(tokens[i]);
    if (wanted < 0 || static_cast<int32_t>(operands.size()) < wanted) {
      length = 0;  // not a whole subexpression: its length is walked when asked for
      operands.clear();
    } else {
      for (int32_t k = 0; k < wanted; ++k) {
        // A 0 from any operand makes this length 0 as well, so an operator above a token that
        // could not be placed never gets a wrong total; CAS_ExprLengthAt walks such a length
        // afresh.
        length = operands.back() && length ? length + operands.back() : 0;
        operands.pop_back();
      }
    }
    operands.push_back(length);
    gStamps.lengths[static_cast<size_t>(i)] = length;
  }
  gStamps.validBelow = n;
}

// A production replaced the tokens from start to oldRoot by ones whose marks are given.
void StampProduction(int32_t start, int32_t oldRoot, const std::vector<uint8_t>& settled) {
  ++gStamps.productions;
  if (!gStamps.active) return;
  std::vector<uint8_t>& marks = gStamps.settled;
  if (oldRoot >= static_cast<int32_t>(marks.size()) || start > oldRoot + 1) {
    gStamps.active = false;
    return;
  }
  marks.erase(marks.begin() + start, marks.begin() + oldRoot + 1);
  marks.insert(marks.begin() + start, settled.begin(), settled.end());
  gStamps.validBelow = std::min(gStamps.validBelow, start);
}

// The constants were renumbered in place: no mark is trusted any more.
void UnsettleAll() {
  if (!gStamps.active) return;
  std::fill(gStamps.settled.begin(), gStamps.settled.end(), uint8_t{0});
}

CalcToken* Tokens() { return GMem_Ptr<CalcToken>(gCAS.expr->evalTokens); }
// While a node's rules are matched nothing changes the tokens, so their address is looked up
// once for the whole match rather than at every token read.
const CalcToken* gMatchTokens = nullptr;
// The cached address may be used only between the two assignments in CAS_TransformNode, because a
// production may resize the token handle. Elsewhere the handle is looked up on each read.
CalcToken Tok(int32_t pos) { return gMatchTokens ? gMatchTokens[pos] : Tokens()[pos]; }
double* Constants(const CompiledExpr* expr) { return GMem_Ptr<double>(expr->floatConsts); }

bool IsVariable(CalcToken token) { return gCAS.functionMode && token == kVariable; }
// In function mode x belongs to the constant family too, so every test for a number has to exclude
// it before ValueOf reads the table.
bool IsPlainConstant(CalcToken token) { return Calc_TokenFamily(token) == floatConst_Token && !IsVariable(token); }
double ValueOf(CalcToken token) { return Constants(gCAS.expr)[Calc_TokenMember(token)]; }
bool IsPiOrE(double value) { return value == kCalcPi || value == kCalcE; }
// NaN has to equal itself here: otherwise a NaN entered while counting would not be found again
// when the production is written.
bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool IsIntegral(double value) { return std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kIntegerLimit; }

// The status only rises here, so a later kCAS_Changed cannot hide an earlier failure.
void Raise(int32_t status) {
  if (status > gCAS.status) gCAS.status = status;
}

// Compares token by token, so equality is structural: x*y and y*x differ. Equal constants compare
// equal because CAS_GetConstantIndex reuses the entry of a value already in the table.
bool SameSubexpressions(int32_t posA, int32_t lenA, int32_t posB, int32_t lenB) {
  if (lenA != lenB) return false;
  const CalcToken* tokens = Tokens();
  for (int32_t i = 0; i < lenA; ++i)
    if (tokens[posA - i] != tokens[posB - i]) return false;
  return true;
}

// ---- classification and order ----

int32_t SortClass(CalcToken token) {
  switch (Calc_TokenFamily(token)) {
    case operator_Token: return 0;
    case function_Token:
    case parentFunction_Token: return 1;
    case parentValue_Token: return 3;
    case angleConst_Token: return 4;
    case distanceConst_Token: return 5;
    case floatConst_Token: {
      if (IsVariable(token)) return 2;
      const double value = ValueOf(token);
      return value == kCalcE ? 6 : value == kCalcPi ? 7 : 8;
    }
    default: return -1;
  }
}

// For x^3, stored as x 3 ^ at positions 0 to 2, the exponent's root is at 1 with length 1, which
// puts the base's root at 0. Any other factor is its own base.
int32_t BaseOf(int32_t factor) {
  if (Tok(factor) != power_Token) return factor;
  const int32_t exponent = factor - 1;
  return exponent - CAS_ExprLengthAt(exponent);
}

// Only an exponent that is a single number counts as constant; x^(2+1) is split as a subexpression
// until the sum is folded.
PowerSplit SplitPower(int32_t factor) {
  PowerSplit split;
  if (Tok(factor) != power_Token) return split;
  const int32_t exponent = factor - 1;
  if (IsPlainConstant(Tok(exponent))) {
    split.value = ValueOf(Tok(exponent));
    return split;
  }
  split.isConst = 0;
  split.pos = exponent;
  split.len = CAS_ExprLengthAt(exponent);
  return split;
}

Classified ClassifyMultiplier(int32_t factor) {
  Classified c;
  c.basePos = BaseOf(factor);
  c.baseLen = CAS_ExprLengthAt(c.basePos);
  const PowerSplit split = SplitPower(factor);
  c.expConst = split.isConst;
  c.expValue = split.value;
  c.expPos = split.pos;
  c.expLen = split.len;
  c.sortClass = SortClass(Tok(c.basePos));
  return c;
}

// The degree in x of the factors of a product chain: the first factor (right first) that is
// x or a power of x decides.
bool FactorDegree(int32_t node, double* degree) {
  const CalcToken token = Tok(node);
  if (token == times_Token) {
    const int32_t right = node - 1;
    const int32_t left = right - CAS_ExprLengthAt(right);
    return FactorDegree(right, degree) || FactorDegree(left, degree);
  }
  if (IsVariable(token)) {
    *degree = 1;
    return true;
  }
  if (token == power_Token) {
    const int32_t base = BaseOf(node);
    if (CAS_ExprLengthAt(base) == 1 && IsVariable(Tok(base))) {
      // An exponent that is not a number gives the tiny degree 1e-6, which ranks the term above
      // those without x and below x itself.
      const CalcToken exponent = Tok(node - 1);
      *degree = IsPlainConstant(exponent) ? ValueOf(exponent) : 1e-6;
      return true;
    }
  }
  return false;
}

// A quotient's degree is the numerator's minus the denominator's, so x^3/x counts as 2 and 1/x as
// -1. A sum has no degree of its own here and counts as 0.
double DegreeInVariable(int32_t term) {
  if (Tok(term) == divide_Token) {
    const int32_t denominator = term - 1;
    const int32_t numerator = denominator - CAS_ExprLengthAt(denominator);
    return DegreeInVariable(numerator) - DegreeInVariable(denominator);
  }
  double degree = 0;
  FactorDegree(term, &degree);
  return degree;
}

// Whether M1 (left) and M2 (right) are out of order.
bool FactorsOutOfOrder(const Scratch& s) {
  const Classified& m1 = s.cls[0];
  const Classified& m2 = s.cls[1];
  if (m1.sortClass < 0 || m2.sortClass < 0 || m1.sortClass > 8 || m2.sortClass > 8)
    Porvane_Assert(0, 2, "firstTermMultiplicativeLeftOfSecondTerm_UTIL() found an unrecognized sortOrder.");
  if (m2.sortClass != m1.sortClass) return m2.sortClass < m1.sortClass;
  int less = 0;
  switch (m1.sortClass) {
    case 1: {
      const CalcToken f1 = Tok(m1.basePos), f2 = Tok(m2.basePos);
      if (f1 != f2) return f1 < f2;
      // Same function on both sides: the arguments decide, whose roots lie just before the
      // function tokens. The length 0 asks CAS_CompareSubexpressions to work it out.
      if (CAS_CompareSubexpressions(m1.basePos - 1, 0, m2.basePos - 1, 0, &less)) return less != 0;
      break;
    }
    case 3:
      if (Tok(m1.basePos) != Tok(m2.basePos)) return Tok(m1.basePos) < Tok(m2.basePos);
      break;
    case 0:
      if (CAS_CompareSubexpressions(m1.basePos, m1.baseLen, m2.basePos, m2.baseLen, &less)) return less != 0;
      break;
    default:
      break;
  }
  if (m1.expConst != m2.expConst) return m1.expConst != 0;
  if (m1.expConst) return m1.expValue > m2.expValue;
  if (CAS_CompareSubexpressions(m1.expPos, m1.expLen, m2.expPos, m2.expLen, &less)) return less != 0;
  return false;
}

// Whether T1 (left) and T2 (right) are out of order.
bool TermsOutOfOrder(const Scratch& s) {
  const double d1 = s.c[0], d2 = s.c[1];
  if (d1 != d2) return d1 > d2;
  const int32_t t1 = s.e[0].pos, t2 = s.e[1].pos;
  const bool q1 = Tok(t1) == divide_Token, q2 = Tok(t2) == divide_Token;
  int less = 0;
  if (q1 != q2) return q2;
  if (q1) {
    const int32_t den1 = t1 - 1, den2 = t2 - 1;
    const int32_t num1 = den1 - CAS_ExprLengthAt(den1), num2 = den2 - CAS_ExprLengthAt(den2);
    // Two numeric denominators are compared by value, since their tokens hold only table indexes.
    // The larger goes left: x/2 + x/3 is out of order because 3 > 2. Equal denominators leave the
    // decision to the numerators.
    if (IsPlainConstant(Tok(den1)) && IsPlainConstant(Tok(den2))) {
      const double v1 = ValueOf(Tok(den1)), v2 = ValueOf(Tok(den2));
      if (v1 != v2) return v2 > v1;
    } else if (CAS_CompareSubexpressions(den1, 0, den2, 0, &less)) {
      return less != 0;
    }
    if (CAS_CompareSubexpressions(num1, 0, num2, 0, &less)) return less != 0;
    return false;
  }
  if (CAS_CompareSubexpressions(t1, s.e[0].len, t2, s.e[1].len, &less)) return less != 0;
  return false;
}

// Calls visit with every operand of the operator's chain at root, right operands first;
// stops when visit answers true.
template <typename Visit>
bool ForEachInChain(CalcToken op, int32_t root, Visit&& visit) {
  if (Tok(root) == op) {
    const int32_t right = root - 1;
    const int32_t left = right - CAS_ExprLengthAt(right);
    return ForEachInChain(op, right, visit) || ForEachInChain(op, left, visit);
  }
  return visit(root);
}

bool IsSingleConstant(int32_t pos) { return IsPlainConstant(Tok(pos)); }

// Searches each denominator factor against each factor of each numerator term and keeps the first
// pair with identical bases, powers stripped. Plain numbers are passed over, so the 2 in
// (2*x)/(2*y) is no common base. E1 must hold the denominator and E2 the numerator.
bool FindCommonBase(Scratch& s) {
  const Stored& denominator = s.e[0];
  const Stored& numerator = s.e[1];
  if (!denominator.len || !numerator.len) return false;
  return ForEachInChain(times_Token, denominator.pos, [&](int32_t p) {
    if (IsSingleConstant(p)) return false;
    const int32_t pBase = BaseOf(p);
    const int32_t pBaseLen = CAS_ExprLengthAt(pBase);
    return ForEachInChain(plus_Token, numerator.pos, [&](int32_t t) {
      return ForEachInChain(times_Token, t, [&](int32_t r) {
        if (IsSingleConstant(r)) return false;
        const int32_t rBase = BaseOf(r);
        if (!SameSubexpressions(rBase, CAS_ExprLengthAt(rBase), pBase, pBaseLen)) return false;
        s.common = CommonBase{t, r, p, pBase, SplitPower(r), SplitPower(p)};
        return true;
      });
    });
  });
}

// ---- matching ----

const CAS_RuleItem* FindMatch(int32_t root, Scratch& s, int32_t* start);

// The next token to read, moving towards the start of the expression. It drops below 0 once the
// tokens are used up, so each item has to test valid() before it reads.
struct Cursor {
  int32_t at;
  bool valid() const { return at >= 0; }
};

bool TakeSubexpression(Cursor& cursor, Stored* stored) {
  if (!cursor.valid()) return false;
  const int32_t len = CAS_ExprLengthAt(cursor.at);
  if (stored) *stored = Stored{cursor.at, len};
  cursor.at -= len;
  return true;
}

// On failure neither the cursor nor *value changes. With allowPiAndE false, pi and e are refused,
// so a rule that folds numbers through kCAS_C1 to kCAS_C3 leaves them symbolic.
bool TakeConstant(Cursor& cursor, double* value, bool allowPiAndE) {
  if (!cursor.valid() || !IsPlainConstant(Tok(cursor.at))) return false;
  const double v = ValueOf(Tok(cursor.at));
  if (!allowPiAndE && IsPiOrE(v)) return false;
  *value = v;
  --cursor.at;
  return true;
}

bool TakeValue(Cursor& cursor, double wanted) {
  double v = 0;
  if (!cursor.valid() || !IsPlainConstant(Tok(cursor.at))) return false;
  v = ValueOf(Tok(cursor.at));
  if (v != wanted) return false;
  --cursor.at;
  return true;
}

// Matches a call of a parent function and stores its index in f and its argument as E1,
// overwriting any earlier E1. getFunctionExpression has to answer exactly the wanted kind, 1 for
// an analytic function and 0 for one that is not, so a negative answer matches neither.
bool TakeFunction(Cursor& cursor, Scratch& s, int wantAnalytic) {
  if (!cursor.valid() || Calc_TokenFamily(Tok(cursor.at)) != parentFunction_Token) return false;
  const int32_t index = Calc_TokenMember(Tok(cursor.at));
  WebShortType count = 0;
  Web_GetThreadLength(*gCAS.parents, &count);
  if (index >= count) return false;
  const CalcObjectProcs* procs = Calc_GetObjectProcs();
  if (!procs || !procs->getFunctionExpression) return false;
  CompiledExpr* expr = nullptr;
  const MemRef* cells = nullptr;
  int32_t cellCount = 0;
  const MemRef object = static_cast<MemRef>(Web_GetCellFromThread(*gCAS.parents, static_cast<WebShortType>(index)));
  if (procs->getFunctionExpression(object, &expr, &cells, &cellCount) != wantAnalytic) return false;
  s.f = index;
  --cursor.at;
  return TakeSubexpression(cursor, &s.e[0]);
}

// Reads the pattern; on success *start is the first token of the matched region.
bool MatchPattern(const CAS_RuleItem* item, int32_t root, bool keyed, Scratch& s, int32_t* start) {
  // When the rule list was chosen by the root token itself, that token is already matched and
  // reading starts just before it.
  Cursor cursor{keyed ? root - 1 : root};
  for (; *item != kCAS_EndPattern; ++item) {
    const CAS_RuleItem code = *item;
    switch (code) {
      case kCAS_StoreE1:
      case kCAS_StoreE2:
      case kCAS_StoreE3:
        if (!TakeSubexpression(cursor, &s.e[code - kCAS_StoreE1])) return false;
        break;
      case kCAS_RecallE1:
      case kCAS_RecallE2:
      case kCAS_RecallE3: {
        // A recall matches only a token-for-token repeat of the stored expression, so the store
        // has to come earlier in the pattern.
        const Stored& e = s.e[code - kCAS_RecallE1];
        if (!e.len) Porvane_Assert(0, 2, "Recalling an unstored expression.");
        if (!cursor.valid()) return false;
        const int32_t len = CAS_ExprLengthAt(cursor.at);
        if (!SameSubexpressions(cursor.at, len, e.pos, e.len)) return false;
        cursor.at -= len;
        break;
      }
      case kCAS_AnyConst1:
      case kCAS_AnyConst2:
      case kCAS_AnyConst3:
        if (!TakeConstant(cursor, &s.c[code - kCAS_AnyConst1], true)) return false;
        break;
      case kCAS_C1:
      case kCAS_C2:
      case kCAS_C3:
        if (!TakeConstant(cursor, &s.c[code - kCAS_C1], false)) return false;
        break;
      case kCAS_Negative1: {
        Cursor probe = cursor;
        double v = 0;
        if (!TakeConstant(probe, &v, false) || !(v < 0)) return false;
        s.c[0] = v;
        cursor = probe;
        break;
      }
      case kCAS_Zero:
        if (!TakeValue(cursor, 0)) return false;
        break;
      case kCAS_One:
      case kCAS_MinusOne:
        if (!TakeValue(cursor, 1)) return false;
        break;
      case kCAS_Two:
        if (!TakeValue(cursor, 2)) return false;
        break;
      case kCAS_Ten:
        if (!TakeValue(cursor, 10)) return false;
        break;
      case kCAS_ConstE:
        if (!TakeValue(cursor, kCalcE)) return false;
        break;
      case kCAS_Even: {
        Cursor probe = cursor;
        double v = 0;
        if (!TakeConstant(probe, &v, false)) return false;
        // Stores the half and not the number: 6 leaves 3 in c[0], which the production writes
        // through the same item. 0 and odd numbers are refused, as 3 / 2 = 1.5 is not whole.
        const double half = v / 2;
        if (half == 0 || std::trunc(half) != half) return false;
        s.c[0] = half;
        cursor = probe;
        break;
      }
      case kCAS_Any:
        if (!TakeSubexpression(cursor, nullptr)) return false;
        break;
      case kCAS_OptionalPlus:
      case kCAS_OptionalTimes: {
        if (!cursor.valid()) return false;
        const CalcToken op = code == kCAS_OptionalPlus ? plus_Token : times_Token;
        // An absent operator still matches. What was found is kept so that kCAS_Operator can write
        // it back, or write nothing, and one rule serves both a lone operand and a longer chain.
        s.op = 0;
        if (Tok(cursor.at) == op) {
          s.op = op;
          --cursor.at;
        }
        break;
      }
      case kCAS_AnalyticFunction:
        if (!TakeFunction(cursor, s, 1)) return false;
        break;
      case kCAS_DataFunction:
        if (!TakeFunction(cursor, s, 0)) return false;
        break;
      case kCAS_Distance:
      case kCAS_Angle:
        if (!cursor.valid() ||
            Calc_TokenFamily(Tok(cursor.at)) != (code == kCAS_Distance ? distanceConst_Token : angleConst_Token))
          return false;
        --cursor.at;
        break;
      case kCAS_NotConst:
        // This and the similar tests below look at the next token without consuming it, so they go
        // before the item that takes the subexpression.
        if (!cursor.valid() || IsPlainConstant(Tok(cursor.at))) return false;
        break;
      case kCAS_Int:
        if (!cursor.valid() || !IsPlainConstant(Tok(cursor.at)) || !IsIntegral(ValueOf(Tok(cursor.at)))) return false;
        break;
      case kCAS_NotPower:
        if (!cursor.valid() || Tok(cursor.at) == power_Token) return false;
        break;
      case kCAS_NotSum:
        if (!cursor.valid() || Tok(cursor.at) == plus_Token) return false;
        break;
      case kCAS_NotProduct:
        if (!cursor.valid() || Tok(cursor.at) == times_Token) return false;
        break;
      case kCAS_Parent:
        if (!cursor.valid() || Calc_TokenFamily(Tok(cursor.at)) != parentValue_Token) return false;
        break;
      case kCAS_NotZero: {
        if (!cursor.valid()) return false;
        // Beyond refusing a literal 0, this waits until no rule of the current pass matches the
        // operand's root, since an expression that can still be rewritten might yet turn into 0.
        // The nested match has its own Scratch so that the captures made so far survive.
        if (IsPlainConstant(Tok(cursor.at)) && ValueOf(Tok(cursor.at)) == 0) return false;
        Scratch nested;
        int32_t nestedStart = 0;
        if (FindMatch(cursor.at, nested, &nestedStart)) return false;
        break;
      }
      case kCAS_Small: {
        const double c = s.c[0];
        // The exponent has to be whole and lie in 2 to 14 with kCAS_Simplify among the pass bits,
        // otherwise be exactly 2. This bounds the expansion, which writes one term more than the
        // exponent.
        const double limit = (gCAS.passBits & kCAS_Simplify) ? 15 : 3;
        if (!IsIntegral(c) || c <= 1 || c >= limit) return false;
        break;
      }
      case kCAS_OrderSum:
        if (!TermsOutOfOrder(s)) return false;
        break;
      case kCAS_OrderProduct:
        if (!FactorsOutOfOrder(s)) return false;
        break;
      case kCAS_Common:
        if (!FindCommonBase(s)) return false;
        break;
      case kCAS_DivMod: {
        if (s.c[0] == 0) return false;
        const double q = s.c[1] / s.c[0];
        // Written as a negated comparison so that a NaN quotient is refused too.
        if (!(std::fabs(q) >= 1)) return false;
        // The remainder has to be taken before c[1] is overwritten. With c[0] = 3 and c[1] = 7 the
        // quotient is 2.33, so c[2] becomes 7 - 2 * 3 = 1 and c[1] becomes 2. Truncation gives the
        // remainder the sign of the dividend: -7 leaves -2 and -1.
        s.c[2] = s.c[1] - std::trunc(q) * s.c[0];
        s.c[1] = std::trunc(q);
        break;
      }
      case kCAS_Gcd: {
        if (!IsIntegral(s.c[0]) || !IsIntegral(s.c[1])) return false;
        const int32_t g = gcd_UTIL(static_cast<int32_t>(s.c[0]), static_cast<int32_t>(s.c[1]));
        // A divisor of 1 or -1 would leave the pair as it was or merely flip its signs, and the
        // rule could match again without end.
        if (g == 0 || g == 1 || g == -1) return false;
        s.c[0] /= g;
        s.c[1] /= g;
        break;
      }
      case kCAS_Recip: {
        // An infinite constant has no reciprocal to stand for it: 1/inf is 0, which would turn
        // an overflow into a division by zero.
        const double c = s.c[0];
        if (c == 0 || c == 1 || c == -1 || !std::isfinite(c)) return false;
        const double r = 1 / c;
        // Accepts only fractions that are one over a whole number: 0.25 becomes 4, while 0.4 gives
        // 2.5 and is refused.
        if (!IsIntegral(r)) return false;
        s.c[0] = r;
        break;
      }
      case kCAS_Multiplier1:
      case kCAS_Multiplier2: {
        const int k = code - kCAS_Multiplier1;
        if (!cursor.valid()) return false;
        // Classify first: the next step moves the cursor past the factor.
        s.cls[k] = ClassifyMultiplier(cursor.at);
        s.c[k] = s.cls[k].expValue;
        if (!TakeSubexpression(cursor, &s.e[k])) return false;
        break;
      }
      case kCAS_Addend1:
      case kCAS_Addend2: {
        const int k = code - kCAS_Addend1;
        if (!cursor.valid()) return false;
        s.c[k] = DegreeInVariable(cursor.at);
        if (!TakeSubexpression(cursor, &s.e[k])) return false;
        break;
      }
      case kCAS_DebugBreak:
        std::printf("Debugger break.\n");
        break;
      default:
        // Codes from 0x8000 up are reserved for pattern items, so one that reaches this point is
        // unknown; lower codes are tokens that have to match literally.
        if (code >= 0x8000) Porvane_AssertFormatted(0, 1, code, "Simplify:CanMatch doesn't recognize transform-rule token#%li");
        if (!cursor.valid() || Tok(cursor.at) != code) return false;
        --cursor.at;
        break;
    }
  }
  *start = cursor.at + 1;
  return true;
}

// Returns the production of the first rule that matches, so the order of the rules is their
// priority. A rule takes part only if its flags include every current pass bit.
const CAS_RuleItem* FindMatch(int32_t root, Scratch& s, int32_t* start) {
  int32_t keyed = 0;
  const CAS_RuleItem* rule = CAS_GetRuleList(Tok(root), &keyed);
  int32_t count = 0;
  if (const CAS_Rule* rules = CAS_RulesOf(rule, &count)) {
    for (int32_t i = 0; i < count; ++i) {
      if ((rules[i].flags & gCAS.passBits) != gCAS.passBits) continue;
      s = Scratch{};
      if (MatchPattern(rules[i].pattern, root, keyed != 0, s, start)) return rules[i].production;
    }
    return nullptr;
  }
  // The uncompiled form is a flat list: flags, pattern, kCAS_EndPattern, production,
  // kCAS_EndProduction, and then the next rule. A kCAS_EndProduction where a pattern should begin
  // ends the list.
  while (rule[1] != kCAS_EndProduction) {
    const uint16_t flags = rule[0];
    const CAS_RuleItem* pattern = rule + 1;
    const CAS_RuleItem* production = pattern;
    while (*production != kCAS_EndPattern) ++production;
    ++production;
    const CAS_RuleItem* next = production;
    while (*next != kCAS_EndProduction) ++next;
    ++next;
    if ((flags & gCAS.passBits) == gCAS.passBits) {
      s = Scratch{};
      if (MatchPattern(pattern, root, keyed != 0, s, start)) return production;
    }
    rule = next;
  }
  return nullptr;
}

// ---- production ----

// Writes tokens, or only counts them.
struct Writer {
  bool counting = true;
  int32_t count = 0;
  CalcToken* out = nullptr;
  // The mark of each token put: none for a token the production makes, the original's for a
  // token of a stored expression copied over.
  std::vector<uint8_t>* stamps = nullptr;
  void Put(CalcToken token, uint8_t stamp) {
    if (!counting) {
      out[count] = token;
      if (stamps) stamps->push_back(stamp);
    }
    ++count;
  }
  void Put(CalcToken token) { Put(token, 0); }
};

const CalcToken* CopyOf(int k) { return GMem_Ptr<CalcToken>(gProduction->copies[k]); }

void PutCopy(Writer& w, int k) {
  if (!gProduction->copies[k])
    Porvane_Assert(0, 2, w.counting ? "kProduceAlgorithmicExpansion) needs to owns expr1"
                                    : "WRITING an expression we never COUNTED. How could that happen?");
  const int32_t len = gProduction->lengths[k];
  if (w.counting) {
    w.count += len;
    return;
  }
  const CalcToken* copy = CopyOf(k);
  // The marks are empty when no stamps were kept or when a prune cleared them; the tokens are then
  // written unmarked, which only costs another visit.
  const std::vector<uint8_t>& stamps = gProduction->copyStamps[k];
  for (int32_t i = 0; i < len; ++i) w.Put(copy[i], stamps.empty() ? uint8_t{0} : stamps[static_cast<size_t>(i)]);
}

// Writes part of a stored expression: the subexpression whose root is at index root of copy k.
// Everything an expansion reads of a stored expression is read from its copy, since the
// expression itself is being overwritten while the production is written.
void PutFromCopy(Writer& w, int k, int32_t root) {
  const CalcToken* copy = CopyOf(k);
  // Walks the copy itself. CAS_ExprLengthAt would read the live expression, which is being
  // overwritten.
  const int32_t len = CAS_exprLength(copy + root);
  if (w.counting) {
    w.count += len;
    return;
  }
  const std::vector<uint8_t>& stamps = gProduction->copyStamps[k];
  for (int32_t i = root - len + 1; i <= root; ++i)
    w.Put(copy[i], stamps.empty() ? uint8_t{0} : stamps[static_cast<size_t>(i)]);
}

// Skips entry 0 in function mode, just as CAS_GetConstantIndex does; the two searches have to
// agree for the write pass to find what the count entered.
int32_t FindConstant(double value) {
  const int32_t first = gCAS.functionMode ? 1 : 0;
  const double* table = gCAS.expr->floatConsts ? Constants(gCAS.expr) : nullptr;
  for (int32_t i = first; table && i < gCAS.expr->numFloatConsts; ++i)
    if (SameValue(table[i], value)) return i;
  return -1;
}

// Counting enters the value into the table and ignores the index, since a prune may still renumber
// it. Writing looks the value up again and uses the index that holds then. The family lets angle
// and distance constants keep their kind while sharing the table.
bool PutConstant(Writer& w, double value, CalcToken family = floatConst_Token) {
  if (w.counting) {
    const int32_t index = CAS_GetConstantIndex(gCAS.expr, value);
    if (index < 0) return false;
    gProduction->pending.push_back(value);
    ++w.count;
    return true;
  }
  const int32_t index = FindConstant(value);
  if (index < 0)
    Porvane_Assert(0, 2,
                   "ProduceRule:produceConstant: can't find our constant even after we've gotten it once during "
                   "COUNT_TOKENS! Logic failure.");
  w.Put(static_cast<CalcToken>(family | index));
  return true;
}

// Writes the function's body with each x replaced by the argument in copy 0. For the body x 2 ^ x
// + and an argument of 3 tokens that makes 3 + 3 more = 9 tokens. Constants and parents are
// renumbered, because the body's tokens refer to the function's own table and cells.
int32_t ProduceAnalyticFunctionExpansion(Writer& w, const Scratch& s) {
  const int32_t before = w.count;
  WebShortType count = 0;
  Web_GetThreadLength(*gCAS.parents, &count);
  if (s.f < 0 || s.f >= count)
    Porvane_Assert(0, 2, "ProduceAnalyticFunctionExpansion() called with a function token that references no parent!");
  const MemRef object = static_cast<MemRef>(Web_GetCellFromThread(*gCAS.parents, static_cast<WebShortType>(s.f)));
  const CalcObjectProcs* procs = Calc_GetObjectProcs();
  CompiledExpr* fexpr = nullptr;
  const MemRef* cells = nullptr;
  int32_t cellCount = 0;
  const int kind = procs ? procs->getFunctionExpression(object, &fexpr, &cells, &cellCount) : -1;
  if (kind < 0) Porvane_Assert(0, 2, "ProduceAnalyticFunctionExpansion() called w/function token referencing a non-function!");
  if (kind == 0) Porvane_Assert(0, 2, "ProduceAnalyticFunctionExpansion() called w/a non-analytic function!");
  for (int32_t i = 0; i < fexpr->numEvalTokens; ++i) {
    const CalcToken token = GMem_Ptr<CalcToken>(fexpr->evalTokens)[i];
    const CalcToken family = Calc_TokenFamily(token);
    // Has to come before the family test: x is member 0 of the constant family and would otherwise
    // be written as a number.
    if (token == kVariable) {
      PutCopy(w, 0);
    } else if (family == floatConst_Token || family == angleConst_Token || family == distanceConst_Token) {
      if (!PutConstant(w, Constants(fexpr)[Calc_TokenMember(token)], family)) return 0;
    } else if (family == parentValue_Token || family == parentFunction_Token) {
      const MemRef parent = cells[Calc_TokenMember(token)];
      int32_t index = Web_FindCellInThread(*gCAS.parents, parent);
      if (index < 0) {
        // A parent new to this expression is added only while counting. The write pass has to find
        // it, as it may not fail halfway through the replacement.
        if (!w.counting || !Web_AddCellToThread(gCAS.parents, parent)) {
          if (w.counting) Raise(kCAS_MemoryError);
          return 0;
        }
        index = Web_FindCellInThread(*gCAS.parents, parent);
        if (index < 0)
          Porvane_Assert(0, 2, "ProduceAnalyticFunctionExpansion: GObj_AddNewParent() lied about its success adding a parent.");
      }
      w.Put(static_cast<CalcToken>(family | index));
    } else {
      w.Put(token);
    }
  }
  return w.count - before;
}

// Expands copy 1 plus copy 0 to the power n. For n = 2, with A and B for the copies, it writes A 2
// ^ A B * 2 * + B 2 ^ +, leaving out exponents and coefficients of 1. A result of 0 means that a
// constant could not be entered.
int32_t ProduceBinomialExpansion(Writer& w, const Scratch& s) {
  const double n = s.c[0];
  if (!(n >= 2 && n <= 15)) Porvane_Assert(0, 2, "ProduceBinomialExpansion() has an exponent out of range.");
  const int32_t before = w.count;
  const int32_t power = static_cast<int32_t>(n);
  double coefficient = 1;
  for (int32_t i = 0; i <= power; ++i) {
    // Each coefficient comes from the one before. Multiplying before dividing keeps the values
    // whole: for n = 4 they run 1, 4, 6, 4, 1, the third being 4 * 3 / 2.
    if (i > 0) coefficient = coefficient * (power - i + 1) / i;
    const int32_t ofA = power - i;
    if (ofA >= 1) {
      PutCopy(w, 1);
      if (ofA > 1) {
        if (!PutConstant(w, ofA)) return 0;
        w.Put(power_Token);
      }
    }
    if (i >= 1) {
      PutCopy(w, 0);
      if (i > 1) {
        if (!PutConstant(w, i)) return 0;
        w.Put(power_Token);
      }
    }
    if (ofA >= 1 && i >= 1) w.Put(times_Token);
    if (coefficient != 1) {
      if (!PutConstant(w, coefficient)) return 0;
      w.Put(times_Token);
    }
    if (i > 0) w.Put(plus_Token);
  }
  return w.count - before;
}

// Writes the chain of op at root (an index of copy k) without the operand whose root is
// filtered; whether anything was written.
bool PutFiltered(Writer& w, int k, CalcToken op, int32_t root, int32_t filtered) {
  if (root == filtered) return false;
  const CalcToken* copy = CopyOf(k);
  if (copy[root] != op) {
    PutFromCopy(w, k, root);
    return true;
  }
  const int32_t right = root - 1;
  const int32_t left = right - CAS_exprLength(copy + right);
  const bool wroteRight = PutFiltered(w, k, op, right, filtered);
  const bool wroteLeft = PutFiltered(w, k, op, left, filtered);
  if (wroteRight && wroteLeft) w.Put(op);
  return wroteRight || wroteLeft;
}

bool ProduceFilteredAssociativeExpression_UTIL(Writer& w, int k, CalcToken op, int32_t chain, int32_t filtered) {
  if (chain == filtered)
    Porvane_Assert(0, 2, "ProduceFilteredAssociativeExpression_UTIL() called to produce the very term it wants to filter!");
  return PutFiltered(w, k, op, chain, filtered);
}

// The exponent of a factor; a non-constant one lies in copy k at offset from the expression.
bool PutExponent(Writer& w, int k, int32_t offset, const PowerSplit& split) {
  if (split.isConst) return PutConstant(w, split.value);
  PutFromCopy(w, k, split.pos - offset);
  return true;
}

// Splits N/D into the term with the common base, cancelled, plus the remaining terms over the full
// D. For (x^3*y + z)/(x*w) the exponent is 3 - 1 = 2 and the output is y x 2 ^ * w / z x w * / +,
// which reads y*x^2/w + z/(x*w).
int32_t ProduceCommonBaseCancellation(Writer& w, const Scratch& s) {
  const int32_t before = w.count;
  // Copy 0 holds the denominator D = E1, copy 1 the numerator N = E2; positions found in the
  // expression become indexes of the copies.
  const int32_t dOffset = s.e[0].start(), nOffset = s.e[1].start();
  const int32_t d = s.e[0].pos - dOffset, n = s.e[1].pos - nOffset;
  const CommonBase& cb = s.common;
  const int32_t t = cb.tPos - nOffset, r = cb.rPos - nOffset, p = cb.pPos - dOffset, b = cb.bPos - dOffset;
  const bool termHasOthers = t != r;
  if (termHasOthers) ProduceFilteredAssociativeExpression_UTIL(w, 1, times_Token, t, r);
  if (cb.eR.isConst && cb.eP.isConst) {
    const double k = cb.eR.value - cb.eP.value;
    // Equal exponents leave the factor 1 and not nothing, since a term made of the base alone
    // would otherwise have no tokens.
    if (k == 0) {
      if (!PutConstant(w, 1)) return 0;
    } else {
      PutFromCopy(w, 0, b);
      if (k != 1) {
        if (!PutConstant(w, k)) return 0;
        w.Put(power_Token);
      }
    }
  } else {
    PutFromCopy(w, 0, b);
    if (!PutExponent(w, 1, nOffset, cb.eR) || !PutExponent(w, 0, dOffset, cb.eP)) return 0;
    // The exponents are joined as a sum with a negated second part, so the difference is built
    // from the negation and plus tokens.
    w.Put(postfixUnaryNegation_Token);
    w.Put(plus_Token);
    w.Put(power_Token);
  }
  if (termHasOthers) w.Put(times_Token);
  if (p != d) {
    ProduceFilteredAssociativeExpression_UTIL(w, 0, times_Token, d, p);
    w.Put(divide_Token);
  }
  if (t != n) {
    ProduceFilteredAssociativeExpression_UTIL(w, 1, plus_Token, n, t);
    PutCopy(w, 0);
    w.Put(divide_Token);
    w.Put(plus_Token);
  }
  return w.count - before;
}

// One production item; false ends the production.
bool ProduceItem(Writer& w, CAS_RuleItem item, const Scratch& s) {
  // If a pattern numbers its constants in reading order, C1 is the right operand, because reading
  // runs backwards. That is why the difference, quotient and power start from c2: in 8/2, c1 is 2
  // and c2 is 8, giving 4.
  const double c1 = s.c[0], c2 = s.c[1];
  switch (item) {
    case kCAS_RecallE1:
    case kCAS_RecallE2:
    case kCAS_RecallE3:
      PutCopy(w, item - kCAS_RecallE1);
      return true;
    case kCAS_C1:
    case kCAS_C2:
    case kCAS_C3:
      return PutConstant(w, s.c[item - kCAS_C1]);
    case kCAS_SumC1C2: return PutConstant(w, c1 + c2);
    case kCAS_ProductC1C2: return PutConstant(w, c1 * c2);
    case kCAS_DifferenceC2C1: return PutConstant(w, c2 - c1);
    case kCAS_QuotientC2C1: return PutConstant(w, c2 / c1);
    case kCAS_PowerC2C1: return PutConstant(w, std::pow(c2, c1));
    case kCAS_MinusOne: return PutConstant(w, -1);
    case kCAS_Zero: return PutConstant(w, 0);
    case kCAS_One: return PutConstant(w, 1);
    case kCAS_Two: return PutConstant(w, 2);
    case kCAS_Ten: return PutConstant(w, 10);
    case kCAS_FiveHundredths: return PutConstant(w, 0.05);
    case kCAS_ConstE: return PutConstant(w, kCalcE);
    case kCAS_Even: return PutConstant(w, c1);
    case kCAS_OnePlusC1: return PutConstant(w, 1 + c1);
    case kCAS_MinusC1: return PutConstant(w, -c1);
    case kCAS_Operator:
      if (s.op) w.Put(s.op);
      return true;
    case kCAS_Function:
      w.Put(static_cast<CalcToken>(parentFunction_Token | s.f));
      return true;
    case kCAS_Expand:
    case kCAS_Binomial:
    case kCAS_Cancel: {
      const int32_t written = item == kCAS_Expand    ? ProduceAnalyticFunctionExpansion(w, s)
                              : item == kCAS_Binomial ? ProduceBinomialExpansion(w, s)
                                                      : ProduceCommonBaseCancellation(w, s);
      if (written == 0 && !w.counting)
        Porvane_Assert(0, 2, "ProduceAlgorithmicExpansion() fails on PRODUCE after preauthorizing MATCH! Expression corrupt!");
      return written != 0;
    }
    case kCAS_DebugBreak:
      std::printf(w.counting ? "Counting Debugger Break.\n" : "Producing Debugger Break.\n");
      return true;
    default:
      break;
  }
  if (item == kVariable) {
    if (!gCAS.functionMode)
      Porvane_Assert(0, 2, "Product Rules that apply to non-functions should never produce an IndependentVariable Token!");
    w.Put(kVariable);
    return true;
  }
  const bool writable = (item >= plus_Token && item <= postfixUnaryNegation_Token) || item == derivative_Token ||
                        item == function_Token + kCalcFunc_Sin || item == function_Token + kCalcFunc_Cos ||
                        item == function_Token + kCalcFunc_Arcsin || item == function_Token + kCalcFunc_Abs ||
                        item == function_Token + kCalcFunc_Sqrt || item == function_Token + kCalcFunc_Ln ||
                        item == function_Token + kCalcFunc_Sgn;
  if (!writable) {
    Porvane_AssertFormatted(0, 1, item, "Simplify:don't know how to produce token(%li)");
    return true;
  }
  w.Put(item);
  return true;
}

// Which stored expressions the production writes.
void NeededCopies(const CAS_RuleItem* production, bool needed[3]) {
  for (const CAS_RuleItem* item = production; *item != kCAS_EndProduction; ++item) {
    if (*item >= kCAS_RecallE1 && *item <= kCAS_RecallE3) needed[*item - kCAS_RecallE1] = true;
    if (*item == kCAS_Expand) needed[0] = true;
    if (*item == kCAS_Binomial || *item == kCAS_Cancel) needed[0] = needed[1] = true;
  }
}

// Works in two passes. Whatever can fail (copies, new constants, new parents, a larger handle)
// happens before the first token is moved, so a failure leaves the expression's structure whole
// and only raises the status. On success *rootPos is the root of the replacement.
void ProduceRule(const CAS_RuleItem* production, int32_t start, int32_t* rootPos, const Scratch& s) {
  Production copies;
  gProduction = &copies;
  bool needed[3] = {false, false, false};
  NeededCopies(production, needed);
  bool ok = true;
  for (int k = 0; k < 3 && ok; ++k) {
    if (!needed[k] || !s.e[k].len) continue;
    const int32_t len = s.e[k].len;
    copies.copies[k] = GMem_NewHandle(static_cast<uint32_t>(len * sizeof(CalcToken)), 0, "ProduceRule: kStoredExpression", 0);
    if (!copies.copies[k]) {
      Raise(kCAS_MemoryError);
      ok = false;
      break;
    }
    // The copy is needed because the output may overlap the original, and a production can repeat
    // or reorder the parts it recalls.
    std::memcpy(GMem_Deref(copies.copies[k]), Tokens() + s.e[k].start(), static_cast<size_t>(len) * sizeof(CalcToken));
    copies.lengths[k] = len;
    if (StampsInStep())
      copies.copyStamps[k].assign(gStamps.settled.begin() + s.e[k].start(), gStamps.settled.begin() + s.e[k].pos + 1);
  }

  Writer counter;
  for (const CAS_RuleItem* item = production; ok && *item != kCAS_EndProduction; ++item)
    ok = ProduceItem(counter, *item, s) && gCAS.status < kCAS_TableFull;

  CompiledExpr* expr = gCAS.expr;
  int32_t root = *rootPos;
  if (ok) {
    if (root >= expr->numEvalTokens) Porvane_Assert(0, 2, "ProduceRule: We were already off the end of the expr!");
    // How far the tokens after the region have to move. If tokens 10 to 14 become 3 tokens, delta
    // is 3 - 5 = -2: the token at 15 moves to 13 and the new root is 12.
    const int32_t delta = counter.count - (root - start + 1);
    if (delta > 0 && expr->numEvalTokens + delta > kCAS_MaxExpressionTokens) {
      Porvane_Assert(0, 0, "ProduceRule: the expression outgrew the simplifier; simplification abandoned.");
      Raise(kCAS_Runaway);
      ok = false;
    } else if (delta > 0 && !GMem_SetHandleSize(&expr->evalTokens,
                                         static_cast<uint32_t>((expr->numEvalTokens + delta) * sizeof(CalcToken)), 0)) {
      Raise(kCAS_MemoryError);
      ok = false;
    }
    if (ok) {
      CalcToken* tokens = Tokens();
      // Runs after the handle has grown and before the output is written, so the tail is neither
      // cut off nor overwritten. A shorter replacement leaves the handle too large, which
      // CAS_TransformLevels trims.
      std::memmove(tokens + root + 1 + delta, tokens + root + 1,
                   static_cast<size_t>(expr->numEvalTokens - root - 1) * sizeof(CalcToken));
      expr->numEvalTokens += delta;
      root += delta;
      if (gCAS.status == kCAS_MemoryError)
        Porvane_Assert(0, 2, "ProduceRule: Somehow we entered CAS_MemoryError after making it through pass1 safely. Logic error!");
      Writer writer;
      writer.counting = false;
      // The address is taken after the resize. Constants and parents were all entered during the
      // count, so the write pass does not resize the tokens.
      writer.out = Tokens() + start;
      std::vector<uint8_t> written;
      if (gStamps.active) {
        written.reserve(static_cast<size_t>(counter.count));
        writer.stamps = &written;
      }
      for (const CAS_RuleItem* item = production; *item != kCAS_EndProduction; ++item) ProduceItem(writer, *item, s);
      if (writer.count != counter.count)
        Porvane_Assert(0, 2, "ProduceRule: Whoa! WRITE_TOKENS didn't write the number of tokens found by COUNT_TOKENS.");
      // root already includes delta here, so taking it off gives the old root, whose marks are the
      // ones to replace.
      StampProduction(start, root - delta, written);
      *rootPos = start + counter.count - 1;
    }
  }
  for (MemRef& copy : copies.copies)
    if (copy) GMem_DisposeHandle(copy);
  gProduction = nullptr;
}

}  // namespace

int32_t CAS_ExprLengthAt(int32_t pos) {
  // While the passes run the lengths below the lowest token written since the last walk of
  // the whole expression come from that walk; above it they are walked.
  if (gStamps.active && pos >= 0 && pos < gStamps.validBelow && static_cast<size_t>(pos) < gStamps.lengths.size()) {
    if (const int32_t length = gStamps.lengths[static_cast<size_t>(pos)]) return length;
  }
  return CAS_exprLength((gMatchTokens ? gMatchTokens : Tokens()) + pos);
}

// Returns 1 if the two differ and puts the order in *aIsLess; returns 0 if they are identical. The
// shorter is the lesser; at equal length the first difference decides, read from the roots
// backwards. A length of 0 means it is worked out here.
int CAS_CompareSubexpressions(int32_t posA, int32_t lengthA, int32_t posB, int32_t lengthB, int* aIsLess) {
  if (!lengthA) lengthA = CAS_ExprLengthAt(posA);
  if (!lengthB) lengthB = CAS_ExprLengthAt(posB);
  *aIsLess = 0;
  if (lengthA != lengthB) {
    *aIsLess = lengthA < lengthB;
    return 1;
  }
  const CalcToken* tokens = Tokens();
  for (int32_t i = 0; i < lengthA; ++i)
    if (tokens[posA - i] != tokens[posB - i]) {
      *aIsLess = tokens[posA - i] < tokens[posB - i];
      return 1;
    }
  return 0;
}

// Drops the entries that no token refers to, closes the gaps and renumbers the tokens. With
// entries 0, 2 and 3 of four in use, they become 0, 1 and 2. Indexes held by a caller across this
// call go stale.
void CAS_PruneUnusedFloatConsts(CompiledExpr* expr) {
  if (!expr->floatConsts || expr->numFloatConsts <= 0) return;
  const int32_t count = expr->numFloatConsts;
  std::vector<bool> used(static_cast<size_t>(count), false);
  // Entry 0 is reserved for x in function mode even if no token uses it; giving it up would shift
  // a real constant into the place that is read as x.
  if (gCAS.functionMode && expr == gCAS.expr) used[0] = true;
  auto markTokens = [&](const CalcToken* tokens, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const CalcToken family = Calc_TokenFamily(tokens[i]);
      if ((family == floatConst_Token || family == angleConst_Token || family == distanceConst_Token) &&
          Calc_TokenMember(tokens[i]) < count)
        used[static_cast<size_t>(Calc_TokenMember(tokens[i]))] = true;
    }
  };
  markTokens(GMem_Ptr<CalcToken>(expr->evalTokens), expr->numEvalTokens);
  const bool current = expr == gCAS.expr && gProduction;
  if (current) {
    for (int k = 0; k < 3; ++k)
      if (gProduction->copies[k]) markTokens(GMem_Ptr<CalcToken>(gProduction->copies[k]), gProduction->lengths[k]);
    const double* table = Constants(expr);
    // These constants were entered during the count but appear in no token yet, so only their
    // values can show that they are still needed.
    for (double value : gProduction->pending)
      for (int32_t i = 0; i < count; ++i)
        if (SameValue(table[i], value)) used[static_cast<size_t>(i)] = true;
  }
  // New index of every entry kept; tokens of removed entries cannot occur.
  std::vector<int32_t> renumber(static_cast<size_t>(count), -1);
  int32_t kept = 0;
  double* table = Constants(expr);
  for (int32_t i = 0; i < count; ++i)
    if (used[static_cast<size_t>(i)]) {
      // Closing up in place is possible because kept never exceeds i, so no entry is overwritten
      // before it has been read.
      table[kept] = table[i];
      renumber[static_cast<size_t>(i)] = kept++;
    }
  if (kept == count) return;
  auto renumberTokens = [&](CalcToken* tokens, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const CalcToken family = Calc_TokenFamily(tokens[i]);
      if ((family == floatConst_Token || family == angleConst_Token || family == distanceConst_Token) &&
          Calc_TokenMember(tokens[i]) < count)
        tokens[i] = static_cast<CalcToken>(family | renumber[static_cast<size_t>(Calc_TokenMember(tokens[i]))]);
    }
  };
  renumberTokens(GMem_Ptr<CalcToken>(expr->evalTokens), expr->numEvalTokens);
  if (expr == gCAS.expr) UnsettleAll();
  if (current)
    for (int k = 0; k < 3; ++k) {
      if (gProduction->copies[k]) renumberTokens(GMem_Ptr<CalcToken>(gProduction->copies[k]), gProduction->lengths[k]);
      gProduction->copyStamps[k].clear();  // renumbered: unmarked, as the tokens the production makes
    }
  expr->numFloatConsts = kept;
  if (kept == 0) {
    GMem_DisposeHandle(expr->floatConsts);
    expr->floatConsts = kNullMemRef;
  } else {
    GMem_SetHandleSize(&expr->floatConsts, static_cast<uint32_t>(kept * sizeof(double)), 0);
  }
}

// Returns the index of an equal value or appends a new entry; -1 means failure, with the status
// raised. When the table is full it prunes first, and that renumbers tokens, so indexes returned
// earlier may no longer hold.
int32_t CAS_GetConstantIndex(CompiledExpr* expr, double value) {
  const int32_t first = gCAS.functionMode ? 1 : 0;
  if (expr->floatConsts) {
    const double* table = Constants(expr);
    for (int32_t i = first; i < expr->numFloatConsts; ++i)
      if (SameValue(table[i], value)) return i;
  }
  if (expr->numFloatConsts >= kMaxConstants) CAS_PruneUnusedFloatConsts(expr);
  // The highest index handed out is 4094; a table still holding 4095 entries after the prune is
  // full.
  if (expr->numFloatConsts > kMaxConstants - 1) {
    Raise(kCAS_TableFull);
    return -1;
  }
  if (!expr->floatConsts) {
    if (expr->numFloatConsts > 0)
      Porvane_Assert(0, 1, "CAS_GetConstantIndex() finds a floatConst array allocated with no tokens in use. Very strange!");
    expr->floatConsts = GMem_NewHandle(sizeof(double), 0, "CAS_GetConstantIndex:floatConsts", 0);
    if (!expr->floatConsts) {
      Raise(kCAS_MemoryError);
      return -1;
    }
    expr->numFloatConsts = 0;
  } else if (!GMem_SetHandleSize(&expr->floatConsts, static_cast<uint32_t>((expr->numFloatConsts + 1) * sizeof(double)), 0)) {
    Raise(kCAS_MemoryError);
    return -1;
  }
  Constants(expr)[expr->numFloatConsts] = value;
  return expr->numFloatConsts++;
}

// Rewrites one node until no rule of the current pass matches, moving *rootPos along with the
// root. The operands are not visited here, but a rule may reach into them.
void CAS_TransformNode(int32_t* rootPos) {
  if (gCAS.tracker && !OS_UpdateUserDelayTracking(0, gCAS.tracker)) {
    // Assigned directly, as a cancellation replaces any status except a memory error, even a
    // higher one.
    if (gCAS.status != kCAS_MemoryError) gCAS.status = kCAS_Cancelled;
    return;
  }
  int32_t matches = 0;
  while (gCAS.status <= kCAS_Changed) {
#ifndef NDEBUG
    GMem_ValidateAllBlocks();
#endif
    Scratch scratch;
    int32_t start = 0;
    gMatchTokens = Tokens();
    const CAS_RuleItem* production = FindMatch(*rootPos, scratch, &start);
    // Cleared before ProduceRule, which may resize the token handle and leave the cached address
    // dangling.
    gMatchTokens = nullptr;
    if (!production) break;
    // Rules that undo each other would loop forever, so the count turns that into kCAS_Runaway,
    // which also ends the loops of the nodes above.
    if (++matches > kCAS_MaxRewritesPerNode) {
      Porvane_Assert(0, 1, "Max simplifications exceeded. You probably have a non-terminating grammar! Simplification aborted.");
      Raise(kCAS_Runaway);
      break;
    }
    Raise(kCAS_Changed);
    ProduceRule(production, start, rootPos, scratch);
  }
}

// Call once gCAS.expr is set and before the first pass. It clears all marks, since those of
// another expression or mode say nothing about this one.
void CAS_BeginPasses() {
  gStamps = Stamps{};
  gStamps.active = gCAS.expr != nullptr;
  if (gStamps.active) gStamps.settled.assign(static_cast<size_t>(gCAS.expr->numEvalTokens), 0);
}

// Call before each pass: productions of the last pass have lowered validBelow, and without a new
// walk of the tokens the lengths above it would be walked on every request.
void CAS_BeginPass() {
  if (StampsInStep()) ComputeLengths();
}

void CAS_EndPasses() { gStamps = Stamps{}; }

// Visits a node before its operands and again after them, as simpler operands can make new rules
// match. On return *rootPos is where the root has moved to.
void CAS_TransformLevels(int32_t* rootPos) {
  Assert_Locked(kSimplifierLock);
  if (StampsInStep() && *rootPos >= 0 && *rootPos < gCAS.expr->numEvalTokens &&
      gStamps.settled[static_cast<size_t>(*rootPos)])
    return;
  const int64_t productionsBefore = gStamps.productions;
  gCAS.passBits = kCAS_PreOrderPass;
  CAS_TransformNode(rootPos);
  int32_t root = *rootPos;
  // Read after the first visit, which may have replaced the root by another operator or by a
  // single token.
  const CalcToken token = Tok(root);
  const CalcToken family = Calc_TokenFamily(token);
  if (family == function_Token || family == parentFunction_Token || token == postfixUnaryNegation_Token ||
      token == grouping_Token) {
    int32_t operand = root - 1;
    const int32_t before = operand;
    CAS_TransformLevels(&operand);
    // The root moves by as much as its operand's root did, because all tokens behind a replacement
    // shift by the same amount.
    root += operand - before;
    // Has to be set again here, as the recursion has left its own pass bits in gCAS.
    gCAS.passBits = kCAS_PostOrderPass;
    CAS_TransformNode(&root);
  } else if (family == operator_Token && Calc_TokenMember(token) <= 4) {
    // The right operand goes first: rewriting it does not move the left one, whose root is then
    // found from the new right operand's length.
    int32_t right = root - 1;
    const int32_t rightBefore = right;
    CAS_TransformLevels(&right);
    root += right - rightBefore;
    int32_t left = right - CAS_ExprLengthAt(right);
    const int32_t leftBefore = left;
    CAS_TransformLevels(&left);
    root += left - leftBefore;
    gCAS.passBits = kCAS_PostOrderPass;
    CAS_TransformNode(&root);
  } else {
    gCAS.passBits = kCAS_LeafPass;
    CAS_TransformNode(&root);
  }
  // Gives back the room left by productions that made the expression shorter.
  if (gCAS.status != kCAS_Unchanged && gCAS.expr->numEvalTokens > 0)
    GMem_SetHandleSize(&gCAS.expr->evalTokens, static_cast<uint32_t>(gCAS.expr->numEvalTokens * sizeof(CalcToken)), 0);
  // Only a visit that ran whole and produced nothing settles the subexpression.
  if (StampsInStep() && root >= 0 && root < gCAS.expr->numEvalTokens)
    gStamps.settled[static_cast<size_t>(root)] =
        gStamps.productions == productionsBefore && gCAS.status <= kCAS_Changed ? 1 : 0;
  *rootPos = root;
}
