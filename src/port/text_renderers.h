// The renderers of the objects that show text in a box: captions, measurements and
// expressions share one pair. The text itself is laid out and drawn by the core's notation
// code; these add the targeting frame, the selection marks and the fading.
#pragma once

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// The notation, then the targeting frame when the object is targeted.
void Win_MeasureRender(OS_DrawingWindow* window, GObj gobj);
// The selection frame and fill, the notation over them in the selected look.
void Win_RenderTextSelection(OS_DrawingWindow* window, GObj gobj);
