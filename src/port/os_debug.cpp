// Assertion reports, log files and the debug status messages on Qt.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <mutex>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "port/port_state.h"

namespace {
// Reports failed assertions, opens log files and shows debug messages, each with a fallback when
// the usual outlet is missing. Handlers set in Port_State() come first, then the Qt user interface
// or the standard error stream. The mutex lets one assertion report through at a time, and the
// event filter serves only the wait for a key.
std::mutex gAssertionReportMutex;

bool OnUserInterfaceThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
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
      // A key without text, such as Shift, ends the wait as well and gives 0.
      key = text.isEmpty() ? 0 : text.at(0).unicode();
      loop_->quit();
      // Returning true swallows the key press, so the focused widget does not act on it too.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* loop_;
};
}  // namespace

int OS_ReportAssertion(int mayContinue, const char* message) {
  // The lock is tried, not waited for, so a thread that fails an assertion while another's report
  // is up does not block behind it.
  std::unique_lock<std::mutex> lock(gAssertionReportMutex, std::try_to_lock);
  if (!lock.owns_lock()) return 1;  // another report is being shown
  const QString text = QString::fromLatin1(kPorvaneBuildId) +
                       (mayContinue ? QStringLiteral(" Bad Assertion Warning:\n") : QStringLiteral(" Fatal Assertion Error:\n")) +
                       QString::fromUtf8(message ? message : "");
  // Written before any handler or box is tried, so the text is out even if neither can show it.
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  Port_IdleSuspender suspend;
  if (const Port_AssertionHandler& handler = Port_State().assertion) return handler(mayContinue, message ? message : "");
  // Widgets may be used only on the application's own thread and need a QApplication. Without them
  // no question can be asked, and mayContinue decides.
  if (!OnUserInterfaceThread() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return mayContinue ? 1 : 0;
  QApplication::clipboard()->setText(text);
  QMessageBox box(mayContinue ? QMessageBox::Warning : QMessageBox::Critical, QStringLiteral("Drafton"), text);
  if (mayContinue) {
    box.setInformativeText(QStringLiteral("Do you want to attempt to continue?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? 1 : 0;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return 0;
}

const char* OS_GetLogFileName() { return "FGX_LOG.TXT"; }

FILE* OS_OpenLogFile(const char* fileName, const char* mode) {
  if (!fileName || !*fileName) return nullptr;
  // An absolute path is used as it is; other names go below the documents folder.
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
  if (const Port_StatusLineSink& sink = Port_State().statusLine) {
    sink(line);
    return;
  }
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

int OS_Debug_WaitForKey() {
  if (const Port_KeyWaitHandler& handler = Port_State().keyWait) return handler();
  // The filter and the event loop belong to the application's thread, so other threads get 0 at
  // once.
  if (!OnUserInterfaceThread()) return 0;
  // A bounded wait: a stress test left unattended goes on after a minute.
  QEventLoop loop;
  KeyCatcher catcher(&loop);
  QCoreApplication::instance()->installEventFilter(&catcher);
  // With the loop as context object, the timer cannot fire into it after a key has ended the wait
  // and the loop is gone.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::instance()->removeEventFilter(&catcher);
  // An empty line clears the prompt; after a timeout the key returned is still 0.
  if (const Port_StatusLineSink& sink = Port_State().statusLine) sink(std::u16string());
  return catcher.key;
}
