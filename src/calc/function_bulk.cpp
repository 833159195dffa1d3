// The function object's cache of its bulk evaluator. Parent values are compiled into the
// program as constants, so a program is only valid for the change counter at which it was
// made: every recomputation of the object moves the counter and so retires the program.
#include "calc/function_bulk.h"

#include <cstdint>

#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "porvane/debug/porv_assert.h"

namespace {

GObj ObjectOf(void* client) { return static_cast<GObj>(reinterpret_cast<uintptr_t>(client)); }

}  // namespace

BulkExpr* Function_GetCurrentBulkEvaluator(GObj function, int32_t* undefinedOut) {
  Porvane_Assert(Genus_IsA(GObj_Deref(function)->genus, Function_Genus), 2,
                 "Function_GetCurrentBulkEvaluator() called with a non-Function.");
  const int32_t stamp = GObj_Deref(function)->changeCount;
  ExpressionKindData* e = Expression_Data(function);
  if (e->cachedBulkExpr && e->cachedBulkExprStamp == stamp) {
    *undefinedOut = e->cachedBulkExprUndefined;
    BulkExpr_Retain(e->cachedBulkExpr);
    return e->cachedBulkExpr;
  }
  if (e->cachedBulkExpr) BulkExpr_Release(e->cachedBulkExpr);
  e->cachedBulkExpr = nullptr;
  int32_t undefined = 1;
  BulkExpr* program = nullptr;
  if (Function_IsDataFunction(function)) {
    program = BulkExpr_CreateDataFunctionPseudoEvaluator(&e->dataFunction);
    undefined = program ? 0 : 1;
  } else {
    program = BulkExpr_CreateBulkEvaluatorForExpression(
        &e->compiledExpr, e->exprType, Expression_GetLocallyConstantVariableValue,
        Expression_GetBulkEvaluatorForUserFunction, &undefined, reinterpret_cast<void*>(static_cast<uintptr_t>(function)));
    if (!program) undefined = 1;
  }
  if (program) BulkExpr_Retain(program);  // one for the cache, one for the caller
  e = Expression_Data(function);
  e->cachedBulkExpr = program;
  e->cachedBulkExprStamp = stamp;
  e->cachedBulkExprUndefined = undefined;
  *undefinedOut = undefined;
  return program;
}

bool Expression_GetLocallyConstantVariableValue(CalcToken token, double* valueOut, void* object) {
  const GObj parent = GObj_GetParent(ObjectOf(object), Calc_TokenMember(token));
  Porvane_Assert(parent && Genus_IsA(GObj_Deref(parent)->genus, UniMeasure_Genus), 2,
                 "Expression_GetLocallyConstantVariableValue() not finding a unimeasure parent.");
  return parent && Value_GetValue(parent, valueOut) == 1;
}

bool Expression_GetBulkEvaluatorForUserFunction(CalcToken token, BulkExpr** evaluatorOut, void* object) {
  const GObj parent = GObj_GetParent(ObjectOf(object), Calc_TokenMember(token));
  Porvane_Assert(parent && Genus_IsA(GObj_Deref(parent)->genus, Function_Genus), 2,
                 "Expression_GetBulkEvaluatorForUserFunction() not finding a function parent.");
  *evaluatorOut = nullptr;
  if (!parent) return false;
  int32_t undefined = 1;
  *evaluatorOut = Function_GetCurrentBulkEvaluator(parent, &undefined);
  return *evaluatorOut && undefined == 0;
}
