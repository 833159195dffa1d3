// Polygons as paths: the perimeter fraction, on-path data, nearest points, walks that visit
// every vertex, random positions, the data archive and the intersection support.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/polygon_path.h"
#include "paths/path_api.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// The tests call the polygon's path functions through the row of function pointers, so they also
// check that the row is filled in for this kind.
class PolygonPathTest : public KindsTest {
 protected:
  // The base fixture is set up before the first object is built. A failed assertion here keeps the
  // test body from running, so the tests can use row without checking it.
  void SetUp() override {
    KindsTest::SetUp();
    square = Build(Polygon_C, {PointAt(0, 0), PointAt(10, 0), PointAt(10, 10), PointAt(0, 10)});
    row = PathAPI_RowOf(square);
    ASSERT_NE(row, nullptr);
  }
  // The on-path data is a pair: a fraction along one edge as value 0, and that edge's index in
  // cell 2. The fraction is not the perimeter parameter.
  static double Fraction(const WebCell* data) { return PathData_Get(data, 0); }
  // Only the low 16 bits of the cell carry the edge index, so the upper half is masked off.
  static int32_t Edge(const WebCell* data) { return static_cast<int32_t>(data[2] & 0xFFFF); }

  GObj square = kNullMemRef;
  const PathKindProcs* row = nullptr;
};

TEST_F(PolygonPathTest, TheSquaresPerimeterAndItsPointsByParameter) {
  EXPECT_EQ(row->characteristicCells, 4);
  EXPECT_EQ(row->getDomainType(square), kPathDomain_ClosedLoop);
  // The perimeter and the edge table are brought up to date on request, so this call comes before
  // they are read.
  Polygon_VerifyTertiaryConstraints(square);
  const PolygonData* data = Polygon_Data(square);
  EXPECT_EQ(data->perimeter, 40);
  const PolygonEdgeData* edges = GMem_Ptr<PolygonEdgeData>(data->tVertexData);
  // Each entry is the share of the perimeter reached at the end of its edge: 10 / 40 = 0.25 after
  // edge 0, and 1 after the closing edge.
  EXPECT_EQ((std::vector<double>{edges[0].cumFraction, edges[1].cumFraction, edges[2].cumFraction,
                                 edges[3].cumFraction}),
            (std::vector<double>{0.25, 0.5, 0.75, 1}));
  double length = 0;
  const double half[2] = {0.25, 0.75};
  // The length is the parameter span times the perimeter: (0.75 - 0.25) * 40 = 20.
  row->EstimatePathLength(square, half, &length);
  EXPECT_EQ(length, 20);

  DPoint at{};
  int exists = 0;
  // Parameter 0.6 falls on edge 2, which covers 0.5 to 0.75, at (0.6 - 0.5) / 0.25 = 0.4 of its
  // length. From (10, 10) towards (0, 10) that is (6, 10).
  row->getPointByParameter(square, 0.6, &at, &exists);
  EXPECT_EQ(exists, 1);
  EXPECT_NEAR(at.x, 6, 1e-12);
  EXPECT_NEAR(at.y, 10, 1e-12);
  WebCell cells[4] = {};
  row->getCharacteristicFromParameter(square, 0.6, cells);
  EXPECT_NEAR(Fraction(cells), 0.4, 1e-12);
  EXPECT_EQ(Edge(cells), 2);
  EXPECT_NEAR(row->GetUserValueFromCharacteristic(square, cells), 0.4, 1e-12);  // the exported value is the fraction
  // Starting from the parameter, the user value is the parameter itself, 0.6, while the call above
  // gives 0.4 for the same place.
  EXPECT_EQ(row->getUserValueFromParameter(square, 0.6), 0.6);
  // The loop closes exactly: parameter 1 gives vertex 0 again, without rounding error.
  row->getPointByParameter(square, 1, &at, &exists);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
  row->getPointByParameter(square, 1.5, &at, &exists);  // out of range: warned, the nearest end
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(at.x, 0);

  // A point made on the square at that data sits where the parameter says, and follows it.
  const GObj on = Build(OnPath_C, {square}, {0.4, 0});
  // The build values supply the fraction, and the edge index is written straight into the data
  // cell. The point takes its new place only when the square's descendants are constrained again.
  Web_GetThreadCells(GObj_Deref(on)->data)[2] = 2;
  GObj_reconstrainAndRedrawGObjAndDescendents(square);
  EXPECT_NEAR(At(on).x, 6, 1e-12);
  EXPECT_NEAR(At(on).y, 10, 1e-12);
  // The square has edges 0 to 3, so index 9 must leave the point undefined instead of reaching
  // past the edge table.
  Web_GetThreadCells(GObj_Deref(on)->data)[2] = 9;  // an edge the square does not have
  GObj_reconstrainAndRedrawGObjAndDescendents(square);
  EXPECT_EQ(GObj_Deref(on)->defined, 0);

  int32_t status = -1;
  const double value = 2.625;  // the fractional part: 0.625
  // User values wrap around the closed loop: 0.625 is (0.625 - 0.5) / 0.25 = 0.5 of edge 2, the
  // middle of the bottom side.
  row->getPointFromUserValue(square, &value, &status, &at);
  EXPECT_EQ(status, kPathStatus_PointExists);
  EXPECT_NEAR(at.x, 5, 1e-12);
  EXPECT_NEAR(at.y, 10, 1e-12);
}

TEST_F(PolygonPathTest, NearestPointsAndTheFirstEdgeWinsATie) {
  struct Case {
    DPoint from;
    DPoint nearest;
    double fraction;
    int32_t edge;
    double u;
  };
  // The point (-1, -1) is nearest to vertex 0, which is both the start of edge 0 and the end of
  // edge 3; the lower edge is reported. For (5, 5.5) the sides are 5 away, the top 5.5 and the
  // bottom 4.5, so edge 2 wins at 0.5 + 0.5 * 0.25 = 0.625.
  const Case cases[] = {
      {{12, 5}, {10, 5}, 0.5, 1, 0.375},
      {{-1, -1}, {0, 0}, 0, 0, 0},
      {{5, 5.5}, {5, 10}, 0.5, 2, 0.625},
  };
  for (const Case& c : cases) {
    DPoint nearest{};
    double u = -1;
    WebCell cells[4] = {};
    row->getNearestPoint(square, &c.from, &nearest, &u, cells);
    EXPECT_NEAR(nearest.x, c.nearest.x, 1e-12) << c.from.x;
    EXPECT_NEAR(nearest.y, c.nearest.y, 1e-12) << c.from.x;
    EXPECT_NEAR(Fraction(cells), c.fraction, 1e-12) << c.from.x;
    EXPECT_EQ(Edge(cells), c.edge) << c.from.x;
    EXPECT_NEAR(u, c.u, 1e-12) << c.from.x;
  }
  double userValue = 0;
  DPoint nearest{};
  const DPoint from{12, 5};
  // The user value reported here is the perimeter parameter, 0.375, not the 0.5 along the edge
  // that the data cells hold for the same point.
  row->getNearestPointAndUserValue(square, &from, &nearest, &userValue);
  EXPECT_NEAR(userValue, 0.375, 1e-12);
}

// The walk must hit the corners exactly and not merely near them, so the samples are compared with
// ==. That works because 0, 0.25, 0.5 and 0.75 are exact in binary.
TEST_F(PolygonPathTest, WalksSampleEveryVertexExactly) {
  for (int32_t n : {8, 4, 2, 30}) {
    WalkSamples samples;
    const double range[2] = {0, 1};
    row->WalkLocusMovePath(square, n, range, WalkSamples::Collect, &samples);
    ASSERT_EQ(samples.t.size(), static_cast<size_t>(n));
    int vertices = 0;
    for (size_t i = 0; i < samples.t.size(); ++i) {
      if (i > 0) {
        EXPECT_GE(samples.t[i], samples.t[i - 1]) << n;
      }
      for (double corner : {0.0, 0.25, 0.5, 0.75})
        if (samples.t[i] == corner) ++vertices;
    }
    // From four samples on, each corner appears once. With two samples both of them are corners.
    EXPECT_EQ(vertices, n >= 4 ? 4 : n) << n;
  }
  WalkSamples eight;
  const double range[2] = {0, 1};
  row->WalkLocusMovePath(square, 8, range, WalkSamples::Collect, &eight);
  // Eight samples on four edges make two for each: its start, and a point 0.2 further on, which is
  // 0.8 of the edge. Parameter 1 is left out, where vertex 0 would come a second time.
  EXPECT_EQ(eight.t, (std::vector<double>{0, 0.2, 0.25, 0.45, 0.5, 0.7, 0.75, 0.95}));
  EXPECT_EQ(eight.points[2].x, 10);
  EXPECT_EQ(eight.points[2].y, 0);
}

TEST_F(PolygonPathTest, RandomPositionsLieOnTheBoundaryAndUndefinedPolygonsStillAnswer) {
  for (int i = 0; i < 20; ++i) {
    double u = -1;
    DPoint at{};
    WebCell cells[4] = {};
    // The rectangle surrounds vertex 1 at (10, 0), so parts of two edges lie in it. The checks ask
    // only for a parameter in 0 to 1, a place on the lines of the sides and a valid edge index.
    const INT_Rect corner{8, -2, 12, 2};
    row->setRandomPosition(square, 1, &corner, cells, &u, &at);
    EXPECT_GE(u, 0);
    EXPECT_LE(u, 1);
    EXPECT_TRUE(at.x == 0 || at.x == 10 || at.y == 0 || at.y == 10);
    EXPECT_LT(Edge(cells), 4);
  }
  const GObj a = PointAt(3, 3);
  // Three equal parents give a polygon with no perimeter, so there is no length to divide a
  // parameter by. The data must still come out with a fraction between 0 and 1 and an index among
  // its three edges.
  const GObj flat = Build(Polygon_C, {a, a, a});
  EXPECT_EQ(GObj_Deref(flat)->defined, 0);
  WebCell cells[4] = {};
  row->getCharacteristicFromParameter(flat, 0.5, cells);
  EXPECT_EQ(Fraction(cells), 0.79);
  EXPECT_EQ(Edge(cells), 1);
  double u = -1;
  DPoint at{};
  row->setRandomPosition(flat, 1, nullptr, cells, &u, &at);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);  // the impossible position
  // For this polygon the reported parameter equals the edge fraction, whereas on the square the
  // two generally differ.
  EXPECT_EQ(Fraction(cells), u);
  EXPECT_LT(Edge(cells), 3);
}

TEST_F(PolygonPathTest, OnPathDataArchivesAsFractionAndEdgeIndex) {
  const GObj on = Build(OnPath_C, {square}, {0.375, 0});
  // The two bytes of the index differ, so their order in the record shows: 02 then 01. The square
  // has no such edge, and the index is still archived as it stands.
  Web_GetThreadCells(GObj_Deref(on)->data)[2] = 0x0102;
  // The buffer is filled with 0xEE so that the zeros expected at the end of the record must really
  // have been written.
  std::vector<uint8_t> image(20, 0xEE);
  ArchiveRequest out;
  DEBUG_InitializeNewArchiveRequest(&out);
  // The addresses must stay at the start of the record, because the same request is copied below
  // to read it back.
  out.advancePtrs = 0;
  out.iRequest = kArchiveOp_Convert;
  out.iSource.archiveType = kArchive_Intrinsic;
  out.iSource.size = -1;
  out.iSource.data.intrinsicType = kIntrinsic_GObj;
  out.iSource.info.reference = on;
  out.oDest.archiveType = kArchive_External;
  out.oDest.size = 20;
  out.oDest.data.address = image.data();
  out.oDest.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  ASSERT_EQ(row->archiveDataProc(&out), 0);
  // Header (relation, the polygon's genus), the fraction, the edge index, then zeros.
  EXPECT_EQ(image[0] | (image[1] << 8), Constraints_LocalToUniversal(OnPath_C));
  EXPECT_EQ(image[2] | (image[3] << 8), Genus_LocalToUniversal(GObj_Deref(square)->genus));
  // After the 4 header bytes come the fraction in 8 bytes, 0.375 ending in D8 3F, the index in 2
  // and six zeros, which makes 20.
  EXPECT_EQ((std::vector<uint8_t>(image.begin() + 4, image.end())),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xD8, 0x3F, 0x02, 0x01, 0, 0, 0, 0, 0, 0}));

  ArchiveRequest in = out;
  // Exchanging the two ends turns the written record into the source. The destination is then
  // changed from an object to a bare data thread, whose address travels in the reference field.
  std::swap(in.iSource, in.oDest);
  WebThread read = kEmptyThread;
  in.oDest.data.intrinsicType = kIntrinsic_DataThread;
  in.oDest.info.reference = reinterpret_cast<uintptr_t>(&read);
  in.iSource.size = 24;  // newer data after the record
  image.resize(24, 0);
  // The address is set after the resize, which may have moved the buffer. The four extra bytes
  // only change the result code; the data is still read.
  in.iSource.data.address = image.data();
  EXPECT_EQ(row->archiveDataProc(&in), kArchiveErr_NewerData);
  const WebCell* cells = Web_GetThreadCells(read);
  EXPECT_EQ(Fraction(cells), 0.375);
  EXPECT_EQ(Edge(cells), 0x0102);
  Web_DisposeThread(&read);
  in.iSource.size = 16;  // the edge index is missing
  // A source of 16 bytes, short of the 20-byte record, must be refused without leaving a data
  // thread behind. The earlier one was disposed of first, so an empty thread here is evidence of
  // that.
  EXPECT_EQ(row->archiveDataProc(&in), kArchiveErr_Malformed);
  EXPECT_EQ(read, kEmptyThread);
}

// Collects what the edge visitor reports. Visit is static because it is passed as a plain function
// pointer, with the collector itself as the client pointer.
struct EdgeVisit {
  std::vector<double> parameters;
  std::vector<int32_t> indices;
  static void Visit(void* client, const DPoint* start, double startParameter, const DPoint* end, double endParameter,
                    int32_t index) {
    auto* visit = static_cast<EdgeVisit*>(client);
    visit->parameters.push_back(startParameter);
    visit->parameters.push_back(endParameter);
    visit->indices.push_back(index);
    // The two ends of a reported edge must not coincide, so the receiver can take a direction from
    // them.
    EXPECT_NE(start->x == end->x && start->y == end->y, true);
  }
};

TEST_F(PolygonPathTest, IntersectionSupportVisitsEdgesAndMapsEdgePositions) {
  const PathIntersectionProcs* support = row->getIntersectionProcs();
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(support->intersectSampleSegment, nullptr);
  EdgeVisit visit;
  support->visitSampleSegments(&visit, EdgeVisit::Visit, square);
  EXPECT_EQ(visit.indices, (std::vector<int32_t>{0, 1, 2, 3}));
  // Each edge starts at exactly the parameter where the one before it ended, so an intersection
  // search over the edges leaves no gap.
  EXPECT_EQ(visit.parameters, (std::vector<double>{0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1}));
  // Position 0.5 on edge 2 is mapped to the whole path: 0.5 + 0.5 * 0.25 = 0.625.
  EXPECT_EQ(support->sampleToPathParam(square, 2, 0.5), 0.625);
  DPoint at{}, direction{};
  // Parameters above 1 wrap here: 1.125 becomes 0.125, the middle of edge 0, and no complaint is
  // raised. The direction is 10 / 0.25 = 40.
  EXPECT_EQ(support->calculatePointByParameterForIntersection(square, 1.125, &at, &direction), 1);
  EXPECT_NEAR(at.x, 5, 1e-12);
  EXPECT_NEAR(at.y, 0, 1e-12);
  EXPECT_EQ(direction.x, 40);  // the edge per unit of perimeter fraction
  EXPECT_EQ(direction.y, 0);
  // Below 0 nothing is wrapped: the call reports no point and raises one complaint. The direction
  // may be left null.
  EXPECT_EQ(PolygonPath_CalculatePointByParameterForIntersection(square, -0.1, &at, nullptr), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

}  // namespace
