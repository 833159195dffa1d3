// The default name of a function plot, in the least form labels need until plots exist: the
// plot is named after the function it plots.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Appends the plot's default name to the terminated text in the buffer (capacity units in
// all, terminated).
void FunctionPlot_ConcatDefaultNameToFixedString(char16_t* buffer, int32_t capacity, GObj plot);
