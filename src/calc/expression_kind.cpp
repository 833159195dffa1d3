// Least forms: no expression data can be compared yet, so a requested calculation is always
// new; there is no kind data block to put an expression into; and a calculation keeps the
// value its record holds.
#include "calc/expression_kind.h"

#include "calc/value_kinds.h"
#include "porvane/debug/porv_assert.h"

int ExpressionKind_NGDataMatchesExistingExpression(GObj, void*) { return 0; }

void Calculation_ComputeValue(GObj, const GObj*) {}

void Calculation_GetUnitPowers_UTIL(GObj calculation, int32_t* distancePower, int32_t* anglePower,
                                    int32_t* unitsUnknown) {
  const CompiledExpr& expr = Expression_Data(calculation)->compiledExpr;
  *distancePower = expr.distancePower;
  *anglePower = expr.anglePower;
  *unitsUnknown = expr.unitsUnknown;
}

int ExpressionKind_ReplaceArchivedExpression(MemRef, CalcInfixExpr*) { return 0; }

void ExpressionKind_preDispose(GObj gobj) {
  MetaText_preDispose(gobj);
  if (GObj_Deref(gobj)->isClone) return;
  Calc_DisposeCompiledExpr(&Expression_Data(gobj)->compiledExpr);
}

int32_t Expression_DetermineExpressionString(GObj, int32_t capacity, char16_t* buffer, int32_t) {
  if (buffer && capacity > 0) buffer[0] = 0;
  return 1;
}
