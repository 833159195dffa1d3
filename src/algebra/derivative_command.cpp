/*
 * Builds an approximate derivative for each selected function, then has the new ones redone
 * exactly. UIC_Derivative_actionProc gathers the functions and lets multiObjectConstructor call
 * UIC_Derivative_ConstructOne by index, with both sharing one DerivativeConstruction as client
 * data. A derivative enters the made thread only when its creation leaves outFlags at 0, and only
 * that thread goes to the exact step. The command owns both threads and disposes of them itself.
 */
#include "algebra/derivative_command.h"

#include "algebra/symbolic_algebra.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "dialogs/trig_angle_check.h"
#include "gobjcons/measure_constraints.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "graphing/graph_commands.h"
#include "porvane/debug/porv_assert.h"
#include "select/selection.h"

namespace {

constexpr int32_t kFunctionMeasureRow = 17;
constexpr int32_t kDerivativeNoun = 112, kDerivativesNoun = 113;

}  // namespace

GObj UIC_Derivative_ConstructOne(int32_t index, void* clientData, uint16_t* outFlags) {
  auto* c = static_cast<DerivativeConstruction*>(clientData);
  *outFlags = 0;
  const GObj function = static_cast<GObj>(Web_GetCellFromThread(c->functions, static_cast<WebShortType>(index)));
  Porvane_Assert(function && GObj_Deref(function)->kind == ExpressionKind &&
                     Genus_IsA(GObj_Deref(function)->genus, Function_Genus),
                 2, "UIC_Derivative_ConstructOne() passed a non-function.");
  ExpressionAllocData data{};
  if (!Measure_InitAllocSpec(&data.measure, kFunctionMeasureRow)) return kNullMemRef;
  const ExpressionKindData* e = Expression_Data(function);
  // Borrows the function's own tokens for the angle question, so it must not be disposed of.
  const CalcInfixExpr typed{e->exprType, e->numInfixTokens, e->infixTokens};
  PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&typed, nullptr, nullptr, kTrigQuestion_Derivative);
  CalcInfixExpr infix{};
  WebThread parents = kEmptyThread;
  // The 0 asks for the approximate form, which needs no simplification and so no delay tracker.
  if (SymbolicAlgebra_DifferentiateToInfix(&infix, &parents, function, 0, kNullMemRef) != 0) {
    ExpressionKind_postAllocInit(kNullMemRef, &data);
    return kNullMemRef;
  }
  // The new tokens pass to data here; this function does not free them afterwards.
  data.exprType = infix.exprType;
  data.numInfixTokens = infix.numInfixTokens;
  data.infixTokens = infix.infixTokens;
  // Shown as its function is: f'(x) = ... beside f(x) = ..., y = ... beside y = ...
  data.storedFlags = Expression_Data(function)->functionNotation ? 0 : kExprFlag_NotFunctionNotation;
  const GObj derivative = GObj_CreateFromRelation(Derivative_C, &data, parents, kEmptyThread, 1, 0, outFlags);
  if (derivative && *outFlags == 0 && !Web_AddCellToThread(&c->made, derivative)) {
    // It would stay approximate: better not made at all.
    GObj_dispose(derivative, 1, 1);
    return kNullMemRef;
  }
  return derivative;
}

void UIC_Derivative_actionProc(int32_t) {
  WebShortType count = 0;
  DerivativeConstruction c{kEmptyThread, kEmptyThread};
  if (!SelectionsToArgList(&count, &c.functions, 0) || count == 0) {
    Web_DisposeThread(&c.functions);
    return;
  }
  if (!Web_PreallocateThread(count, 0, &c.made)) {
    Web_DisposeThread(&c.functions);
    return;
  }
  const GObj last = multiObjectConstructor(1, 0, count, UIC_Derivative_ConstructOne, GObj_RevertConstructedObject, &c,
                                           count > 1 ? kDerivativesNoun : kDerivativeNoun);
  WebShortType made = 0;
  Web_GetThreadLength(c.made, &made);
  // Finished derivatives are taken off made; after a failure the rest stay on it and keep their
  // approximate form.
  if (last && made > 0) SymbolicAlgebra_RedifferentiateDerivativesInPlace(&c.made, 1);
  Web_DisposeThread(&c.made);
  Web_DisposeThread(&c.functions);
}
