// Platform pictures: the bordered bitmap, sizes from resolutions, flattening onto a
// background, packed DIBs checked before they are read, picture triples of documents, and
// drawing through a transform.
#include "port/pictures/platform_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <vector>

#include "books/file_util.h"
#include "books/prefs.h"
#include "gobjutil/picture_blob.h"
#include "port/image_window.h"
#include "mfs/mfs_context.h"
#include "porvane/os/os_mfs.h"
#include "port/pictures/packed_dib.h"
#include "port/pictures/port_pictures.h"
#include "porvane/byte_order.h"
#include "porvane/dib_block.h"
#include "porvane/os/os_pictures.h"
#include "porvane/stream.h"
#include "support/owned_blocks.h"
#include "support/small_metafile.h"

namespace {

QImage Filled(int w, int h, QRgb argb) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(argb);
  return image;
}

// The fixture's helpers build inputs byte by byte, sound ones by default, so that a test can then
// spoil one field and know which check refuses it.
class PlatformPictureTest : public OwnedBlocksTest {
 protected:
  // A 40-byte header and room for its colours and rows.
  static std::vector<uint8_t> DIB(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0, uint32_t used = 0,
                                  int64_t extra = 0) {
    // Fields not set below stay zero, so an image built with the default arguments is
    // uncompressed.
    vrn_BitmapInfoHeader info{};
    info.biSize = 40;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = bits;
    info.biCompression = compression;
    info.biClrUsed = used;
    // A zero colour count means a full palette for depths up to 8 bits, so 8 bits take 256 entries
    // and 24 bits take none.
    const int64_t entries = used ? used : (bits <= 8 ? int64_t{1} << bits : 0);
    // The block gets just the bytes its header calls for: 2 x 2 at 24 bits has rows of 6 bytes
    // padded to 8, so 40 + 16 = 56. Compression 3 adds three colour masks of four bytes. A
    // negative height stores the rows top-down and counts by its size; it is widened before the
    // sign changes so that this cannot overflow.
    const int64_t n = 40 + (compression == 3 ? 12 : 0) + 4 * entries +
                      vrn_DIBRowBytes(w, bits) * (h < 0 ? -int64_t{h} : h) + extra;
    // At least 40 bytes are kept whatever the sizes come to, because the header is written in full
    // next.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(n, 40)), 0);
    vrn_WriteBitmapInfoHeader(info, bytes.data());
    return bytes;
  }
  static std::vector<uint8_t> PNG(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
  }
  // A triple: key, size and padded size (big-endian, as the stream writes them), the data.
  StreamID Triple(uint32_t key, const std::vector<uint8_t>& data) {
    StreamID id = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &id), 0);
    KeepStream(id);
    EXPECT_EQ(StreamWriteTriple(id, static_cast<uint32_t>(data.size()), key, data.data()), 0);
    // One known byte behind the triple shows where a reader stopped: reading too little or too
    // much leaves it at another byte.
    const uint8_t marker = 0x5A;
    StreamWriteBytes(id, &marker, 1);
    // Back to the start, so that the reader meets the key first.
    StreamSeekByte(id, 0, 0);
    return id;
  }
  // This consumes the marker, so it can be asked once per stream. A read that fails counts as not
  // being at the marker.
  static bool AtMarker(StreamID id) {
    uint8_t marker = 0;
    return StreamReadBytes(id, &marker, 1) == 0 && marker == 0x5A;
  }

};

TEST_F(PlatformPictureTest, TheBorderRepeatsTheEdgePixels) {
  // One pixel becomes 3 x 3, because the border adds one pixel on each side. The half-transparent
  // colour must come through bit for bit in all nine.
  PlatformPicturePtr one = OS_Picture_CreateFromImage(Filled(1, 1, 0x80123456), true);
  ASSERT_TRUE(one);
  const QImage& bitmap = one->Image().Bitmap();
  ASSERT_EQ(bitmap.size(), QSize(3, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.pixel(x, y), 0x80123456u) << x << "," << y;

  // The two right-hand pixels differ from the left ones and from each other, so a border copied
  // from the wrong edge would show. In the 4 x 4 bitmap, (3, 0) repeats inner (1, 0), while (3, 3)
  // and (2, 3) both repeat inner (1, 1).
  QImage two = Filled(2, 2, 0xFF000000);
  two.setPixel(1, 0, 0xFFFF0000);
  two.setPixel(1, 1, 0xFF0000FF);
  PlatformPicturePtr picture = OS_Picture_CreateFromImage(two, true);
  const QImage& b = picture->Image().Bitmap();
  EXPECT_EQ(b.pixel(3, 0), 0xFFFF0000u) << "top right corner";
  EXPECT_EQ(b.pixel(3, 3), 0xFF0000FFu) << "bottom right corner";
  EXPECT_EQ(b.pixel(2, 3), 0xFF0000FFu);
  EXPECT_EQ(picture->Image().Inner(), two);
}

TEST_F(PlatformPictureTest, ResolutionsScaleToTheScreenUnlessPixelSizeIsAsked) {
  // The resolution is a program-wide preference, so it is fixed before a picture that depends on
  // it is made.
  gPrefs.screenResolution = 96;
  QImage image = Filled(300, 300, 0xFF808080);
  // 11811 dots per metre times 0.0254 is 300 dots per inch, so 300 pixels are one inch, which is
  // 96 pixels on a 96 dpi screen. With the last argument true the resolution is ignored and 300
  // stays.
  image.setDotsPerMeterX(11811);  // 300 dpi
  image.setDotsPerMeterY(11811);
  PlatformPicturePtr scaled = OS_Picture_CreateFromImage(image, false);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->GetWidth(), 96);
  EXPECT_EQ(scaled->GetHeight(), 96);
  EXPECT_EQ(OS_Picture_CreateFromImage(image, true)->GetWidth(), 300);
  EXPECT_FALSE(OS_Picture_CreateFromImage(Filled(16385, 1, 0xFF000000), true)) << "sides are capped";
}

TEST_F(PlatformPictureTest, FlatteningBlendsOntoTheBackgroundAndRefusesAnOverflow) {
  // Three pixels in one row of 12 bytes: fully transparent, opaque, and red at half opacity. The
  // first argument of the call below is the white background.
  const uint32_t row[3] = {0x00000000, 0xFF102030, 0x80FF0000};
  const MemRef dib = Keep(OS_CreateDIBFromPixels(0xFFFFFF, 3, 1, 12, reinterpret_cast<const uint8_t*>(row)));
  ASSERT_TRUE(dib);
  ASSERT_EQ(GMem_GetHandleSize(dib), 40u + 12u);
  const uint8_t* px = GMem_Ptr<uint8_t>(dib) + 40;
  const std::vector<uint8_t> got(px, px + 12);
  // Blue, green, red, 255: transparent gives white, opaque its colour, half red pinkish.
  EXPECT_EQ(got, (std::vector<uint8_t>{255, 255, 255, 255, 0x30, 0x20, 0x10, 255, 127, 127, 255, 255}));
  const vrn_BitmapInfoHeader h = vrn_ReadBitmapInfoHeader(GMem_Ptr<uint8_t>(dib));
  EXPECT_EQ(h.biBitCount, 32);
  EXPECT_EQ(h.biHeight, 1);
  // 40000 x 40000 x 4 bytes is beyond the 4.29 billion that 32 bits can count. The pointer covers
  // just three pixels, so the refusal has to come before any pixel is read.
  EXPECT_FALSE(OS_CreateDIBFromPixels(0, 40000, 40000, 160000, reinterpret_cast<const uint8_t*>(row)))
      << "6.4 GB cannot be sized in 32 bits";
}

TEST_F(PlatformPictureTest, TransparencyMendsAndTransformedCopiesKeepTheirLimits) {
  QImage white = Filled(4, 4, 0xFFFFFFFF);
  white.setPixel(0, 0, 0xFF000000);
  PlatformPicturePtr picture = OS_Picture_CreateFromImage(white, true);
  // The parts 252, 253 and 254 all give 31 once the low three bits are dropped, as 255 does, so
  // white matches. Black gives 0 and stays.
  const uint32_t nearWhite = 0xFFFCFDFE;
  picture->MakeColorTransparent(&nearWhite);
  EXPECT_EQ(picture->Image().Inner().pixel(1, 1), 0x00FFFFFFu) << "matched in the top five bits";
  EXPECT_EQ(picture->Image().Inner().pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(picture->Image().Bitmap().pixel(0, 0), 0xFF000000u) << "the border follows";

  QImage photo = Filled(4, 4, 0xFFFFFFFF);
  // One pixel that is already partly transparent is enough to make the colour change do nothing,
  // so the other white pixels must keep their opacity.
  photo.setPixel(3, 3, 0x10FFFFFF);
  PlatformPicturePtr withHole = OS_Picture_CreateFromImage(photo, true);
  withHole->MakeColorTransparent(&nearWhite);
  EXPECT_EQ(withHole->Image().Inner(), photo) << "a picture with transparency is left alone";

  AffineTransform identity;
  Affine_GetIdentityTransform_UTIL(&identity);
  // A width of 2057 is refused even though the height is small, and the result is then null, so
  // callers must check it.
  EXPECT_FALSE(OS_Picture_CreateTransformedCopy(*picture, identity, DPoint{0, 0}, 2057, 10));
  PlatformPicturePtr opaque = OS_Picture_CreateFromImage(white, true);
  PlatformPicturePtr copy = OS_Picture_CreateTransformedCopy(*opaque, identity, DPoint{0, 0}, 4, 4);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->Equals(*opaque)) << "pixel for pixel";
  // The first picture had its white made transparent earlier, so comparing with it shows that
  // Equals looks at pixels and not just at the size.
  EXPECT_FALSE(copy->Equals(*picture));
}

TEST_F(PlatformPictureTest, PackedDIBsAreCheckedWholeBeforeAPixelIsRead) {
  std::vector<uint8_t> good = DIB(2, 2, 24);
  // With 24 bits there is no palette, so the rows start right after the 40-byte header.
  good[40] = 0x30;  // first stored row is the bottom one: blue, green, red
  good[41] = 0x20;
  good[42] = 0x10;
  PlatformPicturePtr picture = OS_Picture_CreateFromDIB(Block(good));
  ASSERT_TRUE(picture);
  // A positive height means the bottom row is stored first, so the first stored pixel appears at y
  // = 1. The pixels left at zero read as opaque black, because 24-bit rows carry no alpha.
  EXPECT_EQ(picture->Image().Inner().pixel(0, 1), 0xFF102030u) << "opaque, rows bottom-up";
  EXPECT_EQ(picture->Image().Inner().pixel(0, 0), 0xFF000000u);

  // A core header (12 bytes, three-byte colours) and 16-bit bit fields read too.
  std::vector<uint8_t> core(12 + 2 * 3 + 4, 0);
  // The old short header holds its own size and then width, height, planes and bit count as 16-bit
  // numbers. The block is 12 bytes of header, two colours of 3 bytes and one row padded to 4, 22
  // in all.
  LE_Put32(core.data(), 12);
  LE_Put16(core.data() + 4, 1);
  LE_Put16(core.data() + 6, 1);
  LE_Put16(core.data() + 8, 1);
  LE_Put16(core.data() + 10, 1);
  core[15] = 0xFF;  // colour 1: white
  core[16] = 0xFF;
  core[17] = 0xFF;
  // At one bit per pixel the highest bit is the leftmost pixel, so 0x80 selects colour 1 for it.
  core[18] = 0x80;  // the pixel takes colour 1
  PlatformPicturePtr mono = OS_Picture_CreateFromDIB(Block(core));
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->Image().Inner().pixel(0, 0), 0xFFFFFFFFu);
  std::vector<uint8_t> fields = DIB(1, 1, 16, 3);
  // Bit fields put three masks between the header and the rows, red, green and blue in turn, so
  // the pixel sits at 40 + 12 = 52. All six green bits set must widen to a full 255.
  LE_Put32(fields.data() + 40, 0xF800);
  LE_Put32(fields.data() + 44, 0x07E0);
  LE_Put32(fields.data() + 48, 0x001F);
  LE_Put16(fields.data() + 52, 0x07E0);  // pure green in 5-6-5
  PlatformPicturePtr green = OS_Picture_CreateFromDIB(Block(fields));
  ASSERT_TRUE(green);
  EXPECT_EQ(green->Image().Inner().pixel(0, 0), 0xFF00FF00u);

  // The vector comes in by value, so the sound block stays intact for the next row. Four bytes are
  // written at once, which can reach the next field: at offset 12 the value 0x00180002 sets two
  // planes and keeps the bit count at 24.
  const auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    LE_Put32(bytes.data() + at, value);
    return bytes;
  };
  // The sound block has no byte to spare, so dropping one tests the exact limit of the length
  // check.
  std::vector<uint8_t> shortByOne = good;
  shortByOne.pop_back();
  // Rows with too many palette entries get a block long enough for the entries they claim, so they
  // must fail on the number itself (256 is the most 8 bits can index, 16 the most for 4) and not
  // on a short block.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } bad[] = {
      {"header size 20", patched(good, 0, 20)},
      {"width 0", DIB(0, 2, 24)},
      {"width beyond 32768", patched(good, 4, 32769)},
      {"height beyond 32768", patched(good, 8, 0x7FFFFFFF)},
      {"bit count 3", patched(good, 14, 3)},
      {"two planes", patched(good, 12, 0x00180002)},
      {"run-length compression", patched(DIB(2, 2, 8), 16, 1)},
      {"bit fields at 24 bits", patched(good, 16, 3)},
      {"300 palette entries", DIB(2, 2, 8, 0, 300)},
      {"more entries than 4 bits index", DIB(2, 2, 4, 0, 17)},
      {"one byte short", shortByOne},
      {"a header alone", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
  };
  for (const auto& c : bad) EXPECT_FALSE(OS_Picture_CreateFromDIB(Block(c.bytes))) << c.what;
}

TEST_F(PlatformPictureTest, DocumentTriplesGiveTheirPicturesOrLeaveTheStreamAfterThem) {
  const QImage image = Filled(3, 2, 0xFF4080C0);
  // A blob of size 0 x 0 has no size yet and takes that of the picture read into it. The blob
  // sized 4 x 5 further down keeps its own.
  PictureBlob blob{0, 0, nullptr};
  uint32_t key = 0;
  // Starting at -1 makes a 0 written by the reader distinguishable from a variable it left alone.
  int32_t error = -1;
  const StreamID unknown = Triple(8001, {1, 2, 3});
  EXPECT_EQ(OS_Picture_ReadFromDocument(unknown, 0, &key, &blob, &error, nullptr), 0);
  EXPECT_EQ(error, 4);
  EXPECT_TRUE(AtMarker(unknown)) << "the stream is after the triple";
  // Both are keys that the reader knows, as later tests read pictures under them, so here the
  // contents and not the key must cause the failure. What follows in the document stays readable.
  for (const uint32_t junkKey : {8003u, 8000u}) {
    const StreamID junk = Triple(junkKey, {9, 9, 9, 9, 9});
    EXPECT_EQ(OS_Picture_ReadFromDocument(junk, 0, &key, &blob, &error, nullptr), 0) << junkKey;
    EXPECT_EQ(error, 4) << "bytes that are no picture cost the picture alone: " << junkKey;
    EXPECT_TRUE(AtMarker(junk)) << junkKey;
  }

  const StreamID png = Triple(8003, PNG(image));
  ASSERT_EQ(OS_Picture_ReadFromDocument(png, 0, &key, &blob, &error, nullptr), 1);
  EXPECT_EQ(key, 8003u);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(blob.width, 3);
  EXPECT_EQ(PortPicture_Image(&blob), image);
  EXPECT_TRUE(AtMarker(png));

  // A DIB block into a picture whose size is known: stretched to it.
  std::vector<uint8_t> dib = DIB(1, 1, 32);
  std::vector<uint8_t> body;
  // The three numbers are written with the highest byte first: the DIB is 40 + 4 = 44 bytes, so
  // its length becomes 00 00 00 2C.
  for (uint32_t v : {kDIBBlockTag, 2u, static_cast<uint32_t>(dib.size())})
    for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<uint8_t>(v >> shift));
  body.insert(body.end(), dib.begin(), dib.end());
  PictureBlob sized{4, 5, nullptr};
  const StreamID block = Triple(8002, body);
  ASSERT_EQ(OS_Picture_ReadFromDocument(block, 0, &key, &sized, &error, nullptr), 1);
  EXPECT_EQ(key, 8002u);
  EXPECT_EQ(PortPicture_Image(&sized).size(), QSize(4, 5));
  // The source pixel has a zero in its fourth byte and still comes out opaque, so that byte is not
  // taken as alpha.
  EXPECT_EQ(PortPicture_Image(&sized).pixel(2, 2), 0xFF000000u) << "opaque black";

  const StreamID skipped = Triple(8003, PNG(image));
  // The second argument asks to pass over the picture. The result is 0, as for a failure, but the
  // error is 0 instead of 4, so a caller has to look at the error to tell the two apart.
  EXPECT_EQ(OS_Picture_ReadFromDocument(skipped, 1, &key, &sized, &error, nullptr), 0);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(AtMarker(skipped));

  // A byte count the stream does not hold is refused before anything is allocated.
  const std::vector<uint8_t> few = {1, 2, 3, 4};
  // Four bytes are there and about two gigabytes are claimed.
  EXPECT_EQ(OS_Picture_ReadFromStream(Stream(few), &blob, 0x7FFFFFF0u), kFileErr_EndOfStream);
  OS_Picture_Dispose(&blob);
  OS_Picture_Dispose(&sized);
}

TEST_F(PlatformPictureTest, DrawingPlacesPixelsThroughTheTransformAtTheOpacity) {
  QImage two = Filled(2, 2, 0xFFFF0000);
  two.setPixel(1, 1, 0xFF0000FF);
  PlatformPicturePtr picture = OS_Picture_CreateFromImage(two, true);
  ImageWindow window(10, 10);
  AffineTransform at{};
  Affine_GetIdentityTransform_UTIL(&at);
  // The shift places the picture's own first pixel at (3, 4), not the corner of the bordered
  // bitmap, which would begin one pixel further up and left.
  at.tx = 3;
  at.ty = 4;
  window.Begin();
  picture->Draw(window.get(), at, 1.0f);
  at.tx = 6;
  picture->Draw(window.get(), at, 0.5f);
  window.End();
  EXPECT_EQ(window.Pixel(3, 4), qRgb(255, 0, 0));
  EXPECT_EQ(window.Pixel(4, 5), qRgb(0, 0, 255));
  EXPECT_EQ(window.Pixel(5, 4), qRgb(255, 255, 255)) << "clipped to the picture: the border stays out";
  EXPECT_EQ(window.Pixel(2, 4), qRgb(255, 255, 255));
  // Half of the white ground remains, so green is about 127.5, and the tolerance takes up the
  // rounding. Red is 255 in both picture and ground and cannot change.
  EXPECT_NEAR(qGreen(window.Pixel(6, 4)), 128, 2) << "half opacity over white";
  EXPECT_EQ(qRed(window.Pixel(6, 4)), 255);
}

TEST_F(PlatformPictureTest, NotationDrawsAPictureOverItsRectangleAtTheContextsOpacity) {
  PictureBlob* blob = PortPicture_NewBlob(Filled(2, 1, 0xFF0000FF));
  ASSERT_NE(blob, nullptr);
  ImageWindow window(20, 20);
  MFSDrawContext context{};
  context.window = window.get();
  // The context's scale acts as the opacity here: 1 paints solid blue, and 0.5 below lets half of
  // the white through.
  context.scale = 1.0f;
  // The 2 x 1 picture is stretched over columns 4 to 11 and rows 4 to 7.
  const INT_Rect box{4, 4, 12, 8};
  window.Begin();
  MFS_OS_RenderPicture(&context, blob, &box);
  context.scale = 0.5f;
  const INT_Rect faint{4, 10, 12, 14};
  MFS_OS_RenderPicture(&context, blob, &faint);
  window.End();
  EXPECT_EQ(window.Pixel(4, 4), qRgb(0, 0, 255));
  EXPECT_EQ(window.Pixel(11, 7), qRgb(0, 0, 255));
  EXPECT_EQ(window.Pixel(12, 7), qRgb(255, 255, 255)) << "the right edge is exclusive";
  EXPECT_EQ(window.Pixel(4, 8), qRgb(255, 255, 255));
  EXPECT_NEAR(qRed(window.Pixel(6, 11)), 128, 2);
  // This blob came from PortPicture_NewBlob and is handed back whole, while blobs that live on the
  // stack in these tests go through OS_Picture_Dispose.
  PictureGObj_DisposePlatformPicture(blob);
}


TEST_F(PlatformPictureTest, MetafilesPlayAtTheirFrameSizeAndDamagedOnesGiveNoPicture) {
  const std::vector<uint8_t> emf = TestSmallMetafile();
  int32_t w = 0, h = 0;
  ASSERT_TRUE(Win_GetEMFFrameSize(Block(emf), 96, 1, &w, &h));
  EXPECT_EQ(QSize(w, h), QSize(20, 10));
  // A 320 x 240 mm reference device counts as 96 dpi; any other is measured: 640 pixels in
  // 160 mm is 102 dpi across, 240 pixels in 240 mm 25 dpi down.
  ASSERT_TRUE(Win_GetEMFFrameSize(Block(emf), 192, 0, &w, &h));
  EXPECT_EQ(QSize(w, h), QSize(40, 20));
  std::vector<uint8_t> measured = emf;
  // Offsets 72 and 80 are the device's width in pixels and in millimetres, stored low byte first:
  // 0x0280 is 640 and 0x00A0 is 160. Changing the width alone shows that each direction is
  // measured separately.
  measured[72] = 0x80, measured[73] = 0x02;  // 640 device pixels across
  measured[80] = 0xA0, measured[81] = 0x00;  // in 160 mm
  ASSERT_TRUE(Win_GetEMFFrameSize(Block(measured), 96, 1, &w, &h));
  EXPECT_EQ(QSize(w, h), QSize(80, 10)) << "the frame in the device's own pixels";
  // The frame is 80 x 10 device pixels. Across, 80 x 102 / 102 stays 80; down, 10 x 102 / 25 is
  // 40.8, which rounds to 41.
  ASSERT_TRUE(Win_GetEMFFrameSize(Block(measured), 102, 0, &w, &h));
  EXPECT_EQ(QSize(w, h), QSize(80, 41));

  const QImage played = Win_RenderEMFToBitmap(Block(emf), 20, 10);
  ASSERT_FALSE(played.isNull());
  EXPECT_EQ(played.size(), QSize(20, 10));
  EXPECT_EQ(played.pixel(10, 5), 0xFF000000u) << "inside the rectangle";
  EXPECT_EQ(played.pixel(1, 1), 0xFFFFFFFFu) << "the white ground";
  EXPECT_EQ(played.pixel(18, 8), 0xFFFFFFFFu);
  // A picture is drawn straight into its bordered bitmap: the same pixels, not shifted.
  const PlatformPicturePtr picture = OS_Picture_CreateFromEnhMetafile(Block(emf), 20, 10);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Image().Inner(), played);

  // Read from a document: the picture takes the frame's size at the screen's resolution.
  PictureBlob blob{0, 0, nullptr};
  uint32_t key = 0;
  int32_t error = -1;
  const StreamID triple = Triple(8000, emf);
  ASSERT_EQ(OS_Picture_ReadFromDocument(triple, 0, &key, &blob, &error, nullptr), 1);
  EXPECT_EQ(key, 8000u);
  // The preference may hold a value set by an earlier test or none at all, so the expected size is
  // worked out from the current one, with 96 as the fallback.
  const int32_t screen = gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96;
  ASSERT_TRUE(Win_GetEMFFrameSize(Block(emf), screen, 0, &w, &h));
  const QImage read = PortPicture_Image(&blob);
  EXPECT_EQ(read.size(), QSize(w, h));
  EXPECT_EQ(read.pixel(w / 2, h / 2), 0xFF000000u);
  EXPECT_TRUE(AtMarker(triple));
  OS_Picture_Dispose(&blob);

  // Damaged bytes: a record claiming more than the file holds, a record size of zero, a
  // file cut short, and noise after a sound header.
  std::vector<std::vector<uint8_t>> damaged(4, emf);
  // The header ends at byte 88 and a record holds its type and then its size, so +4 is the size
  // field of the first record. That record is 12 bytes long, which puts the second one's size at
  // 88 + 12 + 4.
  damaged[0][88 + 4] = 0xF0;
  damaged[1][88 + 12 + 4] = 0;
  // 100 bytes are the header and the first record, so the cut falls between two records and not
  // inside one.
  damaged[2].resize(100);
  // The header stays sound, so the file still looks like a metafile at first and the records have
  // to be what is refused. The noise is fixed, which makes a failure repeatable.
  for (size_t i = 88; i < damaged[3].size(); ++i) damaged[3][i] = static_cast<uint8_t>(i * 37);
  for (size_t i = 0; i < damaged.size(); ++i)
    EXPECT_TRUE(Win_RenderEMFToBitmap(Block(damaged[i]), 20, 10).isNull()) << i;
  EXPECT_TRUE(Win_RenderEMFToBitmap(Block({1, 2, 3, 4}), 20, 10).isNull()) << "no metafile at all";
}

}  // namespace
