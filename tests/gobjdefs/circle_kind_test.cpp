// The circle kinds: their relations, saturated bounds, hit tests of the rim and the disc,
// rectangle tests, printing, the transformer and the geometry archive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "books/prefs.h"
#include "calc/value_kinds.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"
#include "support/test_reports.h"

namespace {

// The helpers read both halves of a circle's state straight from its record: the centre and radius
// as doubles, and the integer bounds derived from them. A change that updates one half and forgets
// the other shows up here.
class CircleKindTest : public KindsTest {
 protected:
  static std::vector<double> Geometry(GObj c) {
    const CircleGeom& g = Circle_Data(c)->geom;
    return {g.center.x, g.center.y, g.radius};
  }
  static std::vector<int> Box(GObj c) {
    const INT_Rect& r = GObj_Deref(c)->bounds;
    return {r.left, r.top, r.right, r.bottom};
  }
  // Makes a measure without parents and writes its value and its defined flag by hand, so a case
  // can hold a number no construction would give, such as NaN, or a sound number marked as
  // undefined.
  GObj Distance(double value, int32_t exists = 1) {
    const GObj m = FreeObject(MeasureKind, DistanceMeasure_Genus);
    GObj_KindData<ValueKindData>(m)->valueDefined = exists;
    GObj_KindData<ValueKindData>(m)->value = value;
    return m;
  }
};

// A count of 0 means a single length is to be mapped, carried in from->x. It still reads and
// writes one element, so both pointers must be valid even then.
void DoubleAboutOrigin(const DPoint* from, DPoint* to, int32_t count, void*) {
  if (count == 0) {
    to->x = -2 * from->x;  // a dilation by -2: the length changes sign
    return;
  }
  for (int32_t i = 0; i < count; ++i) to[i] = DPoint{-2 * from[i].x, -2 * from[i].y};
}

TEST_F(CircleKindTest, RelationsGiveCentreAndRadius) {
  const GObj a = PointAt(100, 100), b = PointAt(130, 140);
  // The first parent is the centre and the second lies on the rim: the offset (30, 40) gives the
  // radius 50, and the bounds are 100 - 50 and 100 + 50 on both axes.
  const GObj circle = Build(Circle_C, {a, b});
  EXPECT_EQ(Geometry(circle), (std::vector<double>{100, 100, 50}));
  EXPECT_EQ(Box(circle), (std::vector<int>{50, 50, 150, 150}));
  const GObj interior = Build(CircleInterior_C, {circle});
  EXPECT_EQ(Geometry(interior), (std::vector<double>{100, 100, 50}));
  Move(b, 100, 100);  // coincident: undefined with its last geometry
  EXPECT_EQ(GObj_Deref(circle)->defined, 0);
  EXPECT_EQ(Geometry(circle)[2], 50);
  EXPECT_EQ(GObj_Deref(interior)->defined, 0);

  // A segment's length, or a measured distance in the sketch's unit.
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(3, 4)});
  // The segment from (0, 0) to (3, 4) lends only its length, 5; its place has no effect on the
  // centre, which stays at the first parent.
  const GObj bySegment = Build(CircleRadius_C, {a, s});
  EXPECT_EQ(Geometry(bySegment)[2], 5);
  const GObj zeroSegment = Build(Segment_C, {PointAt(7, 7), PointAt(7, 7)});
  const GObj point = Build(CircleRadius_C, {a, zeroSegment});
  EXPECT_EQ(GObj_Deref(point)->defined, 0);  // its segment does not exist

  // With pixels as the unit, the value 12.5 must come through as the radius without scaling.
  Sketch_SetDistanceUnit(kDistanceUnit_Pixels);
  struct ValueCase {
    double value;
    int32_t exists;
    bool defined;
  };
  // Only a positive, finite value that exists makes a circle. Zero and -3 fail on sign, infinity
  // and NaN on finiteness, and 4 fails solely because its defined flag is 0.
  const ValueCase values[] = {{12.5, 1, true},
                              {0, 1, false},
                              {-3, 1, false},
                              {std::numeric_limits<double>::infinity(), 1, false},
                              {std::numeric_limits<double>::quiet_NaN(), 1, false},
                              {4, 0, false}};
  for (const ValueCase& v : values) {
    const GObj byValue = Build(CircleRadius_C, {a, Distance(v.value, v.exists)});
    EXPECT_EQ(GObj_Deref(byValue)->defined, v.defined ? 1 : 0) << v.value;
    // The radius is compared only for a defined circle, since an undefined one may hold leftover
    // geometry. One row is defined, so the literal 12.5 is enough.
    if (v.defined) {
      EXPECT_EQ(Geometry(byValue)[2], 12.5);
    }
  }
  TestReports_TakeAssertions();  // the parent templates' complaints about the free measures

  // A parent that is neither a segment nor a measure leaves the circle without a radius.
  const GObj wrong = Build(CircleRadius_C, {a, b});
  TestReports_TakeAssertions();
  EXPECT_EQ(GObj_Deref(wrong)->defined, 0);
}

TEST_F(CircleKindTest, BoundsOfALargeCircleSaturateInsteadOfWrapping) {
  // The right edge would be 29000 + 10000 = 39000 and the top -39000, both outside 16 bits, so
  // they stop at 32767 and -32768. The other two edges, 19000 and -19000, fit and stay exact.
  const GObj big = CircleAt(29000, -29000, 10000);
  EXPECT_EQ(Box(big), (std::vector<int>{19000, -32768, 32767, -19000}));
  // A second limit applies before the sum: the radius is held to 30000, so a circle about the
  // origin ends at 30000 and not at 32767.
  const GObj huge = CircleAt(0, 0, 1e9);
  EXPECT_EQ(Box(huge), (std::vector<int>{-30000, -30000, 30000, 30000}));
}

TEST_F(CircleKindTest, RimAndDiscHits) {
  gPrefs.selectionMagnetism = 3;
  const GObj circle = CircleAt(100, 100, 50);
  GObj_Deref(circle)->width = 1;  // pen 1: a band of 4 on each side of the rim
  EXPECT_TRUE(CircleKind_isHit(INT_Point{150, 100}, circle));
  // The distance from the centre is 46, exactly 4 inside the rim, so the edge of the band still
  // counts. The next point is 5 outside and misses.
  EXPECT_TRUE(CircleKind_isHit(INT_Point{100, 54}, circle));
  EXPECT_FALSE(CircleKind_isHit(INT_Point{155, 100}, circle));
  EXPECT_FALSE(CircleKind_isHit(INT_Point{100, 100}, circle));
  EXPECT_FALSE(CircleKind_isHit(INT_Point{-32768, 32767}, circle));  // far away: no overflow

  const GObj interior = CircleAt(100, 100, 50, CircleInteriorKind);
  EXPECT_TRUE(CircleInteriorKind_isHit(INT_Point{100, 100}, interior));
  EXPECT_TRUE(CircleInteriorKind_isHit(INT_Point{149, 100}, interior));
  // The disc test is strict and adds no magnetism: the distance 49 hits, while 50, on the rim
  // itself, does not.
  EXPECT_FALSE(CircleInteriorKind_isHit(INT_Point{150, 100}, interior));

  // The corners of the first rectangle are about 14 from the centre, so it never reaches the rim;
  // the second straddles the rim at (150, 100); the third starts beyond the circle's bounds. One
  // procedure serves both kinds, so the first rectangle must hit the interior and miss the circle.
  const INT_Rect inside{90, 90, 110, 110}, acrossRim{140, 90, 160, 110}, outside{151, 151, 160, 160};
  EXPECT_TRUE(CircleKind_isRectHit(&inside, interior));
  EXPECT_FALSE(CircleKind_isRectHit(&inside, circle));
  EXPECT_TRUE(CircleKind_isRectHit(&acrossRim, interior));
  EXPECT_TRUE(CircleKind_isRectHit(&acrossRim, circle));
  EXPECT_FALSE(CircleKind_isRectHit(&outside, circle));
  EXPECT_FALSE(CircleKind_isRectHit(&outside, interior));
}

TEST_F(CircleKindTest, PrintingAndMappingKeepTheRecordInStep) {
  RenderRecorder recorder;
  const GObj circle = CircleAt(10, 20, 30);
  const GObj interior = CircleAt(10, 20, 30, CircleInteriorKind);
  GObjKind_Row(CircleKind).coreRender(nullptr, circle, nullptr);
  GObjKind_Row(CircleInteriorKind).coreRender(nullptr, interior, nullptr);
  GObjKind_Row(CircleInteriorKind).selectionRender(nullptr, interior);
  const std::vector<RenderedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].renderer, "circle");
  // Only the first three numbers are compared, the centre and the radius; whatever else the
  // recorder keeps is left out.
  EXPECT_EQ((std::vector<double>(calls[0].geometry.begin(), calls[0].geometry.begin() + 3)),
            (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(calls[1].renderer, "circleInterior");
  EXPECT_EQ(calls[2].renderer, "circleInteriorSelection");

  const GObj image = CircleAt(0, 0, 1);
  // The centre (10, 20) maps to (-20, -40). The radius 30 maps to -60 and must be stored as 60, or
  // the bounds would be turned inside out: left is -20 - 60 = -80 and right is -20 + 60 = 40.
  CircleKind_transformer(circle, image, nullptr, DoubleAboutOrigin);
  EXPECT_EQ(Geometry(image), (std::vector<double>{-20, -40, 60}));
  EXPECT_EQ(Box(image), (std::vector<int>{-80, -100, 40, 20}));
}

// The result and the read flag are separate because a longer record returns an error code and
// still delivers its geometry.
struct CircleArchiveCase {
  const char* name;
  size_t bytes;
  int32_t result;
  bool read;
};

TEST_F(CircleKindTest, ArchiveReadsBackBitIdenticalAndRefusesShortRecords) {
  // Neither 1/7 nor 123456.789 is exact in binary, and -1e-310 is subnormal, so any rounding or
  // flushing to zero on the way would break the byte comparison.
  const GObj circle = CircleAt(1.0 / 7.0, -1e-310, 123456.789);
  std::vector<uint8_t> image(24);
  ArchiveRequest out = GeomRequest(circle, true, &image);
  ASSERT_EQ(CircleKind_geomArchive(&out, circle), 0);
  EXPECT_EQ(image[23], 0x40);  // the radius's sign and exponent byte comes last
  const CircleArchiveCase cases[] = {
      {"exact", 24, 0, true},
      {"longer", 32, kArchiveErr_NewerData, true},
      {"short", 23, kArchiveErr_Malformed, false},
      {"a point's size", 16, kArchiveErr_Malformed, false},
  };
  for (const CircleArchiveCase& c : cases) {
    std::vector<uint8_t> source(image);
    // A shorter size cuts the record, a longer one pads it with 0xEE, which must not leak into the
    // 24 bytes that are read.
    source.resize(c.bytes, 0xEE);
    // The target starts with a right edge of 5 + 5 = 10, which must survive a refused record.
    // After a good read the radius is held to 30000 and the centre 1/7 rounds to 0, giving 30000.
    const GObj read = CircleAt(5, 5, 5, CircleInteriorKind);
    ArchiveRequest in = GeomRequest(read, false, &source);
    EXPECT_EQ(CircleKind_geomArchive(&in, read), c.result) << c.name;
    EXPECT_EQ(std::memcmp(&Circle_Data(read)->geom, &Circle_Data(circle)->geom, 24) == 0, c.read) << c.name;
    EXPECT_EQ(Box(read)[2], c.read ? 30000 : 10) << c.name;  // the integer geometry follows
  }
}

}  // namespace
