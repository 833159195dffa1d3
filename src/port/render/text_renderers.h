// The renderers of the objects that show text in a box: captions, measurements and
// expressions share one pair; action buttons and tables have their own. The text itself is laid out and drawn by the core's notation
// code; these add the targeting frame, the selection marks and the fading.
#pragma once

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// The notation, then the targeting frame when the object is targeted.
void Win_MeasureRender(OS_DrawingWindow* window, GObj gobj);
// The selection frame and fill, the notation over them in the selected look.
void Win_RenderTextSelection(OS_DrawingWindow* window, GObj gobj);
// The button's face (sunk while pressed and no action runs, or raised while one runs and it
// is pressed), its label and its targeting or selection frame.
void OS_Render_ActionButton(OS_DrawingWindow* window, GObj button);
void Win_RenderActionButton(OS_DrawingWindow* window, GObj button);
void Win_RenderActionButtonSelection(OS_DrawingWindow* window, GObj button);
// The table in its colour (the targeting colour while targeted); its selection adds two
// frames in the selection colour.
void Win_RenderTable(OS_DrawingWindow* window, GObj table);
void Win_RenderTableSelection(OS_DrawingWindow* window, GObj table);
