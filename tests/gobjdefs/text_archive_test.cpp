// The text part's archive: markup that round-trips in UTF-8 and UTF-16, the pad of the
// partitioned form, and plain text of old documents read back one text node per line.
#include "gobjdefs/text_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/archive_request.h"
#include "calc/value_kinds.h"
#include "gobjdefs/meta_text.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_plain_text.h"
#include "porvane/byte_order.h"
#include "porvane/os/os_text.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"

namespace {

// Describes the vector's own storage as one side of a request, copying nothing. Address and size
// are taken at the moment of the call, so the vector must outlive the spec, and a spec made before
// a resize no longer fits. That is why the tests below build a second spec once the buffer has
// been sized.
ArchiveSpec Bytes(int32_t form, std::vector<uint8_t>* bytes, int32_t version, int32_t encoding) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = static_cast<int32_t>(bytes->size());
  side.data.address = bytes->data();
  // The encoding stands ahead of the version here, the reverse of this function's parameters.
  side.info.version = ArchiveVersionInfo{1, encoding, version, 5};
  return side;
}

// The internal image read into an intrinsic; its tree (the caller's), or null.
MemRef Read(std::vector<uint8_t>* internal, int32_t version, int32_t encoding, int32_t* result) {
  TextIntrinsic text{};
  ArchiveSpec into{};
  into.archiveType = kArchive_Intrinsic;
  into.size = sizeof text;
  into.data.intrinsicType = kIntrinsic_Address;
  // The conversion fills this local through its address, so the request must not be used after the
  // function returns. Only the root leaves the function.
  into.info.reference = reinterpret_cast<uintptr_t>(&text);
  ArchiveRequest convert =
      Test_ArchiveRequest(kArchiveOp_Convert, Bytes(kArchive_Internal, internal, version, encoding), into);
  *result = TextKind_NGArchive(&convert, kNullMemRef);
  return text.root;
}

class TextArchiveTest : public KindsTest {
 protected:
  // A member, so each test has its own for as long as its body runs, because gtest makes a new
  // fixture object per test.
  MFSMeasuringDouble fonts;
};

TEST_F(TextArchiveTest, MarkupRoundTripsInEitherEncodingAndThePartitionIsPadded) {
  const GObj length = Build(LengthM_C, {Build(Segment_C, {PointAt(0, 0), PointAt(30, 40)})});
  // Trees are compared by their description, because the one read back is a separate tree with its
  // own references.
  const std::string shown = MFS_Describe(MetaText_Data(length)->root);
  for (int32_t encoding : {kTextEncoding_UTF8, kTextEncoding_UTF16}) {
    SCOPED_TRACE(encoding);
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = -1;
    live.data.intrinsicType = kIntrinsic_GObj;
    live.info.reference = length;
    std::vector<uint8_t> image;
    ArchiveSpec sized = Bytes(kArchive_Internal, &image, 9, encoding);
    // A size request goes in with size -1 and no buffer yet. The answer is read from the request's
    // own oDest, not from this spec.
    sized.size = -1;
    ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, live, sized);
    ASSERT_EQ(TextKind_NGArchive(&size, kNullMemRef), 0);
    // The non-zero fill exposes tail bytes the conversion leaves unwritten, since the loop below
    // expects zeros there.
    image.assign(static_cast<size_t>(size.oDest.size), 0xCD);
    ArchiveRequest convert =
        Test_ArchiveRequest(kArchiveOp_Convert, live, Bytes(kArchive_Internal, &image, 9, encoding));
    ASSERT_EQ(TextKind_NGArchive(&convert, kNullMemRef), 0);

    const uint32_t total = LE_Get32(image.data() + 4);
    const uint16_t count = LE_Get16(image.data() + 16);
    EXPECT_EQ(total % 2, 0u);
    // The total is rounded up to an even number, the image to a multiple of four. A count of 6
    // gives a total of 16 + 10 = 26 and an image of 28, while a count of 5 gives 24 for both.
    EXPECT_EQ(image.size(), (total + 3) & ~3u);
    EXPECT_EQ(total, 16u + ((2u + count + 1u + 1u) & ~1u));  // a pad byte exactly when count is even
    // Starts right behind the markup, so it covers the NUL, the pad byte if there is one, and the
    // rounding to four.
    for (size_t i = 16 + 2 + count; i < image.size(); ++i) EXPECT_EQ(image[i], 0) << i;

    int32_t result = 0;
    const MemRef back = Read(&image, 9, encoding, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(MFS_Describe(back), shown);
    MFS_DisposeSubexpression(back);
  }
}

TEST_F(TextArchiveTest, PlainTextOfOldDocumentsReadsOneTextNodePerLine) {
  const std::string shown = "one\r\ntwo\n\nthree\n";
  // The compact form of version 1: left 10, top 20 and the count, each two bytes with the low one
  // first. The count's high byte is fixed at 0, so the sample text must stay below 256 bytes.
  std::vector<uint8_t> old{10, 0, 20, 0, static_cast<uint8_t>(shown.size()), 0};
  for (char c : shown) old.push_back(static_cast<uint8_t>(c));
  old.push_back(0);
  std::vector<uint8_t> internal;
  ArchiveSpec source = Bytes(kArchive_External, &old, 1, 3);
  ArchiveSpec sized = Bytes(kArchive_Internal, &internal, 1, 3);
  sized.size = -1;
  ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, source, sized);
  ASSERT_EQ(TextKind_NGArchive(&size, kNullMemRef), 0);
  internal.assign(static_cast<size_t>(size.oDest.size), 0);
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, source, Bytes(kArchive_Internal, &internal, 1, 3));
  ASSERT_EQ(TextKind_NGArchive(&convert, kNullMemRef), 0);
  int32_t result = 0;
  const MemRef lines = Read(&internal, 1, 3, &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(lines, kNullMemRef);
  EXPECT_EQ(MFS_Node(lines)->kind, kMFSKind_Stack);
  std::vector<std::string> texts;
  for (MemRef line = MFS_Node(lines)->firstChild; line; line = MFS_Node(line)->nextSibling)
    texts.push_back(MFS_Describe(line));
  // CR LF counts as one break, the empty line keeps a node of its own, described as 0, and the
  // final break adds no fifth line.
  EXPECT_EQ(texts, (std::vector<std::string>{"'one'", "'two'", "0", "'three'"}));
  MFS_DisposeSubexpression(lines);

  // Without lines the text is joined by blanks.
  const MemRef joined = MFS_NewFromPlainText(shown.data(), static_cast<int32_t>(shown.size()), 0, 3);
  // The two blanks in a row come from the empty line, and the last break leaves no blank at the
  // end.
  EXPECT_EQ(MFS_PlainText(joined), "one two  three");
  MFS_DisposeSubexpression(joined);
}

TEST_F(TextArchiveTest, DamagedSizesAreReportedAndNeverReadPast) {
  // A partitioned archive of "abc": tag, total, fixed size, left, top, count, text, NUL.
  const auto Partitioned = [](uint32_t tag, uint32_t total, uint32_t fixed, uint16_t count) {
    std::vector<uint8_t> b(12);
    LE_Put32(b.data(), tag);
    LE_Put32(b.data() + 4, total);
    LE_Put32(b.data() + 8, fixed);
    // The count is whatever the case claims, while the text is fixed at three letters. The vector
    // is therefore 12 + 10 = 22 bytes long, which is the total of the sound case.
    for (uint8_t v : std::initializer_list<uint8_t>{10, 0, 20, 0, static_cast<uint8_t>(count),
                                                    static_cast<uint8_t>(count >> 8), 'a', 'b', 'c', 0})
      b.push_back(v);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t version;
    int32_t result;
    // The expected offset of whatever follows the archive, rounded up to four: 22 gives 24 and the
    // compact 10 gives 12. A malformed archive gives 0.
    int32_t next;
  };
  const Case cases[] = {
      {"sound", Partitioned(2300, 22, 4, 3), 2, 0, 24},
      {"another tag", Partitioned(2301, 22, 4, 3), 2, kArchiveErr_Malformed, 0},
      {"total past the bytes", Partitioned(2300, 40, 4, 3), 2, kArchiveErr_Malformed, 0},
      {"fixed part past the total", Partitioned(2300, 22, 30, 3), 2, kArchiveErr_Malformed, 0},
      {"text past its partition", Partitioned(2300, 22, 4, 9), 2, kArchiveErr_Malformed, 0},
      {"compact", {1, 0, 2, 0, 3, 0, 'a', 'b', 'c', 0}, 1, 0, 12},
      {"compact without its NUL", {1, 0, 2, 0, 3, 0, 'a', 'b', 'c'}, 1, kArchiveErr_Malformed, 0},
      {"compact cut short", {1, 0, 2}, 1, kArchiveErr_Malformed, 0},
  };
  for (const Case& c : cases) {
    // Bytes takes a pointer to a mutable vector and the cases are const, hence the copy.
    std::vector<uint8_t> bytes = c.bytes;
    const ArchiveSpec side = Bytes(kArchive_External, &bytes, c.version, 9);
    // Starting at -1 shows that the 0 of a malformed case was really written by the call.
    int32_t next = -1;
    EXPECT_EQ(TextKind_AdvancePastNGExternalArchive(&side, &next), c.result) << c.what;
    EXPECT_EQ(next, c.next) << c.what;
    std::vector<uint8_t> internal;
    ArchiveSpec sized = Bytes(kArchive_Internal, &internal, c.version, 9);
    sized.size = -1;
    ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, side, sized);
    // Sizing must reach the same verdict as stepping past the archive, for sound and damaged bytes
    // alike.
    EXPECT_EQ(TextKind_NGArchive(&size, kNullMemRef), c.result) << c.what;
  }
}

}  // namespace
