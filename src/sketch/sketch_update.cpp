// Invalidation is a few comparisons on the current sketch's update region and never draws.
#include "sketch/sketch_update.h"

#include <algorithm>

#include "labels/label.h"
#include "labels/label_placement.h"
#include "porvane/os/os_sketch.h"
#include "sketch/sketch.h"

namespace {
constexpr INT_Rect kWholeSketch = {-20000, -20000, 20000, 20000};

void Grow(INT_Rect* region, const INT_Rect& r) {
  region->left = std::min(region->left, r.left);
  region->top = std::min(region->top, r.top);
  region->right = std::max(region->right, r.right);
  region->bottom = std::max(region->bottom, r.bottom);
}
}  // namespace

void GObj_UnionRecordBounds(INT_Rect* rect, GObj gobj, const GObjRecord* rec) {
  if (!rec->defined || rec->hidden) return;
  Grow(rect, rec->bounds);
  // Only a shown label has a rectangle.
  INT_Rect label;
  if (rec->label.shown && Label_GetRect(gobj, &label)) Grow(rect, label);
}

void GObj_UnionBounds(INT_Rect* rect, GObj gobj) { GObj_UnionRecordBounds(rect, gobj, GObj_Deref(gobj)); }

void Sketch_InvalidateGObj(GObj gobj) {
  if (gSketch) GObj_UnionBounds(&gSketch->updateRegion, gobj);
}

void Sketch_InvalidateRect(const INT_Rect* rect) {
  if (!gSketch) return;
  if (rect)
    Grow(&gSketch->updateRegion, *rect);
  else
    gSketch->updateRegion = kWholeSketch;
}

void Sketch_InvalidateWholeSketch(Sketch* sketch) {
  if (!sketch) return;
  OS_Doc_SyncViewDrawContexts(sketch->frontEndDocument);
  const ActiveSketch active(sketch);
  Sketch_InvalidateRect(nullptr);
  SetEmptyRect_UTIL(&sketch->traceExtent);
}
