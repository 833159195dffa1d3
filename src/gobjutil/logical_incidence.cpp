// Logical incidence from the relation table's incidence masks: bit 4 + i says that parent
// i is a point lying on the object, bit i that the object (a point) lies on its parent i.
#include "gobjutil/logical_incidence.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/debug/porv_assert.h"

namespace {

constexpr int32_t kIncidenceParents = 4;

bool DirectlyContains(GObj gobj, GObj point) {
  const uint16_t objectMask = Constraint_Row(GObj_Deref(gobj)->relation).incidenceMask;
  const uint16_t pointMask = Constraint_Row(GObj_Deref(point)->relation).incidenceMask;
  for (int32_t i = 0; i < kIncidenceParents; ++i) {
    if ((objectMask & (1u << (4 + i))) && GObj_GetParent(gobj, i) == point) return true;
    if ((pointMask & (1u << i)) && GObj_GetParent(point, i) == gobj) return true;
  }
  return false;
}

}  // namespace

int GObj_AreEquivalentConstructions(GObj a, GObj b) {
  const GObjRecord* ra = GObj_Deref(a);
  const GObjRecord* rb = GObj_Deref(b);
  if (ra->relation != rb->relation || Constraint_Row(ra->relation).transformIndex == kNotATransformation) return 0;
  WebShortType na = 0, nb = 0;
  const WebCell* pa = Web_GetThreadCellsAndLength(ra->parents, &na);
  const WebCell* pb = Web_GetThreadCellsAndLength(rb->parents, &nb);
  if (na != nb) return 0;
  for (WebShortType i = 1; i < na; ++i)
    if (pa[i] != pb[i]) return 0;
  WebShortType da = 0, db = 0;
  const WebCell* ca = Web_GetThreadCellsAndLength(ra->data, &da);
  const WebCell* cb = Web_GetThreadCellsAndLength(rb->data, &db);
  if (da != db) return 0;
  for (WebShortType i = 0; i < da; ++i)
    if (ca[i] != cb[i]) return 0;
  return 1;
}

int GObj_LogicallyContainsPoint(GObj gobj, GObj point) {
  Porvane_Assert(GObj_IsPoint(point), 2, "GObj_LogicallyContainsPoint() called on non-point");
  // The image of a point on an object lies on the image of the object: follow both back
  // through the same transformation, one step at a time.
  while (gobj && point) {
    if (DirectlyContains(gobj, point)) return 1;
    if (!GObj_AreEquivalentConstructions(gobj, point)) return 0;
    gobj = GObj_GetParent(gobj, 0);
    point = GObj_GetParent(point, 0);
    if (point && !GObj_IsPoint(point)) return 0;
  }
  return 0;
}
