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
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "books/prefs.h"
#include "porvane/jobs.h"
#include "porvane/os_services.h"
#include "porvane/tools/tool_folder.h"
#include "porvane/ui_metrics.h"
#include "port/front_end_app.h"
#include "port/menu_set.h"
#include "port/mfs_gdi.h"
#include "port/port_seams.h"
#include "port/port_state.h"

char gDecimalSeparator = '.';
// While this is empty, OS_GetPreferencesPath works out a path itself; a path set here takes
// precedence.
char16_t gPreferencesFilePath[kAppPathCapacity] = {};
char16_t gFileDialogFolder[kAppPathCapacity] = {};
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
  // With the traps off, a division by zero or an invalid operation gives an infinity or a NaN
  // instead of a signal that ends the program.
  if (fegetexcept() != 0) fedisableexcept(FE_ALL_EXCEPT);
}

int OS_Initialize() {
  // The core's printf and strtod stay locale-independent; the user's separator is kept
  // apart for the number texts.
  std::setlocale(LC_NUMERIC, "C");
  const QString point = QLocale::system().decimalPoint();
  // The separator is held in one char, so a system separator that is longer or not ASCII falls
  // back to the point: a comma is kept, the Arabic U+066B becomes '.'.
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
    // The folder may not exist yet on a first run, so it is made here; if that fails, the home
    // folder is used.
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    const QString full = folder + QStringLiteral("/Drafton 5 Preferences.dat");
    path.assign(reinterpret_cast<const char16_t*>(full.utf16()), static_cast<size_t>(full.size()));
  }
  // A path that does not fit is given as none: a cut one would name another file.
  const size_t n = path.size() < kAppPathCapacity ? path.size() : 0;
  // copy writes no terminator, so the NUL is set by hand. The buffer must hold kAppPathCapacity
  // units, as the longest path accepted is one unit shorter. The result is 1 even when the path
  // was given as none, so callers must look at the buffer.
  path.copy(buffer, n);
  buffer[n] = 0;
  return 1;
}

int OS_SetDefaultDrawingMetrics() {
  UIMetrics_SetDefaults();
  return 1;
}

int32_t OS_GetScreenResolution() {
  // Screens can be asked for only once a GUI application exists; without one, or without a screen,
  // the answer is 96.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      return static_cast<int32_t>(std::lround(screen->logicalDotsPerInchX()));
  return 96;
}

void OS_SetDefaultScreenResolution(Prefs* prefs) { prefs->screenResolution = OS_GetScreenResolution(); }

namespace {
// The tool-folder loader's job, with the loader's own field behind the scheduler's.
struct LoadToolFolderJob {
  Job job;
  int32_t reportResults;
};
// Job_Queue receives the address of the job inside this record, so the record is static and
// outlasts the call that queues it. The action reads reportResults from here and not through its
// Job argument.
LoadToolFolderJob gLoadToolFolderJob = {};

constexpr int32_t kToolFolderDepth = 5;

bool IsToolDocumentName(const std::string& name) {
  // A name that is nothing but the extension is refused, as at least one character must precede
  // it. The comparison ignores case, so "Star.FGX" passes.
  if (name.size() <= 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of a UTF-8 name can be.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".fgx";
}

// The documents of the folder and of its subfolders to the depth, each folder's entries in
// name order; a folder reached again (a link back up the tree) is not walked twice.
void CollectToolDocuments(const std::filesystem::path& folder, int32_t depth, std::set<std::filesystem::path>& seen,
                          std::vector<std::filesystem::path>& found) {
  std::error_code error;
  // The canonical path resolves symbolic links, so a folder reached under two names gives one key
  // in seen. A folder that cannot be resolved is skipped.
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error || !seen.insert(real).second) return;
  std::vector<std::filesystem::path> entries;
  // An error while listing ends the loop but keeps the entries gathered so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path());
  // Directory iteration has no fixed order; sorting makes the load order repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  for (const std::filesystem::path& entry : entries) {
    if (std::filesystem::is_directory(entry, error)) {
      // The tool folder itself is depth 0, so documents are taken down to depth 5 and folders
      // below that are not entered. A folder whose name ends in .fgx is walked as a folder, not
      // taken as a document.
      if (depth < kToolFolderDepth) CollectToolDocuments(entry, depth + 1, seen, found);
    } else if (!error && IsToolDocumentName(entry.filename().string()) && std::filesystem::is_regular_file(entry, error)) {
      found.push_back(entry);
    }
    error.clear();
  }
}

// Loads every document of the tool folder; one that cannot be read is skipped.
int32_t LoadToolFolder_ActionProc(Job*, int32_t) {
  // An empty setting loads nothing, yet the results are still reported below if that was asked
  // for.
  if (gPrefs.toolFolder[0]) {
    std::set<std::filesystem::path> seen;
    std::vector<std::filesystem::path> found;
    CollectToolDocuments(std::filesystem::path(gPrefs.toolFolder), 0, seen, found);
    for (const std::filesystem::path& document : found) {
      // The pointers passed below point into these two local strings and are valid only until this
      // pass of the loop ends. For "/t/Star.fgx" the name is "Star".
      const QString path = QString::fromStdString(document.string());
      const QString name = QString::fromStdString(document.stem().string());
      ToolFolder_AddToolDocument(reinterpret_cast<const char16_t*>(path.utf16()),
                                 reinterpret_cast<const char16_t*>(name.utf16()));
    }
  }
  if (gLoadToolFolderJob.reportResults) ToolFolder_ReportLoadResults();
  return 0;
}
}  // namespace

void OS_QueueLoadToolFolder(int32_t flags) {
  // The one record must not be queued twice, so a waiting job is taken out first. Several requests
  // before the job runs thus cause one load, with the flags of the last.
  if (gLoadToolFolderJob.job.queued) Job_Dequeue(&gLoadToolFolderJob.job);
  gLoadToolFolderJob.reportResults = flags;
  Job_Queue(&gLoadToolFolderJob.job, LoadToolFolder_ActionProc, 2, "LoadToolFolder_ActionProc");
}

namespace {
int32_t gProcessorCountOverride = 0;
}  // namespace

void Port_SetProcessorCount(int32_t count) { gProcessorCountOverride = count > 0 ? count : 0; }

int32_t OS_EffCon_NumDistinctProcessingResources() {
  if (gProcessorCountOverride > 0) return gProcessorCountOverride;
  // The library may return 0 when it cannot tell the count; callers get at least 1.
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
  // Ignore stands when nobody can be asked: no handler is set and there is no QApplication, or the
  // call comes from another thread, where widgets must not be used.
  int32_t answer = kOSButton_Ignore;
  if (const Port_MessageBoxHandler& handler = Port_State().messageBox) {
    answer = handler(request);
  } else if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
             app && QThread::currentThread() == app->thread()) {
    // Lives to the end of this block and so spans exec, whose nested event loop runs while the box
    // is up.
    IdleSuspender suspend(0);
    QMessageBox box(QMessageBox::Critical, QString::fromStdU16String(request.title),
                    QString::fromStdU16String(request.message), QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
                    Win_GetMainWindow());
    const int chosen = box.exec();
    answer = chosen == QMessageBox::Abort ? kOSButton_Abort : chosen == QMessageBox::Retry ? kOSButton_Retry : kOSButton_Ignore;
  }
  // A handler may return some other value; callers see Abort, Retry or Ignore and nothing else.
  return answer == kOSButton_Abort || answer == kOSButton_Retry ? answer : kOSButton_Ignore;
}
