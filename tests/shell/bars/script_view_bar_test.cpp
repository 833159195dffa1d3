// The script view and its step list, driven through their widgets: the empty state and the
// script state, separator rows, the size buttons' repeat, the splitter's limits, stepping
// ended by hiding, the comment's changes, the cursors over givens, dragging a given (and
// stepping the reordered tool), and the formatting menu of a step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QFile>
#include <QPrinter>
#include <QTest>

#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "porvane/os/os_script_view.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_colors.h"
#include "port/front_end/script_view_window.h"
#include "scripts/script_view.h"
#include "select/selection.h"
#include "shell/bars/script_step_list.h"
#include "shell/bars/script_view_bar.h"
#include "support/layout_faults.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

const char* Test_PrivateFolder();

namespace {

// Runs a real script view on top of the playback fixture, which supplies the book and the sketch.
// Tests build a tool, show it, send events to the widgets and then check the view, the script and
// the core's state. Rows in the list count from 0 while statements count from 1, so row 5 is
// statement 6.
class ScriptViewBarTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    // State left by an earlier test is cleared before the new view is made. The fixed size matters
    // too, since several tests work with pixel distances.
    Port_ResetScriptView();
    view = std::make_unique<CScriptView>();
    view->setFloating(true);
    view->resize(260, 420);
    // Calls such as OS_ShowScriptView name no view, so this view has to be the registered
    // instance.
    ASSERT_EQ(CScriptView::Instance(), view.get());
  }
  // The script is let go while the view still exists, and the view is destroyed before the base
  // fixture is torn down.
  void TearDown() override {
    ScriptView_ShowScript(nullptr, nullptr);
    view.reset();
    PlaybackTest::TearDown();
  }

  // A tool of point givens (labels in order) and, over the first two, a segment, its
  // midpoint and a circle.
  Sketch* Tool(ScriptBuilder& tool, std::initializer_list<const char16_t*> labels) {
    std::vector<GObj> givens;
    for (const char16_t* label : labels) givens.push_back(tool.Given(Point_Genus, label));
    // The steps need two givens, so a tool with one label has givens only. The segment and the
    // circle both use the first two givens, in that order.
    if (givens.size() >= 2) {
      const GObj s = tool.Production(Segment_C, {givens[0], givens[1]});
      tool.Production(Midpoint_C, {s});
      tool.Production(Circle_C, {givens[0], givens[1]});
    }
    return tool.Finish();
  }
  // Waits until the view is on screen and its events are delivered, because row positions are read
  // from the laid-out list afterwards.
  void Show(Sketch* script) {
    ScriptView_ShowScript(script, book);
    OS_ShowScriptView(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QCoreApplication::processEvents();
  }
  QWidget* Control(int32_t id) const { return view->controlById(id); }
  CScriptStepListBox* List() const { return view->StepList(); }
  // The point is in viewport coordinates, so events that use it go to the list's viewport. It
  // changes when the list scrolls, so it is asked for anew at each use.
  QPoint RowCentre(int32_t row) const {
    return List()->visualRect(List()->model()->index(row, 0)).center();
  }
  // Returns a copy, so an order taken before a drag can be compared with the order after it.
  std::vector<GObj> GivenOrder(Sketch* script) const {
    std::vector<GObj> order;
    const GivenInfo* givens = Script_GetGivens(script);
    for (int32_t i = 0; i < script->numGivens; ++i) order.push_back(givens[i].gobj);
    return order;
  }

  // The step menu's answer: its Print item, as a click on it gives.
  static QAction* PrintItem(QMenu* menu, const QPoint&) {
    // An item without data reads as 0 here. If no item matches, the null answer stands for a menu
    // closed without a choice.
    for (QAction* item : menu->actions())
      if (item->data().toInt() == kStepMenu_Print) return item;
    return nullptr;
  }

  std::unique_ptr<CScriptView> view;
};

TEST_F(ScriptViewBarTest, NoScriptHidesTheViewAndShowingItAgainShowsTheHelpText) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Three Script"));
  // "Given:", A, B, the separator, "Steps:" and the three steps make 8.
  EXPECT_EQ(view->StatementCount(), 8);
  EXPECT_TRUE(List()->isVisible());
  EXPECT_FALSE(Control(kScriptView_HelpTextID)->isVisible());
  EXPECT_EQ(view->CommentEdit()->toPlainText(), QStringLiteral("Type your comments here."));

  ScriptView_ShowScript(nullptr, nullptr);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(OS_ScriptViewIsVisible(), 0);
  // Showing no script has hidden the view, so it must be shown again before the help text can be
  // seen.
  OS_ShowScriptView(1);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(Control(kScriptView_HelpTextID)->isVisible());
  EXPECT_TRUE(static_cast<QLabel*>(Control(kScriptView_HelpTextID))->text().startsWith("Choose a custom tool"));
  for (const int32_t id : {kScriptView_CommentID, kScriptView_StepListID, kScriptView_NextStepID,
                           kScriptView_LargerID, kScriptView_StatusID})
    EXPECT_FALSE(Control(id)->isVisible()) << id;
  EXPECT_TRUE(view->CommentEdit()->toPlainText().isEmpty());
}

TEST_F(ScriptViewBarTest, SeparatorRowsAreFourPixelsWithALineTwoBelowTheirTop) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  // Row 3 is the solid separator before "Steps:".
  const std::array<int32_t, 2> size = view->CalculateStepSize(3);
  EXPECT_EQ(size[1], kScriptView_SeparatorHeight);
  EXPECT_GT(view->CalculateStepSize(1)[1], kScriptView_SeparatorHeight);
  const QImage image = List()->viewport()->grab().toImage();
  const QRect row = List()->visualRect(List()->model()->index(3, 0));
  ASSERT_EQ(row.height(), 4);
  const int x = row.left() + 20;
  EXPECT_EQ(image.pixelColor(x, row.top() + 2), QColor(Qt::black));
  // The other three pixel rows must not be black, so the line is exactly one pixel thick.
  for (const int y : {row.top(), row.top() + 1, row.top() + 3})
    EXPECT_NE(image.pixelColor(x, y), QColor(Qt::black)) << y;
}

TEST_F(ScriptViewBarTest, HoldingPlusGrowsTheTextEachTickUntilTheCoresLimit) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  EXPECT_EQ(view->RepeatInterval(), kScriptView_RepeatMs);
  auto* larger = static_cast<QPushButton*>(Control(kScriptView_LargerID));
  const int32_t start = view->TextStyle().attr[kMFSStyle_Size];
  const int32_t rowHeight = view->CalculateStepSize(1)[1];

  QTest::mouseClick(larger, Qt::LeftButton);
  EXPECT_EQ(view->TextStyle().attr[kMFSStyle_Size], start + 1) << "a click is one point";
  // The tick is called directly, so the test need not wait for the repeat interval. The click has
  // already let the button up.
  view->OnTimer();
  EXPECT_EQ(view->TextStyle().attr[kMFSStyle_Size], start + 1) << "a tick with no button held does nothing";

  // Sets the down state without a mouse press, so no click adds a point: the two ticks alone take
  // the size from start + 1 to start + 3.
  larger->setDown(true);
  view->OnTimer();
  view->OnTimer();
  EXPECT_EQ(view->TextStyle().attr[kMFSStyle_Size], start + 3);
  EXPECT_GT(view->CalculateStepSize(1)[1], rowHeight) << "the rows are measured again";
  int32_t last = 0;
  // Ends at the first tick that leaves the size as it was. The bound of 400 keeps the test from
  // running forever, and if the size were still growing then, the check after the loop would fail.
  for (int tick = 0; tick < 400 && last != view->TextStyle().attr[kMFSStyle_Size]; ++tick) {
    last = view->TextStyle().attr[kMFSStyle_Size];
    view->OnTimer();
  }
  EXPECT_EQ(view->TextStyle().attr[kMFSStyle_Size], last) << "the size stops at the limit";
  // A copy is passed so that the view's own style stays untouched; the result 0 means that the
  // size did not change.
  MFS_Style probe = view->TextStyle();
  EXPECT_EQ(ScriptView_ChangeTextSize(&probe, 1), 0);
  larger->setDown(false);

  // Hidden, a held button changes nothing.
  auto* smaller = static_cast<QPushButton*>(Control(kScriptView_SmallerID));
  // The smaller button is used because the text is at its upper limit, where a tick for the larger
  // one would change nothing even in a visible view.
  smaller->setDown(true);
  view->hide();
  view->OnTimer();
  EXPECT_EQ(view->TextStyle().attr[kMFSStyle_Size], last);
  smaller->setDown(false);
}

TEST_F(ScriptViewBarTest, TheSplitterStopsWithTheCommentAt18AndTheListAt36Pixels) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  QWidget* surface = view->Surface();
  const QRect comment = view->CommentEdit()->geometry();
  const QRect list = List()->geometry();
  // QRect's bottom is the last row inside the rectangle, so bottom + 1 is the first free pixel and
  // bottom + 3 is the top of the list.
  ASSERT_EQ(list.top(), comment.bottom() + 1 + 2) << "the list starts 2 pixels below the comment";
  // The second of the two free pixel rows, so the press lands on the surface between the controls.
  const QPoint gap(comment.center().x(), comment.bottom() + 2);
  QTest::mousePress(surface, Qt::LeftButton, {}, gap);
  // 500 pixels is more than the whole view is high, so the limit decides where the splitter stops,
  // not the pointer.
  QTest::mouseMove(surface, gap - QPoint(0, 500));
  EXPECT_EQ(view->CommentEdit()->height(), kScriptView_MinCommentHeight);
  EXPECT_EQ(List()->geometry().bottom(), list.bottom()) << "the list's bottom stays";
  // Still the same drag: the button has stayed down since the first press, so the splitter goes
  // straight from one limit to the other.
  QTest::mouseMove(surface, gap + QPoint(0, 1000));
  EXPECT_EQ(List()->height(), kScriptView_MinListHeight);
  EXPECT_EQ(List()->geometry().top(), view->CommentEdit()->geometry().bottom() + 3);
  QTest::mouseRelease(surface, Qt::LeftButton, {}, gap + QPoint(0, 1000));
}

TEST_F(ScriptViewBarTest, AFloatingViewKeepsItsTemplateSizeAsItsMinimum) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  const QSize minimum = view->Surface()->minimumSize();
  // Asks for far less than the minimum, so the surface has to hold its own size.
  view->resize(10, 10);
  QCoreApplication::processEvents();
  EXPECT_GE(view->Surface()->width(), minimum.width());
  EXPECT_GE(view->Surface()->height(), minimum.height());
  // Growing from any edge lays the controls out by their anchors: the list takes the height
  // and the size buttons keep their distance to the bottom.
  QWidget* larger = Control(kScriptView_LargerID);
  // Measured after the shrink, so the 50 pixels added next are compared with the smallest layout.
  const int listHeight = List()->height();
  const int buttonGap = view->Surface()->height() - larger->geometry().bottom();
  view->resize(view->width() + 40, view->height() + 50);
  QCoreApplication::processEvents();
  EXPECT_EQ(List()->height(), listHeight + 50);
  EXPECT_EQ(view->Surface()->height() - larger->geometry().bottom(), buttonGap);
}

TEST_F(ScriptViewBarTest, ShowingAScriptLeavesItsBookUnchangedAndTypingChangesIt) {
  ScriptBuilder tool(u"Three");
  // Cleared before the tool is shown, so a mark seen afterwards comes from showing it or from
  // typing.
  Book_MarkModified(book, 0);
  Show(Tool(tool, {u"A", u"B"}));
  EXPECT_EQ(book->modified, 0) << "the view's own filling of the comment is no edit";
  view->CommentEdit()->setFocus();
  // Typing at the end keeps the default text, which the stored comment is expected to begin with.
  view->CommentEdit()->moveCursor(QTextCursor::End);
  QTest::keyClicks(view->CommentEdit(), QStringLiteral(" Two points."));
  EXPECT_EQ(book->modified, 1);
  // The core takes the typed comment when another script is shown.
  Sketch* script = ScriptView_GetShownScript();
  ScriptView_ShowScript(nullptr, nullptr);
  ASSERT_TRUE(script->comment);
  // No length is given, so the stored text is read up to its terminating zero.
  EXPECT_EQ(QString::fromUtf16(GMem_Ptr<const char16_t>(script->comment)),
            QStringLiteral("Type your comments here. Two points."));
}

TEST_F(ScriptViewBarTest, StepButtonsFollowTheStatusAndHidingTheViewEndsStepping) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  EXPECT_FALSE(Control(kScriptView_NextStepID)->isVisible());
  EXPECT_TRUE(Control(kScriptView_StatusID)->isVisible());
  EXPECT_FALSE(static_cast<QLabel*>(Control(kScriptView_StatusID))->text().isEmpty());
  Select(PointAt(0, 0));
  Select(PointAt(40, 0));
  // This call tells the view about the selection. The two points fit the givens A and B, so the
  // step buttons take the place of the status text.
  ScriptView_FrontmostSketchSelectionChanged();
  ASSERT_TRUE(Control(kScriptView_NextStepID)->isVisible());
  EXPECT_FALSE(Control(kScriptView_StatusID)->isVisible());
  QTest::mouseClick(Control(kScriptView_NextStepID), Qt::LeftButton);
  ASSERT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  // Hiding must end the stepping by itself; no other call is made before the state is read.
  view->hide();
  EXPECT_NE(ScriptView_GetState(), kScriptView_Stepping);
}

TEST_F(ScriptViewBarTest, EachStateShowsEveryTextWholeAtTheSmallestSizeAndNoControlCoversAnother) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  // Tests the current state at the normal size and then squeezed to the minimum. The name passed
  // in appears in the failure message, since four states share this code.
  const auto check = [&](const char* state) {
    for (const bool smallest : {false, true}) {
      if (smallest) view->resize(10, 10);
      QCoreApplication::processEvents();
      EXPECT_THAT(Test_LayoutFaults(view.get()), ::testing::IsEmpty()) << state << (smallest ? ", smallest" : "");
    }
    // Back to the fixture's size, because the next state is checked at that size first.
    view->resize(260, 420);
  };
  check("status");
  Select(PointAt(0, 0));
  Select(PointAt(40, 0));
  ScriptView_FrontmostSketchSelectionChanged();
  check("givens matched");
  QTest::mouseClick(Control(kScriptView_NextStepID), Qt::LeftButton);
  ASSERT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  check("stepping");
  ScriptView_ShowScript(nullptr, nullptr);
  OS_ShowScriptView(1);
  check("help text");
}

TEST_F(ScriptViewBarTest, AllStepsProducesEveryRemainingStep) {
  ScriptBuilder tool(u"Three");
  Sketch* script = Tool(tool, {u"A", u"B"});
  Show(script);
  Select(PointAt(0, 0));
  Select(PointAt(40, 0));
  ScriptView_FrontmostSketchSelectionChanged();
  QTest::mouseClick(Control(kScriptView_AllStepsID), Qt::LeftButton);
  // A next step equal to the object count is one past the last index, so nothing is left to
  // produce.
  EXPECT_EQ(ScriptView_GetNextStep(), script->sobjCount);
}

TEST_F(ScriptViewBarTest, OverAGivenTheCursorSaysWhetherItCanBeDragged) {
  // A single given has no other place to go and gets the plain object cursor; with two givens the
  // order can change, so the cursor offers a drag.
  struct Case {
    std::initializer_list<const char16_t*> givens;
    int32_t cursor;
  };
  for (const Case& c : {Case{{u"A"}, kCursor_ObjectRow}, Case{{u"A", u"B"}, kCursor_DraggableGiven}}) {
    ScriptBuilder tool(u"Tool");
    Show(Tool(tool, c.givens));
    QTest::mouseMove(List()->viewport(), RowCentre(1));
    // The cursor is asked for directly at the row's centre, so the result does not depend on a
    // cursor event arriving.
    EXPECT_TRUE(List()->OnSetCursor(RowCentre(1)));
    EXPECT_EQ(List()->LastCursorResource(), c.cursor) << c.givens.size() << " givens";
    // A header has no object.
    List()->OnSetCursor(RowCentre(0));
    EXPECT_EQ(List()->LastCursorResource(), 0);
    // Each pass starts with no script shown, before the next tool is built.
    ScriptView_ShowScript(nullptr, nullptr);
  }
}

TEST_F(ScriptViewBarTest, DraggingAGivenBelowTheLastStepMakesItTheLastGivenAndTheToolStepsSo) {
  ScriptBuilder tool(u"Three");
  Sketch* script = Tool(tool, {u"A", u"B", u"C"});
  const std::vector<GObj> before = GivenOrder(script);
  Book_MarkModified(book, 0);
  Show(script);
  // Rows: 0 "Given:", 1-3 A B C, 4 the separator, 5 "Steps:", 6-8 the steps.
  ASSERT_EQ(view->StatementCount(), 9);
  QWidget* viewport = List()->viewport();
  // Well below the last row: a drop outside the rows still counts and goes to the nearest place a
  // given may take.
  const QPoint below = RowCentre(8) + QPoint(0, 200);
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(1));
  EXPECT_TRUE(List()->IsDragging());
  // Row 1 is statement 2. A value of 0 means that no statement is bold.
  EXPECT_EQ(view->BoldStatement(), 2);
  QTest::mouseMove(viewport, RowCentre(7));
  // The pointer is over a step, where a given cannot go, so the mark is held at row 4, directly
  // after C in row 3.
  EXPECT_EQ(List()->InsertionRow(), 4) << "the mark shows after the last given";
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
  EXPECT_FALSE(List()->IsDragging());
  EXPECT_EQ(view->BoldStatement(), 0);
  EXPECT_EQ(List()->InsertionRow(), -1);
  // A moves from first to last: A, B, C becomes B, C, A.
  EXPECT_EQ(GivenOrder(script), (std::vector<GObj>{before[1], before[2], before[0]}));
  EXPECT_EQ(book->modified, 1);

  // The tool now takes A last: the first step joins the third selected point to the first.
  const GObj p = PointAt(0, 0), q = PointAt(40, 0), r = PointAt(80, 30);
  for (const GObj g : {p, q, r}) Select(g);
  ScriptView_FrontmostSketchSelectionChanged();
  QTest::mouseClick(Control(kScriptView_NextStepID), Qt::LeftButton);
  ASSERT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  GObj segment = kNullMemRef;
  // The script has a segment of its own, so the one produced by the step is looked up in the
  // sketch's list of objects.
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->relation == Segment_C) segment = g;
  ASSERT_NE(segment, kNullMemRef);
  // The segment was built on A and then B. The givens B, C, A took p, q, r in turn, so A is r and
  // B is p.
  EXPECT_EQ(GObj_GetParent(segment, 0), r);
  EXPECT_EQ(GObj_GetParent(segment, 1), p);
}

TEST_F(ScriptViewBarTest, DroppingAGivenUpAndOnItselfAndEscape) {
  ScriptBuilder tool(u"Three");
  Sketch* script = Tool(tool, {u"A", u"B", u"C"});
  const std::vector<GObj> before = GivenOrder(script);
  Show(script);
  QWidget* viewport = List()->viewport();
  // Onto itself: nothing.
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(2));
  // Released where it was pressed, so the order must stay as it is.
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(2));
  EXPECT_EQ(GivenOrder(script), before);
  // Escape cancels.
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(3));
  QTest::mouseMove(viewport, RowCentre(1));
  QTest::keyClick(List(), Qt::Key_Escape);
  EXPECT_FALSE(List()->IsDragging());
  EXPECT_EQ(view->BoldStatement(), 0);
  // The mouse button is still down after Escape. Its release over another row must not be taken as
  // a drop.
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(1));
  EXPECT_EQ(GivenOrder(script), before);
  // A right-click while a given is held opens no menu over the drag.
  int menus = 0;
  // Counts the menus and answers none, so a menu opened by mistake shows up in the count and
  // cannot stall the test.
  const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu*, const QPoint&) -> QAction* {
    ++menus;
    return nullptr;
  });
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(2));
  QTest::mouseClick(viewport, Qt::RightButton, {}, RowCentre(2));
  Port_SetMenuExecHandler(previous);
  EXPECT_EQ(menus, 0);
  // The second press during a drag must not trip an assertion either.
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  // Row 2 is statement 3, and it stays bold until the left button is released.
  EXPECT_EQ(view->BoldStatement(), 3) << "the held given stays bold";
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(2));
  EXPECT_EQ(view->BoldStatement(), 0);
  // C dropped on the header lands first.
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(3));
  QTest::mouseMove(viewport, RowCentre(0));
  // A given cannot stand above its header, so a drop on row 0 goes to the first place: A, B, C
  // becomes C, A, B.
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(0));
  EXPECT_EQ(GivenOrder(script), (std::vector<GObj>{before[2], before[0], before[1]}));
  // Nothing is selected yet: the status asks for the given now first.
  EXPECT_TRUE(static_cast<QLabel*>(Control(kScriptView_StatusID))->text().endsWith(QStringLiteral("Point C.")))
      << static_cast<QLabel*>(Control(kScriptView_StatusID))->text().toStdString();
}

TEST_F(ScriptViewBarTest, DraggingBelowTheRowsScrollsARowAtATimeAndGoesOnWhileThePointerRests) {
  ScriptBuilder tool(u"Many");
  // Thirty givens without labels and no steps: enough rows to overflow the view.
  for (int n = 0; n < 30; ++n) tool.Given(Point_Genus, nullptr);
  Show(tool.Finish());
  QScrollBar* bar = List()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 3) << "the rows do not fit";
  QWidget* viewport = List()->viewport();
  // Ten pixels below the visible area, so the list has to scroll to follow the pointer.
  const QPoint below(RowCentre(1).x(), viewport->height() + 10);
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(1));
  ASSERT_TRUE(List()->IsDragging());
  EXPECT_EQ(List()->DragTimerInterval(), kStepList_DragTimerMs);
  // However many moves arrive at once, the list scrolls one row.
  for (int n = 0; n < 10; ++n) QTest::mouseMove(viewport, below + QPoint(0, n));
  // Ten moves give one row, so the scrolling speed does not depend on how many mouse events
  // arrive.
  EXPECT_EQ(bar->value(), 1);
  // Resting there, the drag timer scrolls on.
  QTest::qWait(4 * kStepList_DragTimerMs);
  // The pointer has not moved since, and the wait of four intervals runs the event loop, so the
  // further rows come from the timer.
  EXPECT_GT(bar->value(), 1);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(1));
  // An interval of 0 means that the timer has stopped with the drag.
  EXPECT_EQ(List()->DragTimerInterval(), 0);
  const int top = bar->value();
  // Called directly, as a late tick would be; without a drag it must leave the list where it is.
  List()->OnDragTimer();
  EXPECT_EQ(bar->value(), top) << "no drag, no scrolling";
}

TEST_F(ScriptViewBarTest, DraggingAcrossTheAssumedSeparatorChangesTheGroup) {
  ScriptBuilder tool(u"Split");
  // The last argument puts A among the assumed givens; B and C are left as ordinary ones.
  const GObj a = tool.Given(Point_Genus, u"A", 1);
  const GObj b = tool.Given(Point_Genus, u"B");
  const GObj c = tool.Given(Point_Genus, u"C");
  tool.Production(Segment_C, {a, b});
  Sketch* script = tool.Finish();
  Show(script);
  // Rows: 0 "Assuming:", 1 A, 2 dotted, 3 "Given:", 4 B, 5 C, 6 solid, 7 "Steps:", 8 step.
  ASSERT_EQ(view->StatementCount(), 9);
  int32_t flips = 0;
  bool crossed = false;
  QWidget* viewport = List()->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(5));
  // Asked while C is held in row 5. The result is the row where it would be inserted, and row 1 is
  // A's place. Crossing into the other group counts as a flip of its own, so passing two givens
  // gives 3.
  EXPECT_EQ(List()->GetBestDropPosition(5, RowCentre(1), false, &flips, &crossed), 1);
  EXPECT_EQ(flips, 3) << "past B, into the assumed group, past A";
  EXPECT_TRUE(crossed);
  QTest::mouseMove(viewport, RowCentre(1));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(1));
  EXPECT_TRUE(GObj_GetAssumedFlag(c));
  // Both groups share one array with the assumed givens first, so C and A are now assumed and B is
  // the only ordinary given.
  EXPECT_EQ(GivenOrder(script), (std::vector<GObj>{c, a, b}));
  EXPECT_EQ(view->StatementCount(), ScriptView_GetStatementCount()) << "the list is refilled";
}

TEST_F(ScriptViewBarTest, TheStepMenuStoresSolidAsTwoAndShowsItChecked) {
  ScriptBuilder tool(u"Three");
  Sketch* script = Tool(tool, {u"A", u"B"});
  const GObj segment = Script_GetSObj(script, 2);
  // Starts from 0, which the menu does not show as solid, so the stored 2 is a visible change.
  GObj_Deref(segment)->stroke = 0;
  Book_MarkModified(book, 0);
  Show(script);
  QStringList shown;
  bool solidChecked = false;
  int menus = 0;
  const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
    ++menus;
    // The handler runs once for each menu opened, so the texts of the earlier one are dropped.
    shown.clear();
    QAction* solid = nullptr;
    for (QAction* item : menu->actions()) {
      shown << item->text();
      if (QMenu* sub = item->menu())
        for (QAction* inner : sub->actions())
          if (inner->data().toInt() == kStepMenu_Solid) {
            solid = inner;
            solidChecked = inner->isChecked();
          }
    }
    EXPECT_EQ(view->BoldStatement(), 6) << "the statement is bold while the menu is open";
    return solid;
  });
  // Row 4 is "Steps:", row 5 the first step: the segment.
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowCentre(4));
  EXPECT_EQ(menus, 0) << "a header row opens no menu";
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowCentre(5));
  EXPECT_EQ(menus, 1);
  EXPECT_FALSE(solidChecked);
  EXPECT_EQ(GObj_Deref(segment)->stroke, 2);
  EXPECT_EQ(book->modified, 1);
  EXPECT_EQ(view->BoldStatement(), 0);
  // Opened again on the same step: the check mark is read before the choice is applied, so it
  // shows the value stored the first time.
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowCentre(5));
  Port_SetMenuExecHandler(previous);
  EXPECT_EQ(menus, 2);
  EXPECT_TRUE(solidChecked);
  ASSERT_GE(shown.size(), 3);
  EXPECT_TRUE(shown.contains(QStringLiteral("&Print…")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Pa&ge Setup…")));
}

TEST_F(ScriptViewBarTest, PrintFromTheStepMenuPrintsTheShownScriptOnceTheMenuHasClosed) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  const QString pdf = QString::fromUtf8(Test_PrivateFolder()) + "/script-view.pdf";
  // Removes a file left by an earlier run, which would otherwise satisfy the check at the end.
  QFile::remove(pdf);
  int dialogs = 0;
  const Port_PrintDialogHandler previousDialog = Port_SetPrintDialogHandler([&](QPrinter* printer) {
    ++dialogs;
    EXPECT_EQ(view->BoldStatement(), 0) << "the menu has closed";
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return 1;
  });
  const Port_MenuExecHandler previousMenu = Port_SetMenuExecHandler(PrintItem);
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowCentre(1));
  // The choice only queues the printing. It runs when events are processed, so both handlers have
  // to stay in place until after that call.
  EXPECT_EQ(dialogs, 0);
  QCoreApplication::processEvents();
  Port_SetMenuExecHandler(previousMenu);
  Port_SetPrintDialogHandler(previousDialog);
  EXPECT_EQ(dialogs, 1);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A PDF file begins with these four characters, so real output was written and not just an empty
  // file.
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

// A script printed into a file that cannot be written says so and prints nothing.
TEST_F(ScriptViewBarTest, PrintIntoAFileThatCannotBeWrittenSaysSo) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  const QString pdf = QString::fromUtf8(Test_PrivateFolder()) + "/no-such-folder/script-view.pdf";
  const Port_PrintDialogHandler previousDialog = Port_SetPrintDialogHandler([&](QPrinter* printer) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The folder in this path does not exist, so the output file cannot be created.
    printer->setOutputFileName(pdf);
    return 1;
  });
  const Port_MenuExecHandler previousMenu = Port_SetMenuExecHandler(PrintItem);
  // Throws away earlier messages, so the single box counted below comes from the printing.
  TestReports_TakeMessageBoxes();
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowCentre(1));
  QCoreApplication::processEvents();
  Port_SetMenuExecHandler(previousMenu);
  Port_SetPrintDialogHandler(previousDialog);
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(QString::fromStdU16String(boxes[0].message).contains(QStringLiteral("no-such-folder/script-view.pdf")));
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ScriptViewBarTest, ATypedCommentOfAToolFolderToolWarnsOnceAndShowingItDoesNot) {
  ScriptBuilder tool(u"Folder");
  // No book is passed, which makes this a tool of the tool folder; the Show helper would have
  // passed the fixture's book.
  ScriptView_ShowScript(Tool(tool, {u"A", u"B"}), nullptr);
  OS_ShowScriptView(1);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "showing the tool changes nothing";
  view->CommentEdit()->setFocus();
  // Two keys mean two changes of the comment, yet just one warning may appear.
  QTest::keyClicks(view->CommentEdit(), QStringLiteral("ab"));
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "error 151, once per shown tool";
}

TEST_F(ScriptViewBarTest, TheCurrentStatementIsScrolledIntoView) {
  ScriptBuilder tool(u"Long");
  const GObj a = tool.Given(Point_Genus, u"A");
  const GObj b = tool.Given(Point_Genus, u"B");
  // Each step halves the last segment toward A.
  GObj end = b;
  // Each pass adds a segment and its midpoint, so there are 24 steps. With two headers, two givens
  // and the separator that makes 29 statements.
  for (int n = 0; n < 12; ++n) end = tool.Production(Midpoint_C, {tool.Production(Segment_C, {a, end})});
  Show(tool.Finish());
  // Statements count from 1 and rows from 0, hence the subtraction. The whole row must lie inside
  // the viewport; a row cut off at an edge does not count.
  const auto inView = [this](int32_t statement) {
    const QRect row = List()->visualRect(List()->model()->index(statement - 1, 0));
    return row.top() >= 0 && row.bottom() < List()->viewport()->height();
  };
  ASSERT_FALSE(inView(view->StatementCount())) << "the list is shorter than the script";
  // The second argument is the statement to bring into view, here the last one, which the check
  // before found out of sight.
  OS_ScriptView_SetSteps(0, view->StatementCount());
  EXPECT_TRUE(inView(view->StatementCount()));
  EXPECT_GT(List()->verticalScrollBar()->value(), 0);
  OS_ScriptView_SetSteps(0, 2);
  EXPECT_TRUE(inView(2));
  EXPECT_EQ(List()->verticalScrollBar()->value(), 0) << "near the top the list starts at its first row";
}

TEST_F(ScriptViewBarTest, EachStepMenuChoiceStoresItsValueAndOnlyStyleChangesMarkTheScript) {
  ScriptBuilder tool(u"Three");
  Sketch* script = Tool(tool, {u"A", u"B"});
  const GObj segment = Script_GetSObj(script, 2);
  Show(script);
  const OS_Color third = OS_GetColorMenuColors()[3];
  struct Case {
    int32_t id;
    int32_t GObjRecord::*field;  // none: the colour
    int32_t value;
    int marks;
  };
  const Case cases[] = {
      {kStepMenu_FirstWeight + 3, &GObjRecord::width, 3, 1},
      {kStepMenu_Dashed, &GObjRecord::stroke, 1, 1},
      {kStepMenu_FirstColor + 3, nullptr, 0, 1},
      {kStepMenu_FirstColor + 3, nullptr, 0, 0},  // the same colour again changes nothing
      {kStepMenu_Trace, &GObjRecord::traced, 1, 0},
      {kStepMenu_Trace, &GObjRecord::traced, 0, 0},
  };
  // Known starting values: the first Trace choice then switches tracing on, and the colour begins
  // at a different menu entry from the one chosen later.
  GObj_Deref(segment)->traced = 0;
  GObj_Deref(segment)->color = OS_GetColorMenuColors()[0];
  // The cases build on each other and must keep their order: the second colour choice finds the
  // colour already set, and the second Trace choice undoes the first.
  for (const Case& c : cases) {
    // Cleared in each pass, so a mark belongs to the current choice alone.
    Book_MarkModified(book, 0);
    bool found = false;
    const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
      // The choices sit partly in submenus, so the top menu and its direct submenus are all
      // searched.
      std::vector<QMenu*> menus{menu};
      for (QAction* item : menu->actions())
        if (item->menu()) menus.push_back(item->menu());
      for (QMenu* m : menus)
        for (QAction* item : m->actions())
          if (!item->menu() && item->data().toInt() == c.id) {
            found = true;
            return item;
          }
      return nullptr;
    });
    QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowCentre(5));
    Port_SetMenuExecHandler(previous);
    // Stops if the id is not in the menu, since a choice that was never made would otherwise look
    // like one without effect.
    ASSERT_TRUE(found) << c.id;
    if (c.field)
      EXPECT_EQ(GObj_Deref(segment)->*c.field, c.value) << c.id;
    else
      EXPECT_TRUE(OS_ColorsEqual(GObj_Deref(segment)->color, third)) << c.id;
    EXPECT_EQ(book->modified, c.marks) << c.id;
  }
}

TEST_F(ScriptViewBarTest, WhileSteppingPressingAStepShowsItsSketchObjectUntilRelease) {
  ScriptBuilder tool(u"Three");
  Show(Tool(tool, {u"A", u"B"}));
  Select(PointAt(0, 0));
  Select(PointAt(40, 0));
  ScriptView_FrontmostSketchSelectionChanged();
  QTest::mouseClick(Control(kScriptView_NextStepID), Qt::LeftButton);
  ASSERT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  GObj segment = kNullMemRef;
  // Finds the segment that the step has just added to the sketch; the one in the script is a
  // separate object.
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->relation == Segment_C) segment = g;
  ASSERT_NE(segment, kNullMemRef);
  QWidget* viewport = List()->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(5));
  // Only the targeted bit is tested, as the field can hold other flags too. The press sets the bit
  // and the release clears it.
  EXPECT_NE(GObj_Deref(segment)->appearance & kGObjAppearance_Targeted, 0);
  EXPECT_FALSE(List()->IsDragging()) << "a step is not dragged";
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(5));
  EXPECT_EQ(GObj_Deref(segment)->appearance & kGObjAppearance_Targeted, 0);
}

}  // namespace
