// The calculator dialog through its real widgets: the keypad for each expression type, keys
// and typed characters reaching the session (with the key flashing while the loop runs), the
// decimal comma, the preview and its prompts, the enabling words on their controls, the
// menus with their sketch highlight, Ctrl accelerators, the divider, and New Calculation end
// to end with a click on a sketch measurement, OK and undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "calc/calc_edit.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_commands.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "gobjdefs/gobj_create.h"
#include "mfs/mfs_stream.h"
#include "porvane/os/os_app.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_commands.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "port/front_end/mfs_menu.h"
#include "shell/dialogs/calculator_dialog.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "shell/controls/menu_button.h"
#include "shell/controls/mfs_button.h"
#include "shell/app/resource_strings.h"
#include "select/selection.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "support/kinds_fixture.h"
#include "support/layout_faults.h"
#include "support/scratch_menu_bar.h"
#include "support/view_document.h"
#include "ui/back_track.h"
#include "undo/undo_atoms.h"

namespace {

using Tokens = std::vector<CalcToken>;
// The type Open captions with index 40; the other types used in these tests, 0 and 2, get index
// 41.
constexpr int32_t kCalculation = 4;

// Reads the one global session token by token, so the tests call it while a dialog is open. What
// the session inserts of its own accord, such as a closing parenthesis, shows up here too.
Tokens Edited() {
  Tokens out;
  for (int32_t i = 0; i < gCalcEditSession.tokenCount; ++i) out.push_back(CalcEdit_TokenAt(i));
  return out;
}

// Null when the id belongs to no push button; the callers use the result unchecked, so pass button
// ids only.
QPushButton* Key(CCalcDialog& dialog, int32_t id) { return qobject_cast<QPushButton*>(dialog.controlById(id)); }

// Sends each character to the native window and not to a widget, so that Qt picks the receiver by
// focus and the dialog's own key handling takes part as it does for a user.
void Type(CCalcDialog& dialog, const char* text) {
  for (const char* c = text; *c; ++c) QTest::keyClick(dialog.windowHandle(), *c);
}

// For keys without a character, and for keys with modifiers; takes the same road through the
// window as Type.
void Press(CCalcDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(dialog.windowHandle(), key, modifiers);
}

// Gives each test a shown main frame to own the dialog and a sketch holding a measured segment.
// The main window and the calculator maker are process-wide, so both are swapped in SetUp and put
// back in TearDown.
class CalcDialogTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    frame = std::make_unique<CMainFrame>();
    frame->setGeometry(40, 40, 760, 560);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(frame.get());
    // Registering an empty maker hands back the one in place, which is kept here for TearDown
    // before the dialog registers itself.
    previousMaker = Win_RegisterCalculatorMaker({});
    CalcDialog_Register();
    // The two ends lie 100 apart on one horizontal line; the measurement has the segment between
    // them as its parent.
    a = PointAt(20, 20);
    b = PointAt(120, 20);
    length = Build(LengthM_C, {Build(Segment_C, {a, b})});
  }
  // Undoes SetUp in an order that leaves nothing pointing at a dead object: the view goes before
  // the document it was built on, the global main window is restored before the frame is
  // destroyed, and the base class, which holds the sketch, comes last.
  void TearDown() override {
    // Open has already ended its session by this point, so the call also has to work with none
    // running. It matters when a test leaves while a session is still open.
    CalcEdit_TerminateSession(nullptr, nullptr);
    // The sessions are commenced with this structure, and its thread is still the fixture's to
    // dispose of after the last one has ended.
    if (parents.parents) Web_DisposeThread(&parents.parents);
    view.reset();
    document.reset();
    Win_RegisterCalculatorMaker(previousMaker);
    Win_SetMainWindow(previousMain);
    frame.reset();
    KindsTest::TearDown();
  }

  // Opens the calculator on a session of the tokens; the action plays the user's part, and
  // the dialog is cancelled afterwards when it is still open. The dialog's result.
  int Open(int32_t exprType, const Tokens& tokens, const std::function<void(CCalcDialog&)>& action) {
    CalcInfixExpr expr{exprType, static_cast<int32_t>(tokens.size()), kNullMemRef};
    if (!tokens.empty()) {
      // An empty expression keeps the null handle; a handle is made only when there are tokens to
      // copy in.
      expr.infixTokens = GMem_NewHandle(static_cast<uint32_t>(tokens.size() * sizeof(CalcToken)), 0, "test", 0);
      std::copy(tokens.begin(), tokens.end(), GMem_Ptr<CalcToken>(expr.infixTokens));
    }
    EXPECT_EQ(CalcEdit_CommenceSession(&expr, &parents, u"f", nullptr, 1), 1);
    // The handle remains this helper's own and is given up before the dialog exists. From here on
    // the tokens are read through the session.
    if (expr.infixTokens) GMem_DisposeHandle(expr.infixTokens);
    CCalcDialog dialog(0, frame.get());
    dialog.SetCaptionIndex(exprType == kCalculation ? 40 : 41);
    // Queued before DoModal, which blocks in its own event loop; the shot then fires inside that
    // loop. Holding the action by reference works because Open does not return before the loop has
    // ended.
    QTimer::singleShot(0, &dialog, [&dialog, &action] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      EXPECT_EQ(CCalcDialog::Current(), &dialog);
      action(dialog);
      // DoModal would never return if the dialog stayed open. An action that has already ended the
      // dialog with OK or Escape keeps its own result, since a closed dialog is not rejected
      // again.
      if (dialog.isVisible()) dialog.reject();
    });
    const int result = dialog.DoModal();
    // Ended after the dialog, so that the action could still read the tokens, and before the next
    // Open of the same test commences another session.
    CalcEdit_TerminateSession(nullptr, nullptr);
    return result;
  }

  // The menu of the button is opened with a click; pick chooses an item (none: Escape).
  static void UseMenu(CCalcDialog& dialog, int32_t button, const std::function<QAction*(CMfsMenu*)>& pick) {
    // Set before the click, because the menu runs its own loop inside that click and the shot has
    // to fire there. The pick is held by reference, so this relies on the click not returning
    // until the menu has closed.
    QTimer::singleShot(0, &dialog, [&dialog, &pick] {
      CMfsMenu* menu = dialog.Menu();
      ASSERT_NE(menu, nullptr);
      QAction* action = pick(menu);
      // Making the item active is what hovering does, and Return then chooses it. With no item
      // Escape closes the menu, so the click below comes back in either case.
      if (action) menu->setActiveAction(action);
      QTest::keyClick(menu, action ? Qt::Key_Return : Qt::Key_Escape);
    });
    QTest::mouseClick(dialog.MenuButton(button), Qt::LeftButton);
  }

  // The item of the open menu whose session command is the one given.
  static QAction* ItemOfCommand(CMfsMenu* menu, uint16_t command) {
    // Goes in two steps: the session's item with the command yields its data, and the action whose
    // id equals that data is the answer. Null when no item matches, which UseMenu turns into
    // Escape.
    for (int32_t i = 0; i < CalcEdit_GetMenuItemCount(); ++i) {
      uint16_t itemCommand = 0;
      int32_t checked = 0;
      const int32_t data = CalcEdit_GetMenuItemData(i, &itemCommand, &checked);
      if (itemCommand != command) continue;
      for (QAction* action : menu->actions())
        if (CMfsMenu::ItemId(action) == data) return action;
    }
    return nullptr;
  }

  // The view for the sketch's clicks.
  void ShowView() {
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    // The scroll bars' width is added to both sides of the window, so that about 300 by 200 pixels
    // are left for the sketch. Points the tests use, such as (280, 190), need that room.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->setGeometry(100, 150, 300 + bar, 200 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
  }
  // Maps twice: from sketch to viewport coordinates, then from the viewport to the view's window,
  // because the mouse events are sent to the window handle and not to the viewport.
  QPoint InViewWindow(INT_Coord x, INT_Coord y) {
    const Win_Point p = view->SketchToDevicePoint(MousePoint_Make(x, y));
    return view->viewport()->mapTo(view.get(), QPoint(p.x, p.y));
  }

  std::unique_ptr<CMainFrame> frame;
  QWidget* previousMain = nullptr;
  Win_CalculatorMaker previousMaker;
  // Declared before the view, so that the view is also destroyed first if TearDown did not reset
  // them.
  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
  // Handed to each session that Open commences, and kept between them.
  CalcPossibleParents parents{};
  GObj a = 0, b = 0, length = 0;
};

// The first part takes a plain calculation, which has no variable, and the second a function type,
// where the variable key is shown and changes with the chosen form.
TEST_F(CalcDialogTest, TheKeypadFollowsTheExpressionType) {
  Open(kCalculation, {}, [](CCalcDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Calculation"));
    EXPECT_FALSE(dialog.controlById(kCalcID_EquationMenu)->isVisible());
    EXPECT_FALSE(dialog.controlById(kCalcID_EquationMenu)->isEnabled());
    EXPECT_FALSE(dialog.controlById(kCalcID_Variable)->isVisible());
    // The point key takes the variable key's place and the zero key reaches over the
    // point key's old place.
    const QRect oldPoint = dialog.MapDialogRect(29, 187, 20, 16);
    // The rectangle above is the point key's place in dialog units turned into pixels, so the
    // comparison holds at any font size. The moved point key takes its corner from the variable
    // key and its size from that old place.
    const QRect variable = dialog.controlById(kCalcID_Variable)->geometry();
    const QRect point = dialog.controlById(kCalcID_Point)->geometry();
    const QRect zero = dialog.controlById(kCalcID_Zero)->geometry();
    EXPECT_EQ(point, QRect(variable.topLeft(), oldPoint.size()));
    // Only the right edge and the height are compared, since the zero key grows in width.
    EXPECT_EQ(zero.right(), oldPoint.right());
    EXPECT_EQ(zero.height(), oldPoint.height());
  });

  // r of θ: the variable key shows θ and inserts the independent variable; after another
  // form is chosen it shows that form's variable.
  Open(2, {}, [this](CCalcDialog& dialog) {
    EXPECT_TRUE(dialog.controlById(kCalcID_EquationMenu)->isVisible());
    ASSERT_TRUE(dialog.controlById(kCalcID_Variable)->isVisible());
    EXPECT_EQ(dialog.KeyGlyph(kCalcID_Variable), QString(QChar(0x03B8)));
    // Clicked before the form is changed: the token inserted stands for the independent variable,
    // whatever letter the key shows.
    QTest::mouseClick(Key(dialog, kCalcID_Variable), Qt::LeftButton);
    EXPECT_EQ(Edited(), Tokens{independent_Token});
    // The menu's command is 0x8000 plus the expression type, so 0x8003 switches the session from
    // type 2 to type 3.
    UseMenu(dialog, kCalcID_EquationMenu, [](CMfsMenu* menu) { return ItemOfCommand(menu, 0x8000 + 3); });
    EXPECT_EQ(CalcEdit_GetExpressionType(), 3);
    EXPECT_EQ(dialog.KeyGlyph(kCalcID_Variable), QStringLiteral("r"));
  });
}

// A digit's control id is 1080 plus the digit, so 1082, 1087, 1081 and 1085 give the tokens 2, 7,
// 1 and 5.
TEST_F(CalcDialogTest, KeypadClicksInsertTheirTokensAndTheDeleteKeyDeletesBackwards) {
  Open(kCalculation, {}, [](CCalcDialog& dialog) {
    for (const int32_t id : {1082, kCalcID_Plus, 1087, 1095, kCalcID_LeftParen, 1081, kCalcID_Point, 1085})
      QTest::mouseClick(Key(dialog, id), Qt::LeftButton);
    // Eight clicks make nine tokens: the left parenthesis brought its right one along, and what
    // followed went in between the two.
    EXPECT_EQ(Edited(), (Tokens{2, 0x1000, 7, 0x1002, leftParen_Token, 1, decimalPoint_Token, 5, rightParen_Token}));
    QTest::mouseClick(Key(dialog, kCalcID_Delete), Qt::LeftButton);
    // The 5 before the caret goes and the parenthesis after it stays, which shows the direction of
    // the deletion.
    EXPECT_EQ(Edited(), (Tokens{2, 0x1000, 7, 0x1002, leftParen_Token, 1, decimalPoint_Token, rightParen_Token}));
    EXPECT_EQ(dialog.focusWidget(), dialog.Pane()) << "a key click leaves typing in the pane";
  });
}

// Each key is checked for its effect in the session and for the button it pushes down. The button
// comes up again later, from the event loop.
TEST_F(CalcDialogTest, TypedKeysReachTheSessionAndFlashTheirKeyWhileTheLoopRuns) {
  Open(kCalculation, {}, [](CCalcDialog& dialog) {
    Type(dialog, "7");
    EXPECT_EQ(Edited(), Tokens{7});
    // Still shown pushed once the key has been handled: the flash did not hold the loop.
    EXPECT_TRUE(Key(dialog, 1087)->isDown());
    // Runs the event loop until the flash is over; a plain check would fail, because the button is
    // still down here.
    QTRY_VERIFY(!Key(dialog, 1087)->isDown());
    Type(dialog, "-");
    // After an operand the typed minus is the infix one.
    EXPECT_EQ(Edited(), (Tokens{7, infixMinus_Token}));
    EXPECT_TRUE(Key(dialog, kCalcID_Minus)->isDown());
    Press(dialog, Qt::Key_Backspace);
    EXPECT_EQ(Edited(), Tokens{7});
    EXPECT_TRUE(Key(dialog, kCalcID_Delete)->isDown());
    // Arrows, Home and Delete are the session's special keys.
    Type(dialog, "2");
    // The expression is 7 2 with the caret at its end. Home moves before the 7 and Delete removes
    // what follows the caret, so the 2 is left; Backspace would have found nothing there.
    Press(dialog, Qt::Key_Home);
    Press(dialog, Qt::Key_Delete);
    EXPECT_EQ(Edited(), Tokens{2});
    // The caret is still at the front, so without End the sum would be typed before the 2.
    Press(dialog, Qt::Key_End);
    Type(dialog, "+3");
    EXPECT_EQ(Edited(), (Tokens{2, plus_Token, 3}));
    // From the end, position 3, one step left with Shift selects the last token, from 2 up to but
    // not including 3.
    Press(dialog, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(gCalcEditSession.selStart, 2) << "Shift extends the selection";
    EXPECT_EQ(gCalcEditSession.selEnd, 3);
    Press(dialog, Qt::Key_Right);
    // A character the session has no use for changes nothing.
    Type(dialog, "#");
    EXPECT_EQ(Edited(), (Tokens{2, plus_Token, 3}));
  });
}

// The separator is a global, so it is saved and put back before the second dialog is opened, which
// has to show the point again.
TEST_F(CalcDialogTest, ADecimalCommaShowsOnThePointKeyAndTypesThePoint) {
  const char saved = gDecimalSeparator;
  gDecimalSeparator = ',';
  Open(kCalculation, {}, [](CCalcDialog& dialog) {
    EXPECT_EQ(dialog.KeyGlyph(kCalcID_Point), QStringLiteral(","));
    Type(dialog, "3,5");
    // The comma is a matter of display and typing; the session receives the same token as for a
    // point.
    EXPECT_EQ(Edited(), (Tokens{3, decimalPoint_Token, 5}));
  });
  gDecimalSeparator = saved;
  Open(kCalculation, {}, [](CCalcDialog& dialog) { EXPECT_EQ(dialog.KeyGlyph(kCalcID_Point), QStringLiteral(".")); });
}

TEST_F(CalcDialogTest, ThePreviewShowsTheExpressionOrAPrompt) {
  // Looks the label up at each call, as each Open has a dialog of its own.
  const auto prompt = [](CCalcDialog& dialog) { return qobject_cast<QLabel*>(dialog.controlById(kCalcID_Prompt)); };
  Open(kCalculation, {}, [&](CCalcDialog& dialog) {
    EXPECT_TRUE(prompt(dialog)->isVisible());
    EXPECT_EQ(prompt(dialog)->text(), Win_LoadResourceString(kIDS_CalcPromptNoExpression));
    // Checked while the prompt is visible, and again for the other prompt below, whose text has a
    // different length.
    EXPECT_THAT(Test_LayoutFaults(&dialog), ::testing::IsEmpty()) << "the prompt shows whole";
    EXPECT_FALSE(dialog.PreviewButton()->isVisible());
    // One digit is enough for an expression with a tree: the prompt and the preview button trade
    // places, and Backspace trades them back.
    Type(dialog, "2");
    EXPECT_FALSE(prompt(dialog)->isVisible());
    EXPECT_TRUE(dialog.PreviewButton()->isVisible());
    EXPECT_NE(dialog.PreviewButton()->Tree(), kNullMemRef);
    Press(dialog, Qt::Key_Backspace);
    EXPECT_TRUE(prompt(dialog)->isVisible()) << "empty again";
  });
  // Thirty pairs of parentheses around a 2 make 61 tokens, which are well formed but nested too
  // deeply for the preview, so a second prompt shows instead of the one for an empty expression.
  Tokens deep(30, leftParen_Token);
  deep.push_back(2);
  deep.insert(deep.end(), 30, rightParen_Token);
  Open(kCalculation, deep, [&](CCalcDialog& dialog) {
    EXPECT_TRUE(prompt(dialog)->isVisible());
    EXPECT_EQ(prompt(dialog)->text(), Win_LoadResourceString(kIDS_CalcPromptTooComplex));
    EXPECT_THAT(Test_LayoutFaults(&dialog), ::testing::IsEmpty());
    EXPECT_FALSE(dialog.PreviewButton()->isVisible());
  });
}

// The session keeps an array of enabling words, each of which governs a group of controls. The
// test compares the two after each change of the expression.
TEST_F(CalcDialogTest, TheEnablingWordsReachTheirControlsAndOKBecomesDefault) {
  struct Binding {
    int32_t word;
    std::vector<int32_t> ids;
  };
  // The digits are represented by four of their ten ids.
  const std::vector<Binding> bindings = {
      {kCalcEnable_Digits, {1080, 1081, 1085, 1089}},
      {kCalcEnable_Point, {kCalcID_Point}},
      {kCalcEnable_Operators, {1093, 1095, 1096, 1097}},
      {kCalcEnable_Minus, {kCalcID_Minus}},
      {kCalcEnable_RightParen, {kCalcID_RightParen}},
      {kCalcEnable_Operand, {kCalcID_LeftParen, kCalcID_ValuesMenu, kCalcID_Variable, kCalcID_FunctionsMenu}},
      {kCalcEnable_Unit, {kCalcID_UnitsMenu}},
      {kCalcEnable_Backspace, {kCalcID_Delete}},
      {kCalcEnable_Valid, {kWinID_OK}},
  };
  // Compares the controls with the session's words and so shows only that they agree. Which value
  // is right in a given state is left to the direct expectations below.
  const auto check = [&](CCalcDialog& dialog, const char* state) {
    for (const Binding& binding : bindings)
      for (const int32_t id : binding.ids)
        EXPECT_EQ(dialog.controlById(id)->isEnabled(), gCalcEditSession.enabling[binding.word] != 0)
            << state << ": word " << binding.word << " control " << id;
  };
  // Type 0 is a function, so that x can be typed as an operand.
  Open(0, {}, [&](CCalcDialog& dialog) {
    check(dialog, "empty");
    EXPECT_FALSE(dialog.controlById(kWinID_OK)->isEnabled());
    EXPECT_TRUE(dialog.controlById(kCalcID_Minus)->isEnabled()) << "a leading minus";
    EXPECT_FALSE(dialog.controlById(kCalcID_Plus)->isEnabled());
    // An open parenthesis and an operand are needed before the right parenthesis key makes sense.
    Type(dialog, "(2");
    check(dialog, "(2");
    EXPECT_TRUE(dialog.controlById(kCalcID_RightParen)->isEnabled());
    Type(dialog, "+");
    check(dialog, "(2+");
    Type(dialog, "x");
    check(dialog, "(2+x");
    // The closing parenthesis was never typed, yet (2+x is accepted.
    ASSERT_TRUE(dialog.controlById(kWinID_OK)->isEnabled());
    // Being default moves with the enabling, so that Enter ends the dialog with OK and not with
    // Cancel.
    EXPECT_TRUE(Key(dialog, kWinID_OK)->isDefault());
    EXPECT_FALSE(Key(dialog, kWinID_Cancel)->isDefault());
  });
}

// The result of each Open tells how the dialog was ended; a dialog that the action left open would
// also come back as cancelled, hence the check on visibility in the first case.
TEST_F(CalcDialogTest, EnterEndsWithOKOnlyWhileOKIsEnabledAndEscapeCancels) {
  int beeps = 0;
  // Counts the beeps by replacing the process-wide handler, which is put back at the end.
  const Port_BeepHandler previous = Port_SetBeepHandler([&beeps] { ++beeps; });
  EXPECT_EQ(Open(kCalculation, {plus_Token}, [&beeps](CCalcDialog& dialog) {
              EXPECT_FALSE(dialog.controlById(kWinID_OK)->isEnabled());
              // A lone plus has no operands, so OK is disabled and Enter gives one beep and
              // nothing else.
              Press(dialog, Qt::Key_Return);
              EXPECT_TRUE(dialog.isVisible()) << "an expression that does not compile keeps it open";
              EXPECT_EQ(beeps, 1);
              Press(dialog, Qt::Key_Escape);
            }),
            kIDCANCEL);
  // The keypad's Enter is a different Qt key from Return and has to be accepted as well.
  EXPECT_EQ(Open(kCalculation, {2}, [](CCalcDialog& dialog) { Press(dialog, Qt::Key_Enter, Qt::KeypadModifier); }),
            kIDOK);
  EXPECT_EQ(Open(kCalculation, {2}, [](CCalcDialog& dialog) { Press(dialog, Qt::Key_Escape); }), kIDCANCEL);
  Port_SetBeepHandler(previous);
}

TEST_F(CalcDialogTest, TheSelectAllAcceleratorSelectsTheWholeExpression) {
  // No other test in this fixture presses a Ctrl accelerator, and none but this one installs the
  // menu set, which is done before the dialog opens.
  ScratchMenuBar bar;
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  Open(kCalculation, {1, plus_Token, 2}, [](CCalcDialog& dialog) {
    Press(dialog, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(gCalcEditSession.selStart, 0);
    // The end is exclusive: three tokens are selected as 0 to 3.
    EXPECT_EQ(gCalcEditSession.selEnd, 3);
    Type(dialog, "5");
    EXPECT_EQ(Edited(), Tokens{5}) << "typing replaces the selection";
  });
}

TEST_F(CalcDialogTest, TheDividerStopsAtTheLeastHeightsAndThePaneKeepsItAfterAResize) {
  Open(kCalculation, {}, [](CCalcDialog& dialog) {
    QWidget* frame = dialog.controlById(kCalcID_PreviewFrame);
    QWidget* pane = dialog.controlById(kCalcID_Pane);
    // QRect::bottom() is the last row inside the rectangle, so this is one more than the rows
    // between the two. It is used only to be compared with itself after the drag.
    const int gap = pane->y() - frame->geometry().bottom();
    // Drag the divider to the window's top, then to its foot, by the mouse in the band
    // between them.
    QWindow* window = dialog.windowHandle();
    const int x = frame->geometry().center().x();
    // Goes through the window with real mouse events, so the press must land in the band between
    // the two parts; two pixels below the frame's last row does.
    const auto drag = [window, x](int from, int to) {
      QTest::mousePress(window, Qt::LeftButton, {}, QPoint(x, from));
      QTest::mouseMove(window, QPoint(x, to));
      QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(x, to));
    };
    drag(frame->geometry().bottom() + 2, 1);
    EXPECT_EQ(frame->height(), kCalcMinSplitHeight);
    EXPECT_EQ(pane->y() - frame->geometry().bottom(), gap) << "the pane followed";
    // The frame's bottom is read afresh, because the first drag has moved the divider.
    drag(frame->geometry().bottom() + 2, dialog.height() - 2);
    EXPECT_EQ(pane->height(), kCalcMinSplitHeight);
    // The return value is the distance really moved, which is nothing once the pane is at its
    // least height.
    EXPECT_EQ(dialog.MoveSplitter(10), 0) << "no further down";

    dialog.resize(dialog.width() + 40, dialog.height() + 60);
    // The window system may apply a resize later, so the size is waited for. The dialog opened at
    // its least size, hence the sum.
    QTRY_COMPARE(dialog.size(), dialog.MinTrackSize() + QSize(40, 60));
    EXPECT_GE(pane->height(), kCalcMinSplitHeight);
    // Shrinking back is the hard case: the divider was left at the very foot, and neither part may
    // fall below its least height when the 60 rows go away again.
    dialog.resize(dialog.MinTrackSize());
    QTRY_COMPARE(dialog.size(), dialog.MinTrackSize());
    EXPECT_GE(pane->height(), kCalcMinSplitHeight);
    EXPECT_GE(frame->height(), kCalcMinSplitHeight);
  });
}

// The user's whole road: New Calculation on a sketch with a measurement, "2*" typed, the
// measurement clicked in the sketch, OK; the calculation is made and undo removes it.
TEST_F(CalcDialogTest, NewCalculationWithATypedFactorAndAClickedMeasurement) {
  ShowView();
  // Painting comes first because the measurement's bounds are read next and are empty until it has
  // been drawn.
  view->viewport()->repaint();
  Select(length);  // offered in the Values menu
  const INT_Rect bounds = GObj_Deref(length)->bounds;
  ASSERT_LT(bounds.left, bounds.right) << "the measurement is drawn";
  // Worked out before the command starts, while the sketch is still free of the dialog.
  const QPoint measurement = InViewWindow(static_cast<INT_Coord>((bounds.left + bounds.right) / 2),
                                          static_cast<INT_Coord>((bounds.top + bounds.bottom) / 2));
  bool ran = false;
  // The dialog does not exist yet, so the shot has no context object; it fires in the dialog's
  // loop, which the command below starts. An ASSERT in it leaves just the lambda, which is why the
  // flag is checked afterwards.
  QTimer::singleShot(0, [&] {
    CCalcDialog* dialog = CCalcDialog::Current();
    ASSERT_NE(dialog, nullptr);
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Calculation"));
    Type(*dialog, "2*");
    // Hovering the Values menu's item of the measurement shows it highlighted in the sketch.
    UseMenu(*dialog, kCalcID_ValuesMenu, [this](CMfsMenu* menu) -> QAction* {
      QAction* item = nullptr;
      for (QAction* action : menu->actions())
        if (CalcEdit_GetMenuItemGObj(CMfsMenu::ItemId(action)) == length) item = action;
      // ASSERT returns without a value and cannot be used in a lambda that returns an action, so a
      // failed expectation is followed by a return of its own.
      EXPECT_NE(item, nullptr);
      if (!item) return nullptr;
      menu->setActiveAction(item);
      EXPECT_TRUE(GObj_Deref(length)->appearance & kGObjAppearance_Targeted);
      // With no item given back UseMenu presses Escape, so the hover highlights the measurement
      // without inserting it; the tokens below are still just 2 and times.
      return nullptr;
    });
    EXPECT_FALSE(GObj_Deref(length)->appearance & kGObjAppearance_Targeted) << "the menu closed";
    EXPECT_EQ(Edited(), (Tokens{2, times_Token}));
    // The closed menu hands the activation back through the window system.
    dialog->activateWindow();
    // The clicks in the sketch reach the calculator through this hook, so the test waits for it
    // before it moves the mouse.
    QTRY_VERIFY(dialog->HoldsMouseHook());

    // Moving first makes the measurement the tracked object; the click then adds it as a parent's
    // value.
    QTest::mouseMove(view->windowHandle(), measurement);
    EXPECT_EQ(BackTrack_TrackedObject(), length);
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, measurement);
    EXPECT_EQ(Edited(), (Tokens{2, times_Token, parentValue_Token}));
    ASSERT_TRUE(dialog->controlById(kWinID_OK)->isEnabled());
    QTest::mouseClick(Key(*dialog, kWinID_OK), Qt::LeftButton);
  });
  // Blocks until the shot above has ended the dialog with OK.
  UIC_Calculate_actionProc(0);
  ASSERT_TRUE(ran);
  EXPECT_EQ(CCalcDialog::Current(), nullptr);
  GObj calc = kNullMemRef;
  // Walks the sketch's list for the object that the command made, as the command does not return
  // it; the calculation's first parent must be the clicked measurement.
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == ExpressionKind) calc = g;
  ASSERT_NE(calc, kNullMemRef);
  EXPECT_EQ(GObj_GetParent(calc, 0), length);
  double value = 0, measured = 0;
  ASSERT_TRUE(Value_GetValue(calc, &value));
  ASSERT_TRUE(Value_GetValue(length, &measured));
  EXPECT_DOUBLE_EQ(value, 2 * measured);
  ASSERT_EQ(UndoRedoStep(1), 0);
  // The undone object can still be dereferenced: undo takes it off the sketch's list.
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(calc)));
}

// Pointing at a live reference to the measurement inside a caption, while the calculator
// is open, frames that reference in the view and hands the measurement over.
TEST_F(CalcDialogTest, HoveringALiveReferenceInACaptionFramesItInTheView) {
  // A copy of the renderers in force, put back after the command. The geometry renderers are
  // installed before the view is first painted, since this test compares real pixels.
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  ShowView();
  // A merged caption in the sketch's caption style, as the text tool makes it.
  TextIntrinsic intrinsic{};
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  ASSERT_LE(MFS_StreamIn(&intrinsic.root, "<H<T'see '><?0x1>>", &options), 1);
  TextType_GetStyle(&intrinsic.style, 1, sketch);
  intrinsic.left = 40;
  intrinsic.top = 120;
  // The caption's only provider is the measurement, which the reference in the streamed text
  // stands for.
  WebThread providers = kEmptyThread;
  ASSERT_TRUE(Web_AddCellToThread(&providers, length));
  uint16_t flags = 0;
  const GObj caption = GObj_CreateFromRelation(CompositeText_C, &intrinsic, providers, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(caption, kNullMemRef);
  GObj_constrain(caption, nullptr, 0);
  INT_Rect component{};
  // Component 2 is the reference; the words before it must not be hit by the mouse point computed
  // from this rectangle.
  ASSERT_EQ(MetaTextGObj_GetComponentRect(caption, 2, &component), 1);
  // The caption is new, so it has to be painted before the picture that the others are compared
  // with is taken.
  Sketch_InvalidateGObj(caption);
  view->viewport()->repaint();
  const QImage before = view->viewport()->grab().toImage();
  const QPoint on = InViewWindow(static_cast<INT_Coord>((component.left + component.right) / 2),
                                 static_cast<INT_Coord>((component.top + component.bottom) / 2));
  bool ran = false;
  QImage framed, after;
  QTimer::singleShot(0, [&] {
    CCalcDialog* dialog = CCalcDialog::Current();
    ASSERT_NE(dialog, nullptr);
    ran = true;
    QTRY_VERIFY(dialog->HoldsMouseHook());
    QTest::mouseMove(view->windowHandle(), on);
    // The measurement is tracked and not the caption under the mouse, and just one component of
    // the caption is targeted.
    EXPECT_EQ(BackTrack_TrackedObject(), length);
    EXPECT_EQ(MetaText_TargetedComponentCount(caption), 1);
    view->viewport()->repaint();
    framed = view->viewport()->grab().toImage();
    // A point near the view's far corner, clear of both the caption and the measurement.
    QTest::mouseMove(view->windowHandle(), InViewWindow(280, 190));
    EXPECT_EQ(MetaText_TargetedComponentCount(caption), 0) << "the frame goes with the mouse";
    view->viewport()->repaint();
    after = view->viewport()->grab().toImage();
    // Nothing is to be made here; cancelling lets the command return.
    dialog->reject();
  });
  UIC_Calculate_actionProc(0);
  // Put back before the ASSERT that follows, which could leave the test.
  OS_InstallKindRenderers(&previous);
  ASSERT_TRUE(ran);
  // The frame lies around the reference: some pixels of its rectangle changed, and went
  // back when the mouse left.
  const Win_Point topLeft = view->SketchToDevicePoint(MousePoint_Make(component.left, component.top));
  const Win_Point bottomRight = view->SketchToDevicePoint(MousePoint_Make(component.right, component.bottom));
  int changed = 0, restored = 0;
  // Covers the reference's rectangle and two more pixels on each side, where the frame may lie.
  // Both ends are included, so the width in pixels is right minus left plus 5.
  for (int y = topLeft.y - 2; y <= bottomRight.y + 2; ++y)
    for (int x = topLeft.x - 2; x <= bottomRight.x + 2; ++x) {
      // A pixel outside the picture is counted in neither sum, so the exact count below also
      // demands that the whole area lies in the view.
      if (!before.rect().contains(x, y)) continue;
      if (framed.pixel(x, y) != before.pixel(x, y)) ++changed;
      if (after.pixel(x, y) == before.pixel(x, y)) ++restored;
    }
  EXPECT_GT(changed, 10) << "the reference is drawn framed";
  // Each pixel must be as it was before: for a rectangle 20 wide and 10 high that makes 25 times
  // 15, or 375.
  EXPECT_EQ(restored, (bottomRight.x - topLeft.x + 5) * (bottomRight.y - topLeft.y + 5));
}

}  // namespace
