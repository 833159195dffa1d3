// The notation edit window. The session draws outside any frame straight into the window's
// image (the notation back end gives such a drawing window a painter of its own for each
// pass and asks the widget to repaint); painting only shows that image. The window takes its
// keys before the frame's key routing does, through an application event filter held while
// it is shown, so that Backspace and the arrows edit the expression instead of the sketch.
#include "shell/controls/mfs_wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_front_end.h"
#include "port/text/mfs_gdi.h"
#include "port/input/os_keys.h"

namespace {

// Hosts one notation editing session for as long as the window is shown: showEvent opens it, and
// hideEvent or the destructor ends it. Mouse presses start either a resize of the window, held in
// m_bResizing, or a drag inside the expression, held in m_pTracker; moves and the release go to
// whichever is active. Keys arrive through the application filter and become special-key or insert
// calls on the session. The drawing context points at the window's own image, which has to be
// rebuilt before the session redraws at a new size, and an open tracker must be finished before
// its session ends.
struct SessionKey {
  int32_t virtualKey;
  int32_t code;
};
constexpr SessionKey kSessionKeys[] = {
    {kVK_BACK, kMFSKey_BackwardDelete}, {kVK_LEFT, kMFSKey_Left}, {kVK_UP, kMFSKey_Up},
    {kVK_RIGHT, kMFSKey_Right},         {kVK_DOWN, kMFSKey_Down}, {kVK_DELETE, kMFSKey_ForwardDelete},
};

// Handed to MFS_Edit when a session opens; it needs no user data, so the second argument is
// ignored.
void RedrawOnChange(MFS_EditContext* session, void*) { MFS_Edit_RedrawSession(session); }

// Pins a coordinate at the 16-bit limits, so 40000 becomes 32767 and does not wrap to a negative
// position.
INT_Coord Coord(int v) { return static_cast<INT_Coord>(std::clamp(v, -32768, 32767)); }

}  // namespace

int32_t MfsWnd_SessionKeyCode(int32_t virtualKey) {
  for (const SessionKey& key : kSessionKeys)
    if (key.virtualKey == virtualKey) return key.code;
  // 0 is free to mean no match because the table's codes are all nonzero; PreTranslateMessage then
  // tries the key as text.
  return 0;
}

CMfsWnd::CMfsWnd() {
  // Qt no longer clears the background, so paintEvent has to cover every exposed pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  m_drawWnd.window = this;
  m_drawWnd.backgroundColor = 0xFFFFFF;
  // The context keeps a pointer into this object, which must therefore stay at its address.
  m_context.window = &m_drawWnd;
  m_context.scale = 1.0f;
  ResetStyle();
}

CMfsWnd::~CMfsWnd() {
  // Done here because QWidget's destructor can no longer reach this class's hideEvent.
  if (m_pSession) EndSession();
  if (m_bFiltering) qApp->removeEventFilter(this);
}

bool CMfsWnd::Create(QWidget* parent, const QRect& rect) {
  if (!parent) return false;
  setParent(parent);
  setGeometry(rect);
  // Qt holds back a hidden widget's resize event until it is shown, so the image is fitted
  // directly.
  RebuildImage();
  m_context.window = &m_drawWnd;
  return true;
}

void CMfsWnd::ResetStyle() {
  // Sets every attribute, so it must precede the individual values below.
  MFS_Style_SetAllAttributes(&m_context.style, 1);
  m_context.style.attr[kMFSStyle_Font] = 1;
  m_context.style.attr[kMFSStyle_Size] = 12;
  m_context.style.attr[kMFSStyle_ScriptLevel] = 0;
}

void CMfsWnd::RebuildImage() {
  // An image with a zero side is null and cannot be painted on, so each side is at least 1.
  const QSize size = this->size().expandedTo(QSize(1, 1));
  // An unchanged size keeps the image and what the session has drawn in it; a new size starts
  // white, and the caller must redraw.
  if (m_drawWnd.offWorld.size() != size) {
    m_drawWnd.offWorld = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_drawWnd.offWorld.fill(Qt::white);
  }
  m_drawWnd.worldRect = Win_Rect{0, 0, size.width(), size.height()};
  m_drawWnd.clipRect = m_drawWnd.worldRect;
}

void CMfsWnd::StartSession(bool start) {
  if (start) {
    Porvane_Assert(m_pSession == nullptr, 1, "CMfsWnd::StartSession called with a session already open.");
    if (m_pSession) return;
    const MemRef expression = MFS_NewSampleExpression();
    if (!expression) return;
    const QRect parentRect = parentWidget() ? parentWidget()->rect() : rect();
    // The parent's rectangle inset by 5, with 1 added because right and bottom name the last
    // pixel: a 200 by 100 parent gives 5, 5, 195, 95.
    const INT_Rect area{Coord(parentRect.left() + 5), Coord(parentRect.top() + 5), Coord(parentRect.right() + 1 - 5),
                        Coord(parentRect.bottom() + 1 - 5)};
    MFS_Win_EditWindowHook(this);
    ResetStyle();
    // The window covers its parent first, so that the image the session draws into fits.
    setGeometry(parentRect);
    // The resize event may not have come yet, and the session needs the full-size image when it
    // opens.
    RebuildImage();
    m_pSession = MFS_Edit(expression, &m_context, &area, kMFSEdit_CaretAtStart, nullptr, RedrawOnChange, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
    // No session took the expression, so it is disposed of here. The filter is not installed, and
    // the next showEvent tries again.
    if (!m_pSession) {
      MFS_DisposeSubexpression(expression);
      return;
    }
    MFS_Edit_RedrawSession(m_pSession);
    OS_ShowHideTextPalette(1);
    setFocus(Qt::OtherFocusReason);
    if (!m_bFiltering) {
      // On the application, the filter sees the events of every object, so PreTranslateMessage has
      // to sort out its own.
      qApp->installEventFilter(this);
      m_bFiltering = true;
    }
  } else {
    Porvane_Assert(m_pSession != nullptr, 1, "CMfsWnd::StartSession called without a session.");
    if (!m_pSession) return;
    EndSession();
    OS_ShowHideTextPalette(0);
  }
}

void CMfsWnd::EndSession() {
  if (m_pTracker) {
    // The 1 marks the last step of a drag. The tracker works on the session, so it is finished
    // while the session still exists.
    MFS_Edit_HandleMouseDraggingContinuation(1, INT_Point{0, 0}, m_pTracker);
    m_pTracker = nullptr;
  }
  // The expression was the window's own sample: it goes with the session.
  const MemRef root = MFS_Edit_TerminateEditingSession(m_pSession, 0);
  m_pSession = nullptr;
  MFS_DisposeSubexpression(root);
  if (m_bFiltering) {
    qApp->removeEventFilter(this);
    m_bFiltering = false;
  }
}

void CMfsWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event also comes when a minimized window is restored, possibly with the session still
  // open.
  if (!m_pSession) StartSession(true);
}

void CMfsWnd::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (m_pSession) EndSession();
}

void CMfsWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before the redraw, since a new image is blank and the session draws into it.
  RebuildImage();
  if (m_pSession) {
    // Just the right and bottom edges follow the window; left and top stay where the session
    // opened.
    m_pSession->rect.right = Coord(width());
    m_pSession->rect.bottom = Coord(height());
    MFS_Edit_RedrawSession(m_pSession);
  }
  update();
}

void CMfsWnd::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (m_drawWnd.offWorld.isNull())
    painter.fillRect(event->rect(), Qt::white);
  else
    painter.drawImage(event->rect(), m_drawWnd.offWorld, event->rect());
  const QRect client = rect();
  painter.setPen(Qt::black);
  painter.drawRect(client.adjusted(0, 0, -1, -1));
  // A 5 by 5 square starting 6 pixels in: at width 200 it covers columns 194 to 198 and leaves
  // column 199 to the frame.
  painter.fillRect(QRect(client.right() + 1 - kResizeHandleReach, client.bottom() + 1 - kResizeHandleReach, 5, 5),
                   Qt::black);
}

void CMfsWnd::OnLButtonDown(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton) return;
  // At width 200 and height 100 this takes presses from 194,94 on, and the expression does not get
  // them.
  if (at.x() >= width() - kResizeHandleReach && at.y() >= height() - kResizeHandleReach) {
    m_bResizing = true;
    // Keeps the moves coming when the cursor leaves the window, as it does while the window grows.
    grabMouse();
  } else if (m_pSession && !m_pTracker) {
    MFS_EditTrackerHead* tracker = nullptr;
    const int32_t extend = (event->modifiers() & Qt::ShiftModifier) ? 1 : 0;
    // The tracker is kept only when the call reports success; otherwise later moves find no drag
    // and do nothing.
    if (MFS_Edit_HandleMouseDown(m_pSession, INT_Point{Coord(at.x()), Coord(at.y())}, extend, nullptr, nullptr,
                                 &tracker))
      m_pTracker = tracker;
  }
  setFocus(Qt::MouseFocusReason);
}

void CMfsWnd::mousePressEvent(QMouseEvent* event) { OnLButtonDown(event); }
// Qt sends the second press of a quick pair as a double click, which would otherwise start neither
// a drag nor a resize.
void CMfsWnd::mouseDoubleClickEvent(QMouseEvent* event) { OnLButtonDown(event); }

void CMfsWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (m_bResizing) {
    // The window's origin is its top-left corner, so the cursor position is the new size, held to
    // at least 1 by 1.
    resize(std::max(at.x(), 1), std::max(at.y(), 1));
  } else if (m_pTracker) {
    MFS_Edit_HandleMouseDraggingContinuation(0, INT_Point{Coord(at.x()), Coord(at.y())}, m_pTracker);
  }
}

void CMfsWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  if (m_bResizing) {
    releaseMouse();
    m_bResizing = false;
  } else if (m_pTracker) {
    MFS_EditTrackerHead* tracker = m_pTracker;
    // Cleared before the final step, so that anything coming back into the window during it finds
    // no drag to continue.
    m_pTracker = nullptr;
    MFS_Edit_HandleMouseDraggingContinuation(1, INT_Point{Coord(at.x()), Coord(at.y())}, tracker);
  }
}

bool CMfsWnd::eventFilter(QObject* watched, QEvent* event) {
  // A true result stops the event here, before its target sees it.
  return PreTranslateMessage(watched, event) || QWidget::eventFilter(watched, event);
}

bool CMfsWnd::PreTranslateMessage(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  if (watched != this || !m_pSession) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Combinations with Ctrl, Alt or Meta are left to the frame's shortcuts; Shift passes, as it
  // belongs to typing and to extending the selection.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const int32_t code = MfsWnd_SessionKeyCode(Win_VirtualKeyOf(key->key()));
  const QString text = key->text();
  // Enter has the text of a carriage return, which is not printable, so it is not taken and goes
  // on its usual way.
  const bool typed = !code && !text.isEmpty() && text.at(0).isPrint();
  if (!code && !typed) return false;
  // The shortcut check comes first: claimed there, the press itself follows to this window.
  if (type == QEvent::ShortcutOverride) {
    key->accept();
    return true;
  }
  if (code) {
    MFS_Edit_HandleSpecialKey(m_pSession, code, (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
  } else {
    // Typed text goes to this window's own expression.
    MFS_Edit_InsertText(m_pSession, reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
  }
  return true;
}
