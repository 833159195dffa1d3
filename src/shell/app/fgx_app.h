// CFGXApp: the application object. It starts the program (the command line, the single
// instance, the subsystems in counted stages, the main frame, then one of a report run or
// the first document), conditions every event before it is delivered, gives the core its
// idle time from the event loop, and takes the stages down in reverse at exit.
//
// Qt runs the event loops; the application watches them. Its event filter stands for the
// pre-translation of every message, and the idle step runs when the outermost loop is about
// to block: nested loops (dialogs, menus, message boxes) leave idle to the keep-awake timer.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "porvane/os/os_ticks.h"
#include "port/front_end/front_end_app.h"
#include "shell/app/app_command_processor.h"
#include "shell/app/idle_timer.h"

class CCommandLineInfoEx;
class CFGXAppDoc;
class CFgxDocManager;
class CMainFrame;
class QPainter;
class QPrinter;
class QWidget;
class Win_InstanceServer;

// Message box types, icons and answers of DoMessageBox.
constexpr int32_t kMB_OK = 0;
constexpr int32_t kMB_OKCANCEL = 1;
constexpr int32_t kMB_ABORTRETRYIGNORE = 2;
constexpr int32_t kMB_YESNOCANCEL = 3;
constexpr int32_t kMB_YESNO = 4;
constexpr int32_t kMB_RETRYCANCEL = 5;
constexpr int32_t kMB_TYPEMASK = 0xF;
constexpr int32_t kMB_ICONERROR = 0x10;
constexpr int32_t kMB_ICONQUESTION = 0x20;
constexpr int32_t kMB_ICONEXCLAMATION = 0x30;
constexpr int32_t kMB_ICONINFORMATION = 0x40;
constexpr int32_t kMB_ICONMASK = 0xF0;
constexpr int32_t kIDOK = 1;
constexpr int32_t kIDCANCEL = 2;
constexpr int32_t kIDRETRY = 4;
constexpr int32_t kIDYES = 6;
constexpr int32_t kIDNO = 7;

// Show commands of the main window.
constexpr int32_t kSW_SHOWNORMAL = 1;
constexpr int32_t kSW_SHOWMAXIMIZED = 3;

constexpr int32_t kAppStageCount = 5;  // thread shim, font table, graphics, core, platform

// Set after a command-line report has run; the program then exits with the report's code.
extern int32_t gReportRun;
// Set when the main window class was registered.
extern int32_t gMainWindowClassRegistered;

class CFGXApp : public QObject, public Win_FrontEndApp {
  Q_OBJECT

 public:
  explicit CFGXApp(QObject* parent = nullptr);
  ~CFGXApp() override;

  // The application object; fatal when there is none.
  static CFGXApp* GetFGXApp();

  // Start-up from the process's arguments (the program's name first). True keeps the
  // program running; false ends it (ExitInstance still runs).
  bool InitInstance(const QStringList& arguments);
  // Shutdown, also after a failed start; the process's exit code.
  int ExitInstance();
  // The exit code of the event loop, for ExitInstance.
  void SetExitCode(int code) { m_nExitCode = code; }

  // The counted start-up stages; any failing stage ends the start with the stages before it
  // counted. TerminateSubsystems undoes what m_nStages records, newest first.
  bool InitSubsystems();
  void TerminateSubsystems();

  // One boolean of the profile section "Settings": "1" or "0", else the default.
  int GetProfileSetting(const QString& key, int defaultValue) const;
  void WriteProfileSetting(const QString& key, int value) const;

  // The single-instance check: true to go on; *found when another instance answered. The
  // documents (absolute paths) go to the instance that answered; when this start ends because
  // of it, the exit code says whether they were handed over (0) or not (1).
  bool FindPreviousInstance(bool* found, const QStringList& documents = {});
  bool RegisterMainWindowClass();
  bool CheckOSVersion();
  void RegisterShellTypes();

  CFGXAppDoc* OpenDocumentFile(const QString& path);
  // Asks every modified document whether to save it; false as soon as one stops the close.
  bool SaveAllModified();
  CFGXAppDoc* OpenDocumentFileFromLink(StreamID stream, const QString& name);
  // Every message box of the front end: type and icon as kMB_ values; the answer as kID.
  int DoMessageBox(const QString& text, int32_t type, int32_t promptId);

  void OnAppAbout();
  void OnFileNew();
  void OnFilePrintSetup();
  // The page set-up chooser inside an FPUControlWordGuard.
  virtual void PrintSetupWithFPUGuard();
  // The printer of the print set-up and of printing.
  QPrinter* GetPrinter();

  // The message loop.
  bool PreTranslateMessage(QObject* watched, QEvent* event);
  // Runs one pass of the event loop, counted as a nested pump.
  bool PumpMessage();
  // The nesting of the event loops running now: Qt's loops plus the passes pumped here.
  int PumpDepth() const;
  bool IsOutsideNestedPump() const { return PumpDepth() <= 1; }
  // The same for whichever application object exists (outside any pump without one).
  static bool IsOutsideNestedPumpNow();
  // One idle step; true when it should run again before the loop waits.
  bool OnIdle(int32_t idleCount);

  // Win_FrontEndApp.
  bool DefaultMenuBuilt() const override { return m_bDefaultMenuBuilt != 0; }
  QWidget* MainWindow() const override;
  QWidget* Bar(Win_Bar bar) const override;
  void RefreshPasteWithoutViewer() override;
  QWidget* FrontDocumentWindow() const override;
  void ActivateDocumentWindow(QWidget* window) override;
  bool OnMenuCommand(uint32_t id) override;
  void SetStatusText(const char16_t* text) override;
  void CloseActiveDocumentWindow() override;
  int32_t OpenDocumentCount() const override;
  Win_FrontEndDocument* OpenDocumentAt(int32_t index) const override;
  Win_FrontEndDocument* OpenDocumentFile(const char16_t* path) override;
  Win_FrontEndDocument* OpenDocumentFromLink(StreamID stream, const char16_t* name) override;

  int StagesDone() const { return m_nStages; }
  CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
  CFgxDocManager* DocManager() const { return m_pDocManager.get(); }

  // The local socket name of the single-instance check; empty restores the default.
  static void SetInstanceName(const QString& name);
  // Tests: the stage (1..5, or 6 the font defaults) fails without running; 0 clears it. The
  // observer hears every stage that goes up or down.
  static void Debug_FailStage(int stage);
  static void Debug_SetStageObserver(std::function<void(int stage, bool up)> observer);

  uint8_t m_bQuitWithoutCancel = 0;
  uint8_t m_bDefaultMenuBuilt = 0;
  int32_t m_bScreenSaverRunning = 0;
  int32_t m_bInPrintPreview = 0;
  int32_t m_bLargeFonts = 0;
  int32_t m_bMaximizeDocuments = 1;
  int32_t m_bMaximizeApplication = 0;
  IdleTimerHolder m_idleTimer;
  OS_Tick m_nextGatedIdleTick = 0;
  int32_t m_bRunning = 0;
  int32_t m_bEmbedded = 0;
  int32_t m_nStages = 0;
  int32_t m_nPumpDepth = 0;
  CAppCommandProcessor m_appCommands;
  int32_t m_nCmdShow = kSW_SHOWNORMAL;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A switch value too long for its buffer is refused with a message, never cut.
  bool SwitchValueFits(const QString& name, qsizetype length, int limit);
  bool ProcessShellCommand(CCommandLineInfoEx& info);
  // Opens documents another start handed over, each as File > Open does.
  void OpenHandedOverDocuments(const QStringList& paths);
  bool RunReportIfAsked(const QStringList& arguments, bool* reportRun);
  void OnAboutToBlock();
  // The MDI area activated another frame (or none).
  void OnSubWindowActivated(QObject* frame);
  void CloseAllDocuments();
  bool HandleQuitRequest();

  std::unique_ptr<CMainFrame> m_pMainFrame;
  std::unique_ptr<CFgxDocManager> m_pDocManager;
  std::unique_ptr<Win_InstanceServer> m_instanceServer;
  std::unique_ptr<QObject> m_keyStateFilter;
  QPointer<QObject> m_pActiveFrame;  // cleared when the frame goes
  std::unique_ptr<QPrinter> m_printer;
  QString m_profileCompany;
  int m_nExitCode = 0;
  bool m_filterInstalled = false;
};

// UTF-8 copies of the wide strings in one array (core allocator), or none when a conversion
// fails (nothing is then left allocated).
char** ConvertStringArray(const char16_t* const* strings, int32_t count);
void DisposeStringArray(char** strings, int32_t count);

extern CFGXApp* theApp;

// A message box over the owner, as DoMessageBox shows it (also without an application
// object).
int Win_MessageBox(const QString& text, int32_t type, QWidget* owner);

// Starts the painter on the printer for a print job. When the printer cannot start (a file
// to print into that cannot be written, a printer that refuses the job), the user is told
// over the owner, nothing is printed and the answer is false.
bool Win_BeginPrintJob(QPainter* painter, QPrinter* printer, QWidget* owner);
