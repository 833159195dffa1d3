// The sketch view: coordinates, scroll bars, the off-screen image and painting. Invariants:
// the drawing window's origin is the scroll position, so the image's pixel (x, y) shows the
// sketch point (originX + x, originY + y); the bars' state (Win_ScrollInfo) is the view's
// own and the QScrollBars only mirror it; painting copies pixels and never renders, except
// for a window too large for an image, which is drawn straight into the paint device.
#include "shell/views/fgx_view.h"

#include <QBuffer>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "books/book.h"
#include "gobjdefs/action_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_update.h"

namespace {

constexpr int32_t kPositionLimit = 30000;  // scroll positions keep within the coordinate range
constexpr int32_t kCodePage1252 = 3;

// (origin + p) / scale by the coordinate rule. Before the first binding the scale is 0:
// the quotient is then infinite (clamped) or, for 0, undefined, which gives 0.
INT_Coord ToSketch(int32_t origin, int32_t p, double scale) {
  const int64_t sum = int64_t{origin} + p;
  if (scale == 0) return sum > 0 ? kPositionLimit : sum < 0 ? -kPositionLimit : 0;
  return RoundToCoord_UTIL(static_cast<double>(sum) / scale);
}

INT_Coord ToDevice(int32_t s, int32_t origin, double scale) { return RoundToCoord_UTIL(s * scale - origin); }

int32_t ClampPosition(int64_t p) { return static_cast<int32_t>(std::clamp<int64_t>(p, -kPositionLimit, kPositionLimit)); }

int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Frames are counted and timed for the process, over every view.
int32_t gFrameCounter = 0;
int64_t gLastFrameEnd = 0;

}  // namespace

CFGXView::CFGXView(Win_FrontEndDocument* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDocument(document) {
  setObjectName(QStringLiteral("FgxView"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // The image covers the whole client area: nothing is erased before a paint.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  for (int32_t slot = 0; slot < kLayerSlotCount; ++slot) m_drawWnd.layers[slot].pixels = &m_holders[slot];
  for (Qt::Orientation bar : {Qt::Horizontal, Qt::Vertical}) {
    QScrollBar* scrollBar = Bar(bar);
    scrollBar->setSingleStep(kScrollLineStep);
    connect(scrollBar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { OnScrollBarAction(bar, action); });
    connect(scrollBar, &QAbstractSlider::sliderReleased, this, [this, bar] { OnScroll(bar, kSB_ENDSCROLL, 0); });
    MirrorScrollBar(bar);
  }
  if (m_pDocument) m_pDocument->AddView(this);
}

CFGXView::~CFGXView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
  if (!m_drawWnd.offWorld.isNull()) OS_Draw_DisposeDrawingWindow(&m_drawWnd);
  for (LayerSlot& slot : m_drawWnd.layers) slot.pixels = nullptr;
}

// ---- life cycle

void CFGXView::OnInitialUpdate() {
  if (!m_pDocument) return;
  if (!m_pDocument->IsCurrentView(this)) {
    bool anyCurrent = false;
    for (int32_t i = 0; i < m_pDocument->ViewCount(); ++i) anyCurrent |= m_pDocument->IsCurrentView(m_pDocument->ViewAt(i));
    if (!anyCurrent) m_pDocument->SetCurrentView(this);
  }
  Sketch* sketch = GetSketch();
  {
    ActiveSketch active(sketch);
    BindToSketch(sketch, 0);
    ResyncScrollSizes();
    RebuildOffscreenBuffers();
    if (sketch) Sketch_ReconstrainAndRedrawAll(0);
  }
  if (m_pDocument->IsCurrentView(this) && sketch) {
    ActiveSketch active(sketch);
    ActionButtonPerformSelectedActions();
  }
  // A pen gets its collector; without one (or when it cannot attach) the mouse is the pen.
  if (!m_pInk && Win_IsTabletPC()) {
    m_pInk = std::make_unique<ViewInkCollector>();
    if (m_pInk->Attach(viewport()) < 0) m_pInk.reset();
  }
  m_bBound = 1;
}

void CFGXView::OnActivateView(bool activate) {
  Sketch* sketch = GetSketch();
  if (!activate || !sketch) return;
  {
    ActiveSketch active(sketch);
    if (gSketch != gFrontmostSketch) Sketch_RegisterFrontmost();
  }
  if (m_pDocument && !m_pDocument->IsFrontDocument()) m_pDocument->SetFrontDocument(true);
  if (gMenuWnd) OS_RunIdle(0);
}

void CFGXView::OnSize() {
  if (!m_bBound) return;
  ActiveSketch active(GetSketch());
  ResyncScrollSizes();
  RebuildOffscreenBuffers();
  const INT_Rect client = ClientSketchRect();
  Sketch_InvalidateRect(&client);
  if (m_drawWnd.window) {
    m_pendingRect = client;
    OS_Draw_UpdateDirtyRect(1);
  }
  // The whole window is painted again once the frame has its new geometry: a resize that
  // also moves the window (Tile, Cascade, a restore) keeps only the part Qt thinks it moved,
  // and an image drawn while the geometry was changing may be covered by the old pixels.
  viewport()->update();
}

void CFGXView::OnSysColorChange() { InvalidateSketchRect(nullptr, false, false); }

// ---- coordinates

uint32_t CFGXView::DeviceToSketchPoint(int32_t x, int32_t y) const {
  return MousePoint_Make(ToSketch(m_drawWnd.originX, x, m_scaleX), ToSketch(m_drawWnd.originY, y, m_scaleY));
}

INT_Rect CFGXView::DeviceToSketchRect(const Win_Rect& r) const {
  return INT_Rect{ToSketch(m_drawWnd.originX, r.left, m_scaleX), ToSketch(m_drawWnd.originY, r.top, m_scaleY),
                  ToSketch(m_drawWnd.originX, r.right, m_scaleX), ToSketch(m_drawWnd.originY, r.bottom, m_scaleY)};
}

Win_Point CFGXView::SketchToDevicePoint(uint32_t point) const {
  const INT_Point p = MousePoint_Point(point);
  return Win_Point{ToDevice(p.x, m_drawWnd.originX, m_scaleX), ToDevice(p.y, m_drawWnd.originY, m_scaleY)};
}

Win_Rect CFGXView::SketchToDeviceRect(const INT_Rect& r) const {
  return Win_Rect{ToDevice(r.left, m_drawWnd.originX, m_scaleX), ToDevice(r.top, m_drawWnd.originY, m_scaleY),
                  ToDevice(r.right, m_drawWnd.originX, m_scaleX), ToDevice(r.bottom, m_drawWnd.originY, m_scaleY)};
}

Win_Rect CFGXView::ClientRect() const { return Win_Rect{0, 0, viewport()->width(), viewport()->height()}; }

INT_Rect CFGXView::ClientSketchRect() const { return DeviceToSketchRect(ClientRect()); }

// ---- binding and drawing context

Sketch* CFGXView::GetSketch() const { return m_pDocument ? m_pDocument->GetFrontSketch() : nullptr; }

void CFGXView::BindToSketch(Sketch* sketch, int32_t scroll) {
  if (!sketch) return;
  ActiveSketch active(sketch);
  if (m_scaleX == 0) ComputeScale();
  const INT_Coord p = RoundToCoord_UTIL(sketch->header.windowFrame.left * m_scaleX);
  const INT_Coord q = RoundToCoord_UTIL(sketch->header.windowFrame.top * m_scaleY);
  const int32_t dx = Info(Qt::Horizontal).nPos - p;
  const int32_t dy = Info(Qt::Vertical).nPos - q;
  SetScrollPosition(Qt::Horizontal, p);
  SetScrollPosition(Qt::Vertical, q);
  if (scroll)
    ScrollContents(dx, dy);
  else
    Invalidate(viewport()->rect());
  RebuildOffscreenBuffers();
  OS_Draw_UpdateDirtyRect(scroll);
}

void CFGXView::AttachToBook(Book* book) {
  if (!book) return;
  BindToSketch(book->activePage, 0);
  QMdiSubWindow* frame = nullptr;
  for (QWidget* w = parentWidget(); w && !frame; w = w->parentWidget()) frame = qobject_cast<QMdiSubWindow*>(w);
  if (!frame || frame->property("sizedToBook").toBool()) return;
  // A new book has no stored size yet (0): the frame keeps the size it was given.
  if (book->windowSize.width <= 0 || book->windowSize.height <= 0) return;
  const int32_t bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int32_t w = static_cast<int32_t>(book->windowSize.width * m_scaleX) + bar;
  const int32_t h = static_cast<int32_t>(book->windowSize.height * m_scaleY) + bar;
  // The frame grows by what lies around the view: its title, borders and any bars.
  frame->resize(frame->size() + QSize(w, h) - size());
  frame->setProperty("sizedToBook", true);
}

void CFGXView::EnsureDrawContext() {
  if (!m_drawWnd.window) m_drawWnd.window = viewport();
  if (Sketch* sketch = GetSketch()) {
    ActiveSketch active(sketch);
    OS_ComputeViewColors(sketch, &m_drawWnd);
  }
}

bool CFGXView::GetDrawContext(OS_DrawingWindow** window) {
  if (!m_drawWnd.window) EnsureDrawContext();
  *window = m_drawWnd.window ? &m_drawWnd : nullptr;
  return m_drawWnd.window != nullptr;
}

bool CFGXView::UpdateSketchVisibleRect() {
  if (!m_bBound || !m_pDocument) return false;
  CFGXView* main = nullptr;
  for (int32_t i = 0; i < m_pDocument->ViewCount() && !main; ++i)
    if (m_pDocument->IsCurrentView(m_pDocument->ViewAt(i))) main = m_pDocument->ViewAt(i);
  if (!main && m_pDocument->ViewCount() > 0) main = m_pDocument->ViewAt(0);
  if (main != this) return false;
  Sketch* sketch = GetSketch();
  if (!sketch) return false;
  sketch->header.windowFrame = ClientSketchRect();
  return true;
}

// ---- scrolling and scale

QScrollBar* CFGXView::Bar(Qt::Orientation bar) const {
  return bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

void CFGXView::MirrorScrollBar(Qt::Orientation bar) {
  const Win_ScrollInfo& info = Info(bar);
  QScrollBar* scrollBar = Bar(bar);
  const QSignalBlocker blocker(scrollBar);
  // The range nMin..nMax counts both ends, so the last position that still shows a whole page
  // is nMax - (nPage - 1). The range covers the position and the page, so the bar always has
  // somewhere to go: Qt ignores presses on a bar without a range, and the line steps, which
  // widen the range, would never arrive.
  const int64_t last = info.nPage > 0 ? int64_t{info.nMax} - (info.nPage - 1) : int64_t{info.nMax};
  scrollBar->setRange(info.nMin, static_cast<int32_t>(std::max<int64_t>(info.nMin, last)));
  scrollBar->setPageStep(std::max(1, info.nPage));
  scrollBar->setValue(info.nPos);
}

void CFGXView::ResyncScrollSizes() {
  if (!m_drawWnd.window) return;
  if (!m_bMapModeSet) ApplyScaleMapping();
  const Win_Rect k = ClientRect();
  int32_t e[4];
  if (m_pDocument)
    m_pDocument->GetDocRect(e);
  else
    e[0] = e[1] = e[2] = e[3] = 0;
  Sketch* sketch = GetSketch();
  INT_Rect* w = sketch && m_pDocument && m_pDocument->IsCurrentView(this) ? &sketch->header.windowFrame : nullptr;

  Win_ScrollInfo& h = Info(Qt::Horizontal);
  h.nMin = std::min(e[0], h.nPos);
  h.nMax = std::max(h.nPos + k.right, e[2]);
  h.nPage = k.right;
  MirrorScrollBar(Qt::Horizontal);
  m_drawWnd.originX = static_cast<INT_Coord>(h.nPos);
  if (w) {
    w->left = ToSketch(0, h.nPos, m_scaleX);
    w->right = ToSketch(0, h.nPos + k.right, m_scaleX);
  }

  Win_ScrollInfo& v = Info(Qt::Vertical);
  v.nMin = std::min(e[1], v.nPos);
  v.nMax = std::max(v.nPos + k.bottom, e[3]);
  v.nPage = k.bottom;
  MirrorScrollBar(Qt::Vertical);
  m_drawWnd.originY = static_cast<INT_Coord>(v.nPos);
  if (w) {
    w->top = ToSketch(0, v.nPos, m_scaleY);
    w->bottom = ToSketch(0, v.nPos + k.bottom, m_scaleY);
  }
}

void CFGXView::SetScrollPosition(Qt::Orientation bar, int32_t position) {
  position = ClampPosition(position);
  Win_ScrollInfo& info = Info(bar);
  if (info.nPos == position) return;
  if (info.nMax < position + info.nPage)
    info.nMax = position + info.nPage;
  else if (position < info.nMin)
    info.nMin = position;
  info.nPos = position;
  MirrorScrollBar(bar);
}

void CFGXView::OnHScroll(int32_t code, int32_t thumb) { OnScroll(Qt::Horizontal, code, thumb); }

void CFGXView::OnVScroll(int32_t code, int32_t thumb) { OnScroll(Qt::Vertical, code, thumb); }

void CFGXView::OnScroll(Qt::Orientation bar, int32_t code, int32_t thumb) {
  const bool horizontal = bar == Qt::Horizontal;
  const int32_t start = horizontal ? m_drawWnd.originX : m_drawWnd.originY;
  const Win_ScrollInfo info = Info(bar);
  int64_t p = start;
  switch (code) {
    case kSB_LINELEFT: p = int64_t{start} - kScrollLineStep; break;
    case kSB_LINERIGHT: p = int64_t{start} + kScrollLineStep; break;
    case kSB_PAGELEFT: p = std::max<int64_t>(int64_t{start} - info.nPage, info.nMin); break;
    case kSB_PAGERIGHT: p = std::min<int64_t>(int64_t{start} + info.nPage, int64_t{info.nMax} - info.nPage); break;
    case kSB_THUMBTRACK:
      p = std::max<int64_t>(info.nMin, std::min<int64_t>(int64_t{info.nMax} - info.nPage, thumb));
      break;
    case kSB_LEFT: p = info.nMin; break;
    // The position goes to the end of the range, not a page before it: the range then grows.
    case kSB_RIGHT: p = info.nMax; break;
    case kSB_ENDSCROLL:
      if (horizontal) return;
      break;
    default: break;
  }
  const int32_t position = ClampPosition(p);
  SetScrollPosition(bar, position);
  if (horizontal)
    ScrollContents(start - position, 0);
  else
    ScrollContents(0, start - position);
}

void CFGXView::OnScrollBarAction(Qt::Orientation bar, int action) {
  int32_t code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kSB_LINELEFT; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kSB_LINERIGHT; break;
    case QAbstractSlider::SliderPageStepSub: code = kSB_PAGELEFT; break;
    case QAbstractSlider::SliderPageStepAdd: code = kSB_PAGERIGHT; break;
    case QAbstractSlider::SliderToMinimum: code = kSB_LEFT; break;
    case QAbstractSlider::SliderToMaximum: code = kSB_RIGHT; break;
    case QAbstractSlider::SliderMove: code = kSB_THUMBTRACK; break;
    default: return;
  }
  QScrollBar* scrollBar = Bar(bar);
  OnScroll(bar, code, scrollBar->sliderPosition());
  // The bar applies the action's position after this returns: it takes the view's instead.
  scrollBar->setSliderPosition(Info(bar).nPos);
}

void CFGXView::scrollContentsBy(int, int) {}

void CFGXView::ScrollContents(int32_t dx, int32_t dy) {
  if (dx != 0 || dy != 0) {
    viewport()->scroll(dx, dy);
    Win_Draw_MoveOffWorldPixels(&m_drawWnd, dx, dy);
    if (!m_invalid.isEmpty()) m_invalid.translate(dx, dy);
  }
  const int32_t beforeX = -m_drawWnd.originX;
  const int32_t beforeY = -m_drawWnd.originY;
  ResyncScrollSizes();
  if (-m_drawWnd.originX != beforeX + dx || -m_drawWnd.originY != beforeY + dy)
    Porvane_Assert(false, 1, "ResyncScrollSizes is out of sync");
  OS_Draw_ScrollOffWorld(GetSketch(), &m_drawWnd, dx, dy);
  // The stroke goes on from the pen's place in the moved page.
  InkSample pen{};
  if (gInkCollecting && GetSketch() && GetLastPenSample(&pen)) {
    ActiveSketch active(GetSketch());
    Ink_AddPoint(pen);
  }
}

void CFGXView::ComputeScale() {
  if (!m_drawWnd.window) EnsureDrawContext();
  // The scale differs from 1 only while a container shows an embedded sketch zoomed, and
  // nothing embeds the program's documents here.
  m_scaleX = 1;
  m_scaleY = 1;
}

void CFGXView::ApplyScaleMapping() {
  // The painters of the image take the sketch's coordinates through the origin alone; a scale
  // other than 1 comes only from an embedding container.
  m_bMapModeSet = 1;
}

// ---- off-screen image and redraw

void CFGXView::RebuildOffscreenBuffers() {
  const Win_Rect k = ClientRect();
  Win_Draw_RebuildOffscreenBuffers(&m_drawWnd, k.right, k.bottom);
}

void CFGXView::UpdateOffscreenNow(int32_t immediate) {
  // Before its first binding the view has no scale: nothing can be placed yet.
  if (m_bUpdatingOffscreen || !m_drawWnd.window) return;
  m_bUpdatingOffscreen = 1;
  Sketch* sketch = GetSketch();
  if (sketch && !EmptyRect_UTIL(&sketch->updateRegion)) {
    INT_Rect u = sketch->updateRegion;
    Win_Draw_GrowDirtyRect(&u, gMaxStyleExtent);
    const INT_Rect client = ClientSketchRect();
    if (SectRect_UTIL(&client, &u)) {
      InvalidateSketchRect(&u, false, false);
      UnionRect_UTIL(&u, &m_pendingRect);
      if (immediate) {
        ViewDrawDirtyRect();
        if (!m_bInOnDraw) UpdateWindow();
      }
    }
  }
  m_bUpdatingOffscreen = 0;
}

void CFGXView::ViewDrawDirtyRect(QPainter* direct) {
  // Before its first binding the view has no drawing context and nothing to draw.
  if (!m_drawWnd.window) return;
  StartFrameTimer();
  Porvane_Assert(m_drawWnd.window == viewport(), 2, "CFGXView::ViewDrawDirtyRect called with the drawWnd switched.");
  Sketch* sketch = GetSketch();
  bool drawn = false;
  if (sketch && !m_drawWnd.offWorld.isNull())
    drawn = Win_Draw_RenderRect(&m_drawWnd, sketch, m_pendingRect);
  else if (sketch && direct)
    drawn = Win_Draw_RenderRectInto(&m_drawWnd, sketch, m_pendingRect, direct);
  if (drawn) {
    m_pendingRect = kEmptyRect;
    if (m_pDocument) m_pDocument->NoteViewDrew(sketch->motion.motionFrame);
  }
  EndFrameTimer();
}

void CFGXView::paintEvent(QPaintEvent* event) {
  m_bInOnDraw = 1;
  Sketch* sketch = GetSketch();
  if (sketch && !EmptyRect_UTIL(&sketch->updateRegion)) {
    ActiveSketch active(sketch);
    OS_Draw_UpdateDirtyRect(1);
  }
  QPainter painter(viewport());
  const QRect r = event->rect();
  BlitOffscreenToScreen(&painter, Win_Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  if (r.contains(m_invalid)) m_invalid = QRect();
  m_bInOnDraw = 0;
}

void CFGXView::BlitOffscreenToScreen(QPainter* painter, const Win_Rect& paintRect) {
  Porvane_Assert(painter && painter->isActive(), 2, "BlitOffscreenToScreen trying to draw into the wrong DC");
  if (!painter || !painter->isActive()) return;
  if (paintRect.right <= paintRect.left && paintRect.bottom <= paintRect.top) return;
  const Win_Rect p{paintRect.left - 1, paintRect.top - 1, paintRect.right + 1, paintRect.bottom + 1};
  if (!m_drawWnd.window) {
    // Shown before its first binding: an empty page.
    painter->fillRect(QRect(p.left, p.top, p.right - p.left, p.bottom - p.top), palette().color(QPalette::Base));
    return;
  }
  if (painter->device() != viewport())
    Porvane_Assert(false, 1,
                   "CFGXView::BlitOffscreenToScreen drawing to the wrong DC.  Expected while printing, but not otherwise.");
  if (!m_drawWnd.offWorld.isNull()) {
    const QRect r = QRect(p.left, p.top, p.right - p.left, p.bottom - p.top) & m_drawWnd.offWorld.rect();
    if (r.isEmpty()) return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(r.topLeft(), m_drawWnd.offWorld, r);
    painter->restore();
    return;
  }
  const INT_Rect add = Win_INTFromRect(Win_Rect{p.left + m_drawWnd.originX, p.top + m_drawWnd.originY,
                                                p.right + m_drawWnd.originX, p.bottom + m_drawWnd.originY});
  UnionRect_UTIL(&add, &m_pendingRect);
  ViewDrawDirtyRect(painter);
}

void CFGXView::Invalidate(const QRect& device) {
  if (device.isEmpty()) return;
  viewport()->update(device);
  m_invalid |= device;
}

void CFGXView::UpdateWindow() {
  if (m_invalid.isEmpty()) return;
  const QRect r = m_invalid;
  m_invalid = QRect();
  viewport()->repaint(r);
}

bool CFGXView::InvalidateSketchRect(const INT_Rect* rect, bool flush, bool whole) {
  bool invalidated = false;
  Sketch* sketch = GetSketch();
  if (!rect || whole) {
    if (sketch) {
      ActiveSketch active(sketch);
      const INT_Rect client = ClientSketchRect();
      Sketch_InvalidateRect(&client);
    }
    Invalidate(viewport()->rect());
    invalidated = true;
  } else if (!EmptyRect_UTIL(rect)) {
    // A sketch rectangle's right and bottom edges are inclusive.
    const Win_Rect d = SketchToDeviceRect(*rect);
    const QRect r = QRect(QPoint(d.left, d.top), QPoint(d.right, d.bottom)) & viewport()->rect();
    if (r.width() > 0 && r.height() > 0) {
      Invalidate(r);
      invalidated = true;
    }
  }
  if (whole) Sketch_InvalidateWholeSketch(sketch);
  if (flush) {
    ActiveSketch active(sketch);
    OS_Draw_UpdateDirtyRect(1);
  }
  return invalidated;
}

void CFGXView::FadeOverlays() {
  Sketch* sketch = GetSketch();
  if (!sketch || EmptyRect_UTIL(&sketch->traceExtent)) return;
  Win_Draw_FadeOverlays(&m_drawWnd, sketch);
  m_invalid = viewport()->rect();
}

QByteArray CFGXView::ScreenshotPNG(int32_t* size, char* title, int32_t capacity) {
  if (Sketch* sketch = GetSketch()) {
    ActiveSketch active(sketch);
    Sketch_InvalidateRect(nullptr);
  }
  UpdateOffscreenNow(1);
  QByteArray png;
  if (!m_drawWnd.offWorld.isNull()) {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!m_drawWnd.offWorld.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) png.clear();
  }
  if (size) *size = static_cast<int32_t>(png.size());
  if (title && capacity > 0) {
    int32_t length = 0;
    QMdiSubWindow* frame = nullptr;
    for (QWidget* w = parentWidget(); w && !frame; w = w->parentWidget()) frame = qobject_cast<QMdiSubWindow*>(w);
    if (frame && capacity > 1) {
      const std::u16string text = frame->windowTitle().left(capacity - 1).toStdU16String();
      char* out = title;
      length = OS_TextConvert_ConvertTo8BitText(text.data(), static_cast<int32_t>(text.size()), &out, capacity - 1,
                                                kCodePage1252, nullptr);
    }
    title[length] = 0;
  }
  return png;
}

// ---- frame statistics

void CFGXView::StartFrameTimer() {
  ++gFrameCounter;
  m_frameStart = NowNanoseconds();
}

void CFGXView::EndFrameTimer() {
  const int64_t now = NowNanoseconds();
  const double sinceLast = static_cast<double>(std::max<int64_t>(now - gLastFrameEnd, 1));
  const double fps = 1e9 / sinceLast;
  const double share = static_cast<double>(now - m_frameStart) / sinceLast * 100.0;
  const char* renderer = gRendererChoice == 1 ? "DX" : gRendererChoice == 2 ? "OpenGL" : "GDI+";
  std::snprintf(m_frameStatistics, sizeof m_frameStatistics, "Frame #%d - %8.3f FPS; %4.1f%% Draw: %s", gFrameCounter,
                fps, share, renderer);
  gLastFrameEnd = now;
}

QString CFGXView::FrameStatistics() const { return QString::fromLatin1(m_frameStatistics); }
