// Least form: no effect can be started yet, so a tick never needs more time and there is
// nothing to draw.
#include "ui/drawing_effects.h"

int32_t StageBoss_Idle(MemRef) { return 0; }

void DrawingEffect_RenderAll(const INT_Rect*, OS_DrawingWindow*) {}
