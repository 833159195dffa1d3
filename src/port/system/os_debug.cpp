// Assertion reports, log files and the debug status messages on Qt.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <mutex>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/text/utf16char.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_state.h"

namespace {
std::mutex gAssertionReportMutex;
bool gInAssertionBox = false;

bool OnUserInterfaceThread() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The main window's status bar, or a test's sink; false when neither is there.
bool ShowOnStatusLine(const std::u16string& line) {
  if (const Port_StatusLineSink& sink = Port_State().statusLine) {
    sink(line);
    return true;
  }
  auto* frame = qobject_cast<QMainWindow*>(Win_GetMainWindow());
  if (!frame || !OnUserInterfaceThread()) return false;
  frame->statusBar()->showMessage(QString::fromStdU16String(line));
  return true;
}

// Catches the first key press of a local event loop.
class KeyCatcher : public QObject {
 public:
  explicit KeyCatcher(QEventLoop* loop) : loop_(loop) {}
  int key = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(event)->text().toLower();
      key = text.isEmpty() ? 0 : text.at(0).unicode();
      loop_->quit();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* loop_;
};
}  // namespace

int OS_AssertionMessageBox(int mayContinue, const char* message) {
  if (gInAssertionBox) return 1;
  gInAssertionBox = true;
  const QString report = Win_AssertionBoxText(mayContinue != 0, message);
  // The report goes to the clipboard at once, so that it survives whatever happens next.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app && OnUserInterfaceThread())
    QApplication::clipboard()->setText(report);
  QString text = report + QStringLiteral(
                              "\n\nAn internal error occurred. The message above has been added to the clipboard; please "
                              "report it, with what you were doing when it appeared, to the makers of the program.");
  int result = 0;
  if (mayContinue) {
    text += QStringLiteral("\n\nDo you want to attempt to continue?");
    const std::u16string units = text.toStdU16String();
    result = OS_MessageBoxForWindow(u"Drafton", units.c_str(), 4 | 8, 0, 1, nullptr);
  } else {
    const std::u16string units = text.toStdU16String();
    OS_MessageBoxForWindow(u"Drafton", units.c_str(), 1, 0, 1, nullptr);
  }
  std::fprintf(stdout, "%s\n%s", message ? message : "",
               result ? "(Attempting to resume...)\n" : "(This run of Drafton has been terminated.)\n");
  std::fflush(stdout);
  gInAssertionBox = false;
  return result;
}

int OS_ReportAssertion(int mayContinue, const char* message) {
  std::unique_lock<std::mutex> lock(gAssertionReportMutex, std::try_to_lock);
  if (!lock.owns_lock()) return 1;  // another report is on screen or being made
  // Whatever shows it, the report is written out too (a terminal, a death test, a crash log).
  std::fprintf(stderr, "%s\n", Win_AssertionBoxText(mayContinue != 0, message).toUtf8().constData());
  if (const Port_AssertionHandler& handler = Port_State().assertion) {
    IdleSuspender suspend(0);
    return handler(mayContinue, message ? message : "");
  }
  // Widgets belong to the user-interface thread: elsewhere the report is only written out
  // (the log line is already there), a warning goes on and a fatal error ends the run.
  if (!OnUserInterfaceThread()) return mayContinue ? 1 : 0;
  IdleSuspender suspend(0);
  if (!App_IsRunning()) return OS_AssertionMessageBox(mayContinue, message);
  CAssertDlg dialog(mayContinue != 0, message, Win_GetMainWindow());
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

void OS_FormatAssertionReport(char16_t* buffer, int32_t capacity, int isWarning) {
  if (!buffer || capacity <= 0) return;
  const QString heading = QStringLiteral("Version: ") + QString::fromLatin1(kPorvaneBuildId) +
                          (isWarning ? QStringLiteral("\t Error Type: Warning\n") : QStringLiteral("\t Error Type: Fatal\n")) +
                          QStringLiteral("Error Description:\n");
  const std::u16string units = heading.toStdU16String();
  UTF16char_strlcpy(buffer, units.c_str(), capacity);
}

const char* OS_GetLogFileName() { return "FGX_LOG.TXT"; }

FILE* OS_OpenLogFile(const char* fileName, const char* mode) {
  if (!fileName || !*fileName) return nullptr;
  if (fileName[0] == '/') return std::fopen(fileName, mode);
  std::string folder = Port_GetDocumentsFolder();
  if (folder.empty()) {
    // No documents folder: the application's data folder, never the current folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data)) return nullptr;
    folder = data.toStdString();
  }
  return std::fopen((folder + "/" + fileName).c_str(), mode);
}

void OS_Debug_ShowMessage(const char* message, const char* detail) {
  QString text = QString::fromUtf8(message ? message : "") + QString::fromUtf8(detail ? detail : "");
  text.truncate(255);
  const std::u16string line(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  if (!ShowOnStatusLine(line)) std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

int OS_Debug_WaitForKey() {
  if (const Port_KeyWaitHandler& handler = Port_State().keyWait) return handler();
  if (!OnUserInterfaceThread()) return 0;
  // A bounded wait: a stress test left unattended goes on after a minute.
  QEventLoop loop;
  KeyCatcher catcher(&loop);
  QCoreApplication::instance()->installEventFilter(&catcher);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::instance()->removeEventFilter(&catcher);
  ShowOnStatusLine(std::u16string());
  return catcher.key;
}
