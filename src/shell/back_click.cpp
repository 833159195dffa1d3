// The back-click protocol of the dialog base. One hook at a time: the dialog that is active
// holds it; deactivation (another program, or a message box or sub-dialog of the dialog)
// removes it, so that the window taking over receives input normally.
#include "shell/back_click.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_sketch.h"
#include "port/front_end_app.h"
#include "port/os_cursors.h"
#include "shell/cfgx_view.h"
#include "shell/fgx_dialog.h"
#include "shell/fgx_prop_page.h"
#include "shell/fgx_prop_sheet.h"
#include "shell/main_frame.h"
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
  if (const auto* fgxDialog = dynamic_cast<const CFGXDialog*>(dialog)) return fgxDialog->InOwnLoop();
  if (const auto* sheet = dynamic_cast<const CFGXPropSheet*>(dialog)) return sheet->InOwnLoop();
  return false;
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
    } else if (auto* fgxDialog = dynamic_cast<CFGXDialog*>(dialog);
               fgxDialog && fgxDialog->OnMouseHook(type, widget, GlobalPosition(event))) {
      return true;
    } else if (auto* sheet = dynamic_cast<CFGXPropSheet*>(dialog);
               sheet && sheet->OnMouseHook(type, widget, GlobalPosition(event))) {
      return true;
    }
  }
  if (BackTrack_IsActive()) BackTrack_SuspendCurrentTracking();
  OS_Draw_UpdateDirtyRect(1);
  Dialog_BeepOnButtonDown(type);
  return true;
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

void CFGXDialog::HookMouse(bool install) {
  if (!m_fieldsBackClicks) {
    Porvane_Assert(false, 1, "CFGXDialog::HookMouse called for a dialog which isn't supposed to field backclicks.");
    return;
  }
  if (install && !m_mouseHook) {
    Porvane_Assert(gMouseHook == nullptr, 2, "FGXDialog:CFGXDialog found hook already present.");
    InstallHook(this);
    m_mouseHook = true;
    return;
  }
  if (!m_mouseHook) return;
  if (install) Porvane_Assert(false, 1, "HookMouse(true) called twice - now we're unhooking the mouse!!!");
  Porvane_Assert(hookDialog == this, 2, "HookMouse found wrong hook installed.");
  RemoveHook();
  m_mouseHook = false;
}

void CFGXDialog::OnActivate(bool active, QWidget* other) {
  CMainFrame* frame = MainFrm_BackClickFrame();
  if (!active) {
    if (!m_mouseHook) return;
    if (!other) {
      // The window that takes over may not be known yet: look again once it is. When no
      // window of the program is active (another program is), the hook stays; it passes
      // everything meanwhile, and the click that brings the program back is refused.
      QTimer::singleShot(0, this, [this] {
        if (QWidget* now = QApplication::activeWindow(); now && now != this) OnActivate(false, now);
      });
      return;
    }
    HookMouse(false);
    // A message box or sub-dialog of this dialog takes over: it gets input normally.
    if (other && other != this && BelongsTo(other, this) && frame && frame->m_mostRecentBackClickDlg == this)
      frame->m_backClickDlgActive = 0;
    return;
  }
  m_dismissing = false;
  if (!m_fieldsBackClicks) return;
  // Outside the dialog's own run (shown, not yet or no longer running) nothing is hooked.
  if (!m_inOwnLoop) return;
  Porvane_Assert(frame && frame->m_mostRecentBackClickDlg == this, 1,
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

bool CFGXDialog::OnMouseHook(QEvent::Type type, QWidget* under, const QPoint& global) {
  // Disabled back-clicks: the event stays eaten, without a beep.
  if (!m_backClickEnabled) return true;
  CFGXView* view = CurrentSketchView(under);
  if (!view || !BackTrack_IsActive()) {
    if (BackTrack_IsActive()) BackTrack_SuspendCurrentTracking();
    OS_Draw_UpdateDirtyRect(1);
    Dialog_BeepOnButtonDown(type);
    return true;
  }
  const QPoint local = view->viewport()->mapFromGlobal(global);
  const uint32_t point = view->DeviceToSketchPoint(local.x(), local.y());
  if (type == QEvent::MouseMove) {
    const bool eligible = BackTrack_MouseAt(point) != 0;
    OS_Draw_UpdateDirtyRect(1);
    QCursor cursor;
    if (Win_CursorForResource(eligible ? kCursor_Eligible : kCursor_NotEligible, &cursor))
      view->viewport()->setCursor(cursor);
  } else if (type == QEvent::MouseButtonPress) {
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
  }
  return true;
}

void CFGXDialog::ReleaseBackClicks() {
  if (m_mouseHook) HookMouse(false);
  if (m_registered) informMainFrameOfBackclickDialogDisappearance(this);
}

void informMainFrameOfBackclickDialogDisappearance(CFGXDialog* dialog) {
  CMainFrame* frame = MainFrm_BackClickFrame();
  Porvane_Assert(frame && frame->m_mostRecentBackClickDlg == dialog, 1,
                 "informMainFrameOfBackclickDialogDisappearance finds unexpected window in m_mostRecentBackClickDlg");
  if (dialog) {
    dialog->m_registered = false;
    // Nested back-click dialogs give the outer one its registration back.
    if (frame) frame->m_mostRecentBackClickDlg = dialog->m_prevBackClickDlg;
  }
  if (frame) frame->m_backClickDlgActive = 0;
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

void CFGXPropSheet::HookMouse(bool install) {
  if (!m_fieldsBackClicks) {
    Porvane_Assert(false, 1, "CFGXPropSheet::HookMouse called for a dialog which isn't supposed to field backclicks.");
    return;
  }
  if (install && !m_mouseHook) {
    Porvane_Assert(gMouseHook == nullptr, 2, "CFGXPropSheet::HookMouse found hook already present.");
    InstallHook(this);
    m_mouseHook = true;
    return;
  }
  if (!m_mouseHook) return;
  Porvane_Assert(hookDialog == this, 2, "CFGXPropSheet::HookMouse found wrong hook installed.");
  RemoveHook();
  m_mouseHook = false;
}

void CFGXPropSheet::OnActivate(bool active, QWidget* other) {
  CMainFrame* frame = MainFrm_BackClickFrame();
  if (!active) {
    if (!m_mouseHook) return;
    if (!other) {
      QTimer::singleShot(0, this, [this] {
        if (QWidget* now = QApplication::activeWindow(); now && now != this) OnActivate(false, now);
      });
      return;
    }
    HookMouse(false);
    if (other != this && BelongsTo(other, this) && frame && frame->m_mostRecentBackClickDlg == this)
      frame->m_backClickDlgActive = 0;
    return;
  }
  if (FGXPropPage* page = GetActivePage()) page->SetDismissing(false);
  if (!m_fieldsBackClicks || !m_inOwnLoop) return;
  Porvane_Assert(frame && frame->m_mostRecentBackClickDlg == this, 1,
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

bool CFGXPropSheet::OnMouseHook(QEvent::Type type, QWidget* under, const QPoint& global) {
  CFGXView* view = AnySketchView(under);

  if (!view || !BackTrack_IsActive()) {
    if (BackTrack_IsActive()) BackTrack_SuspendCurrentTracking();
    OS_Draw_UpdateDirtyRect(1);
    Dialog_BeepOnButtonDown(type);
    return true;
  }
  const QPoint local = view->viewport()->mapFromGlobal(global);
  const uint32_t point = view->DeviceToSketchPoint(local.x(), local.y());
  if (type == QEvent::MouseMove) {
    const bool eligible = BackTrack_MouseAt(point) != 0;
    OS_Draw_UpdateDirtyRect(1);
    QCursor cursor;
    if (Win_CursorForResource(eligible ? kCursor_Eligible : kCursor_NotEligible, &cursor))
      view->viewport()->setCursor(cursor);
  } else if (type == QEvent::MouseButtonPress) {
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
  }
  return true;
}

void CFGXPropSheet::ReleaseBackClicks() {
  if (m_mouseHook) HookMouse(false);
  if (!m_registered) return;
  CMainFrame* frame = MainFrm_BackClickFrame();
  Porvane_Assert(frame && frame->m_mostRecentBackClickDlg == this, 1,
                 "informMainFrameOfBackclickDialogDisappearance finds unexpected window in m_mostRecentBackClickDlg");
  m_registered = false;
  if (frame) {
    frame->m_mostRecentBackClickDlg = m_prevBackClickDlg;
    frame->m_backClickDlgActive = 0;
  }
}
