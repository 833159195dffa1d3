// The dialog base: no dialog without a visible main window, the exchange with the record and
// its change procedure, placement (first opening, reopening where closed, back on the
// screen), the resize table's grip and minimum, help, dismissal seen before the focus moves,
// numbers that do not parse, symbol names typed into label edits, and the core's idle work
// going on inside the dialog's loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <array>
#include <string>
#include <vector>

#include "porvane/jobs.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "shell/app/fgx_app.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/fgx_dialog.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

// Declared outside the unnamed namespace below, because a declaration inside it would name a
// different function, private to this file and without a definition.
const char* Test_PrivateFolder();

namespace {

constexpr int32_t kNameEdit = 1001;
constexpr int32_t kShowBox = 1002;
constexpr int32_t kOtherButton = 1003;
// Just enough for the tests: an edit and a check box to exchange, a plain button that can be
// listed as a dismissal, and Help, Cancel and OK under the numbers the base knows. The ampersand
// in "&Show" supplies the mnemonic S, and -1 goes to a label that no test looks up.
constexpr std::array kControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Name:", 7, 9, 30, 8},
    Win_TemplateControl{kNameEdit, Win_ControlKind::Edit, u"", 40, 7, 100, 12},
    Win_TemplateControl{kShowBox, Win_ControlKind::CheckBox, u"&Show", 7, 26, 60, 10},
    Win_TemplateControl{kOtherButton, Win_ControlKind::PushButton, u"Other", 7, 44, 40, 14},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"Help", 50, 44, 40, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 93, 44, 40, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 136, 44, 40, 14},
};
// The size leaves a margin of 7 beside and below the OK button: 136 + 40 + 7 is 183, and 44 + 14 +
// 7 is 65.
constexpr Win_DialogTemplate kTemplate{950, u"Test Dialog", 183, 65, kControls};

// Serves as the dialog's sheet and as the test's controls over it. The exchange moves name and
// show, while answer and nest are set by a test to steer what the next save does.
struct Record {
  std::u16string name;
  int32_t show = 0;
  int calls = 0;          // of the change procedure
  int32_t answer = 0;     // what it answers
  bool nest = false;      // it saves again from inside
};

// Records what the base calls and when: loads into the controls, calls of the change procedure,
// and whether a dismissal was already known as the name edit lost the focus.
class TestDialog : public CFGXDialog {
 public:
  TestDialog(Record* record, bool withProc)
      : CFGXDialog(kTemplate, record,
                   withProc ? CFGXChangeProc([this](void* r) { return Changed(static_cast<Record*>(r)); })
                            : CFGXChangeProc(),
                   0) {}
  // One function for both directions: dx.save moves the controls into the record, otherwise the
  // record fills the controls and the call counts as a load.
  void DoDataExchange(DataExchange& dx) override {
    auto* record = static_cast<Record*>(Sheet());
    auto* edit = qobject_cast<QLineEdit*>(controlById(kNameEdit));
    auto* box = qobject_cast<QCheckBox*>(controlById(kShowBox));
    if (dx.save) {
      record->name = edit->text().toStdU16String();
      record->show = box->isChecked() ? 1 : 0;
      // The failure is reported after the record was written, so a refused save still leaves the
      // typed values in the record.
      if (failNext) dx.Fail(edit);
    } else {
      ++loads;
      edit->setText(QString::fromStdU16String(record->name));
      box->setChecked(record->show != 0);
    }
  }
  void OnControlFocus(int32_t code, QWidget* control) override {
    // One entry for each time the field loses the focus, in order, so a test can match the entries
    // to its presses.
    if (code == kWinEN_KillFocus && control == controlById(kNameEdit)) dismissingAtKillFocus.push_back(IsDismissing());
  }
  int32_t Changed(Record* record) {
    ++record->calls;
    // The change procedure saves again from within a save. The answer is kept as 1 or 0, and -1
    // means that no nested save was made.
    if (record->nest) nestedAnswer = UpdateData(true) ? 1 : 0;
    return record->answer;
  }
  int loads = 0;
  bool failNext = false;
  int nestedAnswer = -1;
  std::vector<bool> dismissingAtKillFocus;
};

// A class of its own keeps its own position.
class PlacedDialog : public TestDialog {
 public:
  using TestDialog::TestDialog;
  int32_t SavedPosition(bool store, QPoint* point) override {
    // The statics belong to the class, not to one dialog, which is how a second PlacedDialog finds
    // where the first one closed. They last as long as the process, so a test that needs a first
    // opening must be the first to open this class.
    static int32_t have = 0;
    static QPoint saved;
    return Dialog_ExchangeSavedPosition(store, point, &have, &saved);
  }
};

class FGXDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    main.setGeometry(100, 100, 600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    // The dialog refuses to run without a visible main window, so the window is shown and exposed
    // before it is registered.
    Win_SetMainWindow(&main);
  }
  void TearDown() override { Win_SetMainWindow(previousMain); }
  // Runs the dialog and has the action play the user's part once it shows.
  template <class Action>
  int RunWith(CFGXDialog& dialog, Action action) {
    // The timer fires inside DoModal's loop, so the action has to close the dialog or DoModal does
    // not return. The check for exposure is not fatal, so the action gets its chance to close the
    // dialog even when that check fails. With the dialog as context, the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, action] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      action();
    });
    return dialog.DoModal();
  }

  QWidget main;
  QWidget* previousMain = nullptr;
  Record record;
};

TEST_F(FGXDialogTest, WithoutAVisibleMainWindowTheDialogAnswersCancelUnseen) {
  main.hide();
  TestDialog dialog(&record, true);
  EXPECT_EQ(dialog.DoModal(), kIDCANCEL);
  EXPECT_FALSE(dialog.isVisible());
  // The refusal is also reported as an assertion, and the test takes it and expects exactly that
  // one.
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Trying to run a modal dialog before there's a main window.");
}

TEST_F(FGXDialogTest, SavingToldTheChangeProcedureAndANonZeroAnswerReloadsOnce) {
  record.name = std::u16string(1, u'A');
  TestDialog dialog(&record, true);
  const int result = RunWith(dialog, [&] {
    EXPECT_EQ(dialog.loads, 1) << "opening fills the controls";
    auto* edit = qobject_cast<QLineEdit*>(dialog.controlById(kNameEdit));
    EXPECT_EQ(edit->text(), QStringLiteral("A"));
    edit->setText(QStringLiteral("B"));
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(record.name, u"B");
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(dialog.loads, 1) << "an answer of 0 keeps the typing";

    // One change now sets off a chain: ContentsChanged saves, the procedure is called a second
    // time and saves again from inside, and its answer of 1 has the controls loaded once more. If
    // the nested save notified too, the procedure would call itself without end.
    record.answer = 1;
    record.nest = true;
    dialog.ContentsChanged();
    EXPECT_EQ(record.calls, 2) << "the nested save neither exchanges nor notifies";
    EXPECT_EQ(dialog.nestedAnswer, 1);
    EXPECT_EQ(dialog.loads, 2) << "exactly one reload";

    record.nest = false;
    dialog.failNext = true;
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(record.calls, 3) << "a failed validation is still told";
    QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "OK saves first, and a failed validation keeps the dialog open";
    dialog.failNext = false;
    QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
  });
  EXPECT_EQ(result, kIDOK);
}

TEST_F(FGXDialogTest, WithoutAChangeProcedureNothingIsToldOrReloaded) {
  TestDialog dialog(&record, false);
  RunWith(dialog, [&] {
    dialog.ContentsChanged();
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(record.calls, 0);
    EXPECT_EQ(dialog.loads, 1);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_TRUE(dialog.IsDismissing());
}

TEST_F(FGXDialogTest, TheFirstOpeningIsCentredAndAThirdDownThenTheDialogReopensWhereItClosed) {
  QPoint first;
  QSize size;
  {
    PlacedDialog dialog(&record, false);
    RunWith(dialog, [&] {
      first = dialog.pos();
      size = dialog.frameGeometry().size();
      // Moved away from the place the base chose, so that reopening at the saved point can be told
      // from being centred again.
      dialog.move(first + QPoint(37, 21));
      QTest::mouseClick(dialog.controlById(kWinID_Cancel), Qt::LeftButton);
    });
  }
  const QRect m = main.frameGeometry();
  // Uses x + width for the far edge, since QRect::right() is one less. With a main frame from 100
  // to 700 and a dialog 300 wide, x is (100 + 700 - 300) / 2 = 250. Down the screen the division
  // is by 3: a frame from 100 to 500 and a height of 150 give 150.
  EXPECT_EQ(first.x(), (m.x() + m.x() + m.width() - size.width()) / 2);
  EXPECT_EQ(first.y(), (m.y() + m.y() + m.height() - size.height()) / 3);
  // A second object, made after the first was destroyed, so the position cannot have come from the
  // dialog itself.
  PlacedDialog again(&record, false);
  QPoint reopened;
  RunWith(again, [&] {
    reopened = again.pos();
    again.reject();
  });
  EXPECT_EQ(reopened, first + QPoint(37, 21));
}

TEST_F(FGXDialogTest, APointOffTheScreenComesBackOnAndAWideWindowMeetsTheRightEdge) {
  const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget window;
  window.resize(100, 80);
  // On a desk of 800 by 600 at the origin this asks for (-500, 900) and gets (0, 520): the left
  // edges meet, and the bottom edge rests on the desk's.
  Dialog_MoveOnScreen(&window, desk.x() - 500, desk.y() + desk.height() + 300);
  EXPECT_EQ(window.pos(), QPoint(desk.x(), desk.y() + desk.height() - 80));
  Dialog_MoveOnScreen(&window, desk.x() + desk.width() + 40, desk.y() - 9);
  EXPECT_EQ(window.pos(), QPoint(desk.x() + desk.width() - 100, desk.y()));
  // Wider than the screen, its left edge on it: it moves left until its right edge meets the
  // screen's, and so begins left of the screen.
  window.resize(desk.width() + 50, 80);
  // On the same desk the window is 850 wide and would reach from 10 to 860, so it moves left by 60
  // and begins at -50.
  Dialog_MoveOnScreen(&window, desk.x() + 10, desk.y() + 10);
  EXPECT_EQ(window.pos(), QPoint(desk.x() - 50, desk.y() + 10));
}

TEST_F(FGXDialogTest, OnlyAResizeTableMakesTheDialogResizableWithItsGripAndItsOpeningSizeAsMinimum) {
  class Resizable : public TestDialog {
   public:
    using TestDialog::TestDialog;
    // Read in OnInitDialog, which runs when the dialog opens, so a test can still change it after
    // construction.
    bool withTable = true;
    bool OnInitDialog() override {
      CFGXDialog::OnInitDialog();
      // A row of zeros ends the table. The edit takes up extra width, while OK moves with the
      // extra width and height.
      static const DialogResizeRow rows[] = {{kNameEdit, kResize_GrowX, 0}, {kWinID_OK, kResize_MoveX | kResize_MoveY, 0},
                                             {0, 0, 0}};
      if (withTable) SetResizeTable(rows, true);
      return true;
    }
  };
  Resizable fixed(&record, false);
  fixed.withTable = false;
  RunWith(fixed, [&] {
    EXPECT_FALSE(fixed.ShowsSizeGrip());
    EXPECT_EQ(fixed.minimumSize(), fixed.maximumSize()) << "a fixed size";
    fixed.reject();
  });
  Resizable sized(&record, false);
  RunWith(sized, [&] {
    const QSize opened = sized.size();
    EXPECT_TRUE(sized.ShowsSizeGrip());
    EXPECT_EQ(sized.minimumSize(), opened);
    EXPECT_EQ(sized.MinTrackSize(), opened);
    QWidget* edit = sized.controlById(kNameEdit);
    QWidget* ok = sized.controlById(kWinID_OK);
    const QRect editBefore = edit->geometry();
    const QPoint okBefore = ok->pos();
    sized.resize(opened + QSize(40, 30));
    EXPECT_EQ(edit->width(), editBefore.width() + 40);
    EXPECT_EQ(ok->pos(), okBefore + QPoint(40, 30));
    // Asks for less than the opening size, and the minimum set on opening brings the dialog back
    // to exactly that size.
    sized.resize(opened - QSize(20, 20));
    EXPECT_EQ(sized.size(), opened) << "never smaller than it opened";
    sized.reject();
  });
}

TEST_F(FGXDialogTest, HelpOpensTheTopicsPageFromF1AndTheHelpButton) {
  const std::string help = std::string(Test_PrivateFolder()) + "/help";
  QDir().mkpath(QString::fromStdString(help + "/Reference Center"));
  QFile page(QString::fromStdString(help + "/Reference Center/rotate_dialog.htm"));
  // An empty page will do, because the link handler below notes the address and opens nothing.
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  Port_SetHelpFolder(help);
  std::vector<std::u16string> opened;
  const Port_LinkHandler previous = Port_SetLinkHandler([&opened](const std::u16string& url) {
    opened.push_back(url);
    return 0;
  });
  TestDialog dialog(&record, false);
  dialog.setProperty(kWinHelpTopicProperty, 3);  // as the dialog openers hand it over
  RunWith(dialog, [&] {
    QTest::keyClick(dialog.controlById(kNameEdit), Qt::Key_F1);
    QTest::mouseClick(dialog.controlById(kWinID_Help), Qt::LeftButton);
    dialog.reject();
  });
  // The handler writes to the local list opened, so it has to be replaced before the test returns.
  Port_SetLinkHandler(previous);
  Port_SetHelpFolder({});
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(QString::fromStdU16String(opened[0]).indexOf(QStringLiteral("rotate_dialog.htm")), -1);
  EXPECT_EQ(opened[1], opened[0]);
}

TEST_F(FGXDialogTest, APressOnCancelOrAListedControlIsDismissalBeforeTheFocusLeavesTheField) {
  TestDialog dialog(&record, false);
  // A zero ends the list.
  static const int32_t dismiss[] = {kOtherButton, 0};
  dialog.SetDismissControls(dismiss);
  // Presses come to the window as the user's do, so that they are seen before the focus
  // leaves the field.
  const auto press = [&dialog](int32_t id) {
    QWidget* control = dialog.controlById(id);
    // The point is mapped to the dialog because the event goes to its window, which then finds the
    // control under it.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, control->mapTo(&dialog, control->rect().center()));
  };
  RunWith(dialog, [&] {
    QWidget* edit = dialog.controlById(kNameEdit);
    // Focus changes reach the field only in the active window, so the dialog is activated before
    // the first one.
    dialog.activateWindow();
    edit->setFocus();
    press(kShowBox);
    edit->setFocus();
    press(kOtherButton);
    edit->setFocus();
    press(kWinID_Help);
    edit->setFocus();
    press(kWinID_Cancel);
  });
  // The check box is not listed and gives false, and Other is listed and gives true. Help and
  // Cancel give true without being listed. The focus goes back to the field before each press, or
  // the next press would leave no entry.
  EXPECT_EQ(dialog.dismissingAtKillFocus, (std::vector<bool>{false, true, true, true}));
}

TEST_F(FGXDialogTest, ANumberThatDoesNotParseFailsTheExchangeOnItsField) {
  TestDialog dialog(&record, false);
  RunWith(dialog, [&] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.controlById(kNameEdit));
    float value = 0;
    edit->setText(QStringLiteral("2.5"));
    // Without an exchange to report to, the function can be called alone and its return value
    // tells whether the text parsed.
    EXPECT_TRUE(dialog.ExchangeFloatExpression(kNameEdit, &value, nullptr));
    EXPECT_FLOAT_EQ(value, 2.5f);
    edit->setText(QStringLiteral("2.5x"));
    DataExchange dx{true};
    // The whole text has to parse: "2.5x" fails although it begins with a number, and the value
    // keeps the 2.5 from the call before.
    EXPECT_FALSE(dialog.ExchangeFloatExpression(kNameEdit, &value, &dx));
    EXPECT_TRUE(dx.failed);
    EXPECT_EQ(dx.focusOnFail, edit);
    EXPECT_EQ(dialog.BadControlId(), kNameEdit);
    EXPECT_FLOAT_EQ(value, 2.5f);
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, u"You must enter a valid number.");
    dialog.reject();
  });
}

TEST_F(FGXDialogTest, AMnemonicKeyIsAPlainPressOfTheLetterAfterTheAmpersand) {
  TestDialog dialog(&record, false);
  const auto key = [](int code, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
    return QKeyEvent(QEvent::KeyPress, code, modifiers, text);
  };
  const QKeyEvent s = key(Qt::Key_S, QStringLiteral("s"));
  const QKeyEvent capital = key(Qt::Key_S, QStringLiteral("S"));
  const QKeyEvent shifted = key(Qt::Key_S, QStringLiteral("S"), Qt::ShiftModifier);
  const QKeyEvent other = key(Qt::Key_X, QStringLiteral("x"));
  EXPECT_TRUE(dialog.IsMnemonicKey(&s, kShowBox));
  EXPECT_TRUE(dialog.IsMnemonicKey(&capital, kShowBox)) << "letters compare without case";
  // The text is the same capital letter as in the case above; it is the Shift modifier that rules
  // the key out.
  EXPECT_FALSE(dialog.IsMnemonicKey(&shifted, kShowBox));
  EXPECT_FALSE(dialog.IsMnemonicKey(&other, kShowBox));
  EXPECT_FALSE(dialog.IsMnemonicKey(&s, kNameEdit)) << "an edit has no mnemonic";
  // A number that belongs to no control answers false.
  EXPECT_FALSE(dialog.IsMnemonicKey(&s, 4242));
}

TEST_F(FGXDialogTest, ABraceNameClosedInALabelEditBecomesItsSymbolWithTheCaretAfterIt) {
  QLineEdit edit;
  // Runs after every change, so an unfinished name is looked at on each key and must be left alone
  // until its closing brace arrives.
  QObject::connect(&edit, &QLineEdit::textChanged, [&edit] { Dialog_ExpandSymbolNamesInEdit(&edit); });
  QTest::keyClicks(&edit, QStringLiteral("x{alpha"));
  EXPECT_EQ(edit.text(), QStringLiteral("x{alpha"));
  QTest::keyClick(&edit, '}');
  EXPECT_EQ(edit.text(), QString::fromUtf16(u"x\u03B1"));
  // The eight characters "x{alpha}" have shrunk to two, so a caret kept at its old place would be
  // past the end. The letter typed next shows that typing goes on after the symbol.
  EXPECT_EQ(edit.cursorPosition(), 2);
  QTest::keyClicks(&edit, QStringLiteral("y"));
  EXPECT_EQ(edit.text(), QString::fromUtf16(u"x\u03B1y"));
}

// Idle work inside the dialog's loop: the test runs the outermost loop, so only the shell's
// idle timer can give the core its ticks while the dialog is up.
class FGXDialogIdleTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // Uses up the work left by the set-up, so that it does not mix with the job counted later. The
    // limit of 100 keeps a job that always asks for another tick from hanging the test.
    for (int i = 0; i < 100 && Job_ProcessTick(); ++i) {
    }
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    app.m_bDefaultMenuBuilt = 1;
  }
  void TearDown() override {
    // The job is a member of the fixture, so one still queued here would leave the core with a
    // pointer to a destroyed object.
    if (job.queued) Job_Dequeue(&job);
    Win_SetMainWindow(previousMain);
    KindsTest::TearDown();
  }
  static int32_t Count(Job*, int32_t) {
    ++gRuns;
    return 1;
  }
  // Shared by all tests of the class, since the job's procedure is static and has no object to
  // count in; the test sets it to 0 before it starts.
  static inline int gRuns = 0;
  CFGXApp app;
  QWidget main;
  QWidget* previousMain = nullptr;
  Job job{};
};

TEST_F(FGXDialogIdleTest, TheCoreGetsItsIdleTicksWhileTheDialogRuns) {
  gRuns = 0;
  Record record;
  TestDialog dialog(&record, true);
  int runsAtOpen = -1;
  int runsAtClose = -1;
  QEventLoop outer;
  QTimer::singleShot(0, &outer, [&] {
    // Queued before DoModal, so it fires inside the dialog's loop, which is nested in the outer
    // one. The job is therefore first queued while the dialog is already running.
    QTimer::singleShot(0, &dialog, [&] {
      runsAtOpen = gRuns;
      Job_Queue(&job, Count, 5, "counting");
      dialog.UpdateData(true);  // a change gives the core work
      // Leaves the dialog's loop alone for 300 ms. Accepting then ends DoModal, and only after
      // that is the outer loop told to quit.
      QTimer::singleShot(300, &dialog, [&] {
        runsAtClose = gRuns;
        dialog.accept();
      });
    });
    dialog.DoModal();
    outer.quit();
  });
  outer.exec();
  EXPECT_EQ(runsAtOpen, 0);
  // At 20 ms a tick, 300 ms has room for about 15 runs; asking for 5 leaves slack for a slow
  // machine.
  EXPECT_GE(runsAtClose, 5) << "about one tick every 20 ms for 300 ms";
}

}  // namespace
