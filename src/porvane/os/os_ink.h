// The platform's part of ink: it draws the stroke being made and, when collection ends,
// turns the ink drawn into a drawing picture object.
#pragma once

#include <cstdint>

// After the core's own bookkeeping of an ink event (kInkEvent_* of ui/ink.h): 0 collection
// starts, 1 it ends, 2 and 3 a drawing or erasing stroke begins, 4 the stroke ends.
void OS_Ink_HandleEvent(int32_t event);
