// Packing of reals into 32-bit words. The words are stored in documents, so the rounding
// (half up, on the 24th mantissa bit) and the saturation must stay exactly as they are.
#include "porvane/geometry/packed_real.h"

#include <cmath>

namespace {
constexpr int32_t kExponentBias = 87;
constexpr int32_t kStartExponent = 64;  // the exponent of values in [1, 2)
constexpr int32_t kMaxExponent = 127;
constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kMantissaMask = 0x00FFFFFFu;
constexpr uint32_t kLeadingBit = 0x00800000u;
}  // namespace

PackedReal EncodeDoubleAsLong_UTIL(double x) {
  uint32_t sign = 0;
  if (x < 0) {  // -0.0 counts as non-negative
    sign = kSignBit;
    x = -x;
  }
  int32_t exponent = kStartExponent;
  while (x >= 2 && exponent < kMaxExponent) {
    x /= 2;
    ++exponent;
  }
  if (x >= 2) return sign | kPackedRealMax;
  while (x < 1 && exponent > 0) {  // below 2^-64 the mantissa loses its leading bit
    x *= 2;
    --exponent;
  }
  uint32_t mantissa = 0;
  for (uint32_t bit = kLeadingBit; bit != 0; bit >>= 1) {
    if (x >= 1) {
      mantissa |= bit;
      x -= 1;
    }
    x *= 2;
  }
  uint32_t word = (static_cast<uint32_t>(exponent) << 24) | mantissa;
  if (x >= 1 && word != kPackedRealMax) {
    ++word;
    if ((word & kMantissaMask) == 0) word |= kLeadingBit;  // the mantissa carried into the exponent
  }
  return sign | word;
}

double DecodeLongAsDouble_UTIL(PackedReal packed) {
  const uint32_t mantissa = packed & kMantissaMask;
  const int32_t exponent = static_cast<int32_t>((packed >> 24) & 0x7F);
  const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - kExponentBias);
  return (packed & kSignBit) ? -magnitude : magnitude;
}
