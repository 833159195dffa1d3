// The bulk evaluator: a function's compiled expression turned into a short program in which
// everything that does not depend on the independent variable is already computed (parent
// values, constant operations, angle factors), then run over whole arrays of points, each
// instruction over a block of up to 256 samples. Plots, the sound of functions and reports
// sample functions through it.
//
// A program is reference counted and never changes once made, so any number of worker
// threads may evaluate one program at the same time. Compilation, retain and release stay on
// the user-interface thread; a caller that hands a program to workers holds a reference for
// the whole task.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calc/calc_compile.h"

struct DataFunctionRecord;

struct BulkExpr {
  int32_t refCount;
  int32_t everywhereDefined;  // 0: undefined at every point; the program is then empty
  const DataFunctionRecord* pseudoDataFunction;  // a data function's program-less evaluator
  uint16_t* exprTokens;
  double* referencedConsts;
  BulkExpr** referencedFuncs;  // ends with null; one reference held on each
  int32_t numVars;
  int32_t maxStackDepth;  // an upper bound of the stack's depth, in levels
  int32_t numTokens;
  // The levels one evaluation needs with the programs it calls: maxStackDepth plus the
  // deepest need among referencedFuncs, so that one stack block serves the whole call.
  int32_t totalStackDepth;
};

// The current value of the parent a parentValue_Token names; false when it is undefined.
using BulkParentValueProc = bool (*)(CalcToken token, double* valueOut, void* client);
// The program of the parent function a parentFunction_Token names, with one reference for
// the compiler (which releases it, whatever the answer); false when there is none or it is
// everywhere undefined.
using BulkParentFunctionProc = bool (*)(CalcToken token, BulkExpr** evaluatorOut, void* client);

// Compiles a function's expression (exprType 0-3) for the current sketch's angle and
// distance units and its parents' current values. The program with one reference, or null
// when memory is refused or the expression holds a token the compiler refuses; *undefinedOut
// is 1 when the program is everywhere undefined (the caller treats null so too).
BulkExpr* BulkExpr_CreateBulkEvaluatorForExpression(const CompiledExpr* expr, int32_t exprType,
                                                    BulkParentValueProc parentValue,
                                                    BulkParentFunctionProc parentFunction, int32_t* undefinedOut,
                                                    void* client);
// A program-less evaluator that interpolates the data function's samples; the record must
// outlive it. Null when memory is refused.
BulkExpr* BulkExpr_CreateDataFunctionPseudoEvaluator(const DataFunctionRecord* record);

// Evaluates at n points (n >= 1). progression 0: inputs holds numVars arrays of n values one
// after another; progression 1: the numVars start values, then the numVars increments.
// valuesOut (n doubles, NaN where undefined) and definedOut (n flags) are filled; both are
// also the scratch space of called parent functions. valuesOut is untouched when the program
// is everywhere undefined. Re-entrant: all changing state belongs to the call, which
// allocates at most one stack block.
void BulkExpr_Evaluate(const BulkExpr* program, int32_t n, const double* inputs, int32_t progression,
                       double* valuesOut, int32_t* definedOut);

void BulkExpr_Retain(BulkExpr* program);
// The last release frees the program and releases the programs it calls.
void BulkExpr_Release(BulkExpr* program);
// Debug text of the program for reports, cut at the capacity (bytes with the terminator).
void BulkExpr_FormatForReport(const BulkExpr* program, char* textOut, size_t capacity);
