// What the calculator's expression pane asks of the dialog that shows it.
#pragma once

#include "porvane/memory/gmem.h"

struct MFSDrawContext;
struct INT_Rect;

// Draws a value token's notation with its pen at the context's, unclipped; selected, the box
// is first filled with the window colour dimmed a little, and the notation keeps its colour.
void OS_Calc_RenderMFS(MFSDrawContext* context, MemRef tree, const INT_Rect* box, int selected);
