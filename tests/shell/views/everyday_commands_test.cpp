// Everyday commands as a person gives them, in the running program's main window: keys typed
// into the view, menus opened on the menu bar and their items clicked, tool-bar buttons
// pressed and held. Each command must reach its own command and the front sketch; an
// internal-error box (an assertion report) anywhere fails the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "books/book.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/modal_states.h"
#include "port/system/port_seams.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/dialogs/document_options_dialog.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "shell/dialogs/name_prompt_dialogs.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/app/splash_window.h"
#include "shell/dialogs/transform_dialog.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

// Delivers the input from inside an event loop, as the main loop delivers it, so that a menu,
// a dialog or a press-and-hold that runs a loop of its own is a nested loop as it is in the
// program (where the idle step does not run).
void Act(const std::function<void()>& input) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    input();
    loop.quit();
  });
  loop.exec();
}

// The kinds of the sketch's objects in list order.
std::vector<int32_t> Kinds(Sketch* sketch) {
  std::vector<int32_t> kinds;
  ActiveSketch active(sketch);
  for (GObj g = sketch->objectListHead; g != 0; g = GObj_Deref(g)->nextInSketch) kinds.push_back(GObj_Deref(g)->kind);
  return kinds;
}

void TypeKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Act([&] {
    if (key < 0x100) {
      QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    } else {
      // Keys without a character (the keyboard's Undo, Redo, Save, ...).
      QTest::sendKeyEvent(QTest::Press, target, static_cast<Qt::Key>(key), QString(), modifiers);
      QTest::sendKeyEvent(QTest::Release, target, static_cast<Qt::Key>(key), QString(), modifiers);
    }
  });
  RunFor(30);
}

// Runs the steps once a window of the type shows (as a person waits for a dialog); the steps
// must close it.
template <typename Window>
void WhenShown(bool* played, std::function<void(Window*)> steps) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, played, steps] {
    Window* window = Showing<Window>();
    if (!window) return;
    poll->stop();
    poll->deleteLater();
    *played = true;
    window->activateWindow();
    RunFor(30);
    steps(window);
  });
  poll->start();
}

int32_t SelectedCount(Sketch* sketch) {
  int32_t n = 0;
  for (GObj g = sketch->selectionHead; g != 0 && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) ++n;
  return n;
}

class EverydayCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-everyday");
    ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton")}));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    bar = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(bar, nullptr);
    RunFor(50);
  }
  void TearDown() override {
    RunFor(50);
    // An internal-error box anywhere in the session is a failure of the session.
    for (const RecordedAssertion& report : TestReports_TakeAssertions())
      ADD_FAILURE() << "internal-error box: " << report.message;
    Port_SetFileChooserHandler(nullptr);
    Port_SetLinkHandler(nullptr);
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  CFGXAppDoc* Document() const { return CFGXAppDoc::GetFrontDocument(); }
  Sketch* FrontSketch() const { return Document() ? Document()->GetFrontSketch() : nullptr; }
  QWidget* Client() const {
    CFGXView* view = Document() ? Document()->GetCurrentView() : nullptr;
    return view ? view->viewport() : nullptr;
  }

  void ClickTool(uint32_t id) {
    QToolButton* button = bar->GetButtonWidget(bar->CommandToIndex(id));
    ASSERT_NE(button, nullptr) << id;
    Act([&] { QTest::mouseClick(button, Qt::LeftButton); });
    RunFor(30);
  }
  void ClickIn(QPoint at) {
    Act([&] { QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at); });
    RunFor(30);
  }
  // A key typed where the keyboard focus is.
  void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TypeKey(QApplication::focusWidget() ? QApplication::focusWidget() : Client(), key, modifiers);
  }
  // Draws free points with the point tool and goes back to the arrow.
  void DrawPoints(std::initializer_list<QPoint> points) {
    ClickTool(34011);
    for (const QPoint& p : points) ClickIn(p);
    ClickTool(34008);
  }

  // The item of the menu bar's menu whose text (without its mnemonic mark) begins with the
  // words, after the menu was opened as a click on its title opens it.
  QAction* OpenMenuItem(const QString& menuTitle, const QString& item) {
    QMenuBar* menus = frame->menuBar();
    QAction* title = nullptr;
    for (QAction* action : menus->actions())
      if (action->menu() && action->text().remove(QLatin1Char('&')) == menuTitle) title = action;
    if (!title) return nullptr;
    Act([&] { QTest::mouseClick(menus, Qt::LeftButton, Qt::NoModifier, menus->actionGeometry(title).center()); });
    RunFor(50);
    openMenu = title->menu();
    // A submenu on the way ("Action Buttons/Link") opens as a click on its item opens it.
    const QStringList steps = item.split(QLatin1Char('/'));
    for (int i = 0; i < steps.size(); ++i) {
      QAction* found = nullptr;
      for (QAction* action : openMenu->actions())
        if (!found && !action->isSeparator() && ItemText(action).startsWith(steps[i])) found = action;
      if (!found || i + 1 == steps.size()) return found;
      if (!found->menu()) return nullptr;
      Act([&] { QTest::mouseClick(openMenu, Qt::LeftButton, Qt::NoModifier, openMenu->actionGeometry(found).center()); });
      RunFor(50);
      openMenu = found->menu();
    }
    return nullptr;
  }
  // An item's text as a person reads it: no mnemonic mark, no shortcut.
  static QString ItemText(const QAction* action) {
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  }
  void CloseMenu() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    openMenu = nullptr;
    RunFor(20);
  }
  // Clicks the item in its open menu.
  void ClickItem(QAction* action) {
    ASSERT_NE(openMenu, nullptr);
    ASSERT_TRUE(openMenu->isVisible());
    QMenu* menu = openMenu;
    openMenu = nullptr;
    Act([&] { QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center()); });
    RunFor(100);
  }
  void Choose(const QString& menuTitle, const QString& item) {
    QAction* action = OpenMenuItem(menuTitle, item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    ASSERT_TRUE(action->isEnabled()) << item.toStdString();
    ClickItem(action);
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* bar = nullptr;
  QMenu* openMenu = nullptr;
};

// Undo and redo from the keyboard: the frame's own keys and the keyboard's Undo and Redo
// keys. Ctrl+Y once toggled Trace on the selected point and Alt+Backspace animated it.
TEST_F(EverydayCommandsTest, UndoAndRedoKeysUndoAndRedo) {
  const QPoint at(150, 120);
  DrawPoints({at});
  ASSERT_EQ(Kinds(FrontSketch()).size(), 1u);
  ClickIn(QPoint(400, 300));
  ClickIn(at);  // selected, so that a Trace or Animate mistaken for Redo or Undo shows
  ASSERT_NE(FrontSketch()->selectionHead, 0);

  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    size_t objects;
  } keys[] = {
      {Qt::Key_Backspace, Qt::AltModifier, 0},
      {Qt::Key_Y, Qt::ControlModifier, 1},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0},
      {Qt::Key_Redo, Qt::NoModifier, 1},
      {Qt::Key_Undo, Qt::NoModifier, 0},
      {Qt::Key_Y, Qt::ControlModifier, 1},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
    Type(k.key, k.modifiers);
    EXPECT_EQ(Kinds(FrontSketch()).size(), k.objects);
    EXPECT_FALSE(gModalStates & MotionsRunning_Modality) << "nothing animates";
    if (k.objects) {
      ActiveSketch active(FrontSketch());
      EXPECT_EQ(GObj_Deref(FrontSketch()->objectListHead)->traced, 0) << "the point leaves no trace";
    }
  }
}

// A construction of thousands of objects goes and comes back whole: Select All and Clear take
// every object, Undo brings them all back and Redo takes them again, and closing the document
// disposes the sketch with everything in it, with no internal-error box on the way.
TEST_F(EverydayCommandsTest, ALargeConstructionClearsUndoesAndClosesWhole) {
  constexpr int kLinks = 1500;
  Sketch* sketch = FrontSketch();
  ASSERT_NE(sketch, nullptr);
  {
    // A chain as the construction commands make it: a segment to one of two ends from the
    // last midpoint, and its midpoint.
    ActiveSketch active(sketch);
    const auto make = [](int32_t relation, std::initializer_list<GObj> parentList) {
      WebThread parents = kEmptyThread;
      for (const GObj p : parentList) EXPECT_EQ(Web_AddCellToThread(&parents, p), 1);
      uint16_t flags = 0;
      const GObj g = GObj_CreateFromRelation(relation, nullptr, parents, kEmptyThread, 1, 0, &flags);
      EXPECT_NE(g, kNullMemRef);
      GObj_constrain(g, nullptr, 0);
      return g;
    };
    const auto point = [&](double x, double y) {
      const GObj p = make(Free_C, {});
      Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
      GObj_constrain(p, nullptr, 0);
      return p;
    };
    const GObj ends[2] = {point(500, 80), point(80, 400)};
    GObj last = point(300, 300);
    for (int i = 0; i < kLinks; ++i) last = make(Midpoint_C, {make(Segment_C, {last, ends[i % 2]})});
  }
  const std::vector<int32_t> built = Kinds(sketch);
  ASSERT_EQ(built.size(), 3u + 2u * kLinks);

  ClickIn(QPoint(600, 450));
  Type(Qt::Key_A, Qt::ControlModifier);  // Select All
  ASSERT_GT(SelectedCount(sketch), 0);
  Choose(QStringLiteral("Edit"), QStringLiteral("Clear"));
  EXPECT_TRUE(Kinds(sketch).empty()) << "Clear takes the whole construction";
  Type(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Kinds(sketch), built) << "Undo brings it all back in its order";
  Type(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(Kinds(sketch).empty()) << "Redo takes it again";
  Type(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Kinds(sketch), built);

  // Closed without saving, should it ask.
  const Port_MessageBoxHandler previous = Port_SetMessageBoxHandler([](const Port_MessageBoxRequest&) {
    return 8;  // No
  });
  Choose(QStringLiteral("File"), QStringLiteral("Close"));
  Port_SetMessageBoxHandler(previous);
  EXPECT_EQ(app.OpenDocumentCount(), 0);
}

// File > Save and Ctrl+S save whenever the book has changes: a new book (which asks for a
// name), a book saved under a name and changed again, and an opened book changed. Each save
// is read back by opening the file.
TEST_F(EverydayCommandsTest, SaveIsEnabledByChangesAndCtrlSWritesThem) {
  const QString path = QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/Documents/everyday-save.fgx");
  int prompts = 0;
  Port_SetFileChooserHandler([&](Port_FileChooserRequest& request) {
    ++prompts;
    request.chosen = {path.toStdU16String()};
    return 1;
  });
  const auto saveItemEnabled = [this] {
    QAction* save = OpenMenuItem(QStringLiteral("File"), QStringLiteral("Save"));
    const bool enabled = save && ItemText(save).remove(QChar(0x2026)) == QStringLiteral("Save") && save->isEnabled();
    CloseMenu();
    return enabled;
  };
  const auto reopen = [&] {
    Choose(QStringLiteral("File"), QStringLiteral("Close"));
    EXPECT_EQ(app.OpenDocumentCount(), 0) << "closed without a question: nothing was left unsaved";
    Choose(QStringLiteral("File"), QStringLiteral("Open"));
    return FrontSketch() ? Kinds(FrontSketch()).size() : 0u;
  };

  EXPECT_FALSE(saveItemEnabled()) << "a new book without changes";
  DrawPoints({QPoint(100, 100)});
  EXPECT_TRUE(saveItemEnabled()) << "a new book with a point";
  Type(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(prompts, 1) << "a new book asks for its name";
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_FALSE(saveItemEnabled()) << "saved";

  DrawPoints({QPoint(200, 100)});
  EXPECT_TRUE(saveItemEnabled()) << "changed after the save";
  Type(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(prompts, 1) << "a named book is saved in place";
  EXPECT_EQ(reopen(), 2u);
  EXPECT_EQ(prompts, 2);

  DrawPoints({QPoint(300, 100)});
  EXPECT_TRUE(saveItemEnabled()) << "an opened book changed";
  Type(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(reopen(), 3u);
}

// Keys typed into a dialog that takes clicks on the sketch behind it stay the dialog's:
// Ctrl+A selects the field's text, so that what is typed replaces it. The frame once took
// Ctrl+A for Select All on the sketch and the typing was appended.
TEST_F(EverydayCommandsTest, CtrlAInADialogFieldSelectsTheField) {
  const QPoint centre(200, 200), p(320, 200), empty(500, 400);
  DrawPoints({centre, p});
  ClickIn(empty);
  ClickIn(centre);
  Choose(QStringLiteral("Transform"), QStringLiteral("Mark Center"));
  ClickIn(empty);
  ClickIn(p);
  ASSERT_EQ(SelectedCount(FrontSketch()), 1);

  bool played = false;
  QString typed;
  int32_t selected = -1;
  WhenShown<CRotateDlg>(&played, [&](CRotateDlg* dialog) {
    auto* angle = qobject_cast<QLineEdit*>(dialog->controlById(1032));  // the angle field
    ASSERT_NE(angle, nullptr);
    angle->setFocus();
    Type(Qt::Key_A, Qt::ControlModifier);
    Act([&] { QTest::keyClicks(angle, QStringLiteral("30")); });
    RunFor(30);
    typed = angle->text();
    selected = SelectedCount(FrontSketch());
    Act([&] { QTest::mouseClick(dialog->controlById(kWinID_OK), Qt::LeftButton); });
  });
  Choose(QStringLiteral("Transform"), QStringLiteral("Rotate"));
  ASSERT_TRUE(played);
  EXPECT_EQ(typed.toStdString(), "30");
  EXPECT_EQ(selected, 1) << "the sketch behind kept its selection";
  EXPECT_EQ(Kinds(FrontSketch()).size(), 3u) << "the rotated image";
}

// File > Document Options opens on the list of pages.
TEST_F(EverydayCommandsTest, DocumentOptionsOpensOnThePages) {
  bool played = false, pages = false;
  WhenShown<CDocOptions>(&played, [&](CDocOptions* dialog) {
    pages = dialog->PagesView();
    Type(Qt::Key_Escape);
  });
  Choose(QStringLiteral("File"), QStringLiteral("Document Options"));
  ASSERT_TRUE(played);
  EXPECT_TRUE(pages);
}

// Create New Tool from the custom-tool button's press-and-hold menu records the selected
// construction, and the new tool, chosen with a click on the button, plays: a segment with
// its two points becomes a tool that draws a segment between two clicks.
TEST_F(EverydayCommandsTest, CreateNewToolFromTheButtonsMenuMakesAToolThatPlays) {
  const QPoint a(120, 200), b(260, 200);
  ClickTool(34013);  // the segment tool
  Act([&] { QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, a); });
  RunFor(30);
  for (const QPoint& at : {(a + b) / 2, b}) {
    Act([&] { QTest::mouseMove(Client(), at); });
    RunFor(30);
  }
  Act([&] { QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, b); });
  RunFor(50);
  ClickTool(34008);
  ASSERT_EQ(Kinds(FrontSketch()).size(), 3u);
  Type(Qt::Key_A, Qt::ControlModifier);  // Select All
  ASSERT_EQ(SelectedCount(FrontSketch()), 3);

  bool menuShown = false, named = false;
  WhenShown<QMenu>(&menuShown, [&](QMenu* menu) {
    QAction* create = nullptr;
    for (QAction* action : menu->actions())
      if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Create New Tool"))) create = action;
    ASSERT_NE(create, nullptr);
    WhenShown<CNameDialog>(&named, [](CNameDialog* dialog) {
      TypeKey(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Return);
    });
    Act([&] { QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(create).center()); });
  });
  QToolButton* custom = bar->GetButtonWidget(bar->CommandToIndex(34021));
  ASSERT_NE(custom, nullptr);
  Act([&] { QTest::mousePress(custom, Qt::LeftButton); });  // no tool yet: its menu opens at once
  EXPECT_TRUE(WaitFor([&] { return menuShown; }, 2000));
  RunFor(100);
  ASSERT_TRUE(named) << "the tool's name was asked";
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate) << "the tool in use stays";
  ClickTool(34021);  // a short click chooses the new tool
  ASSERT_EQ(gCurrentToolKind, kToolKind_Script);

  const QPoint c(120, 320), d(300, 340);
  for (const QPoint& at : {c, d}) {
    for (const QPoint& to : {at - QPoint(10, 10), at}) {
      Act([&] { QTest::mouseMove(Client(), to); });
      RunFor(30);
    }
    ClickIn(at);
  }
  EXPECT_EQ(Kinds(FrontSketch()).size(), 6u) << "two more points and their segment";
}

// Every Help item, the Help key and the start-up splash's Learning Center hot spot open their
// link, and one that cannot open says so in one message. They run with no sketch current
// while a front sketch exists, where the report once raised an internal-error box.
TEST_F(EverydayCommandsTest, HelpItemsAndTheLearningCenterSayWhenALinkCannotOpen) {
  Port_SetLinkHandler([](const std::u16string&) { return 1; });  // no browser opens anything
  QStringList items;
  ASSERT_NE(OpenMenuItem(QStringLiteral("Help"), QString()), nullptr);
  for (QAction* action : openMenu->actions())
    if (!action->isSeparator() && !action->menu()) items << ItemText(action).trimmed();
  CloseMenu();
  ASSERT_GE(items.size(), 5);
  for (const QString& item : items) {
    if (item.startsWith(QStringLiteral("About"))) continue;  // the about box opens no link
    SCOPED_TRACE(item.toStdString());
    Choose(QStringLiteral("Help"), item);
    EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "the link that did not open is reported";
  }

  Type(Qt::Key_F1);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "F1";

  OS_Splash_Show(frame, kSplashMode_StartUp);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  Act([&] { QTest::mouseClick(splash, Qt::LeftButton, Qt::NoModifier, QPoint(100, 325)); });
  RunFor(100);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "the Learning Center";
}

// Edit > Action Buttons > Link makes a link button, with nothing selected: its properties
// open, OK keeps the button, and Undo takes it away again.
TEST_F(EverydayCommandsTest, LinkMakesAButtonWithNothingSelected) {
  ASSERT_EQ(SelectedCount(FrontSketch()), 0);
  bool played = false;
  WhenShown<CPropDlg>(&played, [](CPropDlg* sheet) {
    Act([&] { QTest::mouseClick(sheet->Button(kWinID_OK), Qt::LeftButton); });
  });
  Choose(QStringLiteral("Edit"), QStringLiteral("Action Buttons/Link"));
  ASSERT_TRUE(played) << "the new button's properties";
  EXPECT_EQ(Kinds(FrontSketch()), std::vector<int32_t>{ActionKind});
  Type(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Kinds(FrontSketch()).empty()) << "one undo step";
}

// With two documents open side by side, each command reaches the document in front, and a
// click or a context menu in the other document's window brings that one to the front
// first: undo and redo keys, Create New Tool, Link, a context-menu command, Ctrl+S, the
// Help key and Close.
TEST_F(EverydayCommandsTest, WithTwoDocumentsEachCommandReachesTheFrontOne) {
  DrawPoints({QPoint(60, 60)});
  CFGXAppDoc* const first = Document();
  Type(Qt::Key_N, Qt::ControlModifier);
  RunFor(100);
  CFGXAppDoc* const second = Document();
  ASSERT_NE(second, first);
  const QPoint a(60, 200), b(200, 200);
  ClickTool(34013);  // the segment tool
  Act([&] { QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, a); });
  RunFor(30);
  for (const QPoint& at : {(a + b) / 2, b}) {
    Act([&] { QTest::mouseMove(Client(), at); });
    RunFor(30);
  }
  Act([&] { QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, b); });
  RunFor(50);
  ClickTool(34008);
  Choose(QStringLiteral("Window"), QStringLiteral("Tile"));
  const auto objects = [](CFGXAppDoc* document) { return Kinds(document->GetFrontSketch()).size(); };
  ASSERT_EQ(objects(first), 1u);
  ASSERT_EQ(objects(second), 3u);

  // Undo and redo keys act on the front document's own history.
  Type(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(objects(second), 0u);
  Type(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(Document(), first);
  Type(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(objects(second), 0u) << "the other document's redo stays there";
  Type(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(objects(first), 0u);
  Type(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(objects(first), 1u);

  // A click in the other window brings it to the front; its redo and its tools are its own.
  CFGXView* const view1 = first->GetCurrentView();
  CFGXView* const view2 = second->GetCurrentView();
  Act([&] { QTest::mouseClick(view2->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 400)); });
  RunFor(50);
  ASSERT_EQ(Document(), second);
  Type(Qt::Key_Redo);
  EXPECT_EQ(objects(second), 3u);
  EXPECT_EQ(objects(first), 1u);
  Type(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(SelectedCount(second->GetFrontSketch()), 3);
  QToolButton* custom = bar->GetButtonWidget(bar->CommandToIndex(34021));
  ASSERT_NE(custom, nullptr);
  // The custom-tool button's menu, as the press opens it: its items, and the one clicked.
  const auto customToolMenu = [&](const QString& click) {
    bool shown = false;
    QStringList items;
    WhenShown<QMenu>(&shown, [&](QMenu* menu) {
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        items << ItemText(action);
        if (!click.isEmpty() && ItemText(action).startsWith(click)) chosen = action;
      }
      if (!chosen) {
        menu->close();
        return;
      }
      Act([&] { QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center()); });
    });
    Act([&] { QTest::mousePress(custom, Qt::LeftButton); });
    EXPECT_TRUE(WaitFor([&] { return shown; }, 2000));
    RunFor(100);
    return items;
  };
  bool named = false;
  WhenShown<CNameDialog>(&named, [](CNameDialog* dialog) {
    TypeKey(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Return);
  });
  customToolMenu(QStringLiteral("Create New Tool"));
  ASSERT_TRUE(named);
  const QString documentTools = QStringLiteral("-- This Document --");
  EXPECT_TRUE(customToolMenu({}).contains(documentTools)) << "the new tool is the second document's";

  // Link makes its button in the front document.
  bool linked = false;
  WhenShown<CPropDlg>(&linked, [](CPropDlg* sheet) {
    Act([&] { QTest::mouseClick(sheet->Button(kWinID_OK), Qt::LeftButton); });
  });
  ClickIn(QPoint(300, 400));
  Choose(QStringLiteral("Edit"), QStringLiteral("Action Buttons/Link"));
  ASSERT_TRUE(linked);
  // The window manager gives the main window back its activation when the sheet closes
  // (the offscreen platform leaves none active).
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  EXPECT_EQ(objects(second), 4u);
  EXPECT_EQ(objects(first), 1u);

  // A context-menu command on the other window's point hides that point.
  Port_SetMenuExecHandler([](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* action : menu->actions())
      if (ItemText(action).startsWith(QStringLiteral("Hide"))) return action;
    return nullptr;
  });
  Act([&] { QTest::mouseClick(view1->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(60, 60)); });
  RunFor(50);
  Port_SetMenuExecHandler(nullptr);
  ASSERT_EQ(Document(), first);
  {
    ActiveSketch active(first->GetFrontSketch());
    EXPECT_EQ(GObj_Deref(first->GetFrontSketch()->objectListHead)->hidden, 1);
  }
  EXPECT_FALSE(customToolMenu({}).contains(documentTools)) << "the first document has no tools";

  // Ctrl+S saves the front document only; the Help key reports its link over it; Close
  // closes it without a question and leaves the other one in front with its history.
  const QString path = QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/Documents/two-first.fgx");
  int prompts = 0;
  Port_SetFileChooserHandler([&](Port_FileChooserRequest& request) {
    ++prompts;
    request.chosen = {path.toStdU16String()};
    return 1;
  });
  Type(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(Book_IsModified(first->GetBook()));
  EXPECT_TRUE(Book_IsModified(second->GetBook()));
  Port_SetLinkHandler([](const std::u16string&) { return 1; });
  Type(Qt::Key_F1);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "F1";
  Choose(QStringLiteral("File"), QStringLiteral("Close"));
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "nothing unsaved";
  ASSERT_EQ(app.OpenDocumentCount(), 1);
  ASSERT_EQ(Document(), second);
  Type(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(objects(second), 3u) << "the link button is taken away";
  // Documents open maximised again in the next session, which reads the window state this
  // one leaves in the profile.
  Act([&] { second->Frames().front()->showMaximized(); });
  RunFor(50);
  EXPECT_EQ(app.m_bMaximizeDocuments, 1);
}

}  // namespace
