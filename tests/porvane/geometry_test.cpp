/*
 * Checks the plane geometry helpers, the unit conversions, some number helpers and the packed real
 * format against tables of cases with known results. Outputs are often preset to 99, which shows
 * whether a helper wrote them. The units, the preferences and the current sketch are shared
 * program state, so a test that changes the preferences saves them first and restores them at the
 * end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "books/prefs.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/packed_real.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// A, B and C lie on one line with B at the origin, and D lies off it. On the screen y grows
// downward, which puts D below B.
const DPoint A = {-1, 0}, B = {0, 0}, C = {1, 0}, D = {0, 1};

struct ThreePointCase {
  const char* name;
  DPoint a, b, c;
  int result;
  double angle;
};

// The angle is measured at the middle point, from the first arm to the second: C, B, D turns from
// (1, 0) to (0, 1) and gives +pi/2, and D, B, C gives -pi/2. A straight figure gives +pi in either
// order. If one arm has no length, the result is 0.
TEST(ThreePointTest, AnglesOfTheUnitCross) {
  const ThreePointCase cases[] = {
      {"ABC", A, B, C, 1, kGeomPi},       {"CBA", C, B, A, 1, kGeomPi},
      {"CBD", C, B, D, 1, kGeomHalfPi},   {"DBC", D, B, C, 1, -kGeomHalfPi},
      {"BAB", B, A, B, 1, 0.0},           {"AAB", A, A, B, 0, 99.0},
      {"ABB", A, B, B, 0, 99.0},          {"DBA", D, B, A, 1, kGeomHalfPi},
  };
  for (const auto& k : cases) {
    double angle = 99.0;
    EXPECT_EQ(ThreePoint_UTIL(&k.a, &k.b, &k.c, &angle, nullptr, nullptr, nullptr, nullptr), k.result) << k.name;
    EXPECT_EQ(angle, k.angle) << k.name;  // degenerate figures leave the angle unwritten
  }
  EXPECT_EQ(kGeomPi, 3.1415926535898);
}

// The ratio is the signed length of the second arm divided by that of the first, both taken from
// the middle point: B, A, C gives (1 - -1) / (0 - -1) = 2, and opposite arms give a negative
// number. An empty second arm gives 0, but an empty first arm would mean dividing by zero and
// counts as degenerate.
TEST(ThreePointTest, RatiosAndOrientations) {
  const struct {
    const char* name;
    DPoint a, b, c;
    int result;
    double ratio;
  } ratios[] = {{"BAC", B, A, C, 1, 2.0}, {"CBA", C, B, A, 1, -1.0}, {"ACB", A, C, B, 1, 0.5},
                {"BAB", B, A, B, 1, 1.0}, {"BAA", B, A, A, 1, 0.0},  {"AAB", A, A, B, 0, 99.0}};
  for (const auto& k : ratios) {
    double ratio = 99.0;
    EXPECT_EQ(ThreePoint_UTIL(&k.a, &k.b, &k.c, nullptr, &ratio, nullptr, nullptr, nullptr), k.result) << k.name;
    EXPECT_EQ(ratio, k.ratio) << k.name;
  }

  // The orientation is the sign of the cross product of the two arms: for A, B, D they are (-1, 0)
  // and (0, 1), and -1 * 1 - 0 * 0 = -1.
  const struct {
    const char* name;
    DPoint a, b, c;
    int result;
    int32_t orientation;
  } orientations[] = {{"ABD", A, B, D, 1, -1}, {"ADB", A, D, B, 1, 1}, {"ABC", A, B, C, 1, 0},
                      {"ABA", A, B, A, 1, 0},  {"AAC", A, A, C, 0, 0}};
  for (const auto& k : orientations) {
    int32_t orientation = 99;
    EXPECT_EQ(ThreePoint_UTIL(&k.a, &k.b, &k.c, nullptr, nullptr, nullptr, nullptr, &orientation), k.result)
        << k.name;
    EXPECT_EQ(orientation, k.orientation) << k.name;  // written even for a degenerate figure
  }
}

// The arms count as collinear while the size of the cross product is strictly below 4e-4, so
// 3.9999e-4 gives orientation 0 and 4e-4 does not.
TEST(ThreePointTest, ACrossProductExactlyAtTheToleranceIsNotWithinIt) {
  // u = (1, 0) and v = (5, c) give cross = c exactly.
  const DPoint arm = {1, 0};
  const struct {
    double c;
    int32_t orientation;
  } cases[] = {{4e-4, 1}, {-4e-4, -1}, {3.9999e-4, 0}, {-3.9999e-4, 0}};
  for (const auto& k : cases) {
    const DPoint other = {5, k.c};
    int32_t orientation = 99;
    double angle = 99.0;
    ASSERT_EQ(ThreePoint_UTIL(&arm, &B, &other, &angle, nullptr, nullptr, nullptr, &orientation), 1);
    EXPECT_EQ(orientation, k.orientation) << k.c;
    // Within the tolerance the angle becomes exactly 0 too, although atan(3.9999e-4 / 5) is about
    // 8e-5.
    if (k.orientation == 0) {
      EXPECT_EQ(angle, 0.0) << k.c;
    } else {
      EXPECT_DOUBLE_EQ(angle, std::atan(k.c / 5)) << k.c;
    }
  }
}

TEST(ThreePointTest, CosineAndSineAndTheScreenAngle) {
  const DPoint far = {3, 4};
  double cosine = 0, sine = 0, angle = 0;
  ASSERT_EQ(ThreePoint_UTIL(&C, &B, &far, nullptr, nullptr, &cosine, &sine, nullptr), 1);
  EXPECT_DOUBLE_EQ(cosine, 0.6);
  EXPECT_DOUBLE_EQ(sine, 0.8);
  // D lies below B on the screen, so turning from BC to BD is clockwise there.
  ASSERT_EQ(ThreePointAngle_UTIL(&C, &B, &D, &angle), 1);
  EXPECT_EQ(angle, -kGeomHalfPi);
  // ThreePointAngle_UTIL has the opposite sign to ThreePoint_UTIL for a right angle, but a
  // straight angle is +pi in both.
  ASSERT_EQ(ThreePointAngle_UTIL(&A, &B, &C, &angle), 1);
  EXPECT_EQ(angle, kGeomPi);
}

// Each call runs in a child process, so its exit does not end the test run. The last argument is a
// regular expression matched against stderr, hence the escaped brackets.
TEST(GeometryContractTest, CallersThatBreakAContractStopTheProgram) {
  double cosine = 0;
  EXPECT_EXIT(ThreePoint_UTIL(&A, &B, &D, nullptr, nullptr, &cosine, nullptr, nullptr),
              ::testing::ExitedWithCode(1), "geometry: ThreePoint_UTIL called for cos but not sin");
  EXPECT_EXIT(OctAngle(&A, &A), ::testing::ExitedWithCode(1), "arc: OctAngle called with coincident points.");
  DPoint foot;
  EXPECT_EXIT(ProjectPointOntoLine_UTIL(&A, &foot, &B, 0.0, 0.0, 0, 0), ::testing::ExitedWithCode(1),
              "Assertion \\(\\(iDeltaX != 0.0\\) \\|\\| \\(iDeltaY != 0.0\\)\\) failed");
  StraightGeom s;
  MakeStraightGeom_UTIL(&A, &B, &s);
  EXPECT_EXIT(Geom_StraightsDefine3PointAngle_UTIL(&s, 12, &s, 14, nullptr, nullptr, nullptr),
              ::testing::ExitedWithCode(1), "called with a straight that has no endpoint!");
}

// OctAngle counts eighths of a turn from the positive x axis towards positive y. Within an eighth
// it follows the ratio of the coordinates, not the arc: (2, 1) gives exactly 0.5, where its true
// angle of about 26.57 degrees would give 0.59.
TEST(OctAngleTest, DiagonalsAndAxes) {
  const struct {
    DPoint to;
    double oct;
  } cases[] = {{{1, 1}, 1},  {{-1, 1}, 3},  {{-1, -1}, 5}, {{1, -1}, 7},  {{1, 0}, 0},
               {{0, 1}, 2},  {{-1, 0}, 4},  {{0, -1}, 6},  {{2, 1}, 0.5}, {{1, -2}, 6.5}};
  for (const auto& k : cases) EXPECT_EQ(OctAngle(&B, &k.to), k.oct) << k.to.x << "," << k.to.y;
}

class AngleUnitTest : public ::testing::Test {
 protected:
  // The angle unit is shared program state, so a test must not leave its own setting behind.
  void TearDown() override { Sketch_SetAngleUnit(kAngleUnit_Degrees); }
};

TEST_F(AngleUnitTest, RadiansShownInEachUnit) {
  const double right = -1.5707963267949;
  // Plain degrees lose their sign unless the caller asks for a directed value. Directed degrees
  // keep it without being asked, and radians come back unchanged.
  const struct {
    int32_t unit;
    int directed;
    double shown;
  } cases[] = {{kAngleUnit_Degrees, 0, 90.0},
               {kAngleUnit_Degrees, 1, -90.0},
               {kAngleUnit_DirectedDegrees, 0, -90.0},
               {kAngleUnit_Radians, 0, right}};
  for (const auto& k : cases) {
    Sketch_SetAngleUnit(k.unit);
    EXPECT_DOUBLE_EQ(RadiansToAngle_UTIL(&right, k.directed), k.shown) << k.unit << "/" << k.directed;
  }
  const double degrees = 180.0;
  // The factor is 3.1415926535898 / 180, which differs from the nearest double to pi / 180 in its
  // last digits.
  EXPECT_EQ(AngleToRadians_UTIL(&degrees, kAngleUnit_Degrees), 180.0 * 0.017453292519943334);
  EXPECT_EQ(AngleToRadians_UTIL(&degrees, kAngleUnit_Radians), 180.0);
}

TEST_F(AngleUnitTest, AnUnknownUnitWarnsAndGivesZero) {
  const double value = 1.0;
  EXPECT_EQ(AngleToRadians_UTIL(&value, 3), 0.0);
  Sketch_SetAngleUnit(7);
  EXPECT_EQ(RadiansToAngle_UTIL(&value, 0), 0.0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "AngleToRadians_UTIL() doesn't recognize this unit.");
  EXPECT_EQ(reports[1].message, "RadiansToAngle_UTIL() doesn't recognize this unit.");
}

TEST(DistanceUnitTest, PixelsPerUnitComeFromThePreferences) {
  const Prefs saved = gPrefs;
  gPrefs.pixelsPerUnit[0] = 1.0;
  gPrefs.pixelsPerUnit[1] = 96 / 2.54;
  gPrefs.pixelsPerUnit[2] = 96;
  const double two = 2.0, pixels = 192.0;
  EXPECT_EQ(DistanceToPixels_UTIL(&two, kDistanceUnit_Pixels), 2.0);
  EXPECT_DOUBLE_EQ(DistanceToPixels_UTIL(&two, kDistanceUnit_Centimeters), 2 * 96 / 2.54);
  EXPECT_EQ(DistanceToPixels_UTIL(&two, kDistanceUnit_Inches), 192.0);
  EXPECT_EQ(PixelsToDistance_UTIL(&pixels, kDistanceUnit_Inches), 2.0);
  Sketch_SetDistanceUnit(kDistanceUnit_Centimeters);
  // This call takes its unit from the sketch setting made just above: 192 / (96 / 2.54) = 5.08.
  EXPECT_DOUBLE_EQ(PixelsToSketchDistance_UTIL(&pixels), 5.08);
  gPrefs = saved;
}

// The return value is the position along the line, 0 at its start and 1 at its end, here x / 10.
// The point (-4, 1) gives -0.4, or 0 with the start clamped. The point (30, -2) gives 3, and
// clamping the start alone does not limit it.
TEST(ProjectionTest, FootAndClamping) {
  const DPoint a = {0, 0}, p = {5, 3}, before = {-4, 1}, after = {30, -2};
  const struct {
    const DPoint* point;
    int clampStart, clampEnd;
    double t;
    DPoint foot;
  } cases[] = {{&p, 1, 1, 0.5, {5, 0}},       {&before, 0, 0, -0.4, {-4, 0}}, {&before, 1, 1, 0.0, {0, 0}},
               {&after, 0, 0, 3.0, {30, 0}},  {&after, 1, 0, 3.0, {30, 0}},   {&after, 0, 1, 1.0, {10, 0}}};
  for (const auto& k : cases) {
    DPoint foot = {99, 99};
    EXPECT_DOUBLE_EQ(ProjectPointOntoLine_UTIL(k.point, &foot, &a, 10, 0, k.clampStart, k.clampEnd), k.t);
    EXPECT_DOUBLE_EQ(foot.x, k.foot.x);
    EXPECT_DOUBLE_EQ(foot.y, k.foot.y);
  }
}

TEST(SnapTest, DirectionsSnapTo15DegreesKeepingTheLength) {
  const DPoint a = {10, 20};
  const double r = 50, rad = kGeomDegreesToRadians;
  DPoint b = {a.x + r * std::cos(44 * rad), a.y + r * std::sin(44 * rad)};
  SnapDirectionTo15Degrees_UTIL(&a, &b);
  EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x), 45 * rad, 1e-12);
  EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), r, 1e-12);

  // A direction that snaps to an axis gets one coordinate from a exactly, while the other is left
  // alone instead of being worked out from the length: the y offset stays about -49.99 and does
  // not become -50.
  b = {a.x + r * std::cos(-91 * rad), a.y + r * std::sin(-91 * rad)};
  const double y = b.y;
  SnapDirectionTo15Degrees_UTIL(&a, &b);
  EXPECT_EQ(b.x, a.x);  // exactly vertical, y kept
  EXPECT_EQ(b.y, y);

  b = {a.x - 40, a.y + 3};
  SnapDirectionTo15Degrees_UTIL(&a, &b);
  EXPECT_EQ(b.y, a.y);
  EXPECT_EQ(b.x, a.x - 40);

  b = a;
  SnapDirectionTo15Degrees_UTIL(&a, &b);
  EXPECT_EQ(b.x, a.x);
}

class StraightMagnetismTest : public CoreTest {};

// The tolerance reads the current sketch's magnetism, so a sketch is current.
TEST_F(StraightMagnetismTest, NearTheCarrierLineWithMagnetism) {
  const Prefs saved = gPrefs;
  gPrefs.selectionMagnetism = 2;
  Sketch* sketch = Sketch_New(0, nullptr);
  ASSERT_NE(sketch, nullptr);
  Sketch_activate(sketch, nullptr);
  StraightGeom s;
  const DPoint p1 = {0, 0}, p2 = {10, 0};
  MakeStraightGeom_UTIL(&p1, &p2, &s);
  // width 3: tol = 2 + 2 = 4, and the test is strict.
  const struct {
    INT_Point p;
    int32_t width;
    int near;
  } cases[] = {{{50, 3}, 3, 1}, {{50, 4}, 3, 0}, {{-50, -3}, 3, 1}, {{5, 1}, 0, 1}, {{5, 2}, 0, 0}};
  // The points at x = 50 and -50 lie far beyond the segment's ends, so the distance to the endless
  // line is what counts. With width 0 the magnetism alone makes the tolerance 2: distance 1 is
  // near and 2 is not.
  for (const auto& k : cases) EXPECT_EQ(PointNearStraight_UTIL(k.p, &s, k.width), k.near) << k.p.y;
  sketch->magnetismScale = 2.0;  // magnetism 1: tol = 2 + 1
  EXPECT_EQ(PointNearStraight_UTIL(INT_Point{50, 3}, &s, 3), 0);
  Sketch_Dispose(sketch);
  gPrefs = saved;
}

TEST(StraightTest, MakingTheRecordFromItsOwnPointsAndTheVerticalSlope) {
  StraightGeom s;
  const DPoint p1 = {1, 2}, p2 = {5, 10};
  MakeStraightGeom_UTIL(&p1, &p2, &s);
  EXPECT_EQ(s.slope, 2.0);
  // Both arguments point into the record being filled, so they must be read before it is written.
  // Storing p1 first would otherwise make p2 equal to (5, 10) as well.
  MakeStraightGeom_UTIL(&s.p2, &s.p1, &s);  // swap through the record itself
  EXPECT_EQ(s.p1.x, 5.0);
  EXPECT_EQ(s.p2.x, 1.0);
  EXPECT_EQ(s.dx, -4.0);
  EXPECT_EQ(s.dy, -8.0);
  const DPoint up = {5, -3};
  MakeStraightGeom_UTIL(&s.p1, &up, &s);
  // A vertical line has no slope and the field keeps its earlier value, so dx has to be tested
  // before slope is used.
  EXPECT_EQ(s.dx, 0.0);
  EXPECT_EQ(s.slope, 2.0);  // left as it was
}

// The results are pointers into the caller's records, which is why addresses are compared, and the
// vertex is taken from the first straight. A ray offers just its p1 as an end, a segment offers
// both: yo ends at the origin, so it matches as a segment but not as a ray.
TEST(StraightTest, SharedEndpointsDefineAnAngle) {
  const DPoint o = {0, 0}, x = {4, 0}, y = {0, 4}, z = {4, 4};
  StraightGeom ox, oy, xo, yo, xz;
  MakeStraightGeom_UTIL(&o, &x, &ox);
  MakeStraightGeom_UTIL(&o, &y, &oy);
  MakeStraightGeom_UTIL(&x, &o, &xo);
  MakeStraightGeom_UTIL(&y, &o, &yo);
  MakeStraightGeom_UTIL(&x, &z, &xz);
  constexpr int32_t ray = 13, seg = 14;
  const struct {
    const char* name;
    const StraightGeom *s1;
    int32_t g1;
    const StraightGeom* s2;
    int32_t g2;
    int result;
    const DPoint *p1, *vertex, *p3;
  } cases[] = {
      {"rays from one origin", &ox, ray, &oy, ray, 1, &ox.p2, &ox.p1, &oy.p2},
      {"ray's origin at a segment's end", &ox, ray, &yo, seg, 1, &ox.p2, &ox.p1, &yo.p1},
      {"the same with a ray second", &ox, ray, &yo, ray, 0, nullptr, nullptr, nullptr},
      {"segment's end at a ray's origin", &xo, seg, &oy, ray, 1, &xo.p1, &xo.p2, &oy.p2},
      {"two segments ending together", &xo, seg, &yo, seg, 1, &xo.p1, &xo.p2, &yo.p1},
      {"no common point", &oy, seg, &xz, seg, 0, nullptr, nullptr, nullptr},
  };
  for (const auto& k : cases) {
    const DPoint *p1 = nullptr, *vertex = nullptr, *p3 = nullptr;
    EXPECT_EQ(Geom_StraightsDefine3PointAngle_UTIL(k.s1, k.g1, k.s2, k.g2, &p1, &vertex, &p3), k.result) << k.name;
    EXPECT_EQ(p1, k.p1) << k.name;
    EXPECT_EQ(vertex, k.vertex) << k.name;
    EXPECT_EQ(p3, k.p3) << k.name;
  }
}

TEST(NumberTest, GcdFractionalPartOrderAndSquareRoot) {
  // A zero argument gives 0, not the other number. The sign is the one the C++ remainder leaves: 4
  // % -6 = 4, -6 % 4 = -2, 4 % -2 = 0, hence -2. INT32_MIN % -1 is undefined in C++, so that pair
  // cannot simply go through the remainder.
  const struct {
    int32_t a, b, gcd;
  } gcds[] = {{0, 5, 0}, {5, 0, 0}, {12, 18, 6}, {4, -6, -2}, {-4, 6, 2}, {7, 13, 1}, {INT32_MIN, -1, -1}};
  for (const auto& k : gcds) EXPECT_EQ(gcd_UTIL(k.a, k.b), k.gcd) << k.a << "," << k.b;

  // The fractional part is x - floor(x) and must stay below 1. For -1e-20 that subtraction rounds
  // to 1.0, so 0 is expected instead.
  const struct {
    double x, f;
  } fractions[] = {{-0.25, 0.75}, {-1, 0}, {-1.5, 0.5}, {2.0, 0}, {3.25, 0.25}, {-1e-20, 0}};
  for (const auto& k : fractions) EXPECT_EQ(FractionalPart_UTIL(k.x), k.f) << k.x;

  double pair[2] = {3, 1};
  EXPECT_EQ(OrderPair_UTIL(pair), 1);
  EXPECT_EQ(pair[0], 1.0);
  // The result 1 means that the numbers differ and now ascend, not that they were swapped. Equal
  // numbers and NaN give 0.
  EXPECT_EQ(OrderPair_UTIL(pair), 1);
  EXPECT_EQ(pair[1], 3.0);
  double same[2] = {2, 2};
  EXPECT_EQ(OrderPair_UTIL(same), 0);
  double nan[2] = {std::nan(""), 1};
  EXPECT_EQ(OrderPair_UTIL(nan), 0);

  // The root is rounded to the nearest whole number, not down: sqrt(24) is about 4.9 and gives 5.
  // The largest input gives 65536, which does not fit in 16 bits.
  const struct {
    uint32_t n, root;
  } roots[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {24, 5}, {31, 6}, {1000000, 1000}, {UINT32_MAX, 65536}};
  for (const auto& k : roots) EXPECT_EQ(ISqrt_UTIL(k.n), k.root) << k.n;
}

// The cases fit a layout of a sign bit, 7 bits of exponent e and 24 bits of mantissa m with its
// leading one stored, worth m * 2^(e - 87). For 3.0, e is 0x41 = 65 and m is 0xC00000 = 1.5 *
// 2^23, which makes 1.5 * 2. Values that are too large, infinity included, stop at 2^64 - 2^40.
TEST(PackedRealTest, PackingAndWhatReadsBack) {
  const struct {
    double x;
    PackedReal packed;
    double back;
  } cases[] = {
      {1.0, 0x40800000, 1.0},
      {3.0, 0x41C00000, 3.0},
      {-2.5, 0xC1A00000, -2.5},
      {0.0, 0, 0.0},
      {-0.0, 0, 0.0},
      {0.1, 0x3CCCCCCD, 0.10000000149011612},
      {std::ldexp(1.0, 63), 0x7F800000, std::ldexp(1.0, 63)},
      {std::ldexp(1.0, 64), 0x7FFFFFFF, std::ldexp(1.0, 64) - std::ldexp(1.0, 40)},
      {1e30, 0x7FFFFFFF, std::ldexp(1.0, 64) - std::ldexp(1.0, 40)},
      {-1e30, 0xFFFFFFFF, -(std::ldexp(1.0, 64) - std::ldexp(1.0, 40))},
      {std::numeric_limits<double>::infinity(), 0x7FFFFFFF, std::ldexp(1.0, 64) - std::ldexp(1.0, 40)},
      {1e-30, 0, 0.0},
      {std::ldexp(1.0, -88), 1, std::ldexp(1.0, -87)},     // rounds up to the smallest step
      {std::ldexp(0.999, -88), 0, 0.0},                    // flushed
      {2.0 - std::ldexp(1.0, -30), 0x41800000, 2.0},       // mantissa carries into the exponent
  };
  for (const auto& k : cases) {
    const PackedReal packed = EncodeDoubleAsLong_UTIL(k.x);
    EXPECT_EQ(packed, k.packed) << k.x;
    EXPECT_EQ(DecodeLongAsDouble_UTIL(packed), k.back) << k.x;
  }
}

}  // namespace
