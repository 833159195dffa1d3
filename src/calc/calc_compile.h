// The expression compiler: infix calculation tokens and the objects that their parent tokens
// name become a CompiledExpr (postfix tokens, a table of constants, the units of the value)
// and a new parent list holding exactly the parents in use, renumbered in order of first
// use. The same pass checks the syntax of an expression being typed.
#pragma once

#include <cstdint>

#include "calc/calc_objects.h"
#include "calc/calc_tokens.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

// One compiled expression, embedded in its owner. In a function's expression entry 0 of
// floatConsts is reserved for the independent variable (floatConst_Token 0 reads it).
struct CompiledExpr {
  MemRef evalTokens;       // the postfix tokens
  MemRef floatConsts;      // doubles, each value once; none when there are none
  int32_t numEvalTokens;
  int32_t numFloatConsts;  // the reserved entry included
  int32_t anglePower;
  int32_t distancePower;
  int32_t unitsUnknown;    // 1 when the units cannot be written as the two powers
};

// Result codes of CalcExpr_CompileInfixTokens.
constexpr int32_t kCalcCompile_OK = 0;
constexpr int32_t kCalcCompile_Unclosed = 1;         // ended inside parentheses or a function's argument
constexpr int32_t kCalcCompile_UnmatchedClose = 2;   // a ")" with nothing open
constexpr int32_t kCalcCompile_MissingOperand = 3;   // ended where an operand was expected
constexpr int32_t kCalcCompile_Unexpected = 4;       // a token that does not fit
constexpr int32_t kCalcCompile_OutOfMemory = 5;
constexpr int32_t kCalcCompile_Empty = 6;
constexpr int32_t kCalcCompile_TooDeep = 7;          // the operator stack would hold a 25th entry

// Compiles the infix. With retExpr and retParents both given, a full compilation: *retExpr
// is filled and *retParents becomes a new thread of the parents in use (firstParent, when
// given, at index 0; it must be in parentsIn), and the parent tokens of the infix are
// rewritten in place to the new indexes. With both null, a syntax check that allocates
// nothing. On failure nothing is left allocated (*retExpr is empty) and *errorPos is the
// position of the infix token where the failure was found (numInfixTokens at the end).
// A full compilation of parent tokens needs a current sketch.
int32_t CalcExpr_CompileInfixTokens(CalcInfixExpr* infix, WebThread parentsIn, MemRef firstParent,
                                    CompiledExpr* retExpr, WebThread* retParents, int32_t* errorPos);
// Writes every multiplication that the infix leaves implied (2x, 3m1) as a times_Token.
// When the token handle cannot grow, the infix is left as it was.
void Expression_ConvertImplicitToExplicitMultiplication(CalcInfixExpr* infix);
// Reads one numeric literal (an optional sign, digits with at most one decimal point, or a
// bare pi or e, then an optional unit token) at the start of the tokens. 1 on success with
// the tokens consumed, the constant family (floatConst_Token, or angleConst_Token and
// distanceConst_Token for values converted to radians or pixels), the value, and whether
// it was a bare pi or e; 0 when the tokens begin no literal.
int Calc_ParseNumericLiteral(const CalcToken* tokens, int32_t count, int32_t* consumedOut, CalcToken* familyOut,
                             double* valueOut, int* isPiOrEOut);
// Frees the expression's handles and leaves it empty.
void Calc_DisposeCompiledExpr(CompiledExpr* expr);
