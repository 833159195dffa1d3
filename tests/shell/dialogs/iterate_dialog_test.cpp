// The Iterate dialog over the core's iteration: opened by the Iterate command for a point,
// a back-click makes the image and enables Iterate as the default button, the hover cursor
// marks clickable cells only, the menus show the record's states, keys pass their commands,
// a large table grows the dialog once, and pressing Iterate builds the map in the core.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "iterate/iterate_map.h"
#include "iterate/iterate_ui.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/input/os_cursors.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "shell/views/fgx_view.h"
#include "shell/dialogs/iterate_dialog.h"
#include "shell/views/main_frame.h"
#include "shell/controls/menu_button.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/view_document.h"
#include "ui/back_track.h"

namespace {

// The dialog with the commands it passes to the core written down.
class RecordingIterateDlg : public CIterateDlg {
 public:
  explicit RecordingIterateDlg(const Win_DialogRequest& request) : CIterateDlg(request) {}
  void ExecuteCommand(int32_t command) override {
    // The command is noted before the base class acts on it, so one that the core then ignores or
    // limits still appears in the list.
    commands.push_back(command);
    CIterateDlg::ExecuteCommand(command);
  }
  std::vector<int32_t> commands;
};

// The command under test builds its own dialog, so the fixture swaps in a maker for the recording
// kind and finds the dialog among the open windows. A real frame and view are shown because the
// clicks on the sketch go through them.
class IterateDlgTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // The preference is fixed for the test and restored in TearDown, so results do not depend on
    // the value that was stored.
    savedSamples = gPrefs.iterationSamples;
    gPrefs.iterationSamples = 100000;
    // The Iterate command now gets a recording dialog, which is also how Iterate below recognises
    // it. The maker has to pass on the help topic itself, or the topic check in the first test
    // would fail.
    previousMaker = Win_RegisterDialogMaker(kIterateDialogType, [](const Win_DialogRequest& request) {
      auto dialog = std::make_unique<RecordingIterateDlg>(request);
      dialog->SetHelpTopic(request.helpTopic);
      return std::unique_ptr<QDialog>(std::move(dialog));
    });
    // The frame takes the dialog's back-clicks from the sketch's view.
    frame = std::make_unique<CMainFrame>();
    frame->setGeometry(50, 50, 700, 500);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(frame.get());
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    // The scroll bars' thickness is added to the size, so they do not eat into the 200 by 150
    // pixels meant for the sketch.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->setGeometry(100, 150, 200 + bar, 150 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
  }
  void TearDown() override {
    Port_SetMenuExecHandler(previousMenu);
    Win_RegisterDialogMaker(kIterateDialogType, previousMaker);
    // The view was built on the document and goes first. The old main window is put back before
    // the frame is destroyed, so the global does not point at a dead widget.
    view.reset();
    document.reset();
    Win_SetMainWindow(previousMain);
    frame.reset();
    gPrefs.iterationSamples = savedSamples;
    // These globals are cleared so that nothing after this test takes its sketch for the frontmost
    // one.
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    gSketchIsFrontmost = 0;
    KindsTest::TearDown();
  }
  // Runs the Iterate command; the check gets the dialog once it shows and ends it.
  void Iterate(std::function<void(RecordingIterateDlg*)> check) {
    bool ran = false;
    // The poll is a std::function so that it can queue itself again. It refers to locals of this
    // method, which stay alive because the command does not return while the dialog is open.
    std::function<void()> poll;
    poll = [&] {
      RecordingIterateDlg* dialog = nullptr;
      // The command does not hand out its dialog, so it is looked for among the top-level widgets
      // by its type. Until it is visible, the search repeats after 5 milliseconds.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<RecordingIterateDlg*>(w); d && d->isVisible()) dialog = d;
      if (!dialog) {
        QTimer::singleShot(5, poll);
        return;
      }
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      check(dialog);
      // The command returns only when the dialog closes, so a check that leaves it open has it
      // cancelled here.
      if (dialog->isVisible()) dialog->reject();
    };
    // The timer is set before the command, because the command blocks: nothing after it would run
    // while the dialog is up.
    QTimer::singleShot(0, poll);
    UIC_Iterate_actionProc(0);
    EXPECT_TRUE(ran) << "the dialog opened";
  }
  void SelectOnly(std::initializer_list<GObj> objects) {
    // The old selection is dropped first, then the objects are selected in the order given.
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
  GObj LastMap() const {
    GObj found = kNullMemRef;
    // The walk goes through the whole list and keeps the latest match, so it gives the last map in
    // list order, or kNullMemRef when the sketch has none.
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == MapKind) found = g;
    return found;
  }
  // The first point of the table surface over a clickable cell, or (-1, -1).
  static QPoint ClickableCell(CIterateDlg* dialog) {
    QWidget* table = dialog->Table();
    // The scan goes row by row from the top in steps of 2 pixels, with HoverTable as the hit test.
    // It needs no knowledge of cell sizes.
    for (int y = 0; y < table->height(); y += 2)
      for (int x = 0; x < table->width(); x += 2)
        if (dialog->HoverTable(QPoint(x, y))) return QPoint(x, y);
    return QPoint(-1, -1);
  }
  static void MoveMouse(QWidget* widget, QPoint at) {
    // The event is built by hand with no button pressed and sent directly, so it does not depend
    // on the real pointer, and the widget has handled it when this method returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }
  // The actions of the next menu shown; it answers the action whose command is given.
  void AnswerMenu(int32_t command, std::vector<QAction*>* shown, std::vector<std::pair<QString, int>>* states) {
    previousMenu = Port_SetMenuExecHandler([=](QMenu* menu, const QPoint&) -> QAction* {
      QAction* answer = nullptr;
      // states describes the latest menu only, while shown keeps growing over several menus.
      states->clear();
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        shown->push_back(a);
        // The number adds 1 for enabled and 2 for checked: a heading gives 0, a plain item 1 and
        // the chosen option of a group 3.
        states->emplace_back(a->text(), (a->isEnabled() ? 1 : 0) | (a->isChecked() ? 2 : 0));
        // Menu data is the command number plus kIterateDlg_FirstMenuItem. A command of -1 picks
        // nothing; the test for zero or more keeps it from matching data one below the first item.
        if (a->data().toInt() == kIterateDlg_FirstMenuItem + command && command >= 0) answer = a;
      }
      return answer;
    });
  }

  // Where the sketch point shows in the view's window.
  QPoint InViewWindow(int x, int y) {
    // The conversion gives a position in the viewport. It is mapped on to the view because the
    // clicks are sent to the view's window, whose origin differs from the viewport's.
    const Win_Point p = view->SketchToDevicePoint(MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)));
    return view->viewport()->mapTo(view.get(), QPoint(p.x, p.y));
  }

  Win_DialogMaker previousMaker;
  Port_MenuExecHandler previousMenu;
  std::unique_ptr<CMainFrame> frame;
  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
  QWidget* previousMain = nullptr;
  int32_t savedSamples = 0;
};

TEST_F(IterateDlgTest, ABackClickedImageAndThePressOfIterateBuildTheIteration) {
  const GObj p = PointAt(20, 40);
  // The segment runs from (20, 40) to (60, 40), so the midpoint lies at (40, 40), the spot clicked
  // later.
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(60, 40)})});
  SelectOnly({p});
  Iterate([&](RecordingIterateDlg* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Iterate"));
    EXPECT_EQ(dialog->GetHelpTopic(), kIterateHelpTopic);
    ASSERT_NE(dialog->Table(), nullptr);
    ASSERT_NE(dialog->DisplayButton(), nullptr);
    ASSERT_NE(dialog->StructureButton(), nullptr);
    auto* ok = qobject_cast<QPushButton*>(dialog->controlById(kWinID_OK));
    auto* cancel = qobject_cast<QPushButton*>(dialog->controlById(kWinID_Cancel));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("Iterate"));
    EXPECT_FALSE(ok->isEnabled()) << "no image yet";

    // Hovering: the cursor picture over the image's cell, none over the pre-image's.
    const QPoint cell = ClickableCell(dialog);
    ASSERT_GE(cell.x(), 0) << "the image's cell can be clicked";
    // The expected cursor is loaded from the same resource. Hot spot and picture are compared
    // separately, since the two cursors are distinct objects.
    QCursor expected;
    ASSERT_TRUE(Win_CursorForResource(kIterateDlg_HoverCursor, &expected));
    MoveMouse(dialog->Table(), cell);
    // Qt sets this attribute when a widget has a cursor of its own and clears it on unsetCursor,
    // so it tells an own cursor from an inherited one.
    EXPECT_TRUE(dialog->Table()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(dialog->Table()->cursor().hotSpot(), expected.hotSpot());
    EXPECT_EQ(dialog->Table()->cursor().pixmap().toImage(), expected.pixmap().toImage());
    MoveMouse(dialog->Table(), QPoint(1, 1));
    EXPECT_FALSE(dialog->Table()->testAttribute(Qt::WA_SetCursor)) << "the header keeps the normal cursor";

    // The back-click: a click on the midpoint in the sketch's view.
    EXPECT_TRUE(dialog->HoldsMouseHook());
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, InViewWindow(40, 40));
    // The first entry of the first map is the image of p. It must be the very object clicked, not
    // just a point at the same place.
    EXPECT_EQ(dialog->Record()->UI()->mappings.at(0).at(0), mid);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ok->isDefault()) << "Iterate becomes the default button";
    EXPECT_FALSE(cancel->isDefault());

    // The Display menu shows the record and passes the chosen command.
    std::vector<QAction*> shown;
    std::vector<std::pair<QString, int>> states;
    // The answer is installed before the press, because Press opens the menu and the handler
    // replies within that call.
    AnswerMenu(kIterCmd_MoreIterations, &shown, &states);
    dialog->DisplayButton()->Press();
    // Separators are skipped, so six rows remain. Full Orbit has 3 because it is enabled and
    // checked; Final Iteration Only has 1 because it is enabled but not chosen.
    const std::vector<std::pair<QString, int>> display = {{"-- Iterations --", 0},
                                                          {"&Increase Iterations\t+", 1},
                                                          {"&Decrease Iterations\t-", 1},
                                                          {"-- Display As --", 0},
                                                          {"F&ull Orbit (All Iterations)", 3},
                                                          {"Fi&nal Iteration Only", 1}};
    ASSERT_EQ(states.size(), display.size());
    for (size_t i = 0; i < display.size(); ++i) {
      EXPECT_EQ(states[i].first, display[i].first) << i;
      EXPECT_EQ(states[i].second, display[i].second) << i;
    }
    // The menu's one increase leads to 4. The minus key then gives 3, and two presses of the
    // keypad plus give 5, the depth that the finished map must carry.
    EXPECT_EQ(dialog->Record()->controls[kIterCtl_Depth].Word(), 4u);

    QTest::keyClick(dialog->windowHandle(), '-');
    EXPECT_EQ(dialog->Record()->controls[kIterCtl_Depth].Word(), 3u);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(dialog->Record()->controls[kIterCtl_Depth].Word(), 5u);

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  });
  // The map is looked up after the command has returned, when the dialog is gone and the core has
  // built the iteration.
  const GObj map = LastMap();
  ASSERT_NE(map, kNullMemRef) << "the iteration was made";
  EXPECT_EQ(Map_Data(map)->depth, 5u);
}

TEST_F(IterateDlgTest, KeysPassTheirCommandsAndTheMenuDisablesIncreaseAtTheMaximum) {
  const GObj p = PointAt(0, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(8, 0)})});
  SelectOnly({p});
  Iterate([&](RecordingIterateDlg* dialog) {
    int32_t value = 0;
    // The click is made through the core and its value handed to the dialog, which gives the image
    // without depending on where the midpoint shows in the view.
    ASSERT_TRUE(BackTrack_ClickObject(mid, &value));
    dialog->ApplyWith(value);
    // Commands passed while the image was set up are dropped, so the list holds those of the keys
    // alone.
    dialog->commands.clear();
    QWindow* window = dialog->windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_Delete);
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Left);
    QTest::keyClick(window, Qt::Key_Right);
    QTest::keyClick(window, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(window, 'x');
    // In key order: Ctrl+A gives 0, Backspace and Delete both 17, the arrows 11 to 14 and the
    // keypad minus 8. Nine keys leave eight commands, because x has none.
    EXPECT_EQ(dialog->commands, (std::vector<int32_t>{0, 17, 17, 11, 12, 13, 14, 8})) << "x passes nothing";
    EXPECT_EQ(dialog->Record()->UI()->mapCount, 2) << "Ctrl+A added a map: the core allowed it";

    // At the maximum the menu item is disabled while + still passes its command.
    DlgItem& depth = dialog->Record()->controls[kIterCtl_Depth];
    // extra holds the largest depth the control allows. The record is changed directly, so
    // UpdateData must follow before the menu is read.
    depth.SetWord(static_cast<uint32_t>(depth.extra));
    dialog->UpdateData(false);
    std::vector<QAction*> shown;
    std::vector<std::pair<QString, int>> states;
    // With -1 the menu is only read: no action is chosen and the depth stays where it was put.
    AnswerMenu(-1, &shown, &states);
    dialog->DisplayButton()->Press();
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[1].second & 1, 0) << "Increase Iterations";
    EXPECT_EQ(states[2].second & 1, 1) << "Decrease Iterations";
    dialog->commands.clear();
    QTest::keyClick(window, '+');
    // The key takes another path than the menu: the command is still passed on, and the value
    // stays put because the core limits it.
    EXPECT_EQ(dialog->commands, std::vector<int32_t>{kIterCmd_MoreIterations});
    EXPECT_EQ(depth.Word(), static_cast<uint32_t>(depth.extra)) << "held at the maximum by the core";

    // The Structure menu: the heading, the two map commands and the option groups.
    AnswerMenu(-1, &shown, &states);
    dialog->StructureButton()->Press();
    ASSERT_EQ(states.size(), 10u);
    EXPECT_EQ(states[0], (std::pair<QString, int>{QStringLiteral("-- Mappings --"), 0}));
    EXPECT_EQ(states[2].first, QStringLiteral("Remove This &Map"));
    EXPECT_EQ(states[2].second & 1, 1) << "two maps: one can go";
  });
}

TEST_F(IterateDlgTest, ALargeTableGrowsTheDialogOnce) {
  std::vector<GObj> points;
  for (int i = 0; i < 12; ++i) points.push_back(PointAt(10.0 * i, 0));
  Build(Midpoint_C, {Build(Segment_C, {points[0], points[1]})});
  DeselectAll();
  // Twelve selected points give twelve rows, and the heading makes the thirteen that the
  // template's table cannot hold.
  for (GObj g : points) Select(g);
  Iterate([&](RecordingIterateDlg* dialog) {
    QWidget* table = dialog->Table();
    ASSERT_NE(table, nullptr);
    // The numbers are the table's place in dialog units. MapDialogRect turns them into pixels, so
    // the comparison holds for whatever font the dialog uses.
    const QRect templateTable = dialog->MapDialogRect(7, 7, 278, 72);
    EXPECT_GT(dialog->height(), dialog->TemplateSize().height()) << "thirteen rows do not fit";
    // Window and table must grow by the same number of pixels: if the table gains 60, so does the
    // dialog. A difference would leave a gap or cover the buttons.
    EXPECT_EQ(dialog->height() - dialog->TemplateSize().height(), table->height() - templateTable.height())
        << "the surface grew with the window";
    EXPECT_FALSE(dialog->FitTable()) << "once grown it fits";
    const QSize grown = dialog->size();
    // The repaint draws at once and processEvents then handles queued events, so a resize asked
    // for while drawing would show in the size compared next.
    table->repaint();
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), grown) << "drawing does not grow it again";
    // The button's distance from its template place must equal the table's growth, since it moves
    // with the bottom edge.
    EXPECT_EQ(dialog->controlById(kWinID_OK)->y() - dialog->MapDialogRect(247, 129, 38, 14).y(),
              table->height() - templateTable.height())
        << "the buttons moved down with the bottom edge";
  });
}

// The user clicks the sketch's points while the dialog is up: it opens beside them, not
// over them.
TEST_F(IterateDlgTest, TheDialogOpensBesideTheObjectsTheUserMustClick) {
  const GObj p = PointAt(150, 100);
  const GObj q = PointAt(190, 120);
  // The midpoint falls at (170, 110), which is the third position checked below.
  Build(Midpoint_C, {Build(Segment_C, {p, q})});
  SelectOnly({p});
  Iterate([&](RecordingIterateDlg* dialog) {
    // frameGeometry includes the title bar and borders and is in screen coordinates, so each point
    // is mapped from the view to the screen before the comparison.
    const QRect place = dialog->frameGeometry();
    for (const QPoint& at : {InViewWindow(150, 100), InViewWindow(190, 120), InViewWindow(170, 110)})
      EXPECT_FALSE(place.contains(view->mapToGlobal(at))) << at.x() << "," << at.y();
  });
}

}  // namespace
