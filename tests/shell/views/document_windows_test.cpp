// The document windows of the running program as a person meets them: the view's vertical
// scroll bar, the Window menu's list of open documents, and the front document after a
// message about a link that could not be opened. Everything goes through the main window
// with real clicks and menu items; an internal-error box fails the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "port/system/port_seams.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/documents/fgx_doc.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/views/child_frame.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

constexpr uint32_t kArrowTool = 34008;
constexpr uint32_t kPointTool = 34011;

class DocumentWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-document-windows", frame, MainWindowWait::Active));
    tools = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(tools, nullptr);
    RunFor(100);
  }
  void TearDown() override {
    RunFor(50);
    for (const RecordedAssertion& report : TestReports_TakeAssertions())
      ADD_FAILURE() << "internal-error box: " << report.message;
    Port_SetLinkHandler(nullptr);
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  static CFGXAppDoc* Front() { return CFGXAppDoc::GetFrontDocument(); }
  static CFGXView* FrontView() { return Front() ? Front()->GetCurrentView() : nullptr; }
  void Click(QPoint at) {
    QTest::mouseMove(FrontClient(), at);
    QTest::mouseClick(FrontClient(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  // A click on one of the bar's arrows (SC_ScrollBarAddLine or SC_ScrollBarSubLine).
  static void ClickArrow(QScrollBar* bar, QStyle::SubControl arrow) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->sliderPosition();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
    RunFor(60);
  }
  // The texts of the Window menu's items as it shows them when opened by a click on its title.
  QStringList WindowMenuItems() {
    QMenuBar* menus = frame->menuBar();
    QAction* title = nullptr;
    for (QAction* action : menus->actions())
      if (action->menu() && PlainItemText(action->text()) == QStringLiteral("Window")) title = action;
    if (!title) return {};
    QTest::mouseClick(menus, Qt::LeftButton, Qt::NoModifier, menus->actionGeometry(title).center());
    RunFor(100);
    QStringList items;
    for (QAction* action : title->menu()->actions())
      if (!action->isSeparator())
        items << (action->isChecked() ? QStringLiteral("* ") : QString()) + PlainItemText(action->text());
    title->menu()->close();
    RunFor(50);
    return items;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* tools = nullptr;
};

// The vertical bar scrolls by 8 pixels an arrow click, also when the whole sketch fits the
// window, and a Scroll button's move can be scrolled back with it.
TEST_F(DocumentWindowsTest, TheVerticalBarsArrowsScrollAndTakeAScrollButtonsMoveBack) {
  ClickTool(tools, kPointTool, 50);
  Click(QPoint(200, 60));
  ClickTool(tools, kArrowTool, 50);
  CFGXView* view = FrontView();
  ASSERT_NE(view, nullptr);
  QScrollBar* vertical = view->verticalScrollBar();
  const int32_t start = view->DrawWindow().originY;
  ClickArrow(vertical, QStyle::SC_ScrollBarAddLine);
  ClickArrow(vertical, QStyle::SC_ScrollBarAddLine);
  EXPECT_EQ(view->DrawWindow().originY, start + 16) << "two steps down";
  ClickArrow(vertical, QStyle::SC_ScrollBarSubLine);
  EXPECT_EQ(view->DrawWindow().originY, start + 8) << "one step up";
  ClickArrow(vertical, QStyle::SC_ScrollBarSubLine);
  ASSERT_EQ(view->DrawWindow().originY, start);

  // A Scroll button for the point (still selected): pressed, it brings the point to the
  // window's top left.
  bool sheet = false;
  WhenOpen<CPropDlg>([](CPropDlg& dialog) { QTest::mouseClick(dialog.Button(kWinID_OK), Qt::LeftButton); }, &sheet);
  Choose(frame, QStringLiteral("Edit"), QStringList{QStringLiteral("Action Buttons"), QStringLiteral("Scroll")}, 200);
  Sketch* sketch = Front()->GetFrontSketch();
  const GObj button = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(button)->kind, ActionKind);
  INT_Rect bounds{};
  {
    ActiveSketch active(sketch);
    bounds = GObj_Deref(button)->bounds;
  }
  Click(QPoint(8, 8));  // nothing selected
  const Win_Point face = view->SketchToDevicePoint(
      MousePoint_Make(static_cast<INT_Coord>(bounds.left + 15), static_cast<INT_Coord>((bounds.top + bounds.bottom) / 2)));
  Click(QPoint(face.x, face.y));
  ASSERT_TRUE(WaitFor([&] { return view->DrawWindow().originY == 60; }, 3000)) << view->DrawWindow().originY;
  EXPECT_EQ(view->DrawWindow().originX, 200);
  for (int i = 0; i < 8; ++i) ClickArrow(vertical, QStyle::SC_ScrollBarSubLine);
  EXPECT_EQ(view->DrawWindow().originY, 60 - 64) << "scrolled back past where it was";
  ClickArrow(vertical, QStyle::SC_ScrollBarAddLine);
  EXPECT_EQ(view->DrawWindow().originY, 60 - 56);
}

// The Window menu lists the open documents below Cascade and Tile, the front one checked,
// and choosing one brings its window to the front.
TEST_F(DocumentWindowsTest, TheWindowMenuListsTheDocumentsAndBringsTheChosenOneToTheFront) {
  CFGXAppDoc* const first = Front();
  Choose(frame, QStringLiteral("File"), QStringLiteral("New Sketch"), 200);
  CFGXAppDoc* const second = Front();
  ASSERT_NE(first, second);
  const QString firstTitle = first->Frames().front()->windowTitle();
  const QString secondTitle = second->Frames().front()->windowTitle();
  ASSERT_NE(firstTitle, secondTitle);
  EXPECT_EQ(WindowMenuItems(), (QStringList{QStringLiteral("Cascade"), QStringLiteral("Tile"), "1 " + firstTitle,
                                            "* 2 " + secondTitle}));

  Choose(frame, QStringLiteral("Window"), "1 " + firstTitle, 200);
  EXPECT_EQ(Front(), first);
  EXPECT_EQ(frame->MdiArea()->activeSubWindow(), first->Frames().front());
  EXPECT_EQ(WindowMenuItems(), (QStringList{QStringLiteral("Cascade"), QStringLiteral("Tile"), "* 1 " + firstTitle,
                                            "2 " + secondTitle}))
      << "listed once, whatever times the menu opened";

  // A minimised window comes back when chosen.
  second->Frames().front()->showMinimized();
  RunFor(100);
  Choose(frame, QStringLiteral("Window"), "2 " + secondTitle, 200);
  EXPECT_EQ(Front(), second);
  EXPECT_FALSE(second->Frames().front()->isMinimized());
}

// A link whose opener fails says so, and the document in front stays in front.
TEST_F(DocumentWindowsTest, AFailedLinkLeavesTheFrontDocumentInFront) {
  Choose(frame, QStringLiteral("File"), QStringLiteral("New Sketch"), 200);
  Choose(frame, QStringLiteral("Window"), QStringLiteral("Tile"), 200);
  CFGXAppDoc* const front = Front();
  ClickTool(tools, kPointTool, 50);
  Click(QPoint(40, 40));
  ClickTool(tools, kArrowTool, 50);
  ASSERT_EQ(Front(), front);
  QWidget* const keys = QApplication::focusWidget();
  ASSERT_TRUE(keys && FrontView()->isAncestorOf(keys)) << "the keys go to its view";

  Port_SetLinkHandler([](const std::u16string&) { return 1; });
  Choose(frame, QStringLiteral("Help"), QStringLiteral("Report a Bug"), 200);
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QString::fromStdU16String(boxes[0].message), QStringLiteral("That URL cannot be opened in a browser."));
  RunFor(100);
  EXPECT_EQ(Front(), front);
  EXPECT_EQ(frame->MdiArea()->activeSubWindow(), front->Frames().front());
  EXPECT_EQ(QApplication::focusWidget(), keys) << "the keys still go to its view";
}

// A session that ends with its windows restored (Tile clears "documents open maximised")
// starts the next one with its first document restored, at a size to work in, not a sliver.
TEST(DocumentWindowsStartTest, AfterARestoredSessionTheFirstDocumentOpensAtAWorkingSize) {
  {
    CFGXApp first;
    CMainFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(first, "instance-restored-start", frame, MainWindowWait::Exposed));
    RunFor(100);
    Choose(frame, QStringLiteral("Window"), QStringLiteral("Tile"), 200);
    first.ExitInstance();
  }
  CFGXApp app;
  CMainFrame* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-restored-start", frame, MainWindowWait::Exposed));
  RunFor(200);
  ASSERT_NE(CFGXAppDoc::GetFrontDocument(), nullptr);
  const CChildFrame* document = CFGXAppDoc::GetFrontDocument()->Frames().front();
  const QSize area = frame->MdiArea()->viewport()->size();
  EXPECT_FALSE(document->isMaximized());
  EXPECT_GE(document->width(), area.width() / 2) << document->width() << " of " << area.width();
  EXPECT_GE(document->height(), area.height() / 2) << document->height() << " of " << area.height();
  EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(document->geometry())) << "inside the document area";
  for (const RecordedAssertion& report : TestReports_TakeAssertions()) ADD_FAILURE() << "internal-error box: " << report.message;
  app.ExitInstance();
  CFGXApp::SetInstanceName({});
}

}  // namespace
