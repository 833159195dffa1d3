/*
 * Scans a function's infix tokens for trigonometric and inverse trigonometric members, may switch
 * the sketch to radians, then maps the two findings onto the plot's axes by expression type. A
 * refusal is kept in a flag shared by later calls until the reset function clears it.
 */
#include "dialogs/trig_angle_check.h"

#include "calc/calc_tokens.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_sketch.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

namespace {

// The user refused radians; not asked again while the program runs.
bool gRadiansDeclined = false;

}  // namespace

void PlotFunction_VerifyUserAngleUnitsForTrigFunctions(const CalcInfixExpr* infix, int32_t* xAngular,
                                                       int32_t* yAngular, int32_t question) {
  if (xAngular) *xAngular = 0;
  if (yAngular) *yAngular = 0;
  // Both outputs are already 0 here. If the sketch is in radians despite an earlier refusal, the
  // scan still runs and only the question is skipped.
  if (gRadiansDeclined && Sketch_GetAngleUnit() != kAngleUnit_Radians) return;
  bool trig = false, inverse = false;
  if (infix->infixTokens && infix->numInfixTokens > 0) {
    // The smaller of the stated count and what the block holds bounds the loop, so it cannot read
    // past the block.
    const auto held = static_cast<int32_t>(GMem_GetHandleSize(infix->infixTokens) / sizeof(CalcToken));
    const int32_t count = infix->numInfixTokens < held ? infix->numInfixTokens : held;
    const CalcToken* tokens = GMem_Ptr<const CalcToken>(infix->infixTokens);
    for (int32_t i = 0; i < count; ++i) {
      if (Calc_TokenFamily(tokens[i]) != function_Token) continue;
      const int32_t member = Calc_TokenMember(tokens[i]);
      if (member >= kCalcFunc_Sin && member <= kCalcFunc_Tan) trig = true;
      if (member >= kCalcFunc_Arcsin && member <= kCalcFunc_Arctan) inverse = true;
    }
  }
  if (!gRadiansDeclined && Sketch_GetAngleUnit() != kAngleUnit_Radians && (trig || inverse)) {
    OS_Draw_UpdateDirtyRect(0);
    if (SoftError_QueryUserError(question, 0, 0)) {
      // The unit must change first, so that the recomputation uses radians.
      Sketch_SetAngleUnit(kAngleUnit_Radians);
      Sketch_ReconstrainAndRedrawAll(1);
    } else {
      gRadiansDeclined = true;
      trig = inverse = false;
    }
  }
  int32_t x = 0, y = 0;
  switch (infix->exprType) {
    case YofX_FunctionExprType:
      x = trig, y = inverse;
      break;
    case XofY_FunctionExprType:
      x = inverse, y = trig;
      break;
    case RofT_FunctionExprType:
      // Polar plots treat both axes alike: r = arcsin(t) sets both flags, r = sin(t) neither. For
      // y = sin(x), only x is set.
      x = y = inverse;
      break;
    case TofR_FunctionExprType:
      x = y = trig;
      break;
    default:
      Porvane_Assert(0, 1,
                     "PlotFunction_VerifyUserAngleUnitsForTrigFunctions() found an unexpected expression type.");
      x = trig, y = inverse;
      break;
  }
  if (xAngular) *xAngular = x;
  if (yAngular) *yAngular = y;
}

void PlotFunction_ResetRadiansDeclined() { gRadiansDeclined = false; }
