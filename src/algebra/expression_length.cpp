// Postfix subexpression lengths. Each token taken satisfies one wanted operand and wants
// its own: two for the binary operators, one for negation, grouping, functions and calls of
// parent functions, none for constants, the variable and parent values.
#include "algebra/expression_length.h"

#include <cstddef>

#include "porvane/debug/porv_assert.h"

namespace {

constexpr int32_t kUnknownToken = -1;
constexpr int32_t kUnknownOperator = -2;

// The operands the token wants, or one of the codes above.
int32_t OperandsWanted(CalcToken token) {
  switch (Calc_TokenFamily(token)) {
    case operator_Token: {
      const int32_t member = Calc_TokenMember(token);
      if (member > 6) return kUnknownOperator;
      return member <= 4 ? 2 : 1;
    }
    case function_Token:
    case parentFunction_Token:
      return 1;
    case floatConst_Token:
    case angleConst_Token:
    case distanceConst_Token:
    case parentValue_Token:
      return 0;
    default:
      return kUnknownToken;
  }
}

}  // namespace

int32_t CAS_exprOperandsWanted(CalcToken token) {
  const int32_t own = OperandsWanted(token);
  return own < 0 ? -1 : own;
}

int32_t CAS_exprLength(const CalcToken* pos) {
  int32_t wanted = 1;
  int32_t taken = 0;
  for (const CalcToken* at = pos; wanted > 0; --at) {
    const int32_t own = OperandsWanted(*at);
    if (own == kUnknownOperator) {
      Porvane_AssertFormatted(0, 2, static_cast<long>(*at), "CAS_exprLength(%li) called on unrecognized operator token.");
      return taken;
    }
    if (own == kUnknownToken) {
      Porvane_AssertFormatted(0, 2, static_cast<long>(*at), "CAS_exprLength(%li) called on an unrecognized token.");
      return taken;
    }
    wanted += own - 1;
    ++taken;
  }
  return taken;
}

int32_t CAS_exprLengthWithin(const CalcToken* first, const CalcToken* pos) {
  int32_t wanted = 1;
  int32_t taken = 0;
  for (ptrdiff_t at = pos - first; wanted > 0; --at) {
    if (at < 0) return -1;
    const int32_t own = OperandsWanted(first[at]);
    if (own < 0) return -1;
    wanted += own - 1;
    ++taken;
  }
  return taken;
}
