// The external form of reals in documents: IEEE 754 doubles, little-endian, 8 bytes each,
// whatever the byte order of the machine.
#pragma once

#include <cstdint>

// Writes count doubles in the external form (8 * count bytes).
void Arch_InternalToExternalFloats(void* destination, const double* source, int32_t count);
// Reads count doubles from the external form.
void Arch_ExternalToInternalFloats(double* destination, const void* source, int32_t count);
