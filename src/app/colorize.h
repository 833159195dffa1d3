// What the colorize command's objects tell the other commands: where a chain of
// colorizations starts, and the colours that measured values give.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The object a chain of colorizations (through their first parents) starts from; none when
// the object is not a colorization.
GObj Colorize_GetUncolorizedSource(GObj gobj);

// Range modes of a colorization: what a value outside the range does.
constexpr int32_t kColorizeRange_Clamp = 0;
constexpr int32_t kColorizeRange_Repeat = 1;
constexpr int32_t kColorizeRange_Bounce = 2;

// The value's place in the range as a fraction 0..1 under the range mode. A range that is
// empty or a value that is not finite gives 0.
void Colorize_NormalizeValue(double value, double rangeStart, double rangeEnd, int32_t rangeMode, double* fraction);
// The colour of one value: a spectrum from violet to red with hue, else a grey scale from
// black to white. Three bytes, red, green, blue.
void Colorize_UniMeasureToExternalColorSpec(double value, double rangeStart, double rangeEnd, int32_t rangeMode,
                                            int hue, uint8_t* colour);
// The colour of three values: red, green and blue with rgb, else hue, saturation and value.
void Colorize_TriMeasureToExternalColorSpec(double value1, double value2, double value3, double rangeStart,
                                            double rangeEnd, int32_t rangeMode, int rgb, uint8_t* colour);
