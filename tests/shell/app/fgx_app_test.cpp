// The application object's start-up and shutdown: the counted stages and their tear-down,
// the switches that reach the paths and the preferences, the single instance, the locale of
// numbers, the print set-up's floating-point guard, and the program's own exits (report
// help, embedding, registration) run as separate processes.
#include "shell/app/fgx_app.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTest>
#include <cfenv>
#include <cstdio>
#include <string>
#include <vector>

#include "books/prefs.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"
#include "port/front_end/front_end_app.h"
#include "shell/views/main_frame.h"
#include "shell/app/single_instance.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

QString FromU16(const char16_t* text) { return QString::fromUtf16(text); }

// The program's own name goes in first, as in a real argument list, so Args({}) still gives one
// entry and a switch under test starts at index 1.
QStringList Args(std::initializer_list<const char*> arguments) {
  QStringList list{QStringLiteral("drafton")};
  for (const char* a : arguments) list << QString::fromUtf8(a);
  return list;
}

// The instance name, the stage hooks and the path buffers are shared by the whole process, so each
// test gets an instance name inside the private folder and hands everything back at the end.
// Without that, one test's failing stage or path would leak into the next.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance"); }
  void TearDown() override {
    CFGXApp::SetInstanceName({});
    // Stages are numbered from 1, so 0 makes none of them fail.
    CFGXApp::Debug_FailStage(0);
    // The observers capture locals of the test body by reference. Clearing the hook here keeps a
    // later start from calling into variables that are gone.
    CFGXApp::Debug_SetStageObserver(nullptr);
    gPreferencesFilePath[0] = 0;
    gLastDocumentFolder[0] = 0;
  }
};

TEST_F(AppTest, StartsEveryStageShowsTheMainWindowAndTearsDownInReverse) {
  // Each entry is a stage number with true for up and false for down, in the order reported, so
  // one comparison checks both the set of stages and their order.
  std::vector<std::pair<int, bool>> stages;
  CFGXApp::Debug_SetStageObserver([&](int stage, bool up) { stages.emplace_back(stage, up); });
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args({})));
  EXPECT_EQ(app.StagesDone(), kAppStageCount);
  EXPECT_TRUE(Porv_IsInitialized());
  EXPECT_TRUE(App_IsRunning());
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_TRUE(app.MainFrame()->isVisible());
  EXPECT_TRUE(app.MainFrame()->windowTitle().startsWith(QStringLiteral("Drafton")));
  EXPECT_TRUE(FromU16(gPreferencesFilePath).endsWith(QStringLiteral("/Drafton 5 Preferences.dat")));
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.StagesDone(), 0);
  EXPECT_FALSE(Porv_IsInitialized());
  EXPECT_FALSE(App_IsRunning());
  // Five stages go up but only four are reported going down: 5, 4, 3, 2. Stage 1 has no down entry
  // although StagesDone is back at 0.
  const std::vector<std::pair<int, bool>> expected = {{1, true},  {2, true},  {3, true},  {4, true},
                                                      {5, true},  {5, false}, {4, false}, {3, false},
                                                      {2, false}};
  EXPECT_EQ(stages, expected) << "the thread shim detaches at process exit";
}

TEST_F(AppTest, AFailingStageKeepsTheStagesBeforeItAndTearsDownOnlyThose) {
  // With stage 5 failing, four stages are done and 4, 3, 2 come down. With 4 failing, three are
  // done and 3, 2 come down. With 1 failing, nothing was done and nothing comes down.
  for (const int failing : {5, 4, 1}) {
    SCOPED_TRACE(failing);
    std::vector<int> down;
    CFGXApp::Debug_SetStageObserver([&](int stage, bool up) {
      if (!up) down.push_back(stage);
    });
    CFGXApp::Debug_FailStage(failing);
    CFGXApp app;
    EXPECT_FALSE(app.InitInstance(Args({})));
    EXPECT_EQ(app.StagesDone(), failing - 1);
    EXPECT_EQ(app.MainFrame(), nullptr);
    // ExitInstance is called after a failed start too: it takes down the stages that were reached
    // and returns 1, where a good run returns 0.
    EXPECT_EQ(app.ExitInstance(), 1);
    std::vector<int> expected;
    // The loop ends at 2 because stage 1 reports no tear-down. For failing == 1 it would begin at
    // 0, so the expected list stays empty.
    for (int stage = failing - 1; stage >= 2; --stage) expected.push_back(stage);
    EXPECT_EQ(down, expected) << "a failed platform stage leaves OS_Terminate out";
    EXPECT_FALSE(Porv_IsInitialized());
  }
}

TEST_F(AppTest, PathSwitchesReachThePreferencesTheFileDialogsAndTheToolFolder) {
  const std::string home = Test_PrivateFolder();
  const std::string prefs = home + "/p.dat", folder = home + "/dir", tools = home + "/tools";
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args({"-pref", prefs.c_str(), "-f", folder.c_str(), "-t", tools.c_str()})));
  EXPECT_EQ(FromU16(gPreferencesFilePath).toStdString(), prefs);
  // The folder was passed without a closing slash and is stored with one.
  EXPECT_EQ(FromU16(gLastDocumentFolder).toStdString(), folder + "/");
  EXPECT_EQ(std::string(gPrefs.toolFolder), tools) << "the tool folder is set after the preferences are read";
  app.ExitInstance();
}

TEST_F(AppTest, ASwitchValueTooLongForItsBufferIsRefusedNotCut) {
  // With the leading slash this makes 301 characters, used for both -pref and -f. The tool
  // folder's value is 2101 characters, since its buffer needs a longer text to overflow.
  const std::string longPath = "/" + std::string(300, 'p');
  const std::string longTools = "/" + std::string(2100, 't');
  gPrefs.toolFolder[0] = 0;  // an earlier start in this process may have set it
  for (const auto& [flag, value] : {std::pair{"-pref", longPath}, {"-f", longPath}, {"-t", longTools}}) {
    SCOPED_TRACE(flag);
    CFGXApp app;
    EXPECT_FALSE(app.InitInstance(Args({flag, value.c_str()})));
    const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Adding 1 to the flag skips its hyphen, so for "-pref" the message must contain "pref": the
    // user is told which switch was refused.
    EXPECT_NE(FromU16(boxes[0].message.c_str()).indexOf(QString::fromUtf8(flag + 1)), -1);
    // A refused value leaves no trace: the preferences path is the default one, and the other two
    // buffers remain empty rather than holding the first part of the long text.
    EXPECT_TRUE(FromU16(gPreferencesFilePath).endsWith(QStringLiteral("/Drafton 5 Preferences.dat")));
    EXPECT_EQ(gLastDocumentFolder[0], 0);
    EXPECT_EQ(gPrefs.toolFolder[0], 0);
    EXPECT_EQ(app.ExitInstance(), 1);
  }
}

TEST_F(AppTest, WindowSettingsPersistInTheProfile) {
  {
    // The inner block ends the first application object before the second one starts, so the
    // values checked below can't come from an object still alive. They have to pass through the
    // profile.
    CFGXApp app;
    ASSERT_TRUE(app.InitInstance(Args({"-ma"})));
    EXPECT_EQ(app.m_nCmdShow, kSW_SHOWMAXIMIZED);
    // This is changed after the start and before ExitInstance, so it tests that a value altered
    // during the run is stored, while -ma tests one set by a switch.
    app.m_bMaximizeDocuments = 0;
    app.ExitInstance();
  }
  CFGXApp again;
  ASSERT_TRUE(again.InitInstance(Args({})));
  EXPECT_EQ(again.m_bMaximizeApplication, 1);
  EXPECT_EQ(again.m_bMaximizeDocuments, 0);
  // A key that was not stored gives back the caller's default, here 7.
  EXPECT_EQ(again.GetProfileSetting(QStringLiteral("NoSuchKey"), 7), 7);
  again.ExitInstance();
}

// A second start asks the first: a first instance inside a modal dialog makes it ask whether
// to run a second copy; otherwise the first comes forward and the second ends.
TEST_F(AppTest, ASecondStartAsksOnlyWhenTheFirstIsInsideAModalDialog) {
  // This is the same name that SetUp gave the application object, so the server below plays the
  // part of the first instance within this one process.
  const QString name = QString::fromUtf8(Test_PrivateFolder()) + "/instance";
  Win_InstanceServer first;
  ASSERT_TRUE(first.Listen(name));
  CFGXApp app;
  bool found = false;
  // The two results differ in meaning: the return value says whether this start may go on, and
  // found says whether another instance exists. Here one exists and no question is asked, so the
  // start has to end.
  EXPECT_FALSE(app.FindPreviousInstance(&found));
  EXPECT_TRUE(found);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  QDialog modal;
  modal.setModal(true);
  // The dialog is shown with show() and not exec(), which would block the test. The server is in
  // this process, so this dialog counts as the first instance's own.
  modal.show();
  // Answer 0 refuses the second copy and the call returns false; answer 1 accepts it and the call
  // returns true. In both cases found is true, and one question is asked per call.
  for (const int answer : {0, 1}) {
    TestReports_SetMessageBoxAnswer(answer);
    EXPECT_EQ(app.FindPreviousInstance(&found), answer == 1);
    EXPECT_TRUE(found);
    const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(FromU16(boxes[0].message.c_str()), QStringLiteral("Do you really want to run a second copy of Drafton?"));
    EXPECT_EQ(boxes[0].buttons, 4 | 8);
  }
}

TEST_F(AppTest, ASocketLeftByAnEndedProgramIsTakenOver) {
  const std::string path = std::string(Test_PrivateFolder()) + "/instance";
  // The leftover is made by binding without listening. Closing a Unix socket doesn't remove its
  // file, so the path exists while a connection to it is refused, as after a crash.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);  // the file stays, nobody listens
  CFGXApp app;
  // Starts as true so that the check below proves the call cleared it.
  bool found = true;
  EXPECT_TRUE(app.FindPreviousInstance(&found));
  EXPECT_FALSE(found);
  // Taking over includes listening: someone asking under the same path now gets an answer from
  // this process.
  EXPECT_EQ(Win_AskPreviousInstance(QString::fromStdString(path), 3000), Win_PreviousInstance::Front);
}

// A program of another user listening under the name (possible only where both may write)
// is told nothing: no document path reaches it, and the start takes the name over.
TEST_F(AppTest, AnotherUsersProgramUnderTheNameHearsNothing) {
  if (getuid() != 0) GTEST_SKIP() << "only the administrator can run a program as another user here";
  const std::string shared = std::string(Test_PrivateFolder()) + "/shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  // The mode given to mkdir is reduced by the umask, so chmod sets the full rights. The private
  // folder is opened to 0755 as well, since the other user must pass through it to reach the
  // socket. Both ways out below put it back to 0700.
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(Test_PrivateFolder(), 0755), 0);
  const std::string path = shared + "/instance";
  // The child sends two single bytes through this pipe: 'r' once it listens, then the number of
  // bytes it heard. The parent waits for the first before it asks, so the question can't come too
  // early.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // The child gives up its group before its user, because without root rights it could no longer
  // change the group. It leaves through _exit, so the test runner's own exit work isn't run twice,
  // and each failing step has its own code from 3 to 6.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another user's listener: it counts what it hears and claims to be in front.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) _exit(4);
    chmod(path.c_str(), 0777);
    char ready = 'r';
    if (write(report[1], &ready, 1) != 1) _exit(5);
    const int peer = accept(fd, nullptr, nullptr);
    // The wait for data is limited to two seconds, so an asker that stays connected but silent
    // can't hang the child. The read then fails and is counted as 0 bytes.
    timeval wait{2, 0};
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char heard[256];
    const ssize_t n = read(peer, heard, sizeof heard);
    // MSG_NOSIGNAL matters here: if the asker has already closed, a plain write would raise
    // SIGPIPE and end the child before it could report its count.
    send(peer, "front\n", 6, MSG_NOSIGNAL);  // the asker may have gone
    const char count = static_cast<char>(n > 0 ? n : 0);
    if (write(report[1], &count, 1) != 1) _exit(6);
    _exit(0);
  }
  // The parent must drop its own write end. Otherwise, if the child ended early, the read below
  // would wait forever instead of seeing the end of the pipe.
  close(report[1]);
  char ready = 0;
  if (read(report[0], &ready, 1) != 1) {
    // A container may not map another user: the listener could not start.
    close(report[0]);
    waitpid(child, nullptr, 0);
    chmod(Test_PrivateFolder(), 0700);
    GTEST_SKIP() << "no other user can run a program here";
  }
  // The listener answers "front", yet the result must be None: the reply of another user's program
  // doesn't count. A document path is passed so that there is something private to leak.
  EXPECT_EQ(Win_AskPreviousInstance(QString::fromStdString(path), 3000, Win_InstanceRequest::Open, {"/home/u/private.fgx"}),
            Win_PreviousInstance::None);
  // Starts as -1 so that a failed read can't pass for a count of 0.
  char heard = -1;
  EXPECT_EQ(read(report[0], &heard, 1), 1);
  EXPECT_EQ(heard, 0) << "bytes heard by the other user's program";
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  chmod(Test_PrivateFolder(), 0700);
}

TEST_F(AppTest, PrintSetupGivesTheFloatingPointStateBack) {
  CFGXApp app;
  const int rounding = std::fegetround();
  bool asked = false;
  // The handler stands in for the page set-up dialog and leaves the rounding mode changed on
  // purpose. The check after the call passes only if OnFilePrintSetup restores the mode, and asked
  // proves that the handler ran at all.
  const Port_PageSetupHandler previous = Port_SetPageSetupHandler([&](QPrinter* printer) {
    asked = printer != nullptr;
    std::fesetround(FE_UPWARD);  // as a printer driver might
  });
  app.OnFilePrintSetup();
  Port_SetPageSetupHandler(previous);
  EXPECT_TRUE(asked);
  EXPECT_EQ(std::fegetround(), rounding);
}

TEST_F(AppTest, ArgumentsBecomeUTF8Strings) {
  ASSERT_EQ(Porv_initialize(), 1);
  const char16_t* wide[] = {u"drafton", u"caf\u00e9", u""};
  // The count is passed because the array has no end mark. The é (U+00E9) becomes the two bytes C3
  // A9, and the empty text becomes a string of its own, not a null. The same count goes to
  // DisposeStringArray.
  char** utf8 = ConvertStringArray(wide, 3);
  ASSERT_NE(utf8, nullptr);
  EXPECT_STREQ(utf8[1], "caf\xc3\xa9");
  EXPECT_STREQ(utf8[2], "");
  DisposeStringArray(utf8, 3);
  Porv_terminate();  // the leak report would name a string left behind
}

// A comma locale gives the number texts a comma while the core's own formatting keeps the
// point. The child process starts with the locale in its environment, as a user's would.
TEST_F(AppTest, ACommaLocaleSetsTheSeparatorWhileTheCoreFormatsWithAPoint) {
  // The mark is kept in the environment, so a process that inherits it skips making the locale and
  // goes straight to the check.
  if (!getenv("DRAFTON_TEST_LOCALE_READY")) {
    const std::string folder = std::string(Test_PrivateFolder()) + "/locales";
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(("mkdir -p '" + folder + "'").c_str()) != 0 || std::system(command.c_str()) != 0)
      GTEST_SKIP() << "no German locale can be made here";
    // LOCPATH makes the C library look for locales in this folder, so the test doesn't depend on
    // which ones the system has installed.
    setenv("LOCPATH", folder.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    setenv("DRAFTON_TEST_LOCALE_READY", "1", 1);
  }
  // The exit code tells what went wrong: 3 means the comma locale did not take effect, 4 that the
  // start failed, 1 that the separator or the formatted number was wrong. Checking "1,5" first
  // matters, because without a comma locale the later check of "1.500000" would prove nothing.
  EXPECT_EXIT(
      {
        std::setlocale(LC_NUMERIC, "");  // the user's numbers, as the application object found them
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        if (std::string(text) != "1,5") std::_Exit(3);
        CFGXApp app;
        if (!app.InitInstance(Args({}))) std::_Exit(4);
        std::snprintf(text, sizeof text, "%f", 1.5);
        const bool ok = gDecimalSeparator == ',' && std::string(text) == "1.500000";
        app.ExitInstance();
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

struct ProgramRun {
  int exitCode;
  QString out;
  QString err;
};

// Qt's offscreen platform lets the program run without a display.
QProcessEnvironment OffscreenEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

// Runs the program to its end and collects its code and both outputs. A run longer than 20 seconds
// is killed and gives -1 with empty texts, which none of the expected codes match, so a hang shows
// as a failure and doesn't block the tests.
ProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& env = OffscreenEnvironment()) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(DRAFTON_PROGRAM), arguments);
  if (!program.waitForFinished(20000)) {
    program.kill();
    program.waitForFinished();
    return {-1, {}, {}};
  }
  return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
          QString::fromUtf8(program.readAllStandardError())};
}

// Each case must end without a main window being closed by hand. Help goes to standard output with
// 0, an unknown report to the error output with 2, and the embedding switches to the error output
// with 1.
TEST(AppProcessTest, RunsThatEndAtOnceAndTheirExitCodes) {
  const struct {
    QStringList arguments;
    int exitCode;
    bool inErrorOutput;
    const char* text;
  } cases[] = {
      {{"help"}, 0, false, "Report syntax:"},
      {{"report=export", "help"}, 0, false, "suffix=(string): exported filename suffix"},
      {{"--report=noSuchReport", "/tmp"}, 2, true, "unknown report:noSuchReport -- try 'help'"},
      {{"-Embedding"}, 1, true, "embedding"},
      {{"-Automation"}, 1, true, "embedding"},
      {{"-Unregister"}, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRun run = RunProgram(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    const QString& text = c.inErrorOutput ? run.err : run.out;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
    if (c.arguments.front() == "-Embedding") {
      EXPECT_EQ(run.err.count('\n'), 1) << "one line";
    }
  }
  const ProgramRun help = RunProgram({"help"});
  for (const char* name : {"missingConstraints", "imageGallery", "export", "redrawFramerate"})
    EXPECT_TRUE(help.out.contains(QString::fromUtf8(name) + " - ")) << name;
}

// With the program open for the same user, a report start still runs its report: its text
// and its exit code are the report's, and the open program stays as it was.
TEST(AppProcessTest, AReportRunsWhileAnotherInstanceIsOpen) {
  const QString root = QString::fromUtf8(Test_PrivateFolder()) + "/open-instance";
  const QString runtime = root + "/runtime", good = root + "/good", mixed = root + "/mixed";
  for (const QString& folder : {runtime, good, mixed}) ASSERT_TRUE(QDir().mkpath(folder));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_TRUE(QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", good + "/lesson.fgx"));
  ASSERT_TRUE(QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", mixed + "/lesson.fgx"));
  // One good and one damaged book in the same folder make the report print its heading as usual
  // and still end with 1, while the folder with the good book alone gives 0.
  QFile damaged(mixed + "/damaged.fgx");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("FGX4 not a book");
  damaged.close();

  // The instances of this test meet in a runtime folder of their own.
  QProcessEnvironment env = OffscreenEnvironment();
  // Every start in this test gets this environment, so they all look for the socket in the same
  // folder and don't meet a program the user may have open.
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(DRAFTON_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // The name ends in the user's number, so it has to be built here just as the program builds it.
  const QString socket = runtime + QStringLiteral("/FGX5MainWin-%1").arg(static_cast<qulonglong>(getuid()));
  // Waits up to 10 seconds (200 times 50 ms) for the socket, since a started process isn't yet a
  // listening one. A report run before that would not be tested against an open instance.
  for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i) QTest::qWait(50);
  ASSERT_TRUE(QFileInfo::exists(socket)) << "the first instance listens";
  ASSERT_EQ(RunProgram({}, env).exitCode, 0) << "a plain second start ends";

  const struct {
    QStringList arguments;
    int exitCode;
    bool inErrorOutput;
    const char* text;
  } cases[] = {
      {{"help"}, 0, false, "Report syntax:"},
      {{"report=export", "help"}, 0, false, "suffix=(string): exported filename suffix"},
      {{"report=nameDocuments", good}, 0, false, "Report Name: Name Documents Report"},
      {{"report=nameDocuments", mixed}, 1, false, "Report Name: Name Documents Report"},
      {{"--report=noSuchReport", good}, 2, true, "unknown report:noSuchReport -- try 'help'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRun run = RunProgram(c.arguments, env);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    const QString& text = c.inErrorOutput ? run.err : run.out;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
  }
  EXPECT_EQ(first.state(), QProcess::Running);
  // A process can be running and yet be stuck, so one more plain start checks that the first one
  // still answers after all the reports.
  EXPECT_EQ(RunProgram({}, env).exitCode, 0) << "the first instance still answers";
  first.terminate();
  first.waitForFinished(10000);
}

// Without a runtime folder the instances meet in a folder of the user's own under the
// temporary folder: one left with loose rights is tightened before the socket goes in, and a
// link in its place is not followed (that start then runs on its own).
TEST(AppProcessTest, WithoutARuntimeFolderTheSocketIsInAFolderOnlyTheUserEnters) {
  const QString tmp = QString::fromUtf8(Test_PrivateFolder()) + "/shared-tmp";
  const QString folder = tmp + QStringLiteral("/drafton-%1").arg(static_cast<qulonglong>(getuid()));
  const QString socket = folder + QStringLiteral("/FGX5MainWin-%1").arg(static_cast<qulonglong>(getuid()));
  QProcessEnvironment env = OffscreenEnvironment();
  // Without this variable the program falls back to the temporary folder, which TMPDIR moves into
  // the private folder.
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  env.insert(QStringLiteral("TMPDIR"), tmp);
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "loose rights");
    QDir(tmp).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(tmp + "/elsewhere"));
    if (link) {
      ASSERT_TRUE(QFile::link(tmp + "/elsewhere", folder));
    } else {
      ASSERT_TRUE(QDir().mkpath(folder));
      // Set with chmod because mkpath's result depends on the umask; the test needs rights that
      // are really too loose.
      ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    }
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(DRAFTON_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    for (int i = 0; i < 100 && !link && !QFileInfo::exists(socket); ++i) QTest::qWait(50);
    // For the link there is no event to wait for, as the test is that no socket appears. A fixed
    // 1.5 seconds gives the program time to make one if it were going to.
    QTest::qWait(link ? 1500 : 0);
    // The path goes through the link, so a socket placed in the link's target would be seen here
    // too.
    EXPECT_EQ(QFileInfo::exists(socket), !link);
    EXPECT_TRUE(QDir(tmp + "/elsewhere").isEmpty());
    if (!link) {
      struct stat info {};
      // lstat describes the entry itself and doesn't follow a link, so this reads the folder's own
      // rights: 0777 before the start, 0700 after it.
      ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u);
      EXPECT_EQ(RunProgram({}, env).exitCode, 0) << "a later start reaches the first";
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(10000);
  }
}

// A program that listens under the name but never answers takes nothing: a later start
// that names a document says so and ends with 1, so that nothing is lost without a word.
TEST(AppProcessTest, ADocumentNobodyTakesIsReportedAndTheStartFails) {
  const QString runtime = QString::fromUtf8(Test_PrivateFolder()) + "/silent-runtime";
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
  // The system completes connections to a listening socket by itself, but this process handles no
  // events while RunProgram waits. The start can therefore connect and gets no reply.
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(runtime + QStringLiteral("/FGX5MainWin-%1").arg(static_cast<qulonglong>(getuid()))));
  QProcessEnvironment env = OffscreenEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  const ProgramRun run = RunProgram({runtime + "/a.fgx"}, env);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("Do you really want to run a second copy of Drafton?")) << run.err.toStdString();
  // The message names the document by its file name alone, a.fgx, without the folder.
  EXPECT_TRUE(run.err.contains("Drafton is running but does not answer, so it did not open a.fgx.")) << run.err.toStdString();
}

TEST(AppProcessTest, ProgramKeepsRunningOffscreenUntilItIsClosed) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(DRAFTON_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  // Here the timeout is the expected result: waitForFinished returns false when the program is
  // still running after 1.5 seconds.
  EXPECT_FALSE(program.waitForFinished(1500));  // still up: nothing closed it
  EXPECT_EQ(program.state(), QProcess::Running);

  // A second start under the same user finds the first and ends, leaving it running.
  const ProgramRun second = RunProgram({});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(program.state(), QProcess::Running);
  // The program is ended here because it listens under the user's usual instance name, where a
  // later plain start would find it.
  program.terminate();
  program.waitForFinished(10000);
}

}  // namespace
