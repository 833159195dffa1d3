// The start-up runs in a fixed order: the command line and the paths before the single
// instance, the single instance before anything is built, the subsystems before the main
// frame, and the report check last, once the window exists. Every failure after the
// subsystems started still ends in ExitInstance, which tears down what m_nStages counts.
#include "shell/app/fgx_app.h"

#include "shell/dialogs/dialog_registry.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "books/book.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "books/reports.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/interactions.h"
#include "porvane/kind_renderers.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_thread_shim.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"
#include "developer_tools.h"
#include "port/dialogs/core_dialogs.h"
#include "port/dialogs/folder_picker.h"
#include "port/text/font_table.h"
#include "port/front_end/front_end_app.h"
#include "port/render/gdiplus_session.h"
#include "port/render/geometry_renderers.h"
#include "port/system/port_seams.h"
#include "port/system/port_state.h"
#include "port/input/key_state.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/child_frame.h"
#include "shell/app/command_line.h"
#include "shell/documents/doc_template.h"
#include "shell/documents/fgx_folder_dialog.h"
#include "shell/documents/fpu_guard.h"
#include "shell/views/main_frame.h"
#include "shell/app/resource_strings.h"
#include "shell/app/single_instance.h"
#include "shell/app/splash_window.h"
#include "sketch/sketch.h"

CFGXApp* theApp = nullptr;
int32_t gReportRun = 0;
int32_t gMainWindowClassRegistered = 0;

namespace {
constexpr int kInstanceAnswerMs = 3000;
constexpr int kInstanceAttempts = 3;
constexpr int kToolFolderBytes = kPrefsToolFolderBytes;  // terminator included
constexpr int kStageFontDefaults = kAppStageCount + 1;

QString gInstanceName;
int gDebugFailStage = 0;
std::function<void(int, bool)> gStageObserver;

bool StageFails(int stage) { return stage == gDebugFailStage; }

void TellStage(int stage, bool up) {
  if (gStageObserver) gStageObserver(stage, up);
}

std::u16string ToU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Copies the text into a path buffer; false when it does not fit, for a cut path names
// another file.
bool CopyPath(char16_t (&buffer)[kAppPathCapacity], const QString& text) {
  if (text.size() >= kAppPathCapacity) return false;
  std::memcpy(buffer, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
  buffer[text.size()] = 0;
  return true;
}

// The arguments as the report check reads them: "./run --report=NAME" is the run of
// "report=NAME".
QStringList ReportArguments(QStringList arguments) {
  if (arguments.size() > 1) {
    QString& first = arguments[1];
    if (first.startsWith(QLatin1String("--report=")))
      first.remove(0, 2);
    else if (first.startsWith(QLatin1String("-report=")))
      first.remove(0, 1);
  }
  return arguments;
}

// Whether the start asks for a report (or the report help).
bool IsReportStart(const QStringList& arguments) {
  std::vector<QByteArray> utf8;
  for (const QString& argument : ReportArguments(arguments)) utf8.push_back(argument.toUtf8());
  std::vector<const char*> pointers;
  for (const QByteArray& a : utf8) pointers.push_back(a.constData());
  return DEBUG_Report_IsReportArgument(static_cast<int32_t>(pointers.size()), pointers.data());
}

// The documents the start names, as absolute paths: another instance that opens them has
// another working folder.
QStringList DocumentsNamed(const CCommandLineInfo& info) {
  if (info.m_nShellCommand != CCommandLineInfo::FileOpen) return {};
  QStringList paths{QFileInfo(info.m_strFileName).absoluteFilePath()};
  for (const QString& name : info.m_moreFileNames) paths << QFileInfo(name).absoluteFilePath();
  return paths;
}

QString DefaultPreferencesFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
  return folder;
}
}  // namespace

CFGXApp::CFGXApp(QObject* parent) : QObject(parent) {
  theApp = this;
  Win_SetFrontEndApp(this);
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_bLargeFonts = screen->logicalDotsPerInchX() >= 120;
}

CFGXApp::~CFGXApp() {
  if (m_filterInstalled && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  if (m_keyStateFilter && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(m_keyStateFilter.get());
  CloseAllDocuments();
  Win_SetMainWindow(nullptr);
  m_pMainFrame.reset();
  TerminateSubsystems();
  if (Win_GetFrontEndApp() == this) Win_SetFrontEndApp(nullptr);
  if (theApp == this) theApp = nullptr;
}

CFGXApp* CFGXApp::GetFGXApp() {
  Porvane_Assert(theApp != nullptr, 2, "CFGXApp::GetFGXApp - no afx application");
  return theApp;
}

void CFGXApp::SetInstanceName(const QString& name) { gInstanceName = name; }
void CFGXApp::Debug_FailStage(int stage) { gDebugFailStage = stage; }
void CFGXApp::Debug_SetStageObserver(std::function<void(int, bool)> observer) { gStageObserver = std::move(observer); }

bool CFGXApp::InitInstance(const QStringList& arguments) {
  // 1. The framework's part: the application's names, the event filter and numbers that
  // do not follow the user's locale.
  QCoreApplication::setApplicationName(QStringLiteral("Drafton"));
  std::setlocale(LC_NUMERIC, "C");
  if (!m_filterInstalled && QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    m_filterInstalled = true;
  }
  m_nExitCode = 1;  // a start that ends early failed, unless it says otherwise

  // 2-3.
  if (!CheckOSVersion()) {
    DoMessageBox(Win_LoadResourceString(kIDS_UnsupportedSystem), kMB_OK | kMB_ICONERROR, 0);
    return false;
  }
  m_profileCompany = QStringLiteral("Drafton");
#if DRAFTON_DEVELOPER_TOOLS
  {
    // The memory stress test opens to the word a developer put in the profile.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_profileCompany, QStringLiteral("Drafton"));
    Win_SetStressTestWord(settings.value(QStringLiteral("Developer/StressTestWord")).toString());
  }
#endif

  // 4. The command line. Embedding is not available here.
  CCommandLineInfoEx info;
  Win_ParseCommandLine(arguments, &info);
  m_bEmbedded = info.m_bRunEmbedded || info.m_bRunAutomated;
  if (m_bEmbedded) {
    std::fprintf(stderr, "drafton: embedding in other programs is not available on this system\n");
    return false;
  }

  // 5. The preferences file's path.
  const QString defaultPath = DefaultPreferencesFolder() + QLatin1Char('/') + Win_LoadResourceString(kIDS_PreferencesFileName);
  if (!CopyPath(gPreferencesFilePath, defaultPath)) gPreferencesFilePath[0] = 0;

  // 6-7. The window settings and the maximise switches.
  m_bMaximizeDocuments = GetProfileSetting(QStringLiteral("MaximizeDocuments"), m_bMaximizeDocuments);
  m_bMaximizeApplication = GetProfileSetting(QStringLiteral("MaximizeApplication"), m_bMaximizeApplication);
  if (m_nCmdShow == kSW_SHOWMAXIMIZED) {
    m_bMaximizeDocuments = 1;
    m_bMaximizeApplication = 1;
  } else if (info.HasSwitch(QStringLiteral("ma"))) {
    m_bMaximizeApplication = 1;
  }
  if (m_bMaximizeApplication) m_nCmdShow = kSW_SHOWMAXIMIZED;
  if (info.HasSwitch(QStringLiteral("md"))) m_bMaximizeDocuments = 1;

  // 8. The preferences file and the file dialogs' folder named on the command line.
  QString value;
  if (info.GetSwitchValue(QStringLiteral("pref"), &value) && value != QLatin1String("TRUE")) {
    if (!SwitchValueFits(QStringLiteral("pref"), value.size(), kAppPathCapacity - 1)) return false;
    CopyPath(gPreferencesFilePath, value);
  }
  if (info.GetSwitchValue(QStringLiteral("f"), &value) && value != QLatin1String("TRUE")) {
    if (!value.endsWith(QLatin1Char('/'))) value += QLatin1Char('/');
    if (!SwitchValueFits(QStringLiteral("f"), value.size(), kAppPathCapacity - 1)) return false;
    CopyPath(gLastDocumentFolder, value);
  }

  // 9-10. A report start runs its report whether or not another instance is running: a
  // script waits for its output and its exit code, which the running program cannot give.
  bool found = false;
  if (!IsReportStart(arguments) && !FindPreviousInstance(&found, DocumentsNamed(info))) return false;
  if (!RegisterMainWindowClass()) return false;

  // 11.
  OS_Splash_Enable(info.m_bShowSplash);
  m_bQuitWithoutCancel = 0;
  m_bDefaultMenuBuilt = 0;
  m_bScreenSaverRunning = 0;
  m_bInPrintPreview = 0;

  // 12-14. No OLE here; the document template and its manager.
  m_pDocManager = std::make_unique<CFgxDocManager>();
  m_pDocManager->AddDocTemplate(std::make_unique<CFGXDocTemplate>());
  Shell_RegisterDialogs();
  Win_SetFolderDialogRunner(&CFgxFolderDialog::Run);

  // 15.
  if (!InitSubsystems()) return false;

  // 16. The tool folder of this run, taken by the tool-folder job at idle.
  if (info.GetSwitchValue(QStringLiteral("t"), &value) && value != QLatin1String("TRUE")) {
    const QByteArray utf8 = value.toUtf8();
    if (!SwitchValueFits(QStringLiteral("t"), utf8.size(), kToolFolderBytes - 1)) return false;
    std::memcpy(gPrefs.toolFolder, utf8.constData(), static_cast<size_t>(utf8.size()));
    gPrefs.toolFolder[utf8.size()] = 0;
  }

  // 17-18.
  m_pMainFrame = std::make_unique<CMainFrame>();
  if (!m_pMainFrame->LoadFrame()) {
    m_pMainFrame.reset();
    return false;
  }
  if (CFGXDocTemplate* docTemplate = m_pDocManager->GetDocTemplate()) docTemplate->SetMdiArea(m_pMainFrame->MdiArea());
  connect(m_pMainFrame->MdiArea(), &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* frame) { OnSubWindowActivated(frame); });
  if (!m_keyStateFilter && QCoreApplication::instance()) {
    m_keyStateFilter = std::make_unique<Win_KeyStateFilter>();
    QCoreApplication::instance()->installEventFilter(m_keyStateFilter.get());
  }
  Win_SetMainWindow(m_pMainFrame.get());
  m_pMainFrame->RegisterDropTarget();
  RegisterShellTypes();

  // 19-20. Registration writes nothing on this system; the command ends the run.
  if (info.m_nShellCommand == CCommandLineInfo::AppUnregister || info.m_nShellCommand == CCommandLineInfo::AppRegister) {
    m_nExitCode = 0;
    return false;
  }

  // 21-22. A report run, or the first document.
  bool reportRun = false;
  std::vector<std::u16string> wide;
  for (const QString& argument : ReportArguments(arguments)) wide.push_back(ToU16(argument));
  std::vector<const char16_t*> pointers;
  for (const std::u16string& w : wide) pointers.push_back(w.c_str());
  const int32_t argc = static_cast<int32_t>(pointers.size());
  char** argv = ConvertStringArray(pointers.data(), argc);
  if (argv) reportRun = DEBUG_Report_IsReportArgument(argc, argv);
  if (reportRun) {
    m_bMaximizeDocuments = 1;
    m_bMaximizeApplication = 1;
    m_nCmdShow = kSW_SHOWMAXIMIZED;
  } else {
    const std::string documents = Port_GetDocumentsFolder();
    if (info.m_nShellCommand == CCommandLineInfo::FileNew && !documents.empty()) {
      info.m_strFileName = QString::fromStdString(documents) + QStringLiteral("/test.fgx");
      if (QFileInfo(info.m_strFileName).isFile()) info.m_nShellCommand = CCommandLineInfo::FileOpen;
    }
    if (!ProcessShellCommand(info)) {
      DisposeStringArray(argv, argc);
      return false;
    }
  }

  // 23.
  if (m_nCmdShow == kSW_SHOWMAXIMIZED)
    m_pMainFrame->showMaximized();
  else
    m_pMainFrame->show();
  m_bRunning = 1;
  App_SetRunning(1);

  // 24-25.
  if (reportRun) {
    gIdleSuspended = 1;  // never lifted: the report runs to the end without idle work
    gReportRun = DEBUG_Report_RunFromCommandLine(argc, argv) ? 1 : 0;
    // A batch run answers how it went, so that a script can tell a failure from success.
    if (gReportRun) m_nExitCode = DEBUG_Report_GetExitCode();
  }
  DisposeStringArray(argv, argc);
  if (reportRun) return false;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CFGXApp::OnAboutToBlock, Qt::UniqueConnection);
  // Documents that later starts handed over while this one was starting open now.
  if (m_instanceServer) m_instanceServer->SetOpener([this](const QStringList& paths) { OpenHandedOverDocuments(paths); });
  m_nExitCode = 0;
  return true;
}

bool CFGXApp::SwitchValueFits(const QString& name, qsizetype length, int limit) {
  if (length <= limit) return true;
  const QString text = QStringLiteral("The value of the \"%1\" switch is longer than %2 characters, so Drafton cannot use it.")
                           .arg(name)
                           .arg(limit);
  DoMessageBox(text, kMB_OK | kMB_ICONERROR, 0);
  return false;
}

bool CFGXApp::ProcessShellCommand(CCommandLineInfoEx& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      return m_pMainFrame != nullptr;
    case CCommandLineInfo::FileOpen: {
      // The start goes on when any of the documents opened; each failure has its message. It
      // also goes on for the documents a later start handed over while a message was up.
      bool opened = OpenDocumentFile(info.m_strFileName) != nullptr;
      for (const QString& name : info.m_moreFileNames) opened = OpenDocumentFile(name) != nullptr || opened;
      return opened || (m_instanceServer && m_instanceServer->HasPendingDocuments());
    }
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Printing from the command line opens the document, prints it and ends the run.
      OpenDocumentFile(info.m_strFileName);
      return false;
    default:
      return true;
  }
}

int CFGXApp::ExitInstance() {
  WriteProfileSetting(QStringLiteral("MaximizeDocuments"), m_bMaximizeDocuments);
  WriteProfileSetting(QStringLiteral("MaximizeApplication"), m_bMaximizeApplication);
  App_SetRunning(0);
  m_bRunning = 0;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    disconnect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CFGXApp::OnAboutToBlock);
  m_idleTimer.SetWindow(nullptr);
  CloseAllDocuments();
  Win_SetMainWindow(nullptr);
  m_pMainFrame.reset();
  m_instanceServer.reset();
  gMainWindowClassRegistered = 0;
  TerminateSubsystems();
  m_pDocManager.reset();
  return m_nExitCode;
}

bool CFGXApp::InitSubsystems() {
  const auto stage = [this](int n, bool ok) {
    if (!ok) return false;
    m_nStages = n;
    TellStage(n, true);
    return true;
  };
  if (!stage(1, !StageFails(1) && ThreadShim_ProcessAttach())) return false;
  static const bool detachAtExit = std::atexit([] { ThreadShim_ProcessDetach(); }) == 0;
  (void)detachAtExit;
  if (!stage(2, !StageFails(2) && FontTable_Initialize() != 0)) return false;
  if (!StageFails(3)) {
    OS_GdiplusStartup();
    OS_InstallGeometryRenderers();
  }
  stage(3, true);  // its result is ignored
  if (!stage(4, !StageFails(4) && Porv_initialize() != 0)) return false;
  if (!stage(5, !StageFails(5) && OS_Initialize() != 0)) return false;
  if (StageFails(kStageFontDefaults) || !FontTable_SetDefaults()) return false;
  DEBUG_MFS_RunUnitTest();
  return true;
}

void CFGXApp::TerminateSubsystems() {
  for (; m_nStages > 0; --m_nStages) {
    switch (m_nStages) {
      case 5: OS_Terminate(); break;
      case 4: Porv_terminate(); break;
      case 3:
        OS_InstallKindRenderers(nullptr);
        OS_GdiplusShutdown();
        break;
      case 2: FontTable_Terminate(); break;
      default: continue;  // the thread shim detaches at process exit
    }
    TellStage(m_nStages, false);
  }
}

int CFGXApp::GetProfileSetting(const QString& key, int defaultValue) const {
  const QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_profileCompany, QStringLiteral("Drafton"));
  const QString text = settings.value(QStringLiteral("Settings/") + key).toString();
  if (text == QLatin1String("1")) return 1;
  if (text == QLatin1String("0")) return 0;
  return defaultValue;
}

void CFGXApp::WriteProfileSetting(const QString& key, int value) const {
  if (m_profileCompany.isEmpty()) return;  // the profile is chosen during start-up
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_profileCompany, QStringLiteral("Drafton"));
  settings.setValue(QStringLiteral("Settings/") + key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool CFGXApp::FindPreviousInstance(bool* found, const QStringList& documents) {
  *found = false;
  const QString name = gInstanceName.isEmpty() ? Win_DefaultInstanceName() : gInstanceName;
  if (name.isEmpty()) return true;  // no place private to the user: this start runs on its own
  const Win_InstanceRequest request = documents.isEmpty() ? Win_InstanceRequest::Raise : Win_InstanceRequest::Open;
  // Starts at the same moment all find nobody; one of them listens, the others ask it.
  for (int attempt = 0; attempt < kInstanceAttempts; ++attempt) {
    const Win_PreviousInstance previous = Win_AskPreviousInstance(name, kInstanceAnswerMs, request, documents);
    if (previous == Win_PreviousInstance::None) {
      auto server = std::make_unique<Win_InstanceServer>();
      bool taken = false;
      if (server->Listen(name, &taken)) {
        m_instanceServer = std::move(server);
        return true;
      }
      if (taken) continue;  // another start listened first: it is asked
      return true;          // nowhere to listen: this start runs on its own
    }
    *found = true;
    if (previous == Win_PreviousInstance::Front) {
      m_nExitCode = 0;  // the first instance carries on, with the documents
      return false;
    }
    if (DoMessageBox(Win_LoadResourceString(kIDS_RunSecondCopy), kMB_YESNO, 0) == kIDYES) return true;
    if (documents.isEmpty()) {
      m_nExitCode = 0;
      return false;
    }
    // No second copy: the documents wait in the first until its dialog is closed.
    if (Win_AskPreviousInstance(name, kInstanceAnswerMs, Win_InstanceRequest::OpenLater, documents) ==
        Win_PreviousInstance::Front) {
      m_nExitCode = 0;
      return false;
    }
    QStringList names;
    for (const QString& path : documents) names << QFileInfo(path).fileName();
    const QString text = QStringLiteral("Drafton is running but does not answer, so it did not open %1.");
    DoMessageBox(text.arg(names.join(QStringLiteral(", "))), kMB_OK | kMB_ICONERROR, 0);
    return false;
  }
  return true;
}

void CFGXApp::OpenHandedOverDocuments(const QStringList& paths) {
  for (const QString& path : paths) OpenDocumentFile(path);
}

// The main window is found by its object name, "FGX5MainWin"; nothing is registered.
bool CFGXApp::RegisterMainWindowClass() {
  gMainWindowClassRegistered = 1;
  return true;
}

// Every system this program builds on qualifies.
bool CFGXApp::CheckOSVersion() { return true; }

// The file type and the program are registered by the installed .desktop and MIME files;
// nothing is written at run time.
void CFGXApp::RegisterShellTypes() {}

CFGXAppDoc* CFGXApp::OpenDocumentFile(const QString& path) {
  CFGXAppDoc* document = m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
  if (document && document->m_bReadOnly) {
    // The file is open elsewhere: this document is a copy, and saving must go to the copy.
    QString base = document->GetPathName().left(kAppPathCapacity);
    const QFileInfo info(base);
    if (!info.suffix().isEmpty()) base.chop(info.suffix().size() + 1);
    char16_t name[kAppPathCapacity + 1] = {};
    const std::u16string text = base.toStdU16String();
    std::copy_n(text.begin(), std::min<size_t>(text.size(), kAppPathCapacity), name);
    File_GenerateUniqueCopyName(name, kAppPathCapacity + 1);
    const QString copy = QString::fromUtf16(name);
    document->SetPathName(copy);
    document->SetTitle(QFileInfo(copy).fileName());
    document->SetModifiedFlag(true);
    Book_MarkModified(document->GetBook(), 1);
  }
  return document;
}

CFGXAppDoc* CFGXApp::OpenDocumentFileFromLink(StreamID stream, const QString& name) {
  CFGXDocTemplate* docTemplate = m_pDocManager ? m_pDocManager->GetDocTemplate() : nullptr;
  if (!docTemplate) {
    StreamDispose(stream);
    return nullptr;
  }
  // A downloaded document has a name but no file: saving it asks where it goes.
  return docTemplate->OpenDocumentFile(stream, name, true);
}

int CFGXApp::DoMessageBox(const QString& text, int32_t type, int32_t) { return Win_MessageBox(text, type, m_pMainFrame.get()); }

int Win_MessageBox(const QString& text, int32_t type, QWidget* owner) {
  const int32_t kind = type & kMB_TYPEMASK;
  int32_t icon = type & kMB_ICONMASK;
  if (!icon && kind != kMB_ABORTRETRYIGNORE && kind != kMB_RETRYCANCEL) icon = kMB_ICONEXCLAMATION;
  int32_t buttons = 1;
  switch (kind) {
    case kMB_OKCANCEL: buttons = 1 | 2; break;
    case kMB_YESNOCANCEL: buttons = 4 | 8 | 2; break;
    case kMB_YESNO: buttons = 4 | 8; break;
    case kMB_RETRYCANCEL: buttons = 1 | 2; break;  // Retry answers as OK
    default: break;
  }
  const int32_t positive = (kind == kMB_YESNO || kind == kMB_YESNOCANCEL) ? kIDYES : kind == kMB_RETRYCANCEL ? kIDRETRY : kIDOK;
  const int32_t negative = kind == kMB_YESNO ? kIDNO : kIDCANCEL;
  if (const Port_MessageBoxHandler& handler = Port_State().messageBox) {
    const Port_MessageBoxRequest request{u"Drafton", ToU16(text), buttons};
    const int answer = handler(request);
    if (kind == kMB_YESNOCANCEL && answer == 8) return kIDNO;
    return answer ? positive : negative;
  }
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!application || QGuiApplication::platformName() == QLatin1String("offscreen")) {
    // Nobody can answer a box without a screen: the text goes to the error output and the
    // careful answer is taken.
    std::fprintf(stderr, "drafton: %s\n", text.toUtf8().constData());
    return kind == kMB_OK ? kIDOK : negative;
  }
  QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
  switch (icon) {
    case kMB_ICONERROR: boxIcon = QMessageBox::Critical; break;
    case kMB_ICONQUESTION: boxIcon = QMessageBox::Question; break;
    case kMB_ICONEXCLAMATION: boxIcon = QMessageBox::Warning; break;
    case kMB_ICONINFORMATION: boxIcon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox box(boxIcon, QCoreApplication::applicationName(), text, QMessageBox::NoButton, owner);
  QMessageBox::StandardButtons standard;
  if (buttons & 1) standard |= kind == kMB_RETRYCANCEL ? QMessageBox::Retry : QMessageBox::Ok;
  if (buttons & 4) standard |= QMessageBox::Yes;
  if (buttons & 8) standard |= QMessageBox::No;
  if (buttons & 2) standard |= QMessageBox::Cancel;
  box.setStandardButtons(standard);
  const Win_ReturnAfterModal giveBack(owner ? owner : Win_GetMainWindow());
  const int answer = box.exec();
  if (answer == QMessageBox::Ok || answer == QMessageBox::Yes || answer == QMessageBox::Retry) return positive;
  if (answer == QMessageBox::No) return kIDNO;
  return kIDCANCEL;
}

bool Win_BeginPrintJob(QPainter* painter, QPrinter* printer, QWidget* owner) {
  if (!painter || !printer) return false;
  // A job printed into a file: the file is tried first, so that the user learns which file
  // could not be written and why.
  const QString file = printer->outputFileName();
  if (!file.isEmpty()) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
      Win_MessageBox(QStringLiteral("Nothing was printed: the file \u201c%1\u201d cannot be written.\n%2")
                         .arg(QDir::toNativeSeparators(file), out.errorString()),
                     kMB_OK | kMB_ICONEXCLAMATION, owner);
      return false;
    }
  }
  if (painter->begin(printer)) return true;
  Win_MessageBox(QStringLiteral("Nothing was printed: the printer \u201c%1\u201d could not start the job.")
                     .arg(printer->printerName().isEmpty() ? QStringLiteral("(none)") : printer->printerName()),
                 kMB_OK | kMB_ICONEXCLAMATION, owner);
  return false;
}

void CFGXApp::OnAppAbout() { OS_Splash_Show(m_pMainFrame.get(), kSplashMode_About); }

void CFGXApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CFGXApp::OnFilePrintSetup() { PrintSetupWithFPUGuard(); }

void CFGXApp::PrintSetupWithFPUGuard() {
  FPUControlWordGuard guard;
  QPrinter* printer = GetPrinter();
  if (const Port_PageSetupHandler& handler = Port_State().pageSetup) {
    handler(printer);
    return;
  }
  QPageSetupDialog dialog(printer, m_pMainFrame.get());
  dialog.exec();
}

QPrinter* CFGXApp::GetPrinter() {
  if (!m_printer) m_printer = std::make_unique<QPrinter>();
  return m_printer.get();
}

char** ConvertStringArray(const char16_t* const* strings, int32_t count) {
  auto** array = static_cast<char**>(Porv_malloc(sizeof(char*) * static_cast<size_t>(count > 0 ? count : 1), "ConvertStringArray 1"));
  if (!array) return nullptr;
  std::memset(array, 0, sizeof(char*) * static_cast<size_t>(count > 0 ? count : 1));
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    while (strings[i][length]) ++length;
    // The terminator is converted with the text.
    const int32_t made = OS_TextConvert_ConvertTo8BitText(strings[i], length + 1, &array[i], 0, 9, nullptr);
    if (made <= 0 || !array[i]) {
      DisposeStringArray(array, count);
      return nullptr;
    }
  }
  return array;
}

void DisposeStringArray(char** strings, int32_t count) {
  if (!strings) return;
  for (int32_t i = 0; i < count; ++i)
    if (strings[i]) Porv_free(strings[i]);
  Porv_free(strings);
}

// ---- what the platform services reach through the application

QWidget* CFGXApp::MainWindow() const { return m_pMainFrame.get(); }

QWidget* CFGXApp::Bar(Win_Bar bar) const { return m_pMainFrame ? m_pMainFrame->Bar(bar) : nullptr; }

void CFGXApp::RefreshPasteWithoutViewer() {
  if (m_pMainFrame) m_pMainFrame->RefreshPasteWithoutViewer();
}

QWidget* CFGXApp::FrontDocumentWindow() const {
  return m_pMainFrame ? m_pMainFrame->MdiArea()->activeSubWindow() : nullptr;
}

void CFGXApp::ActivateDocumentWindow(QWidget* window) {
  if (!m_pMainFrame || !window) return;
  QMdiArea* area = m_pMainFrame->MdiArea();
  for (QMdiSubWindow* frame : area->subWindowList())
    if (frame == window) {
      if (area->activeSubWindow() != frame) area->setActiveSubWindow(frame);
      return;
    }
}

bool CFGXApp::OnMenuCommand(uint32_t id) { return m_pMainFrame && m_pMainFrame->OnCommand(static_cast<int32_t>(id)); }

void CFGXApp::SetStatusText(const char16_t* text) {
  if (m_pMainFrame) m_pMainFrame->SetStatusText(QString::fromUtf16(text));
}

void CFGXApp::CloseActiveDocumentWindow() {
  if (!m_pMainFrame) return;
  if (auto* frame = qobject_cast<CChildFrame*>(m_pMainFrame->MdiArea()->activeSubWindow())) frame->CloseByCommand();
}

int32_t CFGXApp::OpenDocumentCount() const {
  const CFGXDocTemplate* docTemplate = m_pDocManager ? m_pDocManager->GetDocTemplate() : nullptr;
  return docTemplate ? docTemplate->DocumentCount() : 0;
}

Win_FrontEndDocument* CFGXApp::OpenDocumentAt(int32_t index) const {
  const CFGXDocTemplate* docTemplate = m_pDocManager ? m_pDocManager->GetDocTemplate() : nullptr;
  return docTemplate && index >= 0 && index < docTemplate->DocumentCount() ? docTemplate->DocumentAt(index) : nullptr;
}

Win_FrontEndDocument* CFGXApp::OpenDocumentFile(const char16_t* path) {
  return OpenDocumentFile(QString::fromUtf16(path));
}

Win_FrontEndDocument* CFGXApp::OpenDocumentFromLink(StreamID stream, const char16_t* name) {
  return OpenDocumentFileFromLink(stream, QString::fromUtf16(name));
}

void CFGXApp::OnSubWindowActivated(QObject* frame) {
  if (frame == m_pActiveFrame) return;
  if (auto* previous = qobject_cast<CChildFrame*>(m_pActiveFrame.data())) previous->OnMDIActivate(false);
  m_pActiveFrame = frame;
  if (auto* next = qobject_cast<CChildFrame*>(frame)) next->OnMDIActivate(true);
}

bool CFGXApp::SaveAllModified() {
  CFGXDocTemplate* docTemplate = m_pDocManager ? m_pDocManager->GetDocTemplate() : nullptr;
  if (!docTemplate) return true;
  for (int32_t i = 0; i < docTemplate->DocumentCount(); ++i)
    if (!docTemplate->DocumentAt(i)->SaveModified()) return false;
  return true;
}

void CFGXApp::CloseAllDocuments() {
  m_pActiveFrame = nullptr;
  if (m_pDocManager && m_pDocManager->GetDocTemplate()) m_pDocManager->GetDocTemplate()->CloseAllDocuments();
  // The frames taken away are deleted now, while the core that their views call still runs.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
