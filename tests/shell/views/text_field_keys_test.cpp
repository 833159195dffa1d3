// Keys typed into the text fields of the main frame's bars and of the script view, as the
// window system delivers them to the frame's window: each field keeps its editing keys
// (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, its own undo and redo, Backspace, Delete, the arrows,
// Home and End) while the sketch behind, with objects selected and a parameter animating,
// keeps its objects, its selection and its undo list. A dialog that closes gives the
// keyboard back to the sketch, the menu bar lit after a menu keeps the arrows, and the
// calculator takes the letters an input method composes and Return only as its OK.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calc_edit.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "iterate/iterate_map.h"
#include "labels/label.h"
#include "mfs/mfs_stream.h"
#include "port/system/port_seams.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_script_view.h"
#include "scripts/script_view.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/bars/format_bar.h"
#include "shell/bars/motion_bar.h"
#include "shell/bars/script_view_bar.h"
#include "shell/controls/smart_edit.h"
#include "shell/dialogs/calculator_dialog.h"
#include "shell/dialogs/iterate_dialog.h"
#include "shell/dialogs/parameter_dialog.h"
#include "port/dialogs/dialog_template.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/core_fixture.h"
#include "support/kinds_fixture.h"
#include "support/main_window_driver.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

constexpr uint32_t kCustomToolButton = 34021;

// What a key that reached the sketch would change: its objects, its selection, its undo list.
struct SketchState {
  std::vector<std::pair<GObj, int32_t>> objects;
  std::vector<GObj> selection;
  MemRef undo = kNullMemRef;
  MemRef redo = kNullMemRef;
  bool operator==(const SketchState&) const = default;
  std::string Describe() const {
    return std::to_string(objects.size()) + " objects, " + std::to_string(selection.size()) + " selected, undo step " +
           std::to_string(undo) + ", redo step " + std::to_string(redo);
  }
};

SketchState StateOf(Sketch* sketch) {
  ActiveSketch active(sketch);
  SketchState state;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) state.objects.emplace_back(g, GObj_Deref(g)->kind);
  for (GObj g = sketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) state.selection.push_back(g);
  state.undo = sketch->undoHead;
  state.redo = sketch->redoHead;
  return state;
}

// The window the widget shows in: the frame's own, or a floating bar's.
QWindow* WindowOf(const QWidget* widget) { return widget->window()->windowHandle(); }

// A click as the window system delivers it: to the widget's window, at the point. A
// window manager activates the window clicked (the floating script view); the offscreen
// platform has none, so the click does it here.
void ClickAt(QWidget* widget, QPoint at) {
  QWidget* top = widget->window();
  if (!top->isActiveWindow()) {
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }
  QTest::mouseClick(WindowOf(widget), Qt::LeftButton, {}, widget->mapTo(top, at));
  RunFor(30);
}

// A key as the window system delivers it: to the window with the keyboard focus.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr) << "no window has the keyboard";
  QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
  RunFor(10);
}

void Type(const QString& text) {
  for (const QChar c : text) ASSERT_NO_FATAL_FAILURE(Key(c.unicode()));
}

class TextFieldKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-field-keys", frame, MainWindowWait::Active));
    RunFor(100);
    sketch = gFrontmostSketch;
    ASSERT_NE(sketch, nullptr);
  }
  void TearDown() override {
    Port_SetMenuExecHandler(nullptr);
    RunFor(50);
    for (const RecordedAssertion& report : TestReports_TakeAssertions())
      ADD_FAILURE() << "internal-error box: " << report.message;
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  GObj Caption() {
    ActiveSketch active(sketch);
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, "<T'Hello'>", &options), 1);
    intrinsic.style.attr[kMFSStyle_Font] = 1;
    intrinsic.style.attr[kMFSStyle_Size] = 12;
    intrinsic.left = 60;
    intrinsic.top = 60;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObj_Deref(g)->defined = 1;
    GObj_UpdateTextDimensions(g, 0);
    return g;
  }
  GObj PointAt(double x, double y) {
    ActiveSketch active(sketch);
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
    return g;
  }
  void SelectOnly(std::initializer_list<GObj> objects) {
    ActiveSketch active(sketch);
    DeselectAll();
    for (GObj g : objects) Select(g);
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  Sketch* sketch = nullptr;
};

// The issue's own case first: Backspace at the end of the Speed field of a parameter that
// animates once deleted the parameter and everything built on it.
TEST_F(TextFieldKeysTest, EveryFieldOfTheBarsAndTheScriptViewKeepsItsEditingKeys) {
  // A caption and a parameter selected (the format bar and the motion controller then take
  // typing), a point that is not (so that a Select All that leaks shows).
  const GObj caption = Caption();
  GObj param = kNullMemRef;
  {
    ActiveSketch active(sketch);
    param = TestParameter(ScalarParameter_Genus, 2);
  }
  PointAt(300, 200);
  SelectOnly({caption, param});

  // The bars as their menu commands show them; the parameter animates from the controller.
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Show Motion Controller"), 100));
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Show Text Palette"), 100));
  CMotionBar* motion = frame->MotionBar();
  CFormatBar* format = frame->FormatBar();
  ASSERT_TRUE(motion->isVisible());
  ASSERT_TRUE(format->isVisible());
  QToolButton* animate = motion->GetButtonWidget(motion->CommandToIndex(kMotionBar_AnimateID));
  ASSERT_NE(animate, nullptr);
  ClickAt(animate, animate->rect().center());
  RunFor(100);
  ASSERT_TRUE(gModalStates & MotionsRunning_Modality) << "the parameter animates";
  ASSERT_TRUE(motion->SpeedEdit()->isEnabled());
  ASSERT_TRUE(format->FontBox()->isEnabled()) << "the selected caption enables the format bar";

  // A tool's script shown, and the script view shown by its item in the custom tool menu.
  ScriptBuilder tool(u"Midpoint Tool");
  {
    const GObj a = tool.Given(Point_Genus, u"A");
    const GObj b = tool.Given(Point_Genus, u"B");
    tool.Production(Midpoint_C, {tool.Production(Segment_C, {a, b})});
    ActiveSketch active(sketch);
    ScriptView_ShowScript(tool.Finish(), CFGXAppDoc::GetFrontDocument()->GetBook());
  }
  auto* toolbox = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
  ASSERT_NE(toolbox, nullptr);
  int menus = 0;
  Port_SetMenuExecHandler([&menus](QMenu* menu, const QPoint&) -> QAction* {
    ++menus;
    for (QAction* action : menu->actions())
      if (PlainItemText(action->text()) == QStringLiteral("Show Script View")) return action;
    return nullptr;
  });
  QToolButton* custom = toolbox->GetButtonWidget(toolbox->CommandToIndex(kCustomToolButton));
  ASSERT_NE(custom, nullptr);
  QTest::mousePress(WindowOf(custom), Qt::LeftButton, {}, custom->mapTo(custom->window(), custom->rect().center()));
  ASSERT_TRUE(WaitFor([&] { return menus > 0; }, 2000));
  QTest::mouseRelease(WindowOf(custom), Qt::LeftButton, {}, custom->mapTo(custom->window(), custom->rect().center()));
  Port_SetMenuExecHandler(nullptr);
  RunFor(100);
  CScriptView* scriptView = frame->ScriptView();
  ASSERT_TRUE(scriptView->isVisible());
  ASSERT_TRUE(scriptView->CommentEdit()->isVisible());

  struct Field {
    const char* name;
    QWidget* widget;  // where the click goes
    std::function<QString()> text;
    bool arrowsOpenList;  // Up and Down open the box's list
    QPoint click;  // in the widget
  };
  const auto atEnd = [](const QWidget* w) { return QPoint(w->width() - 4, w->height() / 2); };
  const Field fields[] = {
      {"motion controller: Speed", motion->SpeedEdit(), [&] { return motion->SpeedEdit()->text(); }, false,
       atEnd(motion->SpeedEdit())},
      {"format bar: font", format->FontBox()->lineEdit(), [&] { return format->FontBox()->currentText(); }, true,
       atEnd(format->FontBox()->lineEdit())},
      {"format bar: size", format->SizeBox()->lineEdit(), [&] { return format->SizeBox()->currentText(); }, true,
       atEnd(format->SizeBox()->lineEdit())},
      {"script view: comment", scriptView->CommentEdit(),
       [&] { return scriptView->CommentEdit()->toPlainText(); }, false,
       scriptView->CommentEdit()->viewport()->geometry().center()},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    ASSERT_TRUE(field.widget->isVisible() && field.widget->isEnabled());
    // A click at the end of the field, as the user clicked after "1.0".
    ClickAt(field.widget, field.click);
    ASSERT_EQ(QApplication::focusWidget(), field.widget->focusProxy() ? field.widget->focusProxy() : field.widget)
        << "the click gave the field the keyboard: " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " window " << field.widget->window()->metaObject()->className() << " floating " << field.widget->window()->isWindow();
    EXPECT_EQ(QGuiApplication::focusWindow(), WindowOf(field.widget));
    const SketchState before = StateOf(sketch);
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("1234"));
    Key(Qt::Key_Left);
    Key(Qt::Key_Backspace);  // 124, before the 4
    Key(Qt::Key_Delete);     // 12
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);  // 2
    Key(Qt::Key_Right);
    Type(QStringLiteral("5"));
    if (!field.arrowsOpenList) {
      Key(Qt::Key_Up);
      Key(Qt::Key_Down);
    }
    Key(Qt::Key_End);
    EXPECT_EQ(field.text().toStdString(), "25");
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "25") << "Ctrl+C copied the field's text";
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_V, Qt::ControlModifier);  // 225
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text().toStdString(), "") << "Ctrl+X cut the field's text";
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text().toStdString(), "225");
    // The field's own undo and redo: Ctrl+Z takes back the typing, not a step of the sketch.
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.text().toStdString(), "225") << "Ctrl+Z undid the Backspace in the field";
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(field.text().toStdString(), "22") << "Ctrl+Shift+Z or Ctrl+Y redid it";
    if (field.arrowsOpenList) {
      auto* box = qobject_cast<QComboBox*>(field.widget->parentWidget());
      ASSERT_NE(box, nullptr);
      Key(Qt::Key_Down);
      EXPECT_TRUE(box->view()->isVisible()) << "Down opens the box's list";
      Key(Qt::Key_Escape);
      EXPECT_FALSE(box->view()->isVisible());
    }
    const SketchState after = StateOf(sketch);
    EXPECT_TRUE(after == before) << "the sketch's objects, selection and undo list stayed: " << after.Describe()
                                 << ", before " << before.Describe();
    EXPECT_TRUE(gModalStates & MotionsRunning_Modality) << "the parameter still animates";
  }
}

// The motion controller hands the keyboard back to the sketch, as its Escape and its
// buttons mean to: + then steps the selected parameter.
TEST_F(TextFieldKeysTest, AfterTheMotionControllerPlusStepsTheSelectedParameter) {
  GObj param = kNullMemRef;
  {
    ActiveSketch active(sketch);
    param = TestParameter(ScalarParameter_Genus, 2);
  }
  SelectOnly({param});
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Show Motion Controller"), 100));
  CMotionBar* motion = frame->MotionBar();
  const auto click = [&](int32_t id) {
    QToolButton* button = motion->GetButtonWidget(motion->CommandToIndex(static_cast<uint32_t>(id)));
    ASSERT_NE(button, nullptr);
    ClickAt(button, button->rect().center());
    RunFor(100);
  };
  CFGXView* view = CFGXAppDoc::GetFrontDocument()->GetCurrentView();
  ASSERT_NO_FATAL_FAILURE(click(kMotionBar_AnimateID));
  ASSERT_TRUE(gModalStates & MotionsRunning_Modality);
  EXPECT_EQ(QApplication::focusWidget(), view) << "after Animate";
  ClickAt(motion->SpeedEdit(), motion->SpeedEdit()->rect().center());
  ASSERT_EQ(QApplication::focusWidget(), motion->SpeedEdit());
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), view) << "after Escape in the Speed field";
  ASSERT_NO_FATAL_FAILURE(click(kMotionBar_StopID));
  ASSERT_FALSE(gModalStates & MotionsRunning_Modality);
  EXPECT_EQ(QApplication::focusWidget(), view) << "after Stop";
  double increment = 0;
  Param_GetAnimationDefaults(param, nullptr, nullptr, nullptr, nullptr, &increment, nullptr, nullptr, 0);
  const double before = Param_GetValue(param);
  Key(Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(Param_GetValue(param), before + increment);
}

// A dialog gives the keyboard back to the window it was opened over: after Iterate, + goes to
// the sketch and raises the depth of the iteration just made, which is the selection.
TEST_F(TextFieldKeysTest, AfterIterateClosesPlusRaisesTheDepthOfTheSelectedIteration) {
  const GObj p = PointAt(100, 120);
  const GObj q = PointAt(260, 120);
  SelectOnly({p, q});
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Segment"), 100));
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Midpoint"), 100));
  CFGXView* view = CFGXAppDoc::GetFrontDocument()->GetCurrentView();
  ASSERT_NE(view, nullptr);
  const auto inView = [view](INT_Coord x, INT_Coord y) {
    const Win_Point at = view->SketchToDevicePoint(MousePoint_Make(x, y));
    return QPoint(at.x, at.y);
  };
  ClickAt(view->viewport(), inView(300, 300));  // nothing there: nothing selected
  ClickAt(view->viewport(), inView(100, 120));
  ASSERT_EQ(StateOf(sketch).selection, std::vector<GObj>{p}) << "the click selected the point alone";

  bool opened = false;
  bool enabled = false;
  WhenOpen<CIterateDlg>(
      [&](CIterateDlg& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ClickAt(view->viewport(), inView(180, 120));  // the back-click on the midpoint
        QWidget* iterate = dialog.controlById(kWinID_OK);
        enabled = iterate && iterate->isEnabled();
        if (enabled) ClickAt(iterate, iterate->rect().center());
        if (dialog.isVisible()) dialog.reject();
      },
      &opened);
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Iterate"), 100));
  ASSERT_TRUE(opened);
  ASSERT_TRUE(enabled) << "the back-click gave the iteration its image";
  RunFor(100);

  GObj map = kNullMemRef;
  {
    ActiveSketch active(sketch);
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == MapKind) map = g;
  }
  ASSERT_NE(map, kNullMemRef) << "the iteration was made";
  {
    ActiveSketch active(sketch);
    const std::vector<GObj> selected = StateOf(sketch).selection;
    ASSERT_FALSE(selected.empty());
    for (const GObj g : selected) ASSERT_EQ(GObj_Deref(g)->kind, IterateImageKind) << "the iteration's images are selected";
  }
  const uint32_t depth = Map_Data(map)->depth;
  EXPECT_EQ(QGuiApplication::focusWindow(), frame->windowHandle()) << "the frame has the keyboard again";
  EXPECT_EQ(QApplication::focusWidget(), view);
  Key(Qt::Key_Plus);
  EXPECT_EQ(Map_Data(map)->depth, depth + 1);
}

// A menu closed with Escape leaves the menu bar lit in its keyboard mode: the arrows move
// between its titles there, and only once Escape leaves it do they nudge the selected point.
TEST_F(TextFieldKeysTest, TheMenuBarLitAfterEscapeKeepsTheArrowsUntilEscapeLeavesIt) {
  const GObj point = PointAt(200, 200);
  SelectOnly({point});
  RunFor(50);
  QMenuBar* menus = frame->menuBar();
  QAction* first = nullptr;
  for (QAction* title : menus->actions())
    if (!first && title->menu() && title->isVisible()) first = title;
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(WindowOf(menus), Qt::LeftButton, {}, menus->mapTo(frame, menus->actionGeometry(first).center()));
  RunFor(100);
  ASSERT_TRUE(first->menu()->isVisible());
  const SketchState before = StateOf(sketch);
  const INT_Rect at = GObj_Deref(point)->bounds;
  Key(Qt::Key_Escape);
  ASSERT_FALSE(first->menu()->isVisible());
  Key(Qt::Key_Right);
  RunFor(100);
  EXPECT_EQ(GObj_Deref(point)->bounds.left, at.left) << "Right went to the lit menu bar, not to the point";
  EXPECT_NE(menus->activeAction(), first) << "Right lit the next title";
  EXPECT_TRUE(StateOf(sketch) == before) << StateOf(sketch).Describe() << " before " << before.Describe();
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), CFGXAppDoc::GetFrontDocument()->GetCurrentView()) << "Escape left the menu bar";
  Key(Qt::Key_Right);
  RunFor(300);
  EXPECT_EQ(GObj_Deref(point)->bounds.left, at.left + 1) << "then Right nudged the point";
}

// A letter the input method composes (a dead key's accent, a script's own keyboard) arrives as
// its committed text, not as a key: the calculator takes it as typed, so that a value named
// with it can be typed by its name.
TEST_F(TextFieldKeysTest, TheCalculatorTakesALetterComposedByTheInputMethod) {
  // A parameter of value 2 made with Number > New Parameter, and named with the letter.
  bool made = false;
  WhenOpen<ParameterDlg>(
      [](ParameterDlg& dialog) {
        SmartEdit* value = dialog.ValueEdit();
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("2"));
        QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
      },
      &made);
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("New Parameter"), 200));
  ASSERT_TRUE(made);
  const GObj param = sketch->objectListTail;
  {
    ActiveSketch active(sketch);
    ASSERT_DOUBLE_EQ(Param_GetValue(param), 2);
    ASSERT_EQ(Label_SetUserLabelString(param, u"\u00e9", 1), 0);
  }
  bool opened = false;
  int32_t tokens = 0;
  WhenOpen<CCalcDialog>(
      [&](CCalcDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("3")));
        Key(Qt::Key_Asterisk);
        QObject* typing = QGuiApplication::focusObject();
        ASSERT_EQ(typing, dialog.Pane()) << "the expression pane has the keyboard";
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("\u00e9"));
        QCoreApplication::sendEvent(typing, &composed);
        RunFor(50);
        tokens = gCalcEditSession.tokenCount;
        Key(Qt::Key_Return);
      },
      &opened);
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Calculate"), 200));
  ASSERT_TRUE(opened);
  EXPECT_EQ(tokens, 3) << "3, times and the parameter";
  const GObj calculation = sketch->objectListTail;
  ASSERT_NE(calculation, param) << "the calculation was made";
  ASSERT_TRUE(Value_IsValueKind(calculation));
  EXPECT_DOUBLE_EQ(Value_Data(calculation)->value, 6);
}

// Return in the calculator is its OK: with nothing typed yet, or an expression that ends in
// an operator, it keeps the calculator open (it once closed it, dropping the typing, behind an
// internal-error box); once the expression is whole it makes the calculation.
TEST_F(TextFieldKeysTest, ReturnInTheCalculatorWaitsForAnExpressionThatCompiles) {
  int beeps = 0;
  const Port_BeepHandler previous = Port_SetBeepHandler([&beeps] { ++beeps; });
  bool opened = false;
  std::vector<bool> openAfterReturn;
  WhenOpen<CCalcDialog>(
      [&](CCalcDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Key(Qt::Key_Return);
        openAfterReturn.push_back(dialog.isVisible());
        ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("3")));
        Key(Qt::Key_Asterisk);
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        openAfterReturn.push_back(dialog.isVisible());
        ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("2")));
        Key(Qt::Key_Return);
        openAfterReturn.push_back(dialog.isVisible());
      },
      &opened);
  ASSERT_NO_FATAL_FAILURE(ChooseInAnyMenu(frame, QStringLiteral("Calculate"), 200));
  Port_SetBeepHandler(previous);
  ASSERT_TRUE(opened);
  EXPECT_EQ(openAfterReturn, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(beeps, 2);
  const GObj calculation = sketch->objectListTail;
  ASSERT_NE(calculation, kNullMemRef) << "the calculation was made";
  ASSERT_TRUE(Value_IsValueKind(calculation));
  EXPECT_DOUBLE_EQ(Value_Data(calculation)->value, 6);
}

}  // namespace
