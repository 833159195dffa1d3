// A parameter made from inside the calculator, so that the expression being edited can use it.
#pragma once

#include <cstdint>

struct CalcPossibleParents;

// Runs the parameter dialog over a new parameter of value 1 with the next parameter label;
// on OK makes it at once (no undo step), selects it, marks it with roles 28 (made in this
// session) and 26 (a possible parent) and appends it to the possible parents. Its value token
// (parent-value family, its index there) in the low 16 bits, or 0 when none was made. The
// calculator command holds the locks of both roles meanwhile.
uint32_t Calc_CreateParamForCalculator(CalcPossibleParents* possibleParents);
