// The polygon kind: genus from the distinct vertices, creation and its refusals, the integer
// vertices and existence, hit tests of the interior and the boundary, printing, mapping and
// the geometry archive.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "porvane/kind_renderers.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"
#include "support/test_reports.h"

namespace {

// The helpers copy geometry out of the polygon's record into plain vectors, so a test can keep a
// result from before a change and compare it with one taken after.
class PolygonKindTest : public KindsTest {
 protected:
  // Corners run (left, top), (right, top), (right, bottom), (left, bottom), so vertex 0 is (left,
  // top); the archive test depends on that when it picks out single bytes. Each call builds four
  // new parent points, so two squares share none.
  GObj Square(double left = 0, double top = 0, double side = 10) {
    return Build(Polygon_C, {PointAt(left, top), PointAt(left + side, top), PointAt(left + side, top + side),
                             PointAt(left, top + side)});
  }
  // Flattens the vertices to x0, y0, x1, y1 and so on. The doubles sit in a memory block of their
  // own that the record refers to, so the count comes from the record and the values through
  // GMem_Ptr.
  static std::vector<double> Vertices(GObj polygon) {
    const PolygonData* data = Polygon_Data(polygon);
    std::vector<double> out;
    for (int32_t i = 0; i < data->numVertices; ++i) {
      const DPoint& v = GMem_Ptr<DPoint>(data->geomFloatVertices)[i];
      out.push_back(v.x);
      out.push_back(v.y);
    }
    return out;
  }
  // The order is left, top, right, bottom: index 0 is the left side and index 2 the right one,
  // which is how later tests pick out single sides.
  static std::vector<int> Box(GObj g) {
    const INT_Rect& r = GObj_Deref(g)->bounds;
    return {r.left, r.top, r.right, r.bottom};
  }
};

// Two numbers are kept apart here: numVertices counts the parents as given, repeats included,
// while the genus follows the number of distinct vertices.
TEST_F(PolygonKindTest, GenusCountsDistinctVerticesCyclically) {
  const GObj p = PointAt(0, 0), q = PointAt(10, 0), r = PointAt(10, 10), s = PointAt(0, 10);
  std::vector<GObj> seven;
  // The points zigzag through (0, 0), (3, 5), (6, 0), (9, 5) and so on, all different, so a case
  // that takes the first n of them has exactly n distinct vertices.
  for (int i = 0; i < 7; ++i) seven.push_back(PointAt(i * 3.0, (i % 2) * 5.0));
  struct Case {
    const char* name;
    std::vector<GObj> vertices;
    int32_t genus;
    uint16_t count;
  };
  // P,Q,Q,R repeats a neighbour, and P,Q,R,P repeats across the step from the last vertex back to
  // the first. Both hold four vertices but only three distinct ones, so both are triangles. Seven
  // vertices fall back to the general Polygon_Genus.
  const Case cases[] = {
      {"P,Q,Q,R", {p, q, q, r}, Triangle_Genus, 4},
      {"P,Q,R,P", {p, q, r, p}, Triangle_Genus, 4},
      {"P,Q,R,S", {p, q, r, s}, Quadrilateral_Genus, 4},
      {"pentagon", {seven[0], seven[1], seven[2], seven[3], seven[4]}, Pentagon_Genus, 5},
      {"hexagon", {seven[0], seven[1], seven[2], seven[3], seven[4], seven[5]}, Hexagon_Genus, 6},
      {"seven", seven, Polygon_Genus, 7},
  };
  for (const Case& c : cases) {
    uint16_t flags = 0;
    WebThread parents = kEmptyThread;
    // The thread is filled by hand, repeats included, and a failed add ends the test, since a
    // shorter parent list would give a different count and genus.
    for (GObj v : c.vertices) ASSERT_EQ(Web_AddCellToThread(&parents, v), 1);
    const GObj poly = GObj_CreateFromRelation(Polygon_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
    ASSERT_NE(poly, kNullMemRef) << c.name;
    EXPECT_EQ(GObj_Deref(poly)->genus, c.genus) << c.name;
    EXPECT_EQ(Polygon_Data(poly)->numVertices, c.count) << c.name;
  }
  TestReports_TakeAssertions();  // the parent rules' complaints about the repeated vertices
}

TEST_F(PolygonKindTest, VerticesFollowTheirPointsAndCoincidentOnesDoNotExist) {
  const GObj a = PointAt(0.4, 0.6), b = PointAt(20.5, -3.5), c = PointAt(-7.2, 12);
  const GObj tri = Build(Polygon_C, {a, b, c});
  EXPECT_EQ(Vertices(tri), (std::vector<double>{0.4, 0.6, 20.5, -3.5, -7.2, 12}));
  // The integer vertices are the float ones rounded: 20.5 gives floor(21.0) = 21 and -3.5 gives
  // floor(-3.0) = -3, so halves go up and not away from zero.
  const INT_Point* iv = GMem_Ptr<INT_Point>(Polygon_Data(tri)->intVertices);
  EXPECT_EQ(iv[1].x, 21);  // floor(v + 0.5)
  EXPECT_EQ(iv[1].y, -3);
  // The bounds come from the rounded vertices (0, 1), (21, -3) and (-7, 12), so the left side is
  // -7 and the top is -3.
  EXPECT_EQ(Box(tri), (std::vector<int>{-7, -3, 21, 12}));
  EXPECT_EQ(GObj_Deref(tri)->defined, 1);
  Move(b, 0.4, 0.6);
  EXPECT_EQ(GObj_Deref(tri)->defined, 1);  // two vertices coincide, the third does not
  EXPECT_EQ(Box(tri), (std::vector<int>{-7, 1, 0, 12}));
  // Now all three vertices coincide, which is what makes the polygon undefined; two equal ones
  // were not enough.
  Move(c, 0.4, 0.6);
  EXPECT_EQ(GObj_Deref(tri)->defined, 0);
  EXPECT_EQ(Box(tri), (std::vector<int>{-7, 1, 0, 12}));  // the bounds of the last existing shape
  // Moving one vertex away is enough to bring the polygon back, although a and b still coincide.
  // The far x also shows the limit of the integer geometry.
  Move(c, 1000000, 5);
  EXPECT_EQ(GObj_Deref(tri)->defined, 1);
  EXPECT_EQ(Box(tri)[2], 30000);  // rounded and clamped
}

// A parentless polygon is tried by two routes: through the relation Polygon_C with an empty parent
// thread, and through a spec that names Free_C itself. Both must return the null reference instead
// of stopping the program.
TEST_F(PolygonKindTest, APolygonWithoutParentsIsRefusedNotFatal) {
  uint16_t flags = 0;
  const uint32_t blocks = GMem_GetBlockCount();
  const GObj none = GObj_CreateFromRelation(Polygon_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  EXPECT_EQ(none, kNullMemRef);
  TestReports_TakeAssertions();  // the promotion of a parentless object to a free one
  // An equal block count shows that whatever the refused creation allocated on its way was given
  // back.
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  // The spec starts zeroed and only the fields this creation needs are set, so the refusal
  // concerns a free polygon and not stray field values.
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PolygonKind;
  spec.genus = Polygon_Genus;
  spec.opacity = 1.0f;
  EXPECT_EQ(GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0), kNullMemRef);
}

// Pass n makes the nth allocation of the creation fail. If a creation made five allocations,
// passes 1 to 5 would end with the countdown at 0 and pass 6 would leave it at 1, which ends the
// loop with a complete polygon.
TEST_F(PolygonKindTest, EveryRefusedAllocationVetoesThePolygonAndLeaksNothing) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  const uint32_t blocks = GMem_GetBlockCount();
  for (int32_t n = 1;; ++n) {
    // The parents are made before the countdown is armed, so their own allocations are not the
    // ones refused. The test never disposes of this thread, so the block count below also requires
    // a refused creation to release what the thread holds.
    WebThread parents = TestThread({a, b, c});
    uint16_t flags = 0;
    gMemStressCountdown = n;
    const GObj poly = GObj_CreateFromRelation(Polygon_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
    // The state is saved before the countdown is cleared. Clearing it at once keeps a leftover
    // count from failing an allocation in the checks or in the next pass.
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!refused) {
      ASSERT_NE(poly, kNullMemRef);
      EXPECT_EQ(Polygon_Data(poly)->numVertices, 3);
      break;
    }
    TestReports_TakeAssertions();
    TestReports_TakeMessageBoxes();
    // The count is compared only when nothing was created, because a polygon that was returned
    // rightly keeps its blocks.
    if (poly == kNullMemRef) {
      EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
    }
  }
}

// A point hit and a rectangle hit differ: a point inside the polygon counts as a hit, but a
// rectangle lying wholly inside does not, since it meets no edge.
TEST_F(PolygonKindTest, TheInteriorIsHitAndTheBoundaryOnlyNearItsEdges) {
  gPrefs.selectionMagnetism = 2;
  // Edges are numbered from their first vertex: 0 is the top at y = 100, 1 the right at x = 200, 2
  // the bottom at y = 160, and 3 the closing edge at x = 100. With the magnetism at 2, a distance
  // of 2 hits an edge and 3 misses it.
  const GObj rect = Build(Polygon_C, {PointAt(100, 100), PointAt(200, 100), PointAt(200, 160), PointAt(100, 160)});
  EXPECT_TRUE(PolygonKind_isHit(INT_Point{150, 130}, rect));
  EXPECT_FALSE(PolygonPath_IsEdgeHit(INT_Point{150, 130}, rect));  // inside, far from every edge
  EXPECT_FALSE(PolygonKind_isHit(INT_Point{250, 130}, rect));
  EXPECT_TRUE(PolygonPath_IsEdgeHit(INT_Point{150, 102}, rect));   // within 2.5 of the top edge
  EXPECT_FALSE(PolygonPath_IsEdgeHit(INT_Point{150, 103}, rect));
  EXPECT_TRUE(PolygonPath_IsEdgeHit(INT_Point{98, 130}, rect));    // the closing edge, 3 back to 0
  EXPECT_FALSE(PolygonPath_IsEdgeHit(INT_Point{250, 100}, rect));  // on the top edge's line, beyond it

  // Only the second rectangle meets the boundary: it spans x from 190 to 210 and so crosses the
  // right edge at x = 200.
  const INT_Rect inside{120, 120, 140, 140}, across{190, 120, 210, 140}, outside{300, 300, 310, 310};
  EXPECT_FALSE(PolygonKind_isRectHit(&inside, rect));
  EXPECT_TRUE(PolygonKind_isRectHit(&across, rect));
  EXPECT_FALSE(PolygonKind_isRectHit(&outside, rect));
}

TEST_F(PolygonKindTest, PrintingDrawsThePageGeometryAndRestoresTheRecord) {
  // The recorder is set up before the render calls so that it receives them, and Take hands over
  // what it has collected.
  RenderRecorder recorder;
  const GObj square = Square(10, 20, 30);
  const std::vector<double> before = Vertices(square);
  const std::vector<int> box = Box(square);
  // Both drawings go through the function slots in the kind's table row, as a caller that knows
  // only the kind number would reach them. The copies taken above then show that drawing left the
  // vertices and bounds as they were.
  GObjKind_Row(PolygonKind).coreRender(nullptr, square, nullptr);
  GObjKind_Row(PolygonKind).selectionRender(nullptr, square);
  const std::vector<RenderedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].renderer, "polygon");
  EXPECT_EQ(calls[1].renderer, "polygonSelection");
  EXPECT_EQ(Vertices(square), before);
  EXPECT_EQ(Box(square), box);
}

// Has the signature the transformer expects of a point mapping: count points from one array to
// another, with an unused client pointer. Each result depends only on the point at the same index.
// An x of 0 becomes -0.0, which still compares equal to 0.
void Mirror(const DPoint* from, DPoint* to, int32_t count, void*) {
  for (int32_t i = 0; i < count; ++i) to[i] = DPoint{-from[i].x, from[i].y};
}

TEST_F(PolygonKindTest, ImagesTakeTheirPreImagesCountStyleAndGenus) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(10, 10), d = PointAt(0, 10);
  const GObj quad = Build(Polygon_C, {a, b, c, d});
  // The flag is set before the image is built, because the check below is that the image takes it
  // over from its pre-image on creation.
  GObj_Deref(quad)->styleFlags = 1;
  const GObj image = Build(TranslateVector_C, {quad, a, c});
  ASSERT_EQ(GObj_Deref(image)->kind, PolygonKind);
  EXPECT_EQ(Polygon_Data(image)->numVertices, 4);
  EXPECT_EQ(GObj_Deref(image)->styleFlags & 1, 1);
  EXPECT_EQ(GObj_Deref(image)->genus, Quadrilateral_Genus);
  // The transformer is called directly, so its result replaces the translated vertices: (10, 0) of
  // the pre-image becomes (-10, 0) whatever the vector from a to c was. The bounds must follow the
  // new vertices.
  PolygonKind_transformer(quad, image, nullptr, Mirror);
  EXPECT_EQ(Vertices(image), (std::vector<double>{0, 0, -10, 0, -10, 10, 0, 10}));
  EXPECT_EQ(Box(image), (std::vector<int>{-10, 0, 0, 10}));

  // A merge of c into b leaves three distinct vertices: the polygon and its image follow.
  WebCell* cells = Web_GetThreadCells(GObj_Deref(quad)->parents);
  // The parent cell is overwritten in place, which by itself updates no genus. The vertices are
  // now a, b, b, d.
  cells[2] = b;
  // The argument is the point, not the polygon: the polygon that uses the point and then that
  // polygon's image must be found from it.
  Polygon_UpdateImageGenera(b);
  EXPECT_EQ(GObj_Deref(quad)->genus, Triangle_Genus);
  EXPECT_EQ(GObj_Deref(image)->genus, Triangle_Genus);
  cells = Web_GetThreadCells(GObj_Deref(quad)->parents);
  cells[2] = c;
  // With the original parent back, the genus is computed again for this polygon alone; the image's
  // genus is not looked at here.
  Polygon_SetGenus(quad);
  EXPECT_EQ(GObj_Deref(quad)->genus, Quadrilateral_Genus);
  TestReports_TakeAssertions();
}

// One damaged or intact record. The source is cut or zero-padded to bytes, storedCount is written
// only into external records long enough to hold a count, and read tells whether the vertices
// should arrive.
struct PolygonArchiveCase {
  const char* name;
  int32_t form;
  size_t bytes;
  uint32_t storedCount;
  int32_t result;
  bool read;
};

TEST_F(PolygonKindTest, ArchiveFormsRoundTripAndDamagedRecordsAreRefused) {
  const GObj square = Square(1.0 / 3.0, -2, 1e5);
  // An external record is a 4-byte count and four vertices of two doubles, 4 + 64 = 68 bytes. The
  // internal one has 8 bytes before its vertices, 72 in all.
  std::vector<uint8_t> external(4 * 16 + 4), internal(4 * 16 + 8);
  for (auto [form, image] : {std::pair{kArchive_External, &external}, std::pair{kArchive_Internal, &internal}}) {
    std::vector<uint8_t> sized;
    // The size request runs first with an empty buffer: it reports the needed length in oDest.size
    // and writes no record.
    ArchiveRequest size = GeomRequest(square, true, &sized, form, kArchiveOp_SizeDest);
    ASSERT_EQ(PolygonKind_geomArchive(&size, square), 0);
    EXPECT_EQ(size.oDest.size, static_cast<int32_t>(image->size()));
    ArchiveRequest out = GeomRequest(square, true, image, form);
    ASSERT_EQ(PolygonKind_geomArchive(&out, square), 0);
  }
  EXPECT_EQ((std::vector<uint8_t>(external.begin(), external.begin() + 4)), (std::vector<uint8_t>{4, 0, 0, 0}));
  EXPECT_EQ(external[4 + 15], 0xC0);  // vertex 0's y, -2, little-endian: its sign byte last

  // A longer record is still read and reports newer data. The 84-byte and 52-byte records are
  // complete for five and three vertices (4 + 80 and 4 + 48), so they are refused because their
  // count differs from the polygon's four, not because of their length.
  const PolygonArchiveCase cases[] = {
      {"external", kArchive_External, 68, 4, 0, true},
      {"internal", kArchive_Internal, 72, 4, 0, true},
      {"external longer", kArchive_External, 76, 4, kArchiveErr_NewerData, true},
      {"external short", kArchive_External, 67, 4, kArchiveErr_Malformed, false},
      {"external without its count", kArchive_External, 3, 4, kArchiveErr_Malformed, false},
      {"five vertices stored for four", kArchive_External, 84, 5, kArchiveErr_Malformed, false},
      {"three vertices stored for four", kArchive_External, 52, 3, kArchiveErr_Malformed, false},
  };
  for (const PolygonArchiveCase& c : cases) {
    std::vector<uint8_t> source(c.form == kArchive_External ? external : internal);
    source.resize(c.bytes, 0);
    if (c.form == kArchive_External && c.bytes >= 4) source[0] = static_cast<uint8_t>(c.storedCount);
    // Each case reads into a fresh polygon far from the source, so a refused read shows as
    // vertices still at 500. After a good read the left side is 1/3 rounded to 0.
    const GObj read = Square(500, 500, 1);
    ArchiveRequest in = GeomRequest(read, false, &source, c.form);
    EXPECT_EQ(PolygonKind_geomArchive(&in, read), c.result) << c.name;
    EXPECT_EQ(Polygon_Data(read)->numVertices, 4) << c.name;
    EXPECT_EQ(Vertices(read) == Vertices(square), c.read) << c.name;
    EXPECT_EQ(Box(read)[0], c.read ? 0 : 500) << c.name;  // the integer geometry follows the read
  }

  // Internal to external gives the same bytes as the live polygon did.
  std::vector<uint8_t> converted(external.size());
  ArchiveRequest between;
  DEBUG_InitializeNewArchiveRequest(&between);
  // With advancePtrs set, both addresses must end just past their records, 72 bytes read and 68
  // written; the last two checks of the test rely on it.
  between.advancePtrs = 1;
  between.iRequest = kArchiveOp_Convert;
  between.iSource.archiveType = kArchive_Internal;
  between.iSource.size = static_cast<int32_t>(internal.size());
  between.iSource.data.address = internal.data();
  between.iSource.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  between.oDest.archiveType = kArchive_External;
  between.oDest.size = static_cast<int32_t>(converted.size());
  between.oDest.data.address = converted.data();
  between.oDest.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  ASSERT_EQ(PolygonKind_geomArchive(&between, square), 0);
  EXPECT_EQ(converted, external);
  EXPECT_EQ(between.iSource.data.address, internal.data() + internal.size());
  EXPECT_EQ(between.oDest.data.address, converted.data() + converted.size());
}

// After the swap each side holds what the other had. The image's first double, at offset 8 behind
// the leading bytes, was 50 and must now be 0, so a plain read that left the image alone would
// fail.
TEST_F(PolygonKindTest, SwapExchangesVerticesWithAnInternalImage) {
  const GObj square = Square();
  const GObj other = Square(50, 50, 5);
  std::vector<uint8_t> internal(72);
  ArchiveRequest out = GeomRequest(other, true, &internal, kArchive_Internal);
  ASSERT_EQ(PolygonKind_geomArchive(&out, other), 0);
  ArchiveRequest swap = GeomRequest(square, false, &internal, kArchive_Internal, kArchiveOp_Swap);
  ASSERT_EQ(PolygonKind_geomArchive(&swap, square), 0);
  EXPECT_EQ(Vertices(square), Vertices(other));
  EXPECT_EQ(Box(square), Box(other));
  double first = 0;
  std::memcpy(&first, internal.data() + 8, sizeof first);
  EXPECT_EQ(first, 0);  // the image now holds the old vertices
}

}  // namespace
