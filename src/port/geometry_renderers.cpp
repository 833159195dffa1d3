// Points, straights and circles. Every procedure reads the object's record as it is at the
// call (the print procedures move the geometry around one call) and draws nothing outside a
// frame. Lines and rays are cut to the drawing window's clipping rectangle before they reach
// the painter, so their far points never do.
#include "port/geometry_renderers.h"

#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/kind_renderers.h"
#include "port/render_context.h"

namespace {

constexpr double kPointSelectionGap = 1.5;

// Where the ray from a through b leaves the rectangle; false when that point lies outside it
// (or a and b coincide).
bool Extend(const DPoint& a, const DPoint& b, double slope, const Win_Rect& clip, DPoint* out) {
  // Points a and b give only the direction; the slope is the caller's and must be that of the same
  // two points. Screen y grows downwards, so a ray with a.y > b.y heads for the top.
  const double left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
  double x, y;
  if (a.x == b.x) {
    if (a.y == b.y) return false;
    x = a.x;
    y = a.y > b.y ? top : bottom;
  } else if (a.y == b.y) {
    x = a.x > b.x ? left : right;
    y = a.y;
  } else {
    // The side edge is tried first, then the top or bottom if the ray has left the height by then.
    // With a clip of 0 to 100 by 0 to 50, a (10, 10), b (20, 30) and slope 2, c is -10; x = 100
    // gives y = 190, so y becomes 50 and x 30.
    const double c = a.y - slope * a.x;
    x = a.x > b.x ? left : right;
    y = slope * x + c;
    if (y < top || y > bottom) {
      y = a.y > b.y ? top : bottom;
      x = (y - c) / slope;
    }
  }
  *out = DPoint{x, y};
  // The point is written even when the answer is false, so callers pass a scratch point and copy
  // it only on success.
  return left <= x && x <= right && top <= y && y <= bottom;
}

}  // namespace

void GetLineEndPoints(const OS_DrawingWindow* window, GObj straight, DPoint* first, DPoint* second) {
  const StraightGeom& g = Straight_Data(straight)->geom;
  const int32_t genus = GObj_Deref(straight)->genus;
  // Different genera can share one drawn shape through the table. A genus outside the table is
  // used as it stands, which keeps the lookup in bounds.
  const int32_t shape = genus >= 0 && genus < kGenusCount ? gGenusTable[genus].functionalGenus : genus;
  *first = g.p1;
  *second = g.p2;
  DPoint exit{0, 0};
  switch (shape) {
    case Segment_Genus: break;
    // In a clip of 0 to 100 each way, a ray from (150, 50) through (160, 50) yields the exit (100,
    // 50), which is on the edge but behind the start. The product is -50 * 10, so the exit is
    // dropped.
    case Ray_Genus:
      // The rectangle's edge in the ray's direction may lie behind a start outside it; the
      // ray then never enters the rectangle and keeps its second point.
      if (Extend(g.p1, g.p2, g.slope, window->clipRect, &exit) &&
          (exit.x - g.p1.x) * g.dx + (exit.y - g.p1.y) * g.dy >= 0)
        *second = exit;
      break;
    case Line_Genus:
    case Axis_Genus:
      // Each end is pushed out in its own direction, and both calls read the stored points, so the
      // first result doesn't affect the second. A line that misses the rectangle fails both and
      // keeps its two defining points.
      if (Extend(g.p1, g.p2, g.slope, window->clipRect, &exit)) *second = exit;
      if (Extend(g.p2, g.p1, g.slope, window->clipRect, &exit)) *first = exit;
      break;
    default:
      Porvane_AssertFormatted(0, 2, shape, "GetLineEndPoints() doesn't recognize straight genus %ld");
  }
}

void Win_RenderPoint(OS_DrawingWindow* window, GObj point) {
  // The throttle is asked only once drawing is known to be possible, so a call that can't draw
  // uses up no tick.
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, point);
  const GObjRecord* rec = GObj_Deref(point);
  // A targeted point is drawn opaque in the window's targeting colour, whatever its own colour and
  // opacity, so that it stands out even when faded.
  const bool targeted = (rec->appearance & kGObjAppearance_Targeted) != 0;
  const float opacity = targeted ? 1.0f : OS_Render_GObjOpacity(point);
  const OS_Color color = targeted ? window->targetingColor : rec->color;
  const PointSizeMetricsRow& style = context.PointStyleRow();
  const DPoint at = Point_Data(point)->location;
  const double r = style.radius;
  // The brush is shared by all calls and must get its colour before each fill; this also ties
  // point drawing to one thread.
  static QBrush disc(Qt::SolidPattern);
  disc.setColor(QColor::fromRgba(MakeARGBFromCOLORREF(color, opacity)));
  context.Session().FillEllipse(at.x - r, at.y - r, at.x + r, at.y + r, disc);
  // A traced point is left as a bare disc, without the contrasting border.
  if (!(rec->appearance & kGObjAppearance_Traced) && style.borderWidth > 0)
    context.DrawCircle(at, r, context.SolidPen(MakeARGBFromCOLORREF(window->contrastColor, opacity),
                                               static_cast<float>(style.borderWidth)));
}

void Win_RenderPointSelection(OS_DrawingWindow* window, GObj point) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, point);
  const PointSizeMetricsRow& style = context.PointStyleRow();
  const double w = style.selectionRingWidth;
  // The pen straddles its circle, so half its width is added to keep the gap clear: radius 4 and
  // ring width 2 give a circle of 6.5, whose inner edge is at 5.5.
  context.DrawCircle(Point_Data(point)->location, style.radius + kPointSelectionGap + w / 2,
                     context.SolidPen(MakeARGBFromCOLORREF(window->selectionColor, 1), static_cast<float>(w)));
}

void Win_RenderStraight(OS_DrawingWindow* window, GObj straight) {
  if (!OS_Render_CanDraw(window)) return;
  GObjRenderContext context(window, straight);
  DPoint a, b;
  GetLineEndPoints(window, straight, &a, &b);
  context.Session().DrawClippedLine(a, b, context.GObjPen());
}

void Win_RenderStraightSelection(OS_DrawingWindow* window, GObj straight) {
  if (!OS_Render_CanDraw(window)) return;
  GObjRenderContext context(window, straight);
  DPoint a, b;
  GetLineEndPoints(window, straight, &a, &b);
  // The selection runs as two lines beside the straight, both from the same cut end points as the
  // straight itself, so the two stay aligned.
  context.Session().DrawDoubleLine(a, b, OS_Render_SelectionOffset(straight), context.SelectionPen());
}

void Win_RenderCircle(OS_DrawingWindow* window, GObj circle) {
  if (!OS_Render_CanDraw(window)) return;
  GObjRenderContext context(window, circle);
  const CircleGeom& g = Circle_Data(circle)->geom;
  context.DrawCircle(g.center, g.radius, context.GObjPen());
}

void Win_RenderCircleSelection(OS_DrawingWindow* window, GObj circle) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, circle);
  const CircleGeom& g = Circle_Data(circle)->geom;
  const double d = OS_Render_SelectionOffset(circle);
  const QPen& pen = context.SelectionPen();
  // A circle no larger than the offset has no room for an inner ring: radius 2 with offset 3 gets
  // only the outer one, of radius 5.
  if (g.radius > d) context.DrawCircle(g.center, g.radius - d, pen);
  context.DrawCircle(g.center, g.radius + d, pen);
}

void OS_InstallGeometryRenderers() {
  // The braces zero the whole record, so kinds not set below hold null rather than stray pointers.
  OS_KindRenderers renderers{};
  renderers.point = Win_RenderPoint;
  renderers.pointSelection = Win_RenderPointSelection;
  renderers.straight = Win_RenderStraight;
  renderers.straightSelection = Win_RenderStraightSelection;
  renderers.circle = Win_RenderCircle;
  renderers.circleSelection = Win_RenderCircleSelection;
  OS_InstallKindRenderers(&renderers);
}
