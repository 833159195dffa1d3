// The animation of a role just marked for a transformation: for half a second (a third for a
// measured value) the marked objects are circled by inverted rings, swept by inverted strokes
// or dashes, each frame drawn by the sketch's own frame with the effect on top and removed by
// the next. Input waits meanwhile; only the program's own timers and paint events run.
#include "porvane/os/os_roles.h"

#include <QEventLoop>
#include <QPainter>
#include <QPen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "gobjdefs/gobj.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/coord_sys.h"
#include "port/render/port_drawing_effects.h"
#include "port/render/drawing_window.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_ticks.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_update.h"

namespace {

// Plays a short blocking animation by drawing inverted marks over the sketch. OS_AnimateRole keeps
// one effect record on its stack, queues it, and steps its frame number. For each frame
// InitializeEffectFrame turns the actors' current geometry into shapes and bounds, and the
// sketch's redraw reaches DrawEffectFrame through the queue. Empty bounds are the shared signal
// for "nothing to show": setup writes them and drawing stops on them. The record must be dequeued
// before OS_AnimateRole returns.
constexpr int32_t kFrameMilliseconds = 50;
// Serves both as the distance between rings and as the unit of the bounds' margin, so the
// invalidated area grows with the outermost ring. With a peak of 5 frames that ring lies 20 pixels
// out.
constexpr int32_t kRingStep = 4;
// The limits are squared so that distances can be compared before a root is taken.
constexpr int32_t kMinAngleRadius2 = 625;    // 25 pixels
constexpr int32_t kMaxAngleRadius2 = 50625;  // 225 pixels
constexpr double kReferenceReach = 128;
constexpr int32_t kStrokeWidth = 4;

// A static inside the function is built on first use, so a sink can be set from other static
// initialisers. It starts empty, which OS_AnimateRole tests before each call.
Port_RoleAnimationSink& Sink() {
  static Port_RoleAnimationSink sink;
  return sink;
}

// These roles get the shorter run: 6 frames of 50 ms make 300 ms, against 10 frames and 500 ms for
// the others.
bool IsValueRole(int32_t role) {
  return role == kRole_AngleMeasure || role == kRole_RatioMeasure || role == kRole_FirstDistance ||
         role == kRole_SecondDistance;
}

// The first role of the family whose last role is animated.
int32_t FirstRoleOf(int32_t role) {
  // Callers subtract the result from the role to count and index the actors, so the roles of one
  // family must be numbered consecutively in actor order. A role without a family returns itself
  // and so has one actor.
  switch (role) {
    case kRole_VectorEnd: return kRole_VectorStart;
    case kRole_AngleLastPoint: return kRole_AngleFirstPoint;
    case kRole_RatioSecondSegment: return kRole_RatioFirstSegment;
    case kRole_RatioThirdPoint: return kRole_RatioFirstPoint;
    default: return role;
  }
}

bool IsAnimatedRole(int32_t role) {
  // A role added here also needs a case in both InitializeEffectFrame and DrawEffectFrame, whose
  // default branches assert.
  switch (role) {
    case kRole_Center:
    case kRole_Mirror:
    case kRole_VectorEnd:
    case kRole_AngleLastPoint:
    case kRole_AngleMeasure:
    case kRole_AngleMarker:
    case kRole_RatioMeasure:
    case kRole_RatioSecondSegment:
    case kRole_RatioThirdPoint:
    case kRole_FirstDistance:
    case kRole_SecondDistance:
    case kRole_CoordSys: return true;
    default: return false;
  }
}

DPoint LocationOf(GObj point) { return Point_Data(point)->location; }

INT_Point Rounded(DPoint p) { return INT_Point{RoundToCoord_UTIL(p.x), RoundToCoord_UTIL(p.y)}; }

// Negative insets move the sides outwards. The rectangle is passed by value, so the caller's shape
// keeps its size.
INT_Rect Grown(INT_Rect r, int32_t by) {
  InsetRectClamped_UTIL(&r, -by, -by);
  return r;
}

// The fields only carry two end points here, so left may exceed right and top may exceed bottom.
// Such a value must not go to code that expects an ordered rectangle.
INT_Rect Segment(INT_Point a, INT_Point b) { return INT_Rect{a.x, a.y, b.x, b.y}; }

INT_Rect BoundsOf(GObj gobj) { return GObj_Deref(gobj)->bounds; }

// The interval of the straight's parameter that lies inside the rectangle (a segment's
// [0, 1], a ray's [0, oo) and a line's whole axis cut to it); false when it misses it.
bool VisibleInterval(GObj straight, const INT_Rect& r, double* t0, double* t1) {
  // Each edge of the rectangle gives one bound on t in p1 + t * d, and the bounds are intersected.
  // For a segment from (0, 50) with d = (100, 0) and a rectangle 20..80 by 0..100, the left edge
  // gives -20 / -100 = 0.2 and the right edge 80 / 100 = 0.8, so the interval is 0.2..0.8.
  const StraightGeom& g = Straight_Data(straight)->geom;
  const int32_t genus = GObj_Deref(straight)->genus;
  double low = -1e300, high = 1e300;
  if (Genus_IsA(genus, Segment_Genus)) {
    low = 0;
    high = 1;
  } else if (Genus_IsA(genus, Ray_Genus)) {
    low = 0;
  }
  const double p[4] = {-g.dx, g.dx, -g.dy, g.dy};
  const double q[4] = {g.p1.x - r.left, r.right - g.p1.x, g.p1.y - r.top, r.bottom - g.p1.y};
  for (int edge = 0; edge < 4; ++edge) {
    // The straight runs parallel to this edge, so no t can change its side: it misses when it lies
    // outside, and otherwise the edge sets no bound. This also keeps the division below from a
    // zero divisor.
    if (p[edge] == 0) {
      if (q[edge] < 0) return false;
      continue;
    }
    const double t = q[edge] / p[edge];
    // A negative p means that growing t enters through this edge, which raises the lower bound; a
    // positive one means that it leaves, which lowers the upper bound.
    if (p[edge] < 0)
      low = std::max(low, t);
    else
      high = std::min(high, t);
  }
  *t0 = low;
  *t1 = high;
  // Crossed bounds mean that the straight leaves past one edge before it enters past another.
  // Touching at one point, with low equal to high, still counts as visible.
  return low <= high && std::isfinite(low) && std::isfinite(high);
}

// A mirror may be endless, so its rings sit around two points, at one third and two thirds of the
// part in view. A visible interval of 0.2..0.8 puts them at 0.4 and 0.6. A mirror out of view gets
// empty bounds and is not drawn.
void SetUpMirror(MarkedTransformEffect* e) {
  const GObj straight = e->actors[0];
  double t0 = 0, t1 = 0;
  if (!gSketch || !OS_Draw_SyncSketchWindowRect(gSketch) ||
      !VisibleInterval(straight, gSketch->header.windowFrame, &t0, &t1)) {
    SetEmptyRect_UTIL(&e->bounds);
    return;
  }
  const StraightGeom& g = Straight_Data(straight)->geom;
  const auto at = [&g](double t) { return Rounded(DPoint{g.p1.x + t * g.dx, g.p1.y + t * g.dy}); };
  const INT_Point a = at(t0 + (t1 - t0) / 3), b = at(t0 + 2 * (t1 - t0) / 3);
  // Both shapes are rectangles of no size, so ring k around them is a square of side 8k: 8 pixels
  // for the first and 40 for the fifth.
  e->shapeA = INT_Rect{a.x, a.y, a.x, a.y};
  e->shapeB = INT_Rect{b.x, b.y, b.x, b.y};
  // The union is gathered in a copy because shapeA must stay the first mark alone.
  INT_Rect both = e->shapeA;
  UnionRect_UTIL(&e->shapeB, &both);
  e->bounds = Grown(both, kRingStep * e->peakFrame);
}

// The angle at v from the reference point v + (128, 0) to p.
bool AngleFromReference(DPoint v, DPoint p, double* angle) {
  const DPoint reference{v.x + kReferenceReach, v.y};
  return ThreePoint_UTIL(&reference, &v, &p, angle, nullptr, nullptr, nullptr, nullptr) != 0;
}

// Each difference loses its fraction before it is squared: (30.9, 40.2) gives 30 * 30 + 40 * 40 =
// 2500. The sum is formed in 64 bits and capped, so far points cannot overflow the 32-bit result.
int32_t TruncatedDistance2(DPoint a, DPoint v) {
  const auto dx = static_cast<int64_t>(a.x - v.x), dy = static_cast<int64_t>(a.y - v.y);
  return static_cast<int32_t>(std::min<int64_t>(dx * dx + dy * dy, INT32_MAX));
}

// Actors are the first point, the vertex and the last point, in that order, and none may be null.
// The sweep starts at the last point's angle and ends at the first point's.
void SetUpAngleByThreePoints(MarkedTransformEffect* e) {
  const DPoint f = LocationOf(e->actors[0]), v = LocationOf(e->actors[1]), a = LocationOf(e->actors[2]);
  // The dashes sweep at the last point's distance, or the first point's when that one is
  // too near or too far to show, held to 25..225 pixels.
  int32_t r2 = TruncatedDistance2(a, v);
  // With the last point 300 pixels away, 90000 is over the limit, so a first point at 100 pixels
  // gives radius 100. If the first point were only 10 pixels away, the clamp would give 25.
  if (r2 < kMinAngleRadius2 || r2 > kMaxAngleRadius2)
    r2 = std::clamp(TruncatedDistance2(f, v), kMinAngleRadius2, kMaxAngleRadius2);
  e->radius = static_cast<int32_t>(std::sqrt(static_cast<double>(r2)));
  // Both angles must be found, or the flag stays 0 and setup leaves the bounds empty.
  e->angleValid = AngleFromReference(v, a, &e->startAngle) && AngleFromReference(v, f, &e->endAngle) ? 1 : 0;
}

// The ring count and the range of strokes of the frame.
void StrokeRange(const MarkedTransformEffect* e, int32_t* first, int32_t* last) {
  // The strokes spread from one end and then withdraw towards the other. With 10 frames and peak
  // 5, frame 3 draws strokes 1..5, frame 5 draws 1..9, frame 6 draws 1..10, frame 8 draws 5..10
  // and frame 10 draws 9..10.
  const int32_t f = e->frame, h = e->peakFrame, n = e->frameCount;
  if (f <= h) {
    *first = 1;
    *last = 2 * f - 1;
  } else {
    *first = 2 * (f - h) - 1;
    *last = n;
  }
}

// An inverting pen of the given width on the lent painter, restored with the scope.
class InvertingPen {
 public:
  // Must be declared after the GdiSession it borrows, so that it is destroyed first, while the
  // painter is still lent. The initialisers run in the order of the members, and SetROP2 hands
  // back the mode that the destructor needs.
  InvertingPen(GdiSession& gdi, int32_t width, bool withBrush)
      : gdi_(gdi), dc_(gdi.GetHDC()), previousMode_(gdi.SetROP2(kROP2_Not)) {
    dc_->save();
    dc_->setPen(QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // Rings and boxes are closed shapes, and a brush would invert their whole inside. The strokes
    // are polylines, which Qt does not fill, so they can leave the painter's brush alone.
    if (!withBrush) dc_->setBrush(Qt::NoBrush);
  }
  ~InvertingPen() {
    // Undone in the reverse of the order in the constructor: the painter's state was saved after
    // the mode was set, so it goes back before the mode does.
    dc_->restore();
    gdi_.SetROP2(previousMode_);
  }
  InvertingPen(const InvertingPen&) = delete;
  InvertingPen& operator=(const InvertingPen&) = delete;
  QPainter* operator->() const { return dc_; }

 private:
  GdiSession& gdi_;
  QPainter* dc_;
  int32_t previousMode_;
};

void WaitUntil(OS_Tick deadline) {
  // Waits in the program's own event loop so that paint events and timers go on, but the
  // user's input waits until the animation is over.
  QEventLoop loop;
  // The timer ends each pass of the loop after about 1 ms, so the deadline is looked at again even
  // when no other event arrives. With the deadline already past, the loop is not entered at all.
  QTimer slice;
  slice.setSingleShot(true);
  QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
  OS_Tick before = 0;
  OS_Ticks_Now(&before);
  while (!OS_Ticks_DeadlinePassed(deadline)) {
    slice.start(1);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    // A clock that stands still (a stopped test clock) would never reach the deadline.
    OS_Tick now = 0;
    OS_Ticks_Now(&now);
    if (now == before) return;
    before = now;
  }
}

}  // namespace

Port_RoleAnimationSink Port_SetRoleAnimationSink(Port_RoleAnimationSink sink) { return std::exchange(Sink(), std::move(sink)); }

// The peak count is shown twice: 10 frames give 1, 2, 3, 4, 5, 5, 4, 3, 2, 1 and 6 frames give 1,
// 2, 3, 3, 2, 1.
int32_t MarkedTransform_RingCount(const MarkedTransformEffect* e) {
  return e->frame <= e->peakFrame ? e->frame : e->frameCount - e->frame + 1;
}

// Runs again for every frame, because timers and paint events during the wait can change the
// actors. It needs role, actors and peakFrame filled in and, for the angle roles, the radius and
// angleValid.
void MarkedTransformParam_InitializeEffectFrame(MarkedTransformEffect* e) {
  const int32_t actorCount = e->role - FirstRoleOf(e->role) + 1;
  // One missing or undefined actor blanks the frame, since the cases below read the geometry
  // unchecked. The limit of 3 keeps the index within actors.
  for (int32_t i = 0; i < actorCount && i < 3; ++i)
    if (!e->actors[i] || !GObj_Deref(e->actors[i])->defined) {
      SetEmptyRect_UTIL(&e->bounds);
      return;
    }
  const int32_t peak = e->peakFrame;
  switch (e->role) {
    case kRole_Center:
    case kRole_AngleMeasure:
    case kRole_RatioMeasure:
    case kRole_FirstDistance:
    case kRole_SecondDistance:
      e->shapeA = BoundsOf(e->actors[0]);
      // The margin is that of the peak frame, not of the current one, so the same area covers the
      // rings while they grow and while they shrink.
      e->bounds = Grown(e->shapeA, kRingStep * peak);
      break;
    case kRole_Mirror: SetUpMirror(e); break;
    case kRole_VectorEnd: {
      const INT_Point p = Rounded(LocationOf(e->actors[0])), q = Rounded(LocationOf(e->actors[1]));
      // Cuts the vector into 19 parts for 10 frames; one part is the length of a dash. With p =
      // (0, 0) and q = (190, 0), b is (-10, 0), shapeA runs from 190 to 200 and shapeB from -10 to
      // 0. Blending them moves a 10-pixel dash from the vector's end to its start.
      const int32_t steps = 2 * e->frameCount - 1;
      const INT_Point b{static_cast<INT_Coord>((p.x - q.x) / steps), static_cast<INT_Coord>((p.y - q.y) / steps)};
      e->shapeA = Segment(q, INT_Point{static_cast<INT_Coord>(q.x - b.x), static_cast<INT_Coord>(q.y - b.y)});
      e->shapeB = Segment(INT_Point{static_cast<INT_Coord>(p.x + b.x), static_cast<INT_Coord>(p.y + b.y)}, p);
      INT_Rect both = BoundsOf(e->actors[0]);
      const INT_Rect second = BoundsOf(e->actors[1]);
      UnionRect_UTIL(&second, &both);
      e->bounds = Grown(both, kRingStep);
      break;
    }
    case kRole_RatioSecondSegment: {
      const auto ends = [](GObj s) {
        const StraightGeom& g = Straight_Data(s)->geom;
        return Segment(Rounded(g.p1), Rounded(g.p2));
      };
      // The strokes are blends of these two segments, first end with first end and second with
      // second, so they appear to slide from one segment to the other.
      e->shapeA = ends(e->actors[0]);
      e->shapeB = ends(e->actors[1]);
      INT_Rect both = BoundsOf(e->actors[0]);
      const INT_Rect second = BoundsOf(e->actors[1]);
      UnionRect_UTIL(&second, &both);
      e->bounds = Grown(both, kRingStep);
      break;
    }
    case kRole_RatioThirdPoint: {
      const INT_Point p0 = Rounded(LocationOf(e->actors[0])), p1 = Rounded(LocationOf(e->actors[1])),
                      p2 = Rounded(LocationOf(e->actors[2]));
      // Both shapes end at p2, so blending them keeps that end fixed while the other travels from
      // p1 to p0, and the strokes fan around the third point.
      e->shapeA = Segment(p1, p2);
      e->shapeB = Segment(p0, p2);
      INT_Rect all = BoundsOf(e->actors[0]);
      for (int i = 1; i < 3; ++i) {
        const INT_Rect b = BoundsOf(e->actors[i]);
        UnionRect_UTIL(&b, &all);
      }
      e->bounds = Grown(all, kRingStep);
      break;
    }
    case kRole_AngleLastPoint:
    case kRole_AngleMarker:
      if (!e->angleValid) {
        SetEmptyRect_UTIL(&e->bounds);
        break;
      }
      e->bounds = Grown(BoundsOf(e->actors[e->role == kRole_AngleLastPoint ? 1 : 0]), e->radius - 4);
      break;
    case kRole_CoordSys: {
      const CoordSysData* cs = CoordSys_Data(e->actors[0]);
      // The box reaches one unit from the origin on each side. Drawing has no other shape for this
      // role: it takes the centre and the box steps from these bounds.
      e->bounds = INT_Rect{RoundToCoord_UTIL(cs->origin.x - cs->horizontalUnit),
                           RoundToCoord_UTIL(cs->origin.y - cs->verticalUnit),
                           RoundToCoord_UTIL(cs->origin.x + cs->horizontalUnit),
                           RoundToCoord_UTIL(cs->origin.y + cs->verticalUnit)};
      break;
    }
    default:
      Porvane_AssertFormatted(0, 2, e->role, "MarkedTransformParam_InitializeEffectFrame doesn't know how to setup role #%d.");
  }
}

void OS_Draw_RenderXorRings(OS_DrawingWindow* window, const INT_Rect* rect, int32_t count, bool ellipses) {
  if (!window || window->api == kDrawAPI_None || count <= 0) return;
  GdiSession gdi(window);
  InvertingPen pen(gdi, 1, false);
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t g = kRingStep * k;
    // With the rectangle (10, 10, 30, 20), ring 2 has g = 8 and starts at (2, 2) with width 36 and
    // height 26.
    const QRect ring(rect->left - g, rect->top - g, rect->right - rect->left + 2 * g, rect->bottom - rect->top + 2 * g);
    if (ellipses)
      pen->drawEllipse(ring);
    else
      pen->drawRect(ring);
  }
}

void MarkedTransformParam_DrawEffectFrame(DrawingEffect* effect, const INT_Rect* rect, OS_DrawingWindow* window) {
  // The queue knows only the header, so this cast holds only while header is the first member of
  // MarkedTransformEffect.
  auto* e = reinterpret_cast<MarkedTransformEffect*>(effect);
  if (EmptyRect_UTIL(&e->bounds) || !window || window->api == kDrawAPI_None) return;
  // A null rectangle means that there is no limit, and the effect is drawn.
  if (rect && !RectsIntersect_UTIL(&e->bounds, rect)) return;
  const int32_t rings = MarkedTransform_RingCount(e);
  int32_t first = 0, last = 0;
  StrokeRange(e, &first, &last);
  // One more than the number of strokes, so that strokes 1..10 fall at 1/11..10/11 and none lies
  // exactly on either end shape.
  const double steps = e->frameCount + 1;
  switch (e->role) {
    case kRole_Center:
    case kRole_Mirror:
    case kRole_AngleMeasure:
    case kRole_RatioMeasure:
    case kRole_FirstDistance:
    case kRole_SecondDistance:
      OS_Draw_RenderXorRings(window, &e->shapeA, rings, e->role == kRole_Center);
      if (e->role == kRole_Mirror) OS_Draw_RenderXorRings(window, &e->shapeB, rings, false);
      break;
    case kRole_VectorEnd:
    case kRole_RatioSecondSegment:
    case kRole_RatioThirdPoint: {
      GdiSession gdi(window);
      InvertingPen pen(gdi, kStrokeWidth, true);
      const INT_Rect& a = e->shapeA;
      const INT_Rect& b = e->shapeB;
      for (int32_t k = first; k <= last; ++k) {
        const double d = k / steps;
        // The fraction is cut from the offset rather than from the sum: from 190 to -10 at d =
        // 1/11 the offset -18.18 becomes -18, giving 172.
        const auto along = [d](int32_t from, int32_t to) { return from + static_cast<int32_t>((to - from) * d); };
        const QPoint line[2] = {QPoint(along(a.left, b.left), along(a.top, b.top)),
                                QPoint(along(a.right, b.right), along(a.bottom, b.bottom))};
        pen->drawPolyline(line, 2);
      }
      break;
    }
    case kRole_AngleLastPoint:
    case kRole_AngleMarker: {
      if (!e->angleValid) break;
      const GObj vertex = e->role == kRole_AngleLastPoint ? e->actors[1] : kNullMemRef;
      if (!vertex) break;  // a marker that has lost its vertex
      const DPoint v = LocationOf(vertex);
      GdiSession gdi(window);
      InvertingPen pen(gdi, kStrokeWidth, true);
      for (int32_t k = first; k <= last; ++k) {
        // The angle moves in equal parts from start to end: from 0 to 1.1 radians, stroke 1 stands
        // at 0.1 and stroke 10 at 1.0.
        const double theta = e->startAngle + (e->endAngle - e->startAngle) * k / steps;
        const double c = std::cos(theta), s = std::sin(theta);
        const auto at = [&](double r) { return QPoint(static_cast<int>(v.x + r * c), static_cast<int>(v.y + r * s)); };
        // Each stroke is two dashes of 8 pixels with a gap of 8: radius 100 gives 100..92 and
        // 84..76. The least radius of 25 keeps the innermost end, 24 further in, from passing the
        // vertex.
        const QPoint outer[2] = {at(e->radius), at(e->radius - 8)};
        const QPoint inner[2] = {at(e->radius - 16), at(e->radius - 24)};
        pen->drawPolyline(outer, 2);
        pen->drawPolyline(inner, 2);
      }
      break;
    }
    case kRole_CoordSys: {
      GdiSession gdi(window);
      InvertingPen pen(gdi, kStrokeWidth, false);
      INT_Point m{};
      m.x = static_cast<INT_Coord>((e->bounds.left + e->bounds.right) / 2);
      m.y = static_cast<INT_Coord>((e->bounds.top + e->bounds.bottom) / 2);
      // Held to at least 1 because it divides the next line.
      const int32_t h = std::max<int32_t>(e->peakFrame, 1);
      // Two pixels, half the pen's width, are kept free so that the largest box stays inside the
      // bounds. For bounds 0..204 and peak 5, the centre is 102, the step (102 - 2) / 5 = 20, and
      // box 5 runs from 2 to 202.
      const int32_t gx = (m.x - e->bounds.left - 2) / h, gy = (m.y - e->bounds.top - 2) / h;
      const auto box = [&](int32_t k) { pen->drawRect(QRect(m.x - k * gx, m.y - k * gy, 2 * k * gx, 2 * k * gy)); };
      // Drawing the next smaller box as well makes a double outline that moves out and back; with
      // one ring there is no smaller box.
      if (rings > 1) box(rings - 1);
      box(rings);
      break;
    }
    default:
      Porvane_AssertFormatted(0, 2, e->role, "MarkedTransformParam_DrawEffectFrame doesn't know how to setup role #%d.");
  }
}

void OS_AnimateRole(MemRef actor1, MemRef actor2, MemRef actor3, int32_t role) {
  if (!IsAnimatedRole(role)) {
    Porvane_AssertFormatted(0, 2, role, "OS_AnimateRole doesn't know how to setup role #%d.");
    return;
  }
  if (!gSketch) return;
  MarkedTransformEffect effect{};
  effect.role = role;
  const bool measured = IsValueRole(role);
  effect.frameCount = measured ? 6 : 10;
  effect.peakFrame = static_cast<int16_t>(effect.frameCount / 2);
  effect.actors[0] = actor1;
  effect.actors[1] = actor2;
  effect.actors[2] = actor3;
  SetEmptyRect_UTIL(&effect.bounds);
  if (role == kRole_AngleLastPoint) {
    // The setup below reads all three locations, so a missing point ends the call before anything
    // is queued. It runs once, so the radius and angles stay fixed for all frames.
    if (!actor1 || !actor2 || !actor3) return;
    SetUpAngleByThreePoints(&effect);
  }
  const int32_t firstRole = FirstRoleOf(role);
  for (int32_t r = firstRole; r <= role; ++r) {
    const GObj actor = effect.actors[r - firstRole];
    // A measured value stands in for the object that holds its role.
    if (r == firstRole && actor && GObj_Deref(actor)->genus >= 0 && Genus_IsA(GObj_Deref(actor)->genus, Text_Genus))
      continue;
    Porvane_Assert(!actor || Role_IsMarked(r, actor), 1,
                   "actors[] array not producing same results as former  Role_GetObject() callback, even when not "
                   "animating a proxy.");
  }
  Sketch* sketch = gSketch;
  // The queue is given the address of a record on this stack, so no path may return between here
  // and the dequeue.
  DrawingEffect_Queue(&effect.header, MarkedTransformParam_DrawEffectFrame, sketch);
  // The loop counts in the record itself, because the setup and drawing procedures read the frame
  // number from there.
  for (effect.frame = 1; effect.frame <= effect.frameCount; ++effect.frame) {
    OS_Tick began = 0, deadline = 0;
    OS_Ticks_Now(&began);
    // The deadline is set before the frame's work, so the time spent on drawing counts towards the
    // 50 ms instead of being added to it.
    OS_Ticks_SetDeadline(&deadline, kFrameMilliseconds);
    MarkedTransformParam_InitializeEffectFrame(&effect);
    // Called after setup, so the sink sees this frame's shapes and bounds. The reference is to the
    // record on the stack and must not be kept.
    if (Sink()) Sink()(effect, began);
    Drafton_Idle();
    // Drawn with this frame's marks, and marked again so that the next flush removes them.
    Sketch_InvalidateRect(&effect.bounds);
    OS_Draw_UpdateDirtyRect(1);
    Sketch_InvalidateRect(&effect.bounds);
    WaitUntil(deadline);
  }
  // The effect is still queued here, but frame has moved on to frameCount + 1. For 10 frames the
  // ring count is then 10 - 11 + 1 = 0 and the stroke range 11..10 is empty, so this flush clears
  // the last rings or strokes without adding new ones.
  OS_Draw_UpdateDirtyRect(1);
  DrawingEffect_Dequeue(&effect.header);
}
