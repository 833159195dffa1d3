// The straight kinds: secondary geometry and visible ends, the constructions, hit tests,
// printing through the render slot, the transformer and the geometry archive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"
#include "support/test_reports.h"

namespace {

// A straight keeps its two defining points as doubles and its visible ends as integers, and the
// tests compare the two separately.
class StraightKindTest : public KindsTest {
 protected:
  static std::vector<int> Ends(GObj s) {
    const StraightData* d = Straight_Data(s);
    return {d->visibleEnd1.x, d->visibleEnd1.y, d->visibleEnd2.x, d->visibleEnd2.y};
  }
  // Takes the rectangle and not the object, because a straight has two: bounds and secondBounds.
  static std::vector<int> Box(const INT_Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
  static std::vector<double> Points(GObj s) {
    const StraightGeom& g = Straight_Data(s)->geom;
    return {g.p1.x, g.p1.y, g.p2.x, g.p2.y};
  }
};

// Mapping handed to the transformer: it turns x round and keeps y, so a ray that ran right and
// down runs left and down.
void Mirror(const DPoint* from, DPoint* to, int32_t count, void*) {
  for (int32_t i = 0; i < count; ++i) to[i] = DPoint{-from[i].x, from[i].y};
}

// A segment's visible ends are its points rounded, so 0.4 gives 0 and 0.6 gives 1. A ray keeps its
// start and runs on to the side of the square at 20000, and a line is extended both ways.
TEST_F(StraightKindTest, VisibleEndsStopAtTheSquareAndBoundsCoverThem) {
  const GObj a = PointAt(0.4, 0), b = PointAt(10, 0.6);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj ray = Build(Ray_C, {a, b});
  const GObj line = Build(Line_C, {a, b});
  EXPECT_EQ(Ends(segment), (std::vector<int>{0, 0, 10, 1}));
  EXPECT_EQ(Ends(ray)[0], 0);
  EXPECT_EQ(Ends(ray)[2], 20000);
  // For this line the first visible end is the one on the right, at 20000, although p1 is the left
  // point. Code that uses the visible ends must not take their order for the direction.
  EXPECT_EQ(Ends(line)[0], 20000);
  EXPECT_EQ(Ends(line)[2], -20000);
  EXPECT_EQ(Box(GObj_Deref(line)->bounds)[0], -20000);
  // The second bounds cover only the defining points; the first ones cover the drawn line out to
  // the square.
  EXPECT_EQ(Box(GObj_Deref(line)->secondBounds), (std::vector<int>{0, 0, 10, 1}));
  EXPECT_EQ(Box(GObj_Deref(ray)->secondBounds), (std::vector<int>{0, 0, 10, 1}));
  EXPECT_DOUBLE_EQ(Straight_Data(segment)->geom.slope, 0.6 / 9.6);

  // A vertical straight has an infinite slope; coincident points leave it undefined with its
  // last geometry.
  Move(b, 0.4, -50);
  // dx is exactly 0 here because both points share the same x, and the slope becomes infinite
  // instead of the division being avoided by some substitute value.
  EXPECT_TRUE(std::isinf(Straight_Data(segment)->geom.slope));
  EXPECT_EQ(Ends(ray)[3], -20000);
  Move(b, 0.4, 0);
  EXPECT_EQ(GObj_Deref(segment)->defined, 0);
  // The points coincide now, but dy is still the -50 of the last valid position: an undefined
  // straight keeps its old geometry.
  EXPECT_DOUBLE_EQ(Straight_Data(segment)->geom.dy, -50);
}

// The expected points are left empty for cases that must come out undefined, so they may be read
// only when defined is true.
struct ConstructionCase {
  const char* name;
  int32_t relation;
  std::vector<DPoint> points;  // the parent points; for Perpend_C and Parallel_C the point, then a segment's ends
  bool defined;
  std::vector<double> expected;  // p1 and p2
};

TEST_F(StraightKindTest, PerpendicularsParallelsAndBisectors) {
  const double arm = std::sqrt(9000.0) / 2;
  // The perpendicular turns the direction (4, 0) to (0, 4) and centres it on (5, 5), giving (5, 3)
  // to (5, 7). The parallel centres (4, 2) on the point: (3, 4) to (7, 6). The bisector starts at
  // the middle point. Opposite arms cancel and a zero arm has no direction, so neither case yields
  // a straight.
  const ConstructionCase cases[] = {
      {"perpendicular", Perpend_C, {{5, 5}, {0, 0}, {4, 0}}, true, {5, 3, 5, 7}},
      {"parallel", Parallel_C, {{5, 5}, {0, 0}, {4, 2}}, true, {3, 4, 7, 6}},
      {"bisector", Bisector_C, {{10, 0}, {0, 0}, {0, 10}}, true, {0, 0, arm, arm}},
      {"straight angle", Bisector_C, {{10, 0}, {0, 0}, {-10, 0}}, false, {}},
      {"zero arm", Bisector_C, {{0, 0}, {0, 0}, {0, 10}}, false, {}},
  };
  for (const ConstructionCase& c : cases) {
    std::vector<GObj> p;
    for (const DPoint& at : c.points) p.push_back(PointAt(at.x, at.y));
    GObj s;
    // The relations differ in their parents: the bisector takes three points, and the other two
    // take a point and a segment, which has to be built first.
    if (c.relation == Bisector_C) {
      s = Build(Bisector_C, {p[0], p[1], p[2]});
    } else {
      const GObj given = Build(Segment_C, {p[1], p[2]});
      s = Build(c.relation, {p[0], given});
    }
    EXPECT_EQ(GObj_Deref(s)->defined, c.defined ? 1 : 0) << c.name;
    if (!c.defined) continue;
    const std::vector<double> got = Points(s);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12) << c.name << " " << i;
  }
}

// Objects with unsuitable parents are still created; they just do not exist. Perpend_C is given a
// second point instead of a straight, and Segment_C only one of its two points.
TEST_F(StraightKindTest, ParentsOfTheWrongKindLeaveTheStraightUndefined) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj s = Build(Segment_C, {a, b});
  const GObj p = Build(Perpend_C, {a, b});  // a point where the straight should be
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);  // the parent template's complaint
  EXPECT_EQ(GObj_Deref(p)->defined, 0);
  const GObj short1 = Build(Segment_C, {a});
  EXPECT_EQ(GObj_Deref(short1)->defined, 0);
  // The sound segment on the same points is unaffected by the failed perpendicular.
  EXPECT_EQ(GObj_Deref(s)->defined, 1);
}

// Two limits apply together. At (50, 3) the point is within the band but outside the grown bounds,
// and at (103, 0) it lies on the carrier line but beyond the end, so both miss.
TEST_F(StraightKindTest, HitsAreLimitedToTheGrownBoundsAndTheCarrierBand) {
  gPrefs.selectionMagnetism = 2;
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  GObj_Deref(s)->width = 1;  // pen 1: the bounds grow by 2, the band is 3 wide on each side
  EXPECT_TRUE(StraightKind_isHit(INT_Point{50, 2}, s));
  EXPECT_FALSE(StraightKind_isHit(INT_Point{50, 3}, s));
  EXPECT_TRUE(StraightKind_isHit(INT_Point{102, 0}, s));
  EXPECT_FALSE(StraightKind_isHit(INT_Point{103, 0}, s));  // past the end
  // The width is changed in the record and nothing is recomputed, so the hit test must take it
  // from the record at the time of the call.
  GObj_Deref(s)->width = 3;  // pen 5: bounds grow by 4, band 5
  EXPECT_TRUE(StraightKind_isHit(INT_Point{50, 4}, s));

  const GObj line = Build(Line_C, {PointAt(0, 0), PointAt(1, 1)});
  // The line is y = x. It runs through the first rectangle, for example at (410, 410), but reaches
  // x = 400 to 420 well below the second, even though the line's own bounds cover both.
  const INT_Rect across{400, 380, 420, 420}, beside{400, 300, 420, 320};
  EXPECT_TRUE(StraightKind_isRectHit(&across, line));
  EXPECT_FALSE(StraightKind_isRectHit(&beside, line));
  EXPECT_FALSE(StraightKind_isRectHit(&across, s));
}

TEST_F(StraightKindTest, PrintingDrawsThroughTheRenderSlotAndTheTransformerMapsBothPoints) {
  RenderRecorder recorder;
  const GObj s = Build(Ray_C, {PointAt(1, 2), PointAt(3, 4)});
  GObjKind_Row(StraightKind).coreRender(nullptr, s, nullptr);
  const std::vector<RenderedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].renderer, "straight");
  // The renderer receives the two defining points as doubles, not the clipped visible ends.
  EXPECT_EQ(calls[0].geometry, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Points(s), (std::vector<double>{1, 2, 3, 4}));

  const GObj image = Build(Ray_C, {PointAt(0, 0), PointAt(0, 1)});
  StraightKind_transformer(s, image, nullptr, Mirror);
  EXPECT_EQ(Points(image), (std::vector<double>{-1, 2, -3, 4}));
  // The mapped ray starts at (-1, 2) with direction (-2, 2). It reaches y = 20000 at 9999 steps,
  // where x is -1 - 19998 = -19999, just before the left side. The ends therefore show that the
  // transformer recomputed them from the new points.
  EXPECT_EQ(Ends(image), (std::vector<int>{-1, 2, -19999, 20000}));  // leaves through the bottom
}

struct StraightArchiveCase {
  const char* name;
  size_t bytes;
  int32_t result;
  bool read;
};

TEST_F(StraightKindTest, ArchiveReadsBackBitIdenticalAndRefusesShortRecords) {
  // Values of very different size and a fraction with no exact binary form are used, so a detour
  // through a shorter number format would be noticed.
  const GObj s = Build(Segment_C, {PointAt(0.1, -7e-300), PointAt(1e15, 2.0 / 3.0)});
  // The record is the two points as four doubles, 32 bytes, with no count or header.
  std::vector<uint8_t> image(32);
  ArchiveRequest out = GeomRequest(s, true, &image);
  ASSERT_EQ(StraightKind_geomArchive(&out, s), 0);
  const StraightArchiveCase cases[] = {
      {"exact", 32, 0, true},
      {"longer", 40, kArchiveErr_NewerData, true},
      {"one byte short", 31, kArchiveErr_Malformed, false},
      {"a point's size", 16, kArchiveErr_Malformed, false},
  };
  for (const StraightArchiveCase& c : cases) {
    std::vector<uint8_t> source(image);
    // Longer sources are padded with 0xEE, which must not find its way into the points.
    source.resize(c.bytes, 0xEE);
    const GObj t = Build(Segment_C, {PointAt(5, 5), PointAt(6, 6)});
    ArchiveRequest in = GeomRequest(t, false, &source);
    EXPECT_EQ(StraightKind_geomArchive(&in, t), c.result) << c.name;
    // Dereferences the straight whose points the target should have: the source after a good read,
    // the target itself after a refusal.
    const StraightGeom& expected = Straight_Data(c.read ? s : t)->geom;
    // memcmp is used and not ==, because it also notices a change in the sign of a zero.
    EXPECT_EQ(std::memcmp(&Straight_Data(t)->geom, &Straight_Data(s)->geom, 32) == 0, c.read) << c.name;
    // The secondary geometry follows what was read.
    EXPECT_EQ(Straight_Data(t)->geom.dx, expected.p2.x - expected.p1.x) << c.name;
    // An x of 1e15 does not fit the integer geometry and is limited to 30000. After a refused read
    // the end is still the target's own 6.
    EXPECT_EQ(Ends(t)[2], c.read ? 30000 : 6) << c.name;
  }
}

}  // namespace
