// The nine rule lists. Each line is one rule: flags, pattern, end of pattern, production, end
// of production. Patterns meet the right operand first, then the left one; the tokens of the
// left operand that a pattern leaves stay in front of the production.
#include "algebra/cas_rules.h"

#include <array>
#include <iterator>
#include <vector>

#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Short names for the lists below.
constexpr CAS_RuleItem P = kCAS_EndPattern;
constexpr CAS_RuleItem X = kCAS_EndProduction;
constexpr CAS_RuleItem E1 = kCAS_StoreE1, E2 = kCAS_StoreE2, E3 = kCAS_StoreE3;
constexpr CAS_RuleItem R1 = kCAS_RecallE1, R2 = kCAS_RecallE2, R3 = kCAS_RecallE3;
constexpr CAS_RuleItem A1 = kCAS_AnyConst1, A3 = kCAS_AnyConst3;
constexpr CAS_RuleItem C1 = kCAS_C1, C2 = kCAS_C2, C3 = kCAS_C3;
constexpr CAS_RuleItem N1 = kCAS_Negative1;
constexpr CAS_RuleItem K0 = kCAS_Zero, K1 = kCAS_One, K2 = kCAS_Two, K10 = kCAS_Ten, KE = kCAS_ConstE;
constexpr CAS_RuleItem KM1 = kCAS_MinusOne, K005 = kCAS_FiveHundredths;
constexpr CAS_RuleItem ANY = kCAS_Any, OPT_PLUS = kCAS_OptionalPlus, OPT_TIMES = kCAS_OptionalTimes;
constexpr CAS_RuleItem INT = kCAS_Int, NOT_SUM = kCAS_NotSum, NOT_PRODUCT = kCAS_NotProduct, NOT_ZERO = kCAS_NotZero;
constexpr CAS_RuleItem PARENT = kCAS_Parent, SMALL = kCAS_Small, GCD = kCAS_Gcd, RECIP = kCAS_Recip;
constexpr CAS_RuleItem ORDER_SUM = kCAS_OrderSum, ORDER_PRODUCT = kCAS_OrderProduct, COMMON = kCAS_Common;
constexpr CAS_RuleItem M1 = kCAS_Multiplier1, M2 = kCAS_Multiplier2, T1 = kCAS_Addend1, T2 = kCAS_Addend2;
constexpr CAS_RuleItem OP = kCAS_Operator, F = kCAS_Function, FA = kCAS_AnalyticFunction, FD = kCAS_DataFunction;
constexpr CAS_RuleItem SUM_C = kCAS_SumC1C2, PRODUCT_C = kCAS_ProductC1C2, DIFFERENCE_C = kCAS_DifferenceC2C1;
constexpr CAS_RuleItem QUOTIENT_C = kCAS_QuotientC2C1, POWER_C = kCAS_PowerC2C1;
constexpr CAS_RuleItem ONE_PLUS_C1 = kCAS_OnePlusC1, MINUS_C1 = kCAS_MinusC1;
constexpr CAS_RuleItem DIST = kCAS_Distance, ANGLE = kCAS_Angle;

constexpr CAS_RuleItem ADD = plus_Token, SUB = infixMinus_Token, MUL = times_Token, DIV = divide_Token;
constexpr CAS_RuleItem POW = power_Token, NEG = postfixUnaryNegation_Token;
constexpr CAS_RuleItem DX = derivative_Token;
constexpr CAS_RuleItem VAR = floatConst_Token;  // x: the reserved constant 0 of a function
constexpr CAS_RuleItem SIN = function_Token + kCalcFunc_Sin, COS = function_Token + kCalcFunc_Cos;
constexpr CAS_RuleItem TAN = function_Token + kCalcFunc_Tan, ASIN = function_Token + kCalcFunc_Arcsin;
constexpr CAS_RuleItem ACOS = function_Token + kCalcFunc_Arccos, ATAN = function_Token + kCalcFunc_Arctan;
constexpr CAS_RuleItem ABS = function_Token + kCalcFunc_Abs, SQRT = function_Token + kCalcFunc_Sqrt;
constexpr CAS_RuleItem LN = function_Token + kCalcFunc_Ln, LOG = function_Token + kCalcFunc_Log;
constexpr CAS_RuleItem SGN = function_Token + kCalcFunc_Sgn, ROUND = function_Token + kCalcFunc_Round;
constexpr CAS_RuleItem TRUNC = function_Token + kCalcFunc_Trunc;

// x 2 + 3 + binds C1=3, takes the left plus, binds C2=2 and leaves x in front, giving x 5 +; in
// plain 2 3 + no plus is taken, OP writes nothing and 5 remains. Integer fractions stay exact: 1/2
// + 1/3 binds C1=3, C3=1 and C2=2, and the left numerator, tested but not stored, stays in front:
// (1*3 + 1*2)/6. The last rule exchanges two addends and needs ORDER_SUM, or it would match its
// own result again and again.
constexpr CAS_RuleItem kSums[] = {
    CAS_RuleItem{0xB}, C1, OPT_PLUS, C2, P, SUM_C, OP, X,
    CAS_RuleItem{0xB}, E1, K0, P, R1, X,
    CAS_RuleItem{0xB}, K0, P, X,
    CAS_RuleItem{0xB}, E1, OPT_PLUS, R1, P, R1, K2, MUL, OP, X,
    CAS_RuleItem{0xB}, E1, OPT_PLUS, MUL, C1, R1, P, R1, ONE_PLUS_C1, MUL, OP, X,
    CAS_RuleItem{0xB}, MUL, C1, E1, OPT_PLUS, R1, P, R1, ONE_PLUS_C1, MUL, OP, X,
    CAS_RuleItem{0xB}, MUL, C1, E1, OPT_PLUS, MUL, C2, R1, P, R1, SUM_C, MUL, OP, X,
    CAS_RuleItem{0x9}, INT, C1, OPT_PLUS, DIV, INT, C2, INT, A3, P, PRODUCT_C, C3, ADD, C2, DIV, OP, X,
    CAS_RuleItem{0xB}, DIV, INT, C1, INT, A3, OPT_PLUS, DIV, INT, C2, INT, P, C1, MUL, C3, C2, MUL, ADD, PRODUCT_C, DIV, OP, X,
    CAS_RuleItem{0xB}, ADD, E1, E2, P, R2, ADD, R1, ADD, X,
    CAS_RuleItem{0xB}, DIV, E1, E2, OPT_PLUS, DIV, R1, E3, P, R3, R2, ADD, R1, DIV, OP, X,
    CAS_RuleItem{0xB}, T2, OPT_PLUS, NOT_SUM, T1, ORDER_SUM, P, R2, OP, R1, ADD, X,
    CAS_RuleItem{0}, X,
};

// a*(b*c) becomes (a*b)*c, so factors nest to the left, where OPT_TIMES lets a rule reach the one
// next to the right operand. Equal bases join there: x^3 * x binds C1=3 and gives x^4. A quotient
// keeps its dividend unread in front, so n/2 * y turns into n*y/2. The zero rules hold the
// pre-order bit too and need not wait for the post-order pass. ORDER_PRODUCT keeps the final
// exchange from repeating endlessly.
constexpr CAS_RuleItem kProducts[] = {
    CAS_RuleItem{0xB}, C1, OPT_TIMES, C2, P, PRODUCT_C, OP, X,
    CAS_RuleItem{0xF}, K0, ANY, P, K0, X,
    CAS_RuleItem{0xF}, ANY, K0, P, K0, X,
    CAS_RuleItem{0xB}, K1, E1, P, R1, X,
    CAS_RuleItem{0xB}, MUL, E1, E2, P, R2, MUL, R1, MUL, X,
    CAS_RuleItem{0xB}, E1, OPT_TIMES, R1, P, R1, K2, POW, OP, X,
    CAS_RuleItem{0xB}, E1, OPT_TIMES, POW, C1, R1, P, R1, ONE_PLUS_C1, POW, OP, X,
    CAS_RuleItem{0xB}, POW, E2, E1, OPT_TIMES, POW, E3, R1, P, R1, R2, R3, ADD, POW, OP, X,
    CAS_RuleItem{0xB}, POW, C1, E1, OPT_TIMES, R1, P, R1, ONE_PLUS_C1, POW, OP, X,
    CAS_RuleItem{0xB}, ADD, E2, E3, E1, P, R2, R1, MUL, R3, R1, MUL, ADD, X,
    CAS_RuleItem{0xB}, E1, ADD, E2, E3, P, R2, R1, MUL, R3, R1, MUL, ADD, X,
    CAS_RuleItem{0xB}, E1, DIV, E2, P, R1, MUL, R2, DIV, X,
    CAS_RuleItem{0xB}, DIV, E2, E1, P, R1, MUL, R2, DIV, X,
    CAS_RuleItem{0xB}, M2, OPT_TIMES, NOT_PRODUCT, M1, ORDER_PRODUCT, P, R2, OP, R1, MUL, X,
    CAS_RuleItem{0}, X,
};

// (ab)^c and (a^b)^c are split only for an integer c: sqrt(x^2) is |x|, not x.
constexpr CAS_RuleItem kPowers[] = {
    CAS_RuleItem{0xD}, N1, E1, P, K1, R1, MINUS_C1, POW, DIV, X,
    CAS_RuleItem{0xB}, C1, C2, P, POWER_C, X,
    CAS_RuleItem{0xB}, K1, E1, P, R1, X,
    CAS_RuleItem{0xF}, K0, ANY, P, K1, X,
    CAS_RuleItem{0xF}, ANY, K1, P, K1, X,
    CAS_RuleItem{0xB}, INT, E1, MUL, E2, E3, P, R3, R1, POW, R2, R1, POW, MUL, X,
    CAS_RuleItem{0xB}, INT, E1, POW, E2, E3, P, R3, R2, R1, MUL, POW, X,
    CAS_RuleItem{0xB}, MUL, N1, E1, E2, P, K1, R2, R1, MINUS_C1, MUL, POW, DIV, X,
    CAS_RuleItem{0xB}, C1, SMALL, ADD, E1, E2, P, kCAS_Binomial, X,
    CAS_RuleItem{0}, X,
};

// DX follows its operand, and the productions move it inward until a variable or a constant ends
// it with 1 or 0. x^3 gives 3*x^(3-1), whose exponent is left to the difference rules; other
// powers take the general form (f'/f*g + ln(f)*g')*f^g. Constants are matched with A1 because C1
// refuses pi and e, whose derivative is 0 as well. A data function gets the central difference
// (F(u+0.05) - F(u-0.05))/(2*0.05)*u'.
constexpr CAS_RuleItem kDerivatives[] = {
    CAS_RuleItem{0xB}, ADD, E1, E2, P, R2, DX, R1, DX, ADD, X,
    CAS_RuleItem{0xB}, MUL, E1, E2, P, R1, R2, DX, MUL, R2, R1, DX, MUL, ADD, X,
    CAS_RuleItem{0xB}, POW, C1, VAR, P, C1, VAR, C1, K1, SUB, POW, MUL, X,
    CAS_RuleItem{0xB}, POW, E1, E2, P, R2, DX, R2, DIV, R1, MUL, R2, LN, R1, DX, MUL, ADD, R2, R1, POW, MUL, X,
    CAS_RuleItem{0xB}, DIV, A1, P, DX, C1, DIV, X,
    CAS_RuleItem{0xB}, DIV, E2, E1, P, R2, R1, DX, MUL, R2, DX, R1, MUL, NEG, ADD, R2, K2, POW, DIV, X,
    CAS_RuleItem{0xB}, VAR, P, K1, X,
    CAS_RuleItem{0xB}, A1, P, K0, X,
    CAS_RuleItem{0xB}, DIST, P, K0, X,
    CAS_RuleItem{0xB}, ANGLE, P, K0, X,
    CAS_RuleItem{0xB}, PARENT, ANY, P, K0, X,
    CAS_RuleItem{0xB}, COS, E1, P, R1, DX, R1, SIN, NEG, MUL, X,
    CAS_RuleItem{0xB}, SIN, E1, P, R1, DX, R1, COS, MUL, X,
    CAS_RuleItem{0xB}, TAN, E1, P, R1, DX, R1, COS, K2, POW, DIV, X,
    CAS_RuleItem{0xB}, ABS, E1, P, R1, DX, R1, SGN, MUL, X,
    CAS_RuleItem{0xB}, LN, E1, P, R1, DX, R1, DIV, X,
    CAS_RuleItem{0xB}, LOG, E1, P, R1, DX, R1, K10, LN, MUL, DIV, X,
    CAS_RuleItem{0xB}, NEG, E1, P, R1, DX, NEG, X,
    CAS_RuleItem{0xB}, ASIN, E1, P, R1, DX, K1, R1, K2, POW, SUB, SQRT, DIV, X,
    CAS_RuleItem{0xB}, ACOS, E1, P, R1, DX, K1, R1, K2, POW, SUB, SQRT, DIV, NEG, X,
    CAS_RuleItem{0xB}, ATAN, E1, P, R1, DX, K1, R1, K2, POW, ADD, DIV, X,
    CAS_RuleItem{0xB}, SQRT, E1, P, R1, DX, R1, SQRT, K2, MUL, DIV, X,
    CAS_RuleItem{0xF}, ROUND, E1, P, K0, X,
    CAS_RuleItem{0xF}, SGN, E1, P, K0, X,
    CAS_RuleItem{0xF}, TRUNC, E1, P, K0, X,
    CAS_RuleItem{0x7}, FD, P, R1, K005, ADD, F, R1, K005, SUB, F, SUB, K2, K005, MUL, DIV, R1, DX, MUL, X,
    CAS_RuleItem{0}, X,
};

// The first rule's flags lack the Simplify bit that all three defined passes hold, so they do not
// try it and 1/3 stays a quotient. Nested quotients collapse: (a/b)/c gives a/(b*c), and a/(b/c)
// gives a*c/b. The GCD rules write C1 and C2 back, so the reduction has to happen in GCD, which
// must refuse a pair with nothing in common or the rule would repeat on its own result. NOT_ZERO
// keeps 0/0 from becoming 0.
constexpr CAS_RuleItem kQuotients[] = {
    CAS_RuleItem{0xA}, C1, C2, P, QUOTIENT_C, X,
    CAS_RuleItem{0xB}, K1, E1, P, R1, X,
    CAS_RuleItem{0xB}, NOT_ZERO, E1, K0, P, K0, X,
    CAS_RuleItem{0xB}, E3, DIV, P, R3, MUL, DIV, X,
    CAS_RuleItem{0xB}, DIV, E3, E2, P, R3, MUL, R2, DIV, X,
    CAS_RuleItem{0xB}, N1, P, NEG, MINUS_C1, DIV, X,
    CAS_RuleItem{0xB}, MUL, N1, E1, P, NEG, R1, MINUS_C1, MUL, DIV, X,
    CAS_RuleItem{0x9}, C1, C2, GCD, P, C2, C1, DIV, X,
    CAS_RuleItem{0x9}, MUL, C1, E1, C2, GCD, P, C2, R1, C1, MUL, DIV, X,
    CAS_RuleItem{0x9}, MUL, C1, E1, MUL, C2, GCD, P, C2, MUL, R1, C1, MUL, DIV, X,
    CAS_RuleItem{0x9}, C1, MUL, C2, GCD, P, C2, MUL, C1, DIV, X,
    CAS_RuleItem{0xB}, E1, E2, COMMON, P, kCAS_Cancel, X,
    CAS_RuleItem{0}, X,
};

// 7-2 binds C1=2 from the right and then C2=7, hence C2-C1=5. What the special cases do not catch
// turns into a + (-b), so that the sum rules can join terms of either sign.
constexpr CAS_RuleItem kDifferences[] = {
    CAS_RuleItem{0xB}, C1, C2, P, DIFFERENCE_C, X,
    CAS_RuleItem{0xB}, K0, E1, P, R1, X,
    CAS_RuleItem{0xF}, E1, R1, P, K0, X,
    CAS_RuleItem{0xB}, E1, K0, P, R1, NEG, X,
    CAS_RuleItem{0xB}, E1, E2, P, R2, R1, NEG, ADD, X,
    CAS_RuleItem{0}, X,
};

// The last pattern fits any operand, so the special forms stand before it. In -(a+b) the pattern
// stores b, leaves a in front and negates both. What remains becomes a factor -1, which the
// product rules can combine with other constant factors.
constexpr CAS_RuleItem kNegations[] = {
    CAS_RuleItem{0xB}, NEG, E1, P, R1, X,
    CAS_RuleItem{0xB}, C1, P, MINUS_C1, X,
    CAS_RuleItem{0xB}, ADD, E1, P, NEG, R1, NEG, ADD, X,
    CAS_RuleItem{0xB}, E1, P, R1, KM1, MUL, X,
    CAS_RuleItem{0}, X,
};

// Postfix order already carries the grouping, so the parentheses are simply dropped. The flags
// admit the pre-order and leaf passes, not the post-order one.
constexpr CAS_RuleItem kGroups[] = {
    CAS_RuleItem{0x7}, E1, P, R1, X,
    CAS_RuleItem{0}, X,
};

// These patterns begin at the root, so they name the function or constant first. A square root
// becomes u^(1/2), its half written as the quotient 1 2 /, so the power rules cover roots too. The
// RECIP rule holds the Simplify bit alone, which of the three passes only kCAS_LeafPass accepts.
constexpr CAS_RuleItem kDefault[] = {
    CAS_RuleItem{0xB}, FA, P, kCAS_Expand, X,
    CAS_RuleItem{0xB}, LN, POW, E1, E2, P, R2, LN, R1, MUL, X,
    CAS_RuleItem{0xB}, LOG, K10, P, K1, X,
    CAS_RuleItem{0xB}, LN, KE, P, K1, X,
    CAS_RuleItem{0xB}, ABS, N1, P, MINUS_C1, X,
    CAS_RuleItem{0xB}, ABS, C1, P, C1, X,
    CAS_RuleItem{0xB}, SQRT, E1, P, R1, K1, K2, DIV, POW, X,
    CAS_RuleItem{0x1}, C1, RECIP, P, K1, C1, DIV, X,
    CAS_RuleItem{0}, X,
};

struct ListEntry {
  CalcToken root;
  const CAS_RuleItem* list;
};
// CAS_GetRuleList and CAS_RulesOf both read this table, so a keyed list entered here is known to
// both. CAS_CheckRuleLists has its own table and needs the list and its rule count as well.
constexpr std::array kLists = {
    ListEntry{plus_Token, kSums},         ListEntry{times_Token, kProducts},
    ListEntry{power_Token, kPowers},      ListEntry{derivative_Token, kDerivatives},
    ListEntry{divide_Token, kQuotients},  ListEntry{infixMinus_Token, kDifferences},
    ListEntry{postfixUnaryNegation_Token, kNegations}, ListEntry{grouping_Token, kGroups},
};
// Must follow the number of rules in kDefault, or CAS_CheckRuleLists reports that list.
constexpr int32_t kDefaultRules = 8;

// The lock that SymbolicAlgebra_SimplifyExpr takes; the two numbers must agree.
constexpr int32_t kSimplifierLock = 5;

// A list's items are readable up to its end: each rule has a flags word, a pattern and a
// production, each ended by its mark, and no mark appears where the other is due.
int32_t CheckedRuleCount(const CAS_RuleItem* list, size_t size) {
  size_t at = 0;
  int32_t rules = 0;
  while (at + 1 < size) {
    // kGroups shows the count: of its seven items one rule moves at from 0 to 5, the mark stands
    // at 6, and 5 + 2 equals the size, so 1 is returned. Items behind the closing mark make the
    // list malformed.
    if (list[at + 1] == kCAS_EndProduction) return at + 2 == size ? rules : -1;
    ++at;  // flags
    while (at < size && list[at] != kCAS_EndPattern) {
      if (list[at] == kCAS_EndProduction) return -1;
      ++at;
    }
    // Steps over the pattern's end mark. If the pattern ran off the list, at now lies beyond size,
    // the next loop does not start and the check after it returns -1.
    ++at;
    while (at < size && list[at] != kCAS_EndProduction) {
      if (list[at] == kCAS_EndPattern) return -1;
      ++at;
    }
    if (at >= size) return -1;
    ++at;
    ++rules;
  }
  return -1;
}
}  // namespace

namespace {
CalcToken gOverrideRoot = 0;
const CAS_RuleItem* gOverrideList = nullptr;
}  // namespace

void CAS_Debug_OverrideRuleList(CalcToken rootToken, const CAS_RuleItem* list) {
  gOverrideRoot = rootToken;
  gOverrideList = list;
}

const CAS_RuleItem* CAS_GetRuleList(CalcToken rootToken, int32_t* isKeyed) {
  Assert_Locked(kSimplifierLock);
  // The override comes first and counts as keyed, so a test list is written from below its root
  // even for a token that otherwise takes kDefault.
  if (gOverrideList && rootToken == gOverrideRoot) {
    *isKeyed = 1;
    return gOverrideList;
  }
  for (const ListEntry& entry : kLists)
    if (entry.root == rootToken) {
      *isKeyed = 1;
      return entry.list;
    }
  *isKeyed = 0;
  return kDefault;
}

int32_t CAS_CountRules(const CAS_RuleItem* list) {
  int32_t rules = 0;
  // No size bounds this walk, so the list must be well formed.
  for (size_t at = 0; list[at + 1] != kCAS_EndProduction; ++rules) {
    while (list[at] != kCAS_EndPattern) ++at;
    while (list[at] != kCAS_EndProduction) ++at;
    ++at;
  }
  return rules;
}

const CAS_Rule* CAS_RulesOf(const CAS_RuleItem* list, int32_t* count) {
  struct Parsed {
    const CAS_RuleItem* list;
    std::vector<CAS_Rule> rules;
  };
  // Built on the first call and constant afterwards, so the rule pointers handed out stay valid.
  // Each CAS_Rule points into the list itself; no items are copied.
  static const std::vector<Parsed> parsed = [] {
    std::vector<Parsed> all;
    std::vector<const CAS_RuleItem*> lists;
    for (const ListEntry& entry : kLists) lists.push_back(entry.list);
    lists.push_back(kDefault);
    for (const CAS_RuleItem* l : lists) {
      Parsed p{l, {}};
      for (const CAS_RuleItem* rule = l; rule[1] != kCAS_EndProduction;) {
        const CAS_RuleItem* pattern = rule + 1;
        const CAS_RuleItem* production = pattern;
        while (*production != kCAS_EndPattern) ++production;
        ++production;
        const CAS_RuleItem* next = production;
        while (*next != kCAS_EndProduction) ++next;
        p.rules.push_back(CAS_Rule{rule[0], pattern, production});
        rule = next + 1;
      }
      all.push_back(std::move(p));
    }
    return all;
  }();
  // Lists are found by address, not by content: a copy of a list gives null and a count of 0.
  for (const Parsed& p : parsed)
    if (p.list == list) {
      *count = static_cast<int32_t>(p.rules.size());
      return p.rules.data();
    }
  *count = 0;
  return nullptr;
}

int CAS_CheckRuleLists() {
  struct Sized {
    const CAS_RuleItem* list;
    size_t size;
    int32_t rules;
  };
  // The written counts catch what the shape alone cannot, such as a rule lost or added while the
  // marks still pair up. Change a count together with its list.
  const std::array all = {
      Sized{kSums, std::size(kSums), 12},           Sized{kProducts, std::size(kProducts), 14},
      Sized{kPowers, std::size(kPowers), 9},        Sized{kDerivatives, std::size(kDerivatives), 26},
      Sized{kQuotients, std::size(kQuotients), 12}, Sized{kDifferences, std::size(kDifferences), 5},
      Sized{kNegations, std::size(kNegations), 4},  Sized{kGroups, std::size(kGroups), 1},
      Sized{kDefault, std::size(kDefault), kDefaultRules},
  };
  int ok = 1;
  for (const Sized& s : all)
    if (CheckedRuleCount(s.list, s.size) != s.rules) {
      Porvane_Assert(0, 2, "CAS_CheckRuleLists() finds a malformed rule list.");
      ok = 0;
    }
  return ok;
}
