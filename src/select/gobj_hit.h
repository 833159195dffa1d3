// Which object lies under a point of the current sketch: the drawing layers from the top
// down, each from its topmost object down, with a tolerance made of the widest line style
// plus the selection magnetism; where on the object the point lies; and the last potential
// intersection found, so that a tool can make an intersection point there.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

// Sub-region flags.
constexpr uint8_t kSubregion_OnPath = 1;          // on the object's path or edge
constexpr uint8_t kSubregion_AtIntersection = 2;  // at a potential intersection with another path
constexpr uint8_t kSubregion_OnLabel = 8;
constexpr uint8_t kSubregion_OnTickLabel = 32;

// (object, point, user data) -> accept.
using GObjHitFilterProc = int (*)(GObj gobj, INT_Point point, int32_t userData);
// (candidate, the object hit, user data) -> accept, for each path considered for an
// intersection.
using GObjIntersectionFilterProc = int (*)(GObj candidate, GObj request, int32_t userData);

// What a caller lets hit; every member may be left empty.
struct GObjHitFilter {
  GObjHitFilterProc preFilter;
  GObjHitFilterProc postFilter;  // asked after the kind's own hit test
  GObjIntersectionFilterProc intersectionFilter;
  int32_t userData;
  int32_t genus;  // 0 for any
};

// The topmost eligible object under the point, or none. outSelected (optional) receives a
// selected object found under the point in the same layer as the result; with
// allowArrowUnselectable objects the arrow cannot select are hit anywhere; outSubregion
// (optional) receives the sub-region flags and lets labels and tick labels be hit when no
// object is.
GObj GObjectHit(INT_Point point, GObj* outSelected, int allowArrowUnselectable, uint8_t* outSubregion,
                const GObjHitFilter* filter);
// The sub-region flags 1 and 2 of the point on the object; a null hitRect is computed from
// the point.
uint8_t GObjectHit_DetermineOnGObjSubregions(GObj gobj, INT_Point point, const INT_Rect* hitRect,
                                             GObjIntersectionFilterProc filter, int32_t userData);
// The last potential intersection found: the pair, the relation that would make the point,
// and the point. Every output may be null.
void GObjHit_GetLastResult(GObj* outFirst, GObj* outSecond, int32_t* outRelation, DPoint* outPoint);
// The topmost object whose shown label contains the point, or none.
GObj GObjHit_FindLabelAt(INT_Point point);
// The hit tolerance: the drawing margin plus the selection magnetism, truncated.
int32_t GObjHit_Tolerance();
