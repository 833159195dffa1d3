// The current sketch's update region: changes never draw, they grow the region, which the
// views draw at idle time.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct Sketch;

// Grows the update region by the object's bounds and label rectangle when the object is
// defined and not hidden; anything else changes nothing.
void Sketch_InvalidateGObj(GObj gobj);
// Grows the update region to include the rectangle, each side on its own (so the empty
// rectangle changes nothing); none makes the region -20000..20000 on both axes.
void Sketch_InvalidateRect(const INT_Rect* rect);
// Redraws the sketch whole: every view's trace buffers are cleared, the whole drawable area
// joins the update region and the trace region is emptied.
void Sketch_InvalidateWholeSketch(Sketch* sketch);
// Unites the object's bounds and label rectangle into rect when it is defined and not hidden.
void GObj_UnionBounds(INT_Rect* rect, GObj gobj);
// The same for a caller that holds the object's record.
void GObj_UnionRecordBounds(INT_Rect* rect, GObj gobj, const GObjRecord* rec);
