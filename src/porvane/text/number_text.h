// Numbers that users type and read: a number or small expression read from text, and a
// value written back in the core's format, multiples of pi/12 as fractions of π.
#pragma once

#include <cstddef>
#include <cstdint>

// 1 when the text is a finite number or an arithmetic expression of numbers (digits, the
// decimal point or separator, pi written as π, pi or PI, e, parentheses, + - * / ^; blanks
// skipped), with *value set; 0 otherwise. *decimals, when given, receives the largest
// number of decimals of a plain decimal text, or -1 when the text used /, π or e.
int ExpressionStringToNum(const char16_t* text, double* value, int32_t* decimals);
// Writes the value's text, terminated, into buffer (capacity units): a fraction of π when
// the value is one, else a decimal with at least three (and at least `decimals`) places,
// trailing zeros beyond `decimals` removed.
void NumToExpressionString(char16_t* buffer, int32_t capacity, const double* value, int32_t decimals);
// 1 when the value is a non-integral multiple of π/12 (within 0.001 of a twelfth), with the
// reduced fraction |value| = numerator π / denominator and the sign.
int GetPiFraction_UTIL(double value, int32_t* numerator, int32_t* denominator, int* negative);

// The runtime library keeps the "C" number form for files, markup and the web (its locale is
// never the user's), so the texts a person reads take the user's separator afterwards.
// Replaces every full stop of a printed number with gDecimalSeparator.
void UseUserDecimalSeparator_UTIL(char* text);
// snprintf of a format holding one real conversion (literal text around it, "%%" allowed),
// the number written with gDecimalSeparator and the literal text unchanged. The length the
// text has, as snprintf gives it.
int FormatUserReal_UTIL(char* out, size_t size, const char* format, double value);
