// The platform side of ink. Brush and eraser strokes are drawn into the view's overlay piece
// by piece as samples arrive, so a frame draws only what is new; a smooth stroke is one
// curve through all its samples, shown live in every frame until it ends and then drawn whole
// into the overlay.
#include <QImage>
#include <QInputDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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
bool gLiveStrokeCacheOn = true;
}  // namespace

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

// The pen of a smooth stroke: half the width, round caps.
QPen SmoothStrokePen(uint32_t argb, float width) {
  QPen pen(QColor::fromRgba(argb), width * 0.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  if (width > 0) pen.setMiterLimit(7.0 / width);
  return pen;
}

// The smoothed segments from `first` up to (not including) `end`, as one path from sample first.
QPainterPath SmoothedPath(const InkStrokeBuffer& samples, int32_t first, int32_t end) {
  InkSegmentIterator it{};
  Ink_BeginSegmentIteration(&samples, &it);
  it.next = first;
  QPainterPath path(QPointF(samples.At(first).x, samples.At(first).y));
  path.reserve(3 * (end - first) + 1);
  while (it.next < end && Ink_NextSmoothedSegment(&it))
    path.cubicTo(QPointF(it.controls[1].x, it.controls[1].y), QPointF(it.controls[2].x, it.controls[2].y),
                 QPointF(it.controls[3].x, it.controls[3].y));
  return path;
}

// The settled part of the live smooth stroke, drawn once into an image in the frame's device
// pixels. Segment i runs from sample i to i + 1 and its end tangent reads sample i + 2 (or,
// for the last sample, sample i itself), so a new sample changes only the last segment: with
// n samples the first n - 2 segments are final. Each frame adds the newly settled segments to
// the image, composites it and draws only the last segment over it. The image is a function of
// the samples its segments read, the pen and the painter's mapping to its device; all of these
// are compared before every use, so a new stroke, a scroll, a zoom, a resize or another colour
// or width starts it again.
class LiveStrokeCache {
 public:

  // Draws the stroke with the window's painter over the cached settled part; false when the
  // painter or stroke cannot use the cache (the caller then draws the stroke whole).
  bool Draw(OS_DrawingWindow* window, const InkStrokeBuffer& samples, float width, OS_Color colour) {
    QPainter* painter = PainterOf(window);
    if (!painter || samples.count < 3 || !painter->device()) return false;
    GdiplusSession session(window);
    // Only screen images and windows, as large as a view's image may be: a printer's page
    // would need an image of its own size.
    const QPaintDevice* device = painter->device();
    const int devType = device->devType();
    if ((devType != QInternal::Image && devType != QInternal::Widget) ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() != 1 ||
        device->devicePixelRatioF() != 1 || device->width() <= 0 || device->height() <= 0 ||
        int64_t{device->width()} * device->height() > kMaxOffWorldPixels)
      return false;
    const uint32_t argb = MakeARGBFromCOLORREF(colour, 1);
    const QTransform transform = painter->combinedTransform();
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    const QSize size(device->width(), device->height());
    if (!Matches(samples, argb, width, transform, antialiased, size)) {
      // Once the ring is full every sample drops the oldest and moves the whole curve.
      if (samples.count >= kInkMaxSamples) {
        Release();
        return false;
      }
      Restart(argb, width, transform, antialiased, size);
      // Without memory for the image the stroke is drawn whole, as on other devices.
      if (image_.isNull()) {
        Release();
        return false;
      }
    }
    const QPen pen = SmoothStrokePen(argb, width);
    const int32_t settled = samples.count - 2;
    if (settled > segments_) {
      const QPainterPath piece = SmoothedPath(samples, segments_, settled);
      const QRect r = DeviceBounds(piece);
      if (!DrawIntoScratch(piece, r, pen)) {
        Release();
        return false;
      }
      UniteWith(&image_, r.topLeft(), scratch_, QPoint(0, 0), r.size());
      inked_ |= r;
      segments_ = settled;
    }
    Remember(samples);
    // The last segment joins the settled part in the scratch image the same way, and the two
    // are shown together there; the settled part is shown as it is everywhere else.
    const QPainterPath last = SmoothedPath(samples, segments_, samples.count - 1);
    const QRect r = DeviceBounds(last);
    if (!DrawIntoScratch(last, r, pen)) {
      Release();
      return false;
    }
    UniteWith(&scratch_, QPoint(0, 0), image_, r.topLeft(), r.size());
    painter->save();
    painter->resetTransform();
    QRect show = inked_ | r;
    if (painter->hasClipping()) show &= painter->clipBoundingRect().toAlignedRect();
    for (const QRect& part : QRegion(show).subtracted(QRegion(r))) painter->drawImage(part.topLeft(), image_, part);
    if (show.intersects(r)) painter->drawImage(r.topLeft(), scratch_, QRect(QPoint(0, 0), r.size()));
    painter->restore();
    return true;
  }

  void Release() {
    image_ = QImage();
    scratch_ = QImage();
    samples_.clear();
    samples_.shrink_to_fit();
    segments_ = 0;
    inked_ = QRect();
  }

 private:
  // Where the path's pen lays pixels in the image: its control points' bounds in device
  // pixels grown by the pen's reach, inside the image.
  QRect DeviceBounds(const QPainterPath& path) const {
    const QRectF reach = transform_.mapRect(path.controlPointRect());
    // A wild sample cannot make the bounds overflow: they are cut to the image first.
    if (!std::isfinite(reach.left()) || !std::isfinite(reach.top()) || !std::isfinite(reach.right()) ||
        !std::isfinite(reach.bottom()))
      return image_.rect();
    const int m = Margin();
    const QRectF limit = QRectF(image_.rect()).adjusted(-m, -m, m, m);
    return (reach & limit).toAlignedRect().adjusted(-m, -m, m, m) & image_.rect();
  }

  // The path alone, stroked into the scratch image's top left as it would be at r; false when
  // there is no memory for the scratch image.
  bool DrawIntoScratch(const QPainterPath& path, const QRect& r, const QPen& pen) {
    if (scratch_.width() < r.width() || scratch_.height() < r.height())
      scratch_ = QImage(std::max(scratch_.width(), r.width()), std::max(scratch_.height(), r.height()),
                        QImage::Format_ARGB32_Premultiplied);
    if (r.isEmpty()) return true;
    if (scratch_.isNull()) return false;
    QPainter into(&scratch_);
    into.setCompositionMode(QPainter::CompositionMode_Source);
    into.fillRect(QRect(QPoint(0, 0), r.size()), Qt::transparent);
    into.setCompositionMode(QPainter::CompositionMode_SourceOver);
    into.setRenderHint(QPainter::Antialiasing, antialiased_);
    into.setTransform(transform_ * QTransform::fromTranslate(-r.left(), -r.top()));
    into.setPen(pen);
    into.setBrush(Qt::NoBrush);
    into.drawPath(path);
    return true;
  }

  // Pieces of one opaque colour, where they overlap, keep the larger coverage of each pixel:
  // the two pieces' edges lie along the same curve, so this is how the curve drawn whole
  // covers the pixel, where blending one over the other would darken the edge.
  static void UniteWith(QImage* into, const QPoint& at, const QImage& from, const QPoint& fromAt, const QSize& size) {
    for (int y = 0; y < size.height(); ++y) {
      auto* out = reinterpret_cast<uint32_t*>(into->scanLine(at.y() + y)) + at.x();
      const auto* in = reinterpret_cast<const uint32_t*>(from.constScanLine(fromAt.y() + y)) + fromAt.x();
      for (int x = 0; x < size.width(); ++x) {
        const uint32_t a = out[x], b = in[x];
        uint32_t m = 0;
        for (int shift = 0; shift < 32; shift += 8) m |= std::max((a >> shift) & 0xFFu, (b >> shift) & 0xFFu) << shift;
        out[x] = m;
      }
    }
  }

  // The pen's reach beyond the curve's control points, in device pixels, with room for its
  // anti-aliased edge.
  int Margin() const {
    const double scale = std::max(std::hypot(transform_.m11(), transform_.m12()),
                                  std::hypot(transform_.m21(), transform_.m22()));
    const double reach = std::max(1.0, static_cast<double>(width_)) * scale;
    return static_cast<int>(std::min(reach, 1e6)) + 2;
  }

  // Whether the image holds the settled segments of these samples, drawn as this frame would.
  bool Matches(const InkStrokeBuffer& samples, uint32_t argb, float width, const QTransform& transform,
               bool antialiased, const QSize& size) const {
    if (image_.isNull() || argb != argb_ || width != width_ || transform != transform_ ||
        antialiased != antialiased_ || size != image_.size())
      return false;
    const auto held = static_cast<int32_t>(samples_.size());
    if (samples.count < held) return false;
    // The ring's first `held` samples in at most two stretches.
    const int32_t headLength = std::min(held, kInkMaxSamples - samples.first);
    const auto same = [](const InkSample* a, const InkSample* b, int32_t n) {
      return n <= 0 || std::memcmp(a, b, sizeof(InkSample) * static_cast<size_t>(n)) == 0;
    };
    return same(&samples.samples[samples.first], samples_.data(), headLength) &&
           same(&samples.samples[0], samples_.data() + headLength, held - headLength);
  }

  void Restart(uint32_t argb, float width, const QTransform& transform, bool antialiased, const QSize& size) {
    if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    argb_ = argb;
    width_ = width;
    transform_ = transform;
    antialiased_ = antialiased;
    samples_.clear();
    samples_.reserve(kInkMaxSamples);
    segments_ = 0;
    inked_ = QRect();
  }

  // Keeps a copy of the samples read so far, for the next frame's comparison.
  void Remember(const InkStrokeBuffer& samples) {
    for (auto i = static_cast<int32_t>(samples_.size()); i < samples.count; ++i) samples_.push_back(samples.At(i));
  }

  QImage image_;
  QImage scratch_;                  // a piece drawn alone, at its top left
  std::vector<InkSample> samples_;  // the stroke's samples when the image was last brought up to date
  int32_t segments_ = 0;            // the settled segments in the image
  QRect inked_;                     // the part of the image they cover
  uint32_t argb_ = 0;
  float width_ = 0;
  QTransform transform_;
  bool antialiased_ = false;
};

LiveStrokeCache& LiveStroke() {
  static LiveStrokeCache cache;
  return cache;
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
    painter->setPen(SmoothStrokePen(argb, width));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(SmoothedPath(samples, 0, samples.count - 1));
  }
  painter->restore();
}

void Ink_DrawFrontViewInk(int32_t force) {
  if (Win_InkView* view = CurrentInkView()) view->DrawInkStroke(force);
}

void Ink_DrawLiveStroke(OS_DrawingWindow* window) {
  if (gInkMode != kInkMode_Smooth) return;
  if (!gLiveStrokeCacheOn || !LiveStroke().Draw(window, gInkSamples, gInkWidth, gInkColour))
    Ink_RenderSamples(window, gInkSamples, gInkWidth, gInkColour, 1);
}

void Ink_DEBUG_UseLiveStrokeCache(bool on) {
  gLiveStrokeCacheOn = on;
  LiveStroke().Release();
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
      LiveStroke().Release();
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
      LiveStroke().Release();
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
