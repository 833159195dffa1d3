// The arc kinds. Hit tests run on every mouse move and work on the pixel geometry that the
// secondary computation keeps; the constructions work on doubles.
#include "paths/arc_kind.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/print_scale.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_debug.h"
#include "gobjdefs/point_kind.h"
#include "graphing/style_metrics.h"
#include "paths/arc_data.h"
#include "porvane/byte_order.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kSame = 1e-7;
constexpr double kLimit = 30000;
constexpr int32_t kGeomOffset = static_cast<int32_t>(kGObjHeaderBytes + offsetof(ArcData, centre));

void Undefine(GObj gobj) { GObj_Deref(gobj)->defined = 0; }

bool PointOf(GObj g, DPoint* at) {
  if (!g) return false;
  const GObjRecord* rec = GObj_Deref(g);
  if (rec->kind != PointKind) return false;
  *at = GObj_RecordData<PointData>(rec)->location;
  return true;
}

bool Same(const DPoint& a, const DPoint& b) { return std::fabs(a.x - b.x) < kSame && std::fabs(a.y - b.y) < kSame; }
double AngleOf(const DPoint& c, const DPoint& p) { return std::atan2(p.y - c.y, p.x - c.x); }
double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

int32_t PenWidthOf(GObj arc) {
  return static_cast<int32_t>(std::ceil(LineWeightMetrics_Row(GObj_Deref(arc)->width).penWidth));
}

// The point's pseudo-angle about the arc's centre, raised into the arc's range.
bool OctWithin(const ArcData* a, double x, double y) {
  const DPoint c{static_cast<double>(a->centrePixel.x), static_cast<double>(a->centrePixel.y)};
  const DPoint p{x, y};
  // The centre has no pseudo-angle; ArcInterior_IsHit accepts it separately for a sector.
  if (p.x == c.x && p.y == c.y) return false;
  double o = OctAngle(&c, &p);
  // With startOct 7 and endOct 9, a point at 0.5 is raised to 8.5 and lies within, while one at 3
  // becomes 11 and does not.
  if (o < a->startOct) o += 8;
  return o <= a->endOct;
}

// Which side of the chord from the initial to the final pixel the point lies on, as the sign
// of the cross product; the arc's own side is that of its middle.
double ChordSide(const ArcData* a, double x, double y) {
  return Cross(a->finalPixel.x - a->initialPixel.x, a->finalPixel.y - a->initialPixel.y, x - a->initialPixel.x,
               y - a->initialPixel.y);
}
// Going half the sweep on from the initial angle also finds the right side for an arc of more than
// half a turn. The secondary computation sets the sweep, so the lazy lengths need not be brought
// up to date first.
double ArcSide(const ArcData* a) {
  const double mid = a->initialAngle + a->sweep / 2;
  return ChordSide(a, a->centre.x + a->radius * std::cos(mid), a->centre.y + a->radius * std::sin(mid));
}

// d1 and d2 tell on which sides of line AB the points C and D lie, d3 and d4 the same for A and B
// about CD. A mere touch, where one of them is zero, counts as crossing; segments on one common
// line do not.
bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const double d1 = Cross(bx - ax, by - ay, cx - ax, cy - ay), d2 = Cross(bx - ax, by - ay, dx - ax, dy - ay);
  const double d3 = Cross(dx - cx, dy - cy, ax - cx, ay - cy), d4 = Cross(dx - cx, dy - cy, bx - cx, by - cy);
  return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
         !(d1 == 0 && d2 == 0);
}

bool InRect(const INT_Rect* r, double x, double y) { return x >= r->left && x <= r->right && y >= r->top && y <= r->bottom; }

bool SegmentMeetsRect(const INT_Rect* r, INT_Point a, INT_Point b) {
  if (InRect(r, a.x, a.y) || InRect(r, b.x, b.y)) return true;
  const double l = r->left, t = r->top, rt = r->right, bm = r->bottom;
  return SegmentsCross(a.x, a.y, b.x, b.y, l, t, rt, t) || SegmentsCross(a.x, a.y, b.x, b.y, rt, t, rt, bm) ||
         SegmentsCross(a.x, a.y, b.x, b.y, rt, bm, l, bm) || SegmentsCross(a.x, a.y, b.x, b.y, l, bm, l, t);
}

// The external form keeps the orientation in 16 bits at byte 40, right after the five doubles.
// Reading clears the whole block first, so the reserved field is zero, and widens through int16_t
// so that 0xFFFF comes back as -1 and not as 65535.
int32_t ArcGeomConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec*) {
  if (fromExternal) {
    auto* out = static_cast<uint8_t*>(destination);
    std::memset(out, 0, kArcGeomBytes);
    Archive_ConvertDoubles(out, source, 5, 1);
    const int32_t orientation = static_cast<int16_t>(LE_Get16(static_cast<const uint8_t*>(source) + 40));
    std::memcpy(out + offsetof(ArcData, orientation), &orientation, sizeof orientation);
    return 0;
  }
  auto* out = static_cast<uint8_t*>(destination);
  Archive_ConvertDoubles(out, source, 5, 0);
  int32_t orientation = 0;
  std::memcpy(&orientation, static_cast<const uint8_t*>(source) + offsetof(ArcData, orientation), sizeof orientation);
  LE_Put16(out + 40, static_cast<uint16_t>(static_cast<int16_t>(orientation)));
  return 0;
}

// After geometry is read into a live arc: the ends follow from the angles (the archive keeps
// no points), and an orientation other than -1, 0 or 1 is damage.
void AfterGeometryRead(GObj arc) {
  ArcData* a = Arc_Data(arc);
  if (a->orientation < -1 || a->orientation > 1) return Undefine(arc);
  // One behind the change count, so that the next Arc_VerifyTertiaryConstraints recomputes the
  // lengths instead of keeping those of the replaced geometry.
  a->tertiaryStamp = GObj_Deref(arc)->changeCount - 1;
  updateSecondaryArcGeometry_UTIL(arc, 1);
}

// The renderer takes the object itself, so the live record holds page coordinates during the call
// and gets its own data back afterwards. The bounds are saved separately because they lie in the
// object header, outside ArcData.
void PrintArc(OS_DrawingWindow* window, GObj arc, void (*render)(OS_DrawingWindow*, uint32_t)) {
  const ArcData saved = *Arc_Data(arc);
  const INT_Rect bounds = GObj_Deref(arc)->bounds;
  ArcData* a = Arc_Data(arc);
  if (a->orientation != 0) {
    Print_MapPointToPage(&a->centre);
    a->radius *= Print_GetScale();
  } else {
    DPoint p0 = Arc_StraightStart(a), p1 = Arc_StraightEnd(a);
    Print_MapPointToPage(&p0);
    Print_MapPointToPage(&p1);
    Arc_SetStraightEnds(a, p0, p1);
  }
  updateSecondaryArcGeometry_UTIL(arc, 1);
  render(window, arc);
  *Arc_Data(arc) = saved;
  GObj_Deref(arc)->bounds = bounds;
}

}  // namespace

// The first parent supplies only the centre. The radius is the distance from there to the second
// parent, and the third parent, which may lie off the circle, is moved onto it along its ray from
// the centre. With centre (0, 0), second parent (100, 0) and third (0, 50), the radius is 100 and
// q is (0, 100).
void ArcOnCircleConstraint(GObj arc, const GObj* parents) {
  const GObj first = parents[0];
  DPoint o{}, p1{}, p2{};
  const GObjRecord* f = first ? GObj_Deref(first) : nullptr;
  if (f && (f->kind == CircleKind || f->kind == CircleInteriorKind)) {
    o = GObj_RecordData<CircleData>(f)->geom.center;
  } else if (!PointOf(first, &o)) {
    Porvane_Assert(0, 2, "ArcOnCircleConstraint found unexpected first parent.");
    return Undefine(arc);
  }
  if (!PointOf(parents[1], &p1)) {
    Porvane_Assert(0, 2, "ArcOnCircleConstraint found unexpected second parent.");
    return Undefine(arc);
  }
  if (!PointOf(parents[2], &p2)) {
    Porvane_Assert(0, 2, "ArcOnCircleConstraint found unexpected third parent.");
    return Undefine(arc);
  }
  const double radius = std::hypot(p1.x - o.x, p1.y - o.y), d = std::hypot(p2.x - o.x, p2.y - o.y);
  // Keeps the division below from dividing by zero; degenerate positions undefine the arc without
  // an assertion.
  if (!(d > 0) || !(radius > 0)) return Undefine(arc);
  const DPoint q{o.x + (p2.x - o.x) * radius / d, o.y + (p2.y - o.y) * radius / d};
  if (Same(q, p1) || Same(q, o) || Same(p1, o)) return Undefine(arc);
  ArcData* a = Arc_Data(arc);
  a->centre = o;
  a->radius = radius;
  // Orientation -1 starts the path at the final point, the second parent, and runs it against
  // increasing angles. In the example above the initial angle is pi/2 and the final one 0, so the
  // sweep is 3 pi/2.
  a->finalAngle = AngleOf(o, p1);
  a->initialAngle = AngleOf(o, q);
  a->orientation = -1;
  a->initialPoint = q;
  a->finalPoint = p1;
  updateSecondaryArcGeometry_UTIL(arc, 0);
}

void Arc3PointsConstraint(GObj arc, const GObj* parents) {
  DPoint p{}, q{}, r{};
  if (!PointOf(parents[0], &p) || !PointOf(parents[1], &q) || !PointOf(parents[2], &r)) return Undefine(arc);
  if ((p.x - r.x) * (p.x - r.x) + (p.y - r.y) * (p.y - r.y) < 4e-4) return Undefine(arc);
  // The sign tells which way P, Q and R go round, and a value near zero means they are collinear.
  // For (100, 0), (0, 100) and (-100, 0) it is 20000, which gives orientation 1.
  const double turn = (q.y - r.y) * (p.x - r.x) - (q.x - r.x) * (p.y - r.y);
  int32_t orientation = std::fabs(turn) < 4e-4 ? 0 : turn > 0 ? 1 : -1;
  ArcData* a = Arc_Data(arc);
  if (orientation != 0) {
    // The centre by the determinant form, relative to R: slopes of the bisectors would need
    // a sentinel for vertical ones, which a real slope can equal while the user drags.
    const double px = p.x - r.x, py = p.y - r.y, qx = q.x - r.x, qy = q.y - r.y;
    // This equals twice turn, so it is at least 8e-4 in size here and never divides by zero. The
    // same three points give 40000, the centre (0, 0) and the radius 100.
    const double d = 2 * (px * qy - py * qx);
    const double pp = px * px + py * py, qq = qx * qx + qy * qy;
    const DPoint centre{r.x + (qy * pp - py * qq) / d, r.y + (px * qq - qx * pp) / d};
    const double radius = std::hypot(p.x - centre.x, p.y - centre.y);
    if (!(radius <= kLimit) || !(std::fabs(centre.x) <= kLimit) || !(std::fabs(centre.y) <= kLimit)) {
      orientation = 0;
    } else {
      a->centre = centre;
      a->radius = radius;
      a->initialAngle = AngleOf(centre, p);
      a->finalAngle = AngleOf(centre, r);
      // Angles increase from the initial to the final end whichever way the path runs, so with -1
      // the initial end is R, as for the points below.
      if (orientation == -1) std::swap(a->initialAngle, a->finalAngle);
    }
  }
  if (orientation == 0) {
    // Q must lie strictly between the ends, or the straight piece from P to R would not contain
    // it. The x coordinates decide unless P and Q are within 0.5 of each other there. With x at 0,
    // 50 and 100 the product is 2500 and passes; with Q at 150 it is -7500 and the arc is
    // undefined.
    const bool between = std::fabs(p.x - q.x) < 0.5 ? (p.y - q.y) * (q.y - r.y) > 0 : (q.x - r.x) * (p.x - q.x) > 0;
    if (!between) return Undefine(arc);
    Arc_SetStraightEnds(a, p, r);
    a->finalAngle = 0;
  }
  a->orientation = orientation;
  a->initialPoint = orientation == -1 ? r : p;
  a->finalPoint = orientation == -1 ? p : r;
  updateSecondaryArcGeometry_UTIL(arc, 0);
}

void ArcInteriorConstraint(GObj interior, const GObj* parents) {
  const GObj arc = parents[0];
  if (!arc || GObj_Deref(arc)->kind != ArcKind || Arc_Data(arc)->orientation == 0) return Undefine(interior);
  const ArcData* from = Arc_Data(arc);
  ArcData* to = Arc_Data(interior);
  to->centre = from->centre;
  to->radius = from->radius;
  to->initialAngle = from->initialAngle;
  to->finalAngle = from->finalAngle;
  to->orientation = from->orientation;
  to->initialPoint = from->initialPoint;
  to->finalPoint = from->finalPoint;
  updateSecondaryArcGeometry_UTIL(interior, 0);
}

int ArcKind_postAllocInit(GObj arc, void*) {
  if (!arc) return 1;
  Arc_Data(arc)->tertiaryStamp = GObj_Deref(arc)->changeCount - 1;
  return 1;
}

void ArcKind_DEBUG_Describe(int32_t logFile, GObj arc) {
  Log_WriteString(logFile, "Arc ");
  if (!GObj_Deref(arc)->defined) return;
  const ArcData* a = Arc_Data(arc);
  Log_WriteString(logFile, "[");
  GObj_DEBUG_PrintPoint(logFile, a->centre.x, a->centre.y);
  const double whole = std::trunc(a->radius);
  // A radius beyond the limits, or a NaN, is written as 0, because converting it to an integer
  // could be undefined. For a straight arc this number is its end's x.
  Log_WriteLong(logFile, whole > -2e9 && whole < 2e9 ? static_cast<long>(whole) : 0, " Radius:%ld");
  Log_WriteString(logFile, "] ");
}

void ArcKind_PrintProc(OS_DrawingWindow* window, GObj arc, OutputContext*) { PrintArc(window, arc, OS_Render_Arc); }
void ArcInteriorKind_PrintProc(OS_DrawingWindow* window, GObj interior, OutputContext*) {
  PrintArc(window, interior, OS_Render_ArcInterior);
}

int Arc_IsHit(INT_Point point, GObj arc) {
  const ArcData* a = Arc_Data(arc);
  const int32_t w = PenWidthOf(arc);
  // A straight arc is the segment between its ends, not the whole line through them.
  if (a->orientation == 0) return isPointNearSegment_UTIL(a->initialPixel, a->finalPixel, point, w);
  if (!Circle_IsPointNearCircumference_UTIL(point, a->centrePixel, a->radiusPixel, w)) return 0;
  return OctWithin(a, point.x, point.y) ? 1 : 0;
}

int ArcInterior_IsHit(INT_Point point, GObj interior) {
  const ArcData* a = Arc_Data(interior);
  if (a->orientation == 0) return 0;
  const double ex = point.x - a->centrePixel.x, ey = point.y - a->centrePixel.y;
  if (ex * ex + ey * ey > static_cast<double>(a->radiusPixel) * a->radiusPixel) return 0;
  if (Arc_IsSector(interior)) return (ex == 0 && ey == 0) || OctWithin(a, point.x, point.y) ? 1 : 0;
  // Both signs must agree strictly, so a point on the chord itself misses. With centre (0, 0),
  // initial end (100, 0) and final end (0, 100), the arc's middle gives about -4142 and the centre
  // 10000, so the centre is outside the segment.
  const double side = ChordSide(a, point.x, point.y), arcSide = ArcSide(a);
  return (side > 0 && arcSide > 0) || (side < 0 && arcSide < 0) ? 1 : 0;
}

int Arc_IntersectsRect(const INT_Rect* rect, GObj arc) {
  const ArcData* a = Arc_Data(arc);
  const bool interior = Arc_IsInterior(arc);
  if (a->orientation == 0) return !interior && SegmentMeetsRect(rect, a->initialPixel, a->finalPixel) ? 1 : 0;
  const double cx = a->centrePixel.x, cy = a->centrePixel.y, r = a->radiusPixel;
  // This is the rectangle's nearest point to the centre; at a distance of r or more, the rectangle
  // at most touches the circle and is rejected. std::clamp requires left <= right and top <=
  // bottom.
  const double nx = std::clamp<double>(cx, rect->left, rect->right), ny = std::clamp<double>(cy, rect->top, rect->bottom);
  if ((nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) >= r * r) return 0;
  if (InRect(rect, a->initialPixel.x, a->initialPixel.y) || InRect(rect, a->finalPixel.x, a->finalPixel.y)) return 1;
  const double xs[2] = {static_cast<double>(rect->left), static_cast<double>(rect->right)};
  const double ys[2] = {static_cast<double>(rect->top), static_cast<double>(rect->bottom)};
  if (!interior) {
    // A disc is convex, so four corners inside it put the whole rectangle inside, where it cannot
    // reach the circle. An interior has to go on, since the rectangle may lie in its area.
    bool allInside = true;
    for (double x : xs)
      for (double y : ys) allInside = allInside && (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    if (allInside) return 0;
  }
  // Where the circle crosses each edge.
  for (double x : xs) {
    const double d = x - cx;
    // The edge's line misses the circle, and the root below would be of a negative number. With r
    // 100 and d 60, h is 80, so the crossings lie 80 above and below the centre.
    if (std::fabs(d) > r) continue;
    const double h = std::sqrt(r * r - d * d);
    for (double y : {cy - h, cy + h})
      if (y >= rect->top && y <= rect->bottom && OctWithin(a, x, y)) return 1;
  }
  for (double y : ys) {
    const double d = y - cy;
    if (std::fabs(d) > r) continue;
    const double h = std::sqrt(r * r - d * d);
    for (double x : {cx - h, cx + h})
      if (x >= rect->left && x <= rect->right && OctWithin(a, x, y)) return 1;
  }
  // A plain arc that crosses no edge is not met: one wholly inside the rectangle was already found
  // by its ends.
  if (!interior) return 0;
  const bool sector = Arc_IsSector(arc);
  if (sector ? SegmentMeetsRect(rect, a->initialPixel, a->centrePixel) || SegmentMeetsRect(rect, a->centrePixel, a->finalPixel)
             : SegmentMeetsRect(rect, a->initialPixel, a->finalPixel))
    return 1;
  // The rectangle lies wholly inside the interior or wholly outside it: its corner decides.
  const INT_Point corner{rect->left, rect->top};
  return ArcInterior_IsHit(corner, arc);
}

int32_t ArcKind_geomArchive(ArchiveRequest* request, GObj) {
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  // The oldest documents have no place for arcs: one is left out of such a document, and one
  // found in it is damage.
  if (dst.archiveType == kArchive_External && dst.info.version.componentVersion <= 1) return kFileErr_NotStorable;
  if (src.archiveType == kArchive_External && src.info.version.componentVersion <= 1) return kArchiveErr_Malformed;
  DEBUG_ValidateArchiveRequest(request, kArcGeomBytes, kArcGeomBytes, kArcExternalGeomBytes, 0);
  int32_t result = 0;
  if (ArchiveRequest_CheckExternalReadSize(request, &result, kArcExternalGeomBytes, kArcExternalGeomBytes)) return result;
  uint8_t swap[kArcGeomBytes];
  if (File_AccumulateError(&result, GenericArchiveUtil(request, swap, kGeomOffset, kArcGeomBytes, kArcExternalGeomBytes,
                                                        ArcGeomConvert)))
    return result;
  // A live destination still has points, pixels and bounds of its former geometry at this stage. A
  // swap writes to the source as well, so a live source gets the same treatment next.
  if (dst.archiveType == kArchive_Intrinsic && (request->iRequest == kArchiveOp_Convert || request->iRequest == kArchiveOp_Swap))
    AfterGeometryRead(static_cast<GObj>(dst.info.reference));
  if (src.archiveType == kArchive_Intrinsic && request->iRequest == kArchiveOp_Swap)
    AfterGeometryRead(static_cast<GObj>(src.info.reference));
  return result;
}

// The map is called with 1 for a point, 0 for a length and -1 for an angle; lengths and angles
// travel in x. The source is copied first, so it may be the same object as the destination.
void Arc_TransformGeometry(GObj source, GObj destination, void* tag, PointMapProc transform) {
  const ArcData from = *Arc_Data(source);
  ArcData* to = Arc_Data(destination);
  if (from.orientation != 0) {
    DPoint centre = from.centre;
    transform(&from.centre, &centre, 1, tag);
    const DPoint length{from.radius, 0};
    DPoint radius = length;
    transform(&length, &radius, 0, tag);
    const DPoint i{from.initialAngle, 0}, f{from.finalAngle, 0};
    DPoint mi = i, mf = f;
    transform(&i, &mi, -1, tag);
    transform(&f, &mf, -1, tag);
    const bool negative = radius.x < 0;
    to->centre = centre;
    to->radius = std::fabs(radius.x);
    // A reflection reverses the sense of angles, so the ends trade places and the path's direction
    // flips. Angles 0 and 1 mapped to 0 and -1 become initial -1 and final 0, and the sweep stays
    // 1; unswapped it would be about 5.28.
    if (GObj_Deref(destination)->relation == Reflect_C) {
      Porvane_Assert(!negative, 1, "Not expecting negative radius out of reflection!");
      to->initialAngle = mf.x;
      to->finalAngle = mi.x;
      to->orientation = -from.orientation;
    } else {
      double ia = mi.x, fa = mf.x;
      if (negative) {
        // A negative length means a half turn about the centre: the radius loses its sign and both
        // ends move by pi. An angle of -1 becomes about -4.14, which is below -pi, and so ends as
        // 2.14.
        ia -= kPi;
        if (ia < -kPi) ia += kTwoPi;
        fa -= kPi;
        if (fa < -kPi) fa += kTwoPi;
      }
      to->initialAngle = ia;
      to->finalAngle = fa;
      to->orientation = from.orientation;
    }
  } else {
    const DPoint p0 = Arc_StraightStart(&from), p1 = Arc_StraightEnd(&from);
    DPoint m0 = p0, m1 = p1;
    transform(&p0, &m0, 1, tag);
    transform(&p1, &m1, 1, tag);
    Arc_SetStraightEnds(to, m0, m1);
    to->finalAngle = 0;
    to->orientation = 0;
  }
  updateSecondaryArcGeometry_UTIL(destination, 1);
}
