// The sketch view's part of ink: the pen's samples taken into the core's stroke in sketch
// coordinates, the stroke drawn into the view's ink overlay, and pen events turned into the
// mouse presses, moves and releases the sketch expects.
#include <QInputDevice>
#include <QPointingDevice>
#include <QTabletEvent>
#include <vector>

#include "port/render/drawing_window.h"
#include "port/pictures/pixel_buffer.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

bool CFGXView::DrainInk(int32_t mode) {
  if (!m_pInk || !m_pInk->IsEnabled()) return false;
  // Taken whole under the collector's lock, converted outside it.
  static thread_local std::vector<InkSample> taken(kInkMaxSamples);
  int32_t count = 0, pressureSeen = 0;
  m_pInk->events.TakeSamples(taken.data(), &count, &pressureSeen, mode);
  // Only packets say whether the pen has pressure: a take that found none (the stroke's end
  // after the last move) leaves the mode as it was.
  if (gInkPressurePref == kInkPref_Automatic && count > 0) gInkPressureMode = pressureSeen ? 1 : 0;
  const int32_t collecting = gInkCollecting;
  gInkCollecting = 1;
  for (int32_t i = 0; i < count; ++i) {
    InkSample s = taken[static_cast<size_t>(i)];
    m_lastPenSample = s;
    s.x = static_cast<float>((m_drawWnd.originX + s.x) / m_scaleX);
    s.y = static_cast<float>((m_drawWnd.originY + s.y) / m_scaleY);
    Ink_AddPoint(s);
  }
  gInkCollecting = collecting;
  Sketch_InvalidateRect(&gInkStrokeBounds);
  INT_Rect stroke{};
  Ink_GetStrokeBounds(&gInkSamples, &stroke);
  UnionRect_UTIL(&stroke, &gInkStrokeBounds);
  Sketch_InvalidateRect(&gInkStrokeBounds);
  return true;
}

void CFGXView::DrawInkStroke(int32_t force) {
  if (!force && gInkMode == kInkMode_Smooth) return;  // drawn live, every frame
  FGXPixelBuffer::PixelHolder* holder = OS_Draw_GetLayerPixels(&m_drawWnd, kInkLayerSlot);
  if (!holder || !holder->Bitmap()) return;
  // Inside a frame the overlay already has its painter; outside one it gets its own.
  LayerSlot& slot = m_drawWnd.layers[kInkLayerSlot];
  std::unique_ptr<QPainter> own;
  GraphicsBindingPtr ownBinding;
  GraphicsBinding* binding = slot.binding.get();
  if (!binding) {
    own = holder->CreateGraphics();
    if (!own) return;
    ownBinding = OS_Draw_NewGraphicsBinding(own.get());
    binding = ownBinding.get();
  }
  const int32_t n = gInkSamples.count;
  const InkSample last = n > 0 ? gInkSamples.At(n - 1) : InkSample{0, 0, 0};
  GraphicsBinding* previous = m_drawWnd.binding;
  OS_Draw_SetCurrentBinding(&m_drawWnd, binding);
  QPainter* painter = binding->graphics;
  const QPainter::CompositionMode mode = painter->compositionMode();
  // The eraser's transparent discs replace the overlay's pixels instead of blending.
  if (gInkMode == kInkMode_Erase) painter->setCompositionMode(QPainter::CompositionMode_Source);
  Ink_RenderSamples(&m_drawWnd, gInkSamples, gInkWidth, gInkColour, 1);
  painter->setCompositionMode(mode);
  UnionRect_UTIL(&gInkStrokeBounds, &gInkBounds);
  holder->AddDirtyRect(Win_PixelRectFromINT(gInkBounds));
  gInkSamples.Clear();
  gInkStrokeBounds = kEmptyRect;
  Sketch_InvalidateRect(&gInkBounds);
  OS_Draw_SetCurrentBinding(&m_drawWnd, previous);
  if (ownBinding) OS_Draw_FreeGraphicsBinding(std::move(ownBinding));
  own.reset();
  // The next piece of the stroke starts where this one ended.
  if (!force && n > 0) Ink_AddPoint(last);
}

bool CFGXView::GetLastPenSample(InkSample* sample) const {
  if (m_lastPenSample.pressure == 0) return false;
  sample->x = static_cast<float>((m_drawWnd.originX + static_cast<double>(m_lastPenSample.x)) / m_scaleX);
  sample->y = static_cast<float>((m_drawWnd.originY + static_cast<double>(m_lastPenSample.y)) / m_scaleY);
  sample->pressure = m_lastPenSample.pressure;
  return true;
}

bool CFGXView::OnTabletEvent(QTabletEvent* event) {
  if (!m_pInk || !m_pInk->IsEnabled()) return false;
  const QPointF at = event->position();
  const QPointingDevice* device = event->pointingDevice();
  const bool hasPressure = device && device->capabilities().testFlag(QInputDevice::Capability::Pressure);
  uint32_t flags = 0;
  if (event->modifiers() & Qt::ShiftModifier) flags |= kMK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= kMK_CONTROL;
  const auto x = static_cast<int32_t>(at.x()), y = static_cast<int32_t>(at.y());
  switch (event->type()) {
    case QEvent::TabletPress:
      // A pen that went away mid-stroke never sent its release: that stroke ends first.
      if (m_bCaptured) {
        m_pInk->events.Stroke();
        OnLButtonUp(flags, x, y);
      }
      m_pInk->events.NewPackets(at, event->pressure(), hasPressure);
      OnLButtonDown(flags | kMK_LBUTTON, x, y);
      break;
    case QEvent::TabletMove:
      if (event->buttons() & Qt::LeftButton) {
        m_pInk->events.NewPackets(at, event->pressure(), hasPressure);
        flags |= kMK_LBUTTON;
      }
      OnMouseMove(flags, x, y);
      UpdateCursor();
      break;
    case QEvent::TabletRelease:
      m_pInk->events.Stroke();
      OnLButtonUp(flags, x, y);
      break;
    default:
      return false;
  }
  // Taken here, the event makes no mouse event of its own.
  event->accept();
  return true;
}
