/*
 * Starts the program by reading the switches, bringing the subsystems up stage by stage and
 * opening the main frame, and ends it in the opposite order. m_nStagesDone ties both directions
 * together: start-up raises it after each stage that succeeds, and shutdown counts it back to 0,
 * which makes a second shutdown, as from the destructor after ExitInstance, do nothing.
 */
#include "shell/cfgx_app.h"

#include <QCoreApplication>

#include <clocale>

#include "mfs/mfs_stream.h"
#include "porvane/kind_renderers.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"
#include "port/gdiplus_session.h"
#include "port/geometry_renderers.h"
#include "port/port_seams.h"
#include "shell/main_frame.h"

CFGXApp* theApp = nullptr;

CFGXApp::CFGXApp(QObject* parent) : QObject(parent) { theApp = this; }

CFGXApp::~CFGXApp() {
  TerminateSubsystems();
  if (theApp == this) theApp = nullptr;
}

bool CFGXApp::ParseCommandLine(const QStringList& arguments) {
  // Only "-" and "--" begin a switch; a leading "/" is an absolute path.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString arg = arguments.at(i);
    if (!arg.startsWith(QLatin1Char('-'))) continue;
    // "--pref=/home/a" and "-pref=/home/a" both become "pref=/home/a", and mid(5) leaves the path.
    arg.remove(0, arg.startsWith(QLatin1String("--")) ? 2 : 1);
    if (arg.startsWith(QLatin1String("pref="), Qt::CaseInsensitive)) {
      const QString path = arg.mid(5);
      Port_SetPreferencesPath(std::u16string(reinterpret_cast<const char16_t*>(path.utf16()), static_cast<size_t>(path.size())));
    }
  }
  return true;
}

bool CFGXApp::InitInstance(const QStringList& arguments) {
  QCoreApplication::setApplicationName(QStringLiteral("Drafton"));
  // The core's printf and strtod must not follow the user's decimal separator.
  std::setlocale(LC_NUMERIC, "C");
  // The switches come first so that a preferences path is set before any subsystem starts.
  if (!ParseCommandLine(arguments)) return false;
  if (!InitSubsystems()) return false;
  m_pMainFrame = std::make_unique<CMainFrame>();
  m_pMainFrame->show();
  return true;
}

int CFGXApp::ExitInstance() {
  // The window goes while the subsystems are still up.
  m_pMainFrame.reset();
  TerminateSubsystems();
  return 0;
}

bool CFGXApp::InitSubsystems() {
  for (int stage = m_nStagesDone + 1; stage <= kStageCount; ++stage) {
    bool ok = true;
    switch (stage) {
      case kStageThreadShim: break;    // glibc's threads need no loading
      case kStageFontTable: break;     // the font table is built on first use
      case kStageGraphics:
        OS_GdiplusStartup();
        OS_InstallGeometryRenderers();
        break;
      case kStageCore: ok = Porv_initialize() != 0; break;
      case kStagePlatform: ok = OS_Initialize() != 0; break;
      case kStageFontDefaults: break;
      case kStageNotationSelfTest: ok = DEBUG_MFS_RunUnitTest() != 0; break;
    }
    if (!ok) {
      // The failed stage is not counted yet, so only earlier ones are undone: if kStagePlatform
      // (5) fails, the count is 4 and the core and the graphics are taken down.
      TerminateSubsystems();
      return false;
    }
    m_nStagesDone = stage;
  }
  return true;
}

void CFGXApp::TerminateSubsystems() {
  for (; m_nStagesDone > 0; --m_nStagesDone) {
    switch (m_nStagesDone) {
      case kStagePlatform: OS_Terminate(); break;
      case kStageCore: Porv_terminate(); break;
      case kStageGraphics:
        // The renderers are unhooked before the graphics session they belong with is shut down.
        OS_InstallKindRenderers(nullptr);
        OS_GdiplusShutdown();
        break;
      default: break;
    }
  }
}
