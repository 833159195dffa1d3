// Coordinate systems built from their relations: step fitting, grid spacing, snapping, hit
// testing near crossings, creation styles, archives of both component versions, and the
// walks that a damaged document's unit must not send into a spin.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "books/archive_request.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "paths/path_api.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds only a snapping helper to KindsTest, whose object builders and document the tests below
// rely on.
class CoordSysTest : public KindsTest {
 protected:
  // SnapToGrid_UTIL overwrites the point it is given. Taking p by value lets a case pass a
  // temporary and compare the returned copy.
  static DPoint Snapped(GObj system, DPoint p) {
    SnapToGrid_UTIL(&p, system);
    return p;
  }
};

// A spacing is accepted once it lies between 3.5 and 8.75. Starting from unit 50, 10 is still too
// large and 5 fits; starting from unit 1, 2 is still too small and 5 fits. Both end at 5 pixels
// but on different rows, so the tick counts tell them apart.
TEST(TickStepsTest, FittingWalksTheTableToTheRowThatGivesTheTicks) {
  const struct {
    double unit, spacing;
    int32_t perTick, perLabel;
  } cases[] = {
      {50, 5, 5, 10},  // 50, 25, 10, 5: row 0, a tick every 0.1 unit, a label every 10 intervals
      {1, 5, 2, 10},   // 1, 2, 5: row 2
  };
  for (const auto& c : cases) {
    // The spacing is both input and output: it enters as the unit in pixels and leaves as the
    // fitted interval, so each case needs its own copy.
    double spacing = c.unit;
    int32_t perTick = 0, perLabel = 0;
    TickSteps_FitSpacing(kVerticalTickSteps, 3, 3.5, 8.75, &spacing, &perTick, &perLabel);
    EXPECT_DOUBLE_EQ(spacing, c.spacing) << c.unit;
    EXPECT_EQ(perTick, c.perTick) << c.unit;
    EXPECT_EQ(perLabel, c.perLabel) << c.unit;
  }
}

TEST(TickStepsTest, UnitsOfADamagedDocumentEndTheWalk) {
  // Scaling never brings zero, a negative, an infinity or a NaN into the range. The last three
  // values are finite but lie about 300 powers of ten away from it, so the walk must be long
  // enough to reach the range and still be bounded.
  for (double unit : {0.0, -3.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                      1e-300, 1e300, 5e-324}) {
    double spacing = unit;
    int32_t perTick = 0, perLabel = 0;
    TickSteps_FitSpacing(kTrigTickSteps, 5, 4.375, 10.9375, &spacing, &perTick, &perLabel);
    // Even a unit that cannot be fitted must leave a positive count. perTick starts at 0, so a
    // walk that gave up without choosing a row would fail here.
    EXPECT_GT(perTick, 0) << unit;
    // Only a positive finite unit has a fitted spacing to check; for the other units the test asks
    // no more than that the call returns with a usable count.
    if (unit > 0 && std::isfinite(unit)) {
      EXPECT_GE(spacing, 4.375) << unit;
      EXPECT_LE(spacing, 10.9375) << unit;
    }
  }
}

TEST_F(CoordSysTest, SystemTakesOriginAndUnitsFromItsAxesAndFitsItsGrid) {
  const TestCoordSys square = CoordSysAt(DPoint{200, 300}, 50, 50, kGridForm_Square);
  const GObjRecord* rec = GObj_Deref(square.system);
  ASSERT_TRUE(rec->defined);
  const CoordSysData* cs = CoordSys_Data(square.system);
  EXPECT_EQ(cs->origin.x, 200);
  EXPECT_EQ(cs->origin.y, 300);
  EXPECT_EQ(cs->horizontalUnit, 50);
  EXPECT_EQ(cs->verticalUnit, 50);
  EXPECT_EQ(cs->horizontalSpacing, 50);  // already within [35, 87.5]
  // The origin is at (200, 300), yet both limits are exactly 20000 from zero, so the bounds are
  // not shifted by the origin.
  EXPECT_EQ(rec->bounds.left, -20000);
  EXPECT_EQ(rec->bounds.bottom, 20000);

  // Each direction of a rectangular grid is fitted by itself: 20 is still below 35, so the
  // horizontal walk goes on to 50, while 200 is still above 87.5, so the vertical one goes on to
  // 80.
  const TestCoordSys rect = CoordSysAt(DPoint{0, 0}, 10, 400, kGridForm_Rectangular);
  EXPECT_EQ(CoordSys_Data(rect.system)->horizontalSpacing, 50);  // 10 -> 20 -> 50
  EXPECT_EQ(CoordSys_Data(rect.system)->verticalSpacing, 80);   // 400 -> 200 -> 80

  // Polar: rings and rays are walked together until a cell has at least 500 square pixels.
  const TestCoordSys polar = CoordSysAt(DPoint{0, 0}, 10, 10, kGridForm_Polar);
  const CoordSysData* p = CoordSys_Data(polar.system);
  // With equal spacings, 500 square pixels means a spacing of at least about 22.4, so this check
  // is stricter than the minimum of 15 below.
  EXPECT_GE(p->horizontalSpacing * p->verticalSpacing, 500);
  EXPECT_GE(p->horizontalSpacing, 15);
  EXPECT_EQ(p->horizontalSpacing, p->verticalSpacing);

  // The system follows its unit point.
  Move(square.xUnit, 260, 300);
  EXPECT_TRUE(GObj_Deref(square.system)->defined);
  // The origin's x is 200, so a unit point at 260 gives 60. The test constrains nothing itself, so
  // the move has to carry the change through the axis to the system.
  EXPECT_EQ(CoordSys_Data(square.system)->horizontalUnit, 60);
}

TEST_F(CoordSysTest, VerticalAxisWithItsUnitPointBelowTheOriginIsUndefined) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 100}, 40, 40, kGridForm_Rectangular);
  EXPECT_EQ(Axis_Data(t.yAxis)->unitLength, 40);
  // The rectangle's vertical unit point keeps its distance in its data; a negative one puts
  // it below the origin.
  PathData_Put(PathData_CellsOf(t.yUnit, 2), 0, -10);
  // The order follows the dependencies: the unit point first, then the axis that reads it, then
  // the system that reads the axis. In another order an object would be computed from a parent
  // that is still out of date.
  GObj_constrain(t.yUnit, nullptr, 0);
  GObj_constrain(t.yAxis, nullptr, 0);
  GObj_constrain(t.system, nullptr, 0);
  // Sketch y grows downward, so below the origin means a y greater than 100.
  EXPECT_GT(At(t.yUnit).y, 100);
  // The unit point itself still has a position. It is the axis that refuses a unit pointing the
  // wrong way, and the system becomes undefined because its axis is.
  EXPECT_FALSE(GObj_Deref(t.yAxis)->defined);
  EXPECT_FALSE(GObj_Deref(t.system)->defined);
}

TEST_F(CoordSysTest, TrigFlagsByForm) {
  // The two polar rows differ only in the last flag, so that flag decides there, while a square
  // system counts as trigonometric with the horizontal flag alone.
  EXPECT_TRUE(IsCoordSysTrig_UTIL(kGridForm_Polar, 1, 1));
  EXPECT_FALSE(IsCoordSysTrig_UTIL(kGridForm_Polar, 1, 0));
  EXPECT_TRUE(IsCoordSysTrig_UTIL(kGridForm_Square, 1, 0));
  EXPECT_FALSE(IsCoordSysTrig_UTIL(kGridForm_Rectangular, 0, 1));
  EXPECT_FALSE(IsCoordSysTrig_UTIL(7, 1, 1));
  // Form 7 is not a grid form: the answer is false, and exactly one assertion is reported for it.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  // The last two arguments are the grid style and the trig switch. The switch reaches both axes,
  // which is why both flags come back as 1.
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 40, 40, kGridForm_Square, 0, 1);
  int32_t h = 0, v = 0;
  EXPECT_TRUE(CoordSys_GetAxesTrigFlags(t.system, &h, &v));
  EXPECT_EQ(h, 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(CoordSys_GetUniqueCoordSysOfGObj(t.system), t.system);
  EXPECT_EQ(CoordSys_GetUniqueCoordSysOfGObj(t.origin), t.system);  // through its axes
  // Two systems on one origin: none is the unique one.
  AxisInitData horizontal{1, 0}, vertical{0, 0};
  // The second system gets axes of its own but shares the origin and the unit points, so a walk
  // from the origin now arrives at two systems.
  const GObj x2 = BuildWith(InternalDistAxis_C, &horizontal, {t.origin, t.xUnit});
  const GObj y2 = BuildWith(InternalDistAxis_C, &vertical, {t.origin, t.yUnit});
  CoordSysInitData init{kGridForm_Polar, 0};
  BuildWith(CoordSys_C, &init, {x2, y2});
  EXPECT_EQ(CoordSys_GetUniqueCoordSysOfGObj(t.origin), kNullMemRef);
}

TEST_F(CoordSysTest, DashedLinesBecomeADottedGridWithSolidLines) {
  // Free axes without an origin or unit points are enough as parents here, because only style
  // fields are read afterwards.
  const GObj x = FreeObject(AxisKind, Axis_Genus), y = FreeObject(AxisKind, Axis_Genus);
  GObjAllocSpec spec{};
  spec.relation = CoordSys_C;
  spec.kind = CoordSysKind;
  spec.opacity = 1;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.stroke = 1;
  // The initial data asks for lines while the spec carries stroke 1. Creation rewrites the pair to
  // the dotted style with stroke 2, so neither value can be expected to survive as passed.
  CoordSysInitData init{kGridForm_Square, kGridStyle_Lines};
  uint16_t flags = 0;
  const GObj system = GObj_CreateWithStyle(&spec, &init, TestThread({x, y}), kEmptyThread, nullptr, &flags, 0);
  ASSERT_NE(system, kNullMemRef);
  EXPECT_EQ(CoordSys_Data(system)->gridStyle, kGridStyle_Dotted);
  EXPECT_EQ(GObj_Deref(system)->stroke, 2);
  EXPECT_EQ(CoordSysKind_GetFormattingAbilities_UTIL(system), 18);
}

TEST_F(CoordSysTest, RectangularSnapGoesToWholeCoordinates) {
  const TestCoordSys t = CoordSysAt(DPoint{100, 100}, 40, 20, kGridForm_Rectangular);
  // In x, 125 is 25 pixels right of the origin, and 25 / 40 = 0.625 rounds to 1, giving 140. In y,
  // 71 is 29 pixels above it, and 29 / 20 = 1.45 rounds to 1, giving 80. Snapping counts in units,
  // not in fitted grid lines.
  const DPoint a = Snapped(t.system, DPoint{125, 71});
  EXPECT_EQ(a.x, 140);
  EXPECT_EQ(a.y, 80);
  const DPoint origin = Snapped(t.system, DPoint{100, 100});
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 100);
}

TEST_F(CoordSysTest, PolarSnapGoesToWholeRadiiAndFifteenDegreeRays) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 100, 100, kGridForm_Polar);
  // 7.5 degrees is halfway between two rays, so 7.4 falls back to 0 and 7.6 goes on to 15. A
  // radius of 0.3 rounds to 0, which is the origin whatever the angle, so the expected angle in
  // that row has no effect.
  const struct {
    double degrees, radius, expectedDegrees, expectedRadius;
  } cases[] = {{7.4, 2.6, 0, 3}, {7.6, 2.6, 15, 3}, {100, 0.3, 0, 0}, {-44, 1.2, -45, 1}};
  for (const auto& c : cases) {
    const double a = c.degrees * kPi / 180;
    // Sketch y grows downward: a positive angle lies above the origin.
    const DPoint p = Snapped(t.system, DPoint{100 * c.radius * std::cos(a), -100 * c.radius * std::sin(a)});
    const double e = c.expectedDegrees * kPi / 180;
    EXPECT_NEAR(p.x, 100 * c.expectedRadius * std::cos(e), 1e-9) << c.degrees;
    EXPECT_NEAR(p.y, -100 * c.expectedRadius * std::sin(e), 1e-9) << c.degrees;
  }
}

TEST_F(CoordSysTest, RectangularGridIsHitOnlyNearItsCrossings) {
  // The unit of 50 is also the fitted spacing, so crossings lie at 100, 150, 200 and so on in both
  // directions. The point (152, 148) is 2 pixels off the crossing (150, 150) in each direction.
  const TestCoordSys t = CoordSysAt(DPoint{100, 100}, 50, 50, kGridForm_Square);
  const struct {
    int16_t x, y;
    int hit;
  } cases[] = {
      {100, 100, 1}, {152, 148, 1}, {202, 98, 1},  // within 2 pixels of crossings
      {125, 100, 0}, {100, 125, 0},                // on a grid line midway between crossings
      {153, 150, 0}, {150, 147, 0},                // 3 pixels off in one direction
  };
  for (const auto& c : cases)
    EXPECT_EQ(CoordSysKind_isHit(INT_Point{c.x, c.y}, t.system), c.hit) << c.x << "," << c.y;
}

TEST_F(CoordSysTest, PolarGridIsHitOnlyNearRingsOnFifteenDegreeRays) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 40, 40, kGridForm_Polar);
  // The spacing is read back because a polar grid fits its own, which need not equal the unit of
  // 40. Positions below are therefore given in rings.
  const double s = CoordSys_Data(t.system)->horizontalSpacing;
  // Turns a ring count and an angle into a whole pixel. Rounding can move the point by half a
  // pixel each way, which the hit tolerance has to absorb.
  const auto at = [&](double rings, double degrees) {
    const double a = degrees * kPi / 180;
    return INT_Point{static_cast<INT_Coord>(std::lround(rings * s * std::cos(a))),
                     static_cast<INT_Coord>(std::lround(-rings * s * std::sin(a)))};
  };
  EXPECT_EQ(CoordSysKind_isHit(at(2, 0), t.system), 1);
  EXPECT_EQ(CoordSysKind_isHit(at(2, 30), t.system), 1);
  EXPECT_EQ(CoordSysKind_isHit(at(3, 105), t.system), 1);
  EXPECT_EQ(CoordSysKind_isHit(at(2, 7.5), t.system), 0);  // on a ring between rays
  EXPECT_EQ(CoordSysKind_isHit(at(2.5, 30), t.system), 0);  // on a ray between rings
}

// Archives: the live object to the internal image, to the file and back.
class CoordSysArchiveTest : public CoordSysTest {
 protected:
  // A side backed by bytes that the caller owns and must keep alive as long as the request is
  // used. A null address with size -1 serves where only a size is asked for.
  static ArchiveSpec Side(int32_t form, uint8_t* bytes, int32_t size, int32_t version = 5) {
    ArchiveSpec side{};
    side.archiveType = form;
    side.size = size;
    side.data.address = bytes;
    side.info.version = ArchiveVersionInfo{1, 9, version, 0};
    return side;
  }
  static ArchiveRequest Request(int32_t op, const ArchiveSpec& from, const ArchiveSpec& to) {
    return Test_ArchiveRequest(op, from, to);
  }
  // A live object has no byte image, so its size is -1 and it is named by reference instead of by
  // address.
  static ArchiveSpec Live(GObj g) {
    ArchiveSpec side{};
    side.archiveType = kArchive_Intrinsic;
    side.size = -1;
    side.data.intrinsicType = kIntrinsic_GObj;
    side.info.reference = g;
    return side;
  }
  static ArchiveSpec Block(MemRef block) {
    ArchiveSpec side{};
    side.archiveType = kArchive_Intrinsic;
    side.size = 8;
    side.data.intrinsicType = kIntrinsic_NGArchive;
    side.info.reference = block;
    return side;
  }
};

TEST_F(CoordSysArchiveTest, FormAndStyleGoToTheFileAndBack) {
  const TestCoordSys t = CoordSysAt(DPoint{0, 0}, 40, 40, kGridForm_Rectangular, kGridStyle_Dotted);
  uint8_t internal[8] = {};
  ArchiveRequest out = Request(kArchiveOp_Convert, Live(t.system), Side(kArchive_Internal, internal, 8));
  ASSERT_EQ(CoordSys_NGArchive(&out, t.system), 0);
  // The form takes the first two bytes and the style the next two, low byte first: 2 is
  // rectangular and 1 is dotted. The remaining bytes are zero.
  EXPECT_EQ((std::vector<uint8_t>(internal, internal + 8)), (std::vector<uint8_t>{2, 0, 1, 0, 0, 0, 0, 0}));
  // The previous major format keeps the form alone: the style is lost.
  for (int32_t version : {5, 4}) {
    ArchiveRequest size = Request(kArchiveOp_SizeDest, Side(kArchive_Internal, internal, 8),
                                  Side(kArchive_External, nullptr, -1, version));
    ASSERT_EQ(CoordSys_NGArchive(&size, t.system), 0);
    // The needed size is returned in the request's own destination, so it is read from there and
    // not from the side that was passed in.
    EXPECT_EQ(size.oDest.size, version > 4 ? 8 : 2);
  }
  MemRef block = GMem_NewHandle(8, 0, "test", 0);
  // The way back ends in creation data rather than in an existing object, so the block is read as
  // a CoordSysInitData.
  ArchiveRequest in = Request(kArchiveOp_Convert, Side(kArchive_Internal, internal, 8), Block(block));
  ASSERT_EQ(CoordSys_NGArchive(&in, t.system), 0);
  const CoordSysInitData* init = GMem_Ptr<CoordSysInitData>(block);
  EXPECT_EQ(init->gridForm, 2);
  EXPECT_EQ(init->gridStyle, 1);
  GMem_DisposeHandle(block);
}

TEST_F(CoordSysArchiveTest, ExternalImagesOfEverySizeAreCheckedBeforeTheyAreRead) {
  // As the rows show, 0 means read as it stands, 4 means read with something replaced or dropped,
  // 12 means skipped and 37 means corrupt. All rows carry the default version 5, so the byte count
  // alone tells the short format from the long one.
  const struct {
    std::vector<uint8_t> bytes;
    int32_t result;
    uint16_t form, style;
  } cases[] = {
      {{3, 0}, 37, 0, 0},                          // a 2-byte form of 3: corrupt
      {{1, 0}, 0, 1, 0},                           // the previous major format: style 0
      {{1, 0, 5, 0, 0, 0, 0, 0}, 4, 1, 0},         // style 5 reads as 0
      {{2, 0, 1, 0, 0, 0, 0, 0, 9, 9}, 4, 2, 1},   // 10 bytes: the first 8
      {{1, 0, 1, 0, 0, 0}, 12, 0, 0},              // 6 bytes: skipped
      {{4, 0, 0, 0, 0, 0, 0, 0}, 12, 4, 0},        // an unknown form: skipped
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> external = c.bytes;
    uint8_t internal[8] = {};
    ArchiveRequest r = Request(kArchiveOp_Convert,
                               Side(kArchive_External, external.data(), static_cast<int32_t>(external.size())),
                               Side(kArchive_Internal, internal, 8));
    // Converting between two images involves no live object, so a null reference must do.
    EXPECT_EQ(CoordSys_NGArchive(&r, kNullMemRef), c.result) << c.bytes.size();
    // After 12 or 37 the internal image has no promised content, so form and style in those rows
    // are not compared.
    if (c.result == 0 || c.result == 4) {
      EXPECT_EQ(internal[0], c.form);
      EXPECT_EQ(internal[2], c.style);
    }
  }
}

}  // namespace
