// The default name of a function plot, such as y = f(x): the dependent variable's name (the
// axis label when the system has one), " = ", the function's label, and the independent
// variable's name in parentheses.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Appends the plot's default name to the terminated text in the buffer (capacity units in
// all, terminated); the number of units appended.
int32_t FunctionPlot_ConcatDefaultNameToFixedString(char16_t* buffer, int32_t capacity, GObj plot);
