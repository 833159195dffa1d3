// Parameters, in the least form undo needs until parameters exist: a parameter is a
// calculation of a parameter genus, and its value is the one its value record holds.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Non-zero when the object is a parameter (its genus is a scalar, distance or angle
// parameter).
int IsActualParameter(GObj gobj);
// The parameter's value; a warning when the object is not a parameter.
double Param_GetValue(GObj gobj);
// Sets the parameter's value, keeping its units; 1 on success. Fatal for an object that is
// not a parameter. Recording an undo step of the change comes with parameters.
int Param_SetValueAndUnits(GObj gobj, double value, int32_t withUndo);
