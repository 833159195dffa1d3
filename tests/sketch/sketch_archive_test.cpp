// The sketch header's external form: its versions, its sizes and the unit codes it can hold.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sketch/sketch_archive.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Drives Sketch_ArchiveHeader with hand-built requests that convert between the live sketch's
// header and a 36-byte image, then checks the bytes, the fields and the result code. Request pairs
// the two sides, Write and Read run it one way each, and Header builds the image to compare with
// or to feed in. Calls within a test share the sketch and its book, so a header field or a book
// window size left by one call shapes the next.
class SketchArchiveTest : public SketchTest {
 protected:
  // A request between the sketch's header and an external image of the component version.
  ArchiveRequest Request(bool toExternal, std::vector<uint8_t>* bytes, int32_t version) {
    ArchiveRequest request;
    DEBUG_InitializeNewArchiveRequest(&request);
    request.advancePtrs = 0;
    request.iRequest = kArchiveOp_Convert;
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = -1;
    live.data.intrinsicType = kIntrinsic_Record;
    live.info.reference = sketch->idler.sketch;
    ArchiveSpec image{};
    image.archiveType = kArchive_External;
    image.size = static_cast<int32_t>(bytes->size());
    image.data.address = bytes->data();
    image.info.version = ArchiveVersionInfo{1, 9, version, 5};
    // Both sides are built the same way and the direction just swaps them. The image points into
    // the caller's vector, which must not be resized or destroyed before the conversion returns.
    request.iSource = toExternal ? live : image;
    request.oDest = toExternal ? image : live;
    return request;
  }
  int32_t Write(std::vector<uint8_t>* bytes, int32_t version) {
    // A nonzero fill makes a byte the converter fails to write show up, because Header leaves its
    // gaps at zero.
    bytes->assign(36, 0xAA);
    ArchiveRequest r = Request(true, bytes, version);
    return Sketch_ArchiveHeader(&r);
  }
  int32_t Read(std::vector<uint8_t> bytes, int32_t version) {
    ArchiveRequest r = Request(false, &bytes, version);
    return Sketch_ArchiveHeader(&r);
  }
  // w8 and w10 are named after their offsets because their meaning depends on the version: right
  // and bottom in version 1, page and snap flag in version 4.
  static std::vector<uint8_t> Header(int16_t left, int16_t top, int16_t w8, int16_t w10, uint16_t angle,
                                     uint16_t distance, int32_t objects) {
    std::vector<uint8_t> b(36, 0);
    const auto put16 = [&](int at, uint16_t v) {
      b[at] = static_cast<uint8_t>(v);
      b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(4, static_cast<uint16_t>(left));
    put16(6, static_cast<uint16_t>(top));
    put16(8, static_cast<uint16_t>(w8));
    put16(10, static_cast<uint16_t>(w10));
    put16(16, angle);
    put16(18, distance);
    // Low byte first: 70000 is 0x11170, so bytes 24 to 27 hold 0x70, 0x11, 0x01 and 0x00.
    for (int i = 0; i < 4; ++i) b[24 + i] = static_cast<uint8_t>(static_cast<uint32_t>(objects) >> (8 * i));
    return b;
  }
  SketchArchiveHeader& H() { return sketch->header; }
};

TEST_F(SketchArchiveTest, LaterVersionsStorePageAndSnapAndRebuildTheWindowFromTheBook) {
  H().windowFrame = INT_Rect{-10, 20, 500, 400};
  H().pageID = 7;
  H().snapToGrid = 1;
  H().objectCountAtLastSave = 70000;
  H().prefs.angleUnit = 2;
  H().prefs.distanceUnit = 0;
  H().prefs.traceFading = 9;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(Write(&bytes, 4), 0);
  EXPECT_EQ(bytes, Header(-10, 20, 7, 1, 2, 0, 70000));  // the fade speed is written as 0

  book->windowSize = BookWindowSize{300, 200};
  std::vector<uint8_t> in = Header(5, 6, 3, 0x0003, 1, 2, 12);
  in[20] = 16;
  EXPECT_EQ(Read(in, 4), 0);
  // The version 4 image carries no right or bottom, so they come from the book: 5 + 300 and 6 +
  // 200.
  EXPECT_EQ(H().windowFrame.right, 305);
  EXPECT_EQ(H().windowFrame.bottom, 206);
  EXPECT_EQ(H().pageID, 3);
  EXPECT_EQ(H().snapToGrid, 1);
  EXPECT_EQ(H().prefs.angleUnit, 1);
  EXPECT_EQ(H().prefs.distanceUnit, 2);
  EXPECT_EQ(H().prefs.traceFading, 16);
  EXPECT_EQ(H().objectCountAtLastSave, 12);
}

TEST_F(SketchArchiveTest, VersionOneStoresTheWindowAndGivesAnEmptyBookItsSize) {
  EXPECT_EQ(Read(Header(10, 20, 410, 320, 0, 0, 1), 1), 0);
  // The book had no size yet, so it takes the window's: 410 - 10 wide and 320 - 20 high.
  EXPECT_EQ(book->windowSize.width, 400);
  EXPECT_EQ(book->windowSize.height, 300);
  EXPECT_EQ(H().windowFrame.right, 410);
  EXPECT_EQ(H().pageID, 0);
  // A later page of the same book takes its right and bottom from that size.
  EXPECT_EQ(Read(Header(0, 0, 2, 0, 0, 0, 1), 4), 0);
  EXPECT_EQ(H().windowFrame.right, 400);
  EXPECT_EQ(H().windowFrame.bottom, 300);
  std::vector<uint8_t> bytes;
  // The frame's right is still 400, so the 401 written below must be left plus the book's width.
  H().windowFrame.left = 1;
  EXPECT_EQ(Write(&bytes, 1), 0);
  EXPECT_EQ(bytes[8] | (bytes[9] << 8), 401);
}

TEST_F(SketchArchiveTest, UnitCodesTheFormatCannotHoldBecomeTheDefaults) {
  EXPECT_EQ(Read(Header(0, 0, 0, 0, 5, 7, 0), 4), 0);
  EXPECT_EQ(H().prefs.angleUnit, 0);
  EXPECT_EQ(H().prefs.distanceUnit, 1);
  TestReports_TakeAssertions();  // the book's window size is 0
  H().prefs.angleUnit = 4;
  std::vector<uint8_t> bytes;
  // Reading replaces an unknown unit code and still returns 0, while writing replaces it and
  // returns 5.
  EXPECT_EQ(Write(&bytes, 4), 5);
  EXPECT_EQ(bytes[16], 0);
  H().prefs.angleUnit = 1;
  H().prefs.distanceUnit = 3;
  EXPECT_EQ(Write(&bytes, 4), 5);
  EXPECT_EQ(bytes[18], 1);
}

TEST_F(SketchArchiveTest, AShortHeaderIsDamagedALongerOneNewer) {
  book->windowSize = BookWindowSize{100, 100};
  H().objectCountAtLastSave = 99;
  std::vector<uint8_t> shortHeader = Header(1, 2, 0, 0, 0, 0, 5);
  shortHeader.resize(30);
  EXPECT_EQ(Read(shortHeader, 4), 37);
  EXPECT_EQ(H().objectCountAtLastSave, 99);  // nothing converted
  std::vector<uint8_t> longer = Header(1, 2, 0, 0, 0, 0, 5);
  longer.resize(40, 0);
  EXPECT_EQ(Read(longer, 4), 4);
  EXPECT_EQ(H().objectCountAtLastSave, 5);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);  // not the right size
}

TEST_F(SketchArchiveTest, RequestsOutsideTheContractAreFatal) {
  std::vector<uint8_t> bytes(36, 0);
  ArchiveRequest r = Request(true, &bytes, 4);
  r.marker = 0;
  // The exit is expected in a child process, so the test goes on and rebuilds the request with a
  // different part spoiled.
  EXPECT_EXIT(Sketch_ArchiveHeader(&r), ::testing::ExitedWithCode(1), "DEBUG_InitializeNewArchiveRequest");
  r = Request(true, &bytes, 4);
  r.oDest.info.version.componentType = 3;
  EXPECT_EXIT(Sketch_ArchiveHeader(&r), ::testing::ExitedWithCode(1), "only handles sketches and scripts");
  r = Request(true, &bytes, 5);
  EXPECT_EXIT(Sketch_ArchiveHeader(&r), ::testing::ExitedWithCode(1), "later version than the current");
}

}  // namespace
