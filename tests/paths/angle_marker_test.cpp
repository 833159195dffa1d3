// Angle markers: the sweep each relation chooses (with collinear and degenerate legs), the
// marks' radii, bounds and hit tests, cycling the marks and the defaults, and the archive
// with its damaged forms.
#include "paths/angle_marker.h"

#include <gtest/gtest.h>

#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "porvane/byte_order.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Passed as the last argument of the cycling call, where this bit keeps the defaults from being
// changed.
constexpr uint16_t kShift = 0x0100;

// The marker defaults are shared by all markers and outlive a single test. They are reset on both
// sides, after the base set-up and before the base tear-down, so a test that cycles marks can't
// affect the ones that run after it.
class AngleMarkerTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    AngleMarker_DEBUG_ResetDefaults();
  }
  void TearDown() override {
    AngleMarker_DEBUG_ResetDefaults();
    KindsTest::TearDown();
  }
  // The second point is the vertex; the legs run from it to the first and the third.
  GObj Marker(int32_t relation, DPoint a, DPoint b, DPoint c) {
    return Build(relation, {PointAt(a.x, a.y), PointAt(b.x, b.y), PointAt(c.x, c.y)});
  }
  static const AngleMarkerData* Data(GObj m) { return AngleMarker_Data(m); }
};

// The sweep is signed, positive when turning from +x towards +y. For perpendicular legs the simple
// angle is pi/2, and the reflex one goes the other way round: pi/2 - 2 pi = -3 pi/2. Collinear
// legs are the edge cases: pointing the same way they give 0, except for the reflex relation,
// which gives a full turn, and pointing opposite ways they give a half turn whose sign depends on
// the relation.
TEST_F(AngleMarkerTest, EachRelationChoosesItsSweep) {
  struct Case {
    int32_t relation;
    DPoint a, c;
    double sweep;
    int32_t right;
  };
  const DPoint x{1, 0}, y{0, 1}, backX{-1, 0}, farX{3, 0};
  for (const Case k : {Case{AngleMarker_Simple_C, x, y, kPi / 2, 1}, Case{AngleMarker_CW_C, x, y, kPi / 2, 1},
                       Case{AngleMarker_Reflex_C, x, y, -3 * kPi / 2, 0}, Case{AngleMarker_CCW_C, x, y, -3 * kPi / 2, 0},
                       // Collinear legs, the same way and opposite ways.
                       Case{AngleMarker_Simple_C, x, farX, 0, 0}, Case{AngleMarker_CCW_C, x, farX, 0, 0},
                       Case{AngleMarker_CW_C, x, farX, 0, 0}, Case{AngleMarker_Reflex_C, x, farX, 2 * kPi, 0},
                       Case{AngleMarker_Simple_C, x, backX, -kPi, 0}, Case{AngleMarker_CCW_C, x, backX, -kPi, 0},
                       Case{AngleMarker_Reflex_C, x, backX, kPi, 0}, Case{AngleMarker_CW_C, x, backX, kPi, 0}}) {
    const GObj m = Marker(k.relation, k.a, DPoint{0, 0}, k.c);
    ASSERT_EQ(GObj_Deref(m)->defined, 1);
    EXPECT_NEAR(Data(m)->sweep, k.sweep, 1e-9) << k.relation << " " << k.c.x;
    // The flag follows the quarter sweep and not the legs: the same perpendicular legs marked with
    // the reflex relation are no right angle.
    EXPECT_EQ(Data(m)->isRightAngle, k.right);
    EXPECT_LE(Data(m)->startOctangle, Data(m)->endOctangle);
    // The end never lies before the start, and the two are at most eight octangles apart. The
    // small allowance lets a span of exactly eight, a full turn, pass the strict comparison.
    EXPECT_LT(Data(m)->endOctangle, Data(m)->startOctangle + 8 + 1e-12);
  }
}

// A leg of no length has no direction, so moving either outer point onto the vertex at (50, 50)
// makes the marker undefined. Moving it back restores the marker, which shows that the state is
// worked out anew on each move and doesn't stick.
TEST_F(AngleMarkerTest, ALegOfNoLengthLeavesTheMarkerUndefined) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 50), c = PointAt(90, 10);
  const GObj m = Build(AngleMarker_Simple_C, {a, b, c});
  ASSERT_EQ(GObj_Deref(m)->defined, 1);
  for (GObj onVertex : {a, c}) {
    Move(onVertex, 50, 50);
    EXPECT_EQ(GObj_Deref(m)->defined, 0);
    Move(onVertex, onVertex == a ? 10 : 90, 10);
    EXPECT_EQ(GObj_Deref(m)->defined, 1);
  }
}

TEST_F(AngleMarkerTest, MarksTakeTheirRadiiFromThePointAndLineStyles) {
  const GObj m = Marker(AngleMarker_Simple_C, {150, 100}, {100, 100}, {100, 150});
  GObj_Deref(m)->pointStyle = 1;
  GObj_Deref(m)->width = 0;
  AngleMarker_Data(m)->markCount = 3;
  // The radius and the spacing are derived values. The fields above were written directly, so the
  // constraint has to run again before the derived values and the bounds agree with them.
  GObj_constrain(m, nullptr, 0);
  EXPECT_DOUBLE_EQ(Data(m)->radius, 20);
  EXPECT_DOUBLE_EQ(Data(m)->radius + 2 * Data(m)->markSpacing, 26);
  // The outer radius is that of the last mark: 20 for the first plus two spacings of 3.
  EXPECT_DOUBLE_EQ(AngleMarker_OuterRadius(Data(m)), 26);
  // From +x round to +y: the quadrant boxes it touches reach R + 0.5 from the vertex, the
  // quadrant that begins at +y included.
  const INT_Rect& r = GObj_Deref(m)->bounds;
  // With R = 26 the reach is 26.5: 100 - 26.5 = 73.5 rounds to 74 and 126.5 rounds to 127. The
  // left side is extended although the wedge only touches that quadrant at its edge; the top stays
  // at the vertex.
  EXPECT_EQ(r.left, 74);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right, 127);
  EXPECT_EQ(r.bottom, 127);
  // A point hits anywhere in the wedge up to the outer mark: (110, 110) is about 14 from the
  // vertex, well inside the first mark at 20. (125, 125) has the right direction but is about 35
  // away.
  EXPECT_TRUE(AngleMarkerKind_isHit(INT_Point{110, 110}, m));
  EXPECT_FALSE(AngleMarkerKind_isHit(INT_Point{90, 110}, m)) << "outside the wedge";
  EXPECT_FALSE(AngleMarkerKind_isHit(INT_Point{125, 125}, m)) << "beyond the outer mark";
  // Rectangles are judged differently: they must meet a mark. The first spans distances of about
  // 24 to 31 and so crosses the outer mark at 26. The second stays below 9, inside the wedge but
  // short of the first mark.
  const INT_Rect onArc{118, 116, 122, 122}, inside{104, 104, 106, 106};
  EXPECT_TRUE(AngleMarkerKind_isRectHit(&onArc, m));
  EXPECT_FALSE(AngleMarkerKind_isRectHit(&inside, m));
}

TEST_F(AngleMarkerTest, AFullTurnIsBoundedByASquare) {
  // Both legs point along +x, so the reflex relation gives a sweep of a full turn. The wedge then
  // covers every direction, and a point up and to the left of the vertex is a hit as well.
  const GObj m = Marker(AngleMarker_Reflex_C, {150, 100}, {100, 100}, {200, 100});
  const double r = AngleMarker_OuterRadius(Data(m)) + 0.5;
  const INT_Rect& b = GObj_Deref(m)->bounds;
  EXPECT_EQ(b.left, RoundToCoord_UTIL(100 - r));
  EXPECT_EQ(b.right, RoundToCoord_UTIL(100 + r));
  EXPECT_EQ(b.top, RoundToCoord_UTIL(100 - r));
  EXPECT_TRUE(AngleMarkerKind_isHit(INT_Point{95, 95}, m));
}

// The count runs from 1 to 4 and then returns to 1. Without shift the new count also becomes the
// default, so after 4, 1, 2 the default is 2. With shift the marker goes on to 3 while the default
// stays at 2, and a marker built afterwards starts with 2.
TEST_F(AngleMarkerTest, CyclingWrapsAtFourAndSetsTheDefaultUnlessShiftIsHeld) {
  const GObj m = Marker(AngleMarker_Simple_C, {150, 100}, {100, 100}, {100, 150});
  EXPECT_EQ(Data(m)->markCount, 1);
  AngleMarker_Data(m)->markCount = 4;
  AngleMarker_CycleMarkCount(m, 0, 0);
  EXPECT_EQ(Data(m)->markCount, 1);
  AngleMarker_CycleMarkCount(m, 0, 0);
  int32_t count = 0;
  AngleMarker_GetDefaults(&count, nullptr, nullptr);
  EXPECT_EQ(count, 2);
  AngleMarker_CycleMarkCount(m, 0, kShift);
  EXPECT_EQ(Data(m)->markCount, 3);
  AngleMarker_GetDefaults(&count, nullptr, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Data(Marker(AngleMarker_CW_C, {150, 100}, {100, 100}, {100, 150}))->markCount, 2);
}

TEST_F(AngleMarkerTest, DefinitionsAndRelationsMapBothWays) {
  // The round trip over all four definitions proves that no two share a relation. It would also
  // pass if both maps were permuted alike, so one pair is pinned separately below.
  for (int32_t d = 0; d < 4; ++d)
    EXPECT_EQ(AngleMarker_ConstraintToDefinition(AngleMarker_DefinitionToConstraint(d)), d);
  EXPECT_EQ(AngleMarker_DefinitionToConstraint(1), AngleMarker_Reflex_C);
}

class AngleMarkerArchiveTest : public AngleMarkerTest {
 protected:
  // The spec points into the caller's vector and holds no copy. The vector must outlive the
  // request and must not be resized while the request is in use.
  static ArchiveSpec Image(int32_t form, std::vector<uint8_t>& bytes) {
    ArchiveSpec s{};
    s.archiveType = form;
    s.size = static_cast<int32_t>(bytes.size());
    s.data.address = bytes.data();
    s.info.version = ArchiveVersionInfo{1, 9, 4, 5};
    return s;
  }
  // Reading takes two conversions, external to internal and internal to a live block, with the
  // result codes of both combined. A fatal error in the first returns early and leaves the output
  // untouched, so callers must check the result before using it.
  static int32_t Read(std::vector<uint8_t> external, AngleMarkerInit* out) {
    std::vector<uint8_t> internal(external.size());
    ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_External, external),
                                            Image(kArchive_Internal, internal));
    int32_t result = AngleMarker_NGArchive(&in, kNullMemRef);
    if (File_ErrorIsFatal(result)) return result;
    const MemRef block = GMem_NewHandle(sizeof(AngleMarkerInit), kGMemFlag_Clear, "test", 0);
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = sizeof(AngleMarkerInit);
    live.data.intrinsicType = kIntrinsic_NGArchive;
    live.info.reference = block;
    ArchiveRequest toLive = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_Internal, internal), live);
    File_AccumulateError(&result, AngleMarker_NGArchive(&toLive, kNullMemRef));
    *out = *GMem_Ptr<AngleMarkerInit>(block);
    // The record has been copied out by now; the pointer into the block is of no use after this.
    GMem_DisposeHandle(block);
    return result;
  }
};

TEST_F(AngleMarkerArchiveTest, FourMarksAndTheArrowAreWrittenAndReadBack) {
  const GObj m = Marker(AngleMarker_Simple_C, {150, 100}, {100, 100}, {100, 150});
  AngleMarker_Data(m)->markCount = 4;
  AngleMarker_Data(m)->showDirection = 1;
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = m;
  std::vector<uint8_t> internal(12);
  ArchiveRequest out = Test_ArchiveRequest(kArchiveOp_Convert, live, Image(kArchive_Internal, internal));
  ASSERT_EQ(AngleMarker_NGArchive(&out, kNullMemRef), 0);
  EXPECT_EQ(internal, (std::vector<uint8_t>{4, 0, 1, 0, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE, 0}));
  AngleMarkerInit init{};
  // The bytes just written in the internal form are fed back as external ones, so this round trip
  // relies on the two forms having the same layout here.
  ASSERT_EQ(Read(internal, &init), 0);
  EXPECT_EQ(init.markCount, 4);
  EXPECT_EQ(init.showDirection, 1);
}

// A wrong length is refused, since ten bytes can't hold the twelve-byte record. Bad values in a
// record of the right length are repaired without an error: a count of FF FF comes back as 4, the
// largest that cycling reaches, and a flag of 3 comes back as 1.
TEST_F(AngleMarkerArchiveTest, DamagedRecordsAreRefusedOrBroughtIntoRange) {
  AngleMarkerInit init{};
  EXPECT_EQ(Read(std::vector<uint8_t>(10, 0), &init), kFileErr_Malformed);
  std::vector<uint8_t> many{0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(Read(many, &init), 0);
  EXPECT_EQ(init.markCount, 4);
  EXPECT_EQ(init.showDirection, 1);
}

}  // namespace
