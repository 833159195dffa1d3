// Parameters, in the least form undo needs until parameters exist: a parameter is a
// calculation of a parameter genus, and its value is the one its value record holds.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Non-zero when the object is a parameter (its genus is a scalar, distance or angle
// parameter).
int IsActualParameter(GObj gobj);
// Whether the parameter's value is edited in place in the sketch (shown in an inline edit
// frame): the flag a parameter's calculation record keeps.
int Param_IsContentEditable(GObj gobj);
// The parameter's value; a warning when the object is not a parameter.
double Param_GetValue(GObj gobj);
// Sets the parameter's value, keeping its units; 1 on success. Fatal for an object that is
// not a parameter. Recording an undo step of the change comes with parameters.
int Param_SetValueAndUnits(GObj gobj, double value, int32_t withUndo);
// The parameter's animation settings: the range, the rate per interval (seconds), the keyboard
// increment, whether it changes continuously and the direction (0 up, 1 down, 2 back and
// forth, 3 random); with raw non-zero in internal units (radians, pixels), else in the
// sketch's units. Least form: parameters keep no settings of their own yet, so each has the
// initial settings of its genus in the sketch's present units.
void Param_GetAnimationDefaults(GObj parameter, double* low, double* high, double* rate, double* interval,
                                double* increment, int32_t* continuous, int32_t* direction, int32_t raw);
