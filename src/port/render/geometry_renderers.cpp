// Points, straights, circles, circle interiors and polygons, and the frames of notation
// rectangles. Every procedure reads the object's record as it is at the call (the print
// procedures move the geometry around one call) and draws nothing outside a frame. Lines and
// rays are cut to the drawing window's clipping rectangle before they reach the painter, so
// their far points never do. The procedures that a sample series calls once per sample take
// a throttle tick first, so that a long series shows only some of its selection marks.
#include "port/render/geometry_renderers.h"

#include "port/render/picture_renderers.h"

#include "books/prefs.h"
#include "books/print_scale.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "paths/arc_data.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/kind_renderers.h"
#include "port/render/graph_renderers.h"
#include "port/render/marker_renderers.h"
#include "port/render/render_context.h"
#include "port/render/text_renderers.h"

namespace {

// Clear space between a point's disc and the inner edge of its selection ring, in the same units
// as the style's radius.
constexpr double kPointSelectionGap = 1.5;
constexpr int32_t kFramePerimeterFlag = 1;  // of a polygon's style flags
constexpr double kNotationFrameCorner = 2.5;
constexpr float kNotationFrameFillOpacity = 0.3f;
constexpr int32_t kNotationFrame_Targeted = 0;
constexpr int32_t kNotationFrame_Selected = 1;

// Maps a genus to its functional genus, so that different genera with the same shape share one
// case. A genus outside the table is never used as an index; it comes back unchanged and ends in
// the caller's default case.
int32_t ShapeOf(GObj straight) {
  const int32_t genus = GObj_Deref(straight)->genus;
  return genus >= 0 && genus < kGenusCount ? gGenusTable[genus].functionalGenus : genus;
}

// The polygon's vertices in boundary order, or none while it has no vertex block.
const DPoint* PolygonVertices(GObj polygon, int32_t* count) {
  // The count is stored even when null is returned, and it can be above zero while the block is
  // absent. Callers therefore test the pointer, not the count.
  const PolygonData* data = Polygon_Data(polygon);
  *count = data->numVertices;
  return data->geomFloatVertices && data->numVertices > 0 ? GMem_Ptr<DPoint>(data->geomFloatVertices) : nullptr;
}

// Where the ray from a through b leaves the rectangle; false when that point lies outside it
// (or a and b coincide).
bool Extend(const DPoint& a, const DPoint& b, double slope, const Win_Rect& clip, DPoint* out) {
  // The direction comes from the points alone and the intercept from the slope, so the slope
  // passed in must be that of the line through a and b. Swapping a and b keeps the slope and turns
  // the ray round.
  const double left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
  double x, y;
  // A vertical ray is settled first because it has no finite slope to work with. Here y grows
  // downward, so a ray whose a.y is above b.y in value runs to the top edge.
  if (a.x == b.x) {
    if (a.y == b.y) return false;
    x = a.x;
    y = a.y > b.y ? top : bottom;
  } else if (a.y == b.y) {
    x = a.x > b.x ? left : right;
    y = a.y;
  } else {
    // The side edge in the ray's direction is tried first; if the ray is already above or below
    // the rectangle there, it left through the top or bottom and x is found from that y. With a
    // rectangle of 0..100 by 0..50, a = (10, 10), b = (20, 20) and slope 1, x = 100 gives y = 100,
    // which is over 50, so the exit becomes (50, 50).
    const double c = a.y - slope * a.x;
    x = a.x > b.x ? left : right;
    y = slope * x + c;
    if (y < top || y > bottom) {
      y = a.y > b.y ? top : bottom;
      x = (y - c) / slope;
    }
  }
  *out = DPoint{x, y};
  // The edges count as inside. A horizontal ray at y = 60 over a rectangle ending at 50 fails
  // here. The output has been written by then, so a caller may use it only after a true result.
  return left <= x && x <= right && top <= y && y <= bottom;
}

}  // namespace

// Both ends start as the defining points and are replaced only by an exit that Extend accepts, so
// a straight that misses the rectangle keeps its own points. The drawing, selection and arrowhead
// code all start from this one result.
void GetLineEndPoints(const OS_DrawingWindow* window, GObj straight, DPoint* first, DPoint* second) {
  const StraightGeom& g = Straight_Data(straight)->geom;
  const int32_t shape = ShapeOf(straight);
  *first = g.p1;
  *second = g.p2;
  DPoint exit{0, 0};
  switch (shape) {
    case Segment_Genus: break;
    // The dot product with the ray's direction tells whether the exit lies ahead of the start.
    // With a right edge at 100, a ray from (150, 20) toward (160, 20) yields the exit (100, 20);
    // the difference of -50 times a positive dx is negative, so that exit is refused.
    case Ray_Genus:
      // The rectangle's edge in the ray's direction may lie behind a start outside it; the
      // ray then never enters the rectangle and keeps its second point.
      if (Extend(g.p1, g.p2, g.slope, window->clipRect, &exit) &&
          (exit.x - g.p1.x) * g.dx + (exit.y - g.p1.y) * g.dy >= 0)
        *second = exit;
      break;
    case Line_Genus:
    case Axis_Genus:
      // Both calls read the record's points rather than the results, so replacing the second end
      // cannot disturb the search for the first.
      if (Extend(g.p1, g.p2, g.slope, window->clipRect, &exit)) *second = exit;
      if (Extend(g.p2, g.p1, g.slope, window->clipRect, &exit)) *first = exit;
      break;
    // After the report the ends are still the two defining points, so the caller has defined
    // values to draw with.
    default:
      Porvane_AssertFormatted(0, 2, shape, "GetLineEndPoints() doesn't recognize straight genus %ld");
  }
}

void Win_RenderPoint(OS_DrawingWindow* window, GObj point) {
  // The window test stands before the tick, so a window that cannot be drawn into uses up none of
  // the throttle's ticks.
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, point);
  const GObjRecord* rec = GObj_Deref(point);
  // Targeting replaces both colour and opacity: a faded point is shown at full strength while it
  // is targeted.
  const bool targeted = OS_Render_IsTargeted(point);
  const float opacity = targeted ? 1.0f : OS_Render_GObjOpacity(point);
  const OS_Color color = targeted ? window->targetingColor : rec->color;
  const PointStyleMetrics& style = context.PointStyleRow();
  const DPoint at = Point_Data(point)->location;
  const QBrush& brush = context.SolidBrush(MakeARGBFromCOLORREF(color, opacity));
  // A null outline means a bare disc, which is what a traced point gets, as does a style with no
  // outline width. The pen and brush are borrowed from the context, so they are used while it is
  // still in scope.
  const QPen* outline = nullptr;
  if (!(rec->appearance & kGObjAppearance_Traced) && style.outlineWidth > 0)
    outline = &context.SolidPen(MakeARGBFromCOLORREF(window->contrastColor, opacity),
                                static_cast<float>(style.outlineWidth));
  context.Session().DrawDisc(at, style.radius, brush, outline);
}

void Win_RenderPointSelection(OS_DrawingWindow* window, GObj point) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, point);
  const PointStyleMetrics& style = context.PointStyleRow();
  // The pen is centred on the circle it follows, so half its width is added to keep the gap whole.
  // With a radius of 4 and a width of 2 the circle has radius 4 + 1.5 + 1 = 6.5, and the ring
  // covers 5.5 to 7.5.
  const double w = style.thirdSize;
  context.DrawCircle(Point_Data(point)->location, style.radius + kPointSelectionGap + w / 2,
                     context.SolidPen(MakeARGBFromCOLORREF(window->selectionColor, 1), static_cast<float>(w)));
}

void Win_RenderStraight(OS_DrawingWindow* window, GObj straight) {
  // No throttle tick is taken here, so the throttle never thins out straights. An axis drawn into
  // a layer buffer also comes through this procedure.
  if (!OS_Render_CanDraw(window)) return;
  GObjRenderContext context(window, straight);
  DPoint a, b;
  GetLineEndPoints(window, straight, &a, &b);
  if (Print_IsPrinting() && gPrefs.exportArrowheads) {
    // On paper and in pictures a line's arrowheads say that it goes on; a segment has none.
    const int32_t shape = ShapeOf(straight);
    const double size = context.LineWeightRow().arrowheadRadius;
    if (shape == Segment_Genus) {
      context.Session().DrawLineWithArrowheads(a, false, b, false, size, context.GObjPen());
    } else if (shape == Ray_Genus) {
      // Only a copy of the start is clipped. The clip moves b, where the arrowhead goes, to the
      // visible end, while the line is still drawn from the ray's own start. When the clip fails,
      // nothing is drawn.
      DPoint start = a;
      if (Win_ClipLineToRect(&start, &b, window->clipRect))
        context.Session().DrawLineWithArrowheads(a, false, b, true, size, context.GObjPen());
    } else if (Win_ClipLineToRect(&a, &b, window->clipRect)) {
      context.Session().DrawLineWithArrowheads(a, true, b, true, size, context.GObjPen());
    }
    return;
  }
  context.Session().DrawClippedLine(a, b, context.GObjPen());
}

void Win_RenderStraightSelection(OS_DrawingWindow* window, GObj straight) {
  if (!OS_Render_CanDraw(window)) return;
  GObjRenderContext context(window, straight);
  DPoint a, b;
  // These are the ends that Win_RenderStraight starts from, so the two parallels run beside the
  // piece that is drawn. The procedure also serves axes, whose genus GetLineEndPoints treats as a
  // line.
  GetLineEndPoints(window, straight, &a, &b);
  context.Session().DrawDoubleLine(a, b, OS_Render_SelectionOffset(straight), context.SelectionPen());
}

void Win_RenderCircle(OS_DrawingWindow* window, GObj circle) {
  // Unlike the circle's selection and its interior, the outline takes no throttle tick.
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
  // The inner ring is left out once its radius would reach zero or less. A circle of radius 3 with
  // an offset of 4 gets only the outer ring, at radius 7.
  if (g.radius > d) context.DrawCircle(g.center, g.radius - d, pen);
  context.DrawCircle(g.center, g.radius + d, pen);
}

void Win_RenderCircleInterior(OS_DrawingWindow* window, GObj interior) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, interior);
  const CircleGeom& g = Circle_Data(interior)->geom;
  // The ellipse call takes a bounding box, so the circle is passed as its centre minus and plus
  // the radius.
  const double r = g.radius;
  context.Session().FillEllipse(g.center.x - r, g.center.y - r, g.center.x + r, g.center.y + r,
                                context.AreaGObjBrush());
  // The targeting frame follows the fill so that it lies on top of it.
  if (OS_Render_IsTargeted(interior)) context.DrawCircle(g.center, r, context.TargetingFramePen());
}

void Win_RenderCircleInteriorSelection(OS_DrawingWindow* window, GObj interior) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, interior);
  const CircleGeom& g = Circle_Data(interior)->geom;
  const double r = g.radius;
  // The anchor has to be set before the fill that uses it. Tying the hatch to the centre keeps the
  // pattern in place relative to the circle when the circle moves.
  context.Session().AnchorHatchAt(g.center);
  context.Session().FillEllipse(g.center.x - r, g.center.y - r, g.center.x + r, g.center.y + r,
                                context.AreaGObjSelectionBrush());
}

void Win_RenderPolygon(OS_DrawingWindow* window, GObj polygon) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  int32_t n = 0;
  const DPoint* vertices = PolygonVertices(polygon, &n);
  // A polygon without vertices leaves before a context is opened, though its throttle tick has
  // been taken.
  if (!vertices) return;
  GObjRenderContext context(window, polygon);
  context.Session().FillPolygon(vertices, n, context.AreaGObjBrush());
  // The order is fill, perimeter, targeting frame, each over the one before. A polygon can have
  // both outlines, and the targeting one then stays visible.
  if (GObj_Deref(polygon)->styleFlags & kFramePerimeterFlag)
    context.Session().DrawPolygon(vertices, n, context.InteriorFramePen());
  if (OS_Render_IsTargeted(polygon)) context.Session().DrawPolygon(vertices, n, context.TargetingFramePen());
}

void Win_RenderPolygonSelection(OS_DrawingWindow* window, GObj polygon) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  int32_t n = 0;
  const DPoint* vertices = PolygonVertices(polygon, &n);
  if (!vertices) return;
  GObjRenderContext context(window, polygon);
  // Reading the first vertex needs no further check, since a non-null pointer from PolygonVertices
  // comes with a count of at least 1.
  context.Session().AnchorHatchAt(vertices[0]);
  context.Session().FillPolygon(vertices, n, context.AreaGObjSelectionBrush());
}

// Arcs run from their initial to their final angle, which is the device's positive
// direction; a straight arc is its segment.
void OS_Render_ArcCurve(GObjRenderContext& context, GObj arc, double offset, const QPen& pen) {
  const ArcData* a = Arc_Data(arc);
  GdiplusSession& session = context.Session();
  // This test comes before the radius is read, because a straight arc has no finite circle to take
  // a radius from.
  if (!Arc_IsFiniteCircle(a)) {
    if (offset == 0)
      session.DrawClippedLine(Arc_StraightStart(a), Arc_StraightEnd(a), pen);
    else
      session.DrawDoubleLine(Arc_StraightStart(a), Arc_StraightEnd(a), offset, pen);
    return;
  }
  // A large inward offset can use up the radius: 5 with an offset of -8 gives -3, and nothing is
  // drawn.
  const double radius = a->radius + offset;
  if (radius > 0) session.DrawArcAbout(a->centre.x, a->centre.y, radius, a->initialAngle, a->finalAngle, pen);
}

void Win_RenderArc(OS_DrawingWindow* window, GObj arc) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, arc);
  // An offset of exactly 0 selects the single line for a straight arc and the arc's own radius for
  // a curved one.
  OS_Render_ArcCurve(context, arc, 0, context.GObjPen());
}

void Win_RenderArcSelection(OS_DrawingWindow* window, GObj arc) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  GObjRenderContext context(window, arc);
  // A curved arc is marked by two passes, one on each side: radius 50 with an offset of 3 gives
  // curves at 47 and 53.
  const double d = OS_Render_SelectionOffset(arc);
  // A straight arc's double line already lies on both sides; the inner pass would draw the
  // same two lines again and darken their edges.
  if (Arc_IsFiniteCircle(Arc_Data(arc))) OS_Render_ArcCurve(context, arc, -d, context.SelectionPen());
  OS_Render_ArcCurve(context, arc, d, context.SelectionPen());
}

namespace {
// A sector is filled to its centre, any other arc interior to its chord.
bool IsSector(GObj interior) { return GObj_Deref(interior)->genus == ArcSector_Genus; }

// The brush is a parameter so that the plain fill and the selection hatch cover exactly the same
// area. The arc must have a finite circle; this is not checked here, and the window procedures
// test it before they call.
void FillArcInterior(GObjRenderContext& context, GObj interior, const QBrush& brush) {
  const ArcData* a = Arc_Data(interior);
  if (IsSector(interior))
    context.Session().FillPieAbout(a->centre.x, a->centre.y, a->radius, a->initialAngle, a->finalAngle, brush);
  else
    context.Session().FillChordAbout(a->centre.x, a->centre.y, a->radius, a->initialAngle, a->finalAngle, brush);
}
}  // namespace

// Callers must already have ruled out a straight arc, as Win_RenderArcInterior does.
void OS_Render_FillArcInterior(GObjRenderContext& context, GObj interior) {
  FillArcInterior(context, interior, context.AreaGObjBrush());
}

// The choice between pie and chord has to match FillArcInterior, or the frame would not follow the
// edge of the filled area. The same finite circle is required.
void OS_Render_FrameArcInterior(GObjRenderContext& context, GObj interior, const QPen& pen) {
  const ArcData* a = Arc_Data(interior);
  if (IsSector(interior))
    context.Session().DrawPieAbout(a->centre.x, a->centre.y, a->radius, a->initialAngle, a->finalAngle, pen);
  else
    context.Session().DrawChordAbout(a->centre.x, a->centre.y, a->radius, a->initialAngle, a->finalAngle, pen);
}

void Win_RenderArcInterior(OS_DrawingWindow* window, GObj interior) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  if (!Arc_IsFiniteCircle(Arc_Data(interior))) return;  // a straight arc bounds no area
  GObjRenderContext context(window, interior);
  OS_Render_FillArcInterior(context, interior);
  if (OS_Render_IsTargeted(interior)) OS_Render_FrameArcInterior(context, interior, context.TargetingFramePen());
}

void Win_RenderArcInteriorSelection(OS_DrawingWindow* window, GObj interior) {
  if (!OS_Render_CanDraw(window) || !OS_Draw_ThrottleTick(window)) return;
  // The data is fetched before the context because it decides whether there is an area to hatch at
  // all.
  const ArcData* a = Arc_Data(interior);
  if (!Arc_IsFiniteCircle(a)) return;
  GObjRenderContext context(window, interior);
  context.Session().AnchorHatchAt(a->centre);
  FillArcInterior(context, interior, context.AreaGObjSelectionBrush());
}

void OS_Render_Rect(OS_DrawingWindow* window, MemRef, const INT_Rect* rect, int32_t, int32_t kind) {
  // The kind is checked before the window, so an unknown kind is reported even when nothing could
  // be drawn.
  if (kind != kNotationFrame_Targeted && kind != kNotationFrame_Selected) {
    Porvane_Assert(0, 1, "OS_Render_Rect() doesn't recognize this rect.");
    return;
  }
  if (!OS_Render_CanDraw(window)) return;
  // No object is passed in, so this works on a bare session instead of a render context. A
  // rectangle of 10, 20, 60, 35 gets a frame of 9, 19, 61, 35.
  GdiplusSession session(window);
  // The frame stands clear of the text on three sides; its bottom edge stays on the
  // rectangle's, under the descenders.
  const double left = rect->left - 1, top = rect->top - 1, right = rect->right + 1, bottom = rect->bottom;
  const OS_Color color = kind == kNotationFrame_Targeted ? window->targetingColor : window->selectionColor;
  const QPen pen = LineStylePen(MakeARGBFromCOLORREF(color, 1), 1, 2);
  // Both kinds share the outline's shape and pen width; only the targeted one is also filled, in
  // the same colour at low opacity.
  if (kind == kNotationFrame_Targeted) {
    const QBrush fill(QColor::fromRgba(MakeARGBFromCOLORREF(color, kNotationFrameFillOpacity)));
    session.DrawRoundRect(left, top, right, bottom, kNotationFrameCorner, pen, &fill);
  } else {
    session.DrawRoundRect(left, top, right, bottom, kNotationFrameCorner, pen, nullptr);
  }
}

void OS_InstallGeometryRenderers() {
  // The braces clear the whole table first, so a slot that is not assigned below holds null rather
  // than a stray pointer.
  OS_KindRenderers renderers{};
  renderers.point = Win_RenderPoint;
  renderers.pointSelection = Win_RenderPointSelection;
  renderers.straight = Win_RenderStraight;
  renderers.straightSelection = Win_RenderStraightSelection;
  renderers.circle = Win_RenderCircle;
  renderers.circleSelection = Win_RenderCircleSelection;
  renderers.circleInterior = Win_RenderCircleInterior;
  renderers.circleInteriorSelection = Win_RenderCircleInteriorSelection;
  renderers.polygon = Win_RenderPolygon;
  renderers.polygonSelection = Win_RenderPolygonSelection;
  renderers.measure = Win_MeasureRender;
  renderers.measureSelection = Win_RenderTextSelection;
  renderers.axis = Win_RenderAxis;
  // An axis has its own drawing for ticks and labels, but its selection marks only the line, so
  // the straight's procedure is enough.
  renderers.axisSelection = Win_RenderStraightSelection;
  renderers.coordSys = Win_RenderCoordSys;
  renderers.coordSysSelection = Win_RenderCoordSysSelection;
  renderers.arc = Win_RenderArc;
  renderers.arcSelection = Win_RenderArcSelection;
  renderers.arcInterior = Win_RenderArcInterior;
  renderers.arcInteriorSelection = Win_RenderArcInteriorSelection;
  renderers.actionButton = Win_RenderActionButton;
  renderers.actionButtonSelection = Win_RenderActionButtonSelection;
  renderers.table = Win_RenderTable;
  renderers.tableSelection = Win_RenderTableSelection;
  renderers.picture = Win_RenderPicture;
  renderers.pictureSelection = Win_RenderPictureSelection;
  renderers.pathMarker = Win_RenderPathMarker;
  renderers.pathMarkerSelection = Win_RenderPathMarkerSelection;
  OS_InstallKindRenderers(&renderers);
}
