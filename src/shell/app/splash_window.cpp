/*
 * Shows a picture with the core's text laid over it, as a start-up splash or an about box, one
 * window at a time. Creation loads the picture, reads the layout from the resource strings,
 * composes a first image and starts a timer; when that runs out, the start-up splash closes and
 * the about box begins to scroll. Each scroll step composes the image again off screen, and
 * painting only copies it. An event hook closes the window on a key or mouse press and notes a
 * click on the hot spot, which is collected later by a separate call.
 */
#include "shell/app/splash_window.h"

#include <QBitmap>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "app/splash_text.h"
#include "port/render/drawing_window.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/url_params.h"
#include "shell/app/resource_strings.h"

// The pictures live in the shell's library, which nothing else references.
static void InitSplashResources() { Q_INIT_RESOURCE(splash); }

namespace {

constexpr int kStartUpMs = 15000;
constexpr int kAboutMs = 6000;
constexpr int32_t kScrollMs = 30;
constexpr int32_t kFadeRows = 20;
constexpr double kTextOpacity = 0.72;
constexpr uint16_t kKeepMotions = 6;
constexpr uint16_t kLearningCenterLink = 65;

bool gSplashEnabled = true;
bool gSplashHotSpotClicked = false;

// The decimal numbers of a layout string; fewer than asked for when it does not parse.
std::vector<int32_t> Numbers(const QString& text) {
  std::vector<int32_t> numbers;
  for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int32_t n = piece.toInt(&ok);
    // Keeps the numbers before the bad piece: "316 30 x 208" gives two, which fails the callers'
    // size checks, so a damaged string is never half applied.
    if (!ok) break;
    numbers.push_back(n);
  }
  return numbers;
}

}  // namespace

CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

// Opacity of row r out of n: a ramp over the first and last 20 rows, then scaled by 0.72. With n =
// 170, row 0 gives 0, row 10 gives 127 and then 91, the middle rows give 183, row 150 gives 174
// and row 169 gives 0.
int32_t Splash_RowAlpha(int32_t r, int32_t n) {
  int32_t alpha = 255;
  if (r < kFadeRows) alpha = r * 255 / kFadeRows;
  else if (r >= n - kFadeRows) alpha = (n - r - 1) * 255 / kFadeRows;
  alpha = std::clamp(alpha, 0, 255);
  return static_cast<int32_t>(alpha * kTextOpacity);
}

QImage Splash_MakeTextMask(const QImage& paper, const QRect& rect) {
  const QImage source = paper.convertToFormat(QImage::Format_ARGB32);
  const QRect area = rect.intersected(source.rect());
  QImage mask(source.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  // Taken from the full rectangle and not from the clipped area, so the fades stay at the
  // rectangle's own edges when part of it lies outside the paper.
  const int32_t n = rect.height();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const int32_t rowAlpha = Splash_RowAlpha(y - rect.top(), n);
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      // White paper gives 0 and so stays clear; black ink takes the whole row opacity. A grey of
      // 100 has darkness 155, which at row opacity 183 becomes alpha 111. Antialiased edges thus
      // stay soft.
      const int32_t darkness = 255 - (qRed(in[x]) + qGreen(in[x]) + qBlue(in[x])) / 3;
      // Black, so premultiplied and straight alpha agree.
      out[x] = qRgba(0, 0, 0, darkness * rowAlpha / 255);
    }
  }
  return mask;
}

CSplashWnd::CSplashWnd() : QWidget(nullptr), m_timer1(this) {
  m_scroller.window = this;
  m_timer1.setSingleShot(true);
  QObject::connect(&m_timer1, &QTimer::timeout, this, [this] { OnTimer(); });
}

CSplashWnd::~CSplashWnd() {
  // The job record is a member of this window, so it must leave the queue before its memory goes.
  if (m_scroller.job.queued) Job_Dequeue(&m_scroller.job);
  // A window that was never closed still ends the core's text.
  if (!m_bClosed && m_bHasText) Splash_Terminate();
  if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
}

bool CSplashWnd::Create(QWidget* parent, int mode) {
  static const bool loaded = (InitSplashResources(), true);
  (void)loaded;
  m_mode = mode;
  m_picture = QImage(mode == kSplashMode_About ? QStringLiteral(":/splash/splash_314.png")
                                               : QStringLiteral(":/splash/splash_303.png"))
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (m_picture.isNull()) return false;
  Modal_TerminateAllStatesExcept(kKeepMotions);
  m_bScrolling = false;
  // A pop-up owned by the parent: it stays above it and goes with it.
  setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCursor(Qt::ArrowCursor);
  setFixedSize(m_picture.size());
  // Where nothing composites transparent pixels (a virtual display, many remote desktops),
  // the window's own shape keeps the picture's clear corners clear.
  setMask(QBitmap::fromImage(m_picture.createAlphaMask()));
  move(0, 0);
  // Needs the fixed size set above, for centring and for the fallback margins, and composes the
  // first image before the window is shown.
  OnCreate();
  show();
  return true;
}

void CSplashWnd::OnCreate() {
  // Centred over the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    move(available.center() - QPoint(width() / 2, height() / 2));
  }
  m_timer1.start(m_mode == kSplashMode_About ? kAboutMs : kStartUpMs);
  if (m_mode == kSplashMode_StartUp) {
    const std::vector<int32_t> hot = Numbers(Win_LoadResourceString(kIDS_SplashHotRect));
    m_bHotRectValid = hot.size() >= 4;
    if (m_bHotRectValid) {
      m_hotTop = hot[0];
      m_hotLeft = hot[1];
      m_hotBottom = hot[2];
      m_hotRight = hot[3];
    }
  }
  m_bHasText = Splash_Initialize() != 0;
  const std::vector<int32_t> layout = Numbers(Win_LoadResourceString(kIDS_SplashLayout));
  if (layout.size() >= 8) {
    m_textTop = layout[0];
    m_textLeft = layout[1];
    m_textBottom = layout[2];
    m_textRight = layout[3];
    m_bottomLimit = layout[4];
    m_fadeBand = layout[5];
    // Only the right edge depends on the mode: with the text's left at 30, the composition is 510
    // pixels wide in the about box and 550 at start-up.
    m_compositionRight = m_mode == kSplashMode_About ? layout[6] : layout[7];
  } else {
    m_textLeft = 10;
    m_textTop = 10;
    m_textRight = width() - 10;
    m_textBottom = height() - 10;
    m_compositionRight = width();
    m_bottomLimit = m_textBottom;
    m_fadeBand = 0;
  }
  Draw();
}

void CSplashWnd::Draw() {
  const int w = m_picture.width(), h = m_picture.height();
  QImage composed(w, h, QImage::Format_ARGB32_Premultiplied);
  composed.fill(Qt::transparent);
  QPainter out(&composed);
  out.drawImage(0, 0, m_picture);
  if (m_bHasText) {
    QImage paper(w, h, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
      // Lives in an inner scope so that painting on the paper has ended before the mask is made
      // from it.
      QPainter painter(&paper);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      OS_DrawingWindow window;
      window.backgroundColor = 0x00FFFFFF;
      OS_Draw_AttachGraphics(&window, &painter);
      Splash_DrawText(&window, m_textLeft, m_textRight, m_bottomLimit, m_textBottom);
      OS_Draw_DetachGraphics(&window);
    }
    const QRect area(m_textLeft, m_textTop, m_compositionRight - m_textLeft, m_textBottom - m_textTop);
    out.setClipRect(area);
    out.drawImage(0, 0, Splash_MakeTextMask(paper, area));
  }
  out.end();
  m_composed = composed;
  update();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Replaces the pixels instead of blending, so the picture's transparent parts reach the window
  // as they are.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, m_composed);
}

void CSplashWnd::OnTimer() {
  if (m_mode != kSplashMode_About) {
    Close();
    return;
  }
  m_bScrolling = true;
  Job_QueueFixedPeriod(&m_scroller.job, ScrollJob, 0, kScrollMs, "Splash scroller");
  m_timer1.stop();
}

int32_t CSplashWnd::ScrollJob(Job* job, int32_t) {
  // The cast holds only while the job is the first member of ScrollJobRecord.
  CSplashWnd* window = reinterpret_cast<ScrollJobRecord*>(job)->window;
  Splash_ScrollText();
  window->Draw();
  return 1;
}

// Reached from the timer and from the event hook; the closed flag makes a second call do nothing.
// The scroll job leaves the queue before the core's text is ended, so no step can scroll text that
// is gone. Clearing the shared pointer lets a new splash open while this one still awaits
// deletion.
void CSplashWnd::Close() {
  if (m_bClosed) return;
  m_bClosed = true;
  if (m_scroller.job.queued) Job_Dequeue(&m_scroller.job);
  m_timer1.stop();
  if (m_bHasText) Splash_Terminate();
  if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
  QWidget* owner = parentWidget();
  hide();
  // The event that closed the window may still be on its way to it.
  deleteLater();
  if (owner) owner->update();
}

// Accepts the native window handle as well as the widget and its children, since Qt delivers input
// to the QWindow before the widget.
bool CSplashWnd::IsSplashObject(const QObject* object) const {
  for (const QObject* o = object; o; o = o->parent())
    if (o == this || (windowHandle() && o == windowHandle())) return true;
  return false;
}

void OS_Splash_Enable(bool enabled) { gSplashEnabled = enabled; }

void OS_Splash_Show(QWidget* parent, int mode) {
  if (!gSplashEnabled || CSplashWnd::c_pSplashWnd) return;
  // Widgets need a QApplication; with a console or GUI-only application object, or none, no splash
  // is made.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* window = new CSplashWnd();
  CSplashWnd::c_pSplashWnd = window;
  if (!window->Create(parent, mode)) {
    CSplashWnd::c_pSplashWnd = nullptr;
    delete window;
  }
}

void OS_Splash_Redraw() {
  if (CSplashWnd* window = CSplashWnd::Current()) window->Draw();
}

// Returns true only for a press on the splash itself, which is then used up. A press elsewhere
// also closes the splash but goes on to its target.
bool OS_Splash_PreTranslateMessage(QObject* watched, QEvent* event) {
  CSplashWnd* splash = CSplashWnd::c_pSplashWnd;
  if (!splash || !event) return false;
  bool press = false;
  switch (event->type()) {
    case QEvent::KeyPress: press = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      press = mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton ||
              mouse->button() == Qt::MiddleButton;
      break;
    }
    default: break;
  }
  if (!press) return false;
  const bool onSplash = splash->IsSplashObject(watched);
  if (onSplash && event->type() == QEvent::MouseButtonPress && splash->m_mode == kSplashMode_StartUp &&
      splash->m_bHotRectValid) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // All four edges count as inside: with the hot spot "316 30 338 208", x runs from 30 to 208
    // and y from 316 to 338.
    if (mouse->button() == Qt::LeftButton && at.x() >= splash->m_hotLeft && at.x() <= splash->m_hotRight &&
        at.y() >= splash->m_hotTop && at.y() <= splash->m_hotBottom)
      gSplashHotSpotClicked = true;
  }
  splash->Close();
  return onSplash;
}

// Reads and clears the flag together, so one click is reported once.
bool OS_Splash_TakeHotSpotClick() {
  const bool clicked = gSplashHotSpotClicked;
  gSplashHotSpotClicked = false;
  return clicked;
}

bool OS_Splash_OpenHotSpotLink() {
  if (!OS_Splash_TakeHotSpotClick()) return false;
  URL_OpenStringTableURL(kLearningCenterLink);
  return true;
}
