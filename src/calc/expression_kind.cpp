// Least forms: no expression data can be compared yet, so a requested calculation is always
// new; and there is no kind data block to put an expression into.
#include "calc/expression_kind.h"

#include "calc/value_kinds.h"
#include "porvane/debug/porv_assert.h"

int ExpressionKind_NGDataMatchesExistingExpression(GObj, void*) { return 0; }

void ExpressionKind_ReplaceArchivedExpression(MemRef, MemRef) {
  Porvane_Assert(0, 2, "ExpressionKind_ReplaceArchivedExpression() is not available yet.");
}

void ExpressionKind_preDispose(GObj gobj) {
  MetaText_preDispose(gobj);
  if (GObj_Deref(gobj)->isClone) return;
  Calc_DisposeCompiledExpr(&Expression_Data(gobj)->compiledExpr);
}

int32_t Expression_DetermineExpressionString(GObj, int32_t capacity, char16_t* buffer, int32_t) {
  if (buffer && capacity > 0) buffer[0] = 0;
  return 1;
}
