// The dialog and message services: dialogs by type, message boxes and their button sets,
// the error dialog before and after start-up, idle suspension and the interruption poll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "porvane/os_services.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Runs once the next modal loop is entered: the function gets the active modal widget.
void WhenModal(std::function<void(QWidget*)> step) {
  // A zero timer fires once an event loop runs, which here is the loop of the modal call that
  // follows. The step must therefore be queued before that call, because the call doesn't return
  // until the dialog ends.
  QTimer::singleShot(0, [step = std::move(step)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    step(modal);
  });
}

// Returns nothing because the ASSERT macros can be used just in void functions. A wrong kind of
// dialog or id is reported here and no button is pressed.
void Click(QWidget* dialog, int32_t id) {
  auto* templated = dynamic_cast<Win_TemplateDialog*>(dialog);
  ASSERT_NE(templated, nullptr);
  auto* button = qobject_cast<QPushButton*>(templated->controlById(id));
  ASSERT_NE(button, nullptr);
  button->click();
}

// A main window shown for the test's lifetime, with the program marked running.
class ShownMainWindow {
 public:
  // The window is visible and registered before the program counts as running, so there is no
  // moment at which it runs without a main window.
  ShownMainWindow() {
    m_window.show();
    Win_SetMainWindow(&m_window);
    App_SetRunning(1);
  }
  ~ShownMainWindow() {
    // Undone in reverse. The registered pointer is cleared while the window still exists, since
    // members are destroyed after this body.
    App_SetRunning(0);
    Win_SetMainWindow(nullptr);
  }
  QMainWindow& window() { return m_window; }

 private:
  QMainWindow m_window;
};

// A registered dialog type for the test's lifetime.
class RegisteredDialog {
 public:
  // Keeps the maker that was registered before, so that the destructor can put it back and the
  // change doesn't reach other tests.
  RegisteredDialog(int32_t type, Win_DialogMaker maker) : m_type(type) {
    m_previous = Win_RegisterDialogMaker(type, std::move(maker));
  }
  ~RegisteredDialog() { Win_RegisterDialogMaker(m_type, std::move(m_previous)); }

 private:
  int32_t m_type;
  Win_DialogMaker m_previous;
};

constexpr std::array kOKCancel = {
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 10, 10, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 70, 10, 50, 14},
};
constexpr Win_DialogTemplate kTestTemplate{900, u"Test", 130, 34, kOKCancel};

// The maker writes through this pointer whenever it is called, so the request must outlive the
// registration. The tests declare it before their RegisteredDialog for that reason.
Win_DialogMaker MakerRecording(Win_DialogRequest* seen) {
  return [seen](const Win_DialogRequest& request) {
    *seen = request;
    return std::make_unique<Win_TemplateDialog>(kTestTemplate, request.parent);
  };
}

class OSDialogsTest : public CoreTest {};

TEST_F(OSDialogsTest, UnknownTypesWarnAndAnswerCancel) {
  ShownMainWindow main;
  for (int32_t type : {3, 10}) {
    EXPECT_EQ(OS_InvokeDialog(type, nullptr, nullptr, 0, 0), 0) << type;
    // Taking the reports also empties them, so the count of one holds for each type and doesn't
    // add up over the loop.
    const auto warnings = TestReports_TakeAssertions();
    ASSERT_EQ(warnings.size(), 1u) << type;
    EXPECT_EQ(warnings[0].message, "FGXAppGlue: OS_InvokeDialog called for an unknown dialog.");
  }
}

// The tests compare its address to see whether the procedure was passed on; its result plays no
// part.
int ChangedProc(void*) { return 0; }

TEST_F(OSDialogsTest, ARegisteredDialogRunsModallyAndAnswersItsEnding) {
  ShownMainWindow main;
  Win_DialogRequest seen{};
  RegisteredDialog translate(0, MakerRecording(&seen));
  int data = 0;
  WhenModal([](QWidget* dialog) { Click(dialog, kWinID_OK); });
  // The 17 is the help topic, found below as a property of the dialog, and the 5 reaches the maker
  // as its flag. OK answers 1.
  EXPECT_EQ(OS_InvokeDialog(0, &data, ChangedProc, 17, 5), 1);
  EXPECT_EQ(seen.dialogData, &data);
  EXPECT_EQ(seen.contentsChanged, &ChangedProc);
  EXPECT_EQ(seen.flag, 5);
  EXPECT_EQ(seen.parent, &main.window());
  WhenModal([](QWidget* dialog) {
    // Read from inside the modal loop, while the dialog is certain to exist.
    EXPECT_EQ(dialog->property(kWinHelpTopicProperty).toInt(), 17);
    Click(dialog, kWinID_Cancel);
  });
  EXPECT_EQ(OS_InvokeDialog(0, &data, ChangedProc, 17, 5), 0);
}

TEST_F(OSDialogsTest, ATypeThatTakesNoProcedureWarnsAndRunsWithoutIt) {
  ShownMainWindow main;
  Win_DialogRequest seen{};
  RegisteredDialog textStyle(6, MakerRecording(&seen));
  WhenModal([](QWidget* dialog) { Click(dialog, kWinID_OK); });
  // Both the procedure and the flag of 3 are dropped for this type, but just the procedure causes
  // a warning, which is why one report is expected below.
  EXPECT_EQ(OS_InvokeDialog(6, nullptr, ChangedProc, 0, 3), 1);
  EXPECT_EQ(seen.contentsChanged, nullptr);
  EXPECT_EQ(seen.flag, 0);  // the text style dialog takes no flag
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "OS_InvokeDialog is ignoring a valid iDialogContentsHaveChangedProc parameter.");
}

TEST_F(OSDialogsTest, WithoutAVisibleMainWindowADialogIsNeverConfirmed) {
  Win_DialogRequest seen{};
  RegisteredDialog translate(0, MakerRecording(&seen));
  EXPECT_EQ(OS_InvokeDialog(0, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(seen.parent, nullptr);  // never made
}

TEST_F(OSDialogsTest, ADialogFromAModalDialogGivesTheOuterOneItsModalityBack) {
  ShownMainWindow main;
  Win_DialogRequest seen{};
  RegisteredDialog inner(7, MakerRecording(&seen));
  Win_TemplateDialog outer(kTestTemplate, &main.window());
  QWidget* modalAfter = nullptr;
  // Fires inside the outer dialog's loop. The step queued within it then waits for the loop of the
  // inner dialog, so the two are nested as they would be in use.
  QTimer::singleShot(0, [&] {
    WhenModal([](QWidget* dialog) { Click(dialog, kWinID_OK); });
    EXPECT_EQ(OS_InvokeDialog(7, nullptr, nullptr, 0, 0), 1);
    // Taken after the inner dialog has ended and before the outer one is rejected, the one moment
    // that shows whether modality went back.
    modalAfter = QApplication::activeModalWidget();
    outer.reject();
  });
  outer.exec();
  EXPECT_EQ(modalAfter, &outer);
}

TEST_F(OSDialogsTest, FlagsMakeTheButtonSetsAndNoAnswersLikeCancel) {
  struct Case {
    int32_t flags;
    int32_t buttons;  // 1 OK, 2 Cancel, 4 Yes, 8 No
  };
  // The flags are bits: 14 is 2 + 4 + 8, so Cancel, Yes and No. Yes, No or Cancel alone, and no
  // flag at all, give a box with OK alone.
  for (const Case c : {Case{1, 1}, Case{3, 3}, Case{12, 12}, Case{14, 14}, Case{4, 1}, Case{8, 1}, Case{2, 1},
                       Case{0, 1}}) {
    // An answer of 0 stands for a box closed without a choice, and the service must return it as 0
    // whatever the buttons were.
    TestReports_SetMessageBoxAnswer(0);
    EXPECT_EQ(OS_MessageBox(u"Title", u"Text", c.flags, 0, 1), 0) << c.flags;
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, c.buttons) << c.flags;
    EXPECT_EQ(boxes[0].title, u"Title");
  }
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(OS_MessageBox(u"Title", u"Text", 14, 0, 1), 1);
  // Empties the record, so the last box isn't left for a later check.
  TestReports_TakeMessageBoxes();
}

TEST_F(OSDialogsTest, TheCaptionCanComeFromAStringTable) {
  // 19 and 2 pick the caption from the string table, while the text is passed as it is.
  OS_MessageBoxFromStringTable(19, 2, u"Text", 1, 1);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Saving…");
  EXPECT_EQ(boxes[0].message, u"Text");
}

TEST_F(OSDialogsTest, AllowIdleDecidesWhetherIdleRunsBehindABoxAndSuspensionsNest) {
  std::vector<int32_t> suspendedInside;
  // The handler runs while the box would be up, so it sees the suspension count as idle work would
  // at that time.
  const Port_MessageBoxHandler previous = Port_SetMessageBoxHandler([&](const Port_MessageBoxRequest&) {
    suspendedInside.push_back(gIdleSuspended);
    return 1;
  });
  // The last argument allows idle: 1 leaves the count at 0, and the 0 in the next call raises it
  // to 1 for as long as the box is up.
  OS_MessageBox(u"", u"", 1, 0, 1);
  OS_MessageBox(u"", u"", 1, 0, 0);
  {
    IdleSuspender outer(0);
    OS_MessageBox(u"", u"", 1, 0, 1);  // allowing idle cannot lift an outer suspension
  }
  // The outer suspension has ended with its scope, so the 1 read during this call comes from the
  // error dialog itself.
  OS_ErrorDialog(u"", u"", 0, 0, 0, 1);
  // The handler refers to a local list, so it must be gone before the test returns.
  Port_SetMessageBoxHandler(previous);
  EXPECT_EQ(suspendedInside, (std::vector<int32_t>{0, 1, 1, 1}));
  // Back at zero, which shows that each suspension above was matched by its release.
  EXPECT_EQ(gIdleSuspended, 0);
}

TEST_F(OSDialogsTest, AnErrorBeforeTheProgramRunsIsAPlainOKBox) {
  // No main window is made here, so the program doesn't count as running and the request goes to
  // the message box handler.
  OS_ErrorDialog(u"Problem", u"Something went wrong.", 7, 3, 1, 0);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, 1);
  EXPECT_EQ(boxes[0].title, u"Problem");
  EXPECT_EQ(boxes[0].message, u"Something went wrong.");
}

TEST_F(OSDialogsTest, AnErrorWhileTheProgramRunsIsTheErrorDialog) {
  ShownMainWindow main;
  // With an empty handler the dialog really opens, so it has to be answered from within its modal
  // loop.
  const Port_MessageBoxHandler previous = Port_SetMessageBoxHandler({});
  QString caption, text;
  WhenModal([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    // The texts of all labels are joined, so the comparison below also fails if another label adds
    // words of its own.
    for (QLabel* label : dialog->findChildren<QLabel*>()) text += label->text();
    Click(dialog, kWinID_OK);
  });
  OS_ErrorDialog(u"Problem", u"Something went wrong.", 7, 0, 1, 1);
  Port_SetMessageBoxHandler(previous);
  EXPECT_EQ(caption, QStringLiteral("Problem"));
  EXPECT_EQ(text, QStringLiteral("Something went wrong."));
}

// On screen the question is the program's own box: the buttons its flags name, the first the
// default; Escape answers Cancel, OK in a box with OK alone, and nothing in a Yes and No box.
TEST_F(OSDialogsTest, AQuestionOnScreenAnswersItsButtonsAndEscapeAsAPersonExpects) {
  ShownMainWindow main;
  const Port_MessageBoxHandler previous = Port_SetMessageBoxHandler({});
  const struct {
    int32_t flags;
    const char* buttons;  // the shown buttons' texts, in order
    int answerToEscape;   // -1: Escape leaves the box up, and No answers it
  } cases[] = {
      {1, "OK", 1},
      {1 | 2, "OK Cancel", 0},
      {4 | 8, "&Yes &No", -1},
      {4 | 8 | 2, "&Yes &No Cancel", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    QString shown;
    bool stillUp = false;
    WhenModal([&](QWidget* box) {
      QPushButton* first = nullptr;
      for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->isVisible()) {
          // Hidden buttons are left out, so the string names just what a person sees, in the order
          // the search finds them.
          shown += (shown.isEmpty() ? "" : " ") + button->text();
          if (!first) first = button;
        }
      EXPECT_TRUE(first && first->isDefault());
      QTest::keyClick(box, Qt::Key_Escape);
      stillUp = box->isVisible();
      // Where Escape did nothing the box has to be answered here, or its modal loop would not end
      // and the test would hang.
      if (stillUp) Click(box, 7);  // No
    });
    const int answer = OS_MessageBox(u"Question", u"Go on?", c.flags, 0, 1);
    EXPECT_EQ(shown.toStdString(), c.buttons);
    EXPECT_EQ(stillUp, c.answerToEscape < 0);
    // The -1 case was answered with No, which returns 0, and max(-1, 0) gives that; the other
    // cases expect their own value.
    EXPECT_EQ(answer, std::max(c.answerToEscape, 0));
  }
  Port_SetMessageBoxHandler(previous);
}

// A widget that counts the key and mouse presses that reach it.
class PressCounter : public QWidget {
 public:
  int keys = 0, clicks = 0;

 protected:
  // The base class is not called, so a press is counted and has no other effect.
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// Posted and not sent, so the events wait in the queue where the poll can find them. Qt owns a
// posted event and deletes it, hence the plain new.
void PostKey(QWidget* to, int key, bool autoRepeat = false) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat));
}

// The press lists the left button as held and the release lists none, as in a real click.
void PostClick(QWidget* to) {
  const QPointF at(5, 5);
  QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonPress, at, to->mapToGlobal(at), Qt::LeftButton,
                                                  Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonRelease, at, to->mapToGlobal(at), Qt::LeftButton,
                                                  Qt::NoButton, Qt::NoModifier));
}

TEST_F(OSDialogsTest, TheInterruptionPollTakesOnlyWhatItLooksFor) {
  PressCounter widget;
  widget.show();
  PostKey(&widget, Qt::Key_A);
  // The queued A is neither counted nor removed, as the poll looks for Escape alone.
  EXPECT_EQ(OS_UserAborted(kUserAbort_Escape), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.keys, 1);  // left for later, then delivered

  PostKey(&widget, Qt::Key_Escape);
  // The answer is 1 and the Escape is taken out of the queue, so the key that stops an operation
  // doesn't also reach a window afterwards.
  EXPECT_EQ(OS_UserAborted(kUserAbort_Escape), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.keys, 1);  // press and release both taken

  PostKey(&widget, Qt::Key_B, true);
  // Auto-repeat must not stop an operation, or the key that started it would do so while still
  // held down.
  EXPECT_EQ(OS_UserAborted(kUserAbort_KeyPress), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.keys, 1);  // a held key is consumed without counting

  PostKey(&widget, Qt::Key_B);
  EXPECT_EQ(OS_UserAborted(kUserAbort_KeyPress), 1);

  PostClick(&widget);
  // A poll for keys leaves the mouse click queued, and the widget receives it once events are
  // processed.
  EXPECT_EQ(OS_UserAborted(kUserAbort_KeyPress), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.clicks, 1);
  PostClick(&widget);
  // Asked for clicks, the poll takes the click itself, so the widget's count stays at 1.
  EXPECT_EQ(OS_UserAborted(kUserAbort_MouseClick), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.clicks, 1);
  // The kinds are bits and can be combined in one poll. Zero also shows that the earlier polls
  // left no press behind.
  EXPECT_EQ(OS_UserAborted(kUserAbort_MouseClick | kUserAbort_KeyPress), 0);  // nothing queued
}

}  // namespace
