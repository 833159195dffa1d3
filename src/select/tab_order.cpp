// The Tab groups and their ordering procedures. Nothing here keeps state or allocates: the
// order is computed afresh by space_sort at every key press. A group's context is the
// address of its row, so a procedure can tell which rows come before it.
#include "select/tab_order.h"

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "ui/keypress.h"

namespace {

constexpr int32_t kPointGenera[] = {Point_Genus, 0};
constexpr int32_t kTextGenera[] = {Text_Genus, Action_Genus, 0};
constexpr int32_t kStraightGenera[] = {Straight_Genus, 0};
constexpr int32_t kCurvedGenera[] = {Curved_Genus, 0};
constexpr int32_t kPictureGenera[] = {ImportedPicture_Genus, CustomTransformedPictureImage_Genus, 0};
constexpr int32_t kPolygonGenera[] = {Polygon_Genus, 0};
constexpr int32_t kObjectGenera[] = {Object_Genus, 0};

// The row the context names; fatal for anything else, a copy of a row included.
int32_t RowIndex(const void* context) {
  const auto* row = static_cast<const TabOrderGroup*>(context);
  for (int32_t i = 0; i < kTabOrderGroupCount; ++i)
    if (row == &gTabOrderGroups[i]) return i;
  Porvane_Assert(0, 2, "TabOrder_IsEligible() called with a context that is not a row of gTabOrderGroups.");
  return kTabOrderGroupCount;
}

}  // namespace

const SpaceSortOps gTabOrderCenterOps{TabOrder_IsEligible, TabOrder_CenterDistance, TabOrder_PreferAlways};
const SpaceSortOps gTabOrderGapOps{TabOrder_IsEligible, TabOrder_GapDistance, TabOrder_PreferLeftThenTop};

const TabOrderGroup gTabOrderGroups[kTabOrderGroupCount] = {
    {kPointGenera, &gTabOrderCenterOps},   {kTextGenera, &gTabOrderGapOps},
    {kStraightGenera, &gTabOrderCenterOps}, {kCurvedGenera, &gTabOrderCenterOps},
    {kPictureGenera, &gTabOrderGapOps},    {kPolygonGenera, &gTabOrderCenterOps},
    {kObjectGenera, &gTabOrderCenterOps},
};

bool TabOrder_IsEligible(GObj gobj, void* row) {
  const int32_t index = RowIndex(row);
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->defined || rec->hidden != 0 || rec->nextSelected != kGObjUnlinked) return false;
  INT_Rect grown = rec->bounds;
  InsetRect_UTIL(&grown, -gMaxStyleExtent, -gMaxStyleExtent);
  const INT_Rect frame = gSketch->header.windowFrame;
  if (!RectsIntersect_UTIL(&grown, &frame)) return false;
  const GObjIntersectsRectProc meets = GObjKind_Row(rec->kind).intersectsRect;
  // The kind's test may move nothing, but the record is read again after it all the same.
  if (!meets || !meets(&frame, gobj)) return false;
  const int32_t genus = GObj_Deref(gobj)->genus;
  if (!Genus_IsAnyOf(genus, gTabOrderGroups[index].genera)) return false;
  for (int32_t earlier = 0; earlier < index; ++earlier)
    if (Genus_IsAnyOf(genus, gTabOrderGroups[earlier].genera)) return false;
  return true;
}

int32_t TabOrder_CenterDistance(GObj from, GObj to, void*) {
  const INT_Rect& t = GObj_Deref(to)->bounds;
  const INT_Rect& f = from ? GObj_Deref(from)->bounds : gSketch->header.windowFrame;
  const int32_t tx = t.left + t.right, ty = t.top + t.bottom;
  const int32_t fx = f.left + f.right, fy = f.top + f.bottom;
  // From an object the difference runs toward to; from the window, toward the window.
  const int64_t dx = (from ? tx - fx : fx - tx) / 2;
  const int64_t dy = (from ? ty - fy : fy - ty) / 2;
  // Centres 46,341 pixels apart already pass 32 bits.
  const int64_t squared = dx * dx + dy * dy;
  return squared > INT32_MAX ? INT32_MAX : static_cast<int32_t>(squared);
}

int32_t TabOrder_GapDistance(GObj from, GObj to, void*) {
  const INT_Rect& t = GObj_Deref(to)->bounds;
  if (!from) {
    const INT_Rect& w = gSketch->header.windowFrame;
    return (t.left - w.left) + (t.top - w.top);
  }
  const INT_Rect& f = GObj_Deref(from)->bounds;
  const int32_t dx = t.left > f.right ? t.left - f.right : t.left - f.left;
  const int32_t dy = t.top > f.bottom ? t.top - f.bottom : t.top - f.top;
  const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  return ax > ay ? ax : ay;
}

bool TabOrder_PreferAlways(GObj, GObj, GObj, void*) { return true; }

bool TabOrder_PreferLeftThenTop(GObj, GObj candidate, GObj best, void*) {
  const INT_Rect& c = GObj_Deref(candidate)->bounds;
  const INT_Rect& b = GObj_Deref(best)->bounds;
  if (c.left != b.left) return c.left < b.left;
  return c.top <= b.top;
}
