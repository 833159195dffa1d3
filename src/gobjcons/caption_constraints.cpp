// Merged and pegged captions recompute by refreshing the appearances of their references;
// a pegged one then follows its point.
#include "gobjcons/caption_constraints.h"

#include <cmath>

#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "mfs/merge_text.h"

namespace {

INT_Coord ScreenCoord(double v) {
  if (v >= 30000.0) return 30000;
  if (v <= -30000.0) return -30000;
  return static_cast<INT_Coord>(std::floor(v + 0.5));
}

// False when the display waits; the caption is then marked stale as asked.
bool Refresh(GObj caption) {
  int markStale = 0;
  if (GObj_ShouldUpdateValueDisplay(caption, &markStale)) {
    MetaText_Data(caption)->appearanceStale |= markStale;
    return false;
  }
  // Only the references whose providers were recomputed since are built again, so a value
  // follows its measurement through a drag or a change of units.
  MergeText_RefreshMappedAppearances(caption, 1);
  return true;
}

}  // namespace

void compositeTextConstraint(GObj caption, const GObj*) { Refresh(caption); }

void peggedTextConstraint(GObj caption, const GObj* parents) {
  const GObj point = parents[0];
  const INT_Coord x = ScreenCoord(Point_Data(point)->location.x);
  const INT_Coord y = ScreenCoord(Point_Data(point)->location.y);
  if (!Refresh(caption)) return;
  INT_Rect& b = GObj_Deref(caption)->bounds;
  const int32_t width = b.right - b.left;
  const int32_t height = b.bottom - b.top;
  b.left = static_cast<INT_Coord>(x - width / 2);
  b.top = static_cast<INT_Coord>(y - height / 2);
  b.right = static_cast<INT_Coord>(b.left + width);
  b.bottom = static_cast<INT_Coord>(b.top + height);
}
