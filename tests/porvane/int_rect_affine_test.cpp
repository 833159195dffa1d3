/*
 * Checks the integer rectangle, rounding, segment, polygon, clipping and affine helpers, mostly by
 * running tables of inputs with results worked out by hand. Rectangles include all four edges,
 * coordinates are 16-bit, and rounding from doubles is limited to 30000 either way, which explains
 * many of the expected numbers. The rounding tests sweep the whole range and compare with a plain
 * formula or with the one-coordinate form. Misuse and overflow show up as recorded assertions,
 * which a test takes from the list and compares with the expected text.
 */
#include <gtest/gtest.h>

#include <vector>

#include <cmath>

#include "porvane/geometry/affine.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/int_rect.h"
#include "support/test_reports.h"

namespace {

bool Same(const INT_Rect& a, const INT_Rect& b) { return EqualRect_UTIL(&a, &b); }

TEST(RectTest, TheCanonicalEmptyRectangleIsNeutralForTheUnion) {
  // An empty operand on either side leaves the other rectangle as it was, so a union can be
  // gathered up starting from kEmptyRect.
  const INT_Rect r = {10, 20, 30, 40};
  INT_Rect b = kEmptyRect;
  EXPECT_TRUE(Same(*UnionRect_UTIL(&r, &b), r));
  b = r;
  EXPECT_TRUE(Same(*UnionRect_UTIL(&kEmptyRect, &b), r));
  INT_Rect e;
  SetEmptyRect_UTIL(&e);
  EXPECT_TRUE(Same(e, kEmptyRect));
  EXPECT_TRUE(EmptyRect_UTIL(&e));
}

TEST(RectTest, IntersectionsTouchingAndEmpty) {
  const struct {
    INT_Rect a, b;
    int meets;
    INT_Rect sect;
  } cases[] = {
      {{0, 0, 10, 10}, {11, 0, 20, 10}, 0, kEmptyRect},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, 1, {10, 0, 10, 10}},
      {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 12, 4, 14}, 0, kEmptyRect},
      {{0, 0, 10, 10}, kEmptyRect, 0, kEmptyRect},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(RectsIntersect_UTIL(&k.a, &k.b), k.meets);
    // SectRect_UTIL writes the intersection over its second argument, so it gets a copy of the
    // constant table entry.
    INT_Rect b = k.b;
    EXPECT_EQ(SectRect_UTIL(&k.a, &b), k.meets);
    EXPECT_TRUE(Same(b, k.sect)) << b.left << " " << b.top << " " << b.right << " " << b.bottom;
  }
}

TEST(RectTest, EdgesAreInclusive) {
  // Left equal to right still covers one coordinate, so dot is a rectangle of a single point and
  // not an empty one.
  const INT_Rect dot = {5, 5, 5, 5}, box = {0, 0, 10, 10};
  EXPECT_FALSE(EmptyRect_UTIL(&dot));
  EXPECT_TRUE(PtInRect_UTIL({5, 5}, &dot));
  EXPECT_FALSE(PtInRect_UTIL({5, 6}, &dot));
  EXPECT_TRUE(PtInRect_UTIL({10, 0}, &box));
  EXPECT_TRUE(RectInRect_UTIL(&dot, &box));
  EXPECT_TRUE(RectInRect_UTIL(&box, &box));
  EXPECT_FALSE(RectInRect_UTIL(&box, &dot));
  INT_Point center;
  // -3 + 0 halved is -1.5, which gives -1; rounding down would give -2.
  const INT_Rect negative = {-3, -3, 0, 0};
  Rect_GetCenter(&negative, &center);
  EXPECT_EQ(center.x, -1);  // truncation toward zero
  EXPECT_EQ(center.y, -1);
}

TEST(RectTest, InsetWarnsOnOverflowAndTheClampedFormSaturates) {
  INT_Rect r = {0, 0, 100, 100};
  // A negative inset widens the rectangle: the right edge becomes 100 + 32760 = 32860, which wraps
  // to 32860 - 65536 = -32676. The wrapped value is still stored; only the report tells of it.
  InsetRect_UTIL(&r, -32760, 0);
  EXPECT_TRUE(Same(r, {-32760, 0, -32676, 100}));
  // Taking the reports also empties the list, so the later check for no reports covers just the
  // calls in between.
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "InsetRect_UTIL: overflowed INT_Coord.");

  r = {0, 0, 100, 100};
  // The same inset with the right edge held at 32767 instead of wrapping.
  InsetRectClamped_UTIL(&r, -32760, 0);
  EXPECT_TRUE(Same(r, {-32760, 0, 32767, 100}));

  r = {0, 0, 100, 100};
  InsetRect_UTIL(&r, 10, -5);
  EXPECT_TRUE(Same(r, {10, -5, 90, 105}));
  EXPECT_TRUE(TestReports_TakeAssertions().empty());

  // Starts from {10, -5, 90, 105}: left becomes 32770, stored as -32766, and right becomes 32850,
  // stored as -32686.
  OffsetRect_UTIL(&r, 32760, 1);
  EXPECT_TRUE(Same(r, {-32766, -4, 32850 - 65536, 106}));  // 16-bit arithmetic wraps
  EXPECT_EQ(AddCoordClamped_UTIL(32000, 1000), 32767);
  EXPECT_EQ(AddCoordClamped_UTIL(-32000, -1000), -32768);
  EXPECT_EQ(AddCoordClamped_UTIL(7, -9), -2);
}

TEST(RectTest, RoundingDoublesToCoordinates) {
  const struct {
    double v;
    // Halves go upward, so -2.5 gives -2 and 2.5 gives 3. Values beyond the limit, infinities
    // included, end at 30000 or -30000, and NaN gives 0.
    INT_Coord c;
  } cases[] = {{29999.6, 30000}, {45000, 30000},    {-45000, -30000}, {-2.5, -2}, {2.5, 3},
               {-29999.6, -30000}, {0.49, 0},       {std::nan(""), 0}, {HUGE_VAL, 30000}, {-HUGE_VAL, -30000}};
  for (const auto& k : cases) EXPECT_EQ(RoundToCoord_UTIL(k.v), k.c) << k.v;
}

// The rounding is floor(v + 0.5) within the limit, to the last bit of the argument: halves,
// the doubles on either side of them, and the ends of the range.
TEST(RectTest, RoundingIsFloorOfTheHalfUpWithinTheLimit) {
  int mismatches = 0;
  // A step of 0.25 is exact in binary, so the sweep lands precisely on every half and whole
  // number, and nextafter supplies the closest doubles around them.
  for (double base = -30001; base <= 30001; base += 0.25)
    for (double v : {std::nextafter(base, -HUGE_VAL), base, std::nextafter(base, HUGE_VAL), -base}) {
      // Clamps before taking the floor, so the cast to a 16-bit coordinate cannot overflow.
      const double plain = v >= 30000 ? 30000 : v <= -30000 ? -30000 : std::floor(v + 0.5);
      // The counter rises on every mismatch, but only the first four are printed.
      if (RoundToCoord_UTIL(v) != static_cast<INT_Coord>(plain) && ++mismatches < 5) ADD_FAILURE() << v;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(RoundToCoord_UTIL(-0.0), 0);
  EXPECT_EQ(RoundToCoord_UTIL(-0.5), 0);
  // The first double below -0.5 gives a tiny negative sum, whose floor is -1, whereas -0.5 itself
  // gives 0.
  EXPECT_EQ(RoundToCoord_UTIL(std::nextafter(-0.5, -1.0)), -1);
  EXPECT_EQ(RoundToCoord_UTIL(0.49999999999999994), 1) << "v + 0.5 rounds to 1 in doubles, as floor sees it";
}

// Points are rounded two coordinates at a time, to the same bits as one at a time, also when
// only one of them lies outside the limit or is NaN.
TEST(RectTest, PointsRoundAsTheirCoordinatesDo) {
  std::vector<double> values{-0.0, 0.49999999999999994, std::nan(""), HUGE_VAL, -HUGE_VAL, 29999.5, -29999.5};
  for (double base = -30001; base <= 30001; base += 0.25)
    for (double v : {std::nextafter(base, -HUGE_VAL), base, std::nextafter(base, HUGE_VAL)}) values.push_back(v);
  int mismatches = 0;
  // Pairs each value with itself, with its mirror in the list, with a scattered partner, and with
  // entries 2 and 3. Those two are NaN and infinity, so the order of the first values matters
  // here.
  for (size_t i = 0; i < values.size(); ++i)
    for (size_t j : {i, values.size() - 1 - i, (i * 7919) % values.size(), size_t{2}, size_t{3}}) {
      const INT_Point p = RoundPointToCoord_UTIL(values[i], values[j]);
      if ((p.x != RoundToCoord_UTIL(values[i]) || p.y != RoundToCoord_UTIL(values[j])) && ++mismatches < 5)
        ADD_FAILURE() << values[i] << ", " << values[j];
    }
  EXPECT_EQ(mismatches, 0);
}

TEST(SegmentTest, IntegerSegmentsMeetOrNot) {
  const struct {
    const char* name;
    INT_Point p1, p2, q1, q2;
    // Collinear segments count as not meeting, even when they overlap; an end touching a segment
    // of another direction does count. In the last two cases differences reach 60000, whose
    // product of 3,600,000,000 does not fit a signed 32-bit integer.
    int meet;
  } cases[] = {
      {"crossing diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},
      {"collinear and touching", {0, 0}, {10, 0}, {10, 0}, {20, 0}, 0},
      {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {20, 0}, 0},
      {"touching at an end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, 1},
      {"apart", {0, 0}, {10, 0}, {11, -5}, {11, 5}, 0},
      {"crossing the whole coordinate range", {-30000, -30000}, {30000, 30000}, {-30000, 30000}, {30000, -30000}, 1},
      {"far apart across the range", {-30000, -30000}, {30000, -29999}, {-30000, 30000}, {30000, 29999}, 0},
  };
  for (const auto& k : cases) EXPECT_EQ(SegmentsIntersect_UTIL(k.p1, k.p2, k.q1, k.q2), k.meet) << k.name;
}

TEST(SegmentTest, SegmentsAgainstRectangles) {
  const INT_Rect r = {0, 0, 10, 10};
  EXPECT_EQ(SegmentIntersectsRect_UTIL(&r, {5, 5}, {50, 50}), 1);     // an end inside
  EXPECT_EQ(SegmentIntersectsRect_UTIL(&r, {-5, 5}, {15, 5}), 1);     // straight through
  EXPECT_EQ(SegmentIntersectsRect_UTIL(&r, {-5, -5}, {-5, 15}), 0);   // beside it
  // Both ends are outside, but the line x + y = 3 cuts the edges at (0, 3) and (3, 0). The next
  // segment lies on x + y = -8 and passes outside the corner (0, 0).
  EXPECT_EQ(SegmentIntersectsRect_UTIL(&r, {-2, 5}, {5, -2}), 1);     // across a corner
  EXPECT_EQ(SegmentIntersectsRect_UTIL(&r, {-10, 2}, {2, -10}), 0);   // short of the corner
}

TEST(PolygonTest, EvenOddRuleAlsoForHugePolygons) {
  const INT_Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The long edge is the line x + y = 0, so (-100, -100) is inside and (100, 100) outside. The
  // last vertex is joined to the first without being repeated.
  const INT_Point huge[] = {{-30000, -30000}, {30000, -30000}, {-30000, 30000}};
  // The edges cross at (5, 5). From (5, 2) a ray to the right crosses the slanted edge at x = 8
  // and the upright one at x = 10; two crossings are even, hence outside.
  const INT_Point bow[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};  // crossed: two lobes
  const struct {
    const char* name;
    const INT_Point* v;
    int32_t count;
    INT_Point p;
    int inside;
  } cases[] = {
      {"square centre", square, 4, {5, 5}, 1},
      {"square outside", square, 4, {15, 5}, 0},
      {"huge triangle near its right angle", huge, 3, {-29990, -29990}, 1},
      {"huge triangle beyond its long edge", huge, 3, {100, 100}, 0},
      {"huge triangle inside its long edge", huge, 3, {-100, -100}, 1},
      {"bow-tie lobe", bow, 4, {8, 5}, 1},
      {"bow-tie waist gap", bow, 4, {5, 2}, 0},
      {"no vertices", square, 0, {5, 5}, 0},
  };
  for (const auto& k : cases) EXPECT_EQ(PointInPolygon_UTIL(k.p, k.v, k.count), k.inside) << k.name;
}

TEST(ExitPointTest, WhereACarrierLineLeavesTheRectangle) {
  const INT_Rect r = {0, 0, 100, 100};
  const struct {
    const char* name;
    DPoint p1, b;
    int result;
    // Expected exit after rounding: with slope 0.5 from (50, 50), x = 100 is reached at y = 75.
    // The direction runs from p1 to b, and y grows downward. A start already past the right edge
    // still yields the point on that edge.
    INT_Point exit;
  } cases[] = {
      {"vertical upward", {20.4, 50}, {20.4, 10}, 1, {20, 0}},
      {"horizontal leftward", {50, 30.6}, {40, 30.6}, 1, {0, 31}},
      {"sloped through the right edge", {50, 50}, {60, 55}, 1, {100, 75}},
      {"sloped through the bottom", {50, 50}, {51, 60}, 1, {55, 100}},
      {"starting beyond the rectangle", {150, 50}, {160, 50}, 1, {100, 50}},
      {"missing it", {-50, 200}, {-40, 210}, 0, {-150, 100}},
  };
  for (const auto& k : cases) {
    StraightGeom s = {};
    MakeStraightGeom_UTIL(&k.p1, &k.b, &s);
    INT_Point exit = {-1, -1};
    EXPECT_EQ(SlopeExitPointInRect_UTIL(&s, &k.b, &s.slope, &r, &exit), k.result) << k.name;
    // Checked for the missing line too: y = x + 250 reaches y = 100 at x = -150, and that point is
    // written although the result is 0. The exit means something only when the result is 1.
    EXPECT_EQ(exit.x, k.exit.x) << k.name;
    EXPECT_EQ(exit.y, k.exit.y) << k.name;
    DPoint dexit;
    EXPECT_EQ(RayExitPointInRect_UTIL(&k.p1, &k.b, &r, &dexit), k.result) << k.name;
  }
  // Equal points give no direction. Unlike a line that misses, this leaves the output alone.
  StraightGeom s = {{5, 5}, {5, 5}, 0, 0, 0};
  INT_Point untouched = {-7, -7};
  EXPECT_EQ(SlopeExitPointInRect_UTIL(&s, &s.p2, &s.slope, &r, &untouched), 0);
  EXPECT_EQ(untouched.x, -7);
}

TEST(ClipTest, SegmentsClippedToTheRectangle) {
  const INT_Rect r = {0, 0, 10, 10};
  DPoint a = {-5, 5}, b = {15, 5};
  // The end points are moved in place: the ends at x = -5 and 15 come to 0 and 10.
  EXPECT_EQ(ClipSegmentToRect_UTIL(&a, &b, &r), 1);
  EXPECT_EQ(a.x, 0.0);
  EXPECT_EQ(b.x, 10.0);
  a = {2, 2}, b = {4, 4};
  EXPECT_EQ(ClipSegmentToRect_UTIL(&a, &b, &r), 1);
  EXPECT_EQ(a.x, 2.0);
  EXPECT_EQ(b.y, 4.0);
  a = {-5, -5}, b = {-1, 20};
  // The segment stays left of x = 0 throughout; on a 0 result the ends keep their values.
  EXPECT_EQ(ClipSegmentToRect_UTIL(&a, &b, &r), 0);
  EXPECT_EQ(a.x, -5.0);
  a = {3, 3}, b = {3, 3};
  // A segment of no length is treated as a point: accepted inside the rectangle, rejected outside.
  EXPECT_EQ(ClipSegmentToRect_UTIL(&a, &b, &r), 1);
  a = {30, 3}, b = {30, 3};
  EXPECT_EQ(ClipSegmentToRect_UTIL(&a, &b, &r), 0);
}

TEST(AffineTest, ConcatenationInversionAndApplication) {
  // The third and sixth numbers are the translation. The determinant is 2 * 3 - 1 * -1 = 7, so an
  // inverse exists, but its sevenths are not exact in doubles; hence the tolerance when the points
  // come back.
  const AffineTransform t = {2, 1, 5, -1, 3, -7};
  AffineTransform inverse, product, identity;
  ASSERT_EQ(Affine_Invert(&t, &inverse), 1);
  Affine_Concatenate(&t, &inverse, &product);
  Affine_GetIdentityTransform_UTIL(&identity);
  DPoint points[] = {{0, 0}, {3, -4}, {1e3, 7.5}};
  const DPoint original[] = {{0, 0}, {3, -4}, {1e3, 7.5}};
  Affine_Transform(points, points, 3, &product);  // in place
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(points[i].x, original[i].x, 1e-9);
    EXPECT_NEAR(points[i].y, original[i].y, 1e-9);
  }

  // First scale by 2, then translate by (1, 1).
  const AffineTransform scale = {2, 0, 0, 0, 2, 0}, move = {1, 0, 1, 0, 1, 1};
  // The first argument is applied first: 3 * 2 + 1 = 7 and 4 * 2 + 1 = 9. The other order would
  // give 8 and 10.
  Affine_Concatenate(&scale, &move, &product);
  DPoint p = {3, 4};
  Affine_Transform(&p, &p, 1, &product);
  EXPECT_EQ(p.x, 7.0);
  EXPECT_EQ(p.y, 9.0);

  AffineTransform pre = identity;
  Affine_PreTranslate(&pre, 3, -2, &pre);
  // The scale acts on points before the translation already present, so 3 and -2 stay unscaled.
  // Both of these calls accept the same transform as source and target, unlike Affine_Concatenate.
  Affine_Scale(&pre, 2, 5, &pre);
  const AffineTransform expected = {2, 0, 3, 0, 5, -2};
  EXPECT_TRUE(Affine_Equal(&pre, &expected));
  EXPECT_FALSE(Affine_Equal(&pre, &identity));
}

TEST(AffineTest, ASingularTransformCannotBeInverted) {
  // 1 * 4 - 2 * 2 = 0, so there is no inverse, and out must keep its sevens.
  const AffineTransform singular = {1, 2, 9, 2, 4, 9};
  AffineTransform out = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(Affine_Invert(&singular, &out), 0);
  const AffineTransform untouched = {7, 7, 7, 7, 7, 7};
  EXPECT_TRUE(Affine_Equal(&out, &untouched));
}

TEST(AffineTest, MisuseIsReported) {
  AffineTransform t = {2, 0, 1, 0, 2, 1};
  const AffineTransform other = {1, 0, 3, 0, 1, 0};
  // The report does not end the call: t still receives the product, with x translation 1 + 3 = 4.
  Affine_Concatenate(&t, &other, &t);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Affine_Concatenate(): Cannot concatenate 'in place'");
  const AffineTransform expected = {2, 0, 4, 0, 2, 1};
  EXPECT_TRUE(Affine_Equal(&t, &expected));
  DPoint p = {0, 0};
  // A count of 0 ends the process, so the call runs in a child process of the death test.
  EXPECT_EXIT(Affine_Transform(&p, &p, 0, &t), ::testing::ExitedWithCode(1),
              "Affine_Transform\\(\\) doesn't know how to transform 0 points");
}

}  // namespace
