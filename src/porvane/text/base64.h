// Base64 (the standard alphabet, no line breaks) over data given in any number of pieces.
// The output is never terminated: a whole buffer of n bytes needs 4 * ceil(n / 3) characters.
#pragma once

#include <cstdint>

struct Base64EncodeState {
  int32_t step;        // 0, 1 or 2: bytes of the current group of three already taken
  uint8_t carry;       // bits of the previous byte not yet emitted, shifted into place
  int32_t groupCount;  // complete four-character groups emitted
};

void Base64_InitEncodeState(Base64EncodeState* state);
// Encodes length bytes, carrying an unfinished group in the state; returns the characters written.
int32_t Base64_EncodeBlock(const uint8_t* input, int32_t length, char* output, Base64EncodeState* state);
// Flushes an unfinished group with its "=" padding; returns the characters written (0, 2 or 3).
int32_t Base64_EncodeBlockEnd(char* output, Base64EncodeState* state);
// The character of a 6-bit value; larger values give "=".
char Base64_EncodeValue(uint8_t value);
