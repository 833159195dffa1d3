/*
 * Replaces a selected pair of rays or segments with three selected points that describe their
 * angle. The selection is first checked and gathered, then the geometry decides whether the pair
 * forms an angle and where its three places are. Points the straights already have as parents are
 * reused, and construction is tried only when one of them is not found. The selection is replaced
 * last, once all three points are at hand.
 */
#include "app/angle_selection.h"

#include <vector>

#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "ui/angle_mouse.h"

namespace {

// The point among the straight's parents that stands where the angle needs one.
GObj ParentPointAt(GObj straight, const DPoint* at) {
  // The loop has no count to test: it ends at the first null parent, and the result is then null.
  for (int32_t i = 0;; ++i) {
    const GObj p = GObj_GetParent(straight, i);
    if (!p) return kNullMemRef;
    if (GObj_Deref(p)->kind == PointKind && EqualPoints_UTIL(&Point_Data(p)->location, at)) return p;
  }
}

}  // namespace

int UIC_Replace2RayOrSegSelectionWith3PtAngle() {
  if (!gSketch) return 0;
  std::vector<GObj> straights;
  int32_t points = 0;
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) {
    const int32_t genus = GObj_Deref(g)->genus;
    if (Genus_IsA(genus, AbstractRayOrSegment_MultiGenus)) {
      // Inserting at the front reverses the list order, so straights[0] is the one met last; it
      // supplies the first arm.
      straights.insert(straights.begin(), g);
      if (straights.size() > 2) {
        Porvane_Assert(0, 2, "UIC_Replace2RayOrSegSelectionWith3PtAngle called with more than two AbstractRayOrSegment_MultiGenus");
        return 0;
      }
    } else if (GObj_Deref(g)->kind == PointKind) {
      // One point may be selected too; it is only counted, plays no part in the angle and loses
      // its selection with the rest.
      if (++points > 1) {
        Porvane_Assert(0, 2, "UIC_Replace2RayOrSegSelectionWith3PtAngle called with more than one point.");
        return 0;
      }
    } else {
      Porvane_Assert(0, 2, "UIC_Replace2RayOrSegSelectionWith3PtAngle called a non-point non-AbstractRayOrSegment_MultiGenus");
      return 0;
    }
  }
  if (straights.size() != 2) {
    Porvane_Assert(0, 2, "UIC_Replace2RayOrSegSelectionWith3PtAngle called without two ray or segments selected.");
    return 0;
  }
  // The geometry test gets one of two genera: whatever is not a ray counts as a segment.
  const auto functional = [](GObj g) { return Genus_IsA(GObj_Deref(g)->genus, Ray_Genus) ? Ray_Genus : Segment_Genus; };
  const StraightGeom& a = Straight_Data(straights[0])->geom;
  const StraightGeom& b = Straight_Data(straights[1])->geom;
  const DPoint *first = nullptr, *vertex = nullptr, *last = nullptr;
  if (!Geom_StraightsDefine3PointAngle_UTIL(&a, functional(straights[0]), &b, functional(straights[1]), &first, &vertex,
                                            &last))
    return 0;
  // Where the straights' own endpoints stand at the angle's three places they are the points;
  // otherwise (an image of a segment, say, which ends at no point) whatever is missing is
  // made as one step the user can undo.
  GObj p1 = ParentPointAt(straights[0], first), p2 = ParentPointAt(straights[0], vertex),
       p3 = ParentPointAt(straights[1], last);
  // The vertex was sought only among the parents of straights[0], so one belonging to straights[1]
  // alone also leads here.
  if (!p1 || !p2 || !p3) {
    PotentialObjsSpec potential = PotentialObjsSpec_Begin();
    if (!AngleMouse_ResolveAngleFromTwoStraights(&potential, straights[0], straights[1], &p1, &p2, &p3)) {
      PotentialObjsSpec_Rollback(&potential, 0);
      return 0;
    }
    if (!PotentialObjsSpec_Commit(&potential)) return 0;
  }
  // Every failure returns before this point, so the old selection is not cleared for an angle that
  // could not be had.
  DeselectAll();
  for (const GObj p : {p1, p2, p3}) Select(p);
  return 1;
}
