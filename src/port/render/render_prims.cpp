// The primitives the core draws its axes, grids and notation decorations with. The state is
// one module-wide set on the user-interface thread: runs of primitive calls nest only
// through a saved state. Every call opens an anti-aliased session on the target and builds
// its pen or brush from the current state; a call with no target or outside a frame draws
// nothing. Coordinates are the target's view coordinates; only the fills move theirs by half
// a pixel, so that a filled rectangle covers the pixels its integer corners name.
#include <QBrush>
#include <cmath>

#include "books/print_scale.h"
#include "porvane/os_services.h"
#include "port/render/gdiplus_session.h"
#include "port/render/render_context.h"

namespace {

constexpr float kFillShift = 0.5f;
constexpr int32_t kSolid = 2;

RenderPrimState gPrim{nullptr, 0x000000, 1.0f, 1.0f, kSolid};

bool HasTarget() { return OS_Render_CanDraw(gPrim.target); }

uint32_t PrimARGB() { return MakeARGBFromCOLORREF(gPrim.color, gPrim.opacity); }

QPen PrimPen() { return LineStylePen(PrimARGB(), gPrim.width, gPrim.style); }

QBrush PrimBrush() { return QBrush(QColor::fromRgba(PrimARGB())); }

}  // namespace

void OS_RenderPrim_SetTarget(OS_DrawingWindow* window) { gPrim.target = window; }

void OS_RenderPrim_SetColor(OS_Color color, float opacity) {
  gPrim.color = color;
  gPrim.opacity = opacity;
}

void OS_RenderPrim_SetPen(float width, int32_t style) {
  gPrim.width = width;
  gPrim.style = style;
}

void OS_RenderPrim_SetPenSize(float width, int32_t style, int32_t) { OS_RenderPrim_SetPen(width, style); }
void OS_Axis_SetPenSize(float width, int32_t style, int32_t) { OS_RenderPrim_SetPen(width, style); }

void OS_RenderPrim_SetDefaultPen() {
  // A picture drawn at a larger scale keeps its hairlines visible; the printer's own
  // resolution already does.
  float width = 1;
  if (Print_IsPrinting() && Print_GetOutputKind() == kPrintOutput_Picture)
    width = static_cast<float>(std::floor(Print_GetScale() / 3 + 1));
  OS_RenderPrim_SetPen(width, kSolid);
}

void OS_RenderPrim_SaveState(RenderPrimState* state) { *state = gPrim; }

void OS_RenderPrim_RestoreState(const RenderPrimState* state) { gPrim = *state; }

OS_DrawingWindow* OS_RenderPrim_CopyRenderContext(const OS_DrawingWindow* window, OS_DrawingWindow* destination) {
  // The copy draws through the window's current painter; the images, trace buffers and
  // bindings stay the window's own.
  *destination = OS_DrawingWindow{};
  destination->window = window->window;
  destination->api = window->api;
  destination->hdc = window->hdc;
  destination->binding = window->binding;
  destination->originX = window->originX;
  destination->originY = window->originY;
  destination->clipRect = window->clipRect;
  destination->worldRect = window->worldRect;
  destination->updateRect = window->updateRect;
  destination->backgroundColor = window->backgroundColor;
  destination->contrastColor = window->contrastColor;
  destination->targetingColor = window->targetingColor;
  destination->selectionColor = window->selectionColor;
  destination->selectionFillColor = window->selectionFillColor;
  destination->traceFadeCountdown = window->traceFadeCountdown;
  destination->numConsecutiveSelectionRequestsToSkip = window->numConsecutiveSelectionRequestsToSkip;
  destination->throttleCountdown = window->throttleCountdown;
  destination->throttleCount = window->throttleCount;
  return destination;
}

OS_DrawingWindow* OS_Axis_CopyRenderContext(const OS_DrawingWindow* window, OS_DrawingWindow* destination) {
  return OS_RenderPrim_CopyRenderContext(window, destination);
}

void OS_RenderPrim_Line(float x1, float y1, float x2, float y2) {
  if (!HasTarget()) return;
  GdiplusSession session(gPrim.target);
  session.DrawClippedLine(DPoint{x1, y1}, DPoint{x2, y2}, PrimPen());
}

void OS_RenderPrim_Ellipse(float left, float top, float right, float bottom) {
  if (!HasTarget()) return;
  GdiplusSession session(gPrim.target);
  session.DrawEllipse(left, top, right, bottom, PrimPen());
}

void OS_RenderPrim_FillEllipse(float left, float top, float right, float bottom) {
  if (!HasTarget()) return;
  GdiplusSession session(gPrim.target);
  session.FillEllipse(left - kFillShift, top - kFillShift, right - kFillShift, bottom - kFillShift, PrimBrush());
}

void OS_RenderPrim_FillRect(float left, float top, float right, float bottom) {
  if (!HasTarget()) return;
  GdiplusSession session(gPrim.target);
  session.FillRect(left - kFillShift, top - kFillShift, right - kFillShift, bottom - kFillShift, PrimBrush());
}

void OS_RenderPrim_Polygon(const RenderPrim_PointType* points, int32_t count) {
  if (!HasTarget()) return;
  GdiplusSession session(gPrim.target);
  session.DrawPolygon(points, count, PrimPen());
}

void OS_RenderPrim_Polyline(const RenderPrim_PointType* points, int32_t count) {
  if (!HasTarget()) return;
  GdiplusSession session(gPrim.target);
  session.DrawLines(points, count, PrimPen());
}

void OS_RenderPrim_Finish() {}
