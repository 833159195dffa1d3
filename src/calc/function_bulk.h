// A function object's bulk evaluator, kept between requests until the object is recomputed.
// Everything here runs on the user-interface thread; the programs it hands out may then be
// evaluated anywhere.
#pragma once

#include <cstdint>

#include "calc/bulk_expr.h"
#include "gobjdefs/gobj.h"

// The function's current program, with one reference for the caller (who releases it), or
// null; *undefinedOut is 1 when the function is undefined everywhere or has no program.
// Made again only when the object's change counter has moved since the last request.
BulkExpr* Function_GetCurrentBulkEvaluator(GObj function, int32_t* undefinedOut);
// The compiler's callbacks over the function object's parents (client: the object).
bool Expression_GetLocallyConstantVariableValue(CalcToken token, double* valueOut, void* object);
bool Expression_GetBulkEvaluatorForUserFunction(CalcToken token, BulkExpr** evaluatorOut, void* object);
