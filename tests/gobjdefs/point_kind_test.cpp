// The point kind: bounds, hit tests, the constrained points put back on their path or axis,
// driving, snapping, the Shift anchor, the transformer and the geometry archive.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/coord_sys.h"
#include "paths/path_api.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"
#include "support/test_reports.h"

namespace {

class PointKindTest : public KindsTest {};

void ShiftRight10(const DPoint* from, DPoint* to, int32_t count, void*) {
  for (int32_t i = 0; i < count; ++i) to[i] = DPoint{from[i].x + 10, from[i].y};
}

double FirstDatum(GObj gobj) { return PathData_Get(PathData_CellsOf(gobj, 2), 0); }

TEST_F(PointKindTest, BoundsAreTheRoundedLocationAndHitsReachRadiusBorderMagnetismAndOne) {
  gPrefs.selectionMagnetism = 0;
  const GObj p = PointAt(10.4, 20.6);
  GObj_Deref(p)->pointStyle = 0;  // radius 1.5, no border: a hit radius of 2.5
  const INT_Rect& b = GObj_Deref(p)->bounds;
  EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}), (std::vector<int>{10, 21, 10, 21}));
  EXPECT_TRUE(PointKind_isHit(INT_Point{12, 22}, p));   // 4.52 <= 6.25
  EXPECT_FALSE(PointKind_isHit(INT_Point{13, 21}, p));  // 6.92
  gPrefs.selectionMagnetism = 1;
  EXPECT_TRUE(PointKind_isHit(INT_Point{13, 21}, p));

  // The rectangle test uses the point's square, touching included.
  const INT_Rect touching{12, 22, 20, 30}, apart{13, 23, 20, 30};
  EXPECT_TRUE(PointKind_isRectHit(&touching, p));  // square 8..12 x 19..23
  EXPECT_FALSE(PointKind_isRectHit(&apart, p));

  // Far outside the screen the bounds saturate instead of wrapping.
  Point_DriveGeometryTo(p, 1e9, -1e9, 1, nullptr, 0);
  EXPECT_EQ(GObj_Deref(p)->bounds.left, 30000);
  EXPECT_EQ(GObj_Deref(p)->bounds.top, -30000);
  EXPECT_FALSE(PointKind_isRectHit(&touching, p));
}

TEST_F(PointKindTest, UnitPointStaysAtLeastATenthOfAPixelFromItsOrigin) {
  const GObj origin = PointAt(100, 200);
  const GObj horizontal = Build(HorizontalUnitPoint_C, {origin}, {40});
  Point_DriveGeometryTo(horizontal, 60, 230, 1, nullptr, 0);  // dragged left of the origin
  EXPECT_DOUBLE_EQ(At(horizontal).x, 100.1);
  EXPECT_DOUBLE_EQ(At(horizontal).y, 200);
  EXPECT_DOUBLE_EQ(FirstDatum(horizontal), 0.1);

  const GObj vertical = Build(VerticalUnitPoint_C, {origin}, {40});
  Point_DriveGeometryTo(vertical, 130, 170, 1, nullptr, 0);  // 30 above the origin
  EXPECT_DOUBLE_EQ(At(vertical).x, 100);
  EXPECT_DOUBLE_EQ(At(vertical).y, 170);
  EXPECT_DOUBLE_EQ(FirstDatum(vertical), 30);
  Point_DriveGeometryTo(vertical, 100, 260, 1, nullptr, 0);  // below it
  EXPECT_DOUBLE_EQ(At(vertical).y, 199.9);

  // The rectangle unit point runs across its primary's axis.
  const GObj rectangle = Build(InternalRectangleUnitPoint_C, {vertical}, {25});
  Point_DriveGeometryTo(rectangle, 150, 150, 1, nullptr, 0);
  EXPECT_DOUBLE_EQ(At(rectangle).x, 150);
  EXPECT_DOUBLE_EQ(At(rectangle).y, 200);

  // An undefined origin makes the unit point undefined in place.
  GObj_Deref(origin)->defined = 0;
  Point_DriveGeometryTo(horizontal, 300, 300, 1, nullptr, 0);
  EXPECT_EQ(GObj_Deref(horizontal)->defined, 0);
}

TEST_F(PointKindTest, PointOnAPathIsProjectedOrTakesAParameterAndFollowsThePathsExistence) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj s = Build(Segment_C, {a, b});
  const GObj p = Build(OnPath_C, {s}, {0.5});
  Point_DriveGeometryTo(p, 30, 40, 1, nullptr, 0);
  EXPECT_DOUBLE_EQ(At(p).x, 30);
  EXPECT_DOUBLE_EQ(At(p).y, 0);
  EXPECT_DOUBLE_EQ(FirstDatum(p), 0.3);
  EXPECT_EQ(GObj_Deref(p)->bounds.top, 0);

  // With a parameter only the path data changes.
  const double t = 0.75;
  Point_DriveGeometryTo(p, 30, 0, 1, &t, 0);
  EXPECT_DOUBLE_EQ(At(p).x, 30);
  EXPECT_DOUBLE_EQ(FirstDatum(p), 0.75);

  // The path collapses: a driven point becomes undefined and keeps its old bounds.
  Move(b, 0, 0);
  EXPECT_EQ(GObj_Deref(s)->defined, 0);
  const INT_Rect before = GObj_Deref(p)->bounds;
  Point_DriveGeometryTo(p, 70, 70, 1, nullptr, 0);
  EXPECT_EQ(GObj_Deref(p)->defined, 0);
  EXPECT_TRUE(EqualRect_UTIL(&before, &GObj_Deref(p)->bounds));

  // A point "on" an object that is no path, or with no room for its data, has no place.
  const GObj c = PointAt(5, 5);
  const GObj onPoint = Build(OnPath_C, {c}, {0.5});
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);  // the parent template's complaint
  Point_DriveGeometryTo(onPoint, 1, 1, 1, nullptr, 0);
  EXPECT_EQ(GObj_Deref(onPoint)->defined, 0);
  Move(b, 100, 0);
  const GObj noData = Build(OnPath_C, {s});
  Point_DriveGeometryTo(noData, 20, 9, 1, nullptr, 0);
  EXPECT_EQ(GObj_Deref(noData)->defined, 1);
  EXPECT_DOUBLE_EQ(At(noData).y, 0);
}

TEST_F(PointKindTest, SnappingMovesAFreePointOnlyWithinTheTolerance) {
  const GObj system = FreeObject(CoordSysKind, CoordSys_Genus);
  *CoordSys_Data(system) = CoordSysData{DPoint{0, 0}, 50, 50, 50, 50, kGridForm_Square, 0, 0, 1};
  gSketch->header.snapToGrid = 1;
  const GObj near = PointAt(103, 47), off = PointAt(105, 47);

  SnapPointToGrid_UTIL(near, 5);  // no marked coordinate system yet: no grid
  EXPECT_DOUBLE_EQ(At(near).x, 103);

  gSketch->roles[kRole_CoordSys] = RoleSlot{system, kRoleState_Marked};
  SnapPointToGrid_UTIL(near, 5);
  SnapPointToGrid_UTIL(off, 5);  // 5 in x is not within 5
  EXPECT_DOUBLE_EQ(At(near).x, 100);
  EXPECT_DOUBLE_EQ(At(near).y, 50);
  EXPECT_EQ(GObj_Deref(near)->bounds.top, 50);
  EXPECT_DOUBLE_EQ(At(off).x, 105);

  // Unit points and constructed points are never snapped.
  const GObj unit = Build(HorizontalUnitPoint_C, {near}, {3});
  Point_DriveGeometryTo(unit, 103, 50, 1, nullptr, 0);
  SnapPointToGrid_UTIL(unit, 5);
  EXPECT_DOUBLE_EQ(At(unit).x, 103);

  // Asked while snapping is off, it warns and still snaps.
  gSketch->header.snapToGrid = 0;
  const GObj late = PointAt(52, 49);
  SnapPointToGrid_UTIL(late, 5);
  EXPECT_DOUBLE_EQ(At(late).x, 50);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  gSketch->roles[kRole_CoordSys] = RoleSlot{};
}

TEST_F(PointKindTest, ShiftAnchorIsTheOneOtherEndOfTheShownStraights) {
  const GObj p = PointAt(0, 0), a = PointAt(10, 0), b = PointAt(0, 10);
  EXPECT_EQ(FindShiftConstrainAnchorPoint(p), kNullMemRef);
  Build(Segment_C, {p, a});
  Build(Ray_C, {a, p});
  EXPECT_EQ(FindShiftConstrainAnchorPoint(p), a);
  const GObj hidden = Build(Line_C, {p, b});
  GObj_Deref(hidden)->hidden = 1;
  EXPECT_EQ(FindShiftConstrainAnchorPoint(p), a);
  GObj_Deref(hidden)->hidden = 0;
  EXPECT_EQ(FindShiftConstrainAnchorPoint(p), kNullMemRef);

  const GObj onLine = Build(OnPath_C, {hidden}, {0.5});
  EXPECT_EQ(FindShiftConstrainAnchorPoint(onLine), kNullMemRef);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(PointKindTest, TransformedImagesArePutBackOnTheirPath) {
  const GObj pre = PointAt(5, 7);
  const GObj image = PointAt(0, 0);
  PointKind_transformer(pre, image, nullptr, ShiftRight10);
  EXPECT_DOUBLE_EQ(At(image).x, 15);
  EXPECT_EQ(GObj_Deref(image)->bounds.left, 15);

  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  const GObj onPath = Build(OnPath_C, {s}, {0.1});
  PointKind_transformer(pre, onPath, nullptr, ShiftRight10);
  EXPECT_DOUBLE_EQ(At(onPath).x, 15);
  EXPECT_DOUBLE_EQ(At(onPath).y, 0);
  EXPECT_DOUBLE_EQ(FirstDatum(onPath), 0.15);

  GObj_Deref(pre)->defined = 0;
  PointKind_copyIteratedPreImageGeometry(pre, image);
  EXPECT_EQ(GObj_Deref(image)->defined, 0);
  EXPECT_DOUBLE_EQ(At(image).x, 15);  // an undefined source copies only its flag
}

TEST_F(PointKindTest, KindRowDrawsThroughTheRenderSlotsAndAnswersItsConstants) {
  RenderRecorder recorder;
  const GObj p = PointAt(3.5, -4);
  const GObjKindRecord& row = GObjKind_Row(PointKind);
  row.render(nullptr, p);
  row.coreRender(nullptr, p, nullptr);
  row.selectionRender(nullptr, p);
  const std::vector<RenderedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].renderer, "point");
  EXPECT_EQ(calls[1].renderer, "point");  // printing draws at the page's place: scale 1, offset 0
  EXPECT_EQ(calls[1].geometry[0], 3.5);
  EXPECT_EQ(calls[1].geometry[1], -4);
  EXPECT_EQ(calls[2].renderer, "pointSelection");
  EXPECT_EQ(Point_Data(p)->mergeDraggable, 1);
  EXPECT_EQ(row.GetFormattingAbilities(p), 0x13);
  GObj_Deref(p)->relation = Colorization_C;
  EXPECT_EQ(row.GetFormattingAbilities(p), 0x11);
  GObj_Deref(p)->relation = Free_C;
  EXPECT_EQ(row.postAllocInit(kNullMemRef, nullptr), 1);
}

// The archive forms of the location.
struct PointArchiveCase {
  const char* name;
  size_t bytes;
  int32_t result;
  bool read;  // whether the first 16 bytes were taken
};

TEST_F(PointKindTest, ArchiveReadsBackBitIdenticalAndRefusesShortRecords) {
  const GObj p = PointAt(1.0 / 3.0, -2.5e300);
  std::vector<uint8_t> image(16, 0);
  ArchiveRequest out = GeomRequest(p, true, &image);
  ASSERT_EQ(PointKind_geomArchive(&out, p), 0);
  uint64_t bits;
  const double x = 1.0 / 3.0;
  std::memcpy(&bits, &x, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(image[i], static_cast<uint8_t>(bits >> (8 * i))) << i;  // little-endian

  const PointArchiveCase cases[] = {
      {"exact", 16, 0, true},
      {"longer, from a later version", 24, kArchiveErr_NewerData, true},
      {"short", 12, kArchiveErr_Malformed, false},
      {"empty", 0, kArchiveErr_Malformed, false},
  };
  for (const PointArchiveCase& c : cases) {
    std::vector<uint8_t> source(image);
    source.resize(c.bytes, 0xEE);
    const GObj q = PointAt(9, 9);
    ArchiveRequest in = GeomRequest(q, false, &source);
    EXPECT_EQ(PointKind_geomArchive(&in, q), c.result) << c.name;
    const DPoint expected = c.read ? At(p) : DPoint{9, 9};
    EXPECT_EQ(std::memcmp(&Point_Data(q)->location, &expected, sizeof expected), 0) << c.name;
    EXPECT_EQ(GObj_Deref(q)->bounds.top, c.read ? -30000 : 9) << c.name;
  }

  // The internal form is the record's bytes; a swap exchanges it with the live location.
  std::vector<uint8_t> internal(16);
  ArchiveRequest toInternal = GeomRequest(p, true, &internal, kArchive_Internal);
  ASSERT_EQ(PointKind_geomArchive(&toInternal, p), 0);
  const GObj r = PointAt(2, 3);
  ArchiveRequest swap = GeomRequest(r, false, &internal, kArchive_Internal, kArchiveOp_Swap);
  ASSERT_EQ(PointKind_geomArchive(&swap, r), 0);
  EXPECT_EQ(std::memcmp(&Point_Data(r)->location, &Point_Data(p)->location, 16), 0);
  double swapped[2];
  std::memcpy(swapped, internal.data(), 16);
  EXPECT_EQ(swapped[0], 2);
  EXPECT_EQ(swapped[1], 3);

  std::vector<uint8_t> none;
  ArchiveRequest size = GeomRequest(p, true, &none, kArchive_External, kArchiveOp_SizeDest);
  ASSERT_EQ(PointKind_geomArchive(&size, p), 0);
  EXPECT_EQ(size.oDest.size, 16);
}

}  // namespace
