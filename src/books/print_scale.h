// The printing scale: 1 on screen.
#pragma once

struct Sketch;

// Resets the drawing metrics for the sketch's print scale (no sketch: the screen's).
void Print_SetupScale(Sketch* sketch);
double Print_GetScale();
int Print_IsPrinting();
