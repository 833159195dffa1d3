// Invalidation is a few comparisons on the current sketch's update region and never draws.
#include "sketch/sketch_update.h"

#include <algorithm>

#include "labels/label.h"
#include "labels/label_placement.h"
#include "porvane/os/os_sketch.h"
#include "sketch/sketch.h"

namespace {
// Far limits standing for the whole sketch, so no real bounds need to be known when everything is
// to be redrawn.
constexpr INT_Rect kWholeSketch = {-20000, -20000, 20000, 20000};
}  // namespace

void GObj_UnionBounds(INT_Rect* rect, GObj gobj) { GObj_UnionRecordBounds(rect, gobj, GObj_Deref(gobj)); }

void Sketch_InvalidateGObj(GObj gobj) {
  if (gSketch) GObj_UnionBounds(&gSketch->updateRegion, gobj);
}

void Sketch_InvalidateRect(const INT_Rect* rect) {
  if (!gSketch) return;
  // A rectangle only widens the region, while null overwrites what was there.
  if (rect)
    Rect_Grow(&gSketch->updateRegion, *rect);
  else
    gSketch->updateRegion = kWholeSketch;
}

void Sketch_InvalidateWholeSketch(Sketch* sketch) {
  if (!sketch) return;
  OS_Doc_SyncViewDrawContexts(sketch->frontEndDocument);
  // Sketch_InvalidateRect works on gSketch, so the sketch passed in has to be the current one
  // before that call.
  const ActiveSketch active(sketch);
  Sketch_InvalidateRect(nullptr);
  SetEmptyRect_UTIL(&sketch->traceExtent);
}
