// The one seedable pseudo-random generator of the program. Every call takes a tag naming
// the caller, which the generator ignores. Worker-pool tasks must not draw from it.
#pragma once

#include <cstdint>

// The next number from 0 to 32767.
int32_t Random_Next(const char* tag);
uint32_t Random_GetSeed(const char* tag);
void Random_SetSeed(const char* tag, uint32_t seed);
