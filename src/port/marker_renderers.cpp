// Path markers and angle marks in a plain form: crossbars and chevrons along a marker's
// axis, arcs with a filled sector, squares for right angles.
#include "port/marker_renderers.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <cmath>

#include "paths/path_marker.h"
#include "porvane/os/os_angle_marks.h"
#include "port/render_context.h"

namespace {

constexpr double kArrowheadHalfAngle = 0.5;
constexpr double kArrowheadLength = 7.0;

// Steps t along the marker's tangent and across along the normal, which is the tangent turned a
// quarter. Both are multiples of the tangent's length, as it is not normalised here, so that
// length sets the size of the marks. With location (10, 20) and tangent (2, 0), t 1 and across 1
// give (12, 22).
DPoint Along(const PathMarkerData* m, double t, double across) {
  const DPoint d = m->tangent, n{-d.y, d.x};
  return DPoint{m->location.x + t * d.x + across * n.x, m->location.y + t * d.y + across * n.y};
}

uint32_t StrokeARGB(const OS_DrawingWindow* window, const OS_AngleMarkColors* colors, uint8_t appearance, float opacity,
                    bool fill) {
  OS_Color color = window->contrastColor;
  // Later choices override earlier ones: the window's contrast colour serves when no colours are
  // given, then the selection pair or the caller's own pair, and the targeting colour replaces
  // them all.
  if (colors) color = colors->useSelectionColors ? (fill ? window->selectionFillColor : window->selectionColor)
                                                 : (fill ? colors->fill : colors->stroke);
  if (appearance & kGObjAppearance_Targeted) color = window->targetingColor;
  return MakeARGBFromCOLORREF(color, opacity);
}

void DrawArrowhead(GdiplusSession& session, DPoint tip, double direction, const QPen& pen) {
  // Each barb ends 7 units back from the tip, 0.5 radians to either side of the direction. A tip
  // at (0, 0) pointing along 0 gives ends near (-6.1, 3.4) and (-6.1, -3.4).
  const DPoint a{tip.x - kArrowheadLength * std::cos(direction - kArrowheadHalfAngle),
                 tip.y - kArrowheadLength * std::sin(direction - kArrowheadHalfAngle)};
  const DPoint b{tip.x - kArrowheadLength * std::cos(direction + kArrowheadHalfAngle),
                 tip.y - kArrowheadLength * std::sin(direction + kArrowheadHalfAngle)};
  const DPoint points[3] = {a, tip, b};
  session.DrawLines(points, 3, pen);
}

}  // namespace

void Win_RenderPathMarker(OS_DrawingWindow* window, GObj marker) {
  if (!OS_Render_CanDraw(window)) return;
  const PathMarkerData* m = PathMarker_Data(marker);
  GObjRenderContext context(window, marker);
  const QPen& pen = context.GObjPen();
  // A stored tick count outside 1 to kPathMarkerMaxTicks is clamped, so a count of 0 still draws
  // one mark.
  const int32_t n = m->def.numTicks < 1 ? 1 : m->def.numTicks > kPathMarkerMaxTicks ? kPathMarkerMaxTicks : m->def.numTicks;
  const int32_t style = m->def.style;
  const double step = style == kPathMarkerStyle_OpenArrow ? 0.75 : style == kPathMarkerStyle_Crossbar ? 0.5 : 1.0;
  for (int32_t i = 0; i < n; ++i) {
    // Centres the row on the marker's location: three marks with step 1 sit at -1, 0 and 1, two
    // crossbars with step 0.5 at -0.25 and 0.25.
    const double t = (i - (n - 1) / 2.0) * step;
    // A style numbered above kPathMarkerStyle_SolidArrow is drawn as crossbars too, but keeps the
    // step of 1, so an unexpected value still shows something.
    if (!PathMarker_IsDirectional(style) || style > kPathMarkerStyle_SolidArrow) {
      context.Session().DrawClippedLine(Along(m, t, -1.0), Along(m, t, 1.0), pen);
      continue;
    }
    // The middle point is the tip, 0.6 ahead on the axis, and the other two are the back corners.
    // The order matters to the open arrow, whose polyline must pass through the tip and leave the
    // back open.
    const DPoint head[3] = {Along(m, t - 0.6, 1.0), Along(m, t + 0.6, 0.0), Along(m, t - 0.6, -1.0)};
    if (style == kPathMarkerStyle_OpenArrow)
      context.Session().DrawLines(head, 3, pen);
    else if (style == kPathMarkerStyle_HollowArrow)
      context.Session().DrawPolygon(head, 3, pen);
    else
      context.Session().FillPolygon(head, 3, context.SolidBrush(OS_Render_GObjARGB(marker)));
  }
}

void Win_RenderPathMarkerSelection(OS_DrawingWindow* window, GObj marker) {
  if (!OS_Render_CanDraw(window)) return;
  GObjRenderContext context(window, marker);
  context.Session().DrawPolygon(PathMarker_Data(marker)->outline, 4, context.SelectionPen());
}

void OS_AngleMouse_RenderAngleArc(OS_DrawingWindow* window, const DPoint* vertex, double radius, double startAngle,
                                  double endAngle, int32_t arrowDirection, float tickWidth, float fillOpacity,
                                  const OS_AngleMarkColors* colors, uint8_t appearance) {
  // Written as a negated comparison so that a NaN radius is turned away along with zero and
  // negative ones.
  if (!OS_Render_CanDraw(window) || !(radius > 0)) return;
  GdiplusSession session(window);
  // The sector goes down before the arc, so the stroke stays on top of it. Without colours there
  // is no sector, whatever the opacity, though the arc is still drawn in the contrast colour.
  if (fillOpacity > 0 && colors)
    session.FillPieAbout(vertex->x, vertex->y, radius, startAngle, endAngle,
                         QBrush(QColor::fromRgba(StrokeARGB(window, colors, appearance, fillOpacity, true))));
  const float width = tickWidth < 1.0f ? 1.0f : tickWidth;
  const QPen pen = LineStylePen(StrokeARGB(window, colors, appearance, 1.0f, false), width, 2);
  session.DrawArcAbout(vertex->x, vertex->y, radius, startAngle, endAngle, pen);
  if (arrowDirection == 0) return;
  // A positive arrowDirection puts the head at endAngle and a negative one at startAngle. With
  // endAngle 0 the tip is at (x + radius, y) and the head points toward positive y.
  const double at = arrowDirection > 0 ? endAngle : startAngle;
  const DPoint tip{vertex->x + radius * std::cos(at), vertex->y + radius * std::sin(at)};
  // The tangent of the positive sweep at the end, the reverse one at the start.
  DrawArrowhead(session, tip, at + (arrowDirection > 0 ? 1.5707963267948966 : -1.5707963267948966), pen);
}

void OS_AngleMouse_RenderRightAngleMarker(OS_DrawingWindow* window, const DPoint corners[4], int32_t, float tickWidth,
                                          float fillOpacity, const OS_AngleMarkColors* colors, uint8_t appearance) {
  if (!OS_Render_CanDraw(window)) return;
  GdiplusSession session(window);
  if (fillOpacity > 0 && colors)
    session.FillPolygon(corners, 4, QBrush(QColor::fromRgba(StrokeARGB(window, colors, appearance, fillOpacity, true))));
  const float width = tickWidth < 1.0f ? 1.0f : tickWidth;
  // The fill takes all four corners, but the stroke runs from corner 1 through 2 to 3, so the two
  // sides that meet at corner 0 get no line. Callers must therefore keep the order of the corners.
  session.DrawLines(corners + 1, 3, LineStylePen(StrokeARGB(window, colors, appearance, 1.0f, false), width, 2));
}
