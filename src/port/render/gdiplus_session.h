// The anti-aliased drawing operations of the renderers. The core keeps sketch geometry in
// doubles and so does every operation here: angles in radians, arcs by start and end, lines
// clipped to the drawing window before they reach the painter (far points of infinite
// straights stay out of the rasteriser's overflow), double lines, open arrowheads, rounded
// rectangles and the core's point arrays. A GdiplusSession switches its drawing window to
// the GDI+ interface for its lifetime and draws with the window's current painter.
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <cstdint>
#include <memory>

#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_render.h"
#include "port/render/drawing_window.h"

// Program-wide start and end of the anti-aliased drawing; Qt needs no start, so these only
// keep the started flag that shutdown tests.
void OS_GdiplusStartup();
void OS_GdiplusShutdown();
bool OS_GdiplusIsStarted();

// Sketch line styles.
constexpr int32_t kLineStyle_Dotted = 0;
constexpr int32_t kLineStyle_Dashed = 1;

// A pen of the ARGB colour (alpha in the top byte) and width in a sketch line style: 0
// round dots, 1 dashes of 6 pen widths with gaps of 4, anything else solid. Ends are flat.
QPen LineStylePen(uint32_t argb, float width, int32_t style);

// Clips the segment to the rectangle (edges included) in place; false when it misses it.
bool Win_ClipLineToRect(DPoint* p0, DPoint* p1, const Win_Rect& clip);

class GdiplusSession {
 public:
  explicit GdiplusSession(OS_DrawingWindow* window);
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

  // Arcs run from start in the positive angle direction of the device (clockwise on the
  // screen) to end; an end below the start adds one turn, an end equal to it draws nothing.
  // Rectangles are left, top, right, bottom.
  void DrawArc(double left, double top, double right, double bottom, double start, double end, const QPen& pen);
  void DrawPie(double left, double top, double right, double bottom, double start, double end, const QPen& pen);
  // The arc closed by its chord, outlined.
  void DrawChord(double left, double top, double right, double bottom, double start, double end, const QPen& pen);
  void FillPie(double left, double top, double right, double bottom, double start, double end, const QBrush& brush);
  // The segment between the arc and its chord, filled.
  void FillChord(double left, double top, double right, double bottom, double start, double end, const QBrush& brush);
  // The same on the square centre +- radius.
  void DrawArcAbout(double cx, double cy, double radius, double start, double end, const QPen& pen);
  void DrawPieAbout(double cx, double cy, double radius, double start, double end, const QPen& pen);
  void FillPieAbout(double cx, double cy, double radius, double start, double end, const QBrush& brush);
  void DrawChordAbout(double cx, double cy, double radius, double start, double end, const QPen& pen);
  void FillChordAbout(double cx, double cy, double radius, double start, double end, const QBrush& brush);

  void DrawEllipse(double left, double top, double right, double bottom, const QPen& pen);
  void FillEllipse(double left, double top, double right, double bottom, const QBrush& brush);
  // The disc of the radius about the point: the ellipse of the square point +- radius.
  void FillDiscAtPoint(DPoint point, double radius, const QBrush& brush);
  // The disc filled with the brush and then, when a pen is given, its circle drawn with the
  // pen: FillEllipse then DrawEllipse on the same square. Drawn on an image through a plain
  // translation, the pair comes from a small picture made once for the radius, colours, pen
  // and the centre's place within the pixel (in eighths), so that thousands of points cost a
  // copy each.
  void DrawDisc(DPoint centre, double radius, const QBrush& brush, const QPen* pen);
  void DrawRect(double left, double top, double right, double bottom, const QPen& pen);
  void FillRect(double left, double top, double right, double bottom, const QBrush& brush);
  // Filled first (when a brush is given), then outlined; a corner of 0, or one whose double
  // reaches the width or the height, gives the plain rectangle.
  void DrawRoundRect(double left, double top, double right, double bottom, double corner, const QPen& pen,
                     const QBrush* brush);

  // The segment clipped to the window's clipRect; nothing when it misses it.
  void DrawClippedLine(DPoint p0, DPoint p1, const QPen& pen);
  // Two parallels of the clipped segment, offset on either side (2 x offset apart).
  void DrawDoubleLine(DPoint p0, DPoint p1, double offset, const QPen& pen);
  // The segment a-b with open arrowheads of the size at 30 degrees, at the ends asked for.
  void DrawLineWithArrowheads(DPoint a, bool arrowAtA, DPoint b, bool arrowAtB, double size, const QPen& pen);

  void DrawPolygon(const DPoint* points, int32_t count, const QPen& pen);
  void DrawPolygon(const INT_Point* points, int32_t count, const QPen& pen);
  void DrawPolygon(const QPointF* points, int32_t count, const QPen& pen);
  void DrawPolygon(const RenderPrim_PointType* points, int32_t count, const QPen& pen);
  void DrawLines(const DPoint* points, int32_t count, const QPen& pen);
  void DrawLines(const QPointF* points, int32_t count, const QPen& pen);
  void DrawLines(const RenderPrim_PointType* points, int32_t count, const QPen& pen);
  // Even-odd fill.
  void FillPolygon(const DPoint* points, int32_t count, const QBrush& brush);
  void FillPolygon(const INT_Point* points, int32_t count, const QBrush& brush);

  // Anchors hatch patterns at the sketch point (x, y).
  void SetRenderingOrigin(int32_t x, int32_t y);
  // Anchors them at the point truncated, so that a hatch moves with its object; not while a
  // long sample series is throttled, where the samples share one anchor.
  void AnchorHatchAt(DPoint point);
  OS_DrawingWindow* GetDrawingWindow() const { return window_; }
  // The window's current painter, for what the operations above do not cover.
  QPainter* Graphics() const { return graphics_; }

 private:
  void DrawArcShape(double left, double top, double right, double bottom, double start, double end, int32_t shape,
                    const QPen* pen, const QBrush* brush);

  OS_DrawingWindow* window_;
  int32_t previousApi_;
  QPainter* graphics_;
};

// A picture stored among the program's resources, with the bytes it was read from.
class ResourceImage {
 public:
  QImage image;
  QByteArray bytes;
};

// The picture of the resource ":/<type>/<name>"; none when it is missing, empty or cannot
// be decoded.
std::unique_ptr<ResourceImage> LoadResourceImage(const char* name, const char* type);
