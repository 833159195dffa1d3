// Axes: their relations and names, tick spacing and label forms, the label window and label
// rectangles, hit tests and drags of labels, the path of coordinate values and the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "books/archive_request.h"
#include "porvane/os/os_app.h"
#include "gobjdefs/gobj_constrain.h"
#include "graphing/axis_kind.h"
#include "graphing/axis_labels.h"
#include "graphing/axis_tick_drag.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

// Builds axes from coordinate systems or from a circle and checks the chain that leads from unit
// length to tick spacing, to label texts and rectangles, and on to hits and path values. Much of
// this rests on the tick cache inside each axis's data, so tests refresh it with
// AxisKind_InvalidateTickLabelCache before they read spacings or the label window. Screen y grows
// downward while values on the vertical axis grow upward, which explains the opposite signs in
// many expectations. The archive test is separate and works on raw bytes.
constexpr double kPi = 3.14159265358979323846;

class AxisTest : public KindsTest {
 protected:
  static std::string Text(MemRef tree) { return tree ? MFS_PlainText(tree) : "(none)"; }
  static std::string Name(GObj g) {
    char16_t name[32] = {};
    Label_GetLabelString(g, 0, name, 32, 1);
    std::string s;
    // The narrowing cast keeps only names of plain ASCII letters intact, which is enough for the
    // axis names compared here.
    for (const char16_t* p = name; *p; ++p) s += static_cast<char>(*p);
    return s;
  }
  // The label of the tick a label index stands for.
  static std::string Label(GObj axis, int32_t labelIndex, int polar = 0) {
    // Must come before the next lines, because intervalsPerText is read from the cache it
    // refreshes. On the plain axis of unit 50, label 1 is tick 20, and 20 ticks of 0.1 unit give
    // the text "2".
    AxisKind_InvalidateTickLabelCache(axis);
    int centre = 0;
    const double t = static_cast<double>(labelIndex) * Axis_Data(axis)->tickCache.intervalsPerText;
    return Text(GetAxisMFS(t, axis, polar, &centre));
  }
};

TEST_F(AxisTest, NewAxesAreNamedXAndYUnlessTheyHaveAUserLabel) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square);
  EXPECT_EQ(Name(t.xAxis), "x");
  EXPECT_EQ(Name(t.yAxis), "y");
  // The generated name is stored in the same state as one typed by the user.
  EXPECT_EQ(GObj_Deref(t.xAxis)->label.state, kLabelState_UserAssigned);
}

TEST_F(AxisTest, RelationsGiveOriginUnitAndAStraightThroughTheOrigin) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 200}, 50, 50, kGridForm_Square);
  const AxisData* x = Axis_Data(t.xAxis);
  EXPECT_EQ(x->unitLength, 50);
  // The two points of the straight lie 100 to either side of the origin at x = 100, which is two
  // units of 50.
  EXPECT_EQ(x->straight.geom.p1.x, 0);
  EXPECT_EQ(x->straight.geom.p2.x, 200);
  const AxisData* y = Axis_Data(t.yAxis);
  EXPECT_EQ(y->unitLength, 50);
  EXPECT_EQ(y->straight.geom.p1.y, 100);
  // Bounds reach across the drawing range and take in the ticks and labels around the line.
  const GObjRecord* rec = GObj_Deref(t.xAxis);
  EXPECT_LE(rec->bounds.left, -20000 + 0);
  EXPECT_EQ(rec->bounds.top, 200 - 5);
  // Labels begin 5 + 2 below the line, so the bottom must lie strictly beyond that to take them
  // in.
  EXPECT_GT(rec->bounds.bottom, 200 + 5 + 2);

  const GObj circle = CircleAt(10, 20, 30);
  AxisInitData init{1, 0};
  const GObj c = BuildWith(UnitCircleAxis_C, &init, {circle});
  EXPECT_TRUE(GObj_Deref(c)->defined);
  // The circle supplies both values: its radius is the unit length and its centre the origin.
  EXPECT_EQ(Axis_Data(c)->unitLength, 30);
  EXPECT_EQ(Axis_Data(c)->origin.x, 10);
  const GObj flat = CircleAt(10, 20, 0);
  // A circle of radius 0 would give a unit length of 0, on which no value can be placed, so the
  // axis is undefined.
  EXPECT_FALSE(GObj_Deref(BuildWith(UnitCircleAxis_C, &init, {flat}))->defined);
}

TEST_F(AxisTest, TickSpacingOfPlainAndTrigAxesOfUnitFifty) {
  const TestCoordSys plain = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square);
  AxisKind_InvalidateTickLabelCache(plain.xAxis);
  const AxisTickCache& p = Axis_Data(plain.xAxis)->tickCache;
  // In pixels: a tick every 5, a large tick every 5 x 5 = 25 and a label every 20 x 5 = 100.
  EXPECT_DOUBLE_EQ(p.interval, 5);  // 0.1 unit
  EXPECT_EQ(p.intervalsPerLargeTick, 5);
  EXPECT_EQ(p.intervalsPerText, 20);  // a label every 2 units
  EXPECT_DOUBLE_EQ(p.labelSpacing, 100);

  const TestCoordSys trig = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square, 0, 1);
  AxisKind_InvalidateTickLabelCache(trig.xAxis);
  const AxisTickCache& t = Axis_Data(trig.xAxis)->tickCache;
  // About 6.54 pixels. Twelve of these make 78.5 pixels, which is pi/2 at 50 pixels a unit.
  EXPECT_NEAR(t.interval, kPi * 50 / 24, 1e-6);  // pi/24
  EXPECT_EQ(t.intervalsPerLargeTick, 6);          // a tick every pi/4
  EXPECT_EQ(t.intervalsPerText, 12);              // a label every pi/2
  EXPECT_EQ(Label(trig.xAxis, 1), "(π/2)");
  EXPECT_EQ(Label(trig.xAxis, 2), "π");
  EXPECT_EQ(Label(trig.xAxis, -2), "-π");
  EXPECT_EQ(Label(trig.xAxis, 3), "(3π/2)");
  EXPECT_EQ(Label(trig.xAxis, 4), "2π");
  EXPECT_EQ(Label(trig.xAxis, -3, 1), "(3π/2)");  // a polar system shows magnitudes
  EXPECT_EQ(Label(plain.xAxis, 1), "2");
  EXPECT_EQ(Label(plain.xAxis, -1), "-2");
}

TEST_F(AxisTest, LabelTextsOfNumbersAndFractionsOfPi) {
  char text[64], exponent[16];
  const struct {
    double value;
    int32_t decimals;
    int scientific;
    const char *text, *exponent;
  } cases[] = {
      {2.5, 6, 0, "2.5", ""}, {3, 6, 0, "3", ""}, {1.5e-7, 3, 1, "1.5", "-7"}, {2e5, 3, 1, "2", "5"},
      {0.1234567, 3, 0, "0.123", ""},
  };
  // Trailing zeros go whichever separator the user's numbers are written with, and the label
  // shows that separator.
  const char saved = gDecimalSeparator;
  for (const char separator : {'.', ','}) {
    // The separator is a global of the program, so it is put back after the loop; otherwise later
    // tests would format numbers with a comma.
    gDecimalSeparator = separator;
    for (const auto& c : cases) {
      std::string expected = c.text;
      std::replace(expected.begin(), expected.end(), '.', separator);
      // Mantissa and exponent come back in separate strings: 1.5e-7 gives "1.5" and "-7". Without
      // scientific form the exponent must be set to an empty string, since the buffer still holds
      // the previous case.
      AxisLabel_FormatNumber(text, exponent, c.value, c.decimals, c.scientific);
      EXPECT_EQ(std::string(text), expected) << c.value;
      EXPECT_STREQ(exponent, c.exponent) << c.value;
    }
  }
  gDecimalSeparator = saved;
  int32_t n = 0, d = 0;
  // Ticks every pi/12: tick 3 is pi/4, tick -6 is -pi/2.
  ASSERT_TRUE(AxisLabel_GetPiFraction(3, 120, 10, &n, &d));
  // A pi of 120 pixels with ticks 10 apart makes 12 ticks to pi, so tick 3 is 3/12, reduced to
  // 1/4.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(d, 4);
  ASSERT_TRUE(AxisLabel_GetPiFraction(-6, 120, 10, &n, &d));
  // The sign stays with the numerator and the denominator remains positive: -6/12 becomes -1/2.
  EXPECT_EQ(n, -1);
  EXPECT_EQ(d, 2);
  // Ticks every pi/73 reduce to a denominator of 73: no fraction, a decimal instead.
  EXPECT_FALSE(AxisLabel_GetPiFraction(1, 73, 1, &n, &d));
  // Tick 0 has no fraction to show either, although the spacing itself is a usable one.
  EXPECT_FALSE(AxisLabel_GetPiFraction(0, 120, 10, &n, &d));
  EXPECT_FALSE(AxisLabel_GetPiFraction(1, 5, 10, &n, &d));  // ticks wider than pi

  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square, 0, 1);
  AxisLabelTemplate* templates = Axis_Data(t.xAxis)->templates;
  ASSERT_TRUE(AxisKind_EnsureLabelTemplates(templates));
  // The label builders below work from these templates, so they must exist first. A negative
  // fraction has its sign outside the parentheses.
  EXPECT_EQ(Text(AxisLabel_PiFractionMFS(templates, 1, 3)), "(π/3)");
  EXPECT_EQ(Text(AxisLabel_PiFractionMFS(templates, -5, 6)), "-(5π/6)");
  // A factor of 1 or -1 is not written in front of the π; any other, such as 2, is.
  EXPECT_EQ(Text(AxisLabel_NumberMFS(templates, 1, 3, 0, 1)), "π");
  EXPECT_EQ(Text(AxisLabel_NumberMFS(templates, -1, 3, 0, 1)), "-π");
  EXPECT_EQ(Text(AxisLabel_NumberMFS(templates, 2, 3, 0, 1)), "2π");
}

TEST_F(AxisTest, LargeTickLabelsUseThreeDecimals) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square);
  EXPECT_EQ(Axis_Data(t.xAxis)->labelFormat.decimals, 6);
  // Tests both sides of the limit: 48 still gets six decimals and 49 is the first size with three.
  for (int16_t size : {48, 49}) {
    GObj_Deref(t.xAxis)->textStyle.attr[kMFSStyle_Size] = size;
    // Changing the text style alone is not relied on to change the label format; this call carries
    // the new size over to it.
    AxisKind_UpdateTickLabelStyle(t.xAxis);
    EXPECT_EQ(Axis_Data(t.xAxis)->labelFormat.decimals, size > 48 ? 3 : 6) << size;
  }
}

TEST_F(AxisTest, LabelWindowIsReCentredOnlyWhenALabelFallsOutside) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square);
  AxisKind_InvalidateTickLabelCache(t.xAxis);
  AxisTickCache& c = Axis_Data(t.xAxis)->tickCache;
  c.firstLabelIndex = 0;
  // Every entry is marked as measured so that the loop below can show the jump clearing them all:
  // no label of the window starting at 0 is still inside the one starting at 70.
  for (AxisLabelEntry& e : c.entries) e.valid = 1;
  AxisLabelEntry* e100 = AxisKind_GetLabelEntry(t.xAxis, 100);
  // A label outside the window is placed at entry 30 of the new one: 100 - 30 = 70.
  EXPECT_EQ(c.firstLabelIndex, 70);
  EXPECT_EQ(e100, &c.entries[30]);
  for (const AxisLabelEntry& e : c.entries) EXPECT_EQ(e.valid, 0);
  AxisKind_GetMeasuredLabelEntry(nullptr, t.xAxis, 100, nullptr);
  EXPECT_EQ(c.entries[30].valid, 1);
  AxisLabelEntry* e95 = AxisKind_GetLabelEntry(t.xAxis, 95);
  // Label 95 is inside the window, so the window stays and the entry is simply 95 - 70 = 25.
  EXPECT_EQ(c.firstLabelIndex, 70);
  EXPECT_EQ(e95, &c.entries[25]);
  // Moving back keeps the entries that stay inside the window.
  AxisKind_GetLabelEntry(t.xAxis, 20);
  EXPECT_EQ(c.firstLabelIndex, -10);
  // The window now starts at -10, where label 100 would need entry 110. That is past its end, so
  // the measurement is lost.
  EXPECT_EQ(c.entries[30].valid, 0);
  AxisKind_GetLabelEntry(t.xAxis, 75);  // label 100 was measured at entry 30 of the first window
  EXPECT_EQ(c.firstLabelIndex, 45);
  EXPECT_EQ(c.entries[55].valid, 0) << "it left the window on the way and is measured again";
  AxisKind_GetMeasuredLabelEntry(nullptr, t.xAxis, 100, nullptr);
  AxisKind_GetLabelEntry(t.xAxis, 115);
  EXPECT_EQ(c.firstLabelIndex, 85);
  // In the window from 45 label 100 was entry 55; in the one from 85 it is entry 15. Its
  // measurement is carried along because both windows contain it.
  EXPECT_EQ(c.entries[15].valid, 1) << "label 100 moved with the window";
}

TEST_F(AxisTest, LabelRectanglesSitUnderAndBesideTheirTicks) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 200}, 50, 50, kGridForm_Square);
  INT_Rect r{};
  EXPECT_EQ(AxisKind_GetTickLabelRect(t.xAxis, 0, &r), 0);  // the origin has no label
  ASSERT_EQ(AxisKind_GetTickLabelRect(t.xAxis, 1, &r), 1);
  EXPECT_EQ(r.top, 200 + 5 + 2);
  // Label 1 stands for the value 2, so its tick is at 100 + 2 x 50 = 200. The tolerance allows for
  // the whole-pixel edges of the rectangle.
  EXPECT_NEAR((r.left + r.right) / 2.0, 200, 1);  // centred under the tick at x = 200
  ASSERT_EQ(AxisKind_GetTickLabelRect(t.yAxis, 1, &r), 1);
  EXPECT_EQ(r.right, 100 - 7);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, 150, 2);  // beside the tick one unit up, at y = 150
}

TEST_F(AxisTest, LabelHitsGiveTheLabelValueButNeverTheOrigin) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 200}, 50, 50, kGridForm_Square);
  double value = 0, offset = 0;
  INT_Rect r{};
  ASSERT_EQ(AxisKind_GetTickLabelRect(t.xAxis, 1, &r), 1);
  // One pixel above the bottom edge, so the point is still inside the rectangle.
  const INT_Point onLabel{static_cast<INT_Coord>((r.left + r.right) / 2), static_cast<INT_Coord>(r.bottom - 1)};
  ASSERT_EQ(AxisKind_TickLabelHitMatches(t.xAxis, onLabel, &value, &offset), 1);
  EXPECT_DOUBLE_EQ(value, 2);
  EXPECT_DOUBLE_EQ(offset, onLabel.x - 100);
  // This point is straight below the origin, at the height of the labels, and misses because the
  // origin has no label.
  EXPECT_EQ(AxisKind_TickLabelHitMatches(t.xAxis, INT_Point{100, 212}, &value, &offset), 0);
  EXPECT_EQ(AxisKind_TickLabelHitMatches(t.xAxis, INT_Point{150, 212}, &value, &offset), 0);  // between labels
  // Below the origin of a vertical axis lie the negative labels; the value and offset are
  // along the screen, as the drag that rescales the axis reads them.
  ASSERT_EQ(AxisKind_GetTickLabelRect(t.yAxis, -1, &r), 1);
  const INT_Point below{static_cast<INT_Coord>(r.left + 1), static_cast<INT_Coord>((r.top + r.bottom) / 2)};
  ASSERT_EQ(AxisKind_TickLabelHitMatches(t.yAxis, below, &value, &offset), 1);
  // Label -1 belongs to the tick 50 pixels below the origin, near y = 250. Its value is reported
  // as +1, so that value and offset have the same sign.
  EXPECT_DOUBLE_EQ(value, 1);
  EXPECT_DOUBLE_EQ(offset, below.y - 200);
}

TEST_F(AxisTest, OnlyAxesOfAnOriginAndAFreeUnitPointHaveDraggableLabels) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square);
  GObj drag = kNullMemRef;
  EXPECT_TRUE(AxisKind_CanTickLabelDrag(t.xAxis, &drag));
  EXPECT_EQ(drag, t.xUnit);
  EXPECT_TRUE(AxisKind_CanTickLabelDrag(t.yAxis, &drag));
  const GObj circle = CircleAt(10, 20, 30);
  AxisInitData init{1, 0};
  EXPECT_FALSE(AxisKind_CanTickLabelDrag(BuildWith(UnitCircleAxis_C, &init, {circle}), &drag));
  // The refusal also clears the output, which still held the unit point from the calls above.
  EXPECT_EQ(drag, kNullMemRef);
}

TEST_F(AxisTest, AxisIsAPathOfCoordinateValues) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 200}, 50, 50, kGridForm_Square);
  // Parameter 1 is the second point of the straight at x = 200, two units from the origin. On the
  // vertical axis the same parameter lies below the origin, hence -2.
  EXPECT_DOUBLE_EQ(AxisPath_ParameterToValue(t.xAxis, 1), 2);
  EXPECT_DOUBLE_EQ(AxisPath_ParameterToValue(t.yAxis, 1), -2);
  DPoint projection{};
  double value = 0;
  const DPoint p{130, 180};
  AxisPath_PointToValue(t.yAxis, &p, &projection, &value);
  EXPECT_EQ(projection.x, 100);
  // (200 - 180) / 50 = 0.4. The projection takes its x from the axis, so the 130 of the point has
  // no effect.
  EXPECT_DOUBLE_EQ(value, 0.4);
  int32_t status = -1;
  const double v = 3;
  DPoint at{};
  AxisPath_ValueToPoint(t.xAxis, &v, &status, &at);
  EXPECT_EQ(status, 0);
  // 100 + 3 x 50 = 250.
  EXPECT_EQ(at.x, 250);
  AxisPath_ValueToPoint(t.xAxis, nullptr, &status, &at);
  // Without a value there is no place on the axis, and the point is set to infinities of opposite
  // sign.
  EXPECT_TRUE(std::isinf(at.x) && at.x < 0 && std::isinf(at.y) && at.y > 0);
}

TEST_F(AxisTest, ArchiveKeepsTheTrigFlagOnlyInTheCurrentFormat) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square, 0, 1);
  const auto request = [](int32_t op, ArchiveSpec from, ArchiveSpec to) {
    ArchiveRequest r;
    DEBUG_InitializeNewArchiveRequest(&r);
    r.iRequest = op;
    r.advancePtrs = 0;
    r.iSource = from;
    r.oDest = to;
    return r;
  };
  // The spec only points at the caller's buffer, which therefore has to outlive the request.
  const auto bytes = [](uint8_t* data, int32_t size, int32_t version) {
    ArchiveSpec s{};
    s.archiveType = kArchive_Internal;
    s.size = size;
    s.data.address = data;
    s.info.version = ArchiveVersionInfo{1, 9, version, 0};
    return s;
  };
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = t.yAxis;
  // Filled with 9 so that a byte the archive fails to write would show.
  uint8_t image[4] = {9, 9, 9, 9};
  ArchiveRequest current = request(kArchiveOp_Convert, live, bytes(image, 4, 5));
  EXPECT_EQ(AxisKind_NGArchive(&current, t.yAxis), 0);
  // Two little-endian 16-bit numbers: 0 because the axis is vertical, then 1 for the trig units.
  // Version 4 has room for the first number only.
  EXPECT_EQ((std::vector<uint8_t>(image, image + 4)), (std::vector<uint8_t>{0, 0, 1, 0}));
  ArchiveRequest old = request(kArchiveOp_Convert, live, bytes(image, 2, 4));
  EXPECT_EQ(AxisKind_NGArchive(&old, t.yAxis), kFileErr_PartlySaved);  // the trig units are lost

  // Results 3 and 4 stand for too few and too many bytes, and the values read are still checked.
  // The empty input ends in 37, a failure after which the block is not looked at.
  const struct {
    std::vector<uint8_t> bytes;
    int32_t version, result, horizontal, trig;
  } reads[] = {
      {{1, 0}, 4, 0, 1, 0},
      {{7, 0, 1, 0}, 5, 0, 1, 1},  // any non-zero flag reads as 1
      {{0, 0}, 5, 3, 0, 0},        // short for its version
      {{0, 0, 1, 0, 5, 5}, 5, 4, 0, 1},
      {{}, 5, 37, 1, 0},
  };
  for (const auto& c : reads) {
    // The cases are const while the spec needs a writable address, so each one is copied first.
    std::vector<uint8_t> in = c.bytes;
    MemRef block = GMem_NewHandle(8, 0, "test", 0);
    ArchiveSpec dest{};
    dest.archiveType = kArchive_Intrinsic;
    dest.size = 8;
    dest.data.intrinsicType = kIntrinsic_NGArchive;
    dest.info.reference = block;
    *GMem_Ptr<AxisInitData>(block) = AxisInitData{1, 0};
    ArchiveRequest r = request(kArchiveOp_Convert, bytes(in.data(), static_cast<int32_t>(in.size()), c.version), dest);
    EXPECT_EQ(AxisKind_NGArchive(&r, kNullMemRef), c.result) << c.bytes.size();
    // Results below 12 still deliver data, so the block is compared even for input that is short
    // or overlong.
    if (c.result < 12) {
      EXPECT_EQ(GMem_Ptr<AxisInitData>(block)->horizontal, c.horizontal) << c.bytes.size();
      EXPECT_EQ(GMem_Ptr<AxisInitData>(block)->trigUnits, c.trig) << c.bytes.size();
    }
    GMem_DisposeHandle(block);
  }
}

TEST_F(AxisTest, AnOriginFarBeyondTheIntegerRangeOfTicksHitsAndDrawsNoLabel) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 50, 50, kGridForm_Square);
  Move(t.origin, -1e13, 0);
  // Makes sure the axis still exists at this distance, so that the missing labels below are not
  // merely those of an undefined axis.
  ASSERT_TRUE(GObj_Deref(t.xAxis)->defined);
  double value = 0, offset = 0;
  INT_Rect r{};
  EXPECT_EQ(AxisKind_IsTickLabelHit(t.xAxis, INT_Point{30, 10}, &value, &offset, &r), 0);
  bool huge = false;
  // Looks through all the reports, since the expected one need not be the only one or the first.
  for (const auto& a : TestReports_TakeAssertions()) huge |= a.message.find("huge tickLabelIndex") != std::string::npos;
  EXPECT_TRUE(huge);
  AxisRenderingData d{};
  SetupRenderingData(&d, t.xAxis, 0, 1000);
  // A negative count ends a walk over the ticks before its first step.
  EXPECT_LT(d.count, 0);  // no tick is walked
  // Empties the list again after SetupRenderingData, whose own reports are not examined here.
  TestReports_TakeAssertions();
}

}  // namespace
