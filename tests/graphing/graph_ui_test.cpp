// The plotting dialogs' controllers, with the dialogs scripted through the platform's dialog
// seam: plotting points by typed or measured coordinates (and the coordinate system made for
// them), converting between rectangular and polar fields, editing a plotted point as one
// undoable step, and a plotted point drawn in a real view; plotting values on paths with the
// explanation of their domains; parametric curves of two functions.
#include "graphing/graph_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "calc/calc_tokens.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "graphing/graph_commands.h"
#include "graphing/graph_undo.h"
#include "graphing/multi_measure.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "paths/path_api.h"
#include "paths/sampler_samples.h"
#include "porvane/effcon.h"
#include "porvane/kind_renderers.h"
#include "porvane/os/os_sketch.h"
#include "port/render/geometry_renderers.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "shell/views/fgx_view.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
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
    // With the origin in the middle of the view, 20 pixels per unit reach 10 units to each side.
    // The expected positions and scales in these tests follow from that.
    for (double& unit : gPrefs.pixelsPerUnit) unit = 20;
    document_ = std::make_unique<ViewDocument>(sketch);
    view_ = std::make_unique<CFGXView>(document_.get());
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_.get());
    view_->resize(400 + bar, 400 + bar);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    view_->OnInitialUpdate();
    // Takes the place of a running dialog: it notes what was asked for and hands the dialog's
    // record to the script. The script's result is the answer, 1 to confirm and 0 to cancel, and
    // without a script the dialog is cancelled.
    previousDialog_ = Port_SetDialogHandler([this](int32_t type, void* data, int32_t help) {
      ++dialogs;
      lastType = type;
      lastHelp = help;
      EXPECT_TRUE(BackTrack_IsActive()) << "a click in the sketch reaches the dialog while it runs";
      return script ? script(data) : 0;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be gone before the fixture is.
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
  // The list grows at its end, so right after a command this is the object it made last, or null
  // in an empty sketch.
  GObj Last() const { return Objects().empty() ? kNullMemRef : Objects().back(); }
  // Reads the doubles kept in an object's data. Each one takes two cells, hence the step of 2 and
  // the index i / 2; an odd cell at the end is left out.
  static std::vector<double> DataOf(GObj g) {
    WebShortType length = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(g)->data, &length);
    std::vector<double> values;
    for (int32_t i = 0; i + 1 < length; i += 2) values.push_back(PathData_Get(cells, i / 2));
    return values;
  }
  // With exists 0 the number is stored but marked as undefined, so a reader that skips the mark
  // would wrongly see a usable value.
  GObj Measurement(double value, int32_t exists = 1) {
    const GObj m = FreeObject(MeasureKind, ScalarMeasure_Genus);
    Value_Data(m)->valueDefined = exists;
    Value_Data(m)->value = value;
    return m;
  }
  static PlotPointsRecord& Points(void* data) { return *static_cast<PlotPointsRecord*>(data); }
  // In this dialog mode 1 is rectangular and 0 is polar, with angles typed in the sketch's angle
  // unit.
  static void Type(PlotPointsRecord& r, int32_t rectangular, double first, double second) {
    r.items[kPlotPoints_Mode].SetWord(static_cast<uint32_t>(rectangular));
    r.items[kPlotPoints_First].SetNumber(first);
    r.items[kPlotPoints_Second].SetNumber(second);
  }
  QImage Screen() {
    // Lets pending paint events run first, since the grabbed image would otherwise show an older
    // state.
    QApplication::processEvents();
    return view_->viewport()->grab().toImage();
  }

  std::function<int(void*)> script;
  // The -1 values mean that no dialog has been opened yet.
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
    // The hint of 30 is widened by a tenth to 33, which no longer fits at 20 pixels per unit, so
    // the new system gets a smaller unit.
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
  // Exactly one object fewer: if the system shared the point's step, its origin and axes would
  // vanish as well.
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
    // Setting this item and calling the callback is how the script presses Plot. The callback
    // plots, clears the item again and returns 0, because no field was converted.
    r.items[kPlotPoints_PlotNow].SetWord(1);  // the Plot button
    EXPECT_EQ(PlotPointsChangedRectPolarCallback(&r), 0);
    EXPECT_EQ(r.items[kPlotPoints_PlotNow].Word(), 0u);
    EXPECT_EQ(r.items[kPlotPoints_Second].Number(), 90.0);
    // Remembers the point made by the button, so that it can be compared with the result of
    // confirming the dialog.
    first = Last();
    return 1;  // and OK plots once more
  };
  UIC_PlotPoints_actionProc(0);
  // The second plot is the same point, so the existing one is found rather than a copy made.
  EXPECT_EQ(Last(), first);
  EXPECT_EQ(GObj_Deref(first)->relation, PlotFixedRhoFixedTheta_C);
  ASSERT_EQ(DataOf(first).size(), 2u);
  EXPECT_EQ(DataOf(first)[0], 2);
  // The field keeps 90 degrees while the object stores radians. If the conversion were written
  // back to the field, the second plot would convert it again and make a different point.
  EXPECT_NEAR(DataOf(first)[1], 1.5707963267949, 1e-12);
  EXPECT_TRUE(GObj_IsSelected(first));
}

TEST_F(PlotDialogsTest, SwitchingBetweenRectangularAndPolarConvertsTheFields) {
  // The point (1, -1) gives 315 degrees but (0, -3) gives -90, so angles are not brought into one
  // common range. A change that normalises them would break one of these rows.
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
    // The result is 1 only when the mode differs from the one last handled. The callback then
    // remembers the new mode, so the repeated call below leaves the fields alone.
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
  // Type has already written polar as the mode, so the last mode is set to rectangular by hand to
  // make the callback see a switch.
  r.items[kPlotPoints_LastMode].SetWord(1);
  PlotPointsChangedRectPolarCallback(&r);
  EXPECT_EQ(r.items[kPlotPoints_First].Number(), 5) << "the typed number under the measurement stays";
  EXPECT_EQ(r.items[kPlotPoints_FirstObject].Word(), m);
  // The measurement stands for x, so the point is (-1, 0) and its angle is 180. The typed 5 would
  // have given 0.
  EXPECT_NEAR(r.items[kPlotPoints_Second].Number(), 180, 1e-9);
}

TEST_F(PlotDialogsTest, AClickedMeasurementGivesACoordinateAndPlotClearsIt) {
  const TestCoordSys cs = CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Square);
  const GObj m = Measurement(3), point = PointAt(5, 5);
  script = [&](void* data) {
    PlotPointsRecord& r = Points(data);
    int32_t out = 0;
    EXPECT_EQ(BackTrack_ClickObject(m, &out), 0) << "no field takes objects yet";
    // Names the field that the next clicked object goes to, as moving the focus in the dialog
    // would.
    BackTrack_ChangeContext(kPlotPoints_FirstObject);
    EXPECT_EQ(BackTrack_ClickObject(point, &out), 0) << "a point gives no coordinate";
    EXPECT_EQ(BackTrack_ClickObject(m, &out), 1);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(r.items[kPlotPoints_FirstObject].Word(), m);
    EXPECT_EQ(BackTrack_ClickObject(m, &out), 0) << "already there";
    // The 99 lies under the measurement and is not used for this point, but it must still be there
    // once the measurement is cleared.
    Type(r, 1, 99, -1);
    r.items[kPlotPoints_PlotNow].SetWord(1);
    PlotPointsChangedRectPolarCallback(&r);
    EXPECT_EQ(r.items[kPlotPoints_FirstObject].Word(), kNullMemRef) << "the next point starts from typed numbers";
    EXPECT_EQ(r.items[kPlotPoints_First].Number(), 99);
    // The dialog is cancelled, yet the point stays, because the Plot button had already made it.
    return 0;
  };
  UIC_PlotPoints_actionProc(0);
  const GObj plotted = Last();
  ASSERT_EQ(GObj_Deref(plotted)->relation, PlotMarkedXFixedY_C);
  // The measured coordinate is parent 0 and the system parent 1, while only the typed coordinate
  // is kept as data.
  EXPECT_EQ(GObj_GetParent(plotted, 0), m);
  EXPECT_EQ(GObj_GetParent(plotted, 1), cs.system);
  EXPECT_EQ(DataOf(plotted), (std::vector<double>{-1}));
  // 200 + 3 * 20 = 260 across, and 200 + 1 * 20 = 220 down, because y is -1.
  EXPECT_EQ(At(plotted).x, 260);
  EXPECT_EQ(At(plotted).y, 220);
}

TEST_F(PlotDialogsTest, CoordinatesThatAreNotRealNumbersPlotNothing) {
  // Typed: no point and no coordinate system sized by them.
  for (double bad : {kNaN, kInf, -kInf}) {
    // Puts the bad number in one field at a time, with 1 in the other, so that each field is
    // checked for itself.
    for (int k = 0; k < 2; ++k) {
      PlotPointsRecord r = PlotPoints_NewRecord(kNullMemRef);
      Type(r, 1, k == 0 ? bad : 1, k == 1 ? bad : 1);
      EXPECT_EQ(ConstructPlottedPoint(&r), kNullMemRef) << bad;
      r.items[kPlotPoints_Mode].SetWord(0);
      EXPECT_EQ(ConstructPlottedPoint(&r), kNullMemRef) << bad;
    }
  }
  // The numbers have to be checked before the system is made, or a refused point would leave a
  // system behind.
  EXPECT_TRUE(Objects().empty());
  // Huge but finite: a system and a point, and no hang.
  PlotPointsRecord r = PlotPoints_NewRecord(kNullMemRef);
  // Widened by a tenth this is 1.1e308, which still fits in a double, but doubling it to a full
  // width would not. Only the unit is checked, and it must stay finite.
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
    // Unlike a bad typed number, a bad measurement does not stop the plot: the point is made with
    // the measurement as a parent and is undefined for now.
    const GObj p = ConstructPlottedPoint(&measured);
    ASSERT_NE(p, kNullMemRef);
    EXPECT_EQ(GObj_Deref(p)->relation, PlotFixedXMarkedY_C);
    EXPECT_FALSE(GObj_Deref(p)->defined) << "its constraint refuses the value";
  }
}

TEST_F(PlotDialogsTest, EditingAPlottedPointIsOneStepThatSwapsBothWays) {
  const TestCoordSys cs = CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Square);
  const GObj point = Build(PlotFixedXFixedY_C, {cs.system}, {1, 2});
  // A midpoint on a segment from the plotted point, two levels down, shows that an edit reaches
  // more than the direct children.
  const GObj child = Build(Midpoint_C, {Build(Segment_C, {point, cs.origin})});
  PlotPointsRecord r = PlotPoints_NewRecord(cs.system);
  // With this item set, constructing changes the named point instead of making a new one, and
  // returns that same point.
  r.items[kPlotPoints_Editing].SetWord(point);
  Type(r, 0, 2, 90);
  EXPECT_EQ(ConstructPlottedPoint(&r), point);
  EXPECT_EQ(GObj_Deref(point)->relation, PlotFixedRhoFixedTheta_C);
  ASSERT_EQ(DataOf(point).size(), 2u);
  EXPECT_NEAR(DataOf(point)[1], 1.5707963267949, 1e-12) << "stored in radians";
  EXPECT_NEAR(At(point).x, 200, 1e-9);
  EXPECT_NEAR(At(point).y, 160, 1e-9);
  // Halfway between the point's new y of 160 and the origin's 200.
  EXPECT_NEAR(At(child).y, 180, 1e-9) << "what depends on it follows";
  // The step has to exchange relation and data as a pair: polar data read by the rectangular
  // relation would put the point elsewhere.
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
  // A measured coordinate would need another parent, and the edit handles typed pairs only. It
  // gives null and one reported assertion, and here the point has already been checked.
  EXPECT_EQ(ConstructPlottedPoint(&r), kNullMemRef);
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "EditPlotPoints still assumes everything is (fixed, fixed).");
}

TEST_F(PlotDialogsTest, APointPlottedThroughTheDialogIsDrawnOnItsNewSystem) {
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  // Every colour other than white becomes black on a white background, so the grey value of one
  // pixel tells whether something was drawn there.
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
  // 200 + 3 * 20 = 260 and 200 - 4 * 20 = 120, the pixel examined in both images.
  EXPECT_EQ(At(point).x, 260);
  EXPECT_EQ(At(point).y, 120);
  const QImage after = Screen();
  EXPECT_EQ(before.pixel(260, 120), qRgb(255, 255, 255));
  EXPECT_LT(qGray(after.pixel(260, 120)), 128) << "the point is drawn";
  // This pixel lies on the vertical axis, 100 pixels below the origin. Any darkening counts, as a
  // thin line need not be fully black.
  EXPECT_LT(qGray(after.pixel(200, 300)), 255) << "and so is the y axis";
  // The renderers are global, so the earlier set is put back for the tests that follow.
  OS_InstallKindRenderers(&previous);
}

TEST_F(PlotDialogsTest, CoordinatesOfAPlottedPointAreDrawnAsText) {
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  const TestCoordSys cs = CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Square);
  const GObj point = Build(PlotFixedXFixedY_C, {cs.system}, {3, 4});
  const GObj text = Build(RectCoordinateM_C, {point, cs.system});
  // The bounds come from laying out the text when the object is built, before anything is drawn.
  // An empty rectangle would make the pixel count below meaningless.
  const INT_Rect b = GObj_Deref(text)->bounds;
  ASSERT_GT(b.right - b.left, 20) << "measured";
  ASSERT_GT(b.bottom - b.top, 5);
  // The objects were built directly and not by a command, so the text is invalidated and the dirty
  // area updated by hand before the screen is read.
  Sketch_InvalidateGObj(text);
  OS_Draw_UpdateDirtyRect(1);
  const QImage screen = Screen();
  int inked = 0;
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) inked += qGray(screen.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(inked, 20) << "the text is drawn inside its bounds";
  OS_InstallKindRenderers(&previous);
}

// --- Plot Value ------------------------------------------------------------------------

TEST_F(PlotDialogsTest, PlotValueExplainsThePathsDomainAndEnablesPlotOnlyInsideIt) {
  // The segment and the ray both run through these two points, so the explanation calls each of
  // them AB.
  const GObj a = PointAt(100, 100), b = PointAt(300, 100);
  const GObj segment = Build(Segment_C, {a, b}), ray = Build(Ray_C, {a, b}), line = Build(Line_C, {a, b});
  const GObj circle = Build(Circle_C, {a, b});
  const struct {
    GObj path;
    double value;
    const char* text;  // "" for none
    uint16_t plot;
  } cases[] = {
      {segment, 0.5, "Domain: [0.0 .. 1.0]", 3},
      {segment, 1.5, "That value is outside the domain of AB [0.0 .. 1.0].", 2},
      {segment, kNaN, "That value is outside the domain of AB [0.0 .. 1.0].", 2},
      {ray, 7, "Domain: [0.0 .. ∞]", 3},
      {ray, -1, "That value is outside the domain of AB [0.0 .. ∞].", 2},
      {circle, 1e6, "", 3},
      {line, -1e6, "", 3},
      {line, kInf, "", 2},
  };
  // NaN fails every comparison, so the domain check must be phrased to count it as outside.
  // Infinity on a line is the reverse case: there is no domain to describe, so Plot is disabled
  // without any text.
  for (const auto& c : cases) {
    PlotValueRecord r;
    PlotValue_InitRecord(&r, kNullMemRef, c.path);
    r.items[kPlotValue_Value].SetNumber(c.value);
    // The result 1 says that an item changed, the explanation or the state of Plot, where 3 is
    // enabled and 2 disabled. The repeated call below must find nothing to do and keep the same
    // explanation.
    EXPECT_EQ(PlotValueDialogChangedCallback(r.items), 1);
    const MemRef explanation = static_cast<MemRef>(r.items[kPlotValue_Explanation].Word());
    EXPECT_EQ(explanation ? MFS_PlainText(explanation) : "", c.text) << c.value;
    EXPECT_EQ(r.items[kPlotValue_Self].state, c.plot) << c.value;
    EXPECT_EQ(PlotValueDialogChangedCallback(r.items), 0) << "nothing changed";
    // The explanation in the record belongs to whoever holds the record, so each case has to
    // dispose of its own.
    if (explanation) MFS_DisposeSubexpression(explanation);
  }
  // A measurement without a value: said so, and Plot stays enabled (confirming asks).
  PlotValueRecord r;
  PlotValue_InitRecord(&r, Measurement(0.5, 0), segment);
  EXPECT_EQ(PlotValueDialogChangedCallback(r.items), 1);
  const MemRef explanation = static_cast<MemRef>(r.items[kPlotValue_Explanation].Word());
  EXPECT_EQ(MFS_PlainText(explanation), "(That value is not currently defined.)");
  // Enabled in spite of the missing value, since the point can still be made on the measurement
  // and follow it later.
  EXPECT_EQ(r.items[kPlotValue_Self].state, 3);
  MFS_DisposeSubexpression(explanation);
  // The typed 0.5 would be inside, but with a measurement present it is not consulted, and an
  // undefined one is never in the domain.
  EXPECT_EQ(PlotValue_IsValueInPathDomain(segment, Measurement(0.5, 0), 0.5), 0);
  EXPECT_EQ(PlotValue_IsValueInPathDomain(segment, Measurement(kInf), 0.5), 0);
  // The measurement's 1 is the end of the segment, which belongs to the domain; the typed 7 would
  // be outside.
  EXPECT_EQ(PlotValue_IsValueInPathDomain(segment, Measurement(1), 7), 1) << "the measurement's value counts";
  EXPECT_EQ(PlotValue_IsValueInPathDomain(line, kNullMemRef, 1e300), 1);
}

TEST_F(PlotDialogsTest, PlotValueOnTheSelectionWithTypedOrMeasuredValues) {
  const GObj segment = Build(Segment_C, {PointAt(100, 100), PointAt(300, 100)});
  // The value 2 lies outside the segment's domain of 0 to 1, so confirming the dialog leads to the
  // question.
  const GObj m = Measurement(2);
  Select(m);
  Select(segment);
  // Outside the domain: the question, and No plots nothing.
  TestReports_SetMessageBoxAnswer(0);
  script = [&](void* data) {
    auto* items = static_cast<DlgItem*>(data);
    EXPECT_EQ(items[kPlotValue_Measurement].Word(), m);
    EXPECT_EQ(items[kPlotValue_Path].Word(), segment);
    return 1;
  };
  size_t before = Objects().size();
  UIC_PlotValue_actionProc(0);
  EXPECT_EQ(lastType, kPlotValueDialogType);
  EXPECT_EQ(lastHelp, kPlotValueHelp);
  ASSERT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  EXPECT_EQ(Objects().size(), before);
  // Yes plots it anyway, on the measurement, as one step.
  TestReports_SetMessageBoxAnswer(1);
  // Runs with the same selection and script as before, so refusing the question must have left the
  // selection alone.
  UIC_PlotValue_actionProc(0);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  GObj point = Last();
  ASSERT_EQ(GObj_Deref(point)->relation, PlotMarkedValueOnPath_C);
  EXPECT_EQ(GObj_GetParent(point, 0), m);
  EXPECT_EQ(GObj_GetParent(point, 1), segment);
  EXPECT_FALSE(GObj_Deref(point)->defined) << "it appears once the value comes inside the domain";
  Value_Data(m)->value = 0.5;
  // Writing the value does not move anything by itself; this call recomputes the measurement's
  // children. The point then lies at 100 + 0.5 * 200 = 200.
  GObj_reconstrainAndRedrawGObjAndDescendents(m);
  EXPECT_EQ(At(point).x, 200);
  UndoRedoStep(1);
  EXPECT_EQ(Objects().size(), before);
  // A typed value inside the domain: no question.
  DeselectAll();
  Select(segment);
  script = [](void* data) {
    auto* items = static_cast<DlgItem*>(data);
    items[kPlotValue_Value].SetNumber(0.25);
    // The script stands in for the dialog, so it has to call the callback itself after changing a
    // field.
    PlotValueDialogChangedCallback(items);
    EXPECT_EQ(items[kPlotValue_Self].state, 3);
    return 1;
  };
  UIC_PlotValue_actionProc(0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  point = Last();
  ASSERT_EQ(GObj_Deref(point)->relation, PlotFixedValueOnPath_C);
  EXPECT_EQ(DataOf(point), (std::vector<double>{0.25}));
  // A quarter of the way along the segment: 100 + 0.25 * 200 = 150.
  EXPECT_EQ(At(point).x, 150);
  // Typed values that are not real numbers plot nothing, even when confirmed.
  for (double bad : {kNaN, kInf}) {
    script = [bad](void* data) {
      // The callback is not called here, so the state of Plot never reacts to the bad number. The
      // command has to refuse it on its own, even with the answer still set to Yes.
      static_cast<DlgItem*>(data)[kPlotValue_Value].SetNumber(bad);
      return 1;
    };
    before = Objects().size();
    UIC_PlotValue_actionProc(0);
    EXPECT_EQ(Objects().size(), before) << bad;
  }
  // Huge but finite values: a point far outside the sketch, and no hang.
  const GObj line = Build(Line_C, {PointAt(100, 300), PointAt(300, 300)});
  for (double huge : {1e308, -1e308}) {
    DeselectAll();
    Select(line);
    script = [huge](void* data) {
      static_cast<DlgItem*>(data)[kPlotValue_Value].SetNumber(huge);
      return 1;
    };
    before = Objects().size();
    UIC_PlotValue_actionProc(0);
    // Only the creation is checked, not a position: 1e308 times the 200 pixels between the line's
    // points would exceed the largest double.
    EXPECT_EQ(Objects().size(), before + 1) << huge;
    EXPECT_EQ(GObj_Deref(Last())->relation, PlotFixedValueOnPath_C);
  }
}

TEST_F(PlotDialogsTest, ClicksGiveThePlotValueDialogItsPathAndMeasurement) {
  const GObj segment = Build(Segment_C, {PointAt(100, 100), PointAt(300, 100)});
  const GObj m = Measurement(0.75);
  // No object is selected, so the command has to propose a path itself, and it takes it from this
  // system.
  const TestCoordSys cs = CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Square);
  script = [&](void* data) {
    auto* items = static_cast<DlgItem*>(data);
    EXPECT_EQ(items[kPlotValue_Path].Word(), cs.xAxis) << "the marked system's horizontal axis";
    int32_t out = 0;
    // No field has to be chosen first, unlike in the dialog for points: the kind of the clicked
    // object decides whether it becomes the path or the measurement.
    EXPECT_EQ(BackTrack_ClickObject(segment, &out), 1);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(items[kPlotValue_Path].Word(), segment);
    const MemRef explanation = static_cast<MemRef>(items[kPlotValue_Explanation].Word());
    EXPECT_NE(explanation, kNullMemRef) << "rebuilt for the segment";
    EXPECT_EQ(BackTrack_ClickObject(segment, &out), 0) << "already the path";
    EXPECT_EQ(BackTrack_ClickObject(m, &out), 1);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(items[kPlotValue_Measurement].Word(), m);
    // This point is added while the dialog is open, so the plotted point made afterwards is still
    // the last object.
    EXPECT_EQ(BackTrack_ClickObject(PointAt(5, 5), &out), 0) << "a point is neither";
    return 1;
  };
  UIC_PlotValue_actionProc(0);
  const GObj point = Last();
  ASSERT_EQ(GObj_Deref(point)->relation, PlotMarkedValueOnPath_C);
  // 100 + 0.75 * 200 = 250 on the segment; the axis offered at first would have given 215.
  EXPECT_EQ(At(point).x, 250);
}

TEST_F(PlotDialogsTest, WithNothingToPlotOnTheMissingAxisQuestionOffersASystem) {
  TestReports_SetMessageBoxAnswer(0);
  UIC_PlotValue_actionProc(0);
  std::vector<Port_MessageBoxRequest> asked = TestReports_TakeMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, u"Missing Axis");
  EXPECT_EQ(asked[0].buttons, 12);
  // Declining ends the command before its dialog is opened, and the sketch stays empty.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(Objects().empty());

  TestReports_SetMessageBoxAnswer(1);
  script = [](void* data) {
    static_cast<DlgItem*>(data)[kPlotValue_Value].SetNumber(2);
    return 1;
  };
  UIC_PlotValue_actionProc(0);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  const GObj point = Last();
  ASSERT_EQ(GObj_Deref(point)->relation, PlotFixedValueOnPath_C);
  // For a typed value the path is parent 0, whereas a measured value takes that place and moves
  // the path to parent 1.
  const GObj axis = GObj_GetParent(point, 0);
  EXPECT_EQ(GObj_Deref(axis)->kind, AxisKind);
  EXPECT_TRUE(Axis_Data(axis)->horizontal);
  // The new system has its origin at (200, 200) and 20 pixels per unit, so 2 on the horizontal
  // axis is 200 + 2 * 20 = 240.
  EXPECT_EQ(At(point).x, 240);
  EXPECT_EQ(At(point).y, 200);
  // A shown path in the window: the dialog opens without a path instead of asking.
  UndoRedoStep(1);
  // The first undo removes the point and the second the system, which is a step of its own.
  UndoRedoStep(1);
  ASSERT_TRUE(Objects().empty());
  Build(Segment_C, {PointAt(100, 100), PointAt(300, 100)});
  script = [](void* data) {
    EXPECT_EQ(static_cast<DlgItem*>(data)[kPlotValue_Path].Word(), kNullMemRef);
    // Without a path there is nothing to plot on, so Plot starts out disabled.
    EXPECT_EQ(static_cast<DlgItem*>(data)[kPlotValue_Self].state, 2);
    return 0;
  };
  UIC_PlotValue_actionProc(0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  // One dialog after answering Yes and one just now; the declined question opened none.
  EXPECT_EQ(dialogs, 2);
}

// --- Plot Curve ------------------------------------------------------------------------

class PlotCurveTest : public PlotDialogsTest {
 protected:
  void SetUp() override {
    PlotDialogsTest::SetUp();
    // The remembered domain outlives a dialog and a test, so it is saved, set to 0 and 1 for a
    // known start, and restored in TearDown.
    PlotCurve_GetRememberedDomain(&savedDomain_[0], &savedDomain_[1]);
    PlotCurve_SetRememberedDomain(0, 1);
    EffCon_SetDebugMode(2);  // samples computed on this thread
  }
  void TearDown() override {
    EffCon_SetDebugMode(0);
    PlotCurve_SetRememberedDomain(savedDomain_[0], savedDomain_[1]);
    PlotDialogsTest::TearDown();
  }
  // f(x) = x, a shown function.
  GObj Function() {
    // Builds the smallest possible expression by hand: one infix token, the independent variable,
    // which makes the value equal to the argument.
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = YofX_FunctionExprType;
    data.numInfixTokens = 1;
    data.infixTokens = GMem_NewHandle(2, 0, "test infix", 0);
    *GMem_Ptr<CalcToken>(data.infixTokens) = independent_Token;
    GObjAllocSpec spec{};
    spec.relation = Free_C;
    spec.kind = ExpressionKind;
    spec.genus = Function_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    uint16_t flags = 0;
    const GObj f = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(f, kNullMemRef);
    // Creation alone does not compute the function, so it is constrained here before a plot can
    // depend on it.
    GObj_constrain(f, nullptr, 0);
    return f;
  }
  // Confirms the dialog with the bounds after checking its functions.
  void Answer(GObj x, GObj y, double low, double high) {
    // The values are captured by copy because the script runs only after this function has
    // returned.
    script = [=](void* data) {
      PlotCurveRecord& r = *static_cast<PlotCurveRecord*>(data);
      EXPECT_EQ(r.items[kPlotCurve_XFunction].Word(), x);
      EXPECT_EQ(r.items[kPlotCurve_YFunction].Word(), y);
      r.items[kPlotCurve_Low].SetNumber(low);
      r.items[kPlotCurve_High].SetNumber(high);
      return 1;
    };
  }

 private:
  double savedDomain_[2] = {0, 1};
};

TEST_F(PlotCurveTest, WithoutAShownFunctionTheCommandSaysSo) {
  UIC_PlotParametricCurve_actionProc(0);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Missing Function");
  EXPECT_EQ(dialogs, 0);
}

TEST_F(PlotCurveTest, TheFirstSelectedIsXAndBoundsAreOrderedAndRemembered) {
  const GObj f = Function(), g = Function();
  Select(f);
  Select(g);
  // The bounds are given in reverse, 2 before 1. Both the plot and the remembered domain must hold
  // them in order.
  Answer(f, g, 2, 1);
  UIC_PlotParametricCurve_actionProc(0);
  EXPECT_EQ(lastType, kPlotCurveDialogType);
  EXPECT_EQ(lastHelp, kPlotCurveHelp);
  const GObj plot = Last();
  ASSERT_EQ(GObj_Deref(plot)->relation, ParametricCartesianCurvePlot_C);
  // The parents are the x function, the y function and the system, in that order, so a swapped
  // selection would show here.
  EXPECT_EQ(GObj_GetParent(plot, 0), f);
  EXPECT_EQ(GObj_GetParent(plot, 1), g);
  EXPECT_EQ(GObj_Deref(GObj_GetParent(plot, 2))->kind, CoordSysKind) << "a system was made for it";
  EXPECT_EQ(Sampler_Data(plot)->domainLow, 1);
  EXPECT_EQ(Sampler_Data(plot)->domainHigh, 2);
  EXPECT_TRUE(GObj_IsSelected(plot));
  EXPECT_TRUE(GObj_Deref(plot)->defined);
  double low = 0, high = 0;
  PlotCurve_GetRememberedDomain(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 2);
  // Equal bounds (or bounds that are not numbers) plot nothing and are not remembered; the
  // next dialog starts from the last plot's domain.
  for (double bad : {1.0, kNaN, kInf}) {
    script = [bad](void* data) {
      PlotCurveRecord& r = *static_cast<PlotCurveRecord*>(data);
      // These two checks run at the start of each pass, so a refused domain from the pass before
      // would be noticed if it had been remembered.
      EXPECT_EQ(r.items[kPlotCurve_Low].Number(), 1);
      EXPECT_EQ(r.items[kPlotCurve_High].Number(), 2);
      r.items[kPlotCurve_Low].SetNumber(1);
      r.items[kPlotCurve_High].SetNumber(bad);
      return 1;
    };
    const size_t before = Objects().size();
    UIC_PlotParametricCurve_actionProc(0);
    EXPECT_EQ(Objects().size(), before) << bad;
    PlotCurve_GetRememberedDomain(&low, &high);
    EXPECT_EQ(high, 2) << bad;
  }
  // A single selected function is x; the dialog's Plot needs the other one picked.
  DeselectAll();
  Select(g);
  script = [&](void* data) {
    PlotCurveRecord& r = *static_cast<PlotCurveRecord*>(data);
    EXPECT_EQ(r.items[kPlotCurve_XFunction].Word(), g);
    EXPECT_EQ(r.items[kPlotCurve_YFunction].Word(), kNullMemRef);
    // With x already filled, the field for y must be made current before a click can fill it. The
    // point clicked first is refused and leaves the field empty.
    BackTrack_ChangeContext(kPlotCurve_YFunction);
    int32_t out = 0;
    EXPECT_EQ(BackTrack_ClickObject(PointAt(1, 1), &out), 0);
    EXPECT_EQ(BackTrack_ClickObject(f, &out), 1);
    EXPECT_EQ(r.items[kPlotCurve_YFunction].Word(), f);
    return 1;
  };
  UIC_PlotParametricCurve_actionProc(0);
  // The function picked first is x again, so the parents come in the opposite order to the first
  // plot.
  EXPECT_EQ(GObj_GetParent(Last(), 0), g);
  EXPECT_EQ(GObj_GetParent(Last(), 1), f);
}

TEST_F(PlotCurveTest, CaptionsFollowTheModeAndPolarPlotsOnAPolarSystem) {
  const GObj f = Function(), g = Function();
  CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Polar);
  Select(f);
  Select(g);
  std::vector<std::string> captions;
  script = [&](void* data) {
    PlotCurveRecord& r = *static_cast<PlotCurveRecord*>(data);
    // The mode is the other way round from the dialog for points: here 1 is polar and 0 is
    // rectangular.
    EXPECT_EQ(r.items[kPlotCurve_Mode].Word(), 1u) << "polar on a polar system";
    captions.push_back(MFS_PlainText(static_cast<MemRef>(r.items[kPlotCurve_Caption].Word())));
    captions.push_back(MFS_PlainText(static_cast<MemRef>(r.items[kPlotCurve_Between].Word())));
    r.items[kPlotCurve_Mode].SetWord(0);
    EXPECT_EQ(PlotCurveDialogChangedCallback(&r), 1);
    captions.push_back(MFS_PlainText(static_cast<MemRef>(r.items[kPlotCurve_Caption].Word())));
    // Switches back after reading the rectangular caption, so that the confirmed plot is the polar
    // one.
    r.items[kPlotCurve_Mode].SetWord(1);
    PlotCurveDialogChangedCallback(&r);
    return 1;
  };
  UIC_PlotParametricCurve_actionProc(0);
  EXPECT_EQ(captions, (std::vector<std::string>{"Plot (r, θ)", "≤  t  ≤", "Plot (x, y)"}));
  EXPECT_EQ(GObj_Deref(Last())->relation, ParametricPolarCurvePlot_C);
  // The function fields show f(t).
  const MemRef appearance = PlotCurveDialogUI_GetParametricFunctionAppearance(f);
  char16_t name[16] = {};
  // The label depends on the order in which objects were named, so the expected text is built from
  // the function's current label and not written out.
  Label_GetLabelString(f, 0, name, 16, 1);
  EXPECT_EQ(MFS_PlainText(appearance), QString::fromUtf16(name).toStdString() + "(t)");
  // The appearance is a new expression made for the caller, who has to dispose of it.
  MFS_DisposeSubexpression(appearance);
}

}  // namespace
