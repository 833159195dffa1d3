// The plotting dialogs' controllers, with the dialogs scripted through the platform's dialog
// seam: plotting points by typed or measured coordinates (and the coordinate system made for
// them), converting between rectangular and polar fields, editing a plotted point as one
// undoable step, and a plotted point drawn in a real view.
#include "graphing/graph_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "graphing/coord_sys.h"
#include "graphing/graph_commands.h"
#include "graphing/graph_undo.h"
#include "paths/path_api.h"
#include "porvane/kind_renderers.h"
#include "port/geometry_renderers.h"
#include "port/port_seams.h"
#include "select/selection.h"
#include "shell/cfgx_view.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "support/view_document.h"
#include "ui/back_track.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A sketch shown in a 400 x 400 view with a grid unit of 20 pixels, so that a new coordinate
// system shows 10 units each way unless the plotted coordinates need more; the dialogs are
// answered by Script.
class PlotDialogsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    Sketch_SetAngleUnit(kAngleUnit_Degrees);
    for (int i = 0; i < 3; ++i) savedUnits_[i] = gPrefs.pixelsPerUnit[i];
    for (double& unit : gPrefs.pixelsPerUnit) unit = 20;
    document_ = std::make_unique<ViewDocument>(sketch);
    view_ = std::make_unique<CFGXView>(document_.get());
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_.get());
    view_->resize(400 + bar, 400 + bar);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    view_->OnInitialUpdate();
    previousDialog_ = Port_SetDialogHandler([this](int32_t type, void* data, int32_t help) {
      ++dialogs;
      lastType = type;
      lastHelp = help;
      EXPECT_TRUE(BackTrack_IsActive()) << "a click in the sketch reaches the dialog while it runs";
      return script ? script(data) : 0;
    });
  }
  void TearDown() override {
    Port_SetDialogHandler(previousDialog_);
    view_.reset();
    document_.reset();
    for (int i = 0; i < 3; ++i) gPrefs.pixelsPerUnit[i] = savedUnits_[i];
    KindsTest::TearDown();
  }
  std::vector<GObj> Objects() const {
    std::vector<GObj> all;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) all.push_back(g);
    return all;
  }
  GObj Last() const { return Objects().empty() ? kNullMemRef : Objects().back(); }
  static std::vector<double> DataOf(GObj g) {
    WebShortType length = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(g)->data, &length);
    std::vector<double> values;
    for (int32_t i = 0; i + 1 < length; i += 2) values.push_back(PathData_Get(cells, i / 2));
    return values;
  }
  GObj Measurement(double value, int32_t exists = 1) {
    const GObj m = FreeObject(MeasureKind, ScalarMeasure_Genus);
    Value_Data(m)->valueDefined = exists;
    Value_Data(m)->value = value;
    return m;
  }
  static PlotPointsRecord& Points(void* data) { return *static_cast<PlotPointsRecord*>(data); }
  static void Type(PlotPointsRecord& r, int32_t rectangular, double first, double second) {
    r.items[kPlotPoints_Mode].SetWord(static_cast<uint32_t>(rectangular));
    r.items[kPlotPoints_First].SetNumber(first);
    r.items[kPlotPoints_Second].SetNumber(second);
  }
  QImage Screen() {
    QApplication::processEvents();
    return view_->viewport()->grab().toImage();
  }

  std::function<int(void*)> script;
  int dialogs = 0, lastType = -1, lastHelp = -1;

 private:
  double savedUnits_[3] = {};
  std::unique_ptr<ViewDocument> document_;
  std::unique_ptr<CFGXView> view_;
  Port_DialogHandler previousDialog_;
};

TEST_F(PlotDialogsTest, PlotPointsMakesASystemThatShowsThePointAndSelectsThePoint) {
  script = [](void* data) {
    PlotPointsRecord& r = Points(data);
    EXPECT_EQ(r.items[kPlotPoints_Mode].Word(), 1u) << "rectangular without a polar system";
    EXPECT_EQ(r.items[kPlotPoints_First].Number(), 1.0);
    EXPECT_EQ(r.items[kPlotPoints_Second].Number(), 1.0);
    Type(r, 1, 30, 2);
    return 1;
  };
  UIC_PlotPoints_actionProc(0);
  EXPECT_EQ(lastType, kPlotPointsDialogType);
  EXPECT_EQ(lastHelp, kPlotPointsHelp);
  EXPECT_FALSE(BackTrack_IsActive());
  const GObj point = Last();
  ASSERT_EQ(GObj_Deref(point)->relation, PlotFixedXFixedY_C);
  EXPECT_EQ(DataOf(point), (std::vector<double>{30, 2}));
  const GObj system = GObj_GetParent(point, 0);
  ASSERT_EQ(GObj_Deref(system)->kind, CoordSysKind);
  const CoordSysData* cs = CoordSys_Data(system);
  EXPECT_EQ(cs->gridForm, kGridForm_Square);
  EXPECT_NEAR(cs->horizontalUnit, 200 / 33.0, 1e-9) << "33 units in the half width";
  EXPECT_EQ(cs->verticalUnit, cs->horizontalUnit);
  EXPECT_TRUE(GObj_Deref(point)->defined);
  EXPECT_EQ(Selection_Count(), 1);
  EXPECT_TRUE(GObj_IsSelected(point));
  // Undo takes the point back; the system has a step of its own.
  const size_t before = Objects().size();
  UndoRedoStep(1);
  EXPECT_EQ(Objects().size(), before - 1);
}

TEST_F(PlotDialogsTest, PolarDegreesPlotTheSameAngleEachTimeAndTheFieldKeepsDegrees) {
  CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Polar);
  GObj first = kNullMemRef;
  script = [&](void* data) {
    PlotPointsRecord& r = Points(data);
    EXPECT_EQ(r.items[kPlotPoints_Mode].Word(), 0u) << "polar on a polar system";
    EXPECT_EQ(r.items[kPlotPoints_Second].Number(), 45.0);
    Type(r, 0, 2, 90);
    r.items[kPlotPoints_PlotNow].SetWord(1);  // the Plot button
    EXPECT_EQ(PlotPointsChangedRectPolarCallback(&r), 0);
    EXPECT_EQ(r.items[kPlotPoints_PlotNow].Word(), 0u);
    EXPECT_EQ(r.items[kPlotPoints_Second].Number(), 90.0);
    first = Last();
    return 1;  // and OK plots once more
  };
  UIC_PlotPoints_actionProc(0);
  // The second plot is the same point, so the existing one is found rather than a copy made.
  EXPECT_EQ(Last(), first);
  EXPECT_EQ(GObj_Deref(first)->relation, PlotFixedRhoFixedTheta_C);
  ASSERT_EQ(DataOf(first).size(), 2u);
  EXPECT_EQ(DataOf(first)[0], 2);
  EXPECT_NEAR(DataOf(first)[1], 1.5707963267949, 1e-12);
  EXPECT_TRUE(GObj_IsSelected(first));
}

TEST_F(PlotDialogsTest, SwitchingBetweenRectangularAndPolarConvertsTheFields) {
  const struct {
    int32_t unit;
    double x, y, r, theta;
  } cases[] = {
      {kAngleUnit_Degrees, 0, -3, 3, -90},  // not 270
      {kAngleUnit_Radians, 0, -3, 3, -1.5707963267949},
      {kAngleUnit_Degrees, 0, 2, 2, 90},
      {kAngleUnit_Radians, -1, 0, 1, 3.1415926535898},
      {kAngleUnit_Degrees, -1, 0, 1, 180},
      {kAngleUnit_Degrees, 1, -1, std::sqrt(2.0), 315},
      {kAngleUnit_Degrees, 3, 4, 5, 53.13010235415598},
  };
  for (const auto& c : cases) {
    Sketch_SetAngleUnit(c.unit);
    PlotPointsRecord r = PlotPoints_NewRecord(kNullMemRef);
    Type(r, 1, c.x, c.y);
    r.items[kPlotPoints_Mode].SetWord(0);
    EXPECT_EQ(PlotPointsChangedRectPolarCallback(&r), 1);
    EXPECT_NEAR(r.items[kPlotPoints_First].Number(), c.r, 1e-12) << c.x << ", " << c.y;
    EXPECT_NEAR(r.items[kPlotPoints_Second].Number(), c.theta, 1e-9) << c.x << ", " << c.y;
    EXPECT_EQ(PlotPointsChangedRectPolarCallback(&r), 0) << "nothing changed since";
    r.items[kPlotPoints_Mode].SetWord(1);
    EXPECT_EQ(PlotPointsChangedRectPolarCallback(&r), 1);
    EXPECT_NEAR(r.items[kPlotPoints_First].Number(), c.x, 1e-9) << "and back";
    EXPECT_NEAR(r.items[kPlotPoints_Second].Number(), c.y, 1e-9);
  }
  // A field given by a measurement converts its value but keeps the measurement.
  Sketch_SetAngleUnit(kAngleUnit_Degrees);
  const GObj m = Measurement(-1);
  PlotPointsRecord r = PlotPoints_NewRecord(kNullMemRef);
  Type(r, 0, 5, 0);
  r.items[kPlotPoints_FirstObject].SetWord(m);
  r.items[kPlotPoints_Mode].SetWord(0);
  r.items[kPlotPoints_LastMode].SetWord(1);
  PlotPointsChangedRectPolarCallback(&r);
  EXPECT_EQ(r.items[kPlotPoints_First].Number(), 5) << "the typed number under the measurement stays";
  EXPECT_EQ(r.items[kPlotPoints_FirstObject].Word(), m);
  EXPECT_NEAR(r.items[kPlotPoints_Second].Number(), 180, 1e-9);
}

TEST_F(PlotDialogsTest, AClickedMeasurementGivesACoordinateAndPlotClearsIt) {
  const TestCoordSys cs = CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Square);
  const GObj m = Measurement(3), point = PointAt(5, 5);
  script = [&](void* data) {
    PlotPointsRecord& r = Points(data);
    int32_t out = 0;
    EXPECT_EQ(BackTrack_ClickObject(m, &out), 0) << "no field takes objects yet";
    BackTrack_ChangeContext(kPlotPoints_FirstObject);
    EXPECT_EQ(BackTrack_ClickObject(point, &out), 0) << "a point gives no coordinate";
    EXPECT_EQ(BackTrack_ClickObject(m, &out), 1);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(r.items[kPlotPoints_FirstObject].Word(), m);
    EXPECT_EQ(BackTrack_ClickObject(m, &out), 0) << "already there";
    Type(r, 1, 99, -1);
    r.items[kPlotPoints_PlotNow].SetWord(1);
    PlotPointsChangedRectPolarCallback(&r);
    EXPECT_EQ(r.items[kPlotPoints_FirstObject].Word(), kNullMemRef) << "the next point starts from typed numbers";
    EXPECT_EQ(r.items[kPlotPoints_First].Number(), 99);
    return 0;
  };
  UIC_PlotPoints_actionProc(0);
  const GObj plotted = Last();
  ASSERT_EQ(GObj_Deref(plotted)->relation, PlotMarkedXFixedY_C);
  EXPECT_EQ(GObj_GetParent(plotted, 0), m);
  EXPECT_EQ(GObj_GetParent(plotted, 1), cs.system);
  EXPECT_EQ(DataOf(plotted), (std::vector<double>{-1}));
  EXPECT_EQ(At(plotted).x, 260);
  EXPECT_EQ(At(plotted).y, 220);
}

TEST_F(PlotDialogsTest, CoordinatesThatAreNotRealNumbersPlotNothing) {
  // Typed: no point and no coordinate system sized by them.
  for (double bad : {kNaN, kInf, -kInf}) {
    for (int k = 0; k < 2; ++k) {
      PlotPointsRecord r = PlotPoints_NewRecord(kNullMemRef);
      Type(r, 1, k == 0 ? bad : 1, k == 1 ? bad : 1);
      EXPECT_EQ(ConstructPlottedPoint(&r), kNullMemRef) << bad;
      r.items[kPlotPoints_Mode].SetWord(0);
      EXPECT_EQ(ConstructPlottedPoint(&r), kNullMemRef) << bad;
    }
  }
  EXPECT_TRUE(Objects().empty());
  // Huge but finite: a system and a point, and no hang.
  PlotPointsRecord r = PlotPoints_NewRecord(kNullMemRef);
  Type(r, 1, 1e308, 1e308);
  ConstructPlottedPoint(&r);
  for (GObj g : Objects()) {
    if (GObj_Deref(g)->kind == CoordSysKind) {
      EXPECT_TRUE(std::isfinite(CoordSys_Data(g)->horizontalUnit));
    }
  }
  // Measured: an infinite or missing value counts as 0 and gives no size hint.
  for (const GObj m : {Measurement(kInf), Measurement(2, 0)}) {
    PlotPointsRecord measured = PlotPoints_NewRecord(kNullMemRef);
    Type(measured, 1, 1, 1);
    measured.items[kPlotPoints_SecondObject].SetWord(m);
    EXPECT_EQ(PlotPoints_FieldValue(&measured, kPlotPoints_Second), 0);
    const GObj p = ConstructPlottedPoint(&measured);
    ASSERT_NE(p, kNullMemRef);
    EXPECT_EQ(GObj_Deref(p)->relation, PlotFixedXMarkedY_C);
    EXPECT_FALSE(GObj_Deref(p)->defined) << "its constraint refuses the value";
  }
}

TEST_F(PlotDialogsTest, EditingAPlottedPointIsOneStepThatSwapsBothWays) {
  const TestCoordSys cs = CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Square);
  const GObj point = Build(PlotFixedXFixedY_C, {cs.system}, {1, 2});
  const GObj child = Build(Midpoint_C, {Build(Segment_C, {point, cs.origin})});
  PlotPointsRecord r = PlotPoints_NewRecord(cs.system);
  r.items[kPlotPoints_Editing].SetWord(point);
  Type(r, 0, 2, 90);
  EXPECT_EQ(ConstructPlottedPoint(&r), point);
  EXPECT_EQ(GObj_Deref(point)->relation, PlotFixedRhoFixedTheta_C);
  ASSERT_EQ(DataOf(point).size(), 2u);
  EXPECT_NEAR(DataOf(point)[1], 1.5707963267949, 1e-12) << "stored in radians";
  EXPECT_NEAR(At(point).x, 200, 1e-9);
  EXPECT_NEAR(At(point).y, 160, 1e-9);
  EXPECT_NEAR(At(child).y, 180, 1e-9) << "what depends on it follows";
  UndoRedoStep(1);
  EXPECT_EQ(GObj_Deref(point)->relation, PlotFixedXFixedY_C);
  EXPECT_EQ(DataOf(point), (std::vector<double>{1, 2}));
  EXPECT_EQ(At(point).x, 220);
  EXPECT_EQ(At(point).y, 160);
  EXPECT_TRUE(GObj_IsSelected(point));
  UndoRedoStep(0);
  EXPECT_EQ(GObj_Deref(point)->relation, PlotFixedRhoFixedTheta_C);
  EXPECT_NEAR(At(point).y, 160, 1e-9);
  EXPECT_NEAR(At(point).x, 200, 1e-9);
  // Only typed coordinates can be edited.
  r.items[kPlotPoints_FirstObject].SetWord(Measurement(1));
  EXPECT_EQ(ConstructPlottedPoint(&r), kNullMemRef);
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "EditPlotPoints still assumes everything is (fixed, fixed).");
}

TEST_F(PlotDialogsTest, APointPlottedThroughTheDialogIsDrawnOnItsNewSystem) {
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  for (OS_Color& color : sketch->header.prefs.colors) color = color == 0xFFFFFF ? color : 0x000000;
  sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
  const QImage before = Screen();
  script = [](void* data) {
    Type(Points(data), 1, 3, 4);
    return 1;
  };
  UIC_PlotPoints_actionProc(0);
  const GObj point = Last();
  ASSERT_EQ(GObj_Deref(point)->relation, PlotFixedXFixedY_C);
  EXPECT_EQ(At(point).x, 260);
  EXPECT_EQ(At(point).y, 120);
  const QImage after = Screen();
  EXPECT_EQ(before.pixel(260, 120), qRgb(255, 255, 255));
  EXPECT_LT(qGray(after.pixel(260, 120)), 128) << "the point is drawn";
  EXPECT_LT(qGray(after.pixel(200, 300)), 255) << "and so is the y axis";
  OS_InstallKindRenderers(&previous);
}

}  // namespace
