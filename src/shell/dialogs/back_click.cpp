// The back-click protocol of the dialog base. One hook at a time: the dialog that is active
// holds it; deactivation (another program, or a message box or sub-dialog of the dialog)
// removes it, so that the window taking over receives input normally.
#include "shell/dialogs/back_click.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_sketch.h"
#include "port/front_end/front_end_app.h"
#include "port/input/os_cursors.h"
#include "shell/views/fgx_view.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/sheets/fgx_prop_sheet.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "ui/back_track.h"

bool gComboListOpen = false;
CFGXBackClickFilter* gMouseHook = nullptr;
QPointer<QDialog> hookDialog;

namespace {

std::unique_ptr<CFGXBackClickFilter> gHookOwner;  // owns what gMouseHook points at

// The dialog and the sheet share one hook for the whole program.
void InstallHook(QDialog* owner) {
  gHookOwner = std::make_unique<CFGXBackClickFilter>(owner);
  gMouseHook = gHookOwner.get();
  qApp->installEventFilter(gMouseHook);
  hookDialog = owner;
}

void RemoveHook() {
  if (gMouseHook) qApp->removeEventFilter(gMouseHook);
  gHookOwner.reset();
  gMouseHook = nullptr;
  hookDialog = nullptr;
}

constexpr int32_t kCursor_Eligible = 161;
constexpr int32_t kCursor_NotEligible = 162;

bool IsMouse(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
      return true;
    default:
      return false;
  }
}

bool IsKey(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// The dialog itself, its controls and the windows it opened (message boxes, sub-dialogs).
bool BelongsTo(const QWidget* widget, const QWidget* dialog) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == dialog) return true;
  return false;
}

// The view of the current sketch, when the widget is (inside) it.
CFGXView* CurrentSketchView(QWidget* widget) {
  if (!gSketch) return nullptr;
  for (QWidget *w = widget, *below = nullptr; w; below = w, w = w->parentWidget()) {
    auto* view = qobject_cast<CFGXView*>(w);
    if (!view) continue;
    // The sketch shows in the viewport; the scroll bars and tabs around it are not the sketch.
    if (below != view->viewport() || view->GetSketch() != gSketch) return nullptr;
    // When the document names its current view, only that one counts.
    const QWidget* current = static_cast<const QWidget*>(OS_GetSketchViewHWND(gSketch->book));
    return !current || current == view->viewport() ? view : nullptr;
  }
  return nullptr;
}

bool OverMdiClient(const QWidget* widget) {
  const CMainFrame* frame = MainFrm_BackClickFrame();
  const QMdiArea* area = frame ? frame->MdiArea() : nullptr;
  return area && (widget == area || widget == area->viewport());
}

QPoint GlobalPosition(const QEvent* event) {
  if (const auto* mouse = dynamic_cast<const QSinglePointEvent*>(event)) return mouse->globalPosition().toPoint();
  return QCursor::pos();
}

}  // namespace

bool BackClick_InOwnLoop(const QDialog* dialog) {
  const auto* host = dynamic_cast<const BackClickHost*>(dialog);
  return host && host->InOwnLoop();
}

CMainFrame* MainFrm_BackClickFrame() { return qobject_cast<CMainFrame*>(Win_GetMainWindow()); }

void Dialog_BeepOnButtonDown(QEvent::Type type) {
  if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) OS_Beep();
}

bool CFGXBackClickFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = IsMouse(type);
  if ((!mouse && !IsKey(type)) || !watched->isWidgetType()) return false;
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) return false;
  auto* widget = static_cast<QWidget*>(watched);
  QDialog* dialog = m_dialog;
  Porvane_Assert(dialog != nullptr, 2, "CFGXDialog:MouseHook found null hookDialog.");
  if (!dialog) return false;
  if (BelongsTo(widget, dialog) || QApplication::activePopupWidget() || gComboListOpen) return false;
  if (!mouse) {
    // Keys meant for other windows are refused as the modal state refuses them.
    if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) OS_Beep();
    return true;
  }
  const bool client = type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
  if (client) {
    if (OverMdiClient(widget)) {
      widget->setCursor(Qt::ArrowCursor);
    } else if (auto* host = dynamic_cast<BackClickHost*>(dialog);
               host && host->OnMouseHook(type, widget, GlobalPosition(event))) {
      return true;
    }
  }
  if (BackTrack_IsActive()) BackTrack_SuspendCurrentTracking();
  OS_Draw_UpdateDirtyRect(1);
  Dialog_BeepOnButtonDown(type);
  return true;
}

// --- What the dialog and the sheet share ------------------------------------------------

bool BackClickHost::MayRunModal() {
  const QWidget* main = Win_GetMainWindow();
  if (main && main->isVisible()) return true;
  // Nobody could see, let alone confirm, the window: it answers as cancelled.
  Porvane_Assert(false, 1, "Trying to run a modal dialog before there's a main window.");
  return false;
}

int BackClickHost::RunModal() {
  int result = 0;
  if (m_fieldsBackClicks) {
    result = RunOwnLoop();
  } else {
    m_window->setWindowModality(Qt::ApplicationModal);
    // The sketch behind the window is brought up to date once the window shows.
    QMetaObject::invokeMethod(m_window, [] { OS_Draw_UpdateDirtyRect(1); }, Qt::QueuedConnection);
    // The Qt run itself: the hosts' own exec() comes back here.
    result = m_window->QDialog::exec();
  }
  Dialog_ActivateParentAfterClose(m_window);
  return result;
}

int BackClickHost::RunOwnLoop() {
  QDialog* window = m_window;
  window->setWindowModality(Qt::NonModal);
  window->show();
  window->raise();
  window->activateWindow();
  OS_Draw_UpdateDirtyRect(1);
  QEventLoop loop;
  const QMetaObject::Connection ended = QObject::connect(window, &QDialog::finished, &loop, &QEventLoop::quit);
  // The main frame stays usable only for back-clicks: when it takes the activation, the
  // window takes it back, as a modal window keeps it.
  const QMetaObject::Connection focus =
      QObject::connect(qApp, &QGuiApplication::focusWindowChanged, window, [window](QWindow* active) {
        const QWidget* main = Win_GetMainWindow();
        if (active && main && active == main->windowHandle() && window->isVisible()) window->activateWindow();
      });
  m_inOwnLoop = true;
  if (window->isVisible()) loop.exec(QEventLoop::DialogExec);
  m_inOwnLoop = false;
  QObject::disconnect(ended);
  QObject::disconnect(focus);
  if (m_mouseHook) HookMouse(false);
  return window->result();
}

void BackClickHost::RegisterBackClicks() {
  CMainFrame* frame = MainFrm_BackClickFrame();
  // A window opened over a back-click window takes the activation from it.
  if (frame) frame->m_backClickDlgActive = 0;
  if (!m_fieldsBackClicks || !frame) return;
  // The frame stays usable behind the window; the window is its back-click dialog.
  m_prevBackClickDlg = frame->m_mostRecentBackClickDlg;
  frame->m_mostRecentBackClickDlg = m_window;
  frame->m_backClickDlgActive = 1;
  m_registered = true;
}

void BackClickHost::HookMouse(bool install) {
  if (!m_fieldsBackClicks) {
    Porvane_Assert(false, 1, m_messages.notFielding);
    return;
  }
  if (install && !m_mouseHook) {
    Porvane_Assert(gMouseHook == nullptr, 2, m_messages.alreadyPresent);
    InstallHook(m_window);
    m_mouseHook = true;
    return;
  }
  if (!m_mouseHook) return;
  if (install) Porvane_Assert(false, 1, "HookMouse(true) called twice - now we're unhooking the mouse!!!");
  Porvane_Assert(hookDialog == m_window, 2, m_messages.wrongHook);
  RemoveHook();
  m_mouseHook = false;
}

void BackClickHost::OnBackClickActivate(bool active, QWidget* other) {
  CMainFrame* frame = MainFrm_BackClickFrame();
  QDialog* window = m_window;
  if (!active) {
    if (!m_mouseHook) return;
    if (!other) {
      // The window that takes over may not be known yet: look again once it is. When no
      // window of the program is active (another program is), the hook stays; it passes
      // everything meanwhile, and the click that brings the program back is refused.
      QTimer::singleShot(0, window, [this, window] {
        if (QWidget* now = QApplication::activeWindow(); now && now != window) OnBackClickActivate(false, now);
      });
      return;
    }
    HookMouse(false);
    // A message box or sub-dialog of this window takes over: it gets input normally.
    if (other != window && BelongsTo(other, window) && frame && frame->m_mostRecentBackClickDlg == window)
      frame->m_backClickDlgActive = 0;
    return;
  }
  // Outside the window's own run (shown, not yet or no longer running) nothing is hooked.
  if (!m_fieldsBackClicks || !m_inOwnLoop) return;
  Porvane_Assert(frame && frame->m_mostRecentBackClickDlg == window, 1,
                 "This dialog should be m_mostRecentBackClickDlg if it's got the mouse hooked.");
  if (frame && !frame->isEnabled()) frame->setEnabled(true);
  if (m_mouseHook) {
    Porvane_Assert(frame && frame->m_backClickDlgActive, 1,
                   "This dialog has hooked the mouse without being the main window knowing it's active.");
    return;
  }
  HookMouse(true);
  if (frame) frame->m_backClickDlgActive = 1;
}

bool BackClickHost::TrackMouse(QEvent::Type type, CFGXView* view, const QPoint& global, uint32_t* point) {
  if (!view || !BackTrack_IsActive()) {
    if (BackTrack_IsActive()) BackTrack_SuspendCurrentTracking();
    OS_Draw_UpdateDirtyRect(1);
    Dialog_BeepOnButtonDown(type);
    return false;
  }
  const QPoint local = view->viewport()->mapFromGlobal(global);
  *point = view->DeviceToSketchPoint(local.x(), local.y());
  if (type == QEvent::MouseMove) {
    const bool eligible = BackTrack_MouseAt(*point) != 0;
    OS_Draw_UpdateDirtyRect(1);
    QCursor cursor;
    if (Win_CursorForResource(eligible ? kCursor_Eligible : kCursor_NotEligible, &cursor))
      view->viewport()->setCursor(cursor);
    return false;
  }
  return type == QEvent::MouseButtonPress;
}

void BackClickHost::ReleaseBackClicks() {
  if (m_mouseHook) HookMouse(false);
  if (m_registered) informMainFrameOfBackclickDialogDisappearance(this);
}

void informMainFrameOfBackclickDialogDisappearance(BackClickHost* host) {
  CMainFrame* frame = MainFrm_BackClickFrame();
  Porvane_Assert(frame && frame->m_mostRecentBackClickDlg == (host ? host->m_window : nullptr), 1,
                 "informMainFrameOfBackclickDialogDisappearance finds unexpected window in m_mostRecentBackClickDlg");
  if (host) {
    host->m_registered = false;
    // Nested back-click windows give the outer one its registration back.
    if (frame) frame->m_mostRecentBackClickDlg = host->m_prevBackClickDlg;
  }
  if (frame) frame->m_backClickDlgActive = 0;
}

// --- CFGXDialog's part -------------------------------------------------------------------

void CFGXDialog::EnableBackClicks(bool enable) {
  Porvane_Assert(m_fieldsBackClicks, 1, "FgxDialog cannot enable back-clicking for a dialog without a mouse hook.");
  if (m_backClickEnabled && !enable && BackTrack_IsActive()) {
    BackTrack_SuspendCurrentTracking();
    OS_Draw_UpdateDirtyRect(1);
  }
  m_backClickEnabled = enable;
}

void BackClickHost::FollowActivation(const QEvent* event) {
  if (event->type() == QEvent::WindowActivate)
    OnActivate(true, nullptr);
  else if (event->type() == QEvent::WindowDeactivate)
    OnActivate(false, QApplication::activeWindow());
}

void CFGXDialog::OnActivate(bool active, QWidget* other) {
  if (active) m_dismissing = false;
  OnBackClickActivate(active, other);
}

bool CFGXDialog::OnMouseHook(QEvent::Type type, QWidget* under, const QPoint& global) {
  // Disabled back-clicks: the event stays eaten, without a beep.
  if (!m_backClickEnabled) return true;
  uint32_t point = 0;
  if (!TrackMouse(type, CurrentSketchView(under), global, &point)) return true;
  // What the user typed reaches the record before the click fills its field.
  UpdateData(true);
  int32_t value = 0;
  if (BackTrack_MouseClick(point, &value)) {
    m_dismissing = true;
    ApplyWith(value);
    m_dismissing = false;
    OS_Draw_UpdateDirtyRect(1);
  } else {
    Dialog_BeepOnButtonDown(type);
  }
  return true;
}

// --- CFGXPropSheet's part ----------------------------------------------------------------

namespace {

// Any view of a sketch counts while a sketch is current.
CFGXView* AnySketchView(QWidget* widget) {
  if (!gSketch) return nullptr;
  for (QWidget *w = widget, *below = nullptr; w; below = w, w = w->parentWidget())
    if (auto* view = qobject_cast<CFGXView*>(w)) return below == view->viewport() ? view : nullptr;
  return nullptr;
}

}  // namespace

void CFGXPropSheet::OnActivate(bool active, QWidget* other) {
  if (active)
    if (FGXPropPage* page = GetActivePage()) page->SetDismissing(false);
  OnBackClickActivate(active, other);
}

bool CFGXPropSheet::OnMouseHook(QEvent::Type type, QWidget* under, const QPoint& global) {
  uint32_t point = 0;
  if (!TrackMouse(type, AnySketchView(under), global, &point)) return true;
  if (!BackTrack_MouseAt(point)) {
    Dialog_BeepOnButtonDown(type);
    return true;
  }
  // What the user typed reaches the record, then the pages come down: the click's
  // procedure may replace the arrays they show.
  if (FGXPropPage* page = GetActivePage()) page->UpdateData(true);
  UpdatePages(true);
  int32_t value = 0;
  const bool handled = BackTrack_MouseClick(point, &value) != 0;
  // The pages come back for the record as the click left it, changed or not: a sheet
  // without pages could not go on.
  UpdatePages(false);
  if (!handled) Dialog_BeepOnButtonDown(type);
  OS_Draw_UpdateDirtyRect(1);
  return true;
}
