// Blinking and fading effects, in the least form the sketch's idle job needs until they exist.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct INT_Rect;
struct OS_DrawingWindow;

// One tick of a sketch's blink and fade state; non-zero while it still needs time.
int32_t StageBoss_Idle(MemRef state);
// Draws the current sketch's pending drawing effects inside the rectangle.
void DrawingEffect_RenderAll(const INT_Rect* rect, OS_DrawingWindow* window);
