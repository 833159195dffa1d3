// Start-up and numeric services of the platform layer.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "books/prefs.h"
#include "porvane/jobs.h"
#include "porvane/os_services.h"
#include "porvane/tools/tool_folder.h"
#include "porvane/ui_metrics.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/menu_set.h"
#include "port/system/folder_scan.h"
#include "port/front_end/os_tool_menu.h"
#include "port/text/mfs_gdi.h"
#include "port/system/port_seams.h"
#include "port/system/port_state.h"

char gDecimalSeparator = '.';
char16_t gPreferencesFilePath[kAppPathCapacity] = {};
char16_t gLastDocumentFolder[kAppPathCapacity] = {};
int32_t gInIdlePump = 0;
QWidget* gMenuWnd = nullptr;
int32_t gRendererChoice = 0;

namespace {
Win_FrontEndApp* gFrontEndApp = nullptr;
int32_t gAppRunning = 0;
}  // namespace

Win_FrontEndApp* Win_GetFrontEndApp() { return gFrontEndApp; }
void Win_SetFrontEndApp(Win_FrontEndApp* app) { gFrontEndApp = app; }

void App_SetRunning(int32_t running) { gAppRunning = running ? 1 : 0; }
int32_t App_IsRunning() { return gAppRunning; }

void Win_ResetFPUControlWord() {
  // SSE has no precision control; rounding and the exception masks are what can drift.
  if (std::fegetround() != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  if (fegetexcept() != 0) fedisableexcept(FE_ALL_EXCEPT);
}

int OS_Initialize() {
  // The runtime library's numbers stay in the "C" form: files, markup, pictures, settings and
  // the web speak it, and so do the libraries the program uses, on every thread. The
  // separator of the user's regional settings (Qt's default locale, the system's unless
  // changed) is kept apart: the number texts a person reads and types use it.
  std::setlocale(LC_NUMERIC, "C");
  const QString point = QLocale().decimalPoint();
  gDecimalSeparator = (point.size() == 1 && point.at(0).unicode() < 128) ? static_cast<char>(point.at(0).unicode()) : '.';
  return MenuSet_Initialize() ? 1 : 0;
}

void OS_Terminate() {
  MenuSet_Terminate();
  TermMfs_Win();
  std::fflush(stdout);
}

int OS_GetPreferencesPath(char16_t* buffer) {
  std::u16string path = gPreferencesFilePath;
  if (path.empty()) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    const QString full = folder + QStringLiteral("/Drafton 5 Preferences.dat");
    path.assign(reinterpret_cast<const char16_t*>(full.utf16()), static_cast<size_t>(full.size()));
  }
  // A path that does not fit is given as none: a cut one would name another file.
  const size_t n = path.size() < kAppPathCapacity ? path.size() : 0;
  path.copy(buffer, n);
  buffer[n] = 0;
  return 1;
}

int OS_SetDefaultDrawingMetrics() {
  UIMetrics_SetDefaults();
  return 1;
}

int32_t OS_GetScreenResolution() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      return static_cast<int32_t>(std::lround(screen->logicalDotsPerInchX()));
  return 96;
}

void OS_SetDefaultScreenResolution(Prefs* prefs) { prefs->screenResolution = OS_GetScreenResolution(); }

namespace {
// The tool-folder loader's job, with the loader's own fields behind the scheduler's.
struct LoadToolFolderJob {
  Job job;
  int32_t reportResults;
  int32_t scanStarted;
  Win_FolderScan scan;
};
LoadToolFolderJob gLoadToolFolderJob = {};

constexpr int32_t kToolFolderDepth = 5;
constexpr qsizetype kToolPathUnits = 259;
}  // namespace

int32_t LoadToolFolder_FileProc(const QString& fullPath, const QString& fileName, uint32_t, void*) {
  if (fullPath.size() < 5 || !fullPath.endsWith(QStringLiteral(".fgx"), Qt::CaseInsensitive)) return 1;
  if (fullPath.size() > kToolPathUnits) return 1;
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString name = dot < 0 ? fileName : fileName.left(dot);
  // A document that cannot be read adds nothing; the scan goes on either way.
  ToolFolder_AddToolDocument(reinterpret_cast<const char16_t*>(fullPath.utf16()),
                             reinterpret_cast<const char16_t*>(name.utf16()));
  return 1;
}

int32_t LoadToolFolder_ActionProc(Job* job, int32_t runToCompletion) {
  auto* load = reinterpret_cast<LoadToolFolderJob*>(job);
  if (!load->scanStarted) {
    load->scanStarted = Win_FolderScan_Begin(LoadToolFolder_FileProc, load, nullptr, nullptr, &load->scan, kToolFolderDepth);
    if (load->scanStarted && gPrefs.toolFolder[0]) {
      const QString folder = QString::fromUtf8(gPrefs.toolFolder, static_cast<qsizetype>(strnlen(gPrefs.toolFolder, sizeof gPrefs.toolFolder)));
      // Text that is no UTF-8 names no folder: the scan then ends at its first step.
      if (!folder.contains(QChar::ReplacementCharacter)) Win_FolderScan_AddFolder(&load->scan, folder);
    }
  }
  if (!load->scanStarted) return 0;
  bool more = Win_FolderScan_Next(&load->scan);
  while (more && runToCompletion) more = Win_FolderScan_Next(&load->scan);
  if (!more) {
    load->scanStarted = 0;
    if (load->reportResults) ToolFolder_ReportLoadResults();
  }
  return more ? 1 : 0;
}

void OS_QueueLoadToolFolder(int32_t flags) {
  LoadToolFolderJob& load = gLoadToolFolderJob;
  if (load.job.queued) Job_Dequeue(&load.job);
  // A scan still running is closed, so the new load starts from the top of the folder.
  Win_FolderScan_Close(&load.scan);
  load.reportResults = flags;
  load.scanStarted = 0;
  Job_Queue(&load.job, LoadToolFolder_ActionProc, 2, "LoadToolFolder_ActionProc");
}

namespace {
int32_t gProcessorCountOverride = 0;
}  // namespace

void Port_SetProcessorCount(int32_t count) { gProcessorCountOverride = count > 0 ? count : 0; }

int32_t OS_EffCon_NumDistinctProcessingResources() {
  if (gProcessorCountOverride > 0) return gProcessorCountOverride;
  const unsigned n = std::thread::hardware_concurrency();
  return n ? static_cast<int32_t>(n) : 1;
}

void OS_Beep() {
  if (const Port_BeepHandler& handler = Port_State().beep) {
    handler();
    return;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void OS_AfterMergeHook() {}

int OS_DoubleIsNaN(const double* value) { return std::isnan(*value) ? 1 : 0; }

int OS_IsFinite(double value) { return std::isfinite(value) ? 1 : 0; }

int32_t OS_AbortRetryIgnoreBox(const char16_t* title, const char16_t* message) {
  constexpr int32_t kButtons = kOSButton_Abort | kOSButton_Retry | kOSButton_Ignore;
  Port_MessageBoxRequest request{title ? title : u"", message ? message : u"", kButtons};
  int32_t answer = kOSButton_Ignore;
  if (const Port_MessageBoxHandler& handler = Port_State().messageBox) {
    answer = handler(request);
  } else if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
             app && QThread::currentThread() == app->thread()) {
    IdleSuspender suspend(0);
    QMessageBox box(QMessageBox::Critical, QString::fromStdU16String(request.title),
                    QString::fromStdU16String(request.message), QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
                    Win_GetMainWindow());
    const int chosen = box.exec();
    answer = chosen == QMessageBox::Abort ? kOSButton_Abort : chosen == QMessageBox::Retry ? kOSButton_Retry : kOSButton_Ignore;
  }
  return answer == kOSButton_Abort || answer == kOSButton_Retry ? answer : kOSButton_Ignore;
}
