// Keys typed into the front sketch's view of the running program reach the sketch: an arrow
// nudges the selected point by one pixel as one undoable step, and "+" steps the selected
// parameter by its keyboard increment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "calc/parameter.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/kinds_fixture.h"
#include "undo/undo_atoms.h"

namespace {

// Runs the whole program in-process and drives its front view with synthetic key presses. SetUp
// starts the instance and keeps the front document's current view; the test then builds a point
// and a parameter directly in the front sketch, selects one at a time, types at the view and reads
// the result back from the objects. TearDown closes the instance and clears its name.
class SketchKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-keys");
    // A fatal failure in SetUp skips the test body, but TearDown still runs.
    ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton")}));
    CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
    ASSERT_NE(document, nullptr);
    view = document->GetCurrentView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(gFrontmostSketch, nullptr);
  }
  void TearDown() override {
    // Delivers events still queued while the instance is up.
    QCoreApplication::processEvents();
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }

  CFGXApp app;
  CFGXView* view = nullptr;
};

TEST_F(SketchKeysTest, AnArrowNudgesTheSelectedPointAndPlusStepsTheSelectedParameter) {
  Sketch* previous = nullptr;
  // The previously active sketch is put back before each key, so the key is handled without the
  // test's own activation in force.
  Sketch_activate(gFrontmostSketch, &previous);
  uint16_t flags = 0;
  const GObj point = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(point, kNullMemRef);
  Point_DriveGeometryTo(point, 120, 90, 1, nullptr, 0);
  const GObj param = TestParameter(ScalarParameter_Genus, 2);
  double increment = 0;
  // Asks for the increment alone, so the expected value follows the parameter's own default.
  Param_GetAnimationDefaults(param, nullptr, nullptr, nullptr, nullptr, &increment, nullptr, nullptr, 0);
  Select(point);
  Sketch_activate(previous, nullptr);

  view->setFocus();
  QTest::keyClick(view, Qt::Key_Left);
  EXPECT_DOUBLE_EQ(Point_Data(point)->location.x, 119);
  EXPECT_DOUBLE_EQ(Point_Data(point)->location.y, 90);

  Sketch_activate(gFrontmostSketch, &previous);
  // A single step back must take x from 119 to 120.
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(Point_Data(point)->location.x, 120) << "one undoable step";
  // Leaves the parameter as the sole selection for "+".
  DeselectAll();
  Select(param);
  Sketch_activate(previous, nullptr);

  QTest::keyClick(view, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(Param_GetValue(param), 2 + increment);
}

}  // namespace
