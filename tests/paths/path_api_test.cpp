// The generic procedures of the path interface: shortest ways along paths, user values of
// closed paths, the balloon placer, and the archiver of points on paths.
#include "paths/path_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "books/archive_request.h"
#include "books/data_thread_archive.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "paths/path_balloon.h"
#include "porvane/byte_order.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

class PathAPITest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    gSketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
  }
  // The corners divide the perimeter of 40 evenly, so parameter 0.25 is (10, 0), 0.5 is (10, 10)
  // and 0.75 is (0, 10).
  GObj Square() { return Build(Polygon_C, {PointAt(0, 0), PointAt(10, 0), PointAt(10, 10), PointAt(0, 10)}); }
  GObj Straight(int32_t relation, DPoint a, DPoint b) { return Build(relation, {PointAt(a.x, a.y), PointAt(b.x, b.y)}); }
};

TEST_F(PathAPITest, ShortestWaysTakeTheWalkingDomainOfTheirPath) {
  // low and high are the domain in which the walk is measured, which need not be from and to. A
  // closed path and a segment report 0 to 1, a ray starts at 0, and a line gives just the
  // interval.
  struct Case {
    const char* name;
    GObj path;
    double from, to;
    double low, high, length;
    int forward;
  };
  // From 0.1 to 0.9 the direct way is 0.8 of the perimeter, but the way back through 0 is 0.2, or
  // 8. The ray's points are 5 apart, so going from 3 to 5 is 10 long.
  const GObj square = Square();  // perimeter 40
  const Case cases[] = {
      {"closed: backward through 0", square, 0.1, 0.9, 0, 1, 0.2 * 40, 0},
      {"closed: a tie keeps the direct way", square, 0.25, 0.75, 0, 1, 0.5 * 40, 1},
      {"closed: the direct way when shorter", square, 0.7, 0.4, 0, 1, 0.3 * 40, 0},
      {"ray: from its start", Straight(Ray_C, {0, 0}, {3, 4}), 3, 5, 0, 5, 2 * 5, 1},
      {"segment: its whole domain", Straight(Segment_C, {0, 0}, {10, 0}), 0.8, 0.2, 0, 1, 6, 0},
      {"line: the interval itself", Straight(Line_C, {0, 0}, {10, 0}), -1, 2, -1, 2, 30, 1},
  };
  for (const Case& c : cases) {
    // The outputs start with values that no case expects, so a procedure that leaves one of them
    // unset fails the comparison.
    double interval[2] = {-9, -9}, length = -1;
    int forward = -1;
    EXPECT_EQ(PathAPI_RowOf(c.path)->getShortestPathInterval(c.path, c.from, c.to, interval, &length, &forward), 1);
    EXPECT_EQ(interval[0], c.low) << c.name;
    EXPECT_EQ(interval[1], c.high) << c.name;
    EXPECT_NEAR(length, c.length, 1e-12) << c.name;
    EXPECT_EQ(forward, c.forward) << c.name;
  }
}

TEST_F(PathAPITest, UserValuesOfAClosedPathWrapIntoItsDomain) {
  const GObj square = Square();
  const PathKindProcs* row = PathAPI_RowOf(square);
  struct Case {
    double value;
    DPoint expected;
  };
  // Whole turns are dropped: -0.25 becomes 0.75, and 2.125 becomes 0.125, half way along the first
  // side at (5, 0). Both 1.0 and -1.0 land on the start.
  for (const Case& c : {Case{-0.25, {0, 10}}, Case{0.75, {0, 10}}, Case{1.0, {0, 0}}, Case{-1.0, {0, 0}},
                        Case{2.125, {5, 0}}}) {
    DPoint at{-1, -1};
    int32_t status = -1;
    row->getPointFromUserValue(square, &c.value, &status, &at);
    EXPECT_EQ(status, kPathStatus_PointExists) << c.value;
    EXPECT_NEAR(at.x, c.expected.x, 1e-12) << c.value;
    EXPECT_NEAR(at.y, c.expected.y, 1e-12) << c.value;
  }
  DPoint domain{};
  int32_t status = -1;
  // Without a value the procedure answers a different question: it returns the domain, with the
  // low end in x and the high end in y.
  row->getPointFromUserValue(square, nullptr, &status, &domain);
  EXPECT_EQ(domain.x, 0);
  EXPECT_EQ(domain.y, 1);

  // The generic form follows the path's domain type: a segment refuses what a polygon wraps.
  const GObj segment = Straight(Segment_C, {0, 0}, {10, 0});
  // Wrapped on the square this is 0.25, the corner (10, 0). On the segment it lies past the end
  // and is refused.
  const double outside = 1.25;
  GenericPath_getPointFromUserValue(segment, &outside, &status, &domain);
  EXPECT_EQ(status, kPathStatus_OutsideDomain);
  GenericPath_getPointFromUserValue(square, &outside, &status, &domain);
  EXPECT_EQ(status, kPathStatus_PointExists);
  // domain now holds a point of the path, since a value was passed this time.
  EXPECT_NEAR(domain.x, 10, 1e-12);
}

TEST_F(PathAPITest, BalloonsAnchorAtVisiblePointsOfThePath) {
  const GObj inside = Straight(Segment_C, {60, 100}, {120, 160});
  INT_Point at{};
  EXPECT_EQ(PathSketchRectIntersection_BalloonPlacer(inside, 0, &at), 1);
  // Attempt 0 lies one sixth along the segment: 60 + 60 / 6 = 70, and likewise 110 in y. Attempt 4
  // lies five sixths along, at (110, 150).
  EXPECT_EQ(at.x, 70);
  EXPECT_EQ(at.y, 110);
  PathSketchRectIntersection_BalloonPlacer(inside, 4, &at);
  EXPECT_EQ(at.x, 110);
  EXPECT_EQ(at.y, 150);

  // The first candidate lies outside the window: a random visible point of the path.
  const GObj half = Straight(Segment_C, {-600, 150}, {200, 150});
  // One sixth along is x = -600 + 800 / 6, about -467, outside the window. The substitute is
  // random, so only its range can be checked: the visible part runs from x = 0 to 200.
  for (int32_t attempt = 0; attempt < 5; ++attempt) {
    PathSketchRectIntersection_BalloonPlacer(half, attempt, &at);
    EXPECT_EQ(at.y, 150);
    EXPECT_TRUE(at.x >= 0 && at.x <= 200) << attempt << ": " << at.x;
  }

  // No point of this segment is visible, so the placer falls back to the middle of the 400 by 300
  // window. The circle below shows the same for a closed path.
  const GObj away = Straight(Segment_C, {1000, 1000}, {1100, 1000});
  PathSketchRectIntersection_BalloonPlacer(away, 0, &at);
  EXPECT_EQ(at.x, 200) << "the window's centre";
  EXPECT_EQ(at.y, 150);
  const GObj circle = CircleAt(2000, 2000, 50);
  PathSketchRectIntersection_BalloonPlacer(circle, 2, &at);
  EXPECT_EQ(at.x, 200);
  EXPECT_EQ(at.y, 150);
}

// An external data-thread image: relation, genus (universal ids), then the cells.
std::vector<uint8_t> Image(int32_t universalGenus, std::vector<double> values, int32_t extraBytes = 0) {
  // Two 16-bit header fields, then 8 bytes for each value. Extra bytes stay zero at the end, so
  // one value with 6 extra bytes makes 18.
  std::vector<uint8_t> bytes(4 + 8 * values.size() + static_cast<size_t>(extraBytes), 0);
  LE_Put16(bytes.data(), static_cast<uint16_t>(Constraints_LocalToUniversal(OnPath_C)));
  LE_Put16(bytes.data() + 2, static_cast<uint16_t>(universalGenus));
  Archive_ConvertDoubles(bytes.data() + 4, values.data(), static_cast<int32_t>(values.size()), 0);
  return bytes;
}

// Sets up a read from an external image into a live thread. The request keeps the addresses of
// both arguments, so they must outlive it.
ArchiveRequest ReadRequest(std::vector<uint8_t>* image, WebThread* thread) {
  ArchiveRequest r;
  DEBUG_InitializeNewArchiveRequest(&r);
  r.advancePtrs = 0;
  r.iRequest = kArchiveOp_Convert;
  r.iSource.archiveType = kArchive_External;
  r.iSource.size = static_cast<int32_t>(image->size());
  r.iSource.data.address = image->data();
  r.iSource.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  r.oDest.archiveType = kArchive_Intrinsic;
  r.oDest.size = -1;
  r.oDest.data.intrinsicType = kIntrinsic_DataThread;
  r.oDest.info.reference = reinterpret_cast<uintptr_t>(thread);
  return r;
}

TEST_F(PathAPITest, APointsPathDataIsReadByItsPathsKind) {
  const int32_t segment = Genus_LocalToUniversal(Segment_Genus);
  const int32_t circle = Genus_LocalToUniversal(Circle_Genus);
  // Pairs an image with the result code and with what must have been read despite it. A value
  // takes two cells: 2 for a segment's parameter, 4 for a circle's vector.
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    int32_t result;
    int32_t cells;  // of the thread read, 0 for none
  };
  std::vector<uint8_t> header(Image(segment, {0.5}));
  // Cuts the image inside the genus field, one byte short of the 4-byte header.
  header.resize(3);
  const Case cases[] = {
      {"a segment's parameter", Image(segment, {0.5}), 0, 2},
      {"a circle's unit vector", Image(circle, {0.6, 0.8}), 0, 4},
      {"short of the characteristic", Image(circle, {0.6}), kArchiveErr_Malformed, 0},
      {"longer than the characteristic", Image(segment, {0.5}, 6), kArchiveErr_NewerData, 2},
      {"shorter than a header", header, kArchiveErr_Malformed, 0},
      {"a genus that no longer exists", Image(20, {0.5}), kFileErr_NotStorable, 0},
      {"a genus beyond the table", Image(250, {0.5}), kFileErr_NotStorable, 0},
      {"a genus that is no path", Image(Genus_LocalToUniversal(Point_Genus), {0.5}), kFileErr_NotStorable, 0},
  };
  for (const Case& c : cases) {
    // The request needs an address it could write to, and the case is const, so each run works on
    // its own copy.
    std::vector<uint8_t> image = c.image;
    WebThread thread = kEmptyThread;
    ArchiveRequest r = ReadRequest(&image, &thread);
    EXPECT_EQ(PathArchiveDataProc(&r, kNullMemRef), c.result) << c.name;
    WebShortType length = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(thread, &length);
    EXPECT_EQ(length, c.cells) << c.name;
    if (c.cells) {
      // Two cells mean the segment's 0.5; four mean the circle's vector, whose first value is 0.6.
      EXPECT_EQ(PathData_Get(cells, 0), c.cells == 2 ? 0.5 : 0.6) << c.name;
    }
    // Refused images leave the thread empty. The image that is too long still yields a thread,
    // which has to be released.
    if (thread) Web_DisposeThread(&thread);
  }

  // Sizing a longer image agrees with reading it: only the characteristic is kept.
  std::vector<uint8_t> longer = Image(segment, {0.5}, 6);
  WebThread unused = kEmptyThread;
  ArchiveRequest sizing = ReadRequest(&longer, &unused);
  // Turns the read request into a sizing request by replacing the operation and the destination;
  // the thread is never filled.
  sizing.iRequest = kArchiveOp_SizeDest;
  sizing.oDest.archiveType = kArchive_Internal;
  sizing.oDest.size = -1;
  sizing.oDest.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  EXPECT_EQ(PathArchiveDataProc(&sizing, kNullMemRef), kArchiveErr_NewerData);
  // The 6 surplus bytes are not carried over: the 18-byte image needs 12.
  EXPECT_EQ(sizing.oDest.size, 4 + 8);
}

TEST_F(PathAPITest, ALivePointsPathDataGoesOutUnderItsPathsGenus) {
  const GObj square = Square();
  // The data of a point on a polygon is its parameter and the index of the side it lies on.
  const GObj on = Build(OnPath_C, {square}, {0.25, 0});
  ArchiveRequest r;
  DEBUG_InitializeNewArchiveRequest(&r);
  r.advancePtrs = 0;
  r.iRequest = kArchiveOp_SizeDest;
  r.iSource.archiveType = kArchive_Intrinsic;
  r.iSource.size = -1;
  r.iSource.data.intrinsicType = kIntrinsic_GObj;
  r.iSource.info.reference = on;
  r.oDest.archiveType = kArchive_External;
  r.oDest.size = -1;
  r.oDest.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  // Sizing goes through the relation's table entry and the conversion below calls the procedure
  // directly, so the test also covers the entry in the table.
  ASSERT_EQ(Constraint_Row(OnPath_C).dataArchiver(&r, on), 0);
  ASSERT_EQ(r.oDest.size, 20);
  // Filled with a marker byte, so that a place the writer skips shows up. Header and parameter end
  // at 12 and the side index at 14; the last 6 bytes must be zero.
  std::vector<uint8_t> image(20, 0xEE);
  r.iRequest = kArchiveOp_Convert;
  r.oDest.data.address = image.data();
  ASSERT_EQ(PathArchiveDataProc(&r, on), 0);
  // The genus written is that of the polygon, not of the point: a reader needs it to know how to
  // interpret the data.
  EXPECT_EQ(LE_Get16(image.data() + 2), Genus_LocalToUniversal(GObj_Deref(square)->genus));
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 14, image.end()), std::vector<uint8_t>(6, 0))
      << "nothing of the buffer's old bytes after the side index";

  // Read back through the internal form, whose header names the local genus.
  std::vector<uint8_t> internal(20);
  ArchiveRequest in;
  DEBUG_InitializeNewArchiveRequest(&in);
  in.advancePtrs = 0;
  in.iRequest = kArchiveOp_Convert;
  // The destination just written becomes the source of the next step, external to internal.
  in.iSource = r.oDest;
  in.iSource.size = 20;
  in.oDest.archiveType = kArchive_Internal;
  in.oDest.size = 20;
  in.oDest.data.address = internal.data();
  in.oDest.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  ASSERT_EQ(PathArchiveDataProc(&in, on), 0);
  WebThread thread = kEmptyThread;
  ArchiveRequest live = ReadRequest(&internal, &thread);
  // ReadRequest assumes an external image, so the form is corrected before the last step, internal
  // to live.
  live.iSource.archiveType = kArchive_Internal;
  ASSERT_EQ(PathArchiveDataProc(&live, on), 0);
  EXPECT_EQ(PathData_Get(Web_GetThreadCells(thread), 0), 0.25);
  Web_DisposeThread(&thread);
}

}  // namespace
