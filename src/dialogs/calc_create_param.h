// A parameter made from inside the calculator, so that the expression being edited can use it.
#pragma once

#include <cstdint>

struct CalcPossibleParents;

// Makes a new parameter of value 1 with the next measurement label and appends it to the
// possible parents; its value token (parent-value family, its index there) in the low 16
// bits, or 0 when none was made.
uint32_t Calc_CreateParamForCalculator(CalcPossibleParents* possibleParents);
