// Drawing an object's label, in the least form the rendering walk needs until labels are
// measured and their notation is drawn: a label without a measured rectangle draws nothing.
#pragma once

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// Draws the object's shown label at its place beside the object.
void Label_Render(OS_DrawingWindow* window, GObj gobj);
