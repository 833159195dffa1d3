// Data threads in archives: cells little-endian outside, as in memory inside, and a read
// that fails leaves the live thread alone.
#include <gtest/gtest.h>

#include <vector>

#include "books/data_thread_archive.h"
#include "paths/path_api.h"
#include "support/kinds_fixture.h"

namespace {

class DataThreadArchiveTest : public KindsTest {};

TEST_F(DataThreadArchiveTest, CellsRoundTripThroughTheExternalForm) {
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(10, 0)});
  const GObj p = Build(OnPath_C, {s}, {0.625});
  std::vector<uint8_t> none;
  ArchiveRequest size = GeomRequest(p, true, &none, kArchive_External, kArchiveOp_SizeDest);
  ASSERT_EQ(DataThreadArchiveUtil_GObjRefs(&size), 0);
  EXPECT_EQ(size.oDest.size, 8);

  std::vector<uint8_t> image(8);
  ArchiveRequest out = GeomRequest(p, true, &image);
  ASSERT_EQ(DataThreadArchiveUtil_GObjRefs(&out), 0);
  EXPECT_EQ(image, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xE4, 0x3F}));  // 0.625, little-endian

  const GObj q = Build(OnPath_C, {s}, {0.1});
  ArchiveRequest in = GeomRequest(q, false, &image);
  ASSERT_EQ(DataThreadArchiveUtil_GObjRefs(&in), 0);
  EXPECT_EQ(PathData_Get(PathData_CellsOf(q, 2), 0), 0.625);

  std::vector<uint8_t> ragged(7, 1);
  ArchiveRequest bad = GeomRequest(q, false, &ragged);
  EXPECT_EQ(DataThreadArchiveUtil_GObjRefs(&bad), kArchiveErr_Malformed);
  EXPECT_EQ(PathData_Get(PathData_CellsOf(q, 2), 0), 0.625);
}

}  // namespace
