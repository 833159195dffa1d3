// Reals in the external form, byte by byte so that the result does not depend on the
// machine's byte order or alignment.
#include "porvane/os/os_archive.h"

#include <bit>
#include <cstdint>

void Arch_InternalToExternalFloats(void* destination, const double* source, int32_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t bits = std::bit_cast<uint64_t>(source[i]);
    for (int b = 0; b < 8; ++b) *out++ = static_cast<uint8_t>(bits >> (8 * b));
  }
}

void Arch_ExternalToInternalFloats(double* destination, const void* source, int32_t count) {
  const auto* in = static_cast<const uint8_t*>(source);
  for (int32_t i = 0; i < count; ++i) {
    uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(*in++) << (8 * b);
    destination[i] = std::bit_cast<double>(bits);
  }
}
