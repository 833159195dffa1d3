// The sketch view's input: mouse presses, moves and releases become the core's mouse entries
// with the modifier word it expects (0x123 Shift, 0x10 Alt, 0x4 the context button); the
// click that brought the document forward is swallowed; the wheel scrolls the frontmost
// sketch; typed characters and committed input-method text go to the document; the core's
// cursor id chooses the cursor. Each press and release gives the core one idle run, so that
// its result shows at once.
#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>

#include "mfs/mfs_edit.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/input/os_cursors.h"
#include "port/input/os_keys.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_text_clicks.h"
#include "ui/keypress.h"

namespace {

constexpr int32_t kWheelNotch = 120;
constexpr int32_t kDefaultWheelLines = 3;
constexpr int32_t kCaretLeftKey = 2;
constexpr int32_t kBackspaceKey = 6;
constexpr int32_t kDeleteKey = 7;

constexpr Win_SketchMouseEntries kCoreEntries{SketchMouseAt, SketchMouseDown, SketchMouseUp, SketchMouseDoubleClick};
Win_SketchMouseEntries gEntries = kCoreEntries;

bool AltHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; }
bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

bool NotationEditing() { return (gModalStates & MFSEditing_Modality) != 0; }

// A text field has the keyboard focus: the Delete and Backspace commands are its keys.
QWidget* FocusedTextField() {
  QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
    return focus;
  return nullptr;
}

}  // namespace

Win_SketchMouseEntries Win_SetSketchMouseEntries(const Win_SketchMouseEntries* entries) {
  const Win_SketchMouseEntries previous = gEntries;
  gEntries = entries ? *entries : kCoreEntries;
  return previous;
}

uint32_t CFGXView::FlagsOf(const QMouseEvent* event) {
  uint32_t flags = 0;
  if (event->buttons() & Qt::LeftButton) flags |= kMK_LBUTTON;
  if (event->buttons() & Qt::RightButton) flags |= kMK_RBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) flags |= kMK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= kMK_CONTROL;
  return flags;
}

// ---- presses and releases

void CFGXView::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (m_pDocument && m_pDocument->m_bClickActivatedView) {
    m_pDocument->m_bClickActivatedView = 0;
    return;
  }
  if (m_pDocument && m_pDocument->m_bActivatedWithButtonDown) {
    m_pDocument->m_bActivatedWithButtonDown = 0;
    UpdateCursor();
  }
  m_bCaptured = 1;
  uint16_t modifiers = 0;
  if (AltHeld()) {
    modifiers = kViewMod_Alt;
    m_bAltPress = 1;
  }
  const uint32_t p = DeviceToSketchPoint(x, y);
  // The mouse is a pen of half pressure; an ink stroke begun by this press starts here.
  m_lastPenSample = InkSample{static_cast<float>(x), static_cast<float>(y), 0.5f};
  SendMouseDown(p, modifiers);
  OS_RunIdle(0);
}

void CFGXView::SendMouseDown(uint32_t point, uint16_t modifiers) {
  if (ShiftHeld()) modifiers |= kViewMod_Shift;
  Sketch* sketch = GetSketch();
  if (!sketch) return;
  {
    ActiveSketch active(sketch);
    // The press activates the view; its sketch is frontmost before the mouse reaches it.
    if (gFrontmostSketch != sketch) Sketch_RegisterFrontmost();
    gEntries.at(modifiers, point);
    gEntries.down(modifiers, point);
  }
  OS_RunIdle(0);
  if (m_pDocument && !m_pDocument->IsCurrentView(this)) {
    m_pDocument->SetCurrentView(this);
    UpdateSketchVisibleRect();
  }
  UpdateCursor();
}

void CFGXView::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (m_pDocument && m_pDocument->m_bActivatedWithButtonDown) {
    m_pDocument->m_bActivatedWithButtonDown = 0;
    m_pDocument->m_bClickActivatedView = 0;
    SendMouseAt(flags, x, y);
    return;
  }
  // Alt belongs to the press (scrolling); the release does not pass it on.
  const uint16_t modifiers = (flags & kMK_SHIFT) ? kViewMod_Shift : 0;
  Sketch* sketch = GetSketch();
  {
    ActiveSketch active(sketch);
    const uint32_t p = DeviceToSketchPoint(x, y);
    m_bCaptured = 0;
    m_bAltPress = 0;
    if (sketch) gEntries.up(modifiers, p);
    OS_RunIdle(0);
  }
  if (m_pDocument) m_pDocument->SetCurrentView(this);
}

void CFGXView::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  const uint16_t modifiers = (flags & kMK_SHIFT) ? kViewMod_Shift : 0;
  const uint32_t p = DeviceToSketchPoint(x, y);
  if (Sketch* sketch = GetSketch()) {
    ActiveSketch active(sketch);
    gEntries.doubleClick(modifiers, p);
  }
  OS_RunIdle(0);
}

void CFGXView::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  const uint32_t p = DeviceToSketchPoint(x, y);
  const uint16_t modifiers = ShiftHeld() ? kViewMod_Shift : 0;
  if (Sketch* sketch = GetSketch()) {
    ActiveSketch active(sketch);
    if (gFrontmostSketch != sketch) Sketch_RegisterFrontmost();
    gEntries.down(modifiers | kViewMod_Context, p);
  }
}

// ---- moves

void CFGXView::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  // The click that brought the document forward is still held.
  if (m_pDocument && m_pDocument->m_bActivatedWithButtonDown && (QGuiApplication::mouseButtons() & Qt::LeftButton))
    return;
  Sketch* sketch = GetSketch();
  if (!sketch || sketch != gFrontmostSketch) return;
  // Only the window in front follows the mouse.
  if (!isActiveWindow()) return;
  SendMouseAt(flags, x, y);
}

void CFGXView::SendMouseAt(uint32_t flags, int32_t x, int32_t y) {
  uint16_t modifiers = (flags & kMK_SHIFT) ? kViewMod_Shift : 0;
  if (AltHeld()) modifiers |= kViewMod_Alt;
  Sketch* sketch = GetSketch();
  if (!sketch || sketch != gFrontmostSketch) return;
  ActiveSketch active(sketch);
  const uint32_t p = DeviceToSketchPoint(x, y);
  gEntries.at(modifiers, p);
  if (gInkCollecting) {
    if (DrainInk(0)) {
      DrawInkStroke(0);
    } else {
      const INT_Point at = MousePoint_Point(p);
      Ink_AddPoint(InkSample{static_cast<float>(at.x), static_cast<float>(at.y), 0.5f});
      m_lastPenSample = InkSample{static_cast<float>(x), static_cast<float>(y), 0.5f};
    }
  }
  OS_RunIdle(0);
  OS_Draw_UpdateDirtyRect(1);
}

// ---- cursor

bool CFGXView::UpdateCursor() {
  Win_SetCursorTarget(viewport());
  const bool activatingClickHeld = m_pDocument && m_pDocument->m_bActivatedWithButtonDown &&
                                   (QGuiApplication::mouseButtons() & Qt::LeftButton);
  if (gUserDelayWaitCursor)
    Win_ShowCursorShape(Qt::WaitCursor);
  else if (GetSketch() != gFrontmostSketch || activatingClickHeld)
    Win_ShowCursorShape(Qt::ArrowCursor);
  else
    OS_SetCursor(SketchMouse_GetCursor());
  return true;
}

// ---- wheel

bool CFGXView::ScrollByWheel(int32_t delta, bool vertical) {
  int32_t lines = QApplication::wheelScrollLines();
  if (lines <= 0) lines = kDefaultWheelLines;
  // The delta is a 16-bit word of the message: a larger one is clamped, never wrapped.
  const int32_t clamped = std::clamp(delta, -32768, 32767);
  const int64_t amount = int64_t{clamped} * lines * kScrollLineStep / kWheelNotch;
  if (!gFrontmostSketch) return true;
  ActiveSketch active(gFrontmostSketch);
  const INT_Rect& frame = gFrontmostSketch->header.windowFrame;
  const int32_t step = static_cast<int32_t>(std::clamp<int64_t>(amount, -65536, 65536));
  INT_Point origin{frame.left, frame.top};
  if (vertical)
    origin.y = AddCoordClamped_UTIL(origin.y, -step);
  else
    origin.x = AddCoordClamped_UTIL(origin.x, step);
  OS_SetSketchScrollPosition(&origin);
  return true;
}

// ---- keys

void CFGXView::OnChar(char16_t character, int32_t repeat, int32_t flags) {
  if (m_pDocument) m_pDocument->HandleCharacter(character, repeat, flags);
}

void CFGXView::OnEditClear() {
  if (QWidget* field = FocusedTextField()) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &press);
    return;
  }
  Keypress_HandleSpecialKey(kDeleteKey, 0);
}

void CFGXView::OnBackspaceCommand() {
  if (QWidget* field = FocusedTextField()) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCoreApplication::sendEvent(field, &press);
    return;
  }
  Keypress_HandleSpecialKey(kBackspaceKey, 0);
}

// ---- input method

void CFGXView::SetNotationMidComposition(bool on) {
  m_bMidComposition = on ? 1 : 0;
  if (gFrontmostSketch && gFrontmostSketch->editSession) {
    MFS_EditContext* session = MFS_Edit_FromHandle(gFrontmostSketch->editSession);
    MFS_Edit_SuspendResumeUndoTracking(session, on ? 1 : 0);
    MFS_Edit_MidCharacterComposition(session, on ? 1 : 0);
  }
}

void CFGXView::inputMethodEvent(QInputMethodEvent* event) {
  const QString& commit = event->commitString();
  const QString& preedit = event->preeditString();
  // Outside notation editing only committed text is typed; the input method shows its own
  // composition.
  if (!NotationEditing()) {
    if (m_bMidComposition) SetNotationMidComposition(false);
    for (QChar unit : commit) OnChar(unit.unicode(), 0, 0);
    event->accept();
    return;
  }
  // During notation editing the composing text is typed in place: each new form replaces
  // the last one, and the caret stays before it.
  if (!m_bMidComposition && !preedit.isEmpty()) SetNotationMidComposition(true);
  if (m_bMidComposition && commit.isEmpty() && preedit.isEmpty()) {
    OS_HandleNavigationKey(kVK_BACK);  // the composition was cancelled or emptied
  } else {
    for (QChar unit : commit) OnChar(unit.unicode(), 0, 0);
    for (QChar unit : preedit) OnChar(unit.unicode(), 0, 0);
    for (qsizetype i = 0; i < preedit.size(); ++i) Keypress_HandleSpecialKey(kCaretLeftKey, 1);
  }
  if (preedit.isEmpty() && m_bMidComposition) SetNotationMidComposition(false);
  event->accept();
}

QVariant CFGXView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return static_cast<int>(Qt::ImhNone);
    case Qt::ImCursorRectangle: {
      const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
      return QRect(at, QSize(1, 16));
    }
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- Qt's events

bool CFGXView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      if (OnTabletEvent(static_cast<QTabletEvent*>(event))) return true;
      break;
    default:
      break;
  }
  if (event->type() == QEvent::Resize) {
    const bool handled = QAbstractScrollArea::viewportEvent(event);
    OnSize();
    return handled;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void CFGXView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    OnLButtonDown(FlagsOf(event), at.x(), at.y());
  else if (event->button() == Qt::RightButton)
    OnRButtonDown(FlagsOf(event), at.x(), at.y());
  event->accept();
}

void CFGXView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton) OnLButtonUp(FlagsOf(event), at.x(), at.y());
  event->accept();
}

void CFGXView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    OnLButtonDblClk(FlagsOf(event), at.x(), at.y());
  else if (event->button() == Qt::RightButton)
    OnRButtonDown(FlagsOf(event), at.x(), at.y());
  event->accept();
}

void CFGXView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  OnMouseMove(FlagsOf(event), at.x(), at.y());
  UpdateCursor();
  event->accept();
}

void CFGXView::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  if (delta.y() != 0) ScrollByWheel(delta.y(), true);
  // Qt's horizontal angle is positive toward the left; the sketch scrolls right for a tilt
  // to the right.
  if (delta.x() != 0) ScrollByWheel(-delta.x(), false);
  event->accept();
}

void CFGXView::keyPressEvent(QKeyEvent* event) {
  // Keys without a character are not the view's: the bars do not scroll by keys, and the
  // frame's key handling sees them.
  const QString text = event->text();
  if (text.isEmpty()) {
    event->ignore();
    return;
  }
  const int32_t repeat = event->isAutoRepeat() ? 1 : 0;
  for (QChar unit : text) OnChar(unit.unicode(), repeat, 0);
  event->accept();
}

void CFGXView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  OnActivateView(true);
}

void CFGXView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) OnSysColorChange();
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && hasFocus()) OnActivateView(true);
}

// Tab is a key of the sketch (it steps through the objects), not focus navigation.
bool CFGXView::focusNextPrevChild(bool) { return false; }
