// The evaluator: the value of one compiled expression as a double, by a stack machine over
// its postfix tokens. An undefined value is a failure return, never a stored number; only
// NaN is undefined, infinities are values.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"

// 1 with *resultOut set when the value is defined, 0 (resultOut untouched) when it is not.
// parents are the cells of the expression's parent list (null when it has none);
// variables[0] is the independent variable of a function's expression (null for a
// calculation). Allocates nothing, so worker threads may call it; angle and distance
// constants and trigonometry follow the current sketch's units.
int evaluateUtil(const CompiledExpr* expr, const MemRef* parents, int32_t numParents, const double* variables,
                 double* resultOut);
// A negative base to a non-integral exponent: defined (1) when the exponent is m/d for an
// odd d of 3 to 11, the result then being real; otherwise 0.
int Calc_PowerOfNegativeBase(double base, double exponent, double* resultOut);
