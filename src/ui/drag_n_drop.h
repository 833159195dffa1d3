// Drag and drop into a sketch, in the least form the sketch's idle job needs until it exists.
#pragma once

#include <cstdint>

// One drag-and-drop tick of the current sketch; non-zero while it still needs time.
int32_t DragNDrop_IdleTick();
