// The platform renderers of axes and coordinate systems: they set the primitive colour and
// pen from the object and call the core's axis and grid drawing.
#pragma once

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// The axis line, ticks and labels; a traced axis leaves a plain line in its trace.
void Win_RenderAxis(OS_DrawingWindow* window, GObj axis);
// The grid in the object's colour (the targeting colour while targeted).
void Win_RenderCoordSys(OS_DrawingWindow* window, GObj coordSys);
// The grid highlighted in the selection colour.
void Win_RenderCoordSysSelection(OS_DrawingWindow* window, GObj coordSys);
