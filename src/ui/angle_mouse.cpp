// Marking an angle by dragging. A drag frame looks only at the objects at the vertex (the
// rays there, into a fixed array) or at the hit under the mouse, and allocates nothing.
#include "ui/angle_mouse.h"

#include <cmath>
#include <utility>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "gobjutil/logical_incidence.h"
#include "graphing/style_metrics.h"
#include "paths/angle_marker.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_angle_marks.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Angles are radians here. Rays start in the atan2 range, and are raised or lowered by this whole
// turn when a sweep has to be measured between two of them.
constexpr double kTwoPi = 2 * kPi;
constexpr double kOnSquared = 0.01;      // a point lies on an object within this squared distance
constexpr double kRayStartSquared = 16;  // 4 pixels: a ray needs room from the ends of its host
// The widening runs from 120 to 240 pixels from the vertex and then stays at its widest.
constexpr double kSearchStart = 120;     // pixels from the vertex where the search widens
// Staying below pi on each side keeps the two ends of the search less than a whole turn apart.
constexpr double kSearchWidest = 3.110176727053902;  // 0.99 pi
// A sweep this close to 0 or to a whole turn is no angle and is refused.
constexpr double kMinSweep = 1e-8;
constexpr double kSimpleLimit = 3.1415926539039596;  // pi + 3.1e-10
constexpr int32_t kMaxRays = 64;
constexpr int32_t kCursor_DragAngle = 29;
constexpr double kLegTarget = 10;  // pixels beyond the vertex where points on a leg count
constexpr double kNewLegPoint = 2.5;  // marker radii beyond the vertex for a new point

// TrackStraight sets this just before GObjectHit and clears it right after, because the filter
// procedure receives no pointer to the drag. While it is null the filter accepts nothing.
AngleMouseState* gHitState = nullptr;  // the drag whose hit filter runs now

// Brings an angle into (-pi, pi] by whole turns: 3 pi / 2 becomes -pi / 2, and -pi becomes pi.
double Normalize(double a) {
  while (a > kPi) a -= kTwoPi;
  while (a <= -kPi) a += kTwoPi;
  return a;
}

bool IsPoint(GObj g) { return g && GObj_Deref(g)->kind == PointKind; }
DPoint LocationOf(GObj point) { return Point_Data(point)->location; }
bool Usable(GObj g) { return GObj_Deref(g)->defined && GObj_Deref(g)->hidden == 0; }

// The genus is looked up for its functional genus, so the callers can switch on line, ray or
// segment. A genus outside the table is returned unchanged and falls into their default cases.
int32_t ShapeOf(GObj g) {
  const int32_t genus = GObj_Deref(g)->genus;
  return genus >= 0 && genus < kGenusCount ? gGenusTable[genus].functionalGenus : genus;
}

// The record test comes first because the callers go on to read the geometry through GeomOf, which
// needs that record.
bool IsStraight(GObj g) {
  if (!g || !GObj_HasStraightRecord(g)) return false;
  const int32_t shape = ShapeOf(g);
  return shape == Line_Genus || shape == Ray_Genus || shape == Segment_Genus || shape == Axis_Genus ||
         Genus_IsA(GObj_Deref(g)->genus, Axis_Genus);
}

const StraightGeom& GeomOf(GObj straight) { return Straight_Data(straight)->geom; }

// The parameter of the foot of the point on the straight's carrier line.
double ParamOn(GObj straight, const DPoint& p) {
  const StraightGeom& g = GeomOf(straight);
  // The projection divided by the squared length: with p1 (0,0) and direction (10,0), the point
  // (5,3) gives 0.5. A straight without length gives 0 instead of a division by zero. The result
  // is not clamped to the domain; InDomain tests that.
  const double len2 = g.dx * g.dx + g.dy * g.dy;
  return len2 > 0 ? ((p.x - g.p1.x) * g.dx + (p.y - g.p1.y) * g.dy) / len2 : 0;
}

DPoint PointOn(GObj straight, double t) {
  const StraightGeom& g = GeomOf(straight);
  return DPoint{g.p1.x + t * g.dx, g.p1.y + t * g.dy};
}

// A segment runs from 0 to 1, a ray from 0 upward, and other straights have no limit. The slack is
// in units of the parameter, not in pixels, and lets an exact end survive rounding.
bool InDomain(GObj straight, double t) {
  constexpr double kSlack = 1e-9;
  switch (ShapeOf(straight)) {
    case Segment_Genus: return t >= -kSlack && t <= 1 + kSlack;
    case Ray_Genus: return t >= -kSlack;
    default: return true;
  }
}

// Where the two straights meet, within both of their domains.
bool Meet(GObj s, GObj t, DPoint* at, double* onS, double* onT) {
  const StraightGeom& a = GeomOf(s);
  const StraightGeom& b = GeomOf(t);
  // Solves a.p1 + u a.d = b.p1 + v b.d by cross products. With a from (0,0) along (10,0) and b
  // from (5,-5) along (0,10), the determinant is 100 and u = v = 0.5, the point (5,0). Parallel
  // straights have a determinant near 0 and do not meet.
  const double det = a.dx * b.dy - a.dy * b.dx;
  if (std::fabs(det) < 1e-12) return false;
  const double ex = b.p1.x - a.p1.x, ey = b.p1.y - a.p1.y;
  const double u = (ex * b.dy - ey * b.dx) / det, v = (ex * a.dy - ey * a.dx) / det;
  if (!InDomain(s, u) || !InDomain(t, v)) return false;
  *at = PointOn(s, u);
  if (onS) *onS = u;
  if (onT) *onT = v;
  return true;
}

double Squared(const DPoint& a, const DPoint& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Whether the straight has the ray of the direction (0 along it, 1 against it) at the point.
bool HasRay(GObj straight, const DPoint& at, int32_t direction) {
  // Asks AngleMouse_StraightRaysAt, so a ray cut off by a nearby end of the segment counts as
  // absent here too.
  AngleRay rays[2];
  const int32_t n = AngleMouse_StraightRaysAt(straight, at, rays);
  for (int32_t i = 0; i < n; ++i)
    if (rays[i].direction == direction) return true;
  return false;
}

AngleRay RayOf(GObj straight, int32_t direction) {
  const StraightGeom& g = GeomOf(straight);
  const double forward = std::atan2(g.dy, g.dx);
  // Direction 1 is the same carrier line turned by half a turn and brought back into (-pi, pi], so
  // both directions of a host can be compared by angle.
  return AngleRay{direction ? Normalize(forward + kPi) : forward, straight, direction};
}

bool BoundsHold(GObj g, INT_Point at) { return PtInRect_UTIL(at, &GObj_Deref(g)->bounds) != 0; }

// Gives the two sides at the first vertex lying at the point. For polygons the direction codes the
// vertex: i + 1 for the side to the next one and -(i + 1) for the side to the previous one.
// Counting from 1 keeps the sign for vertex 0. GetDirectedAdjacentVertexOnPolygon decodes these
// values, so the two must change together.
int32_t PolygonRaysAt(GObj polygon, const DPoint& at, AngleRay* rays, int32_t room) {
  const PolygonData* p = Polygon_Data(polygon);
  if (!p->geomFloatVertices || p->numVertices < 2 || room < 2) return 0;
  const DPoint* v = GMem_Ptr<DPoint>(p->geomFloatVertices);
  const int32_t n = p->numVertices;
  for (int32_t i = 0; i < n; ++i) {
    if (Squared(v[i], at) > kOnSquared) continue;
    const DPoint& next = v[(i + 1) % n];
    const DPoint& prev = v[(i + n - 1) % n];
    rays[0] = AngleRay{std::atan2(next.y - at.y, next.x - at.x), polygon, i + 1};
    rays[1] = AngleRay{std::atan2(prev.y - at.y, prev.x - at.x), polygon, -(i + 1)};
    return 2;
  }
  return 0;
}

// The ray of the set nearest the angle from below (into [phi - 2 pi, phi)) and from above
// (into [phi, phi + 2 pi)), as angles raised or lowered by whole turns.
bool Bracket(const AngleRay* rays, int32_t n, double phi, bool below, AngleRay* out) {
  // A ray exactly at phi counts as above; for the search below it is lowered a whole turn. With
  // rays at 0 and 90 degrees and phi at 45, below gives 0 and above gives 90. Of rays at equal
  // angles the first in the set stays. The angle written out may lie outside (-pi, pi], so that
  // leg2 minus leg1 is a true sweep.
  bool found = false;
  for (int32_t i = 0; i < n; ++i) {
    double a = rays[i].angle;
    if (below) {
      while (a >= phi) a -= kTwoPi;
      while (a < phi - kTwoPi) a += kTwoPi;
      if (!found || a > out->angle) *out = AngleRay{a, rays[i].host, rays[i].direction};
    } else {
      while (a < phi) a += kTwoPi;
      while (a >= phi + kTwoPi) a -= kTwoPi;
      if (!found || a < out->angle) *out = AngleRay{a, rays[i].host, rays[i].direction};
    }
    found = true;
  }
  return found;
}

INT_Rect FeedbackRect(const AngleMouseState* s) {
  // The search arc, when shown, is the larger of the two, so its radius decides; the 10 extra
  // pixels leave room for what is drawn around the arc.
  const double r = (s->searchRadius != 0 ? s->searchRadius : s->feedbackRadius) + 10;
  const INT_Coord x = RoundToCoord_UTIL(s->vertexLocation.x), y = RoundToCoord_UTIL(s->vertexLocation.y);
  return INT_Rect{RoundToCoord_UTIL(x - r), RoundToCoord_UTIL(y - r), RoundToCoord_UTIL(x + r), RoundToCoord_UTIL(y + r)};
}

void RenderFeedback(DrawingEffect* effect, const INT_Rect* rect, OS_DrawingWindow* window) {
  // The cast relies on the effect being the first member of AngleMouseState, since the queue hands
  // back the address of s->effect.
  auto* s = reinterpret_cast<AngleMouseState*>(effect);
  if (!s->valid) return;
  if (rect && !RectsIntersect_UTIL(rect, &s->feedbackRect)) return;
  int32_t arrow = 0;
  // 0 draws no arrow; otherwise the sign gives its sense. The reversed flag undoes the flip of
  // direction made when EligibleStraightHit exchanges the legs.
  if (s->directionWanted) arrow = (s->direction ? 1 : -1) * (s->reversed ? -1 : 1);
  // Both arcs are the tracking wedge, drawn in the window's own colours.
  const float tick = LineWeightMetrics_Row(gPrefs.newObjectStyle[0]).penWidth;
  OS_AngleMouse_RenderAngleArc(window, &s->vertexLocation, s->feedbackRadius, s->leg1.angle, s->leg2.angle, arrow, tick,
                               0.25f, kRenderAngleMarker_MouseWedgeStyleAndColorSentinel, 0);
  if (s->searchRadius != 0)
    OS_AngleMouse_RenderAngleArc(window, &s->vertexLocation, s->searchRadius, s->searchLow, s->searchHigh, 0, 0.5f, 1.0f,
                                 kRenderAngleMarker_MouseWedgeStyleAndColorSentinel, 0);
}

void UpdateFollower(AngleMouseState* s) {
  if (!s->follower) return;
  GObjRecord* rec = GObj_Deref(s->follower);
  // The followed object is highlighted while there is no valid angle and loses the highlight once
  // there is one. Nothing is redrawn unless the bit changes, which matters because this runs on
  // each drag frame.
  const uint8_t wanted = s->valid ? static_cast<uint8_t>(rec->appearance & ~kGObjAppearance_Targeted)
                                  : static_cast<uint8_t>(rec->appearance | kGObjAppearance_Targeted);
  if (wanted == rec->appearance) return;
  rec->appearance = wanted;
  Sketch_InvalidateGObj(s->follower);
}

// AngleMouse_UpdateTracking has cleared valid beforehand, so each early return here leaves the
// drag without an angle.
void TrackVertex(AngleMouseState* s, const DPoint& mouse) {
  const GObj v = s->startPoint;
  const DPoint at = LocationOf(v);
  s->vertexLocation = at;
  s->searchRadius = 0;
  const double d = std::sqrt(Squared(mouse, at));
  // Too near the vertex the direction of the mouse means little, so the mouse must first leave the
  // drawn point by 5 pixels.
  if (d < LineWeightMetrics_Row(GObj_Deref(v)->width).penWidth + 5) return;
  SketchMouse_SetCursor(kCursor_DragAngle);
  AngleRay rays[kMaxRays];
  const int32_t n = AngleMouse_RaysAtPoint(at, rays, kMaxRays);
  const double phi = std::atan2(mouse.y - at.y, mouse.x - at.x);
  double low = phi, high = phi;
  if (d > kSearchStart) {
    // The farther the mouse, the more inner rays are passed over. At 140 pixels the spread is
    // about 30 degrees: with rays at 0, 30, 60 and 90 and the mouse at 45, the search looks below
    // 15 and above 75 and finds 0 and 90 instead of 30 and 60.
    const double spread = std::fmin(1.0, (d - kSearchStart) / kSearchStart) * kSearchWidest;
    low = phi - spread;
    high = phi + spread;
    s->searchRadius = 1.5 * s->feedbackRadius;
    s->searchLow = low;
    s->searchHigh = high;
  }
  AngleRay leg1{}, leg2{};
  if (!Bracket(rays, n, low, true, &leg1) || !Bracket(rays, n, high, false, &leg2)) return;
  const double sweep = leg2.angle - leg1.angle;
  // With a single ray at the vertex both searches find that same ray, which makes no angle.
  if (leg1.host == leg2.host && leg1.direction == leg2.direction) return;
  // With a widened search the two legs can also lie more than a whole turn apart; such a pair is
  // refused here.
  if (sweep < kMinSweep || sweep > kTwoPi - kMinSweep) return;
  s->leg1 = leg1;
  s->leg2 = leg2;
  // The direction is 1 once the mouse is past 60 percent of the way from leg1 to leg2: with legs
  // at 0 and 90 degrees, past 54.
  s->direction = s->directionWanted && phi - leg1.angle > 0.6 * sweep ? 1 : 0;
  s->valid = 1;
}

// The side of the straight the point lies on: -1, 0 or +1.
int32_t SideOf(GObj straight, const DPoint& p) {
  const StraightGeom& g = GeomOf(straight);
  const double cross = g.dx * (p.y - g.p1.y) - g.dy * (p.x - g.p1.x);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// The hit filter of a straight drag: the first straight it accepts fills the legs.
int EligibleStraightHit(GObj gobj, INT_Point point, int32_t) {
  AngleMouseState* s = gHitState;
  if (!s) return 0;
  if (!IsStraight(gobj)) {
    Porvane_Assert(GObj_Deref(gobj)->kind != StraightKind, 1,
                   "GObjectHit_EligibleReturnValueTestProc_UTIL() found a straight it cannot read.");
    return 0;
  }
  const GObj start = s->startStraight;
  const DPoint mouse{static_cast<double>(point.x), static_cast<double>(point.y)};
  const double t0 = s->startParam;
  // A hit on another straight makes the angle where it meets the start straight. One leg is the
  // ray of the hit under the mouse, the other runs along the start straight back toward the press.
  if (gobj != start) {
    DPoint x{};
    double xs = 0, xt = 0;
    if (!Meet(start, gobj, &x, &xs, &xt)) return 0;
    const int32_t wanted = ParamOn(gobj, mouse) > xt ? 0 : 1;
    if (!HasRay(gobj, x, wanted)) return 0;
    AngleRay leg1 = RayOf(gobj, wanted);
    // With the press at 0.2 and the meeting at 0.6 the leg runs against the straight, direction 1.
    AngleRay leg2 = RayOf(start, t0 > xs ? 0 : 1);
    // Ordered by angle, the legs have a sweep from 0 up to a whole turn, which the test for more
    // than pi needs.
    if (leg2.angle < leg1.angle) std::swap(leg1, leg2);
    const bool wide = leg2.angle - leg1.angle > kPi;
    // True when the mouse changed sides and the crossing lies beyond the meeting as seen from the
    // press. With the press at 0.2 and the meeting at 0.5, a crossing at 0.8 went around the
    // meeting and asks for the reflex angle; one at 0.3 did not.
    const bool crossedBack = s->sideChanges > 0 && ((xs - t0 > 0) != (xs - s->crossingParam > 0));
    s->direction = ((t0 > xs) == ((s->side == 1) == crossedBack)) ? 1 : 0;
    s->reversed = 0;
    // The sweep is wide but should not be, or the reverse, so the complementary one is taken: legs
    // at -170 and 170 degrees sweep 340, and after the exchange 170 and 190 sweep 20. The flips of
    // direction and reversed cancel in the drawn arrow, while AngleMouse_ConstructAngleMarker
    // reads the flipped direction.
    if (wide != crossedBack) {
      const AngleRay first = leg1;
      leg1 = leg2;
      leg2 = AngleRay{first.angle + kTwoPi, first.host, first.direction};
      s->direction = s->direction ? 0 : 1;
      s->reversed = 1;
    }
    s->leg1 = leg1;
    s->leg2 = leg2;
    s->vertexLocation = x;
    s->vertexOnStraight = kNullMemRef;
    return 1;
  }
  // Along the start straight itself: the straight angle at a point on it between the press
  // and the mouse.
  const double tm = ParamOn(start, mouse);
  // Without movement along the straight the fraction below would divide by zero.
  if (tm == t0) return 0;
  GObj best = kNullMemRef;
  double bestFraction = 0;
  const GObjRecord* rec = GObj_Deref(start);
  for (WebThread thread : {rec->parents, rec->children}) {
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
    for (WebShortType i = 0; i < n; ++i) {
      const GObj p = static_cast<GObj>(cells[i]);
      if (!IsPoint(p) || !Usable(p) || !GObj_LogicallyContainsPoint(start, p)) continue;
      // The share of the way from press to mouse, positive whichever way the mouse went: press
      // 0.2, mouse 0.8 and a point at 0.5 give 0.5. Points within a tenth of either end are left
      // out, and of the others the one closest to the mouse wins.
      const double f = (ParamOn(start, LocationOf(p)) - t0) / (tm - t0);
      if (f > 0.1 && f < 0.9 && (!best || f > bestFraction)) {
        best = p;
        bestFraction = f;
      }
    }
  }
  if (!best) return 0;
  AngleRay forward = RayOf(start, 0), backward = RayOf(start, 1);
  // Added without Normalize, so that the sweep from leg1 to leg2 is exactly pi.
  backward.angle = forward.angle + kPi;
  s->direction = tm < t0 ? 1 : 0;
  // Turning both angles by pi moves the half turn to the other side of the straight. The direction
  // codes of the rays stay as they were and no longer match the angles;
  // AngleMouse_ConstructAngleMarker allows for that through sameStraight when it orders the
  // points.
  if (s->side == 1) {
    forward.angle += kPi;
    backward.angle += kPi;
    s->direction = s->direction ? 0 : 1;
  }
  s->reversed = 0;
  s->leg1 = forward;
  s->leg2 = backward;
  s->vertexLocation = LocationOf(best);
  s->vertexOnStraight = best;
  return 1;
}

void TrackStraight(AngleMouseState* s, const DPoint& mouse, INT_Point at) {
  const GObj start = s->startStraight;
  // Until the mouse is clearly off the straight, by the point radius and 10 pixels, no angle is
  // tracked. This happens once per drag, and it fixes the side from which later crossings are
  // counted.
  if (!s->leftStraight) {
    const PathKindProcs* row = PathAPI_RowOf(start);
    // The foot on the carrier line is the fallback; the path procedure, where there is one,
    // replaces it with the nearest point of the object itself.
    DPoint nearest = PointOn(start, ParamOn(start, mouse));
    if (row && row->getNearestPoint) row->getNearestPoint(start, &mouse, &nearest, nullptr, nullptr);
    const double leave = PointStyleMetrics_Row(GObj_Deref(start)->pointStyle).radius + 10;
    if (Squared(nearest, mouse) <= leave * leave) return;
    s->leftStraight = 1;
    s->side = SideOf(start, mouse);
    s->lastMouse = mouse;
    s->sideChanges = 0;
  }
  SketchMouse_SetCursor(kCursor_DragAngle);
  const int32_t side = SideOf(start, mouse);
  // A mouse exactly on the carrier line changes nothing; the crossing is counted when it appears
  // on the other side.
  if (side != 0 && side != s->side) {
    s->side = side;
    ++s->sideChanges;
    // Where the mouse crossed: the start straight against the mouse's last step.
    const StraightGeom& g = GeomOf(start);
    const double ex = mouse.x - s->lastMouse.x, ey = mouse.y - s->lastMouse.y;
    const double det = g.dx * ey - g.dy * ex;
    // The start straight is intersected with the step from lastMouse to the mouse. With the
    // straight from (0,0) along (10,0) and a step from (4,2) to (6,-2), this is -20 / -40 = 0.5,
    // the point (5,0).
    s->crossingParam = std::fabs(det) < 1e-12
                           ? s->startParam
                           : ((s->lastMouse.x - g.p1.x) * ey - (s->lastMouse.y - g.p1.y) * ex) / det;
  }
  // Positions on the line are not kept, so the next step still begins on a definite side and spans
  // the crossing.
  if (side != 0) s->lastMouse = mouse;
  gHitState = s;
  const GObjHitFilter filter{nullptr, EligibleStraightHit, nullptr, 0, 0};
  // The hit serves as a yes or no; the filter has already written the legs, the vertex and the
  // direction into the state.
  const GObj hit = GObjectHit(at, nullptr, 1, nullptr, &filter);
  gHitState = nullptr;
  s->valid = hit ? 1 : 0;
}

// Takes over the data thread: if the parents thread cannot be built, both are disposed here. After
// the call to GObj_CreateFromRelation neither is touched again.
GObj NewPoint(int32_t relation, std::initializer_list<GObj> parents, WebThread data, PotentialObjsSpec* potential,
              uint16_t* outFlags) {
  WebThread thread = kEmptyThread;
  for (GObj g : parents)
    if (!Web_AddCellToThread(&thread, g)) {
      Web_DisposeThread(&thread);
      Web_DisposeThread(&data);
      return kNullMemRef;
    }
  uint16_t flags = 0;
  GObj made = GObj_CreateFromRelation(relation, nullptr, thread, data, 1, 0, &flags);
  if (outFlags) *outFlags = flags;
  if (!made) return kNullMemRef;
  if (!PotentialObjsSpec_AddObject(potential, &made, flags)) return kNullMemRef;
  return made;
}

// The component of the straight's direction along its dominant axis.
double Dominant(const StraightGeom& g) { return std::fabs(g.dy) >= std::fabs(g.dx) ? g.dy : g.dx; }

// The ranking of candidates: constructed on the straight, then shown, then labelled, then
// (not below the best) nearer the target.
bool Better(GObj candidate, double t, GObj best, double bestT, double target, GObj straight) {
  if (!best) return true;
  const bool on = GObj_LogicallyContainsPoint(straight, candidate), bestOn = GObj_LogicallyContainsPoint(straight, best);
  if (on != bestOn) return on;
  const bool shown = GObj_Deref(candidate)->hidden == 0, bestShown = GObj_Deref(best)->hidden == 0;
  if (shown != bestShown) return shown;
  const bool labelled = GObj_Deref(candidate)->label.shown != 0, bestLabelled = GObj_Deref(best)->label.shown != 0;
  if (labelled != bestLabelled) return labelled;
  return !GObj_HasAncestor(candidate, best) && std::fabs(t - target) < std::fabs(bestT - target);
}

}  // namespace

// Expects a point on the straight and does not check it. Halfway along a segment both rays exist;
// within 4 pixels of an end the one toward that end is dropped. A ray always has its forward half,
// and a straight without length has none.
int32_t AngleMouse_StraightRaysAt(GObj straight, const DPoint& at, AngleRay rays[2]) {
  const StraightGeom& g = GeomOf(straight);
  if (g.dx == 0 && g.dy == 0) return 0;
  int32_t n = 0;
  const AngleRay forward = RayOf(straight, 0), backward = RayOf(straight, 1);
  switch (ShapeOf(straight)) {
    case Ray_Genus:
      rays[n++] = forward;
      if (Squared(at, g.p1) > kRayStartSquared) rays[n++] = backward;
      break;
    case Segment_Genus:
      if (Squared(at, g.p2) > kRayStartSquared) rays[n++] = forward;
      if (Squared(at, g.p1) > kRayStartSquared) rays[n++] = backward;
      break;
    default:
      rays[n++] = forward;
      rays[n++] = backward;
      break;
  }
  return n;
}

// Collects rays in the order of the sketch list and stops quietly when the array is full. The
// bounds test comes first because it is cheap and spares most objects the geometry. Hidden and
// undefined objects give no rays.
int32_t AngleMouse_RaysAtPoint(const DPoint& at, AngleRay* rays, int32_t capacity) {
  if (!gSketch) return 0;
  const INT_Point pixel{RoundToCoord_UTIL(at.x), RoundToCoord_UTIL(at.y)};
  int32_t n = 0;
  for (GObj g = gSketch->objectListHead; g && g != kGObjUnlinked && n < capacity; g = GObj_Deref(g)->nextInSketch) {
    if (!Usable(g) || !BoundsHold(g, pixel)) continue;
    if (IsStraight(g)) {
      const double t = ParamOn(g, at);
      if (!InDomain(g, t) || Squared(PointOn(g, t), at) > kOnSquared) continue;
      AngleRay found[2];
      const int32_t k = AngleMouse_StraightRaysAt(g, at, found);
      for (int32_t i = 0; i < k && n < capacity; ++i) rays[n++] = found[i];
    } else if (GObj_Deref(g)->kind == PolygonKind) {
      AngleRay found[2];
      const int32_t k = PolygonRaysAt(g, at, found, 2);
      for (int32_t i = 0; i < k && n < capacity; ++i) rays[n++] = found[i];
    }
  }
  return n;
}

bool AngleMouse_IsEligible(GObj gobj, const INT_Point* mouse, int32_t* outMode) {
  if (!gobj || !gSketch) return false;
  // A null mouse skips the hit test, as when a drag begins on an object already chosen.
  if (mouse && !GObj_IsHitAtPoint(gobj, *mouse)) return false;
  if (IsPoint(gobj)) {
    if (!GObj_Deref(gobj)->defined) return false;
    AngleRay rays[kMaxRays];
    // Two rays are the least that can form an angle at the point.
    if (AngleMouse_RaysAtPoint(LocationOf(gobj), rays, kMaxRays) < 2) return false;
    if (outMode) *outMode = kAngleMouse_VertexDrag;
    return true;
  }
  if (!IsStraight(gobj) || !GObj_Deref(gobj)->defined) return false;
  // One other visible straight that meets this one and still has a ray at the meeting is enough.
  for (GObj g = gSketch->objectListHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextInSketch) {
    if (g == gobj || !IsStraight(g) || !Usable(g)) continue;
    DPoint x{};
    if (!Meet(gobj, g, &x, nullptr, nullptr)) continue;
    AngleRay rays[2];
    if (AngleMouse_StraightRaysAt(g, x, rays) == 0) continue;
    if (outMode) *outMode = kAngleMouse_StraightDrag;
    return true;
  }
  return false;
}

// On success the caller holds the state and must finish it with AngleMouse_EndTracking or
// AngleMouse_ConstructAngleMarker, since the queued effect points into it. On failure the out
// pointer is null.
bool AngleMouse_CommenceDragTrackingAngle(AngleMouseState** outState, GObj gobj, uint32_t mouse, int follow) {
  *outState = nullptr;
  int32_t mode = 0;
  if (!AngleMouse_IsEligible(gobj, nullptr, &mode)) return false;
  auto* s = static_cast<AngleMouseState*>(Porv_malloc(sizeof(AngleMouseState), "AngleMouse_CommenceDragTrackingAngle():State"));
  if (!s) return false;
  *s = AngleMouseState{};
  s->mode = mode;
  s->follower = follow ? gobj : kNullMemRef;
  s->feedbackRadius = PointStyleMetrics_Row(gPrefs.newObjectStyle[2]).innerRadius;
  s->feedbackRect = kEmptyRect;
  const INT_Point at = MousePoint_Point(mouse);
  const DPoint press{static_cast<double>(at.x), static_cast<double>(at.y)};
  if (mode == kAngleMouse_VertexDrag) {
    s->startPoint = gobj;
    s->directionWanted = AngleMarker_GetDefaultShowDirection();
    s->vertexLocation = LocationOf(gobj);
  } else {
    s->startStraight = gobj;
    s->directionWanted = 1;
    double t = ParamOn(gobj, press);
    DPoint nearest = PointOn(gobj, t);
    if (const PathKindProcs* row = PathAPI_RowOf(gobj); row && row->getNearestPoint)
      row->getNearestPoint(gobj, &press, &nearest, &t, nullptr);
    // Later compared with parameters from ParamOn, so it must be on the same scale. The crossing
    // starts out at the same value.
    s->startParam = t;
    s->vertexLocation = nearest;
    s->crossingParam = t;
  }
  DrawingEffect_Queue(&s->effect, RenderFeedback, gSketch);
  UpdateFollower(s);
  *outState = s;
  return true;
}

bool AngleMouse_UpdateTracking(AngleMouseState* s, uint32_t mouse, uint16_t) {
  if (!s) return false;
  const INT_Point at = MousePoint_Point(mouse);
  const DPoint m{static_cast<double>(at.x), static_cast<double>(at.y)};
  // The old rectangle is saved before tracking overwrites it, and both are invalidated: the old
  // one to erase the last wedge, the new one to draw this one. It is empty on the first update.
  const INT_Rect before = s->feedbackRect;
  s->valid = 0;
  if (s->mode == kAngleMouse_VertexDrag)
    TrackVertex(s, m);
  else
    TrackStraight(s, m, at);
  s->feedbackRect = FeedbackRect(s);
  if (!EmptyRect_UTIL(&before)) Sketch_InvalidateRect(&before);
  Sketch_InvalidateRect(&s->feedbackRect);
  UpdateFollower(s);
  return s->valid != 0;
}

void AngleMouse_EndTracking(AngleMouseState* s) {
  if (!s) return;
  if (!EmptyRect_UTIL(&s->feedbackRect)) Sketch_InvalidateRect(&s->feedbackRect);
  // The effect must leave the queue before the state that contains it is freed. The pointer is
  // dead after this call.
  if (DrawingEffect_IsQueued(&s->effect)) DrawingEffect_Dequeue(&s->effect);
  if (s->follower && (GObj_Deref(s->follower)->appearance & kGObjAppearance_Targeted)) {
    GObj_Deref(s->follower)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
    Sketch_InvalidateGObj(s->follower);
  }
  Porv_free(s);
}

GObj GetDirectedAdjacentVertexOnPolygon(GObj polygon, int32_t step, int show, PotentialObjsSpec* potential) {
  if (GObj_Deref(polygon)->relation != Polygon_C) {
    Porvane_Assert(0, 1, "GetDirectedAdjacentVertexOnPolygon() found a polygon of an unknown relation.");
    return kNullMemRef;
  }
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(polygon)->parents, &count);
  if (count == 0) return kNullMemRef;
  // Decodes the direction from PolygonRaysAt into an index among the parents. In a polygon of 4
  // vertices, vertex 0 has +1, giving 1, and -1, giving -1, which wraps to 3; vertex 3 has +4,
  // which wraps to 0. This relies on the parents standing in the order of the vertices.
  int32_t index = step > 0 ? step : -step - 2;
  index %= count;
  if (index < 0) index += count;
  GObj vertex = static_cast<GObj>(cells[index]);
  if (show && GObj_Deref(vertex)->hidden != 0) {
    GObj_alterVisibility(vertex, 0, 0);
    if (!PotentialObjsSpec_AddObject(potential, &vertex, kConstructFlag_Shown)) return kNullMemRef;
  }
  return vertex;
}

GObj ResolveCommonVertexOfTwoMeetingStraights(GObj s, GObj t, PotentialObjsSpec* potential, int inner) {
  WebThread parents = kEmptyThread;
  if (!Web_AddCellToThread(&parents, s) || !Web_AddCellToThread(&parents, t)) {
    Web_DisposeThread(&parents);
    return kNullMemRef;
  }
  uint16_t flags = 0;
  GObj point = GObj_CreateFromRelation(InterLL_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
  if (!point) return kNullMemRef;
  // With inner set, just a point that already existed will do, and one made by this call is
  // disposed again.
  if (inner && !(flags & kConstructFlag_Existing)) {
    GObj_dispose(point, 1, 1);
    return kNullMemRef;
  }
  if (!PotentialObjsSpec_AddObject(potential, &point, flags)) return kNullMemRef;
  return point;
}

GObj ResolveBestThroughPointOnLeg(GObj vertex, const DPoint& vertexLocation, GObj excluded, const AngleRay& leg,
                                  PotentialObjsSpec* potential, int inner) {
  const GObj host = leg.host;
  if (host && GObj_Deref(host)->kind == PolygonKind)
    return GetDirectedAdjacentVertexOnPolygon(host, leg.direction, 1, potential);
  if (!host || !IsStraight(host)) {
    Porvane_Assert(0, 1, "ResolveBestThroughPointOnLeg() found a leg of an unknown host.");
    return kNullMemRef;
  }
  const StraightGeom& g = GeomOf(host);
  // Distances in pixels are measured along the larger component of the direction. For (30,40) that
  // is 40, so the 10 pixels of kLegTarget become 0.25 in the parameter.
  const double c = std::fabs(Dominant(g));
  if (c == 0) return kNullMemRef;
  const double sense = leg.direction ? -1 : 1;
  const double tv = ParamOn(host, vertexLocation);
  const double target = tv + sense * kLegTarget / c;
  GObj best = kNullMemRef;
  double bestT = 0;
  for (GObj p = gSketch->objectListHead; p && p != kGObjUnlinked; p = GObj_Deref(p)->nextInSketch) {
    if (!IsPoint(p) || p == vertex || p == excluded || !GObj_Deref(p)->defined) continue;
    const DPoint at = LocationOf(p);
    const double t = ParamOn(host, at);
    // A point counts if it belongs to the host by construction or merely lies on it.
    if (!GObj_LogicallyContainsPoint(host, p) && Squared(PointOn(host, t), at) > kOnSquared) continue;
    // Multiplying by the sense makes one test serve both directions: the point must be strictly
    // beyond the target, so points too close to the vertex are passed over.
    if (!InDomain(host, t) || (t - target) * sense <= 0) continue;
    if (Better(p, t, best, bestT, target, host)) {
      best = p;
      bestT = t;
    }
  }
  if (best) {
    if (GObj_Deref(best)->hidden != 0) {
      GObj_alterVisibility(best, 0, 0);
      if (!PotentialObjsSpec_AddObject(potential, &best, kConstructFlag_Shown)) return kNullMemRef;
    }
    return best;
  }
  if (inner) return kNullMemRef;
  // No point was found, so a new one is placed on the host beyond the vertex, held within the
  // segment or ray.
  double t = tv + sense * kNewLegPoint * PointStyleMetrics_Row(gPrefs.newObjectStyle[2]).innerRadius / c;
  const int32_t shape = ShapeOf(host);
  if (shape == Segment_Genus) t = std::fmin(1.0, std::fmax(0.0, t));
  if (shape == Ray_Genus) t = std::fmax(0.0, t);
  // A host too short for the leg fails here: from the vertex at 0 with a component of 8 pixels the
  // target is 1.25, but t can be at most 1.
  if ((t - target) * sense <= 0) return kNullMemRef;
  WebThread data = kEmptyThread;
  WebCell cells[2] = {0, 0};
  PathData_Put(cells, 0, t);
  if (!Web_AddCellToThread(&data, cells[0]) || !Web_AddCellToThread(&data, cells[1])) {
    Web_DisposeThread(&data);
    return kNullMemRef;
  }
  return NewPoint(OnPath_C, {host}, data, potential, nullptr);
}

// Turns the tracked angle into a marker, with a vertex and a point on each leg found or made
// first. The state is freed whatever the outcome, so the caller must not use it or end the
// tracking again.
bool AngleMouse_ConstructAngleMarker(AngleMouseState* s, PotentialObjsSpec* potential, GObj* outMarker) {
  if (outMarker) *outMarker = kNullMemRef;
  if (!s) return false;
  const bool valid = s->valid != 0;
  // Taken before the first object is resolved, so that a failure at a later step can undo the
  // earlier ones.
  const int32_t mark = PotentialObjsSpec_GetMark(*potential);
  GObj marker = kNullMemRef;
  const bool sameStraight = s->mode == kAngleMouse_StraightDrag && s->vertexOnStraight;
  if (valid) {
    GObj vertex = s->mode == kAngleMouse_VertexDrag ? s->startPoint : s->vertexOnStraight;
    if (!vertex) vertex = ResolveCommonVertexOfTwoMeetingStraights(s->leg1.host, s->leg2.host, potential, 0);
    GObj a = vertex ? ResolveBestThroughPointOnLeg(vertex, s->vertexLocation, kNullMemRef, s->leg1, potential, 0)
                    : kNullMemRef;
    // The point of the first leg is excluded, so the two legs cannot end up sharing one.
    GObj c = a ? ResolveBestThroughPointOnLeg(vertex, s->vertexLocation, a, s->leg2, potential, 0) : kNullMemRef;
    if (c) {
      const DPoint pa = LocationOf(a), pb = LocationOf(vertex), pc = LocationOf(c);
      double theta = 0;
      int32_t orientation = 0;
      const int computed = ThreePoint_UTIL(&pa, &pb, &pc, &theta, nullptr, nullptr, nullptr, &orientation);
      int32_t relation;
      // The sweep decides between simple and reflex unless the three points gave an orientation of
      // 0; then the direction chooses clockwise or counterclockwise. Legs at 0 and 270 degrees
      // give a reflex marker. The margin in kSimpleLimit keeps a rounded pi simple.
      if (!computed || orientation != 0)
        relation = s->leg2.angle - s->leg1.angle <= kSimpleLimit ? AngleMarker_Simple_C : AngleMarker_Reflex_C;
      else
        relation = s->direction ? AngleMarker_CW_C : AngleMarker_CCW_C;
      // In a straight angle seen from side 1, EligibleStraightHit flipped the direction but left
      // the ray codes alone. The second term cancels that flip, so the order of a and c does not
      // depend on the side.
      const bool keepOrder = (s->direction != 0) != (sameStraight && s->side == 1);
      if (!keepOrder) std::swap(a, c);
      WebThread parents = kEmptyThread;
      if (Web_AddCellToThread(&parents, a) && Web_AddCellToThread(&parents, vertex) && Web_AddCellToThread(&parents, c)) {
        const int32_t arrow = AngleMarker_GetDefaultShowDirection();
        const int32_t straightArrow = 1;
        // A straight drag makes its marker with the direction shown, by changing the default for
        // this one creation. The saved value is put back right after, also when no marker was
        // made.
        if (s->mode == kAngleMouse_StraightDrag) AngleMarker_SetDefaults(nullptr, &straightArrow, nullptr);
        uint16_t flags = 0;
        marker = GObj_CreateWithDefaults(relation, nullptr, parents, kEmptyThread, 1, 0, 0, &flags);
        AngleMarker_SetDefaults(nullptr, &arrow, nullptr);
        if (marker && !PotentialObjsSpec_AddObject(potential, &marker, flags)) marker = kNullMemRef;
      } else {
        Web_DisposeThread(&parents);
      }
    }
    // Drops the points added or shown on the way, so a failed marker leaves none of them in
    // potential.
    if (!marker) PotentialObjsSpec_Rollback(potential, mark);
  }
  AngleMouse_EndTracking(s);
  if (outMarker) *outMarker = marker;
  return marker != kNullMemRef;
}

bool AngleMouse_ResolveAngleFromTwoStraights(PotentialObjsSpec* potential, GObj s, GObj t, GObj* outA, GObj* outB,
                                             GObj* outC) {
  *outA = *outB = *outC = kNullMemRef;
  if (!IsStraight(s) || !IsStraight(t)) return false;
  DPoint x{};
  double xs = 0, xt = 0;
  if (!Meet(s, t, &x, &xs, &xt)) return false;
  const int32_t mark = PotentialObjsSpec_GetMark(*potential);
  // Each straight's ray from the meeting toward its far end.
  const AngleRay legS = RayOf(s, xs < 0.5 ? 0 : 1), legT = RayOf(t, xt < 0.5 ? 0 : 1);
  GObj b = ResolveCommonVertexOfTwoMeetingStraights(s, t, potential, 0);
  GObj a = b ? ResolveBestThroughPointOnLeg(b, x, kNullMemRef, legS, potential, 0) : kNullMemRef;
  GObj c = a ? ResolveBestThroughPointOnLeg(b, x, a, legT, potential, 0) : kNullMemRef;
  // Each step depends on the one before, so this single test catches a failure in any of them. The
  // three results are written together or stay null.
  if (!c) {
    PotentialObjsSpec_Rollback(potential, mark);
    return false;
  }
  *outA = a;
  *outB = b;
  *outC = c;
  return true;
}
