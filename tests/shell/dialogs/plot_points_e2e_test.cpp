// Plot Points under a real X server: a sketch with a coordinate system and a measurement in
// a view of the main frame; the command opens the dialog, 3 is typed into the first field,
// the measurement is clicked in the sketch for the second, Plot and then Done are pressed.
// The core holds one plotted point at x = 3 and y = the measurement, on the sketch's system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "graphing/graph_commands.h"
#include "graphing/graph_ui.h"
#include "porvane/os/os_sketch.h"
#include "port/front_end/front_end_app.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "shell/controls/mfs_value_field.h"
#include "shell/dialogs/plot_dialogs.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/main_window_driver.h"
#include "support/view_document.h"

const char* Test_PrivateFolder();

namespace {

class PlotPointsE2E : public KindsTest {};

TEST_F(PlotPointsE2E, TypedAndClickedCoordinatesPlotAPointOnTheSystem) {
  Sketch_RegisterFrontmost();
  CMainFrame main;
  main.setWindowTitle(QStringLiteral("Drafton"));
  main.setGeometry(80, 60, 900, 640);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Win_SetMainWindow(&main);
  PlotDialogs_Register();

  ViewDocument document(sketch);
  CFGXView view(&document);
  const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
  view.setGeometry(100, 380, 400 + bar, 300 + bar);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.OnInitialUpdate();

  const TestCoordSys cs = CoordSysAt(DPoint{200, 150}, 20, 20, kGridForm_Square);
  const GObj m = Build(DistanceM_C, {PointAt(20, 40), PointAt(80, 40)});
  OS_Draw_UpdateDirtyRect(1);
  QApplication::processEvents();
  double measured = 0;
  ASSERT_TRUE(Value_GetValue(m, &measured));

  bool played = false;
  std::function<void()> play = [&] {
    CPlotPoint* dialog = Showing<CPlotPoint>();
    if (!dialog) {
      QTimer::singleShot(20, play);
      return;
    }
    played = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWindow* window = dialog->windowHandle();
    // The first field has the focus with its text selected: typing replaces it.
    QTest::keyClick(window, Qt::Key_3);
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(dialog->Second()->HasFocus());

    const INT_Rect& b = GObj_Deref(m)->bounds;
    const Win_Point p = view.SketchToDevicePoint(
        MousePoint_Make(static_cast<INT_Coord>((b.left + b.right) / 2), static_cast<INT_Coord>((b.top + b.bottom) / 2)));
    const QPoint at = view.viewport()->mapTo(&view, QPoint(p.x, p.y));
    QTest::mouseMove(view.windowHandle(), at);
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(dialog->Second()->ShowsObject()) << "the clicked measurement fills the second field";

    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    const std::string out = path && *path ? path : std::string(Test_PrivateFolder()) + "/plot-points.png";
    EXPECT_TRUE(dialog->grab().toImage().save(QString::fromStdString(out)));

    QTest::mouseClick(dialog->controlById(kPlotID_PlotNow), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(qobject_cast<QAbstractButton*>(dialog->controlById(kWinID_Cancel))->text(), QStringLiteral("Done"));
    QTest::mouseClick(dialog->controlById(kWinID_Cancel), Qt::LeftButton);
  };
  QTimer::singleShot(0, play);
  UIC_PlotPoints_actionProc(0);
  ASSERT_TRUE(played);

  GObj plotted = kNullMemRef;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->relation == PlotFixedXMarkedY_C) plotted = g;
  ASSERT_NE(plotted, kNullMemRef);
  EXPECT_EQ(GObj_GetParent(plotted, 0), m);
  EXPECT_EQ(GObj_GetParent(plotted, 1), cs.system);
  const DPoint at = At(plotted);
  EXPECT_NEAR(at.x, 200 + 3 * 20, 1e-9);
  EXPECT_NEAR(at.y, 150 - measured * 20, 1e-6);
  Win_SetMainWindow(nullptr);
}

}  // namespace
