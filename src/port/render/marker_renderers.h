// The platform's renderers of path markers and of the angle marks (angle markers and the
// feedback of dragging out an angle), drawn anti-aliased in sketch coordinates.
#pragma once

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// A path marker's marks along its axis: crossbars half a mark apart, arrows a whole mark
// apart (hollow ones filled with the background, solid ones with the object's colour); an
// unknown style is warned about and drawn as crossbars. Never throttled.
// The selection: the outline quadrilateral lightly filled and framed in the selection
// colour, the marker drawn again on top.
void Win_RenderPathMarker(OS_DrawingWindow* window, GObj marker);
void Win_RenderPathMarkerSelection(OS_DrawingWindow* window, GObj marker);
