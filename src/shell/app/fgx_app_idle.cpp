// The application's part of the message loop: the event filter that conditions every event
// before it is delivered, the count of nested pumps, and the idle step that runs when the
// outermost loop is about to block. Nested loops never run the idle step; the keep-awake
// timer keeps the core animating there.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QThread>

#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/interactions.h"
#include "porvane/porv_init.h"
#include "porvane/uicommnd/available_commands.h"
#include "shell/app/fgx_app.h"
#include "shell/dialogs/back_click.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/views/child_frame.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "shell/app/splash_window.h"
#include "sketch/sketch.h"

namespace {
constexpr int32_t kGateMs = 16;

// A message box, file, colour or print dialog that closes gives the keyboard back as the
// program's own dialogs do at the end of their run (which do it themselves).
void ActivateParentOfClosedDialog(QObject* watched) {
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow() || dynamic_cast<BackClickHost*>(dialog)) return;
  if (QApplication::activeWindow() == dialog) Dialog_ActivateParentAfterClose(dialog);
}
}  // namespace

bool CFGXApp::eventFilter(QObject* watched, QEvent* event) { return PreTranslateMessage(watched, event); }

bool CFGXApp::PreTranslateMessage(QObject* watched, QEvent* event) {
  Win_ResetFPUControlWord();
  if (OS_Splash_PreTranslateMessage(watched, event)) return true;
  // Accelerators and menu commands must see current enabled states.
  const QEvent::Type type = event->type();
  if (type == QEvent::Hide) ActivateParentOfClosedDialog(watched);
  // Ctrl+Tab moves between document windows as the frame's system command, which a drag in
  // a view holds back; in a dialog or property sheet it stays the dialog's (its pages).
  if (type == QEvent::KeyPress && m_pMainFrame && m_pMainFrame->BelongsToFrame(watched)) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
      if (auto* frame = qobject_cast<CChildFrame*>(m_pMainFrame->MdiArea()->activeSubWindow())) {
        const bool previous = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        frame->OnSysCommand(previous ? kSC_PREVWINDOW : kSC_NEXTWINDOW);
        return true;
      }
    }
  }
  if (gMenuWnd && gFrontmostSketch && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::Shortcut)) {
    const ActiveSketch active(gFrontmostSketch);
    UIC_UpdateStaleCommands();
  }
  // The keys of the main frame and its windows.
  return m_pMainFrame && m_pMainFrame->PreTranslateMessage(watched, event);
}

bool CFGXApp::PumpMessage() {
  ++m_nPumpDepth;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  --m_nPumpDepth;
  return true;
}

int CFGXApp::PumpDepth() const { return QThread::currentThread()->loopLevel() + m_nPumpDepth; }

bool CFGXApp::IsOutsideNestedPumpNow() {
  return theApp ? theApp->IsOutsideNestedPump() : QThread::currentThread()->loopLevel() <= 1;
}

void CFGXApp::OnAboutToBlock() {
  if (!IsOutsideNestedPump() || !m_bRunning) return;
  OnIdle(0);
}

bool CFGXApp::HandleQuitRequest() {
  int allowSaves = 0;
  int allowCancellation = 0;
  if (!Porvane_IsQuitRequested(&allowSaves, &allowCancellation)) return false;
  if (!(allowSaves && allowCancellation)) {
    m_bQuitWithoutCancel = allowCancellation ? 0 : 1;
    if (allowSaves) SaveAllModified();
    if (m_pMainFrame) m_pMainFrame->hide();
    CloseAllDocuments();
  }
  if (m_pMainFrame)
    m_pMainFrame->CloseForQuit();
  else
    QCoreApplication::quit();
  // A refused close leaves nothing pending.
  if (allowCancellation) Porvane_CancelQuitRequest();
  return true;
}

bool CFGXApp::OnIdle(int32_t) {
  const bool frameworkMore = false;  // Qt's own idle work needs no step here
  // A click on the start-up splash's hot spot opens the Learning Center.
  if (OS_Splash_OpenHotSpotLink()) return false;

  Sketch* previous = nullptr;
  Sketch_activate(gFrontmostSketch, &previous);
  Porvane_ProcessNextInteraction();
  Sketch_activate(nullptr, nullptr);

  if (HandleQuitRequest()) return false;
  Assert_NoLocksHeld();
  // The tool buttons' enabled and checked states, as every idle pass brings them up to date.
  if (m_pMainFrame)
    if (auto* toolBar = qobject_cast<FGXToolBar*>(m_pMainFrame->Bar(Win_Bar::Toolbox))) toolBar->UpdateButtonStates();

  if (m_bScreenSaverRunning || m_bInPrintPreview) return false;
  Porvane_Assert(gSketch == nullptr, 1, "app idle proc found non-nil gSketch.");

  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  const bool gated = now >= m_nextGatedIdleTick;
  bool more = m_idleTimer.OnIdle(gated);
  if (gated) {
    m_nextGatedIdleTick = now;
    OS_Ticks_AddMilliseconds(&m_nextGatedIdleTick, kGateMs);
  }
  if (!more) more = m_idleTimer.OnIdle(true);
  return frameworkMore || more;
}
