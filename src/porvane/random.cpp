/*
 * Steps a 32-bit linear congruential state, wrapping on overflow, and returns its bits 16 to 30.
 */
#include "porvane/random.h"

namespace {
uint32_t gRandomSeed = 1;
}

int32_t Random_Next(const char*) {
  gRandomSeed = gRandomSeed * 1103515245u + 12345u;
  return static_cast<int32_t>((gRandomSeed >> 16) & 0x7FFF);
}

uint32_t Random_GetSeed(const char*) { return gRandomSeed; }

void Random_SetSeed(const char*, uint32_t seed) { gRandomSeed = seed; }
