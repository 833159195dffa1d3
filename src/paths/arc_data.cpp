/*
 * Works out, from an arc's five geometry fields, everything that drawing, hit tests and path
 * lengths read. updateSecondaryArcGeometry_UTIL has to run after each change of geometry; it fills
 * in points, pixels, pseudo-angles and bounds, and marks the object undefined when they cannot be
 * had. Arc_VerifyTertiaryConstraints computes the lengths on demand and compares its stamp with
 * the object's change count to skip repeated work. The edge test reads only the pixels, so it
 * depends on the first of these and not on the second.
 */
#include "paths/arc_data.h"

#include <algorithm>
#include <cmath>

#include "gobjdefs/basic_samples.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "paths/arc_kind.h"

namespace {

constexpr double kTwoPi = 6.2831853071796;
constexpr double kFit = 30000;
constexpr double kMaxAngle = 1e6;

// A NaN fails both comparisons, so it counts as unfit too.
bool Fits(double v) { return v >= -kFit && v <= kFit; }
INT_Coord Round(double v) { return static_cast<INT_Coord>(std::floor(v + 0.5)); }

void Undefine(GObj arc) { GObj_Deref(arc)->defined = 0; }

}  // namespace

bool Arc_IsInterior(GObj arc) { return Genus_IsA(GObj_Deref(arc)->genus, ArcInterior_Genus); }
bool Arc_IsSector(GObj arc) { return Genus_IsA(GObj_Deref(arc)->genus, ArcSector_Genus); }

// Clears the defined flag but never sets it: an object that arrives undefined is left untouched.
void updateSecondaryArcGeometry_UTIL(GObj gobj, int fromAngles) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->defined) return;
  ArcData* a = GObj_RecordData<ArcData>(rec);
  if (a->orientation == 0) {
    // A straight arc bounds nothing: an interior read or made straight is undefined.
    if (Genus_IsA(rec->genus, ArcInterior_Genus)) return Undefine(gobj);
    const DPoint p0 = Arc_StraightStart(a), p1 = Arc_StraightEnd(a);
    if (!Fits(p0.x) || !Fits(p0.y) || !Fits(p1.x) || !Fits(p1.y)) return Undefine(gobj);
    a->initialPixel = INT_Point{Round(p0.x), Round(p0.y)};
    a->finalPixel = INT_Point{Round(p1.x), Round(p1.y)};
    rec->bounds = INT_Rect{std::min(a->initialPixel.x, a->finalPixel.x), std::min(a->initialPixel.y, a->finalPixel.y),
                           std::max(a->initialPixel.x, a->finalPixel.x), std::max(a->initialPixel.y, a->finalPixel.y)};
    return;
  }
  const DPoint c = a->centre;
  const double r = a->radius;
  // Angles from outside (a document, a transformation) may lie any number of turns away:
  // they are brought into one turn, and values beyond any sensible number of turns are damage.
  if (!Fits(c.x) || !Fits(c.y) || !Fits(r) || !(r > 0) || !(std::fabs(a->initialAngle) <= kMaxAngle) ||
      !(std::fabs(a->finalAngle) <= kMaxAngle))
    return Undefine(gobj);
  // Each angle lands in [-pi, pi] on its own, so the final one may end up below the initial one: 3
  // and 4 become 3 and about -2.28. The sweep below adds the lost turn back.
  a->initialAngle = std::remainder(a->initialAngle, kTwoPi);
  a->finalAngle = std::remainder(a->finalAngle, kTwoPi);
  a->centrePixel = INT_Point{Round(c.x), Round(c.y)};
  a->radiusPixel = Round(r);
  // Without fromAngles the caller has stored both end points already, and they stay exact instead
  // of taking on rounding from the cosine and sine.
  if (fromAngles) {
    a->initialPoint = DPoint{c.x + r * std::cos(a->initialAngle), c.y + r * std::sin(a->initialAngle)};
    a->finalPoint = DPoint{c.x + r * std::cos(a->finalAngle), c.y + r * std::sin(a->finalAngle)};
  }
  const DPoint i = a->initialPoint, f = a->finalPoint;
  if (!Fits(i.x) || !Fits(i.y) || !Fits(f.x) || !Fits(f.y)) return Undefine(gobj);
  // An end at the centre has no direction, hence no pseudo-angle.
  if ((i.x == c.x && i.y == c.y) || (f.x == c.x && f.y == c.y)) return Undefine(gobj);
  a->initialPixel = INT_Point{Round(i.x), Round(i.y)};
  a->finalPixel = INT_Point{Round(f.x), Round(f.y)};
  a->startOct = OctAngle(&c, &i);
  a->endOct = OctAngle(&c, &f);
  if (a->endOct < a->startOct) a->endOct += 8;
  const double s = a->startOct, e = a->endOct;
  // Centre and radius each fit, but their sum may not: 30000 + 30000 is cut back to 30000.
  const auto clamp = [](double v) { return static_cast<INT_Coord>(std::clamp(std::floor(v + 0.5), -kFit, kFit)); };
  INT_Rect b;
  // Pseudo-angles 0, 2, 4 and 6 are the circle's right, bottom, left and top, and adding 8 is one
  // turn more. A side takes the circle's extreme only if the arc passes it; otherwise the end
  // pixels decide. An arc from 7 to 9 passes 8, so only its right side comes from the radius.
  b.left = (s < 4 && e > 4) || e > 12 ? clamp(c.x - r) : std::min(a->initialPixel.x, a->finalPixel.x);
  b.right = e > 8 ? clamp(c.x + r + 1) : std::max(a->initialPixel.x, a->finalPixel.x);
  b.bottom = (s < 2 && e > 2) || e > 10 ? clamp(c.y + r + 1) : std::max(a->initialPixel.y, a->finalPixel.y);
  b.top = (s < 6 && e > 6) || e > 14 ? clamp(c.y - r) : std::min(a->initialPixel.y, a->finalPixel.y);
  if (Genus_IsA(rec->genus, ArcSector_Genus)) {
    b.left = std::min(b.left, a->centrePixel.x);
    b.right = std::max(b.right, a->centrePixel.x);
    b.top = std::min(b.top, a->centrePixel.y);
    b.bottom = std::max(b.bottom, a->centrePixel.y);
  }
  rec->bounds = b;
  double sweep = std::fmod(a->finalAngle - a->initialAngle, kTwoPi);
  if (sweep < 0) sweep += kTwoPi;
  a->sweep = sweep;
  a->arcLength = r * sweep;
}

void Arc_VerifyTertiaryConstraints(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_AssertFormatted(rec->kind == ArcKind || rec->kind == ArcInteriorKind, 2, rec->kind,
                          "Arc_VerifyTertiaryConstraints() called on a non-arc kind (#%li).");
  ArcData* a = GObj_RecordData<ArcData>(rec);
  if (a->tertiaryStamp == rec->changeCount) return;
  const bool interior = Genus_IsA(rec->genus, ArcInterior_Genus);
  if (a->orientation != 0) {
    double sweep = std::fmod(a->finalAngle - a->initialAngle, kTwoPi);
    if (sweep < 0) sweep += kTwoPi;
    a->sweep = sweep;
    a->arcLength = a->radius * sweep;
    if (Genus_IsA(rec->genus, ArcSegment_Genus))
      a->edgeLength = 0.5 * std::hypot(a->radius * (std::sin(a->initialAngle) - std::sin(a->finalAngle)),
                                       a->radius * (std::cos(a->initialAngle) - std::cos(a->finalAngle)));
    else
      a->edgeLength = interior ? a->radius : 0;
    // An interior's path is one edge, the arc, then another edge; a segment's chord is halved to
    // give two equal edges. A sector of radius 100 and sweep 1 has length 300, with its arc
    // between 1/3 and 2/3 of the path.
    a->pathLength = 2 * a->edgeLength + a->arcLength;
  } else {
    const DPoint p0 = Arc_StraightStart(a), p1 = Arc_StraightEnd(a);
    a->sweep = 0;
    a->arcLength = std::hypot(p1.x - p0.x, p1.y - p0.y);
    a->edgeLength = 0;
    a->pathLength = a->arcLength;
  }
  if (a->pathLength > 0) {
    a->arcStart = a->edgeLength / a->pathLength;
  } else {
    a->arcStart = 0;
    if (interior) Porvane_Assert(0, 1, "Arc_VerifyTertiaryConstraints found 0 perimeter for an arc interior.");
  }
  a->arcEnd = 1 - a->arcStart;
  a->tertiaryStamp = rec->changeCount;
}

int ArcInterior_IsEdgeHit(INT_Point point, GObj interior) {
  if (Arc_IsHit(point, interior)) return 1;
  const ArcData* a = Arc_Data(interior);
  if (a->orientation == 0) return 0;
  if (Arc_IsSector(interior))
    return isPointNearSegment_UTIL(a->initialPixel, a->centrePixel, point, 1) ||
           isPointNearSegment_UTIL(a->centrePixel, a->finalPixel, point, 1);
  return isPointNearSegment_UTIL(a->initialPixel, a->finalPixel, point, 1);
}
