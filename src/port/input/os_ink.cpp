// The platform side of ink. Brush and eraser strokes are drawn into the view's overlay piece
// by piece as samples arrive, so a frame draws only what is new; a smooth stroke is one
// curve through all its samples and is drawn whole into every frame until it ends.
#include <QImage>
#include <QInputDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "gobjdefs/picture_import.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_ink.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_document.h"
#include "port/render/gdiplus_session.h"
#include "port/input/port_ink.h"
#include "port/system/port_state.h"
#include "port/render/render_context.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

int32_t gInkPointsAdded = 0;
DrawingEffect gInkEffect = {};

namespace {

constexpr float kDotShare = 0.9f;       // a lone sample's disc, of the pressure's width
constexpr float kEraserWidthFactor = 10;
constexpr float kErasingShade = 0.9f;  // the drawing's bounds are shown covered while erasing
int32_t gTabletOverride = -1;

Win_InkView* CurrentInkView() {
  Win_FrontEndDocument* document = Win_DocumentOf(gSketch);
  return document ? document->CurrentInkView() : nullptr;
}

QPainter* PainterOf(OS_DrawingWindow* window) { return window && window->binding ? window->binding->graphics : nullptr; }

// The overlay's pixels inside the drawing's bounds become a drawing picture object placed
// where they were drawn; the overlay is cleared.
void MakeDrawing(Win_InkView* view) {
  OS_DrawingWindow* window = view ? view->InkDrawWindow() : nullptr;
  if (EmptyRect_UTIL(&gInkBounds) || !window) return;
  FGXPixelBuffer::PixelHolder* holder = OS_Draw_GetLayerPixels(window, kInkLayerSlot);
  if (!holder || !holder->Bitmap()) return;
  FGXPixelBuffer::Rect part{};
  if (FGXPixelBuffer::Rect_Intersect(Win_PixelRectFromINT(gInkBounds), holder->GetBounds(), &part)) {
    const FGXPixelBuffer::Rect bounds = holder->GetBounds();
    const QImage image = holder->Bitmap()
                             ->Image()
                             .copy(part.x - bounds.x, part.y - bounds.y, part.width, part.height)
                             .convertToFormat(QImage::Format_ARGB32);
    holder->Clear();
    if (!image.isNull()) {
      const DPoint topLeft{static_cast<double>(part.x), static_cast<double>(part.y)};
      PictureGObj_ImportPlatformPicture(const_cast<QImage*>(&image), &topLeft, kPictureDest_Drawing, 0);
    }
  } else {
    holder->Clear();
  }
  Sketch_InvalidateRect(&gInkBounds);
  gInkSamples.Clear();
  gInkBounds = kEmptyRect;
}

}  // namespace

void Ink_AddPoint(const InkSample& sample) {
  Ink_AddPointToCurrentStroke(sample);
  ++gInkPointsAdded;
}

int32_t Ink_StrokeSegmentDiscCount(const InkSample& a, const InkSample& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  if (!std::isfinite(length)) return 1;
  return static_cast<int32_t>(std::floor(std::min(length, double{kInkMaxSegmentDiscs - 1}))) + 1;
}

InkDisc Ink_StrokeSegmentDisc(const InkSample& a, const InkSample& b, float width, int32_t i, int32_t n) {
  const float t = static_cast<float>(i) * (1.0f / static_cast<float>(n));
  const float pressure = a.pressure + t * (b.pressure - a.pressure);
  return InkDisc{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), width * pressure / 2};
}

void Ink_DrawStrokeSegment(GdiplusSession& drawer, const QBrush& brush, const InkSample& a, const InkSample& b,
                           float width) {
  const int32_t n = Ink_StrokeSegmentDiscCount(a, b);
  for (int32_t i = 0; i < n; ++i) {
    const InkDisc disc = Ink_StrokeSegmentDisc(a, b, width, i, n);
    drawer.FillDiscAtPoint(DPoint{disc.x, disc.y}, disc.radius, brush);
  }
}

void Ink_RenderSamples(OS_DrawingWindow* window, const InkStrokeBuffer& samples, float width, OS_Color colour,
                       float opacity) {
  if (samples.count == 0 || !PainterOf(window)) return;
  if (gInkMode == kInkMode_Erase) {
    opacity = 0;
    width *= kEraserWidthFactor;
  }
  GdiplusSession session(window);
  QPainter* painter = PainterOf(window);
  painter->save();
  const uint32_t argb = MakeARGBFromCOLORREF(colour, opacity);
  if (samples.count == 1) {
    const InkSample& s = samples.At(0);
    session.FillDiscAtPoint(DPoint{s.x, s.y}, kDotShare * s.pressure * width / 2, QBrush(QColor::fromRgba(argb)));
  } else if (gInkMode != kInkMode_Smooth) {
    const QBrush brush{QColor::fromRgba(argb)};
    for (int32_t i = 0; i + 1 < samples.count; ++i)
      Ink_DrawStrokeSegment(session, brush, samples.At(i), samples.At(i + 1), width);
  } else {
    InkSegmentIterator it{};
    Ink_BeginSegmentIteration(&samples, &it);
    QPainterPath path(QPointF(samples.At(0).x, samples.At(0).y));
    while (Ink_NextSmoothedSegment(&it))
      path.cubicTo(QPointF(it.controls[1].x, it.controls[1].y), QPointF(it.controls[2].x, it.controls[2].y),
                   QPointF(it.controls[3].x, it.controls[3].y));
    QPen pen(QColor::fromRgba(argb), width * 0.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    if (width > 0) pen.setMiterLimit(7.0 / width);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
  }
  painter->restore();
}

void Ink_DrawFrontViewInk(int32_t force) {
  if (Win_InkView* view = CurrentInkView()) view->DrawInkStroke(force);
}

void Ink_DrawLiveStroke(OS_DrawingWindow* window) {
  if (gInkMode == kInkMode_Smooth) Ink_RenderSamples(window, gInkSamples, gInkWidth, gInkColour, 1);
}

void Ink_DrawEffectProc(DrawingEffect*, const INT_Rect*, OS_DrawingWindow* window) {
  Ink_DrawFrontViewInk(0);
  if (gInkMode == kInkMode_Erase && !EmptyRect_UTIL(&gInkBounds) && gSketch && PainterOf(window)) {
    GdiplusSession session(window);
    const SketchPrefs& colours = gSketch->header.prefs;
    const double l = gInkBounds.left, t = gInkBounds.top;
    const double r = gInkBounds.right + 1.0, b = gInkBounds.bottom + 1.0;
    session.DrawRect(l, t, r, b,
                     QPen(QColor::fromRgba(MakeARGBFromCOLORREF(colours.colors[kSketchColorSlot_Selection], 1)), 1));
    session.FillRect(l, t, r, b,
                     QBrush(QColor::fromRgba(MakeARGBFromCOLORREF(colours.colors[kSketchColorSlot_Background],
                                                                  kErasingShade))));
  }
  OS_Draw_CompositeAllLayers(window);
  Ink_DrawLiveStroke(window);
}

void OS_Ink_HandleEvent(int32_t event) {
  if (const Port_InkEventSink& sink = Port_State().inkEvents) sink(event);
  Porvane_Assert(gSketch != nullptr, 2, "OS_Ink_HandleEvent() called without gSketch");
  if (!gSketch) return;
  Win_InkView* view = CurrentInkView();
  switch (event) {
    case kInkEvent_StartCollection:
      if (!DrawingEffect_IsQueued(&gInkEffect)) DrawingEffect_Queue(&gInkEffect, Ink_DrawEffectProc, gSketch);
      break;
    case kInkEvent_EndCollection:
      if (view) view->DrawInkStroke(1);
      MakeDrawing(view);
      if (DrawingEffect_IsQueued(&gInkEffect)) DrawingEffect_Dequeue(&gInkEffect);
      break;
    case kInkEvent_StartDrawingStroke:
    case kInkEvent_StartErasingStroke: {
      gInkStrokeBounds = kEmptyRect;
      gInkPointsAdded = 0;
      gInkSamples.Clear();
      InkSample pen{};
      if (view && !view->DrainInk(-1) && view->GetLastPenSample(&pen)) Ink_AddPoint(pen);
      if (gInkMode == kInkMode_Erase) Sketch_InvalidateRect(&gInkBounds);
      break;
    }
    case kInkEvent_EndStroke: {
      if (view) {
        InkSample pen{};
        if (view->DrainInk(1) && gInkPointsAdded == 0 && view->GetLastPenSample(&pen)) {
          // A tap of the pen leaves a dot.
          const int32_t collecting = gInkCollecting;
          gInkCollecting = 1;
          Ink_AddPoint(pen);
          gInkCollecting = collecting;
        }
        view->DrawInkStroke(1);
      }
      if (gInkMode == kInkMode_Erase) {
        Sketch_InvalidateRect(&gInkBounds);
        gInkMode = gInkPressureMode;
      }
      break;
    }
    default:
      break;
  }
}

bool Win_IsTabletPC() {
  if (gTabletOverride >= 0) return gTabletOverride != 0;
  const QList<const QInputDevice*> devices = QInputDevice::devices();
  return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* d) {
    return d->type() == QInputDevice::DeviceType::Stylus || d->type() == QInputDevice::DeviceType::Airbrush ||
           d->type() == QInputDevice::DeviceType::Puck;
  });
}

void Win_DEBUG_SetTabletPC(int32_t present) { gTabletOverride = present < 0 ? -1 : (present ? 1 : 0); }
