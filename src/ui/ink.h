// Pen ink, in the least form the modal states need until ink collection exists.
#pragma once

#include <cstdint>

constexpr int32_t kInkEvent_StartCollection = 0;
constexpr int32_t kInkEvent_EndCollection = 1;

// Forwards an ink event; starting collection requires bit 32 of gModalStates.
void Ink_SendEvent(int32_t event);
