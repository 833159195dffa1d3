// Hit testing walks the drawing layers from 11 down to 1 and each layer's ring backwards, so
// the object drawn last is tried first. A layer's walk starts after its last selected object,
// so that clicking again at the same place goes down through the objects stacked there and
// wraps back to the top. The walk allocates nothing and tests bounds before the kind's own
// hit test, and that before the caller's post-filter: it runs on every mouse move.
//
// The only state kept between calls is the last potential intersection found.
#include "select/gobj_hit.h"

#include <cmath>

#include "calc/parameter.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/polygon_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "mfs/merge_text.h"
#include "paths/arc_data.h"
#include "paths/path_pair.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/intersections.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

namespace {

// Answers a mouse point with an object and flags that tell where on it the point lies. GObjectHit
// tries the objects layer by layer and stops at the first layer with a hit; labels and tick labels
// come last, and only for callers that ask for the flags. When the object hit is a path,
// findPotentialIntersections looks for a second path under the same point, and
// isPotentialIntersection stores where they meet in gLastIntersection. GObjHit_GetLastResult reads
// that store, so its answer belongs to the latest search that succeeded.
constexpr int32_t kTopLayer = 11;
constexpr int32_t kButtonLayer = 9;  // always walked from its head
constexpr int32_t kAxisLayer = 4;
// Role 30 is bit 5 here, since the bits count from role 25, so the mask is 32.
constexpr int32_t kSteppedToolRoleBit = 1 << (30 - 25);  // temporary role 30
// The kinds a potential intersection is looked for among, in the order their layers are searched.
constexpr int32_t kIntersectionKinds[] = {ArcKind, ArcInteriorKind, CircleInteriorKind, PolygonKind,
                                          StraightKind, CircleKind, AxisKind};

// Written as a whole and only when a meeting is accepted. A search that finds nothing leaves the
// earlier pair in place, so the intersection flag, not this record, tells whether the current
// point has one.
struct LastIntersection {
  GObj first = kNullMemRef;
  GObj second = kNullMemRef;
  int32_t relation = 0;
  DPoint point{0, 0};
};
LastIntersection gLastIntersection;

// The test shared by object hits and the label fallback. A speculative object is refused unless it
// carries the stepped-tool role, and a genus of 0 in the filter accepts any genus.
bool IsEligible(GObj gobj, const GObjHitFilter* filter) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->defined || rec->hidden || rec->hitExcluded) return false;
  if ((rec->appearance & kGObjAppearance_Speculative) && !(rec->roleBits & kSteppedToolRoleBit)) return false;
  return !(filter && filter->genus && !Genus_IsA(rec->genus, filter->genus));
}

// The procedure is tested before filter->userData is read, and an empty one rejects nothing.
// Callers take the procedure from the filter itself, so the filter is not null here.
bool Filtered(GObjHitFilterProc proc, GObj gobj, INT_Point point, const GObjHitFilter* filter) {
  return proc && !proc(gobj, point, filter->userData);
}

// An object the arrow cannot select can still react to the mouse in parts of itself: the face of
// an action button, a parameter's inline edit frame, or a trackable component of merged text.
// Elsewhere on it the point passes through to whatever lies below.
int regionHittableEvenIfArrowUnselectable(GObj gobj, INT_Point point) {
  const int32_t kind = GObj_Deref(gobj)->kind;
  if (kind == ActionKind && ActionButton_PointInButton(gobj, point)) return 1;
  int32_t part = 0;
  if (kind == ExpressionKind && MetaTextGObj_MouseInInlineEditFrame(gobj, point, &part)) {
    Porvane_Assert(IsActualParameter(gobj), 1,
                   "regionHittableEvenIfArrowUnselectable(): We currently assume all InlineEditFrames are "
                   "parameter-specific.");
    return 1;
  }
  GObj provider = kNullMemRef;
  int32_t component = 0;
  return isInTrackableMergedTextComponent(gobj, point, &provider, &component);
}

// The tests run in a fixed order. The pre-filter comes before the bounds test, so it is also asked
// about objects far from the point and should stay cheap. The post-filter is asked only about
// objects that the kind's own test has accepted.
bool IsHit(GObj gobj, INT_Point point, const INT_Rect& hitRect, int allowArrowUnselectable,
           const GObjHitFilter* filter) {
  if (!IsEligible(gobj, filter)) return false;
  if (filter && Filtered(filter->preFilter, gobj, point, filter)) return false;
  const GObjRecord* rec = GObj_Deref(gobj);
  // The bounds are compared with the widened rectangle rather than the bare point, so a thin line
  // just beside the mouse still reaches its kind's own test.
  if (!RectsIntersect_UTIL(&rec->bounds, &hitRect)) return false;
  if (!allowArrowUnselectable && !rec->arrowSelectable && !regionHittableEvenIfArrowUnselectable(gobj, point))
    return false;
  const GObjIsHitProc isHit = GObjKind_Row(rec->kind).isHit;
  if (!isHit || !isHit(point, gobj)) return false;
  return !(filter && Filtered(filter->postFilter, gobj, point, filter));
}

// A fallback hit (a label or a tick label) stands only when the filters let it.
bool FallbackStands(GObj gobj, INT_Point point, const GObjHitFilter* filter) {
  if (!IsEligible(gobj, filter)) return false;
  return !(filter && (Filtered(filter->preFilter, gobj, point, filter) ||
                      Filtered(filter->postFilter, gobj, point, filter)));
}

// Where the walk of a layer starts: after its last selected object, except in the button layer.
GObj WalkStart(int32_t layer) {
  const GObj last = layer == kButtonLayer ? kNullMemRef : gSketch->lastSelectedInLayer[layer];
  return last ? last : gSketch->layerHeads[layer];
}

GObj Previous(GObj g) { return GObj_Deref(g)->prevInLayer; }

// For the point (100, 50) and a tolerance of 6 this gives left 94, top 44, right 106 and bottom
// 56. The additions clamp, so a point near the edge of the coordinate range does not wrap round to
// the other side.
INT_Rect HitRectAround(INT_Point point, int32_t t) {
  return INT_Rect{AddCoordClamped_UTIL(point.x, -t), AddCoordClamped_UTIL(point.y, -t), AddCoordClamped_UTIL(point.x, t),
                  AddCoordClamped_UTIL(point.y, t)};
}

// The axis whose tick labels lie under the point, searched in the axes' layer only.
GObj FindTickLabelAt(INT_Point point) {
  const GObj start = WalkStart(kAxisLayer);
  if (!start) return kNullMemRef;
  GObj g = Previous(start);
  for (;;) {
    const GObjRecord* rec = GObj_Deref(g);
    double value = 0, offset = 0;
    // The bounds are tested against the bare point, without the hit tolerance, before the costlier
    // tick label match. The value and offset that the match reports are not used here.
    if (rec->kind == AxisKind && rec->defined && !rec->hidden && PtInRect_UTIL(point, &rec->bounds) &&
        AxisKind_TickLabelHitMatches(g, point, &value, &offset))
      return g;
    if (g == start) return kNullMemRef;
    g = Previous(g);
  }
}

bool IsStraightLike(GObj gobj, StraightGeom* geom, int32_t* genus) {
  return GetStraightGeomStruct_UTIL(gobj, geom, genus, nullptr) != 0;
}

// Whether the intersection lies within magnetism + 3 pixels of the point on both axes.
bool Counts(const DPoint& x, INT_Point point) {
  // The reach is truncated after adding 3, and the meeting point is truncated before it is
  // compared. With a magnetism of 4.5 the reach is 7, so for a mouse at x = 98 a meeting at 105.9
  // counts as 105 and passes, while one at 106.0 does not.
  const double reach = std::trunc(Sketch_GetSelectionMagnetism() + 3);
  return std::fabs(std::trunc(x.x) - point.x) <= reach && std::fabs(std::trunc(x.y) - point.y) <= reach;
}

double SquaredDistance(const DPoint& x, INT_Point point) {
  const double dx = x.x - point.x, dy = x.y - point.y;
  return dx * dx + dy * dy;
}

// Whether the object hit and the candidate meet near the point; the meeting becomes the last
// intersection result.
bool isPotentialIntersection(INT_Point point, GObj gobj, GObj candidate) {
  GObj a = gobj, b = candidate;
  // Pairs that need the approximate path method are handled first. The call works on copies
  // because it may swap the two, and the stored pair must keep the order it settled on. Once a
  // pair is taken here the result is final: a miss does not fall through to the exact geometry
  // below.
  if (PathPair_OrderAndCheckIntersectable(&a, &b)) {
    const DPoint at{static_cast<double>(point.x), static_cast<double>(point.y)};
    DPoint x{0, 0};
    if (!Path_GetNearestStitchIntersection(a, b, &at, &x) || !Counts(x, point)) return false;
    gLastIntersection = LastIntersection{a, b, InterApproxPathStitchedPath_C, x};
    return true;
  }

  const int32_t hitKind = GObj_Deref(gobj)->kind;
  // A circle or arc that was hit goes second. A straight object paired with it therefore comes
  // first, whichever of the two the mouse hit, and the stored pair has the order straight, then
  // circle. For two circles the one hit is second.
  const bool hitSecond = hitKind == CircleKind || hitKind == ArcKind;
  const GObj first = hitSecond ? candidate : gobj;
  const GObj second = hitSecond ? gobj : candidate;
  StraightGeom s1{}, s2{};
  int32_t g1 = 0, g2 = 0;
  const bool straight1 = IsStraightLike(first, &s1, &g1);
  const bool straight2 = IsStraightLike(second, &s2, &g2);
  // Circle geometry is looked at only when the object is not straight, so each object falls into
  // one class at most and the branches below cannot overlap.
  const bool curved1 = !straight1 && GObj_HasCircleGeom(first);
  const bool curved2 = !straight2 && GObj_HasCircleGeom(second);

  DPoint xa{0, 0}, xb{0, 0};
  bool countsA = false, countsB = false;
  int32_t relationA = 0, relationB = 0;
  if (straight1 && straight2) {
    countsA = Geom_IntersectStraights_UTIL(&s1, g1, &s2, g2, &xa, nullptr) && Counts(xa, point);
    relationA = InterLL_C;
  } else if ((straight1 && curved2) || (curved1 && straight2)) {
    const StraightGeom& s = straight1 ? s1 : s2;
    const int32_t genus = straight1 ? g1 : g2;
    const GObj circle = straight1 ? second : first;
    // A straight object and a circle can meet twice, and the sign 1 or -1 picks the meeting. Each
    // one has its own relation, so the caller can later build exactly the point that was near the
    // mouse.
    countsA = Geom_IntersectStraightCircle_UTIL(&s, genus, circle, 1, &xa, nullptr) && Counts(xa, point);
    countsB = Geom_IntersectStraightCircle_UTIL(&s, genus, circle, -1, &xb, nullptr) && Counts(xb, point);
    relationA = InterLCA_C;
    relationB = InterLCB_C;
  } else {
    Porvane_Assert(curved1 && curved2, 2, "isPotentialIntersection has a logical flaw.");
    countsA = Geom_IntersectCircleCircle_UTIL(first, second, 1, &xa) && Counts(xa, point);
    countsB = Geom_IntersectCircleCircle_UTIL(first, second, -1, &xb) && Counts(xb, point);
    relationA = InterCCA_C;
    relationB = InterCCB_C;
  }
  if (!countsA && !countsB) return false;
  // When both meetings are in reach the nearer one wins, and a tie goes to the first. With squared
  // distances of 25 for A and 9 for B, B is taken. Squares are enough for comparing, so no root is
  // needed.
  const bool takeB = !countsA || (countsB && SquaredDistance(xb, point) < SquaredDistance(xa, point));
  gLastIntersection = LastIntersection{first, second, takeB ? relationB : relationA, takeB ? xb : xa};
  return true;
}

// Stops at the first acceptable meeting rather than comparing all candidates for the nearest. The
// object already hit is skipped, and a candidate must itself be under the point, so both paths
// pass close to the mouse.
bool findPotentialIntersections(INT_Point point, const INT_Rect& hitRect, GObj gobj,
                                GObjIntersectionFilterProc filter, int32_t userData) {
  Porvane_Assert(GObjKind_IsIntersectable(GObj_Deref(gobj)->kind, gobj), 2,
                 "findPotentialIntersections() called with an unintersectable GObj.");
  bool searched[kSketchLayerCount] = {};
  for (const int32_t kind : kIntersectionKinds) {
    const int32_t layer = GObjKind_Row(kind).drawingLayer;
    // Several kinds may share a drawing layer. The inner loop looks at every object of the layer
    // whatever its kind, so a second visit would only repeat the work.
    if (layer < 0 || layer >= kSketchLayerCount || searched[layer]) continue;
    searched[layer] = true;
    const GObj head = gSketch->layerHeads[layer];
    if (!head) continue;
    GObj g = head;
    // The layer is a ring, so the walk ends on returning to the head instead of at a null link.
    // The body runs before the test, which lets a ring of one object be examined.
    do {
      const GObjRecord* rec = GObj_Deref(g);
      const GObjIsHitProc isHit = GObjKind_Row(rec->kind).isHit;
      if (g != gobj && rec->defined && !rec->hidden && !rec->hitExcluded && GObjKind_IsIntersectable(rec->kind, g) &&
          RectsIntersect_UTIL(&rec->bounds, &hitRect) && isHit && isHit(point, g) &&
          (!filter || filter(g, gobj, userData)) && isPotentialIntersection(point, gobj, g))
        return true;
      g = rec->nextInLayer;
    } while (g != head);
  }
  return false;
}

}  // namespace

// The sum is truncated, not each part: an extent of 2.5 and a magnetism of 4.5 give 7.
int32_t GObjHit_Tolerance() { return static_cast<int32_t>(gMaxStyleExtent + Sketch_GetSelectionMagnetism()); }

// For straight objects, circles, axes, arcs and point samplers the path flag is set without
// testing the point, so the caller must already know that the object was hit. Interiors and
// polygons do test it, because a hit inside them need not be on the edge; they are not searched
// for intersections.
uint8_t GObjectHit_DetermineOnGObjSubregions(GObj gobj, INT_Point point, const INT_Rect* hitRect,
                                             GObjIntersectionFilterProc filter, int32_t userData) {
  const int32_t kind = GObj_Deref(gobj)->kind;
  switch (kind) {
    case SamplerKind:
      // A locus or plot of points is a path; a locus of other shapes is not.
      if (Sampler_Data(gobj)->sampledKind != PointKind) return 0;
      [[fallthrough]];
    case StraightKind:
    case CircleKind:
    case AxisKind:
    case ArcKind: {
      uint8_t flags = kSubregion_OnPath;
      if (!GObjKind_IsIntersectable(kind, gobj)) return flags;
      const int32_t t = GObjHit_Tolerance();
      const INT_Rect expected = HitRectAround(point, t);
      // A rectangle passed in must equal the one computed from the point. Otherwise the object and
      // the second path would be sought with different tolerances.
      if (hitRect) {
        Porvane_Assert(hitRect->left == expected.left, 1, "GObjectHit_DetermineOnGObjSubregions() finds bad caller hitRect.");
        Porvane_Assert(hitRect->top == expected.top, 1, "GObjectHit_DetermineOnGObjSubregions() finds bad caller hitRect.");
        Porvane_Assert(hitRect->right == expected.right, 1, "GObjectHit_DetermineOnGObjSubregions() finds bad caller hitRect.");
        Porvane_Assert(hitRect->bottom == expected.bottom, 1,
                       "GObjectHit_DetermineOnGObjSubregions() finds bad caller hitRect.");
      }
      if (findPotentialIntersections(point, hitRect ? *hitRect : expected, gobj, filter, userData))
        flags |= kSubregion_AtIntersection;
      return flags;
    }
    case PolygonKind: return PolygonPath_IsEdgeHit(point, gobj) ? kSubregion_OnPath : 0;
    case ArcInteriorKind: return ArcInterior_IsEdgeHit(point, gobj) ? kSubregion_OnPath : 0;
    case CircleInteriorKind: return CircleKind_isHit(point, gobj) ? kSubregion_OnPath : 0;
    default: return 0;
  }
}

GObj GObjectHit(INT_Point point, GObj* outSelected, int allowArrowUnselectable, uint8_t* outSubregion,
                const GObjHitFilter* filter) {
  if (outSubregion) *outSubregion = 0;
  if (outSelected) *outSelected = kNullMemRef;
  const INT_Rect hitRect = HitRectAround(point, GObjHit_Tolerance());
  // With nothing selected there is no selected object to find, so the walk can end at the first
  // hit.
  const bool wantSelected = outSelected && gSketch->selectionHead;

  for (int32_t layer = kTopLayer; layer >= 1; --layer) {
    const GObj start = WalkStart(layer);
    if (!start) continue;
    GObj result = kNullMemRef;
    GObj g = Previous(start);
    for (;;) {
      if (IsHit(g, point, hitRect, allowArrowUnselectable, filter)) {
        const bool selected = GObj_Deref(g)->nextSelected != kGObjUnlinked;
        // Only the first hit becomes the result and has its flags worked out. A selected object
        // found further on in the layer goes to outSelected and changes neither.
        if (!result) {
          result = g;
          if (outSubregion)
            *outSubregion = GObjectHit_DetermineOnGObjSubregions(g, point, &hitRect,
                                                                 filter ? filter->intersectionFilter : nullptr,
                                                                 filter ? filter->userData : 0);
          if (!wantSelected) return result;
        }
        if (selected) {
          *outSelected = g;
          return result;
        }
      }
      // The start object is tested before this check, so it gets its turn at the end of the round.
      if (g == start) break;
      g = Previous(g);
    }
    // Lower layers are not searched once this one has a result, even if no selected object was
    // found in it.
    if (result) return result;
  }

  if (outSelected) *outSelected = kNullMemRef;
  // Without outSubregion the caller could not tell a label hit from a hit on the object itself, so
  // labels are left out.
  if (!outSubregion) return kNullMemRef;
  GObj fallback = GObjHit_FindLabelAt(point);
  uint8_t subregion = kSubregion_OnLabel;
  if (!fallback) {
    fallback = FindTickLabelAt(point);
    subregion = kSubregion_OnTickLabel;
  }
  // The searches above take no filter, so their single find is checked here. If it is refused the
  // answer is none, and the flags keep the 0 set at the start.
  if (!fallback || !FallbackStands(fallback, point, filter)) return kNullMemRef;
  *outSubregion = subregion;
  return fallback;
}

// Uses the same walk order as GObjectHit, so repeated clicks also step through overlapping labels.
// The label's rectangle must contain the point exactly, with no tolerance added.
GObj GObjHit_FindLabelAt(INT_Point point) {
  for (int32_t layer = kTopLayer; layer >= 1; --layer) {
    const GObj start = WalkStart(layer);
    if (!start) continue;
    GObj g = Previous(start);
    for (;;) {
      const GObjRecord* rec = GObj_Deref(g);
      const GObjFlagProc allowed = GObjKind_Row(rec->kind).labelAllowed;
      INT_Rect label;
      // Label_GetRect has to succeed before the rectangle is read, since the variable starts out
      // unset.
      if (rec->defined && !rec->hidden && allowed && allowed(g) && Label_GetRect(g, &label) &&
          PtInRect_UTIL(point, &label))
        return g;
      if (g == start) break;
      g = Previous(g);
    }
  }
  return kNullMemRef;
}

// Reading does not clear the record, and before the first find it holds null objects, relation 0
// and the origin.
void GObjHit_GetLastResult(GObj* outFirst, GObj* outSecond, int32_t* outRelation, DPoint* outPoint) {
  if (outFirst) *outFirst = gLastIntersection.first;
  if (outSecond) *outSecond = gLastIntersection.second;
  if (outRelation) *outRelation = gLastIntersection.relation;
  if (outPoint) *outPoint = gLastIntersection.point;
}
