// The building blocks of field-by-field archives: bounded field primitives, partitioned
// archives whose stored sizes are checked against the source, and external 8-bit strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/archive_fields.h"
#include "books/external_strings.h"
#include "books/file_util.h"
#include "support/core_fixture.h"

namespace {

// Checks the lowest layer of the archive code on plain byte arrays: single fields, then archives
// split into a fixed and a variable part, then 8-bit strings that carry their own count. The field
// calls take a cursor and a count of remaining bytes by pointer and move both on success, so the
// order of the calls is the layout of the bytes. The string tests ask for a size with a null
// target, then write or read for real and expect the same number.
class ArchiveFieldsTest : public CoreTest {};

TEST_F(ArchiveFieldsTest, FieldsMoveOnlyWhenTheyFit) {
  uint8_t bytes[16] = {};
  uint8_t* out = bytes;
  int32_t room = 16;
  ASSERT_TRUE(Archive_WriteU16(0xBEEF, &out, &room));
  ASSERT_TRUE(Archive_WriteBool16(7, &out, &room));
  ASSERT_TRUE(Archive_WriteColor(0x00332211u, &out, &room));
  ASSERT_TRUE(Archive_WriteDouble(0.625, &out, &room));
  // The four fields take 2 + 2 + 4 + 8 = 16 bytes, so the room is used up exactly.
  EXPECT_EQ(room, 0);
  // Fields are little-endian, so 0xBEEF gives EF BE, and the truth value 7 is stored as 1.
  EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 8)), (std::vector<uint8_t>{0xEF, 0xBE, 1, 0, 0x11, 0x22, 0x33, 0}));
  room = 1;
  uint8_t* const before = out;
  EXPECT_FALSE(Archive_WriteU16(1, &out, &room));
  EXPECT_EQ(out, before);
  EXPECT_EQ(room, 1);

  const uint8_t* in = bytes;
  int32_t left = 16;
  uint16_t u = 0;
  int32_t flag = 0;
  OS_Color color = 0;
  double d = 0;
  ASSERT_TRUE(Archive_ReadU16(&u, &in, &left));
  ASSERT_TRUE(Archive_ReadBool16(&flag, &in, &left));
  ASSERT_TRUE(Archive_ReadColor(&color, &in, &left));
  // The assignment inside the call offers seven bytes, one too few for a double. The cursor must
  // stay put as well, or the retry with eight bytes would not give 0.625.
  EXPECT_FALSE(Archive_ReadDouble(&d, &in, &(left = 7)));
  EXPECT_EQ(left, 7);
  left = 8;
  ASSERT_TRUE(Archive_ReadDouble(&d, &in, &left));
  EXPECT_EQ(u, 0xBEEF);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(color, 0x00332211u);
  EXPECT_EQ(d, 0.625);
}

TEST_F(ArchiveFieldsTest, PartitionsOpenOnlyWhenTheirSizesFitTheSource) {
  // 24 bytes are the 12 of the header, 8 of the fixed part and 4 of the variable part.
  std::vector<uint8_t> image(24, 0);
  uint8_t* cursor = image.data();
  Archive_CreatePartitionedExternalArchive(&cursor, 2310, 8, 4);
  EXPECT_EQ(cursor, image.data() + 12);
  const uint8_t* fixed = nullptr;
  const uint8_t* variable = nullptr;
  uint32_t fixedSize = 0, variableSize = 0, total = 0;
  ASSERT_EQ(Archive_OpenPartitionedExternalArchive(image.data(), 24, 2310, &fixed, &fixedSize, &variable, &variableSize), 0);
  EXPECT_EQ(fixed, image.data() + 12);
  EXPECT_EQ(fixedSize, 8u);
  EXPECT_EQ(variable, image.data() + 20);
  EXPECT_EQ(variableSize, 4u);
  EXPECT_EQ(Archive_GetPartitionedArchiveSize(image.data(), 24, 2310, &total), 0);
  EXPECT_EQ(total, 24u);

  const struct {
    uint32_t tag, total, fixed;
    int32_t source;
  } bad[] = {
      {2311, 24, 8, 24},           // another tag
      {2310, 11, 0, 24},           // shorter than its header
      {2310, 24, 8, 20},           // longer than the source
      {2310, 24, 13, 24},          // the fixed part runs past the total
      {2310, 24, 0xFFFFFFF8u, 24}, // a fixed size that would wrap a 32-bit sum
      {2310, 12, 0, 11},           // a source too short for the header itself
  };
  for (const auto& c : bad) {
    LE_Put32(image.data(), c.tag);
    LE_Put32(image.data() + 4, c.total);
    // The three header words are the tag, the total and the fixed size. A fixed size of 0xFFFFFFF8
    // plus 12 wraps to 4 in 32 bits, which would pass a plain comparison with the total of 24.
    LE_Put32(image.data() + 8, c.fixed);
    EXPECT_EQ(Archive_OpenPartitionedExternalArchive(image.data(), c.source, 2310, &fixed, &fixedSize, nullptr, nullptr),
              kFileErr_Malformed)
        << c.total << " " << c.fixed;
    // The successful open above left this pointer set, so null shows that a refusal clears it.
    EXPECT_EQ(fixed, nullptr);
    EXPECT_EQ(Archive_GetPartitionedArchiveSize(image.data(), c.source, 2310, &total), kFileErr_Malformed);
    EXPECT_EQ(total, 0u);
  }
}

TEST_F(ArchiveFieldsTest, StringsTakeTheirCountTextNulAndPadAndWalkToTheEnd) {
  // 18 bytes hold the three strings exactly: 2 + 3 + 1 = 6, 2 + 4 + 1 padded to 8, and 2 + 0 + 1
  // padded to 4.
  std::vector<uint8_t> buffer(18, 0xEE);
  uint8_t* at = buffer.data();
  int32_t lossy = 1;
  for (const char16_t* text : {u"abc", u"abcd", u""}) {
    const int32_t size = ExternalizeUTF16StringAs8Bit(nullptr, 9, text, 0, &lossy);
    EXPECT_EQ(ExternalizeUTF16StringAs8Bit(at, 9, text, 0, &lossy), size);
    EXPECT_EQ(lossy, 0);
    at += size;
  }
  EXPECT_EQ(at - buffer.data(), 6 + 8 + 4);
  EXPECT_EQ((std::vector<uint8_t>(buffer.begin(), buffer.begin() + 6)), (std::vector<uint8_t>{3, 0, 'a', 'b', 'c', 0}));
  const uint8_t* end = buffer.data() + buffer.size();
  const uint8_t* second = AdvanceBeyondExternalString(buffer.data(), end);
  ASSERT_EQ(second, buffer.data() + 6);
  const uint8_t* third = AdvanceBeyondExternalString(second, end);
  ASSERT_EQ(third, buffer.data() + 14);
  // The third string ends exactly at the buffer's end, so there is no next one to point to.
  EXPECT_EQ(AdvanceBeyondExternalString(third, end), nullptr);

  char16_t text[8];
  EXPECT_EQ(InternalizeExternal8BitString(nullptr, second, 12, 9, &lossy), 5);
  EXPECT_EQ(InternalizeExternal8BitString(text, second, 12, 9, &lossy), 5);
  EXPECT_EQ(std::u16string(text), u"abcd");
  // A count that runs past the buffer is not read at all.
  EXPECT_EQ(InternalizeExternal8BitString(text, second, 5, 9, &lossy), 0);
  // Two bytes of 'x' read as a count of 0x7878, or 30,840, far more than the four bytes that
  // follow.
  std::vector<uint8_t> noNul(6, 'x');
  EXPECT_EQ(AdvanceBeyondExternalString(noNul.data(), noNul.data() + noNul.size()), nullptr);
}

TEST_F(ArchiveFieldsTest, TextEachEncodingCannotHoldIsReportedLossy) {
  const struct {
    int32_t encoding;
    std::u16string text;
    int32_t lossy;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {3, u"\u00e9\u20ac", 0, {0xE9, 0x80}},  // Windows-1252
      {2, u"\u00e9\u20ac", 0, {0x8E, 0xDB}},  // Mac Roman
      {3, u"\u0416", 1, {'?'}},
      {9, u"\u0416", 0, {0xD0, 0x96}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(16, 0xEE);
    int32_t lossy = -1;
    const int32_t size = ExternalizeUTF16StringAs8Bit(out.data(), c.encoding, c.text.c_str(), 0, &lossy);
    EXPECT_EQ(lossy, c.lossy) << c.encoding;
    ASSERT_EQ(out[0], c.bytes.size());
    EXPECT_EQ((std::vector<uint8_t>(out.begin() + 2, out.begin() + 2 + out[0])), c.bytes) << c.encoding;
    char16_t back[8];
    EXPECT_EQ(InternalizeExternal8BitString(back, out.data(), size, c.encoding, &lossy),
              static_cast<int32_t>(c.lossy ? 1 : c.text.size()) + 1);
    EXPECT_EQ(std::u16string(back), c.lossy ? u"?" : c.text);
  }
  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue one.
  const uint8_t invalid[] = {2, 0, 0xC3, 0x28, 0, 0};
  int32_t lossy = 0;
  char16_t back[8];
  InternalizeExternal8BitString(back, invalid, 6, 9, &lossy);
  EXPECT_EQ(lossy, 1);
  // A count holds at most 65,535 bytes: a longer text keeps what fits and is lossy.
  const std::u16string huge(70000, u'\u00e9');  // two bytes each in UTF-8
  // 65,535 is odd and each character takes two bytes, so 32,767 whole characters, or 65,534 bytes,
  // fit. Count, NUL and pad add four.
  EXPECT_EQ(ExternalizeUTF16StringAs8Bit(nullptr, 9, huge.c_str(), static_cast<int32_t>(huge.size()), &lossy),
            65534 + 4);
  EXPECT_EQ(lossy, 1);
}

}  // namespace
