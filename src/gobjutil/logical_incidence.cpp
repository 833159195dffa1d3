// Logical incidence from the relation table's incidence masks: bit 4 + i says that parent
// i is a point lying on the object, bit i that the object (a point) lies on its parent i.
// Nothing here allocates or changes the sketch, so thread cells stay valid while read.
#include "gobjutil/logical_incidence.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/debug/porv_assert.h"
#include "select/gobj_hit.h"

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

// A point parent of a that lies on a by a's relation, is not the excluded point and lies on
// b; else a point child of a, not the excluded one, that lies on both.
GObj SharedPointFrom(GObj a, GObj b, GObj excluded) {
  const uint16_t mask = Constraint_Row(GObj_Deref(a)->relation).incidenceMask;
  for (int32_t i = 0; i < kIncidenceParents; ++i) {
    if (!(mask & (1u << (4 + i)))) continue;
    const GObj parent = GObj_GetParent(a, i);
    if (parent && parent != excluded && GObj_IsPoint(parent) && GObj_LogicallyContainsPoint(b, parent)) return parent;
  }
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(a)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(children[i]);
    if (child != excluded && GObj_IsPoint(child) && GObj_LogicallyContainsPoint(a, child) &&
        GObj_LogicallyContainsPoint(b, child))
      return child;
  }
  return kNullMemRef;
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

int GObjs_LogicallyShareCommonPoint(GObj a, GObj b, GObj excluded, GObj* out) {
  if (const GObj shared = SharedPointFrom(a, b, excluded)) {
    *out = shared;
    return 1;
  }
  if (const GObj shared = SharedPointFrom(b, a, excluded)) {
    Porvane_Assert(0, 1,
                   "Hey, good job! The two-pass GObjs_LogicallyShareCommonPoint strategy pays off. Remove asserts.");
    *out = shared;
    return 1;
  }
  return 0;
}

int GObj_IsHitAtPoint(GObj gobj, INT_Point point) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->defined || rec->hidden) return 0;
  const int32_t t = GObjHit_Tolerance();
  const INT_Rect square{AddCoordClamped_UTIL(point.x, -t), AddCoordClamped_UTIL(point.y, -t),
                        AddCoordClamped_UTIL(point.x, t), AddCoordClamped_UTIL(point.y, t)};
  if (!RectsIntersect_UTIL(&square, &rec->bounds)) return 0;
  const GObjIsHitProc isHit = GObjKind_Row(rec->kind).isHit;
  return isHit && isHit(point, gobj) ? 1 : 0;
}
