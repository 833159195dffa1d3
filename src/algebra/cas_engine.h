// The rewrite-rule engine of the simplifier. It works in place on the postfix tokens and the
// constants of one expression (the first four fields of a compiled expression) under a
// global context, so only one simplification can run at a time; the simplifier's entry sets
// the context up and holds debug lock 5 while the engine runs.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

// The engine's status; a higher one is never lowered within a pass.
constexpr int32_t kCAS_Unchanged = 0;
constexpr int32_t kCAS_Changed = 1;
constexpr int32_t kCAS_Runaway = 2;
constexpr int32_t kCAS_Undefined = 3;
constexpr int32_t kCAS_TableFull = 5;
constexpr int32_t kCAS_Cancelled = 6;
constexpr int32_t kCAS_MemoryError = 7;

// At most this many productions at one node in one call.
constexpr int32_t kCAS_MaxRewritesPerNode = 301;
// The longest expression a rewrite may produce. Inlining nested calls and expanding their
// powers can grow an expression exponentially; beyond this it is too complex (a runaway).
constexpr int32_t kCAS_MaxExpressionTokens = 16384;

struct CAS_Context {
  CompiledExpr* expr;
  WebThread* parents;  // grows when functions are inlined
  int32_t functionMode;
  MemRef tracker;  // the operation's delay tracker, or none
  int32_t status;
  uint16_t passBits;
};
extern CAS_Context gCAS;

// The passes of one simplification, and the start of each. Between the first two calls a
// visit steps over a subexpression that an earlier visit left without a production: it would
// be left so again. (Outside them every subexpression is visited.)
void CAS_BeginPasses();
void CAS_BeginPass();
void CAS_EndPasses();

// One visit of the subtree whose root is at *rootPos; *rootPos follows the root.
void CAS_TransformLevels(int32_t* rootPos);
// The rules of the current pass at one node until none applies.
void CAS_TransformNode(int32_t* rootPos);
// The number of tokens of the subexpression ending at pos.
int32_t CAS_ExprLengthAt(int32_t pos);
// The index of the constant, entered when missing; -1 when the table is full (status 5) or
// memory was refused (status 7).
int32_t CAS_GetConstantIndex(CompiledExpr* expr, double value);
// Removes the constants no token uses and renumbers the tokens.
void CAS_PruneUnusedFloatConsts(CompiledExpr* expr);
// 1 when the two subexpressions differ (*aIsLess then tells their order), 0 when equal. A
// length of 0 is computed.
int CAS_CompareSubexpressions(int32_t posA, int32_t lengthA, int32_t posB, int32_t lengthB, int* aIsLess);
