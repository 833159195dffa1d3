// The dialog and message services of the core: message boxes, the error dialog, the modal
// dialogs by type, the interruption poll, the single-purpose prompts, and idle suspension
// around them.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog_debug_log.h"
#include "developer_tools.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/text/utf16char.h"
#include "port/dialogs/color_chooser.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/input/input_poll.h"
#include "port/system/port_state.h"

int32_t gIdleSuspended = 0;

namespace {
QWidget* gMainWindow = nullptr;

QString FromUTF16(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

bool OnUserInterfaceThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

void CopyBack(const QString& text, char16_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return;
  // Cut on a whole character: half of a surrogate pair is no text.
  qsizetype units = std::min<qsizetype>(text.size(), capacity - 1);
  if (units > 0 && units < text.size() && text.at(units - 1).isHighSurrogate()) --units;
  std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), units, buffer);
  buffer[units] = 0;
}

// Releases a press taken by the interruption poll: waits, for a short while at most, for
// the matching release and swallows it.
class AbortEventFilter : public Port_InputPoll {
 public:
  explicit AbortEventFilter(int32_t mask) : m_mask(mask) {}

  bool aborted = false;
  QEvent::Type waitingFor = QEvent::None;
  int waitingKey = 0;
  QEventLoop* releaseLoop = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (waitingFor != QEvent::None) {
      if (type == waitingFor && (waitingFor != QEvent::KeyRelease || Key(event) == waitingKey) && !Repeat(event)) {
        waitingFor = QEvent::None;
        if (releaseLoop) releaseLoop->quit();
        return true;
      }
      if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
          type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        return true;  // part of the gesture being swallowed
      return false;
    }
    if (aborted) return Postpone(watched, event);
    if (type == QEvent::MouseButtonPress && (m_mask & kUserAbort_MouseClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      aborted = true;
      waitingFor = QEvent::MouseButtonRelease;
      return true;
    }
    if (type == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (m_mask & kUserAbort_KeyPress) {
        if (key->isAutoRepeat()) return true;  // a held key is taken without counting
        aborted = true;
        waitingFor = QEvent::KeyRelease;
        waitingKey = key->key();
        return true;
      }
      if ((m_mask & kUserAbort_Escape) && key->key() == Qt::Key_Escape) {
        aborted = true;
        waitingFor = QEvent::KeyRelease;
        waitingKey = Qt::Key_Escape;
        return true;
      }
    }
    return Postpone(watched, event);
  }

 private:
  static int Key(QEvent* event) { return static_cast<QKeyEvent*>(event)->key(); }
  static bool Repeat(QEvent* event) {
    return event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->isAutoRepeat();
  }
  // Keyboard and mouse input other than what was taken waits until the operation ends.
  bool Postpone(QObject* watched, QEvent* event) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return Keep(watched, event);
      default:
        return false;
    }
  }

  int32_t m_mask;
};

constexpr int kReleaseWaitMs = 2000;
}  // namespace

IdleSuspender::IdleSuspender(int32_t allowIdle) : m_allowIdle(allowIdle), m_previous(gIdleSuspended) {
  if (!m_allowIdle) gIdleSuspended = 1;
}

IdleSuspender::~IdleSuspender() {
  if (!m_allowIdle) gIdleSuspended = m_previous;
}

QWidget* Win_GetMainWindow() { return gMainWindow; }
void Win_SetMainWindow(QWidget* window) { gMainWindow = window; }

namespace {
// The button set of a flag word, in the seam's bits (1 OK, 2 Cancel, 4 Yes, 8 No).
int32_t ButtonSet(int32_t flags) {
  if (flags & 1) return (flags & 2) ? 1 | 2 : 1;
  if ((flags & 4) && (flags & 8)) return (flags & 2) ? 4 | 8 | 2 : 4 | 8;
  return 1;
}
}  // namespace

int OS_MessageBoxForWindow(const char16_t* title, const char16_t* message, int32_t flags, int32_t, int32_t allowIdle,
                           QWidget* owner) {
  IdleSuspender suspend(allowIdle);
  Port_MessageBoxRequest request{title ? title : u"", message ? message : u"", ButtonSet(flags)};
  if (const Port_MessageBoxHandler& handler = Port_State().messageBox) return handler(request) ? 1 : 0;
  if (!OnUserInterfaceThread()) return 0;
  const Win_ReturnAfterModal giveBack(owner);
  Win_PlainMessageBox box(owner, FromUTF16(request.title.c_str()), FromUTF16(request.message.c_str()), request.buttons);
  box.exec();
  return box.Answer() == 1 || box.Answer() == 4 ? 1 : 0;
}

int OS_MessageBox(const char16_t* title, const char16_t* message, int32_t flags, int32_t unused, int32_t allowIdle) {
  return OS_MessageBoxForWindow(title, message, flags, unused, allowIdle, Win_GetMainWindow());
}

int OS_MessageBoxFromStringTable(int32_t table, uint16_t entry, const char16_t* message, int32_t flags,
                                 int32_t allowIdle) {
  char16_t caption[257] = {};
  OS_GetStringAsUTF16(table, entry, caption, 257);
  return OS_MessageBox(caption, message, flags, 0, allowIdle);
}

void OS_ErrorDialog(const char16_t* title, const char16_t* message, int32_t, int32_t helpState, int32_t allowIdle,
                    int32_t useOkay) {
  IdleSuspender suspend(allowIdle);
  // The dialog needs a running program with a window to own it; before that (start-up, a
  // report run) and in tests the plain box through its seam says the same.
  QWidget* owner = Win_GetMainWindow();
  if (!App_IsRunning() || !owner || Port_State().messageBox || !OnUserInterfaceThread()) {
    OS_MessageBoxForWindow(title, message, 1, 0, 1, owner);
    return;
  }
  // The idle timer goes on firing inside the dialog's loop, so motions keep running behind
  // it unless idle is suspended.
  const Win_ReturnAfterModal giveBack(owner);
  ErrorDialog dialog(owner, FromUTF16(title), FromUTF16(message), useOkay ? 1 : 2, helpState);
  dialog.exec();
}

int OS_InvokeDialog(int32_t type, void* dialogData, OS_DialogContentsChangedProc contentsChanged, int32_t helpTopic,
                    int32_t flag) {
  DialogDebugLog(type, kDlgLog_Invoked, dialogData);
  if ((type == 6 || type == 14) && contentsChanged) {
    Porvane_Assert(false, 1, "OS_InvokeDialog is ignoring a valid iDialogContentsHaveChangedProc parameter.");
    contentsChanged = nullptr;
  }
  if (const Port_DialogSessionHandler& handler = Port_State().dialogSession) {
    const int confirmed = handler(Port_DialogInvocation{type, dialogData, contentsChanged, helpTopic, flag}) ? 1 : 0;
    DialogDebugLog(type, confirmed ? kDlgLog_Confirmed : kDlgLog_Cancelled, dialogData);
    return confirmed;
  }
  if (const Port_DialogHandler& handler = Port_State().dialog) {
    const int confirmed = handler(type, dialogData, helpTopic) ? 1 : 0;
    DialogDebugLog(type, confirmed ? kDlgLog_Confirmed : kDlgLog_Cancelled, dialogData);
    return confirmed;
  }
  const Win_DialogMaker maker = Win_FindDialogMaker(type);
  if (!maker && type == 4) {
    // Until the properties sheet has its window, its pages are confirmed as they were
    // loaded: that changes nothing, and keeps the buttons and loci that the commands made
    // and would throw away on a cancel.
    Porvane_Assert(false, 0, "FGXAppGlue: OS_InvokeDialog has no properties sheet; its pages are kept as loaded.");
    DialogDebugLog(type, kDlgLog_Confirmed, dialogData);
    return 1;
  }
  if (!maker) {
    Porvane_Assert(false, 1, "FGXAppGlue: OS_InvokeDialog called for an unknown dialog.");
    return 0;
  }
  // A dialog nobody can see could never be confirmed.
  QWidget* main = Win_GetMainWindow();
  if (!OnUserInterfaceThread() || !main || !main->isVisible()) return 0;

  // A dialog opened from a modal dialog: Qt keeps the outer one blocked while the inner one
  // runs and gives it its modality back afterwards; it only has to be made active again.
  QPointer<QWidget> outer = QApplication::activeModalWidget();
  const bool takesFlag = type <= 2 || type == 4 || type == 12 || type == 13 || type == 14 || type == 21;
  const bool takesProc = type != 6 && type != 14 && type != 21;
  Win_DialogRequest request{type,      dialogData, takesProc ? contentsChanged : nullptr,
                            helpTopic, takesFlag ? flag : (type == 15 ? 1 : 0), main};
  std::unique_ptr<QDialog> dialog = maker(request);
  if (!dialog) return 0;
  if (!Win_DialogTypeIsSheet(type)) dialog->setProperty(kWinHelpTopicProperty, helpTopic);
  const int confirmed = dialog->exec() == QDialog::Accepted ? 1 : 0;
  dialog.reset();
  DialogDebugLog(type, confirmed ? kDlgLog_Confirmed : kDlgLog_Cancelled, dialogData);
  if (outer) outer->activateWindow();
  return confirmed;
}

int OS_UserAborted(int32_t mask) {
  if (const Port_UserAbortHandler& handler = Port_State().userAbort) return handler(mask) ? 1 : 0;
  if (!OnUserInterfaceThread() || !(mask & (kUserAbort_KeyPress | kUserAbort_MouseClick | kUserAbort_Escape)))
    return 0;
  // Only what is already queued is looked at; no job runs meanwhile.
  IdleSuspender suspend(0);
  AbortEventFilter filter(mask);
  filter.Start();
  if (filter.waitingFor != QEvent::None) {
    QEventLoop loop;
    filter.releaseLoop = &loop;
    QTimer::singleShot(kReleaseWaitMs, &loop, &QEventLoop::quit);
    if (filter.waitingFor != QEvent::None) loop.exec();
    filter.releaseLoop = nullptr;
  }
  filter.Finish();
  return filter.aborted ? 1 : 0;
}

int OS_Calculator(int32_t mode, int32_t helpContext) {
  if (const Port_CalculatorHandler& handler = Port_State().calculator) return handler(mode, helpContext) ? 1 : 0;
  const Win_CalculatorMaker maker = Win_FindCalculatorMaker();
  if (!maker || !OnUserInterfaceThread()) return 0;
  std::unique_ptr<QDialog> dialog = maker(mode, helpContext, Win_GetMainWindow());
  return dialog && dialog->exec() == QDialog::Accepted ? 1 : 0;
}

int OS_AskCustomTransformName(char16_t* name, int32_t helpTopic) {
  const Win_Prompts& prompts = Win_GetPrompts();
  if (!name || !prompts.customTransformName || !OnUserInterfaceThread()) return 0;
  QString text = FromUTF16(name);
  const int confirmed = prompts.customTransformName(text, helpTopic) ? 1 : 0;
  CopyBack(text, name, kOS_NameCapacity);
  return confirmed;
}

int OS_AskNewToolName(char16_t* name) {
  const Win_Prompts& prompts = Win_GetPrompts();
  if (!name || !prompts.newToolName || !OnUserInterfaceThread()) return 0;
  QString text = FromUTF16(name);
  const int confirmed = prompts.newToolName(text) ? 1 : 0;
  CopyBack(text, name, kOS_NameCapacity);
  return confirmed;
}

int OS_AskCollectionAccessKey(int32_t collectionKind, char16_t* key, int32_t capacity, int32_t service) {
  const Win_Prompts& prompts = Win_GetPrompts();
  if (!key || capacity <= 0 || !prompts.accessKey || !OnUserInterfaceThread()) return 0;
  QString text = FromUTF16(key);
  const int confirmed = prompts.accessKey(collectionKind, text, capacity, service) ? 1 : 0;
  // A cancelled prompt leaves the caller's key as it was.
  if (confirmed) CopyBack(text, key, capacity);
  return confirmed;
}

void OS_ShowOutOfMemoryDialog() {
#if DRAFTON_DEVELOPER_TOOLS
  if (!OnUserInterfaceThread()) return;
  CMemFailDialog dialog(nullptr);
  dialog.exec();
#endif
}

namespace {
Win_NotationTestMaker& NotationTestMaker() {
  static Win_NotationTestMaker maker;
  return maker;
}

// The message with the expression's markup, for the log.
std::u16string NotationReport(MemRef expression, const char16_t* message) {
  std::u16string text = message ? message : u"";
  if (expression) {
    MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_QuoteTextWhenPossible, kTextEncoding_UTF16};
    const int32_t count = MFS_StreamOut(expression, nullptr, &options);
    if (count > 0) {
      std::u16string markup(static_cast<size_t>(count), u'\0');
      MFS_StreamOut(expression, markup.data(), &options);
      text += u" ";
      text += markup.c_str();
    }
  }
  return text;
}
}  // namespace

Win_NotationTestMaker Win_RegisterNotationTestMaker(Win_NotationTestMaker maker) {
  return std::exchange(NotationTestMaker(), std::move(maker));
}
Win_NotationTestMaker Win_FindNotationTestMaker() { return NotationTestMaker(); }

// Developer builds inspect the expression in the notation test dialog; elsewhere, and
// whenever no dialog can be shown, it goes to the log with the message.
void OS_EditMFSInDialog(void*, MemRef expression, const char16_t* message) {
  const Win_NotationTestMaker& maker = NotationTestMaker();
  QWidget* main = Win_GetMainWindow();
  if (DRAFTON_DEVELOPER_TOOLS && maker && OnUserInterfaceThread() && main && main->isVisible()) {
    if (std::unique_ptr<QDialog> dialog = maker(expression, message, main)) {
      dialog->exec();
      return;
    }
  }
  const std::u16string text = NotationReport(expression, message);
  Log_AppendEntryUTF16("MFS", "Log", text.c_str(), static_cast<int32_t>(text.size()));
}

// The main window's chooser.
int OS_ChooseColor(OS_Color* color, OS_ColorPreviewProc preview, void* data) {
  return RunChooseColorDialog(Win_GetMainWindow(), color, preview, data);
}
