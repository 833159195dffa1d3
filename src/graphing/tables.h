// What the commands ask of tables, in the least form they need until the table kind exists.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;

// Whether the table has rows that can be removed. Least form: no table keeps rows yet.
int Table_ContainsRemovableData(GObj table);
// Draws the table's cells in the object's colour at the opacity, within the clip (null: no
// clip). Least form: no table keeps rows yet, so there is nothing to draw.
void Table_RenderTextGObj(OS_DrawingWindow* window, GObj table, const INT_Rect* clip, float opacity);
