// Unit analysis of compiled expressions: the units of a value as powers of the angle and
// distance units, from which calculations take their genus (distance, angle, area or plain
// number).
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "calc/calc_objects.h"

// Works out the units of the expression's value, stores them in its unit fields and returns
// them. parents are the cells of the expression's parent list; variableUnits, the units of
// the independent variable, must be given for a function's expression and null otherwise.
CalcUnitPowers determineExprUnits(CompiledExpr* expr, const MemRef* parents, int32_t numParents,
                                  const CalcUnitPowers* variableUnits);
