// PackedReal: a real in one 32-bit word, so that it fits a cell of a web thread; action
// buttons keep numeric options this way and documents store the words as they are.
// Bit 31 is the sign, bits 24-30 the exponent E, bits 0-23 the mantissa m:
// value = m * 2^(E - 87). 0x7FFFFFFF also stands for every magnitude of 2^64 or more.
#pragma once

#include <cstdint>

using PackedReal = uint32_t;

constexpr PackedReal kPackedRealMax = 0x7FFFFFFF;

// Rounds half up; saturates at 2^64 and flushes magnitudes below 2^-88 to 0.
PackedReal EncodeDoubleAsLong_UTIL(double x);
double DecodeLongAsDouble_UTIL(PackedReal packed);
