// Drawing an object's label at its place beside the object, through the platform's label
// renderer, which draws the label notation.
#pragma once

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// Draws the object's shown label at its corner (mapped onto the page while printing),
// measuring it first when it is not measured. Fatal for an unmeasured label of a hidden
// object or an unshown label.
void Label_Render(OS_DrawingWindow* window, GObj gobj);
// Where a sketch coordinate lands on the page while printing: round((v + origin) x scale),
// held to +-30000.
int32_t Label_MapToPage(int32_t v, int32_t origin, double scale);
