// Drawing tables, and what the commands ask of them.
#pragma once

#include "gobjdefs/gobj.h"
#include "graphing/table_commands.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;

// Draws the table's cells and rules in the object's colour at the opacity, within the clip
// (null: no clip).
void Table_RenderTextGObj(OS_DrawingWindow* window, GObj table, const INT_Rect* clip, float opacity);
