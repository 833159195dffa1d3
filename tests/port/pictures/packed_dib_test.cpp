// Picture blocks: the " DIB" triple as written, blocks the reader skips or refuses, and
// packed DIBs made from and turned back into images.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "port/pictures/packed_dib.h"
#include "porvane/byte_order.h"
#include "porvane/dib_block.h"
#include "support/owned_blocks.h"

namespace {

// Builds picture blocks byte by byte and runs them through the reader and writer, then converts
// images to packed DIBs and back. A body is a tag, a version and a count, followed by the DIB and
// a marker byte. Read reports the result and also whether the marker is the next byte in the
// stream, which shows that a skipped or refused block was passed over exactly. Header can describe
// a picture that its bytes do not hold, which is how the damaged cases are made.
class PackedDIBTest : public OwnedBlocksTest {
 protected:
  // A block body (tag, version, n, then the bytes) followed by a marker byte.
  static std::vector<uint8_t> Body(uint32_t tag, uint32_t version, uint32_t n, const std::vector<uint8_t>& dib) {
    std::vector<uint8_t> out;
    // Most significant byte first, so the tag 0x20444942 becomes 20 44 49 42.
    for (uint32_t v : {tag, version, n})
      for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
    out.insert(out.end(), dib.begin(), dib.end());
    out.push_back(0x5A);
    return out;
  }
  static std::vector<uint8_t> Header(int32_t width, int32_t height, uint16_t bits, uint32_t size = 40) {
    // Always 40 bytes, even when the size field is told to claim something else.
    std::vector<uint8_t> h(40, 0);
    vrn_BitmapInfoHeader info{};
    info.biSize = size;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = bits;
    vrn_WriteBitmapInfoHeader(info, h.data());
    return h;
  }
  // Reads the block and the marker byte behind it.
  int32_t Read(const std::vector<uint8_t>& body, MemRef* dib, bool* behind) {
    const StreamID id = Stream(body);
    const int32_t result = Porvane_ReadDIBBlock(id, dib);
    // This is null when the block was skipped or refused.
    Keep(*dib);
    // Starts at 0 so that a failed read cannot look like the marker.
    uint8_t marker = 0;
    *behind = StreamReadBytes(id, &marker, 1) == 0 && marker == 0x5A;
    return result;
  }

};

TEST_F(PackedDIBTest, SizesFollowTheRowAndColourTableRules) {
  // A row of 2 x 3 = 6 bytes is padded to 8; two rows and the 40-byte header make 56.
  EXPECT_EQ(vrn_DIBSizeOf(2, 2, 24), 56);
  // Rows of 3 bytes padded to 4, five of them whatever the sign of the height, plus 256 colours of
  // 4 bytes: 40 + 1024 + 20.
  EXPECT_EQ(vrn_DIBSizeOf(3, -5, 8), 1084);
  EXPECT_EQ(vrn_DIBBlockSizeOf(2, 2, 24), 68);
  vrn_BitmapInfoHeader used{};
  used.biWidth = 3;
  used.biHeight = 1;
  used.biPlanes = 1;
  used.biBitCount = 8;
  // A count other than 0 replaces the full 256-entry table, leaving 2 x 4 = 8 bytes of colours.
  used.biClrUsed = 2;
  EXPECT_EQ(vrn_DIBSizeOfHeader(used), 40 + 8 + 4);
}

TEST_F(PackedDIBTest, ATwoByTwoPictureIsWrittenAsATripleOf68Bytes) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  const MemRef dib = Keep(vrn_CreatePackedDIBFromBitmap(image, 24, nullptr, nullptr));
  EXPECT_EQ(vrn_GetDIBSize(dib), 56u);
  const StreamID id = Stream();
  ASSERT_EQ(Porvane_WriteDIBBlock(id, dib), 0);
  const std::vector<uint8_t> bytes = Bytes(id);
  ASSERT_EQ(bytes.size(), 8u + 68u);
  // The length and key in front are little-endian, unlike the three values of the body checked
  // below.
  EXPECT_EQ(LE_Get32(bytes.data()), 68u);
  EXPECT_EQ(LE_Get32(bytes.data() + 4), kDIBBlockKey);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 20)),
            (std::vector<uint8_t>{0x20, 0x44, 0x49, 0x42, 0, 0, 0, 2, 0, 0, 0, 0x38}));
  // Past the 8 bytes in front, the 12 of the triple and the 40 of the header comes the first
  // pixel, stored blue, green, red.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 20 + 40, bytes.begin() + 20 + 43)), (std::vector<uint8_t>{30, 20, 10}));
}

TEST_F(PackedDIBTest, BlocksOfAnotherTagVersionOrNoBytesAreSkippedWhole) {
  const std::vector<uint8_t> some(8, 1);
  const std::vector<uint8_t> bodies[] = {Body(kDIBBlockTag, 3, 8, some), Body(0x20444943, 2, 8, some),
                                         Body(kDIBBlockTag, 2, 0, {})};
  for (const auto& body : bodies) {
    // Not null to begin with, so the null found afterwards must have been set by the reader.
    MemRef dib = 1;
    bool behind = false;
    EXPECT_EQ(Read(body, &dib, &behind), 0);
    EXPECT_EQ(dib, kNullMemRef);
    EXPECT_TRUE(behind);
  }
}

TEST_F(PackedDIBTest, DamagedBlocksGive4AndAreSkippedWhenTheirCountFits) {
  MemRef dib = kNullMemRef;
  bool behind = false;
  // A count past the data: nothing is allocated for it.
  const StreamID huge = Stream(Body(kDIBBlockTag, 2, 0x7FFFFFF0u, Header(2, 2, 24)));
  // Counted after the stream is made, so that only the reader's own allocations could change it.
  const int32_t blocks = GMem_GetBlockCount();
  EXPECT_EQ(Porvane_ReadDIBBlock(huge, &dib), 4);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  EXPECT_EQ(dib, kNullMemRef);
  // The 16 bytes a proper 2 x 2 picture at 24 bits needs, which makes the count of 56 true for
  // each case. The 2 x 3 header fails because it would need 64.
  const std::vector<uint8_t> pixels(16, 0);
  const struct {
    std::vector<uint8_t> header;
  } bad[] = {{Header(2, 2, 24, 39)}, {Header(0, 2, 24)}, {Header(2, 2, 3)}, {Header(2, 3, 24)},
             {Header(0x40000000, 0x40000000, 32)}, {Header(0x7FFFFFFF, INT32_MIN, 32)}};
  for (const auto& c : bad) {
    std::vector<uint8_t> dibBytes = c.header;
    dibBytes.insert(dibBytes.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(Read(Body(kDIBBlockTag, 2, 56, dibBytes), &dib, &behind), 4);
    EXPECT_EQ(dib, kNullMemRef);
    EXPECT_TRUE(behind);
  }
  // A block that ends inside its pixels.
  std::vector<uint8_t> cut = Body(kDIBBlockTag, 2, 56, Header(2, 2, 24));
  // Without the marker the stream ends right after the header, so the 16 pixel bytes the count
  // promises are missing.
  cut.pop_back();
  const StreamID id = Stream(cut);
  EXPECT_EQ(Porvane_ReadDIBBlock(id, &dib), 4);
  EXPECT_EQ(dib, kNullMemRef);
}

TEST_F(PackedDIBTest, ADIBShorterThanItsHeaderSaysIsNotWritten) {
  // Short of its pixels; sizes past 2^63; a negative width, which makes n less than 40.
  const std::vector<uint8_t> headers[] = {Header(2, 2, 24), Header(0x7FFFFFFF, INT32_MIN, 32),
                                          Header(INT32_MIN, 2, 32)};
  for (const auto& header : headers) {
    // The 48 bytes hold the header and 8 more, while even the smallest of these pictures needs 56.
    const MemRef dib = Keep(GMem_NewHandle(48, 0, "test DIB", 0));
    std::copy(header.begin(), header.end(), GMem_Ptr<uint8_t>(dib));
    const StreamID id = Stream();
    // With two bytes already written, a final position of 2 shows that the refusal came before any
    // output.
    ASSERT_EQ(StreamWriteBytes(id, "ab", 2), 0);
    EXPECT_EQ(Porvane_WriteDIBBlock(id, dib), 101);
    uint32_t position = 0;
    StreamGetPosition(id, &position);
    EXPECT_EQ(position, 2u);
  }
}

TEST_F(PackedDIBTest, PicturesSurviveTheBlockAtEveryDepth) {
  // Five pixels make rows of 15 bytes at 24 bits and 5 at 8 bits, so both need padding. The 15
  // pixels also fit a 256-colour table, which lets the 8-bit case be compared exactly.
  QImage image(5, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgb(40 * x, 80 * y, x == y ? 255 : 0));
  for (int32_t depth : {32, 24, 8}) {
    const MemRef dib = Keep(vrn_CreatePackedDIBFromBitmap(image, depth, nullptr, nullptr));
    const StreamID id = Stream();
    ASSERT_EQ(Porvane_WriteDIBBlock(id, dib), 0);
    // The reader expects to start at the tag, so the length and key written in front are stepped
    // over.
    ASSERT_EQ(StreamSeekByte(id, 8, 0), 0);  // the triple's data
    MemRef back = kNullMemRef;
    ASSERT_EQ(Porvane_ReadDIBBlock(id, &back), 0);
    Keep(back);
    const QImage read = Port_ImageFromPackedDIB(back).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(read.size(), image.size());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(read.pixel(x, y), image.pixel(x, y)) << depth << " " << x << "," << y;
  }
  QImage mono(9, 2, QImage::Format_Mono);
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mono.fill(0);
  // The ninth pixel is the first bit of the row's second byte, so a mistake in bit order or row
  // width would move it.
  mono.setPixel(8, 1, 1);
  const QImage back = Port_ImageFromPackedDIB(Keep(vrn_CreatePackedDIBFromBitmap(mono)));
  EXPECT_EQ(back.pixel(8, 1), qRgb(0, 0, 0));
  EXPECT_EQ(back.pixel(7, 1), qRgb(255, 255, 255));
}

}  // namespace
