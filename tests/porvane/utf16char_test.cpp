/*
 * Checks the char16_t string helpers, the percent encoder and the UTF-8 decoder on small inputs
 * with exact results. Many cases pin down what a size argument means: whether it counts the
 * terminator, what is returned when text is cut, and what stays untouched on failure. Cases that
 * allocate use a CoreTest fixture and a countdown that makes a memory request fail. Calls that
 * break a contract run as death tests, which expect the process to exit with code 1.
 */
#include "porvane/text/utf16char.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "porvane/memory/gmem.h"
#include "porvane/text/utf8.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// A null pointer becomes a printable marker, because building a std::u16string from null is
// undefined.
std::u16string Text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

TEST(UTF16CharTest, ClassesAndCaseStopAt127) {
  EXPECT_EQ(UTF16char_isalpha(u'q'), 1);
  EXPECT_EQ(UTF16char_isalpha(u'\u00E9'), 0);
  EXPECT_EQ(UTF16char_isspace(u'\v'), 1);
  EXPECT_EQ(UTF16char_isspace(u'\u00A0'), 0);
  EXPECT_EQ(UTF16char_tolower(u'Q'), u'q');
  EXPECT_EQ(UTF16char_toupper(u'\u00E9'), u'\u00E9');
  EXPECT_EQ(UTF16char_IsBlank(u""), 1);
  EXPECT_EQ(UTF16char_IsBlank(u"   "), 1);
  // Only U+0020 counts as blank, so a tab fails here although it is an ordinary white space
  // character.
  EXPECT_EQ(UTF16char_IsBlank(u"\t"), 0);
}

TEST(UTF16CharTest, BoundedCopies) {
  char16_t buf[8];
  // The size counts the terminator, so 4 leaves room for three units. The result is the full
  // source length, 6, which lets a caller detect the cut.
  EXPECT_EQ(UTF16char_strlcpy(buf, u"abcdef", 4), 6);
  EXPECT_EQ(Text(buf), u"abc");
  EXPECT_EQ(UTF16char_strlcpy(buf, u"abcdef", 1), 6);
  EXPECT_EQ(Text(buf), u"");
  UTF16char_strncpyTerminated(buf, u"abcdef", 4);
  EXPECT_EQ(Text(buf), u"abc");

  // strncpy copies the terminator and stops there; without reaching it, nothing terminates.
  std::u16string fill(8, u'z');
  UTF16char_strncpy(fill.data(), u"ab", 4);
  // The explicit length keeps the units after the embedded zero in the comparison. The fourth unit
  // is still z: the rest of the count is not zero-filled as C's strncpy would do.
  EXPECT_EQ(fill, std::u16string(u"ab\0zzzzz", 8));
  fill.assign(8, u'z');
  UTF16char_strncpy(fill.data(), u"abcdef", 3);
  EXPECT_EQ(fill, u"abczzzzz");

  UTF16char_strlcpy(buf, u"xy", 8);
  // The size is that of the whole buffer, not the room left: 5 holds "xyab" and the terminator.
  // The result is the untruncated length, 2 + 6 = 8.
  EXPECT_EQ(UTF16char_strlcat(buf, u"abcdef", 5), 8);
  EXPECT_EQ(Text(buf), u"xyab");
  UTF16char_strlcpyCString(buf, "pq", 8);
  UTF16char_strlcatCString(buf, "rstuvwxyz", 8);
  EXPECT_EQ(Text(buf), u"pqrstuv");
}

TEST(UTF16CharTest, ComparisonsOrderByUnitValue) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int cmp, icmp;
  };
  const Case cases[] = {
      {u"ABC", u"abd", -1, -1},
      {u"abc", u"ABC", 1, 0},
      {u"\u00E9", u"\u00C9", 1, 1},  // case mapping stops at 127
      {u"ab", u"abc", -1, -1},
      {u"\uFFFF", u"a", 1, 1},
      {u"", u"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UTF16char_strcmp(c.a, c.b), c.cmp);
    EXPECT_EQ(UTF16char_stricmp(c.a, c.b), c.icmp);
  }
  EXPECT_EQ(UTF16char_strncmp(u"abcX", u"abcY", 3), 0);
  EXPECT_EQ(UTF16char_strnicmp(u"ABCx", u"abcY", 4), -1);
  // The byte E9 must widen without its sign to equal U+00E9; compare the conversion from 7-bit
  // text below.
  EXPECT_EQ(UTF16char_strcmpCString(u"\u00E9", "\xE9"), 0);
  EXPECT_EQ(UTF16char_stricmpCString(u"Hello", "hELLO"), 0);
  EXPECT_EQ(UTF16char_strnicmpCString(u"Hello", "hEL", 3), 0);
  // "He" ends inside the count, and its terminator sorts below the L.
  EXPECT_EQ(UTF16char_strnicmpCString(u"He", "hEL", 3), -1);
}

TEST(UTF16CharTest, Searches) {
  const char16_t* s = u"abcabc";
  EXPECT_EQ(UTF16char_strstr(s, u"ca"), s + 2);
  EXPECT_EQ(UTF16char_strstr(s, u""), s);
  EXPECT_EQ(UTF16char_strstr(u"ab", u"abc"), nullptr);
  EXPECT_EQ(UTF16char_strchr(s, u'c'), s + 2);
  // Unlike C's strchr, a search for zero does not find the terminator.
  EXPECT_EQ(UTF16char_strchr(s, 0), nullptr);
  const char16_t counted[] = {u'x', 0, u'y'};
  // The counted search passes over zero units, so the y behind one is found.
  EXPECT_EQ(UTF16char_FindUniChar(counted, u'y', 3), counted + 2);
  EXPECT_EQ(UTF16char_FindUniChar(counted, u'y', 2), nullptr);
}

TEST(UTF16CharDeathTest, FindingAmongZeroUnitsIsFatal) {
  EXPECT_EXIT(UTF16char_FindUniChar(u"x", u'x', 0), ::testing::ExitedWithCode(1), "");
}

TEST(UTF16CharTest, TrimAndTruncate) {
  std::u16string s = u" \t ab c \r\n";
  s.push_back(0);
  EXPECT_EQ(UTF16char_TrimSpaces(s.data()), 1);
  // Trimming works in place and does not change s.size(), so the result is read up to its
  // terminator. The inner space stays.
  EXPECT_EQ(Text(s.c_str()), u"ab c");
  EXPECT_EQ(UTF16char_TrimSpaces(s.data()), 0);
  std::u16string t = u"one\rtwo";
  EXPECT_EQ(UTF16char_TruncateAtLineBreak(t.data()), 1);
  EXPECT_EQ(Text(t.c_str()), u"one");
  EXPECT_EQ(UTF16char_TruncateAtLineBreak(t.data()), 0);
}

TEST(UTF16CharTest, ConversionFrom7Bit) {
  char16_t buf[8];
  UTF16char_convertFrom7bit(buf, "hello", 3);
  EXPECT_EQ(Text(buf), u"he");
  UTF16char_convertFrom7bit(buf, "hey", 4);
  EXPECT_EQ(Text(buf), u"hey");
  buf[0] = u'q';
  // A size of 0 writes nothing at all, not even a terminator.
  UTF16char_convertFrom7bit(buf, "hey", 0);
  EXPECT_EQ(buf[0], u'q');

  UTF16char_convertFrom7bit(buf, "a\xE9", 8);
  // Here the byte E9 is widened with its sign, to FFE9, and the call reports one assertion.
  EXPECT_EQ(Text(buf), u"a\uFFE9");
  ASSERT_EQ(TestReports_TakeAssertions().size(), 1u);
}

class UTF16CharCoreTest : public CoreTest {};

TEST_F(UTF16CharCoreTest, ConversionTo7Bit) {
  EXPECT_EQ(UTF16char_convertTo7bit(nullptr, u"plain", 0), 1);
  EXPECT_EQ(UTF16char_convertTo7bit(nullptr, u"caf\u00E9", 0), 0);

  char fixed[4] = {'x', 'x', 'x', 'x'};
  char* into = fixed;
  // The whole source is checked before the first write: the fourth unit fails the call even though
  // a size of 4 could hold only "caf".
  EXPECT_EQ(UTF16char_convertTo7bit(&into, u"caf\u00E9", 4), 0);
  EXPECT_EQ(fixed[0], 'x');  // nothing written
  EXPECT_EQ(UTF16char_convertTo7bit(&into, u"abcdef", 4), 1);
  EXPECT_STREQ(fixed, "abc");

  char* made = nullptr;
  // With a null target pointer the call allocates room for the full text, whatever the size says,
  // and the caller frees it with Porv_free.
  EXPECT_EQ(UTF16char_convertTo7bit(&made, u"abcdef", 1), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made, "abcdef");
  Porv_free(made);

  made = nullptr;
  gMemStressCountdown = 1;  // the next request fails
  // The result only says that the text is 7-bit; a failed allocation shows in the pointer alone,
  // so callers must test both.
  EXPECT_EQ(UTF16char_convertTo7bit(&made, u"abc", 1), 1);
  EXPECT_EQ(made, nullptr);
}

TEST_F(UTF16CharCoreTest, DuplicateOrNone) {
  char16_t* copy = UTF16char_strdup(u"d\u00FCp");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Text(copy), u"d\u00FCp");
  Porv_free(copy);
  gMemStressCountdown = 1;
  EXPECT_EQ(UTF16char_strdup(u"x"), nullptr);
}

TEST(UTF16CharTest, IntegersOutAndIn) {
  // A null buffer only measures: "-45" takes 3 units, or 4 with the terminator that the last
  // argument asks for.
  EXPECT_EQ(UTF16char_GetInteger(nullptr, -45, 0, 0), 3);
  EXPECT_EQ(UTF16char_GetInteger(nullptr, -45, 0, 1), 4);
  char16_t buf[8] = {u'q', u'q', u'q', u'q', u'q', u'q', u'q', u'q'};
  EXPECT_EQ(UTF16char_GetInteger(buf, -45, 2, 1), 2);
  EXPECT_EQ(buf[0], u'-');
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(UTF16char_GetInteger(buf, 1234, 8, 1), 5);
  EXPECT_EQ(Text(buf), u"1234");
  // Without a terminator all 3 units are digits, so the text must be read by its count.
  EXPECT_EQ(UTF16char_GetInteger(buf, 98765, 3, 0), 3);
  EXPECT_EQ(std::u16string(buf, 3), u"987");

  EXPECT_EQ(UTF16char_toint(u"123456", 3, 10), 123);
  EXPECT_EQ(UTF16char_toint(u"-42", 10, 3), -42);
}

TEST(UTF16CharDeathTest, ContractViolationsAreFatal) {
  char16_t buf[4];
  // Size 0 is allowed only with a null buffer; with a real one it ends the process.
  EXPECT_EXIT(UTF16char_GetInteger(buf, 1, 0, 0), ::testing::ExitedWithCode(1), "");
  const std::u16string digits(128, u'1');
  EXPECT_EXIT(UTF16char_toint(digits.c_str(), 128, 128), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(UTF16char_toint(u"ab", 2, 2), ::testing::ExitedWithCode(1), "");
}

TEST(URLPercentEncodeTest, EncodesAsUTF8) {
  char16_t buf[32];
  UTF16char_strlcpy(buf, u"a b/\u00E9", 32);
  EXPECT_EQ(URL_PercentEncode(buf, 32, 1), 1);
  EXPECT_EQ(Text(buf), u"a%20b%2F%C3%A9");

  UTF16char_strlcpy(buf, u"a~b-c_d.e", 32);
  EXPECT_EQ(URL_PercentEncode(buf, 32, 0), 1);
  EXPECT_EQ(Text(buf), u"a~b-c_d.e");
}

TEST(URLPercentEncodeTest, AnEncodingThatDoesNotFitLeavesTheTextUnchanged) {
  char16_t buf[4];
  UTF16char_strlcpy(buf, u"x y", 4);
  // "x%20y" is five units plus the terminator.
  EXPECT_EQ(URL_PercentEncode(buf, 4, 0), 0);  // needs 6 units
  EXPECT_EQ(Text(buf), u"x y");

  // The UTF-8 form fits, its encoding does not: the original text stays, not its bytes.
  char16_t wide[8];
  UTF16char_strlcpy(wide, u"\u00E9\u00E9", 8);
  // UTF-8 needs 4 bytes plus the terminator, within 8; escaping them makes 12 plus 1, which is too
  // many.
  EXPECT_EQ(URL_PercentEncode(wide, 8, 1), 0);
  EXPECT_EQ(Text(wide), u"\u00E9\u00E9");

  // The UTF-8 form itself does not fit.
  char16_t tight[3];
  UTF16char_strlcpy(tight, u"\u00E9\u00E9", 3);
  EXPECT_EQ(URL_PercentEncode(tight, 3, 1), 0);
  EXPECT_EQ(Text(tight), u"\u00E9\u00E9");
}

TEST(URLPercentEncodeTest, WideUnitsWithoutUTF8WarnAndEncodeTheirLowByte) {
  char16_t buf[8];
  UTF16char_strlcpy(buf, u"\u4E2D", 8);
  EXPECT_EQ(URL_PercentEncode(buf, 8, 0), 1);
  // 4E2D is cut to 2D, the code of a hyphen. It is still escaped, although a real hyphen passes
  // through unchanged.
  EXPECT_EQ(Text(buf), u"%2D");
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "URL_PercentEncode() finds non-UTF8 char data in URL!");
}

}  // namespace

namespace {

TEST(UTF8ToUTF16Test, DecodesPairsAndReplacesMalformedBytes) {
  struct Case {
    const char* bytes;
    std::u16string units;
  };
  const Case cases[] = {
      {"a\xC3\xA9", u"a\u00E9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},          // overlong
      {"\xE2\x82", u"\uFFFD\uFFFD"},          // cut short
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
      {"\xFFz", u"\uFFFDz"},
  };
  for (const Case& c : cases) {
    const size_t n = std::strlen(c.bytes);
    char16_t out[8];
    // A null output returns the units needed, which must match what the real conversion then
    // writes.
    EXPECT_EQ(Porv_UTF8ToUTF16(c.bytes, n, nullptr, 0), static_cast<long>(c.units.size())) << c.bytes;
    ASSERT_EQ(Porv_UTF8ToUTF16(c.bytes, n, out, 8), static_cast<long>(c.units.size())) << c.bytes;
    EXPECT_EQ(std::u16string(out, c.units.size()), c.units) << c.bytes;
  }
  char16_t one[1];
  // U+1F600 needs the two units D83D and DE00; a single free unit gives -1, not half a pair.
  EXPECT_EQ(Porv_UTF8ToUTF16("\xF0\x9F\x98\x80", 4, one, 1), -1);  // the pair does not fit
}

}  // namespace
