/*
 * Exercises text conversion between 8-bit encodings and UTF-16, the table that pairs encoding
 * numbers with code pages, and the UTF-8 path helper. Two helpers let the converters allocate
 * their output, copy it into a string and free it, so most cases compare whole strings together
 * with the lossy flag. The buffer rules themselves are checked on the raw calls.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

using OSTextTest = CoreTest;

// A null pointer with capacity 0 makes the converter allocate, and the block goes back through
// Porv_free. The string is built from the returned count, not up to a terminator, so zero units
// inside the text survive.
std::u16string ToUTF16(const std::string& bytes, int32_t encoding, int32_t* lossy) {
  char16_t* out = nullptr;
  const int32_t n = OS_TextConvert_ConvertToUTF16(bytes.data(), static_cast<int32_t>(bytes.size()), encoding, &out, 0, lossy);
  std::u16string text(out ? out : u"", static_cast<size_t>(n));
  if (out) Porv_free(out);
  return text;
}

std::string To8Bit(const std::u16string& text, int32_t encoding, int32_t* lossy) {
  char* out = nullptr;
  const int32_t n = OS_TextConvert_ConvertTo8BitText(text.data(), static_cast<int32_t>(text.size()), &out, 0, encoding, lossy);
  std::string bytes(out ? out : "", static_cast<size_t>(n));
  if (out) Porv_free(out);
  return bytes;
}

TEST(EncodingTableTest, EncodingsAndCodePagesMapBothWays) {
  EXPECT_EQ(ConvertPorvaneEncodingToCodepage(3), 1252u);
  EXPECT_EQ(ConvertPorvaneEncodingToCodepage(9), 65001u);
  EXPECT_EQ(ConvertPorvaneEncodingToCodepage(129), 21866u);
  EXPECT_EQ(ConvertCodepageToPorvaneEncoding(65001), 9);
  EXPECT_EQ(ConvertCodepageToPorvaneEncoding(10006), 4) << "the first of the two rows";
  // A code page without a row falls back to encoding 3.
  EXPECT_EQ(ConvertCodepageToPorvaneEncoding(12345), 3);
  int32_t withCodePage = 0;
  // Each row with a non-zero code page adds 1, so giving a row a code page or taking one away
  // changes the total below.
  for (const TextConversionInfo& row : gTextConversionInfo) withCodePage += row.codePage != 0;
  EXPECT_EQ(withCodePage, 85);
  EXPECT_TRUE(OS_TextConvert_IsLocallySupportedEncoding(3));
  EXPECT_TRUE(OS_TextConvert_IsLocallySupportedEncoding(9));
  EXPECT_FALSE(OS_TextConvert_IsLocallySupportedEncoding(8));
  EXPECT_FALSE(OS_TextConvert_IsLocallySupportedEncoding(135));
}

TEST_F(OSTextTest, AnEncodingWithoutACodePageUsesTheDefaultOne) {
  // Worked out at run time because the default encoding follows the process locale.
  const uint32_t defaultCodePage = ConvertPorvaneEncodingToCodepage(OS_GetDefaultTextEncoding());
  EXPECT_EQ(ConvertPorvaneEncodingToCodepage(8), defaultCodePage);  // logged, not shown
  EXPECT_EQ(ConvertPorvaneEncodingToCodepage(200), defaultCodePage);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST(EncodingTableTest, TheDefaultEncodingFollowsTheLocale) {
  // Copied into a string because later setlocale calls may overwrite the storage the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(OS_GetDefaultTextEncoding(), 9);
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(OS_GetDefaultTextEncoding(), 3) << "plain ASCII has no row of its own";
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(OSTextTest, ConversionsReportWhatTheyLose) {
  // Starting at -1 proves that a lossless conversion writes 0 and does not just leave the variable
  // alone.
  int32_t lossy = -1;
  EXPECT_EQ(ToUTF16("\xC3\xA9", 9, &lossy), u"\u00E9");
  EXPECT_EQ(lossy, 0);
  // The literal is split because "b" is a hex digit and would otherwise join the \xFF escape.
  EXPECT_EQ(ToUTF16("a\xFF" "b", 9, &lossy), u"a\uFFFDb");
  EXPECT_EQ(lossy, 1);
  EXPECT_EQ(ToUTF16("\x80", 3, &lossy), u"\u20AC");
  EXPECT_EQ(lossy, 0);

  EXPECT_EQ(To8Bit(u"\u20AC", 5, &lossy), "\x88");
  EXPECT_EQ(lossy, 0);
  EXPECT_EQ(To8Bit(u"o\u014D", 3, &lossy), "o?") << "no look-alike letter";
  EXPECT_EQ(lossy, 1);
  EXPECT_EQ(To8Bit(u"caf\u00E9", 9, &lossy), "caf\xC3\xA9");
  EXPECT_EQ(lossy, 0);
  EXPECT_EQ(To8Bit(u"\u00E9", 2, &lossy), "\x8E");  // Mac Roman
  EXPECT_EQ(ToUTF16("\x8E", 2, nullptr), u"\u00E9");
}

TEST_F(OSTextTest, ZeroUnitsComeOnlyFromZeroBytes) {
  int32_t lossy = 0;
  // The length 3 is needed: built from a bare literal, the string would end at the first zero.
  EXPECT_EQ(ToUTF16(std::string("a\0b", 3), 3, &lossy), std::u16string(u"a\0b", 3));
  EXPECT_EQ(lossy, 0);
  EXPECT_EQ(ToUTF16(std::string("ab\0", 3), 9, &lossy), std::u16string(u"ab\0", 3));
  EXPECT_EQ(lossy, 0);
}

TEST_F(OSTextTest, TheBufferConventionCountsAllocatesOrFills) {
  const std::string bytes = "hello";
  // With no output pointer the call only counts.
  EXPECT_EQ(OS_TextConvert_ConvertToUTF16(bytes.data(), 5, 9, nullptr, 0, nullptr), 5);
  char16_t small[3];
  char16_t* into = small;
  EXPECT_EQ(OS_TextConvert_ConvertToUTF16(bytes.data(), 5, 9, &into, 3, nullptr), 0) << "it does not fit";
  char16_t room[8] = {};
  into = room;
  // Capacity 0 beside a caller's buffer sets no limit: all five units are written, so the caller
  // must have the room.
  EXPECT_EQ(OS_TextConvert_ConvertToUTF16(bytes.data(), 5, 9, &into, 0, nullptr), 5);
  EXPECT_EQ(std::u16string(room), u"hello");
  EXPECT_EQ(room[5], 0) << "never terminated past the result";
  char16_t* none = nullptr;
  // Empty input allocates nothing, which is why ToUTF16 and To8Bit allow for a null result.
  EXPECT_EQ(OS_TextConvert_ConvertToUTF16(bytes.data(), 0, 9, &none, 0, nullptr), 0);
  EXPECT_EQ(none, nullptr);
  char out[2];
  char* outPtr = out;
  EXPECT_EQ(OS_TextConvert_ConvertTo8BitText(u"abc", 3, &outPtr, 2, 3, nullptr), 0);
  EXPECT_EQ(OS_TextConvert_ConvertTo8BitText(u"abc", 3, nullptr, 0, 14, nullptr), 0) << "Mac Japanese is not here";
}

TEST_F(OSTextTest, UTF8PathsAreCutToTheirCapacity) {
  char16_t path[260];
  EXPECT_EQ(OS_ConvertUTF8ToPath(path, "/home/\xC3\xA9t\xC3\xA9/tools"), 0);
  EXPECT_EQ(std::u16string(path), u"/home/\u00E9t\u00E9/tools");
  const std::string longPath(300, 'x');
  EXPECT_EQ(OS_ConvertUTF8ToPath(path, longPath.c_str()), 0);
  // 259 units and the terminator fill the 260-unit array; the cut is still reported as 0, like a
  // full conversion.
  EXPECT_EQ(std::u16string(path).size(), 259u);
  EXPECT_EQ(OS_ConvertUTF8ToPath(path, ""), 29);
}

}  // namespace
