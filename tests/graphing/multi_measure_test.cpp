// Coordinates and equations as live text: the notation each form shows, the snapping of
// slopes and intercepts, the switch between the forms of a group without a rebuild, and the
// rebuild of polar coordinates when the angle unit changes, and a page that keeps them.
#include "graphing/multi_measure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/sketch_body.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "graphing/coord_sys.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

// A square system at (200, 200) with 20 pixels a unit, unless a test makes another.
class MultiMeasureTest : public KindsTest {
 protected:
  // Pins what the expected strings depend on: angles in degrees and two decimals for each of the
  // three precision settings. The old precisions are read before they are overwritten, because
  // they live in the sketch's preferences and TearDown has to put them back.
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_SetAngleUnit(kAngleUnit_Degrees);
    for (int i = 0; i < 3; ++i) saved_[i] = sketch->header.prefs.precision[i];
    for (int32_t& p : sketch->header.prefs.precision) p = 2;
    cs = CoordSysAt(DPoint{200, 200}, 20, 20, kGridForm_Square);
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) sketch->header.prefs.precision[i] = saved_[i];
    KindsTest::TearDown();
  }
  // A free point at the coordinates of cs.
  GObj PointAtCoordinates(double x, double y) { return PointAt(200 + 20 * x, 200 - 20 * y); }
  // The text shown, without the name in front.
  static std::string Shown(GObj text) {
    // Cuts after the first ": " so that the name a text carries does not matter to the
    // expectations. A text without that separator comes back whole.
    const std::string all = MFS_PlainText(MetaText_Data(text)->root);
    const size_t colon = all.find(": ");
    return colon == std::string::npos ? all : all.substr(colon + 2);
  }
  // Cases count from 1, so the 0 that n starts with cannot pass for a real case if nothing is
  // written to it.
  static int32_t VisibleCase(GObj text) {
    int32_t n = 0;
    SwitchNode_GetVisibleCase(MetaText_Data(text)->root, &n);
    return n;
  }

  TestCoordSys cs{};

 private:
  int32_t saved_[3] = {};
};

// The visible case tells the forms apart: 1 for a sloped line, 2 for a vertical one, 3 for a
// horizontal one. A slope of 1 or -1 shows no number, and a zero intercept drops its term. The
// points (0, -0.5) and (2, 0.5) give a slope of 1 / 2 = 0.50 and an intercept of -0.50, whose sign
// becomes the operator. The row with 1e-11 shows that an intercept this close to 0 is taken as 0.
// Minus signs in the expected texts are en dashes, not hyphens.
TEST_F(MultiMeasureTest, LinesShowTheirFormsWithSnappedSlopeAndIntercept) {
  const struct {
    double x1, y1, x2, y2;
    const char* shown;
    int32_t visibleCase;
  } cases[] = {
      {0, 1, 2, 3, "y = x + 1.00", 1},
      {1, 2, 3, 2, "y = 2.00", 3},
      {2, 0, 2, 5, "x = 2.00", 2},
      {0, 1e-11, 1, 1 + 1e-11, "y = x", 1},
      {0, 1, 1, -1, "y = –2.00x + 1.00", 1},
      {0, 0, 1, -1, "y = –x", 1},
      {0, -0.5, 2, 0.5, "y = 0.50x – 0.50", 1},
  };
  for (const auto& c : cases) {
    const GObj line = Build(Line_C, {PointAtCoordinates(c.x1, c.y1), PointAtCoordinates(c.x2, c.y2)});
    const GObj equation = Build(LinearEquationM_C, {line, cs.system});
    ASSERT_TRUE(GObj_Deref(equation)->defined);
    EXPECT_EQ(Shown(equation), c.shown) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
    EXPECT_EQ(VisibleCase(equation), c.visibleCase) << c.shown;
    // All three forms exist whichever one is visible, which is what lets a moved line change its
    // form under the same root.
    EXPECT_EQ(SwitchNode_NumCases(MetaText_Data(equation)->root), 3) << "every form of the group is built";
  }
}

TEST_F(MultiMeasureTest, ALineTurningVerticalOnlySwitchesItsCase) {
  const GObj p = PointAtCoordinates(0, 1), q = PointAtCoordinates(2, 3);
  const GObj equation = Build(LinearEquationM_C, {Build(Line_C, {p, q}), cs.system});
  // The root stands for the text as built. A rebuild during one of the moves would put another
  // root in its place, so comparing roots tells a switch of case from a rebuild.
  const MemRef root = MetaText_Data(equation)->root;
  // Move takes pixels, not coordinates: x = (200 - 200) / 20 = 0 and y = (200 - 100) / 20 = 5,
  // straight above p at (0, 1).
  Move(q, 200, 100);  // (0, 5): vertical
  EXPECT_EQ(MetaText_Data(equation)->root, root) << "no rebuild";
  EXPECT_EQ(Shown(equation), "x = 0.00");
  Move(q, 240, 180);  // (2, 1): horizontal
  EXPECT_EQ(MetaText_Data(equation)->root, root);
  EXPECT_EQ(Shown(equation), "y = 1.00");
}

// Cases 1 to 4 depend on which centre coordinates are zero, since a zero one leaves a bare x or y
// in its square. Case 5 is the ellipse that a circle becomes when the two axes have different
// units.
TEST_F(MultiMeasureTest, CirclesShowTheirFormsAndAnEllipseOnUnequalUnits) {
  const struct {
    double cx, cy;
    const char* shown;
    int32_t visibleCase;
  } cases[] = {
      {1, -2, "((x – 1.00)^2) + ((y + 2.00)^2) = (3.00^2)", 1},
      {0, -2, "(x^2) + ((y + 2.00)^2) = (3.00^2)", 2},
      {1, 0, "((x – 1.00)^2) + (y^2) = (3.00^2)", 3},
      {0, 0, "(x^2) + (y^2) = (3.00^2)", 4},
  };
  for (const auto& c : cases) {
    // The radius is given in pixels: 60 / 20 = 3 units, the 3.00 in each expected text. The
    // centre's y is subtracted because pixels grow downward.
    const GObj circle = CircleAt(200 + 20 * c.cx, 200 - 20 * c.cy, 60);
    const GObj equation = Build(QuadraticEquationM_C, {circle, cs.system});
    EXPECT_EQ(Shown(equation), c.shown);
    EXPECT_EQ(VisibleCase(equation), c.visibleCase) << c.shown;
    EXPECT_EQ(SwitchNode_NumCases(MetaText_Data(equation)->root), 5);
  }
  // On a grid of 20 pixels a unit across and 30 up: k = r / ux, l = r / uy.
  const TestCoordSys wide = CoordSysAt(DPoint{200, 200}, 20, 30, kGridForm_Rectangular);
  // The centre (220, 260) lies at ((220 - 200) / 20, (200 - 260) / 30) = (1, -2), and the radius
  // of 60 pixels gives 60 / 20 = 3 across and 60 / 30 = 2 up.
  const GObj ellipse = Build(QuadraticEquationM_C, {CircleAt(220, 260, 60), wide.system});
  EXPECT_EQ(Shown(ellipse), "(((x – 1.00)^2)/(3.00^2)) + (((y + 2.00)^2)/(2.00^2)) = 1");
  EXPECT_EQ(VisibleCase(ellipse), 5);
}

TEST_F(MultiMeasureTest, CoordinatesRectangularAndPolar) {
  const GObj origin = PointAtCoordinates(0, 0), below = PointAtCoordinates(0, -1), p = PointAtCoordinates(1.5, -2);
  EXPECT_EQ(Shown(Build(RectCoordinateM_C, {p, cs.system})), "(1.50, –2.00)");
  // The origin has no direction of its own; its angle is shown as 0.
  EXPECT_EQ(Shown(Build(PolarCoordinateM_C, {origin, cs.system})), "(0.00, 0.00°)");
  EXPECT_EQ(Shown(Build(PolarCoordinateM_C, {below, cs.system})), "(1.00, –90.00°)") << "signed in degrees";
}

// Polar text depends on the angle unit and rectangular text does not, so the same change must
// replace one root and keep the other.
TEST_F(MultiMeasureTest, AnAngleUnitChangeRebuildsPolarCoordinatesOnly) {
  const GObj point = PointAtCoordinates(0, 1);
  const GObj polar = Build(PolarCoordinateM_C, {point, cs.system});
  const GObj rect = Build(RectCoordinateM_C, {point, cs.system});
  const MemRef polarRoot = MetaText_Data(polar)->root, rectRoot = MetaText_Data(rect)->root;
  EXPECT_EQ(Shown(polar), "(1.00, 90.00°)");
  Sketch_SetAngleUnit(kAngleUnit_Radians);
  // The texts are constrained by hand after the unit is set, so the roots compared below show what
  // constraining does under the new unit.
  GObj_constrain(polar, nullptr, 0);
  GObj_constrain(rect, nullptr, 0);
  EXPECT_NE(MetaText_Data(polar)->root, polarRoot) << "rebuilt with the new unit";
  EXPECT_EQ(MetaText_Data(rect)->root, rectRoot) << "only updated";
  EXPECT_EQ(Shown(polar), "(1.00, (π/2) radians)");
  EXPECT_EQ(MetaText_GetMapCell(polar, kMultiMeasureCell_AngleUnit), static_cast<MemRef>(kAngleUnit_Radians));
  const MemRef rebuilt = MetaText_Data(polar)->root;
  // The cell now holds the current unit, so a second constrain finds nothing to rebuild. Without
  // that record each constrain would throw the text away and build it again.
  GObj_constrain(polar, nullptr, 0);
  EXPECT_EQ(MetaText_Data(polar)->root, rebuilt) << "once";
}

TEST_F(MultiMeasureTest, SnappingAndPixelConversion) {
  const struct {
    double value, target, want;
  } cases[] = {{1 + 5e-11, 1, 1}, {1 + 2e-10, 1, 1 + 2e-10}, {-3e-11, 0, 0}, {0.5, -1, 0.5}};
  // The first two rows bracket the tolerance around the target 1: a distance of 5e-11 snaps and
  // 2e-10 does not. Results are compared exactly, because a snapped value has to equal its target
  // and any other value has to stay untouched.
  for (const auto& c : cases) {
    double v = c.value;
    Multimeasure_SnapToValue(&v, c.target);
    EXPECT_EQ(v, c.want) << c.value;
  }
  // Worked from the origin (200, 200): x = (230 - 200) / 20 = 1.5 and y = (200 - 250) / 20 = -2.5.
  const DPoint at{230, 250};
  double xy[2];
  Multimeasure_PixelsToCoordinates(&at, xy, cs.system);
  EXPECT_DOUBLE_EQ(xy[0], 1.5);
  EXPECT_DOUBLE_EQ(xy[1], -2.5) << "y grows upward";
}

// Saved on a page and read back: the system, a plotted point and the texts keep their data,
// the texts show the same numbers and follow their point in the sketch they were read into.
TEST_F(MultiMeasureTest, ACoordinateTextReadsBackFromAPageAndStaysLive) {
  const GObj point = PointAtCoordinates(1, 2);
  const GObj text = Build(RectCoordinateM_C, {point, cs.system});
  const GObj equation = Build(LinearEquationM_C, {Build(Line_C, {point, PointAtCoordinates(3, 2)}), cs.system});
  // A distance of 2 at an angle of about π/2 is the point (0, 2), which is pixel (200, 200 - 2 *
  // 20) = (200, 160). The checks at the end look for it there, within 1e-9.
  Build(PlotFixedRhoFixedTheta_C, {cs.system}, {2, 1.5707963267949});
  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
  ASSERT_EQ(SaveSketchPage(stream, sketch, 0, kNullMemRef, kDocFormat_Current), 0);
  uint32_t length = 0, copied = 0;
  StreamGetLength(stream, &length);
  // The bytes pass through a vector into a second stream, so that loading starts from the saved
  // bytes alone and not from the state of the stream that wrote them.
  std::vector<uint8_t> bytes(length);
  StreamCopyToBuffer(stream, bytes.data(), length, &copied);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  ASSERT_EQ(PtrCopyToStream(bytes.data(), length, 1, &stream), 0);
  ArchiveVersionInfo info{};
  // The version info is derived from the same document format the page was saved in, and marked as
  // a page component, so the reader expects the layout that was written.
  Component_GetArchiveVersionFromDocumentFormat(&info, kDocFormat_Current);
  info.componentType = kBookComponent_Page;
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(kDocFormat_Current, kBookComponent_Page, 1);
  Sketch* read = nullptr;
  ASSERT_EQ(LoadSketchOrScript(stream, &read, nullptr, nullptr, 0, &info, kNullMemRef, 0), 0);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  ASSERT_NE(read, nullptr);
  Sketch* previous = nullptr;
  Sketch_activate(read, &previous);
  Sketch_ReconstrainAndRedrawAll(0);  // as an opened document is
  std::vector<GObj> texts, points;
  std::vector<DPoint> plotted;
  // The checks below rely on list order: the coordinate text was made before the equation, and the
  // line's second end after the shared point. So texts[0] is the coordinates, texts[1] the
  // equation, and points.back() the end at (3, 2).
  for (GObj g = read->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->relation == PlotFixedRhoFixedTheta_C && GObj_Deref(g)->defined) plotted.push_back(At(g));
    if (GObj_Deref(g)->relation == RectCoordinateM_C || GObj_Deref(g)->relation == LinearEquationM_C) texts.push_back(g);
    if (GObj_Deref(g)->relation == Free_C && GObj_Deref(g)->kind == PointKind) points.push_back(g);
  }
  ASSERT_EQ(texts.size(), 2u);
  // The texts are copied into strings while the read sketch exists, because it is disposed before
  // they are compared.
  const std::string coordinates = Shown(texts[0]), line = Shown(texts[1]);
  // The line then runs through (1, 2) and (3, 4), with slope 2 / 2 = 1 and intercept 2 - 1 = 1, so
  // the equation changes from the horizontal form to the sloped one.
  Move(points.back(), 200 + 20 * 3, 200 - 20 * 4);  // the second end of the line to (3, 4)
  const std::string moved = Shown(texts[1]);
  Sketch_activate(previous, nullptr);
  read->book = nullptr;
  Sketch_Dispose(read);
  ASSERT_EQ(plotted.size(), 1u);
  EXPECT_NEAR(plotted[0].x, 200, 1e-9);
  EXPECT_NEAR(plotted[0].y, 160, 1e-9);
  EXPECT_EQ(coordinates, Shown(text));
  EXPECT_EQ(line, Shown(equation));
  EXPECT_EQ(moved, "y = x + 1.00");
}

}  // namespace
