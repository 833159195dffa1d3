// The length of a postfix subexpression: the tokens of the operand that ends at a token,
// found by walking backwards with one operand wanted.
#pragma once

#include <cstdint>

#include "calc/calc_tokens.h"

// The number of tokens of the postfix subexpression ending at pos. Fatal for an operator
// above 6 and for a token that no compiled expression holds.
int32_t CAS_exprLength(const CalcToken* pos);
// The same for an expression that begins at first and may be damaged: -1, and no report,
// when the walk would run before first or meets a token no compiled expression holds.
int32_t CAS_exprLengthWithin(const CalcToken* first, const CalcToken* pos);
// The operands the token takes in a postfix expression (two for the binary operators, one
// for negation, grouping, functions and calls, none for constants, the variable and parent
// values), or -1 for a token no compiled expression holds.
int32_t CAS_exprOperandsWanted(CalcToken token);
