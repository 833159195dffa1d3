// The current sketch's update region: changes never draw, they grow the region, which the
// views draw at idle time.
#pragma once

#include <algorithm>

#include "gobjdefs/gobj.h"
#include "labels/label_placement.h"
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
// Grows rect to include r, each side on its own.
inline void Rect_Grow(INT_Rect* rect, const INT_Rect& r) {
  rect->left = std::min(rect->left, r.left);
  rect->top = std::min(rect->top, r.top);
  rect->right = std::max(rect->right, r.right);
  rect->bottom = std::max(rect->bottom, r.bottom);
}
// The same as GObj_UnionBounds for a caller that holds the object's record. Every recomputed
// object passes here twice a frame, so it is inline: a caller's rectangle can then stay in
// registers for a whole walk.
inline void GObj_UnionRecordBounds(INT_Rect* rect, GObj gobj, const GObjRecord* rec) {
  if (!rec->defined || rec->hidden) return;
  Rect_Grow(rect, rec->bounds);
  // Only a shown label has a rectangle.
  INT_Rect label;
  if (rec->label.shown && Label_GetRect(gobj, &label)) Rect_Grow(rect, label);
}
