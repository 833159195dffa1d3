// Assertion reports: the dialog while the program runs, the message box before, one report
// at a time, no widgets off the user-interface thread; and the log file's home.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <thread>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Takes the test's assertion recorder away for its lifetime, so the real report runs.
class RealReports {
 public:
  // An empty handler goes in and the one it displaces is kept, so the destructor puts the recorder
  // back even when an ASSERT leaves the test early.
  RealReports() : m_previous(Port_SetAssertionHandler({})) {}
  ~RealReports() { Port_SetAssertionHandler(std::move(m_previous)); }

 private:
  Port_AssertionHandler m_previous;
};

// Stands in for a started program: a shown main window is registered and the running flag is set.
// The destructor body undoes both before the member m_window is destroyed, so the registered
// pointer never outlives the window.
class Running {
 public:
  Running() {
    m_window.show();
    Win_SetMainWindow(&m_window);
    App_SetRunning(1);
  }
  ~Running() {
    App_SetRunning(0);
    Win_SetMainWindow(nullptr);
  }

 private:
  QMainWindow m_window;
};

// The static_cast is unchecked, so the dialog must be a non-null CAssertDlg. A control that is no
// push button comes back as null from the qobject_cast.
QPushButton* Button(QWidget* dialog, int32_t id) {
  return qobject_cast<QPushButton*>(static_cast<CAssertDlg*>(dialog)->controlById(id));
}

class OSDebugTest : public CoreTest {};

TEST_F(OSDebugTest, AWarningAnsweredContinueGoesOnAndTheReportNamesItsType) {
  RealReports real;
  Running running;
  QString report;
  bool continueEnabled = false;
  // The report call below does not return until the dialog is answered, so the answer is queued
  // beforehand. The zero-delay timer fires once the dialog's own event loop runs, when the dialog
  // is the active modal widget.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // A failure here returns from the lambda alone; the test body still goes on to its own checks.
    ASSERT_NE(dialog, nullptr);
    report = static_cast<CAssertDlg*>(dialog)->ReportText();
    continueEnabled = Button(dialog, kWinID_OK)->isEnabled();
    Button(dialog, 6)->click();  // Copy Error keeps the dialog open
    Button(dialog, kWinID_OK)->click();
  });
  EXPECT_EQ(OS_ReportAssertion(1, "Sketch_Thing() went wrong"), 1);
  EXPECT_TRUE(continueEnabled);
  EXPECT_EQ(report, QStringLiteral("Version: FGX5_w_3062(dev)N\t Error Type: Warning\nError Description:\n"
                                   "Sketch_Thing() went wrong"));
  EXPECT_EQ(QApplication::clipboard()->text(), report);
}

TEST_F(OSDebugTest, AFatalReportOffersOnlyQuitWhichEndsTheRun) {
  // The statement runs in a child process, because the report is expected to end the program. Exit
  // code 1 passes; 3 marks a missing dialog or an enabled Continue button, and 0 means that the
  // assertion returned to its caller.
  EXPECT_EXIT(
      {
        RealReports real;
        Running running;
        QTimer::singleShot(0, [] {
          QWidget* dialog = QApplication::activeModalWidget();
          if (!dialog || Button(dialog, kWinID_OK)->isEnabled()) std::_Exit(3);
          Button(dialog, kWinID_Cancel)->click();
        });
        Porvane_Assert(false, 2, "Fatal_Thing() is broken");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(OSDebugTest, ASecondReportMeanwhileGoesOnSilently) {
  int shown = 0;
  int inner = -1;
  const Port_AssertionHandler previous = Port_SetAssertionHandler([&](int, const std::string&) {
    ++shown;
    // This call arrives while the first report is still open. It has to return 1 without entering
    // the handler again, so shown stays at 1; inner starts at -1 to tell an answer of 1 from a
    // call that never happened.
    inner = OS_ReportAssertion(0, "second");
    return 1;
  });
  EXPECT_EQ(OS_ReportAssertion(1, "first"), 1);
  Port_SetAssertionHandler(previous);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(inner, 1);
}

TEST_F(OSDebugTest, OffTheInterfaceThreadAReportTouchesNoWidget) {
  RealReports real;
  Running running;
  // Counted after Running has made its window, so that window is in both totals and only widgets
  // made by the reports could change the number.
  const qsizetype widgets = QApplication::allWidgets().size();
  int warning = -1, fatal = -1;
  std::thread worker([&] {
    warning = OS_ReportAssertion(1, "worker warning");
    fatal = OS_ReportAssertion(0, "worker fatal");
  });
  // The join orders the worker's writes before the reads below, so plain ints are enough. With
  // nobody asked, the warning answers 1 and the fatal report 0.
  worker.join();
  EXPECT_EQ(warning, 1);
  EXPECT_EQ(fatal, 0);
  EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

TEST_F(OSDebugTest, BeforeTheProgramRunsAWarningIsAQuestionAndTheReportIsOnTheClipboard) {
  RealReports real;
  // No Running object exists in this test, so the report takes the message box path, and the box's
  // answer has to be set before the call that shows it.
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(OS_ReportAssertion(1, "Early_Thing() failed"), 1);
  auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, 4 | 8);
  const std::u16string& text = boxes[0].message;
  const std::u16string ending = u"Do you want to attempt to continue?";
  // Checked first because the subtraction below is unsigned: a shorter text would wrap round and
  // make substr throw.
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("FGX5_w_3062(dev)N Bad Assertion Warning:\nEarly_Thing() failed"));

  // The same answer as for the warning is prepared, yet the fatal report must return 0: its box
  // has other buttons and the answer cannot make it continue.
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(OS_ReportAssertion(0, "Early_Thing() is fatal"), 0);
  boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, 1);
}

TEST_F(OSDebugTest, TheLogIsAppendedInTheDocumentsFolderAndMadeWhenMissing) {
  const std::string path = std::string(Test_PrivateFolder()) + "/Documents/debug_test_log.txt";
  // Removed so that the first open has to create the file. Each pass closes it again, so "two"
  // follows "one" only if the second open appends.
  std::remove(path.c_str());
  for (const char* line : {"one\n", "two\n"}) {
    FILE* file = OS_OpenLogFile("debug_test_log.txt", "at");
    ASSERT_NE(file, nullptr);
    std::fputs(line, file);
    std::fclose(file);
  }
  EXPECT_EQ(Test_ReadFile(path), "one\ntwo\n");
  std::remove(path.c_str());
}

TEST_F(OSDebugTest, TheReportHeadingIsFormattedForTheCaller) {
  char16_t buffer[128];
  // Type 0 is headed Fatal, where type 1 gave Warning above. The heading ends after the
  // description's line break, leaving the text to the caller.
  OS_FormatAssertionReport(buffer, 128, 0);
  EXPECT_EQ(std::u16string(buffer), u"Version: FGX5_w_3062(dev)N\t Error Type: Fatal\nError Description:\n");
}

}  // namespace
