// What the calculator's expression pane asks of the dialog that shows it.
#pragma once

#include "porvane/memory/gmem.h"

struct MFSDrawContext;
struct INT_Rect;

// Draws a value token's notation with its pen at the context's; selected, the box is filled
// with the highlight colour first and the notation drawn in the highlight text colour.
void OS_Calc_RenderMFS(MFSDrawContext* context, MemRef tree, const INT_Rect* box, int selected);
