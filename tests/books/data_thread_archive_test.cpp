// Data threads in archives: the header of relation and parent genus in both layouts, cells
// little-endian outside and as in memory inside, reads that always build a new thread, and
// damaged images answered with result codes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "books/archive_fields.h"
#include "books/data_thread_archive.h"
#include "gobjdefs/genus_table.h"
#include "paths/path_api.h"
#include "porvane/memory/gmem.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Runs the thread archivers over written and hand-made images and compares bytes, cells and result
// codes. Write asks an archiver for the size and then for the image; ReadRequest sets up the
// conversion of an image into a fresh slot of made_, and Made reads the latest slot. A request
// holds raw addresses, so its image must outlive it, and the next ReadRequest may move the slots:
// run each request before preparing another.
class DataThreadArchiveTest : public KindsTest {
 protected:
  void TearDown() override {
    // Refused reads leave kEmptyThread in their slot, so this loop meets empty threads as well as
    // filled ones.
    for (WebThread& t : made_) Web_DisposeThread(&t);
    KindsTest::TearDown();
  }
  // A request from an image of the form into a new thread (kept until the test ends).
  ArchiveRequest ReadRequest(std::vector<uint8_t>* image, int32_t componentVersion = 4,
                             int32_t form = kArchive_External) {
    // The slot must exist before its address is taken below. Growing the vector can move the older
    // slots, which leaves the reference in an earlier request dangling.
    made_.push_back(kEmptyThread);
    ArchiveRequest r;
    DEBUG_InitializeNewArchiveRequest(&r);
    r.advancePtrs = 0;
    r.iRequest = kArchiveOp_Convert;
    r.iSource.archiveType = form;
    r.iSource.size = static_cast<int32_t>(image->size());
    r.iSource.data.address = image->data();
    r.iSource.info.version = ArchiveVersionInfo{1, 9, componentVersion, 5};
    r.oDest.archiveType = kArchive_Intrinsic;
    r.oDest.size = -1;
    r.oDest.data.intrinsicType = kIntrinsic_DataThread;
    // The archiver stores the new thread through this address, which is how Made() finds it after
    // the call.
    r.oDest.info.reference = reinterpret_cast<uintptr_t>(&made_.back());
    return r;
  }
  // The copy refers to the same cells as the slot in made_, which stays responsible for them;
  // callers must not dispose it.
  WebThread Made() const { return made_.back(); }
  // The object's thread written to an image of the form and component version.
  std::vector<uint8_t> Write(GObj gobj, int32_t (*archiver)(ArchiveRequest*), int32_t componentVersion = 4,
                             int32_t form = kArchive_External) {
    std::vector<uint8_t> none;
    ArchiveRequest size = GeomRequest(gobj, true, &none, form, kArchiveOp_SizeDest);
    // The component version selects the header layout, so both this request and the writing one
    // below must carry the same value.
    size.oDest.info.version.componentVersion = componentVersion;
    EXPECT_EQ(archiver(&size), 0);
    // The 0xEE filling makes a byte that the archiver fails to write show up, where a zero could
    // pass for data.
    std::vector<uint8_t> image(static_cast<size_t>(size.oDest.size), 0xEE);
    ArchiveRequest out = GeomRequest(gobj, true, &image, form);
    out.oDest.info.version.componentVersion = componentVersion;
    EXPECT_EQ(archiver(&out), 0);
    return image;
  }

  std::vector<WebThread> made_;
};

TEST_F(DataThreadArchiveTest, RealsCarryTheRelationAndTheParentGenusInBothHeaderLayouts) {
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(10, 0)});
  const GObj p = Build(OnPath_C, {s}, {0.625});
  const uint16_t relation = static_cast<uint16_t>(Constraints_LocalToUniversal(OnPath_C));
  const uint16_t genus = static_cast<uint16_t>(Genus_LocalToUniversal(Segment_Genus));
  std::vector<uint8_t> image = Write(p, DataThreadArchiveUtil_Reals);
  // Four bytes of header and one 8-byte real. 0.625 is 1.25 times 2 to the power -1, so it is held
  // exactly and can be compared with plain equality.
  ASSERT_EQ(image.size(), 12u);
  EXPECT_EQ(LE_Get16(image.data()), relation);
  EXPECT_EQ(LE_Get16(image.data() + 2), genus);
  EXPECT_EQ((std::vector<uint8_t>(image.begin() + 4, image.end())),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xE4, 0x3F}));  // 0.625, little-endian
  ArchiveRequest in = ReadRequest(&image);
  ASSERT_EQ(DataThreadArchiveUtil_Reals(&in), 0);
  EXPECT_EQ(PathData_Get(Web_GetThreadCells(Made()), 0), 0.625);

  const std::vector<uint8_t> old = Write(p, DataThreadArchiveUtil_Reals, 1);
  // The old layout gives one byte each to the relation, the count of data bytes (8 for the single
  // real), the genus and a zero.
  EXPECT_EQ((std::vector<uint8_t>(old.begin(), old.begin() + 4)),
            (std::vector<uint8_t>{static_cast<uint8_t>(relation), 8, static_cast<uint8_t>(genus), 0}));

  // Internal images keep local ids and the cells as in memory.
  std::vector<uint8_t> internal = Write(p, DataThreadArchiveUtil_Reals, 4, kArchive_Internal);
  uint16_t ids[2];
  std::memcpy(ids, internal.data(), sizeof ids);
  EXPECT_EQ(ids[0], OnPath_C);
  EXPECT_EQ(ids[1], Segment_Genus);
  // The form has to be named again for reading: nothing in these bytes was converted, so they must
  // not be read as an external image.
  ArchiveRequest back = ReadRequest(&internal, 4, kArchive_Internal);
  ASSERT_EQ(DataThreadArchiveUtil_Reals(&back), 0);
  EXPECT_EQ(PathData_Get(Web_GetThreadCells(Made()), 0), 0.625);
}

TEST_F(DataThreadArchiveTest, TheOldestHeaderCountsAtMost255Bytes) {
  const GObj p = PointAt(1, 1);
  WebThread cells = kEmptyThread;
  ASSERT_TRUE(Web_PreallocateThread(75, 75, &cells));  // 300 bytes
  // The four bytes of a cell differ from each other and the lowest changes from cell to cell, so
  // swapped bytes or a misplaced cell would be noticed.
  for (WebShortType i = 0; i < 75; ++i) Web_GetThreadCells(cells)[i] = 0x01020300u + i;
  // The point's own thread is released before the field is overwritten, or it would leak. From
  // then on the object holds the new cells, and the test does not dispose them itself.
  Web_DisposeThread(&GObj_Deref(p)->data);
  GObj_Deref(p)->data = cells;
  const std::vector<uint8_t> image = Write(p, DataThreadArchiveUtil_Cells, 1);
  ASSERT_EQ(image.size(), 304u);
  // 300 does not fit the one-byte count, which stops at 255, yet the image still holds every cell:
  // 4 + 300 = 304 bytes.
  EXPECT_EQ(image[1], 255);
  // The last cell starts at byte 4 + 4 * 74 = 300, well past what the count admits.
  EXPECT_EQ(LE_Get32(image.data() + 4 + 4 * 74), 0x01020300u + 74);
}

TEST_F(DataThreadArchiveTest, DamagedImagesAreRefusedWithoutAThread) {
  const struct {
    size_t size;
    int32_t (*archiver)(ArchiveRequest*);
  } cases[] = {
      {2, DataThreadArchiveUtil_Reals},        // shorter than its header
      {11, DataThreadArchiveUtil_Cells},       // 7 bytes are no whole cells
      {0xFFFF, DataThreadArchiveUtil_Cells},   // more than a thread image can be
      {0xFFFF, DataThreadArchiveUtil_Reals},
  };
  for (const auto& c : cases) {
    // All contents are zero, so the cases differ only in size and archiver.
    std::vector<uint8_t> image(c.size, 0);
    ArchiveRequest in = ReadRequest(&image);
    EXPECT_EQ(c.archiver(&in), kArchiveErr_Malformed) << c.size;
    // The slot began as kEmptyThread, so equality shows that the refused read stored nothing
    // there.
    EXPECT_EQ(Made(), kEmptyThread);
  }
}

TEST_F(DataThreadArchiveTest, ShortAndLongSourcesReportTheirCodesAndFillWithZeros) {
  // 16 bytes expected, 8 present: the rest of the new thread is zero.
  std::vector<uint8_t> image(12, 0);
  // Each data byte holds its own index: the second cell covers bytes 8 to 11 and so reads as
  // 0x0B0A0908.
  for (int i = 4; i < 12; ++i) image[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  ArchiveRequest shortRead = ReadRequest(&image);
  EXPECT_EQ(DataThreadArchiveUtil(&shortRead, 16, 16, 0, ArchiveConvertCellContentDataThread), kArchiveErr_DataMissing);
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(Made(), &length);
  // Unlike a malformed image, a short one still yields a thread along with its code: 16 bytes make
  // 4 cells.
  ASSERT_EQ(length, 4);
  EXPECT_EQ(cells[1], 0x0B0A0908u);
  EXPECT_EQ(cells[2], 0u);
  EXPECT_EQ(cells[3], 0u);
  // 8 bytes expected, 16 arrive: the thread keeps 8.
  image.assign(20, 7);
  // Replacing the contents may move the image's bytes, so the earlier request cannot be used
  // again.
  ArchiveRequest longRead = ReadRequest(&image);
  EXPECT_EQ(DataThreadArchiveUtil(&longRead, 8, 16, 0, ArchiveConvertCellContentDataThread), kArchiveErr_NewerData);
  Web_GetThreadCellsAndLength(Made(), &length);
  // The 16 bytes after the header are cut to the expected 8, which are 2 cells.
  EXPECT_EQ(length, 2);
}

TEST_F(DataThreadArchiveTest, AnObjectWithoutItsThreadGives101AndARefusedThreadGives100) {
  const GObj p = PointAt(1, 1);
  Web_DisposeThread(&GObj_Deref(p)->data);
  std::vector<uint8_t> image(8);
  ArchiveRequest out = GeomRequest(p, true, &image);
  out.oDest.size = 4;
  EXPECT_EQ(DataThreadArchiveUtil_Cells(&out), kFileErr_NoDataThread);
  // Exactly one assertion is expected, and taking it here removes it from the reports.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);

  std::vector<uint8_t> large(0xFFF8, 1);  // a thread too large for the web without growing
  // 0xFFF8 less the 4 header bytes is 65524, or 16381 whole cells, so the size passes as well
  // formed and the refusal can only come from memory.
  ArchiveRequest again = ReadRequest(&large);
  GMem_Debug_FailSystemAllocations(1000);
  const int32_t result = DataThreadArchiveUtil_Cells(&again);
  // Allocation is restored before the result is checked, so the expectations do not run while
  // requests are made to fail.
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(result, kArchiveErr_Memory);
  EXPECT_EQ(Made(), kEmptyThread);
}

}  // namespace
