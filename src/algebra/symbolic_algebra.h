// Symbolic algebra: simplification of postfix expressions by the rewrite rules, exact and
// approximate derivatives of functions, and the rebuilding of infix tokens from a simplified
// expression. User-interface thread only; one simplification at a time.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "calc/calc_tokens.h"
#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// Results beside 0.
constexpr int32_t kSymbolic_OutOfMemory = 100;
constexpr int32_t kSymbolic_UnknownStatus = 101;
constexpr int32_t kSymbolic_TooComplex = 134;
constexpr int32_t kSymbolic_Undefined = 135;
constexpr int32_t kSymbolic_Interrupted = 136;

// Simplifies the expression (its first four fields) in place. parents is the expression's
// parent list, which grows when called functions are inlined; in function mode constant 0 is
// the variable. On failure the parent thread is disposed and the expression freed and
// zeroed.
int32_t SymbolicAlgebra_SimplifyExpr(CompiledExpr* expr, WebThread* parents, int32_t functionMode, MemRef tracker);

// A postfix expression as constant data.
struct CanonicalPostfix {
  int32_t numTokens;
  int32_t numConsts;
  const CalcToken* tokens;
  const double* consts;
  int32_t simplify;
};
extern const CanonicalPostfix kExactDerivativePostfix;        // d/dx f(x)
extern const CanonicalPostfix kApproximateDerivativePostfix;  // (f(x + 0.005) - f(x - 0.005))/0.01
// New handles filled from the template, the expression's old ones freed; 0 or 100 (then
// nothing changed).
int32_t GetCanonicalPostfix(CompiledExpr* expr, const CanonicalPostfix* canonical);

// The infix tokens of the derivative of the function and the parent list they index (the
// function is parent 0). 0 or an error of the simplification; on failure nothing is made.
int32_t SymbolicAlgebra_DifferentiateToInfix(CalcInfixExpr* infixOut, WebThread* parentsOut, GObj function,
                                             int32_t exact, MemRef tracker);
// The same for a function object given with its expression form and parent count.
int32_t SymbolicAlgebra_DifferentiateFunctionToInfix(CalcInfixExpr* infixOut, WebThread* parentsOut, MemRef function,
                                                     int32_t exprType, int32_t parentCount, int32_t exact,
                                                     MemRef tracker);
// Replaces the infix's tokens with the infix form of the expression; 0 or 100.
int32_t SymbolicAlgebra_RebuildInfixFromPostfix(CalcInfixExpr* infixOut, const CompiledExpr* expr);

// The growing token array of the rebuild.
struct SymbolicInfixOut {
  MemRef cells;
  int32_t count;
  int32_t capacity;
};
int32_t SymbolicAlgebra_AppendInfixToken(CalcToken token, SymbolicInfixOut* out);
// The value as infix number tokens ("%.7g"); an exponent is written as "* 1 0 ^" inside
// parentheses. 0 or 100.
int32_t StreamFloatTokensToInfixDynarray(double value, SymbolicInfixOut* out);
int32_t StreamPostfixSubexpressionToFunctionInfixTokens(const CompiledExpr* expr, SymbolicInfixOut* out,
                                                        int32_t rootPos, CalcToken parentOperator);

// Recomputes the derivative's expression from its parent 0, exactly (with the delay tracker
// given) or approximately; a data function's derivative is always approximate. The new
// expression is installed as the derivative's own, outside any undo step; one that does not
// compile leaves the previous one (0). 0 or an error of the differentiation.
int32_t SymbolicAlgebra_DifferentiateInPlace(GObj derivative, int32_t exact, MemRef tracker);
// Recomputes the derivatives of the thread (of the active web) in order, each from a
// function already up to date, flushing the drawing after each. The thread keeps those not
// done, so it is empty exactly when the result is 0. With exactWithProgress the work is exact
// under a delay tracker that the user may cancel, and a failure is reported to the user;
// the failed derivative and those after it stay approximate.
int32_t SymbolicAlgebra_RedifferentiateDerivativesInPlace(WebThread* derivatives, int32_t exactWithProgress);
