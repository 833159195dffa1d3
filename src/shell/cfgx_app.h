// CFGXApp: the application object. It brings the subsystems up in counted stages, opens
// the main frame and takes the stages down in reverse when the program ends.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class CMainFrame;

class CFGXApp : public QObject {
  Q_OBJECT

 public:
  // The start-up stages, in order; TerminateSubsystems undoes the ones that ran.
  enum Stage {
    kStageThreadShim = 1,
    kStageFontTable,
    kStageGraphics,
    kStageCore,
    kStagePlatform,
    kStageFontDefaults,
    kStageNotationSelfTest,
    kStageCount = kStageNotationSelfTest
  };

  explicit CFGXApp(QObject* parent = nullptr);
  ~CFGXApp() override;

  // Start-up: the command line, the subsystems and the main window. False ends the program.
  bool InitInstance(const QStringList& arguments);
  // Shutdown, once the event loop has ended.
  int ExitInstance();

  bool InitSubsystems();
  void TerminateSubsystems();
  int StagesDone() const { return m_nStagesDone; }

  CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

 private:
  bool ParseCommandLine(const QStringList& arguments);

  int m_nStagesDone = 0;
  std::unique_ptr<CMainFrame> m_pMainFrame;
};

extern CFGXApp* theApp;
