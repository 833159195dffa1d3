// The sub-tool palette. It is a popup, so it has every mouse event while it is up, even
// outside it: the hover is computed from points that may lie outside the window. The first
// press, release, wheel turn or key ends it; what was under the pointer then is the answer,
// so a key is not a cancellation.
#include "shell/bars/tool_menu_wnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "porvane/debug/porv_assert.h"
#include "scripts/toolbox.h"
#include "shell/bars/fgx_toolbar.h"

namespace {
// Only the kind is wanted here; the other three results are there because GetToolInfo fills them
// in the same call.
int32_t KindAt(uint16_t group, uint16_t index) {
  int32_t kind = 0, active = 0, isGroup = 0, script = 0;
  GetToolInfo(group, index, &kind, &active, &isGroup, &script);
  return kind;
}
}  // namespace

CToolMenuWnd::CToolMenuWnd(FGXToolBar* toolBar)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_pToolBar(toolBar) {
  setObjectName(QStringLiteral("ToolMenuWnd"));
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt sends moves only while a button is down, and the hover would stand still
  // after a release elsewhere.
  setMouseTracking(true);
  toolBar->GetSizes(&m_buttonSize, &m_imageSize);
  m_idleTimer.SetWindow(this);
}

CToolMenuWnd::~CToolMenuWnd() = default;

void CToolMenuWnd::ShowAtAnchor() {
  // HoverAt and paintEvent both work from this count, so it has to be fetched for m_group before
  // the palette is shown.
  m_toolCount = Toolbox_NumToolsInGroup(m_group);
  const int fx = kToolMenuFrameMetric;
  const int fy = kToolMenuFrameMetric;
  const int bw = m_buttonSize.width();
  const int bh = m_buttonSize.height();
  int w = 0, h = 0;
  if (m_direction == 0 || m_direction == 1) {
    // One cell more than the tools, for the current tool in cell 0. Four tools with 24 x 22
    // buttons give w = 5 * 24 + 2 * 6 = 132 and h = 22 + 12 = 34.
    w = (m_toolCount + 1) * bw + 2 * (fx + kToolMenuInset);
    h = bh + 2 * (fy + kToolMenuInset);
  } else {
    w = bw + 2 * (fx + kToolMenuInset);
    h = (m_toolCount + 1) * bh + 2 * (fy + kToolMenuInset);
  }
  // Half the surplus over one button, used across the row of cells: with h = 34 and 22 high
  // buttons dy is 6, so the cells painted at cy = 6 are level with the pressed button.
  const int dx = (w - bw) / 2;
  const int dy = (h - bh) / 2;
  QPoint at;
  switch (m_direction) {
    case 0: at = QPoint(m_anchor.x(), m_anchor.y() - dy); break;
    // Opening leftward, the window moves back by all the tools but not by cell 0, which therefore
    // stays over the pressed button.
    case 1: at = QPoint(m_anchor.x() - m_toolCount * bw, m_anchor.y() - dy); break;
    case 2: {
      const QScreen* screen = QGuiApplication::screenAt(m_anchor);
      if (!screen) screen = QGuiApplication::primaryScreen();
      if (screen) {
        const QRect work = screen->availableGeometry();
        // QRect::bottom is the last row inside, hence the + 1. With bottom 1039, h = 122 and an
        // anchor at 950, the end would be 1072 > 1040, so the anchor moves up to 918.
        if (m_anchor.y() + h > work.bottom() + 1) m_anchor.setY(work.bottom() + 1 - h);
      }
      at = QPoint(m_anchor.x() - dx, m_anchor.y());
      break;
    }
    default: Porvane_Assert(false, 2, "CToolMenu::OnInitDialog found an unknown direction."); return;
  }
  setGeometry(QRect(at, QSize(w, h)));
  // Cell 0 counts as hovered until a move says otherwise, so ending the palette without moving
  // answers the current tool.
  m_hover = 0;
  show();
  raise();
}

int32_t CToolMenuWnd::HoverAt(QPoint point) const {
  const int x = point.x();
  const int y = point.y();
  const int bw = m_buttonSize.width();
  const int bh = m_buttonSize.height();
  int32_t j = 0;
  switch (m_direction) {
    case 0: j = x / bw; break;
    // Leftward cells are numbered from the right: with four tools and 24 pixel buttons, x = 50 is
    // cell 4 - 2 = 2, and x = 99 is cell 4 - 4 = 0.
    case 1: j = m_toolCount - x / bw; break;
    case 2: j = y / bh; break;
    default: Porvane_Assert(false, 2, "CToolMenu::OnMouseMove found an unknown direction."); return -1;
  }
  // The count itself is a valid cell, because cell 0 comes on top of the tools.
  if (j > m_toolCount || j < 0) return -1;
  if ((m_direction == 0 || m_direction == 1) && (y < 0 || y > bh - 1)) return -1;
  if (m_direction == 2 && (x < 0 || x > bw + 3)) return -1;
  return j;
}

void CToolMenuWnd::mouseMoveEvent(QMouseEvent* event) {
  const int32_t j = HoverAt(event->position().toPoint());
  // Repaints only when the cell changes, not on each pixel of movement.
  if (j != m_hover) {
    m_hover = j;
    repaint();
  }
  QWidget::mouseMoveEvent(event);
}

void CToolMenuWnd::Dismiss() {
  // Leaves m_hover alone, since the caller reads it as the answer once the hide has ended the
  // loop.
  if (isVisible()) hide();
}

void CToolMenuWnd::mousePressEvent(QMouseEvent*) { Dismiss(); }
void CToolMenuWnd::mouseReleaseEvent(QMouseEvent*) { Dismiss(); }
void CToolMenuWnd::mouseDoubleClickEvent(QMouseEvent*) { Dismiss(); }
void CToolMenuWnd::wheelEvent(QWheelEvent*) { Dismiss(); }
void CToolMenuWnd::keyPressEvent(QKeyEvent*) { Dismiss(); }
void CToolMenuWnd::keyReleaseEvent(QKeyEvent*) { Dismiss(); }

void CToolMenuWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The grabs bring mouse and key events here wherever the pointer or focus is; hideEvent has to
  // give both back.
  grabMouse();
  grabKeyboard();
  setFocus(Qt::PopupFocusReason);
}

void CToolMenuWnd::hideEvent(QHideEvent* event) {
  releaseMouse();
  releaseKeyboard();
  QWidget::hideEvent(event);
  // Null when the palette is hidden outside RunLoop, for example by the closing hide in
  // ToolMenu_TrackSubToolPalette.
  if (m_pLoop) m_pLoop->quit();
}

void CToolMenuWnd::RunLoop() {
  // The loop is ended from hideEvent, so it must not start for a palette that was never shown, as
  // after an unknown direction.
  if (!isVisible()) return;
  QEventLoop loop;
  m_pLoop = &loop;
  // The application's exit also ends this loop; its exit code stays the application's.
  loop.exec();
  // The loop dies with this call, and a later hide would otherwise quit a dead object.
  m_pLoop = nullptr;
}

void CToolMenuWnd::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect clip = event->rect();
  const int l = clip.left(), t = clip.top(), w = clip.width(), h = clip.height();
  const QPalette& pal = palette();
  auto frame3D = [&p](int x, int y, int cx, int cy, const QColor& topLeft, const QColor& bottomRight) {
    p.fillRect(x, y, cx - 1, 1, topLeft);
    p.fillRect(x, y, 1, cy - 1, topLeft);
    p.fillRect(x + cx, y, -1, cy, bottomRight);
    p.fillRect(x, y + cy, cx, -1, bottomRight);
  };
  frame3D(l, t, w - 1, h - 1, pal.color(QPalette::Light), pal.color(QPalette::ButtonText));
  frame3D(l + 1, t + 1, w - 3, h - 3, pal.color(QPalette::Midlight), pal.color(QPalette::Dark));
  p.fillRect(l + 2, t + 2, w - 5, h - 5, pal.color(QPalette::Button));

  const int bw = m_buttonSize.width();
  const int bh = m_buttonSize.height();
  const int cx = (width() - bw) / 2;
  const int cy = (height() - bh) / 2;
  for (int32_t j = 0; j <= m_toolCount; ++j) {
    // The current tool is looked up as entry m_group of the top level, group 0; the tools
    // themselves are numbered from 1 within their group.
    const int32_t kind = j == 0 ? KindAt(0, m_group) : KindAt(m_group, static_cast<uint16_t>(j));
    QPoint at;
    switch (m_direction) {
      case 0: at = QPoint(kToolMenuInset + j * bw, cy); break;
      case 1: at = QPoint(kToolMenuInset + (m_toolCount - j) * bw, cy); break;
      case 2: at = QPoint(cx, kToolMenuInset + j * bh); break;
      default: Porvane_Assert(false, 2, "CToolMenu::OnPaint found an unknown direction."); return;
    }
    m_pToolBar->DrawToolButton(&p, kind, at.x(), at.y(), m_hover == j);
  }
}

int32_t ToolMenu_TrackSubToolPalette(FGXToolBar* toolBar, uint16_t group, QPoint anchor, int32_t direction) {
  CToolMenuWnd palette(toolBar);
  // Group, anchor and direction must be set before ShowAtAnchor, which computes the size and place
  // from them.
  palette.m_group = group;
  palette.m_anchor = anchor;
  palette.m_direction = direction;
  palette.ShowAtAnchor();
  palette.RunLoop();
  const int32_t result = palette.m_hover;
  // Needed when the application's exit ended the loop with the palette still up; after a normal
  // dismissal it does nothing.
  palette.hide();
  return result;
}
