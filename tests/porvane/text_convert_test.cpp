/*
 * Checks the conversions between text forms: Base64 encoding, UTF-16 to and from 8-bit text, and
 * line breaks to CRLF. The Base64 tests carry one state through several calls, since bytes left
 * over from one piece open the next group. The conversion tests cover plain runs, where a null
 * destination only counts, and memory blocks, where a successful call replaces the caller's
 * handle. They run on the core fixture, while the Base64 ones need no set-up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/text/base64.h"
#include "porvane/text/text_convert.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

using TextConvertTest = CoreTest;

// Feeds the pieces through one state and appends each call's output at n. Incomplete groups wait
// in the state until the end call writes them out, so leaving that call off would lose up to two
// bytes. The buffer's 64 characters hold the groups of 48 input bytes.
std::string Encode(std::initializer_list<std::string> pieces) {
  Base64EncodeState state;
  Base64_InitEncodeState(&state);
  std::string out(64, '\0');
  int32_t n = 0;
  for (const std::string& piece : pieces)
    n += Base64_EncodeBlock(reinterpret_cast<const uint8_t*>(piece.data()), static_cast<int32_t>(piece.size()),
                            out.data() + n, &state);
  n += Base64_EncodeBlockEnd(out.data() + n, &state);
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(Base64Test, GroupsPaddingAndPiecesAcrossCalls) {
  EXPECT_EQ(Encode({"abc"}), "YWJj");
  EXPECT_EQ(Encode({"ab"}), "YWI=");
  EXPECT_EQ(Encode({"a"}), "YQ==");
  EXPECT_EQ(Encode({""}), "");
  EXPECT_EQ(Encode({"ab", "c"}), "YWJj");
  EXPECT_EQ(Encode({"a", "", "b", "cd"}), "YWJjZA==");
  // The three bytes split into the six-bit values 62, 63, 62, 63, which reach the last two letters
  // of the alphabet.
  EXPECT_EQ(Encode({std::string("\xFB\xFF\xBF", 3)}), "+/+/");
  EXPECT_EQ(Base64_EncodeValue(63), '/');
  // 64 is one past the six-bit range and gives the padding sign.
  EXPECT_EQ(Base64_EncodeValue(64), '=');
}

TEST_F(TextConvertTest, RunsBetweenUTF16AndEightBitText) {
  const char16_t text[] = u"abc";
  EXPECT_EQ(TextConvert_ConvertCharacterRun(nullptr, 8, text, 3, 8, nullptr), 3) << "UTF-16 to UTF-16 only counts";
  char16_t copy[3] = {};
  // Starts at 7 so that a call which forgets to write the flag is noticed.
  int32_t lossy = 7;
  EXPECT_EQ(TextConvert_ConvertCharacterRun(copy, 8, text, 3, 8, &lossy), 3);
  EXPECT_EQ(std::u16string(copy, 3), u"abc");
  EXPECT_EQ(lossy, 0);

  const char16_t accented[] = u"\u00E9\u014D";
  char bytes[8] = {};
  // Here 8 stands for UTF-16, while 3 and 9 are 8-bit forms. In form 9 both letters take two
  // bytes, so the result counts destination units, not characters.
  EXPECT_EQ(TextConvert_ConvertCharacterRun(nullptr, 9, accented, 2, 8, nullptr), 4);
  // Form 3 has a byte for é but none for ō, which becomes '?' and sets the lossy flag.
  EXPECT_EQ(TextConvert_ConvertCharacterRun(bytes, 3, accented, 2, 8, &lossy), 2);
  EXPECT_EQ(std::string(bytes, 2), "\xE9?");
  EXPECT_EQ(lossy, 1);
  // Both sides are 8-bit here, a pair the function refuses by ending the program.
  EXPECT_EXIT(TextConvert_ConvertCharacterRun(bytes, 3, "ab", 2, 9, nullptr), ::testing::ExitedWithCode(1),
              "only supports UTF16 <-> MBCS 8-bit");
}

TEST_F(TextConvertTest, ABlockIsReplacedByItsConversion) {
  MemRef block = GMem_NewHandle(3, 0, "test", 0);
  std::memcpy(GMem_Deref(block), "abc", 3);
  const MemRef old = block;
  int32_t count = 0;
  // The source form comes before the destination form, the reverse of ConvertCharacterRun. The
  // third argument asks for a terminator, which count includes: three letters give 4. The old
  // handle must not be used afterwards.
  ASSERT_EQ(TextConvert_ConvertMemRefConversion(&block, 3, 1, &count, 3, 8, 0, nullptr), 1);
  EXPECT_NE(block, old);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(block), 4), std::u16string(u"abc\0", 4));

  // Back to 8-bit text, terminated with a 0 byte.
  ASSERT_EQ(TextConvert_ConvertMemRefConversion(&block, 3, 1, &count, 8, 9, 0, nullptr), 1);
  // The call above passed 3 rather than the earlier count of 4, so the old terminator was not
  // converted as text and a single new one was added.
  EXPECT_EQ(count, 4);
  EXPECT_STREQ(GMem_Ptr<char>(block), "abc");

  // When the new block cannot be had the old one stays.
  const MemRef kept = block;
  GMem_Debug_FailSystemAllocations(3);
  EXPECT_EQ(TextConvert_ConvertMemRefConversion(&block, 3, 0, &count, 9, 8, kGMemFlag_NoReserve, nullptr), 0);
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(block, kept);
  // The count is written even though the call failed: it was 4 before, and is now 3 because no
  // terminator was asked for.
  EXPECT_EQ(count, 3);
  GMem_DisposeHandle(block);
}

TEST_F(TextConvertTest, LineBreaksBecomeCRLF) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {{u"a\r\nb\rc\n", u"a\r\nb\r\nc\r\n"}, {u"", u""}, {u"\n\n", u"\r\n\r\n"}, {u"\r\r\n", u"\r\n\r\n"},
               {u"plain", u"plain"}};
  for (const auto& k : cases) {
    // The result is a new block for the caller to free, even for empty input. In "\r\r\n" the
    // first \r stands alone and gains a \n, while the second already forms a pair, so two breaks
    // come out and not three.
    char16_t* out = TextConvert_ConvertToNativeLinebreaks(k.in);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::u16string(out), std::u16string(k.out));
    Porv_free(out);
  }
}

}  // namespace
