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
#include "port/drawing_window.h"
#include "port/front_end_document.h"
#include "port/gdiplus_session.h"
#include "port/port_ink.h"
#include "port/port_state.h"
#include "port/render_context.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

// Turns pen samples into strokes on the view's ink overlay and, when collection ends, into a
// picture object of the drawing. OS_Ink_HandleEvent leads: the start of collection queues an
// effect whose procedure draws the waiting ink on each frame, stroke events reset and flush the
// sample buffer, and the end of collection hands the overlay to MakeDrawing. The view, the
// renderer and the events share gInkSamples, gInkBounds and gInkMode, so a stroke has to be drawn
// before its mode or samples are reset.
int32_t gInkPointsAdded = 0;
DrawingEffect gInkEffect = {};

namespace {

// Width 10 at full pressure gives a disc 9 across.
constexpr float kDotShare = 0.9f;       // a lone sample's disc, of the pressure's width
constexpr float kEraserWidthFactor = 10;
constexpr float kErasingShade = 0.9f;  // the drawing's bounds are shown covered while erasing
// -1 asks the input devices; 0 or 1 overrides them.
int32_t gTabletOverride = -1;

Win_InkView* CurrentInkView() {
  Win_FrontEndDocument* document = Win_DocumentOf(gSketch);
  return document ? document->CurrentInkView() : nullptr;
}

// Null means the window can't be drawn on now, and callers use it as that test.
QPainter* PainterOf(OS_DrawingWindow* window) { return window && window->binding ? window->binding->graphics : nullptr; }

// Uses the painter's current pen and brush; callers set no pen, so the outline adds nothing to the
// radius.
void FillDisc(QPainter* painter, double x, double y, double radius) {
  painter->drawEllipse(QPointF(x, y), radius, radius);
}

// The overlay's pixels inside the drawing's bounds become a drawing picture object placed
// where they were drawn; the overlay is cleared.
void MakeDrawing(Win_InkView* view) {
  OS_DrawingWindow* window = view ? view->InkDrawWindow() : nullptr;
  if (EmptyRect_UTIL(&gInkBounds) || !window) return;
  FGXPixelBuffer::PixelHolder* holder = OS_Draw_GetLayerPixels(window, kInkLayerSlot);
  if (!holder || !holder->Bitmap()) return;
  FGXPixelBuffer::Rect part{};
  // Ink bounds may reach past the overlay, so only the shared part is copied.
  if (FGXPixelBuffer::Rect_Intersect(Win_PixelRectFromINT(gInkBounds), holder->GetBounds(), &part)) {
    const FGXPixelBuffer::Rect bounds = holder->GetBounds();
    // The part is in view coordinates but the image starts at the overlay's corner: an overlay at
    // (100, 50) and a part at (130, 70) copy from (30, 20). The copy owns its pixels, so clearing
    // the overlay below leaves it whole.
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
  // Must come before the bounds are emptied, or the area to redraw would be lost.
  Sketch_InvalidateRect(&gInkBounds);
  gInkSamples.Clear();
  gInkBounds = kEmptyRect;
}

}  // namespace

void Ink_AddPoint(const InkSample& sample) {
  Ink_AddPointToCurrentStroke(sample);
  ++gInkPointsAdded;
}

// Stamps discs less than a pixel apart. A segment of length 5 takes 6 steps, at t = 0, 1/6 up to
// 5/6; two equal points still give one disc. The end b is left to the next segment, which starts
// there. The pen and brush stay changed, so the caller saves the painter.
void Ink_DrawStrokeSegment(QPainter* painter, uint32_t argb, const InkSample& a, const InkSample& b, float width) {
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor::fromRgba(argb));
  const double dx = b.x - a.x, dy = b.y - a.y;
  const int32_t steps = static_cast<int32_t>(std::floor(std::hypot(dx, dy))) + 1;
  for (int32_t i = 0; i < steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double pressure = a.pressure + t * (b.pressure - a.pressure);
    FillDisc(painter, a.x + t * dx, a.y + t * dy, width * pressure / 2);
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
  // One sample makes no segment, so it needs a disc of its own to be seen.
  if (samples.count == 1) {
    const InkSample& s = samples.At(0);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(argb));
    FillDisc(painter, s.x, s.y, kDotShare * s.pressure * width / 2);
  } else if (gInkMode != kInkMode_Smooth) {
    for (int32_t i = 0; i + 1 < samples.count; ++i)
      Ink_DrawStrokeSegment(painter, argb, samples.At(i), samples.At(i + 1), width);
  } else {
    InkSegmentIterator it{};
    Ink_BeginSegmentIteration(&samples, &it);
    QPainterPath path(QPointF(samples.At(0).x, samples.At(0).y));
    // The first control point isn't passed on, because cubicTo continues from where the path
    // stands.
    while (Ink_NextSmoothedSegment(&it))
      path.cubicTo(QPointF(it.controls[1].x, it.controls[1].y), QPointF(it.controls[2].x, it.controls[2].y),
                   QPointF(it.controls[3].x, it.controls[3].y));
    QPen pen(QColor::fromRgba(argb), width * 0.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    // Qt counts the miter limit in pen widths, and the pen is half of width, so a miter reaches
    // 3.5 units at whatever width. The test avoids dividing by zero.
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

// The overlay gets its new ink first, so that this frame's compositing shows it. The smooth stroke
// isn't in the overlay and has to follow the compositing.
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
  // The sink hears the event before the sketch is checked, so it is told even when nothing else
  // happens.
  if (const Port_InkEventSink& sink = Port_State().inkEvents) sink(event);
  Porvane_Assert(gSketch != nullptr, 2, "OS_Ink_HandleEvent() called without gSketch");
  if (!gSketch) return;
  Win_InkView* view = CurrentInkView();
  switch (event) {
    case kInkEvent_StartCollection:
      if (!DrawingEffect_IsQueued(&gInkEffect)) DrawingEffect_Queue(&gInkEffect, Ink_DrawEffectProc, gSketch);
      break;
    case kInkEvent_EndCollection:
      // Draws what is still waiting, since MakeDrawing reads the overlay's pixels.
      if (view) view->DrawInkStroke(1);
      MakeDrawing(view);
      if (DrawingEffect_IsQueued(&gInkEffect)) DrawingEffect_Dequeue(&gInkEffect);
      break;
    case kInkEvent_StartDrawingStroke:
    case kInkEvent_StartErasingStroke: {
      // Only the stroke's own state starts afresh; gInkBounds goes on growing until MakeDrawing
      // takes the whole collection.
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
        // The count is read after the drain, so samples that the drain adds are taken into
        // account.
        if (view->DrainInk(1) && gInkPointsAdded == 0 && view->GetLastPenSample(&pen)) {
          // A tap of the pen leaves a dot.
          const int32_t collecting = gInkCollecting;
          gInkCollecting = 1;
          Ink_AddPoint(pen);
          gInkCollecting = collecting;
        }
        // Comes before the mode is reset below, as the renderer reads gInkMode.
        view->DrawInkStroke(1);
      }
      if (gInkMode == kInkMode_Erase) {
        Sketch_InvalidateRect(&gInkBounds);
        // Erasing lasts for one stroke; the next one has the pressure mode again.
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

// Any negative value returns to asking the devices, and any positive one counts as 1.
void Win_DEBUG_SetTabletPC(int32_t present) { gTabletOverride = present < 0 ? -1 : (present ? 1 : 0); }
