// The Motion Controller's portable side: its pane table, the actions of its button panes on
// the frontmost sketch, the objects its target menu lists, the description of its target
// and showing or hiding the bar.
#include "ui/motion_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_commands.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "mfs/mfs_node.h"
#include "port/front_end/bar_state.h"
#include "porvane/modal_states.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/selection_cache.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"
#include "ui/motion.h"
#include "ui/motion_actions.h"
#include "ui/motion_commands.h"

namespace {

// Sends pane actions through MotionController_DoPaneAction and checks the sketch's motion list,
// the modal bits, the selection and the speed range they lead to. The panes work on the selection,
// so Animate selects one object alone before it acts, and tests that need an empty selection must
// deselect again afterwards. The pane table is global: SetUp enables the panes because acting on a
// disabled one raises an assertion, and TearDown disables them after stopping the motions.
class MotionControllerTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gSketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    for (auto& pane : gMotionControllerPanes) pane.state = kMotionPane_Enabled;
  }
  void TearDown() override {
    UIC_StopGlobalSketchMotions_actionProc(0);
    for (auto& pane : gMotionControllerPanes) pane.state = kMotionPane_Disabled;
    KindsTest::TearDown();
  }
  int32_t Scheduled() const {
    int32_t n = 0;
    for (MotionRef m = sketch->motion.motionList; m; m = Motion_Deref(m)->next) ++n;
    return n;
  }
  // Animates the object alone through the Animate pane.
  void Animate(GObj g) {
    DeselectAll();
    Select(g);
    MotionController_DoPaneAction(kMotionPane_Animate);
  }
};

TEST_F(MotionControllerTest, ThePaneTableHoldsEachPanesKind) {
  const int32_t kinds[kMotionPaneCount] = {0, 0, 0, 1, 1, 3, 2, 0};
  for (int32_t pane = 0; pane < kMotionPaneCount; ++pane) EXPECT_EQ(gMotionControllerPanes[pane].kind, kinds[pane]);
  EXPECT_EQ(UIC_GetMotionControllerPaneState(kMotionPane_Stop), kMotionPane_Enabled) << "the appearance's table";
}

TEST_F(MotionControllerTest, AnimateResumesFirstAndStopWithoutSelectionSelectsWhatMoved) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 50);
  Animate(a);
  ASSERT_EQ(Scheduled(), 1);
  ASSERT_TRUE(gModalStates & MotionsRunning_Modality);
  MotionController_DoPaneAction(kMotionPane_PauseResume);
  ASSERT_TRUE(gModalStates & MotionsPaused_Modality);
  // The first motion was only paused, so resuming brings it back and the new one makes two.
  Animate(b);
  EXPECT_FALSE(gModalStates & MotionsPaused_Modality) << "animate while paused resumes first";
  EXPECT_EQ(Scheduled(), 2);
  EXPECT_NE(sketch->undoHead, kNullMemRef) << "the animation is an undo step";

  // Animate left b selected, and Stop selects what moved only when it finds the selection empty.
  DeselectAll();
  MotionController_DoPaneAction(kMotionPane_Stop);
  EXPECT_EQ(Scheduled(), 0);
  EXPECT_TRUE(GObj_IsSelected(a));
  EXPECT_TRUE(GObj_IsSelected(b)) << "stop with nothing selected selects what moved";
}

TEST_F(MotionControllerTest, TheTargetMenuListsOnlyShownDefinedMovingObjects) {
  WebThread none = MotionController_GetMotionObjects();
  EXPECT_EQ(none, kEmptyThread) << "nothing when no motion runs";
  const GObj a = PointAt(10, 10), b = PointAt(50, 50), c = PointAt(80, 80);
  for (GObj g : {a, b, c}) Animate(g);
  // Three motions run, but b is now hidden and c is undefined below, so each of the two conditions
  // removes one object and a remains.
  GObj_alterVisibility(b, 1, 0);
  GObj_Deref(c)->defined = 0;
  WebThread listed = MotionController_GetMotionObjects();
  EXPECT_EQ(TestCells(listed), std::vector<GObj>{a});
  Web_DisposeThread(&listed);
  // Defined again so that teardown meets the object as it was built.
  GObj_Deref(c)->defined = 1;
}

TEST_F(MotionControllerTest, TheTargetIsTheSelectedObjectOrItsGenus) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 50);
  DeselectAll();
  // Run after each change of selection and before the description is asked for, so that the
  // description reflects the new selection.
  ObjSelection_appProc_initialize();
  EXPECT_EQ(MotionController_GetTargetDescription(1), kNullMemRef) << "no selection, no target";
  Select(a);
  ObjSelection_appProc_initialize();
  const MemRef one = MotionController_GetTargetDescription(1);
  ASSERT_NE(one, kNullMemRef);
  const std::string text = MFS_PlainText(one);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the object's own name open.
  EXPECT_EQ(text.rfind(" Target: ", 0), 0u) << text;
  // The description belongs to the caller, who has to dispose of it.
  MFS_DisposeSubexpression(one);
  Select(b);
  ObjSelection_appProc_initialize();
  // With 0 the text comes without the " Target: " lead, and two selected points are described by
  // their genus in the plural.
  const MemRef two = MotionController_GetTargetDescription(0);
  ASSERT_NE(two, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(two), "Points");
  MFS_DisposeSubexpression(two);
}

TEST_F(MotionControllerTest, ADisabledPaneStillActsAndTheBarShowsAndHides) {
  const GObj circle = CircleAt(200, 150, 50);
  const GObj on = Build(OnPath_C, {circle}, {0.25});
  Animate(on);
  DeselectAll();
  gMotionControllerPanes[kMotionPane_Faster].state = kMotionPane_Disabled;
  // Clears earlier assertions, so what is found next was raised by the disabled pane.
  TestReports_TakeAssertions();
  MotionController_DoPaneAction(kMotionPane_Faster);
  EXPECT_FALSE(TestReports_TakeAssertions().empty()) << "the warning";
  double range[2] = {0, 0};
  int32_t adjustable = 0;
  ASSERT_TRUE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));
  // The factor is the cube root of 2, so three steps double the speed. The motion began at medium,
  // shown as 1, and Slower undoes exactly one step.
  EXPECT_NEAR(range[0], 1.2599210498949, 1e-9) << "and the action";
  MotionController_DoPaneAction(kMotionPane_Slower);
  ASSERT_TRUE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));
  EXPECT_NEAR(range[0], 1.0, 1e-9);

  // Hidden first, so that showing it is a real change.
  Port_SetBarVisible(Port_Bar::MotionController, false);
  MotionController_ShowHide(1);
  EXPECT_TRUE(Port_GetBarVisible(Port_Bar::MotionController));
  MotionController_ShowHide(0);
  EXPECT_FALSE(Port_GetBarVisible(Port_Bar::MotionController));
}

}  // namespace
