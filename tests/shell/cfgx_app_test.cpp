/*
 * Takes the application object through InitInstance and ExitInstance inside the test process,
 * checking stages, window and Porv state on both sides, then launches the built program as a child
 * process to see that it stays up.
 */
#include "shell/cfgx_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

#include "porvane/porv_init.h"
#include "shell/main_frame.h"

namespace {

TEST(CFGXAppTest, StartsEveryStageShowsTheMainWindowAndTearsDownInReverse) {
  {
    CFGXApp app;
    ASSERT_TRUE(app.InitInstance(QApplication::arguments()));
    EXPECT_EQ(app.StagesDone(), CFGXApp::kStageCount);
    EXPECT_TRUE(Porv_IsInitialized());
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Drafton"));
    app.MainFrame()->close();
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.StagesDone(), 0);
    EXPECT_FALSE(Porv_IsInitialized());
  }
}

TEST(CFGXAppTest, ProgramKeepsRunningOffscreenUntilItIsClosed) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(DRAFTON_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  // waitForFinished also returns false for a process that is not running, so the state check below
  // is what proves the program is alive.
  EXPECT_FALSE(program.waitForFinished(1500));  // still up: nothing closed it
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  program.waitForFinished(10000);
}

}  // namespace
