// Before a function is plotted or differentiated: the offer to switch the page to radians
// when the function uses trigonometric functions under degrees, and which axes of its plot
// carry angles.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"

// Question codes: plotting a function, and taking its derivative.
constexpr int32_t kTrigQuestion_Plot = 142;
constexpr int32_t kTrigQuestion_Derivative = 144;

// Scans the infix for sin, cos, tan (trigonometric) and their inverses. Under degrees, unless
// the user declined before in this run, asks the question: yes switches the page to radians
// and recomputes it; no is remembered and both kinds then count as absent. *xAngular and
// *yAngular (either may be null) tell whether the plot's x and y axes carry angles for the
// function's type: the argument of the trigonometric functions and the value of the inverse
// ones. Nothing is asked or reported once the user declined and the page is not in radians.
void PlotFunction_VerifyUserAngleUnitsForTrigFunctions(const CalcInfixExpr* infix, int32_t* xAngular,
                                                       int32_t* yAngular, int32_t question);
// Tests only: forgets that the user declined.
void PlotFunction_ResetRadiansDeclined();
