// Information balloons, in the least form the modal states and the sketch's idle job need
// until balloons exist: bit 16 of gModalStates stands for the balloons shown.
#pragma once

#include <cstdint>

// Closes the current sketch's balloons (at once with the flag) and clears bit 16.
void ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(int32_t immediately);
// One tick of the current sketch's balloons; non-zero while they still need time.
int32_t ObjectInfo_IdleTick();
