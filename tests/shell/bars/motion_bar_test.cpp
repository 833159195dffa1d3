// The motion controller bar: the speed text of the core's range, the panes with nothing to
// move, a typed speed applied while typing (a range left as it was beeps and comes back), a
// spinner step, and the target menu of the objects that move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "port/front_end/bar_state.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_bars.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/views/main_frame.h"
#include "shell/bars/motion_bar.h"
#include "shell/controls/smart_edit.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"
#include "app/app_commands.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "labels/label.h"
#include "support/core_fixture.h"
#include "ui/motion_actions.h"
#include "ui/motion_controller.h"

namespace {

// Each end of the range gets decimals by its own size: 0.05 reads 0.050 beside a plain 2.5, and
// 0.00347 is rounded to 0.0035. Ends that read alike, such as 1.5 and 1.50005, give one value
// without the ellipsis, and a range of 0 to 0 gives an empty text.
TEST(MotionBarSpeedTextTest, DecimalsFollowTheSizeOfEachValue) {
  const struct {
    double lowest, highest;
    const char16_t* text;
  } cases[] = {
      {0.05, 2.5, u"0.050\u20262.5"}, {0.00347, 0.00347, u"0.0035"}, {1.5, 1.50005, u"1.5"},
      {0, 0, u""},                    {12, 30, u"12.0\u202630.0"},
  };
  for (const auto& c : cases) {
    const double range[2] = {c.lowest, c.highest};
    MotionBar_FormatSpeedRange(range);
    EXPECT_EQ(Port_GetMotionBarSpeedText(), std::u16string(c.text)) << c.lowest << " " << c.highest;
  }
  // The separator is a global, so it is put back for the tests that follow.
  const char saved = gDecimalSeparator;
  gDecimalSeparator = ',';
  const double range[2] = {0.05, 2.5};
  MotionBar_FormatSpeedRange(range);
  EXPECT_EQ(Port_GetMotionBarSpeedText(), u"0,050\u20262,5");
  gDecimalSeparator = saved;
}

// The bar of the main frame over a new document's sketch.
class MotionBarTest : public ::testing::Test {
 protected:
  // The instance name is set before InitInstance. Both the frame and the bar must be on screen
  // before a test sends them mouse and key events. The beep count starts last, so a beep during
  // start-up is not counted.
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-motion");
    ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton")}));
    frame = app.MainFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    bar = frame->MotionBar();
    ASSERT_NE(bar, nullptr);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    beeps = 0;
    // The handler holds this fixture's address, which is why TearDown puts the previous one back
    // first.
    previousBeep = Port_SetBeepHandler([this] { ++beeps; });
  }
  // Motions are stopped while the app and its front sketch still exist; only then does the app
  // exit.
  void TearDown() override {
    Port_SetBeepHandler(previousBeep);
    Sketch_activate(gFrontmostSketch, nullptr);
    UIC_StopGlobalSketchMotions_actionProc(0);
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }
  // A point of the front document's sketch.
  GObj FrontPoint(double x, double y) {
    // The creation call is given no sketch, so the front one is made active first.
    Sketch_activate(gFrontmostSketch, nullptr);
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    // An ASSERT cannot be used in a function that returns a value, so a failed creation is
    // reported with EXPECT.
    EXPECT_NE(g, kNullMemRef);
    Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
    return g;
  }
  double TargetSpeed() {
    // Only the low end of the range is returned. That is enough where a single point is the
    // target, as in the typing test.
    Sketch_activate(gFrontmostSketch, nullptr);
    double range[2] = {0, 0};
    int32_t adjustable = 0;
    EXPECT_TRUE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));
    return range[0];
  }
  void Refresh() {
    // Commands are brought up to date first, then waiting events are delivered, so that the bar's
    // states and texts can be read on return.
    UIC_UpdateStaleCommands();
    QCoreApplication::processEvents();
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  CMotionBar* bar = nullptr;
  int beeps = 0;
  Port_BeepHandler previousBeep;
};

TEST_F(MotionBarTest, WithNothingToMoveThePanesAreDisabledAndTheTargetIsNone) {
  Refresh();
  // (Pause follows the core's rule: it stays enabled while there is a sketch.)
  for (const int32_t id : {kMotionBar_AnimateID, kMotionBar_StopID, kMotionBar_ReverseID})
    EXPECT_FALSE(bar->GetButtonAction(bar->CommandToIndex(static_cast<uint32_t>(id)))->isEnabled()) << id;
  EXPECT_FALSE(bar->SpeedEdit()->isEnabled());
  EXPECT_TRUE(bar->SpeedEdit()->text().isEmpty());
  EXPECT_EQ(bar->TargetButton()->ChooseText(), QStringLiteral("Target: None"));
}

TEST_F(MotionBarTest, TypingASpeedAppliesItAndTheSpinnerStepsIt) {
  const GObj a = FrontPoint(10, 10);
  // Clears whatever is selected, so that the new point is the only target.
  DeselectAll();
  Select(a);
  Refresh();
  QAction* animate = bar->GetButtonAction(bar->CommandToIndex(kMotionBar_AnimateID));
  ASSERT_TRUE(animate->isEnabled());
  QTest::mouseClick(bar->widgetForAction(animate), Qt::LeftButton);
  Refresh();
  EXPECT_TRUE(bar->TargetButton()->ChooseText().startsWith(QStringLiteral("Target: ")));
  ASSERT_TRUE(bar->SpeedEdit()->isEnabled());

  // A speed applies while it is typed; 0 is no speed and changes nothing.
  SmartEdit* edit = bar->SpeedEdit();
  QTest::mouseClick(edit, Qt::LeftButton);
  // With all the text selected the key replaces it; otherwise the 3 would be added to the speed
  // already shown.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("3"));
  EXPECT_NEAR(TargetSpeed(), 3, 1e-9);
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("0"));
  EXPECT_NEAR(TargetSpeed(), 3, 1e-9);
  // Leaving with no speed in the field beeps and shows the speed again.
  QTest::keyClick(edit, Qt::Key_Return);
  // The count runs from SetUp, so 1 also shows that typing the 0 did not beep by itself.
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(edit->text(), QString::fromStdU16String(Port_GetMotionBarSpeedText()));
  EXPECT_EQ(edit->text(), QStringLiteral("3") + QLatin1Char(gDecimalSeparator) + QStringLiteral("0"));

  // One step of the spinner: faster by the cube root of two; letting go is no step.
  QTest::mousePress(bar->FasterButton(), Qt::LeftButton);
  QTest::mouseRelease(bar->FasterButton(), Qt::LeftButton);
  // 3 becomes about 3.78. A second step on the release would have given about 4.76.
  EXPECT_NEAR(TargetSpeed(), 3 * 1.2599210498949, 1e-6);
  QTest::mousePress(bar->SlowerButton(), Qt::LeftButton);
  QTest::mouseRelease(bar->SlowerButton(), Qt::LeftButton);
  EXPECT_NEAR(TargetSpeed(), 3, 1e-6);
}

TEST_F(MotionBarTest, TheTargetMenuListsShownMovingObjectsAndSelectsTheChoice) {
  const GObj a = FrontPoint(10, 10), b = FrontPoint(60, 20), c = FrontPoint(90, 40);
  DeselectAll();
  for (const GObj g : {a, b, c}) Select(g);
  Refresh();
  bar->OnPaneCommand(kMotionBar_AnimateID);
  // Hidden only after the motion has started, so this point moves with the others but is not
  // shown.
  GObj_Deref(b)->hidden = 1;
  DeselectAll();
  Refresh();
  char16_t name[40] = {};
  Label_GetName(c, 0, 0, name, 40, 1);
  std::vector<QString> listed;
  QPoint opened;
  // The handler answers in place of an open menu, so the test does not wait for a user. The action
  // it returns counts as the item chosen.
  const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu* menu, const QPoint& at) -> QAction* {
    opened = at;
    QAction* choice = nullptr;
    // Items without data are not objects and are passed over; the choice is found by the label of
    // the third point.
    for (QAction* item : menu->actions())
      if (item->data().isValid()) {
        listed.push_back(item->text());
        if (item->text() == QString::fromUtf16(name)) choice = item;
      }
    return choice;
  });
  bar->OnTargetMenu();
  Port_SetMenuExecHandler(previous);
  EXPECT_EQ(listed.size(), 2u) << "the hidden point is not listed";
  EXPECT_EQ(opened.y(), bar->TargetButton()->mapToGlobal(QPoint(0, 0)).y())
      << "the menu opens down from the button's top edge, over the button";
  Sketch_activate(gFrontmostSketch, nullptr);
  // Everything was deselected before the menu opened, so the one selected object comes from the
  // choice.
  EXPECT_EQ(Selection_Count(), 1);
  EXPECT_TRUE(GObj_IsSelected(c)) << "the choice becomes the target";
  EXPECT_EQ(bar->HighlightedObject(), kNullMemRef);
}

}  // namespace
