// The archives of picture objects: the placement as a transform (or, in documents before file
// version 5, the corners' box) and the frame and pixel sizes, with the repairs of old
// documents and the refusal of damage.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "books/archive_request.h"
#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/object_records.h"
#include "books/picture_io.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/port_pictures.h"
#include "porvane/os/os_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "porvane/stream.h"
#include "porvane/byte_order.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"

namespace {

using PictureArchiveTest = KindsTest;

// Only the file version varies. The picture archives choose between their old and new layouts by
// it.
ArchiveVersionInfo Version(int32_t fileVersion) { return ArchiveVersionInfo{1, 9, 4, fileVersion}; }

// The size is given apart from the vector, so the spec claims just what the caller says. As the
// address is taken here, the vector must not be resized while the spec is in use.
ArchiveSpec Bytes(int32_t form, std::vector<uint8_t>* bytes, int32_t fileVersion, int32_t size) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = size;
  side.data.address = bytes->data();
  side.info.version = Version(fileVersion);
  return side;
}

// The sizes are reached through their address, so the same spec serves as a source when writing
// and as a destination when reading.
ArchiveSpec Live(PictureInitData* sizes) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = sizeof *sizes;
  side.data.intrinsicType = kIntrinsic_Address;
  side.info.reference = reinterpret_cast<uintptr_t>(sizes);
  return side;
}

// The placement of the picture into an external image of the file version, and back.
std::vector<uint8_t> WriteGeometry(GObj picture, int32_t fileVersion, int32_t* result) {
  // 64 bytes leave room for either layout, 48 or 8. The first request asks for the size, and the
  // image is then cut to it.
  std::vector<uint8_t> image(64);
  ArchiveRequest size = GeomRequest(picture, true, &image, kArchive_External, kArchiveOp_SizeDest);
  size.oDest.info.version = Version(fileVersion);
  *result = PictureKind_ArchiveGeometry(&size, picture);
  image.resize(static_cast<size_t>(size.oDest.size));
  // Made after the resize because the request refers to the image's bytes. The file version has to
  // be set on it again, since GeomRequest takes none.
  ArchiveRequest write = GeomRequest(picture, true, &image);
  write.oDest.info.version = Version(fileVersion);
  File_AccumulateError(result, PictureKind_ArchiveGeometry(&write, picture));
  return image;
}
// Takes the image by value, so a caller can pass the same bytes again after a refused read.
int32_t ReadGeometry(GObj picture, std::vector<uint8_t> image, int32_t fileVersion) {
  ArchiveRequest read = GeomRequest(picture, false, &image);
  read.iSource.info.version = Version(fileVersion);
  return PictureKind_ArchiveGeometry(&read, picture);
}

// The sizes through the kind archive: live to internal to external, and back.
std::vector<uint8_t> WriteSizes(PictureInitData sizes, int32_t fileVersion, int32_t* result) {
  // The record is four 32-bit numbers, 16 bytes in both forms. A live record is not written to the
  // external form directly but goes through the internal one.
  std::vector<uint8_t> internal(16), external(16);
  ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, Live(&sizes), Bytes(kArchive_Internal, &internal, fileVersion, 16));
  *result = PictureKind_NGArchive(&in, kNullMemRef);
  ArchiveRequest out = Test_ArchiveRequest(kArchiveOp_Convert, Bytes(kArchive_Internal, &internal, fileVersion, 16),
                                           Bytes(kArchive_External, &external, fileVersion, 16));
  // The second step runs even when the first has failed, and accumulating the result keeps the
  // first failure from being lost.
  File_AccumulateError(result, PictureKind_NGArchive(&out, kNullMemRef));
  return external;
}
int32_t ReadSizes(std::vector<uint8_t> external, int32_t fileVersion, PictureInitData* sizes) {
  // Both images get the length of the given bytes, not the expected 16, so a record that is too
  // short or too long reaches the archive as it is.
  const int32_t n = static_cast<int32_t>(external.size());
  std::vector<uint8_t> internal(external.size());
  ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, Bytes(kArchive_External, &external, fileVersion, n),
                                          Bytes(kArchive_Internal, &internal, fileVersion, n));
  int32_t result = PictureKind_NGArchive(&in, kNullMemRef);
  ArchiveRequest live = Test_ArchiveRequest(kArchiveOp_Convert, Bytes(kArchive_Internal, &internal, fileVersion, n), Live(sizes));
  // Results are accumulated, so a warning such as newer data from the first step survives the
  // second, and the sizes are still read.
  File_AccumulateError(&result, PictureKind_NGArchive(&live, kNullMemRef));
  return result;
}

// Writes each number as 4 bytes, low byte first. The cast to unsigned keeps the shifts well
// defined for negative values: -1 becomes four bytes of 0xFF.
std::vector<uint8_t> Words(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> bytes;
  for (const int32_t v : values)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return bytes;
}

TEST_F(PictureArchiveTest, ThePlacementIsATransformFromFileVersion5AndTheBoxBefore) {
  // Scale, skew and offset are all set, and they differ, so a field that is lost or swapped shows
  // up in the comparison. The receiving picture starts with the identity.
  const GObj from = TestPicture(QImage(30, 20, QImage::Format_ARGB32), AffineTransform{0.5, -0.25, 100, 0.25, 2, 40});
  const GObj to = TestPicture(QImage(30, 20, QImage::Format_ARGB32), AffineTransform{1, 0, 0, 0, 1, 0});
  int32_t result = -1;
  const std::vector<uint8_t> affine = WriteGeometry(from, 5, &result);
  ASSERT_EQ(result, 0);
  // Six doubles of 8 bytes each.
  ASSERT_EQ(affine.size(), 48u);
  ASSERT_EQ(ReadGeometry(to, affine, 5), 0);
  EXPECT_TRUE(Affine_Equal(&Picture_Data(to)->transform, &Picture_Data(from)->transform));
  EXPECT_EQ(Picture_Data(to)->corners[2].x, Picture_Data(from)->corners[2].x) << "corners follow the transform";

  // 40 bytes hold five of the six doubles, which is damage. 56 bytes hold all six and something
  // more, which counts as data from a newer program.
  std::vector<uint8_t> cut(affine.begin(), affine.begin() + 40), longer = affine;
  longer.resize(56, 0);
  EXPECT_EQ(ReadGeometry(to, cut, 5), kFileErr_Malformed);
  EXPECT_EQ(ReadGeometry(to, longer, 5), kFileErr_NewerData);
  EXPECT_TRUE(Affine_Equal(&Picture_Data(to)->transform, &Picture_Data(from)->transform));

  // Before version 5: the box of the corners, without the bounds' growth, read back as a
  // transform that stretches the pixel grid over it.
  const GObj upright = TestPicture(QImage(30, 20, QImage::Format_ARGB32), AffineTransform{2, 0, 10, 0, 1, 50});
  const std::vector<uint8_t> box = WriteGeometry(upright, 4, &result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(box.size(), 8u);
  ASSERT_EQ(ReadGeometry(to, box, 4), 0);
  const AffineTransform& t = Picture_Data(to)->transform;
  // The receiving picture is also 30 by 20. Stretching its grid over the 60 by 20 box gives back
  // the scales 60 / 30 = 2 and 20 / 20 = 1, exact in floating point.
  EXPECT_EQ((std::vector<double>{t.a, t.b, t.tx, t.c, t.d, t.ty}), (std::vector<double>{2, 0, 10, 0, 1, 50}));
  for (const GObj g : {from, to, upright}) TestReleasePictureImage(g);
}

TEST_F(PictureArchiveTest, SizesAreRepairedInOldDocumentsAndRefusedWhenDamaged) {
  int32_t result = -1;
  const std::vector<uint8_t> bytes = WriteSizes(PictureInitData{60, 40, 30, 20}, 5, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(bytes, Words({60, 40, 30, 20}));
  // The sizes are good and just the file version is too old, so the refusal comes from the version
  // alone.
  WriteSizes(PictureInitData{60, 40, 30, 20}, 2, &result);
  EXPECT_EQ(result, kFileErr_NotStorable) << "documents before version 3 cannot hold a picture";

  // The sizes are in the order frame width, frame height, pixel width, pixel height. Up to version
  // 4 a bad pair is replaced from the other: pixels 0 by 9000 take the frame's 60 by 40. When both
  // pairs are bad, all four become 0. From version 5 on, an impossible number is refused instead.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t fileVersion, result;
    PictureInitData sizes;
  } cases[] = {
      {"current", Words({60, 40, 30, 20}), 5, 0, {60, 40, 30, 20}},
      {"a newer, longer record", Words({60, 40, 30, 20, 7}), 5, kFileErr_NewerData, {60, 40, 30, 20}},
      {"too short", Words({60, 40, 30}), 5, kFileErr_Malformed, {}},
      {"beyond the record's 16 bits", Words({60, 40, 40000, 20}), 5, kFileErr_Malformed, {}},
      {"negative", Words({60, -1, 30, 20}), 5, kFileErr_Malformed, {}},
      {"old: bad pixels, good frame", Words({60, 40, 0, 9000}), 4, 0, {60, 40, 60, 40}},
      {"old: both bad", Words({0, 40, 6000, 20}), 4, 0, {0, 0, 0, 0}},
      {"old: large but plausible", Words({60, 40, 5000, 20}), 4, 0, {60, 40, 5000, 20}},
  };
  for (const auto& c : cases) {
    // Starts at -1, which no expected record contains, so a size that is never filled in fails the
    // comparison.
    PictureInitData sizes{-1, -1, -1, -1};
    EXPECT_EQ(ReadSizes(c.bytes, c.fileVersion, &sizes), c.result) << c.what;
    // After a refusal the sizes mean nothing and are not compared. A newer, longer record goes on,
    // because its first 16 bytes are still good.
    if (c.result == kFileErr_Malformed) continue;
    EXPECT_EQ((std::vector<int>{sizes.frameWidth, sizes.frameHeight, sizes.pixelWidth, sizes.pixelHeight}),
              (std::vector<int>{c.sizes.frameWidth, c.sizes.frameHeight, c.sizes.pixelWidth, c.sizes.pixelHeight}))
        << c.what;
  }
}

// A picture hung on a point goes into a book and comes back with its placement, its sizes
// and its pixels; the image is stored once, in the book's picture table.
TEST_F(PictureArchiveTest, APictureOnAPointRoundTripsThroughABook) {
  Book* book = nullptr;
  ASSERT_EQ(Book_New(&book, nullptr), 0);
  // The book has no window of its own in this test, so its size is given by hand before saving.
  book->windowSize = BookWindowSize{640, 480};
  Sketch* page = nullptr;
  ASSERT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
  // The page is made active so that the point and picture are built in the book. The fixture's
  // sketch is activated again once they are there.
  Sketch_activate(page, nullptr);
  QImage image(30, 20, QImage::Format_ARGB32);
  image.fill(0xFF336699);
  // One half-transparent pixel in an opaque image shows after the round trip whether both position
  // and alpha were kept.
  image.setPixel(3, 4, 0x80FF0000);
  PictureInitData sizes{30, 20, 30, 20};
  const GObj picture = BuildWith(PictureHungOnOnePoint_C, &sizes, {PointAt(40, 50)});
  GObj_Deref(picture)->genus = ImportedPicture_Genus;  // as the import gives every picture
  // The library holds the blob and the picture stores just its id, which is what the comparison of
  // ids further down relies on.
  Picture_Data(picture)->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0);
  Sketch_activate(sketch, nullptr);

  StreamID out = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
  ASSERT_EQ(Book_Save(out, book, kDocFormat_Current), 0);
  uint32_t length = 0, copied = 0;
  StreamGetLength(out, &length);
  std::vector<uint8_t> file(length);
  StreamCopyToBuffer(out, file.data(), length, &copied);
  StreamClose(out, nullptr);
  StreamDispose(out);

  StreamID in = 0;
  // The book is loaded from a copy of the saved bytes, after the writing stream has been disposed,
  // so nothing can be shared between the two by accident.
  ASSERT_EQ(PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &in), 0);
  Book* back = nullptr;
  MemRef message = kNullMemRef;
  int32_t copy = 0;
  // A failure here does not end the test at once, so that the stream and the message are still
  // released before the book is checked.
  EXPECT_EQ(Book_LoadFromFile(in, &back, &copy, nullptr, &message, 0), 0);
  StreamClose(in, nullptr);
  StreamDispose(in);
  if (message) GMem_DisposeHandle(message);
  ASSERT_NE(back, nullptr);
  Sketch* read = Book_Sketch(back, 0);
  // The loaded page also holds the point, so the picture is looked up by its kind.
  GObj found = kNullMemRef;
  for (GObj g = read->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == PictureKind) found = g;
  ASSERT_NE(found, kNullMemRef);
  EXPECT_EQ(GObj_Deref(found)->relation, PictureHungOnOnePoint_C);
  // A picture hung on a point is placed from that point, so it is defined only if the relation and
  // its parent came back too.
  EXPECT_TRUE(GObj_Deref(found)->defined);
  const PictureKindData* a = Picture_Data(picture);
  const PictureKindData* b = Picture_Data(found);
  EXPECT_EQ((std::vector<int>{b->frameWidth, b->frameHeight, b->pixelWidth, b->pixelHeight}),
            (std::vector<int>{30, 20, 30, 20}));
  EXPECT_EQ(b->corners[2].x, a->corners[2].x);
  EXPECT_EQ(b->corners[2].y, a->corners[2].y);
  ASSERT_NE(b->image, 0);
  EXPECT_EQ(b->image, a->image) << "the same pixels share one library record";
  // Compares the whole pixel, 0x80 alpha included, so an image format that loses transparency
  // would fail.
  EXPECT_EQ(PortPicture_Image(static_cast<PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, b->image))).pixel(3, 4),
            0x80FF0000u);
  Book_Dispose(back);

  // The previous format cannot hold a picture's image: the picture is left out of that save.
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
  // The result is kept and checked only after the stream has been read out and closed. Although it
  // reports a failure, the save leaves a document that can be opened.
  const int32_t older = Book_Save(out, book, kDocFormat_Previous);
  StreamGetLength(out, &length);
  std::vector<uint8_t> oldFile(length);
  StreamCopyToBuffer(out, oldFile.data(), length, &copied);
  StreamClose(out, nullptr);
  StreamDispose(out);
  EXPECT_EQ(older, kFileErr_NotStorable);
  ASSERT_EQ(PtrCopyToStream(oldFile.data(), static_cast<uint32_t>(oldFile.size()), 1, &in), 0);
  // Cleared because it still points to the book disposed above; the check that follows must see
  // what this load produced.
  back = nullptr;
  Book_LoadFromFile(in, &back, &copy, nullptr, &message, 0);
  StreamClose(in, nullptr);
  StreamDispose(in);
  if (message) GMem_DisposeHandle(message);
  ASSERT_NE(back, nullptr);
  int pictures = 0, points = 0;
  for (GObj g = Book_Sketch(back, 0)->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    pictures += GObj_Deref(g)->kind == PictureKind;
    points += GObj_Deref(g)->kind == PointKind;
  }
  EXPECT_EQ(pictures, 0);
  // The point that the picture hung on is still stored. Leaving out the picture must not take its
  // parent with it.
  EXPECT_EQ(points, 1);
  Book_Dispose(back);
  Book_Dispose(book);
  // The book's page was disposed with the book, so the fixture's own sketch is made the active one
  // for what runs after this test.
  Sketch_activate(sketch, nullptr);
}

// An image stored in its object (8003) with sizes of 0, as old documents have them, gives
// the picture the image's sizes, and so does a bitmap block (8002); damaged image bytes leave
// it without an image.
TEST_F(PictureArchiveTest, AnInlineImageWithoutStoredSizesGivesThePictureItsSize) {
  // Width and height differ, so that a swap of the two would be noticed.
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(0xFF00FF00);
  PictureBlob* blob = PortPicture_NewBlob(image);
  StreamID out = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
  ASSERT_EQ(PictureGObj_WritePictureData(out, blob, kPictureImageDataKey, 0), 0);
  uint32_t length = 0, copied = 0;
  StreamGetLength(out, &length);
  std::vector<uint8_t> triple(length);
  StreamCopyToBuffer(out, triple.data(), length, &copied);
  StreamClose(out, nullptr);
  StreamDispose(out);
  // The same pixels as a device-independent bitmap (8002), as older documents hold them.
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
  ASSERT_EQ(OS_Picture_WriteAsDIB(out, blob), 0);
  // The blob can go only now, since both the 8003 and the 8002 stream were written from it.
  PictureGObj_DisposePlatformPicture(blob);
  StreamGetLength(out, &length);
  std::vector<uint8_t> dib(length);
  StreamCopyToBuffer(out, dib.data(), length, &copied);
  StreamClose(out, nullptr);
  StreamDispose(out);
  std::vector<uint8_t> damaged = triple;
  // The first 12 bytes stay, so the triple still names its kind and length correctly and just the
  // image data is unreadable.
  std::fill(damaged.begin() + 12, damaged.end(), 0);  // past the triple's header: no image
  // With DRAFTON_FUZZ_SEEDS set to a folder, the triples and a sizes archive seed the picture
  // triples' fuzz target (the first byte chooses triples or sizes).
  if (const char* folder = std::getenv("DRAFTON_FUZZ_SEEDS")) {
    // Puts the choosing byte before the data, since the fuzz target expects it at the start of its
    // input.
    const auto write = [&](const std::string& name, uint8_t first, const std::vector<uint8_t>& bytes) {
      std::ofstream file(std::string(folder) + "/" + name, std::ios::binary);
      file.put(static_cast<char>(first));
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("inline_image", 0, triple);
    write("bitmap_image", 0, dib);
    write("sizes_current", 3, Words({60, 40, 30, 20}));
    write("sizes_old", 1, Words({60, 40, 0, 9000}));
  }

  // The width stands for all sizes: 4 means that the image was read and the height must be 3, and
  // 0 means that the sizes stay as they were. The format is the key under which the image was
  // found. Damaged image data gives the newer-data result, not the malformed one.
  const struct {
    const char* what;
    const std::vector<uint8_t>& bytes;
    int32_t result, width, image, format;
  } cases[] = {{"whole", triple, 0, 4, 1, 8003},
               {"damaged", damaged, kFileErr_NewerData, 0, 0, 0},
               {"bitmap", dib, 0, 4, 1, 8002}};
  for (const auto& c : cases) {
    const GObj picture = TestFreeObject(PictureKind, ImportedPicture_Genus);
    PictureKindData* stored = Picture_Data(picture);
    // Zero sizes are the condition for taking them from the image, so they are set explicitly on a
    // fresh picture for each case.
    stored->frameWidth = stored->frameHeight = stored->pixelWidth = stored->pixelHeight = 0;
    StreamID in = 0;
    ASSERT_EQ(PtrCopyToStream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 1, &in), 0);
    const ArchiveVersionInfo info{1, 9, 4, 5};
    EXPECT_EQ(PictureGObj_ReadOneImageTriple(in, picture, &info), c.result) << c.what;
    uint32_t position = 0;
    StreamGetPosition(in, &position);
    // Other data may follow in a real document. If unreadable image bytes were not skipped to the
    // end, the next triple would be read from the middle of this one.
    EXPECT_EQ(position, c.bytes.size()) << c.what << ": the whole triple is passed";
    StreamClose(in, nullptr);
    StreamDispose(in);
    EXPECT_EQ(Picture_Data(picture)->pixelWidth, c.width) << c.what;
    EXPECT_EQ(Picture_Data(picture)->frameHeight, c.width ? 3 : 0) << c.what;
    EXPECT_EQ(Picture_Data(picture)->image != 0, c.image != 0) << c.what;
    EXPECT_EQ(Picture_Data(picture)->storedFormat, c.format) << c.what;
    // Called for the damaged case as well, so disposal has to cope with a picture that has no
    // image.
    PictureKind_preDispose(picture);
  }
}

// A table reference of the wrong size or cut off by the stream's end is damage, answered by
// its result alone.
TEST_F(PictureArchiveTest, DamagedTableReferencesAreRefused) {
  // Four bytes are not the size of a table reference, so even the whole triple is refused.
  const uint8_t four[4] = {0, 0, 0, 0};
  for (const bool cut : {false, true}) {
    StreamID out = 0;
    ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
    ASSERT_EQ(StreamWriteTriple(out, sizeof four, kPictureTableIndexKey, four), 0);
    uint32_t length = 0, copied = 0;
    StreamGetLength(out, &length);
    std::vector<uint8_t> bytes(length);
    StreamCopyToBuffer(out, bytes.data(), length, &copied);
    StreamClose(out, nullptr);
    StreamDispose(out);
    // The header still announces four bytes, and the stream now ends before them. This is reported
    // as the end of the stream, ahead of the complaint about the size.
    if (cut) bytes.resize(bytes.size() - 3);
    StreamID in = 0;
    ASSERT_EQ(PtrCopyToStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1, &in), 0);
    PictureIO_Open();
    // Starts at -1 to show that a refused read sets the index to 0 and does not leave the caller's
    // old value in place.
    int32_t index = -1;
    EXPECT_EQ(PictureIO_ReadPictureIOTableIndex(in, &index), cut ? kFileErr_EndOfStream : kFileErr_Malformed);
    EXPECT_EQ(index, 0);
    PictureIO_Close();
    StreamClose(in, nullptr);
    StreamDispose(in);
  }
}

}  // namespace
