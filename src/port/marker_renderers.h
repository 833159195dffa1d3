// The platform's renderers of path markers and of the angle marks (angle markers and the
// feedback of dragging out an angle), drawn anti-aliased in sketch coordinates.
#pragma once

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// A path marker's marks along its axis, and its outline in the selection colour.
void Win_RenderPathMarker(OS_DrawingWindow* window, GObj marker);
void Win_RenderPathMarkerSelection(OS_DrawingWindow* window, GObj marker);
