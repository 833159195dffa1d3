// The script view of the whole program under a real X server: a tool's script shown over the
// front document, its two givens matched by the selection and the first step applied with the
// "Next Step" button; the rows show the done tint and the current frame, and a picture of
// the view is saved. The floating view resizes from its corner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <string>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "port/front_end/front_end_app.h"
#include "porvane/os/os_script_view.h"
#include "scripts/script_view.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/main_frame.h"
#include "shell/bars/script_step_list.h"
#include "shell/bars/script_view_bar.h"
#include "sketch/sketch.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

const char* Test_PrivateFolder();

namespace {

GObj FrontPoint(double x, double y) {
  Sketch_activate(gFrontmostSketch, nullptr);
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  EXPECT_NE(g, kNullMemRef);
  Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
  return g;
}

TEST(ScriptViewE2E, TheShownToolStepsThroughItsButtonAndMarksItsRows) {
  CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-script-view");
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton")}));
  CMainFrame* frame = app.MainFrame();
  frame->setGeometry(60, 40, 960, 680);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  CScriptView* view = frame->ScriptView();
  ASSERT_EQ(view, CScriptView::Instance());
  Book* book = CFGXAppDoc::GetFrontDocument()->GetBook();

  {
    ScriptBuilder tool(u"Perpendicular Bisector");
    const GObj a = tool.Given(Point_Genus, u"A");
    const GObj b = tool.Given(Point_Genus, u"B");
    const GObj s = tool.Production(Segment_C, {a, b});
    tool.Production(Midpoint_C, {s});
    tool.Production(Circle_C, {a, b});
    Sketch* script = tool.Finish();
    ScriptView_ShowScript(script, book);
    OS_ShowScriptView(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Perpendicular Bisector Script"));

    Select(FrontPoint(100, 100));
    Select(FrontPoint(220, 160));
    ScriptView_FrontmostSketchSelectionChanged();
    QWidget* next = view->controlById(kScriptView_NextStepID);
    ASSERT_TRUE(next->isVisible());
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(ScriptView_GetState(), kScriptView_Stepping);
    QCoreApplication::processEvents();

    // Row 5 (the segment) is done, row 6 (the midpoint) comes next.
    CScriptStepListBox* list = view->StepList();
    const QImage rows = list->viewport()->grab().toImage();
    const QRect done = list->visualRect(list->model()->index(5, 0));
    const QRect current = list->visualRect(list->model()->index(6, 0));
    EXPECT_EQ(rows.pixelColor(done.left() + 3, done.center().y()), QColor(153, 204, 255));
    EXPECT_EQ(rows.pixelColor(current.left() + 30, current.top() + 1), QColor(255, 128, 128));

    // The floating view came up wide enough to show its steps whole.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "no step runs past the list";

    // It resizes from its bottom-right corner in both directions, and no drag makes it
    // smaller than its template.
    const auto dragCorner = [view](QPoint by) {
      const QPoint corner = view->mapFromGlobal(view->frameGeometry().bottomRight());
      QTest::mousePress(view, Qt::LeftButton, {}, corner);
      QTest::mouseMove(view, corner + by / 2);
      QTest::mouseMove(view, corner + by);
      QTest::mouseRelease(view, Qt::LeftButton, {}, corner + by);
    };
    dragCorner(QPoint(-600, -600));
    const QSize minimum = view->frameGeometry().size();
    EXPECT_EQ(view->widget()->size(), view->widget()->minimumSize());
    dragCorner(QPoint(30, 20));
    EXPECT_EQ(view->frameGeometry().size(), minimum + QSize(30, 20));
    dragCorner(QPoint(-300, -300));
    EXPECT_EQ(view->frameGeometry().size(), minimum);

    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    const std::string out = path && *path ? path : std::string(Test_PrivateFolder()) + "/script-view.png";
    EXPECT_TRUE(view->grab().toImage().save(QString::fromStdString(out)));
    if (const char* hold = std::getenv("DRAFTON_HOLD_MS")) QTest::qWait(std::atoi(hold));
    ScriptView_ShowScript(nullptr, nullptr);
  }
  app.ExitInstance();
  CFGXApp::SetInstanceName({});
  Test_ExpectNoLeakReport();
}

}  // namespace
