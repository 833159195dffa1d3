// Starting the program while it runs, as a person does from a terminal or a file manager: the
// running main window opens the documents the later start names (a relative path from another
// folder, names with spaces and letters beyond ASCII, several at once) and reports the ones it
// cannot open with its own messages; a start while it is inside a modal dialog asks about a
// second copy and, when the answer is No, leaves its documents waiting until the dialog is
// closed; starts at the same moment end with one program. The later starts are the real
// program, run as separate processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/documents/fgx_file_dialog.h"
#include "shell/views/child_frame.h"
#include "shell/views/main_frame.h"
#include "port/system/port_seams.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

QString Private() { return QString::fromUtf8(Test_PrivateFolder()); }
QString Uid() { return QString::number(static_cast<qulonglong>(getuid())); }

struct StartResult {
  int exitCode = -1;
  QString err;
};

// Waits for the program while this one's event loop runs: the running instance is this
// process and must answer.
StartResult Finish(QProcess& program) {
  WaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000);
  if (program.state() != QProcess::NotRunning) {
    program.kill();
    program.waitForFinished();
    return {};
  }
  return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
          QString::fromUtf8(program.readAllStandardError())};
}

void Start(QProcess& program, const QStringList& arguments, const QString& folder,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcessEnvironment offscreen = env;
  offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(offscreen);
  program.setWorkingDirectory(folder);
  program.start(QStringLiteral(DRAFTON_PROGRAM), arguments);
}

StartResult SecondStart(const QStringList& arguments, const QString& folder) {
  QProcess program;
  Start(program, arguments, folder);
  return Finish(program);
}

QString Message(const Port_MessageBoxRequest& box) { return QString::fromStdU16String(box.message); }

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    docs = Private() + QStringLiteral("/second start docs");
    elsewhere = Private() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (const QString& name : {QStringLiteral("Kreis äöü ∆.fgx"), QStringLiteral("second.fgx"), QStringLiteral("third.fgx")}) {
      QFile::remove(docs + '/' + name);
      ASSERT_TRUE(QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", docs + '/' + name));
    }
    QFile damaged(docs + QStringLiteral("/damaged.fgx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("FGX4 not a book at all");
    damaged.close();
    // The later starts find this window where every start of this user looks.
    const std::string instance = "runtime/FGX5MainWin-" + Uid().toStdString();
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, instance.c_str(), frame, MainWindowWait::Exposed));
    RunFor(100);
    initial = Titles().size();
  }
  void TearDown() override {
    RunFor(50);
    for (const RecordedAssertion& report : TestReports_TakeAssertions())
      ADD_FAILURE() << "internal-error box: " << report.message;
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  QStringList Titles() const {
    QStringList titles;
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
      if (auto* child = qobject_cast<CChildFrame*>(window))
        if (CFGXAppDoc* document = child->GetActiveDocument()) titles << document->GetTitleText();
    return titles;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  QString docs, elsewhere;
  qsizetype initial = 0;
};

TEST_F(SecondStartTest, TheRunningWindowOpensWhatALaterStartNamesAndReportsWhatItCannot) {
  // A relative path from another folder, an absolute one, a missing file and a damaged one.
  const StartResult run = SecondStart({QStringLiteral("../second start docs/Kreis äöü ∆.fgx"), docs + QStringLiteral("/second.fgx"),
                               QStringLiteral("gone.fgx"), docs + QStringLiteral("/damaged.fgx")},
                              elsewhere);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  ASSERT_TRUE(WaitFor([&] { return Titles().size() >= initial + 2; }));
  RunFor(200);
  const QStringList titles = Titles();
  EXPECT_EQ(titles.size(), initial + 2) << titles.join(" | ").toStdString();
  EXPECT_TRUE(titles.contains(QStringLiteral("Kreis äöü ∆.fgx"))) << titles.join(" | ").toStdString();
  EXPECT_TRUE(titles.contains(QStringLiteral("second.fgx"))) << titles.join(" | ").toStdString();
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(Message(boxes[0]).startsWith(QStringLiteral("gone.fgx\nCannot find this file."))) << Message(boxes[0]).toStdString();
  EXPECT_TRUE(Message(boxes[1]).contains(QStringLiteral("cannot be read"))) << Message(boxes[1]).toStdString();

  // The same document again opens as a copy, with the notice File > Open gives.
  EXPECT_EQ(SecondStart({docs + QStringLiteral("/second.fgx")}, elsewhere).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return Titles().size() == initial + 3; }));
  const std::vector<Port_MessageBoxRequest> notice = TestReports_TakeMessageBoxes();
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_TRUE(Message(notice[0]).contains(QStringLiteral("already open"))) << Message(notice[0]).toStdString();
  EXPECT_EQ(CFGXAppDoc::GetFrontDocument()->GetTitleText(), Titles().back()) << "the new window is in front";

  // A start without arguments only brings the window forward.
  EXPECT_EQ(SecondStart({}, elsewhere).exitCode, 0);
  RunFor(200);
  EXPECT_EQ(Titles().size(), initial + 3);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(SecondStartTest, StartsInQuickSuccessionAllReachTheRunningWindow) {
  QProcess one, two;
  Start(one, {docs + QStringLiteral("/second.fgx")}, elsewhere);
  Start(two, {docs + QStringLiteral("/third.fgx")}, elsewhere);
  EXPECT_EQ(Finish(one).exitCode, 0);
  EXPECT_EQ(Finish(two).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return Titles().size() == initial + 2; })) << Titles().join(" | ").toStdString();
  EXPECT_TRUE(Titles().contains(QStringLiteral("second.fgx")));
  EXPECT_TRUE(Titles().contains(QStringLiteral("third.fgx")));
}

// While the File > Open dialog is up, a later start asks whether to run a second copy; the
// answer there is No (a start without a screen takes the careful answer), so its document
// waits and opens once the dialog is closed.
TEST_F(SecondStartTest, ADocumentHandedOverDuringAModalDialogOpensWhenTheDialogCloses) {
  bool done = false;
  StartResult run;
  qsizetype duringDialog = -1;
  WhenOpen<CFgxFileDialog>(
      [&](CFgxFileDialog& dialog) {
        run = SecondStart({docs + QStringLiteral("/second.fgx")}, elsewhere);
        RunFor(300);
        duringDialog = Titles().size();
        QTest::keyClick(&dialog, Qt::Key_Escape);
      },
      &done);
  Choose(frame, QStringLiteral("File"), QStringLiteral("Open"), 100);
  ASSERT_TRUE(done);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("Do you really want to run a second copy of Drafton?"))) << run.err.toStdString();
  EXPECT_EQ(duringDialog, initial) << "nothing opens under the dialog";
  ASSERT_TRUE(WaitFor([&] { return Titles().contains(QStringLiteral("second.fgx")); })) << Titles().join(" | ").toStdString();
  EXPECT_EQ(Titles().size(), initial + 1);
}

// While the running program is busy (its event loop does not run), a later start waits,
// asks about a second copy, is told No, reports that nothing was opened and fails; the
// requests it left behind do not open the document afterwards.
TEST_F(SecondStartTest, ABusyProgramDoesNotOpenWhatALaterStartGaveUpOn) {
  QProcess program;
  Start(program, {docs + QStringLiteral("/second.fgx")}, elsewhere);
  ASSERT_TRUE(program.waitForFinished(30000));  // blocks this program's event loop meanwhile
  EXPECT_EQ(program.exitCode(), 1);
  const QString err = QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("Drafton is running but does not answer, so it did not open second.fgx.")))
      << err.toStdString();
  RunFor(1000);
  EXPECT_EQ(Titles().size(), initial) << Titles().join(" | ").toStdString();
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

// A first start that names several documents opens each, and reports the one it cannot.
TEST(FirstStartTest, EveryDocumentNamedOpens) {
  const QString docs = Private() + QStringLiteral("/first start docs");
  ASSERT_TRUE(QDir().mkpath(docs));
  for (const char* name : {"/a.fgx", "/b.fgx"}) ASSERT_TRUE(QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", docs + name));
  CFGXApp::SetInstanceName(Private() + QStringLiteral("/first-start-instance"));
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton"), docs + QStringLiteral("/a.fgx"), docs + QStringLiteral("/gone.fgx"),
                                docs + QStringLiteral("/b.fgx")}));
  QStringList titles;
  for (QMdiSubWindow* window : app.MainFrame()->MdiArea()->subWindowList())
    if (auto* child = qobject_cast<CChildFrame*>(window)) titles << child->GetActiveDocument()->GetTitleText();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("a.fgx"), QStringLiteral("b.fgx")}));
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Message(boxes[0]).startsWith(QStringLiteral("gone.fgx\nCannot find this file."))) << Message(boxes[0]).toStdString();
  app.ExitInstance();
  CFGXApp::SetInstanceName({});
}

// A first start that names a missing document ends after its message, unless a later start
// handed a document over while the message was up: then it runs on and opens that one.
TEST(FirstStartTest, ADocumentHandedOverDuringTheStartsMessageOpens) {
  const QString docs = Private() + QStringLiteral("/handed during start");
  ASSERT_TRUE(QDir().mkpath(docs));
  ASSERT_TRUE(QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", docs + "/a.fgx"));
  CFGXApp::SetInstanceName(Private() + QStringLiteral("/runtime/FGX5MainWin-") + Uid());
  StartResult later;
  QStringList messages;
  const Port_MessageBoxHandler recorder = Port_SetMessageBoxHandler([&](const Port_MessageBoxRequest& box) {
    messages << Message(box);
    if (messages.size() == 1) later = SecondStart({docs + QStringLiteral("/a.fgx")}, docs);
    return 1;
  });
  CFGXApp app;
  const bool running = app.InitInstance({QStringLiteral("drafton"), docs + QStringLiteral("/gone.fgx")});
  Port_SetMessageBoxHandler(recorder);
  EXPECT_TRUE(running);
  EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("gone.fgx\nCannot find this file."))) << messages[0].toStdString();
  if (running) {
    EXPECT_TRUE(WaitFor([&] { return app.MainFrame()->MdiArea()->subWindowList().size() == 1; }));
    auto* child = qobject_cast<CChildFrame*>(app.MainFrame()->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveDocument()->GetTitleText(), QStringLiteral("a.fgx"));
  }
  app.ExitInstance();
  CFGXApp::SetInstanceName({});
}

// Two starts at the same moment with nothing running: one keeps running with both documents
// and the other ends, so that every later start reaches the one that runs.
TEST(SecondStartRaceTest, TwoFirstStartsAtOnceLeaveOneProgram) {
  const QString runtime = Private() + QStringLiteral("/race-runtime");
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  const QString docs = Private() + QStringLiteral("/race docs");
  ASSERT_TRUE(QDir().mkpath(docs));
  for (const char* name : {"/a.fgx", "/b.fgx"}) ASSERT_TRUE(QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", docs + name));

  std::vector<std::unique_ptr<QProcess>> programs;
  for (const char* name : {"/a.fgx", "/b.fgx", "/a.fgx"}) {
    programs.push_back(std::make_unique<QProcess>());
    Start(*programs.back(), {docs + name}, docs, env);
  }
  const auto running = [&] {
    int count = 0;
    for (const auto& program : programs) count += program->state() != QProcess::NotRunning;
    return count;
  };
  WaitFor([&] { return running() <= 1; }, 20000);
  RunFor(1500);  // a start that runs as a copy of its own would still be up
  EXPECT_EQ(running(), 1);
  for (const auto& program : programs) {
    if (program->state() == QProcess::NotRunning) {
      EXPECT_EQ(program->exitCode(), 0);
    }
  }
  // A later start reaches the program that runs.
  QProcess later;
  Start(later, {}, docs, env);
  EXPECT_EQ(Finish(later).exitCode, 0);
  for (const auto& program : programs) {
    program->terminate();
    program->waitForFinished(10000);
  }
}

}  // namespace
