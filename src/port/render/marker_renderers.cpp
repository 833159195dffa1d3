// Path markers and angle marks. A path marker's record gives its point on the path and its
// axis (the unit tangent times the signed size of one mark), from which the marks are laid
// out at a fixed spacing; angle marks are drawn from the core's angles as given, the sweep
// always in the positive direction from start to end.
#include "port/render/marker_renderers.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <cmath>
#include <numbers>

#include "books/print_scale.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_angle_marks.h"
#include "port/render/render_context.h"

namespace {

// The fade genus of angle marks.
constexpr int32_t kAngleMarkFadeGenus = 9;
constexpr double kTwoPi = 2 * std::numbers::pi;

// The top byte of the packed colour is its alpha. The mark procedures use this to skip a fill or
// line that would be invisible.
bool HasAlpha(uint32_t argb) { return (argb >> 24) != 0; }

// Arrowheads grow with the print scale on paper and keep their plain size on screen.
double PrintScale() { return Print_IsPrinting() ? Print_GetScale() : 1.0; }

// The three colours of one angle mark and its line width after the targeting rule.
struct MarkPaint {
  uint32_t line;
  uint32_t fill;
  // Kept apart from the line colour because it has full opacity and stays as it is when targeting
  // recolours the line.
  uint32_t arrowhead;
  float width;
};

MarkPaint AngleMarkPaint(const OS_DrawingWindow* window, const OS_AngleMarkColors* colors, float width, float fill,
                         uint8_t appearance) {
  const float m = OS_Render_AppearanceFade(appearance, kAngleMarkFadeGenus, 255);
  // A line thinner than 1 is shown by fading it: a width of 0.5 under a fade of 0.8 gives an
  // opacity of 0.4. A width of 0 gives alpha 0, which the callers take as no line.
  const float lineOpacity = width < 1 ? m * width : m;
  const float fillOpacity = fill * m;
  MarkPaint paint{};
  paint.width = width;
  // The sentinel is recognised by its address and stands for a fixed look. It has to be tested
  // before any field of the colours is read.
  if (colors == kRenderAngleMarker_MouseWedgeStyleAndColorSentinel) {
    paint.line = MakeARGBFromCOLORREF(window->selectionColor, lineOpacity);
    paint.fill = MakeARGBFromCOLORREF(window->contrastColor, 0.1f * fillOpacity);
    paint.arrowhead = MakeARGBFromCOLORREF(window->selectionColor, 1);
  } else {
    const OS_Color stroke = colors->useSelectionColors ? window->selectionColor : colors->stroke;
    const OS_Color area = colors->useSelectionColors ? window->selectionFillColor : colors->fill;
    paint.line = MakeARGBFromCOLORREF(stroke, lineOpacity);
    paint.fill = MakeARGBFromCOLORREF(area, fillOpacity);
    paint.arrowhead = MakeARGBFromCOLORREF(stroke, 1);
  }
  // The width test keeps a mark without a line from gaining one through the added 1. A targeted
  // line of width 2 becomes 3 wide.
  if (width > 0 && (appearance & kGObjAppearance_Targeted)) {
    paint.line = MakeARGBFromCOLORREF(window->targetingColor, lineOpacity);
    paint.width = width + 1;
  }
  return paint;
}

// The arrowhead: a narrow pie of radius 10 (times the print scale) with its point at the
// tip, opening toward the direction given, wider for wider lines.
void FillArrowhead(GdiplusSession& session, DPoint tip, double direction, float width, double scale, uint32_t argb) {
  // The opening is 30 degrees plus 6 for each unit of unscaled width. A width of 2 at scale 1
  // gives 42 degrees, and so does a width of 8 at scale 4, where the head is simply four times as
  // long.
  const double opening = (6.0 * width / scale + 30.0) * std::numbers::pi / 180.0;
  session.FillPieAbout(tip.x, tip.y, 10.0 * scale, direction - opening / 2, direction + opening / 2,
                       QBrush(QColor::fromRgba(argb)));
}

// The path of one arrow mark: from behind the tip on one side to the tip and back on the
// other side.
void ArrowMark(float x, float y, float dx, float dy, DPoint points[3]) {
  // The two back points lie one mark length behind the tip and one to either side. For a tip at
  // (10, 10) with dx = 4 and dy = 0 they are (6, 14) and (6, 6).
  points[0] = DPoint{x - dx - dy, y + dx - dy};
  points[1] = DPoint{x, y};
  points[2] = DPoint{x - dx + dy, y - dx - dy};
}

}  // namespace

void Win_RenderPathMarker(OS_DrawingWindow* window, GObj marker) {
  if (!OS_Render_CanDraw(window)) return;
  const PathMarkerData* m = PathMarker_Data(marker);
  GObjRenderContext context(window, marker);
  GdiplusSession& session = context.Session();
  const QPen& pen = context.GObjPen();
  int32_t style = m->def.style;
  // The range test relies on the crossbar being the lowest style and the solid arrow the highest.
  // Only the local copy is corrected; the record keeps its value.
  if (style < kPathMarkerStyle_Crossbar || style > kPathMarkerStyle_SolidArrow) {
    Porvane_Assert(false, 1, "PathMarkerKind_RenderProc() unexpected style; defaulting to CrossSlash.");
    style = kPathMarkerStyle_Crossbar;
  }
  // The record's count is 1..4; a damaged one draws at most four marks.
  const int32_t count = m->def.numTicks < 0 ? 0 : m->def.numTicks > kPathMarkerMaxTicks ? kPathMarkerMaxTicks
                                                                                          : m->def.numTicks;
  const float dx = static_cast<float>(m->tangent.x), dy = static_cast<float>(m->tangent.y);
  // Filled arrows advance by a full mark length and the other styles by half of one, so open marks
  // stand closer together.
  const bool wide = style == kPathMarkerStyle_HollowArrow || style == kPathMarkerStyle_SolidArrow;
  const float sx = wide ? dx : dx / 2, sy = wide ? dy : dy / 2;
  // The start lies half the total advance before the marker's point. With dx = 8, dy = 0 and two
  // open arrows the step is 4, so x starts 4 before the point; the half mark added for arrows then
  // puts the tips at 0 and +4, and the marks reach from -4 to +4.
  float x = static_cast<float>(m->location.x) - count * 0.5f * sx;
  float y = static_cast<float>(m->location.y) - count * 0.5f * sy;
  if (style == kPathMarkerStyle_Crossbar) {
    // Each bar is perpendicular to the path and 1.5 mark lengths long: with dx = 8 and dy = 0 it
    // runs from y + 6 to y - 6.
    for (int32_t i = 0; i < count; ++i, x += sx, y += sy)
      session.DrawClippedLine(DPoint{x - 0.75f * dy, y + 0.75f * dx}, DPoint{x + 0.75f * dy, y - 0.75f * dx}, pen);
    return;
  }
  x += dx / 2;
  y += dy / 2;
  // A null fill stands for the open arrow. The hollow arrow is filled with the background colour,
  // so that the path does not show through its head.
  const QBrush* fill = nullptr;
  if (style == kPathMarkerStyle_HollowArrow)
    fill = &context.SolidBrush(MakeARGBFromCOLORREF(window->backgroundColor, OS_Render_GObjOpacity(marker)));
  else if (style == kPathMarkerStyle_SolidArrow)
    fill = &context.SolidBrush(OS_Render_GObjARGB(marker));
  for (int32_t i = 0; i < count; ++i, x += sx, y += sy) {
    DPoint head[3];
    ArrowMark(x, y, dx, dy, head);
    // The open arrow is a path of two strokes with no back edge. The filled ones are closed
    // polygons, filled first so that the outline stays whole on top.
    if (!fill) {
      session.DrawLines(head, 3, pen);
      continue;
    }
    session.FillPolygon(head, 3, *fill);
    session.DrawPolygon(head, 3, pen);
  }
}

void Win_RenderPathMarkerSelection(OS_DrawingWindow* window, GObj marker) {
  if (!OS_Render_CanDraw(window)) return;
  {
    // The inner block closes this context before Win_RenderPathMarker opens its own on the same
    // window.
    GObjRenderContext context(window, marker);
    const INT_Point* quad = PathMarker_Data(marker)->outline;
    context.Session().FillPolygon(quad, 4, context.SolidBrush(MakeARGBFromCOLORREF(window->selectionColor, 0.25f)));
    context.Session().DrawPolygon(quad, 4, context.SolidPen(MakeARGBFromCOLORREF(window->selectionColor, 1), 0.5f));
  }
  // Drawing the marker again puts it above the translucent highlight, which would otherwise tint
  // it.
  Win_RenderPathMarker(window, marker);
}

void OS_AngleMouse_RenderAngleArc(OS_DrawingWindow* window, const DPoint* vertex, double radius, double startAngle,
                                  double endAngle, int32_t arrowDirection, float tickWidth, float fillOpacity,
                                  const OS_AngleMarkColors* colors, uint8_t appearance) {
  if (!OS_Render_CanDraw(window)) return;
  // A damaged record (no radius, angles that are not numbers) draws nothing.
  if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
  const bool wedge = colors == kRenderAngleMarker_MouseWedgeStyleAndColorSentinel;
  const MarkPaint paint = AngleMarkPaint(window, colors, tickWidth, fillOpacity, appearance);
  GdiplusSession session(window);
  const double cx = vertex->x, cy = vertex->y;
  // The fill takes the full sweep, before any shortening for an arrowhead, and comes first so that
  // the line covers its edge.
  if (HasAlpha(paint.fill)) session.FillPieAbout(cx, cy, radius, startAngle, endAngle, QBrush(QColor::fromRgba(paint.fill)));
  if (!HasAlpha(paint.line)) return;
  const double scale = PrintScale();
  // Only the sign of the direction counts: -1 puts the head at the start angle, 1 at the end
  // angle.
  int32_t arrow = arrowDirection < 0 ? -1 : arrowDirection > 0 ? 1 : 0;
  double a = 0;
  if (arrow != 0) {
    // This is the angle that one arrowhead's length takes up on the arc: at radius 40 and scale 1
    // it is 10 / 40 = 0.25 radians.
    a = 10.0 * scale / radius;
    double sweep = endAngle - startAngle;
    // A negative sweep is raised by whole turns until it is not below zero. From 3 to 1 the
    // difference is -2, which becomes about 4.28.
    if (sweep < 0) sweep += std::ceil(-sweep / kTwoPi) * kTwoPi;
    // An arc shorter than the head drops the arrow and is then drawn at full length. With 0.25
    // needed, a sweep of 0.2 has none.
    if (sweep < a) arrow = 0;
  }
  if (paint.width > 0) {
    const QPen pen = LineStylePen(paint.line, paint.width, 2);
    // The line stops half a head short at the arrow's end, so that its blunt end is hidden under
    // the head instead of showing at the point. An end angle of 2.0 with a head of 0.25 gives
    // 1.875.
    const double from = startAngle + (arrow == -1 ? a / 2 : 0), to = endAngle - (arrow == 1 ? a / 2 : 0);
    // The mouse wedge also shows its two radii, so it is drawn as a pie outline.
    if (wedge)
      session.DrawPieAbout(cx, cy, radius, from, to, pen);
    else
      session.DrawArcAbout(cx, cy, radius, from, to, pen);
  }
  if (arrow == 0) return;
  // The head follows the chord from the tip to a point one head length back along the arc, not the
  // tangent at the tip, so that it sits on the curve even when the radius is small.
  const double theta = arrow == -1 ? startAngle : endAngle;
  const double back = arrow == -1 ? theta + a : theta - a;
  const DPoint tip{cx + radius * std::cos(theta), cy + radius * std::sin(theta)};
  const DPoint q{cx + radius * std::cos(back), cy + radius * std::sin(back)};
  FillArrowhead(session, tip, std::atan2(q.y - tip.y, q.x - tip.x), paint.width, scale, paint.arrowhead);
}

void OS_AngleMouse_RenderRightAngleMarker(OS_DrawingWindow* window, const DPoint corners[4], int32_t arrowDirection,
                                          float tickWidth, float fillOpacity, const OS_AngleMarkColors* colors,
                                          uint8_t appearance) {
  // The sentinel is turned away before AngleMarkPaint, which would otherwise accept it and use the
  // wedge's colours.
  if (colors == kRenderAngleMarker_MouseWedgeStyleAndColorSentinel) {
    Porvane_Assert(false, 2,
                   "OS_AngleMouse_RenderRightAngleMarker() is documented as never being passed "
                   "kRenderAngleMarker_MouseWedgeStyleAndColorSentinel");
    return;
  }
  if (!OS_Render_CanDraw(window)) return;
  const MarkPaint paint = AngleMarkPaint(window, colors, tickWidth, fillOpacity, appearance);
  GdiplusSession session(window);
  if (HasAlpha(paint.fill)) session.FillPolygon(corners, 4, QBrush(QColor::fromRgba(paint.fill)));
  if (!(paint.width > 0) || !HasAlpha(paint.line)) return;
  const int32_t arrow = arrowDirection < 0 ? -1 : arrowDirection > 0 ? 1 : 0;
  // The two drawn sides meet at corners[2] and end at corners[1] and corners[3]. The remaining
  // corner belongs to the filled area only.
  const DPoint& c = corners[2];
  // The side with the arrow is cut to three quarters so that the line ends under the head. With c
  // at (0, 0) and an end at (8, 0), the line stops at (6, 0).
  const auto threeQuarters = [&c](const DPoint& p) { return DPoint{c.x + 0.75 * (p.x - c.x), c.y + 0.75 * (p.y - c.y)}; };
  const DPoint lines[3] = {arrow == -1 ? threeQuarters(corners[1]) : corners[1], c,
                           arrow == 1 ? threeQuarters(corners[3]) : corners[3]};
  session.DrawLines(lines, 3, LineStylePen(paint.line, paint.width, 2));
  if (arrow == 0) return;
  // The head's point sits on the uncut corner and opens back toward c, along the side it ends.
  const DPoint& tip = arrow == -1 ? corners[1] : corners[3];
  FillArrowhead(session, tip, std::atan2(c.y - tip.y, c.x - tip.x), paint.width, PrintScale(), paint.arrowhead);
}
