// 8-bit strings inside archives: a u16 byte count, the bytes in the document's encoding, a
// NUL, and a pad byte when needed so that the next string begins at an even offset. The
// whole string takes n + 4 bytes for an even count n and n + 3 for an odd one.
#pragma once

#include <cstdint>

constexpr int32_t kExternalStringMaxBytes = 0xFFFF;

// The external size of the UTF-16 text (length units, 0: up to its terminator) converted to
// the 8-bit encoding; with a destination the string is also written there. Encoding 8
// (UTF-16) is fatal. *lossy is set when a character had no form in the encoding or the text
// had to be cut to the 65,535 bytes a count holds.
int32_t ExternalizeUTF16StringAs8Bit(uint8_t* destination, int32_t encoding, const char16_t* text, int32_t length,
                                     int32_t* lossy);
// The UTF-16 length plus one of the external string at `string`, of which `available` bytes
// are readable; with a destination the text is written there, terminated. 0 when the
// string's count runs past the available bytes (nothing is written). *lossy is set when a
// byte sequence was not valid in the encoding.
int32_t InternalizeExternal8BitString(char16_t* destination, const uint8_t* string, int32_t available,
                                      int32_t encoding, int32_t* lossy);
// The string after the one at `string` in a buffer ending at `end` (both even addresses,
// warnings otherwise), found from the NUL after the text; none when the scan reaches the end
// or the next string would begin at the end.
const uint8_t* AdvanceBeyondExternalString(const uint8_t* string, const uint8_t* end);
