/*
 * Checks how texts shown to a person are put together and read back: templates with parameters,
 * bounded appending, expressions typed as numbers, and numbers written with the user's decimal
 * separator or as fractions of π. Templates get their parameters from TestParameter, and Fill and
 * Write wrap the calls so that a test compares whole strings. Several tests change the global
 * gDecimalSeparator and must put it back, since later tests read the same global. Warnings are
 * fetched from the test reports and counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "porvane/os_services.h"
#include "porvane/text/number_text.h"
#include "porvane/text/param_strings.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Parameters A to C: "Point A", "xy" and the flavor as a digit.
int32_t TestParameter(char16_t letter, int32_t flavor, void*, int32_t length, char16_t* destination) {
  // A flavor becomes one digit, so this holds for flavors 0 to 9.
  std::u16string text = letter == u'A' ? u"Point A" : letter == u'B' ? u"xy" : std::u16string(1, u'0' + flavor);
  // The filler first asks for the length with a null destination and then has that many units, or
  // fewer when the text is cut, copied without a terminator.
  if (!destination) return static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length; ++i) destination[i] = text[i];
  return length;
}

// The '#' filling makes a unit that was counted but never written show up in the comparison. The
// capacity is used in full with no place kept for a terminator: "Hide Po…" has exactly the 8 units
// allowed.
std::u16string Fill(const std::u16string& t, int truncate, int32_t capacity) {
  std::u16string out(static_cast<size_t>(capacity), u'#');
  const int32_t n = InstantiateParamStringToCharArray_UTIL(t.data(), static_cast<int32_t>(t.size()), truncate, capacity,
                                                           out.data(), TestParameter, nullptr);
  return out.substr(0, static_cast<size_t>(n));
}

class TextTemplatesTest : public CoreTest {};

TEST_F(TextTemplatesTest, ParametersFillTheTemplate) {
  EXPECT_EQ(Fill(u"Hide ^A", 0, 64), u"Hide Point A");
  EXPECT_EQ(Fill(u"^B to ^A.", 0, 64), u"xy to Point A.");
  EXPECT_EQ(Fill(u"[^C|c]", 0, 64), u"[2]");  // flavor letter c is flavor 2
  // Without a "|" and a letter the flavor is 0.
  EXPECT_EQ(Fill(u"^C", 0, 64), u"0");
  EXPECT_EQ(Fill(u"cost 5^", 0, 64), u"cost 5^");  // a caret at the end is literal
  const std::u16string t = u"Hide ^A";
  // A null output with capacity 0 measures: "Hide " has 5 units and "Point A" 7, which makes 12.
  EXPECT_EQ(InstantiateParamStringToCharArray_UTIL(t.data(), 7, 0, 0, nullptr, TestParameter, nullptr), 12);
}

// "Hide " leaves 3 of 8 units for a parameter of 7. Without the truncate flag the whole parameter
// gives way to "…"; with it, two letters stay in front of the "…". In the third case " and more"
// needs 9 of 12 units, so again 3 are left.
TEST_F(TextTemplatesTest, AParameterThatDoesNotFitIsElidedOrCut) {
  EXPECT_EQ(Fill(u"Hide ^A", 0, 8), u"Hide …");
  EXPECT_EQ(Fill(u"Hide ^A", 1, 8), u"Hide Po…");
  // Without the truncate flag the rest of the template keeps its room.
  EXPECT_EQ(Fill(u"^A and more", 0, 12), u"… and more");
  // A literal that does not fit is cut, and the cut shows.
  EXPECT_EQ(Fill(u"Hidden objects", 0, 6), u"Hidde…");
}

TEST_F(TextTemplatesTest, AFlavorLetterBelowAWarnsAndCountsAsFlavor0) {
  // Flavor letters start at lower-case 'a', and 'A' lies below it in the character order. The "|A"
  // is still consumed and does not appear in the output.
  EXPECT_EQ(Fill(u"^C|A", 0, 16), u"0");
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(TextTemplatesTest, ConcatenationIsBoundedByTheCapacity) {
  char dest[4] = "xy";
  // The capacity includes the terminator, so after "xy" one letter fits. The result is the number
  // of letters appended, and a limit of 0 means the whole source.
  EXPECT_EQ(ConcatToFixedString_UTIL(dest, 4, "abc", 0), 1);
  EXPECT_STREQ(dest, "xya");
  EXPECT_EQ(ConcatToFixedString_UTIL(dest, 4, "abc", 0), 0);  // full

  char16_t wide[8] = u"ab";
  // With a limit of 2 the append stops after "cd", although the buffer has room for more.
  EXPECT_EQ(ConcatToFixedUTF16String_UTIL(wide, 8, u"cdefgh", 2), 2);
  EXPECT_EQ(std::u16string(wide), u"abcd");

  // A source shorter than its count warns, and the copy stops at its end.
  EXPECT_EQ(ConcatToFixedUTF16String_UTIL(wide, 8, u"e", 3), 1);
  EXPECT_EQ(std::u16string(wide), u"abcde");
  auto warnings = TestReports_TakeAssertions();
  // One warning in total: neither the full buffer nor the limit of 2 above raised any.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message,
            "ConcatToFixedUTFString_UTIL() is being passed too-short sourceText. Not necessarily fatal, but "
            "suspicious.");

  // A destination without a terminator gets nothing.
  char noNull[4] = {'a', 'b', 'c', 'd'};
  // With no 0 within the four bytes there is no end to append at, so nothing is written and a
  // warning is raised.
  EXPECT_EQ(ConcatToFixedString_UTIL(noNull, 4, "x", 0), 0);
  EXPECT_EQ(std::memcmp(noNull, "abcd", 4), 0);
  warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message,
            "ConcatToFixedString_UTIL() found no null in the dest buffer. Suspicious caller behavior, but not "
            "necessarily fatal.");
}

TEST_F(TextTemplatesTest, FindsACharacterInAStringTableEntry) {
  int32_t position = -1;
  EXPECT_EQ(FindCharInOSString(u'π', 14, 26, &position), 1);
  // Positions count from 0: ten digits, the point and two brackets come before π.
  EXPECT_EQ(position, 13);
  EXPECT_EQ(FindCharInOSString(u'^', 14, 27, &position), 1);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(FindCharInOSString(u'q', 14, 26, &position), 0);
}

TEST_F(TextTemplatesTest, ReadsNumbersAndSmallExpressions) {
  struct Case {
    const char16_t* text;
    double value;
    int32_t decimals;
  };
  // The third value is the largest number of decimals among the operands: 2.50 and 3.125 give 3.
  // It is -1 in the cases with a division or π. A power keeps its operands' count, so 2^-1 gives 0
  // although its value is 0.5. Values are compared exactly, so the parser's π must be the
  // 3.1415926535898 used here.
  const Case cases[] = {
      {u"1+2/(3^4-(5*6))", 1.0392156862745099, -1},
      {u"-129.5", -129.5, 1},
      {u"129.5", 129.5, 1},
      {u" 12 ", 12, 0},
      {u"2.50*3.125", 7.8125, 3},
      {u"2pi", 2 * 3.1415926535898, -1},
      {u"Pi/2", 3.1415926535898 / 2, -1},
      {u"π", 3.1415926535898, -1},
      {u"2^-1", 0.5, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    // Set to 99 so that a missing write cannot pass for a real count.
    int32_t decimals = 99;
    ASSERT_EQ(ExpressionStringToNum(c.text, &value, &decimals), 1) << std::string(c.text, c.text + 3);
    EXPECT_EQ(value, c.value) << std::string(c.text, c.text + 3);
    EXPECT_EQ(decimals, c.decimals) << std::string(c.text, c.text + 3);
  }
}

TEST_F(TextTemplatesTest, TextsThatAreNoNumbersFail) {
  const char16_t* bad[] = {u"12a", u"", u"   ", u"1/0", u"(2", u"2+", u"1..2", u"p"};
  for (const char16_t* text : bad) {
    // A text that fails must leave the caller's value untouched, so 42 has to survive. The null
    // shows that the decimals are optional. A division by zero counts as a failure too and does
    // not give infinity.
    double value = 42;
    EXPECT_EQ(ExpressionStringToNum(text, &value, nullptr), 0);
    EXPECT_EQ(value, 42);
  }
}

TEST_F(TextTemplatesTest, TheUsersDecimalSeparatorReadsAndWrites) {
  const char saved = gDecimalSeparator;
  gDecimalSeparator = ',';
  double value = 0;
  int32_t decimals = 0;
  EXPECT_EQ(ExpressionStringToNum(u"3,25", &value, &decimals), 1);
  EXPECT_EQ(value, 3.25);
  EXPECT_EQ(decimals, 2);
  char16_t buf[32];
  const double v = 1.5;
  NumToExpressionString(buf, 32, &v, 1);
  // Restored before the last comparison, which needs just the text already written.
  gDecimalSeparator = saved;
  EXPECT_EQ(std::u16string(buf), u"1,5");
}

TEST_F(TextTemplatesTest, ARealForAPersonTakesTheSeparatorAndItsLiteralTextStays) {
  const char saved = gDecimalSeparator;
  gDecimalSeparator = ',';
  // The point of the number itself is replaced, while points in the surrounding text stay: "v.
  // %g." becomes "v. 2,5.". Width is kept as well, as the three leading blanks of "%10.1e" show.
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%.1f", 1.5, "1,5"},
      {"(%f fps)\n", 2, "(2,000000 fps)\n"},
      {"%1.3f%% done.", 0.5, "0,500% done."},
      {"v. %g.", 2.5, "v. 2,5."},
      {"%10.1e", 1.5e6, "   1,5e+06"},
      {"%#.16g", -0.25, "-0,2500000000000000"},
      {"no number", 1, "no number"},
  };
  char text[64];
  for (const auto& c : cases) {
    // The result is the length in bytes without the terminator, as snprintf counts it.
    EXPECT_EQ(FormatUserReal_UTIL(text, sizeof text, c.format, c.value), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(text, c.text) << c.format;
  }
  // A buffer too short is cut and terminated; the length is still the whole text's.
  EXPECT_EQ(FormatUserReal_UTIL(text, 4, "%.1f", 123.5), 5);
  EXPECT_STREQ(text, "123");
  gDecimalSeparator = '.';
  EXPECT_EQ(FormatUserReal_UTIL(text, sizeof text, "%.2f", 0.5), 4);
  EXPECT_STREQ(text, "0.50");
  gDecimalSeparator = saved;
}

// The buffer has 64 units, so a caller may pass a smaller capacity but not a larger one. The
// number goes in by address.
std::u16string Write(double v, int32_t decimals, int32_t capacity = 64) {
  char16_t buf[64];
  NumToExpressionString(buf, capacity, &v, decimals);
  return buf;
}

// The decimals are a minimum: 1 is padded to "1.00", while -2.25 keeps both digits although one
// was asked for. Values near a multiple of π are written as such even with few digits, so
// 6.2831852 becomes "2π".
TEST_F(TextTemplatesTest, WritesNumbersInTheCoresFormat) {
  EXPECT_EQ(Write(1, 2), u"1.00");
  EXPECT_EQ(Write(355, 2), u"355.00");
  EXPECT_EQ(Write(355, 0), u"355");
  EXPECT_EQ(Write(0.005, 0), u"0.005");
  EXPECT_EQ(Write(0.0005, 0), u"0.0005");
  EXPECT_EQ(Write(0.005, 6), u"0.005000");
  EXPECT_EQ(Write(-2.25, 1), u"-2.25");
  EXPECT_EQ(Write(6.2831852, 2), u"2π");
  EXPECT_EQ(Write(-3.1415926535898, 0), u"-π");
  // A number too wide for the buffer is written in "g" form; the exponent keeps its zeros.
  EXPECT_EQ(Write(1.5e20, 0, 12), u"1.5e+20");
}

TEST_F(TextTemplatesTest, MultiplesOfPiOverTwelveAreWrittenAsFractions) {
  for (int32_t k = 1; k <= 400; ++k)
    for (int32_t d = 1; d <= 4; ++d) {
      // Skips pairs that can be reduced: 2π/4 is written "π/2" and is already covered by k = 1, d
      // = 2.
      if (std::gcd(k, d) != 1) continue;
      std::u16string expected;
      // A numerator of 1 is left out, as is a denominator of 1, so the plain case reads "π".
      if (k > 1) {
        const std::string s = std::to_string(k);
        expected.assign(s.begin(), s.end());
      }
      expected += u"π";
      if (d > 1) expected += u"/" + std::u16string(1, u'0' + d);
      EXPECT_EQ(Write(k * M_PI / d, 0), expected) << k << "/" << d;
    }
  EXPECT_EQ(Write(M_PI / 12, 0), u"π/12");
  EXPECT_EQ(Write(2 * M_PI / 3, 0), u"2π/3");

  int32_t numerator = 0, denominator = 0;
  int negative = 0;
  EXPECT_EQ(GetPiFraction_UTIL(3.0, &numerator, &denominator, &negative), 0);     // integral
  EXPECT_EQ(GetPiFraction_UTIL(0.1, &numerator, &denominator, &negative), 0);     // no twelfth
  EXPECT_EQ(GetPiFraction_UTIL(M_PI + 0.01, &numerator, &denominator, &negative), 0);
  // The sign comes back on its own and the numerator stays positive. Ten twelfths are reduced to
  // 5/6. The tolerance is narrow: 0.01 off π is refused above, while 6.2831852, about a
  // ten-millionth off 2π, passes in the earlier test.
  ASSERT_EQ(GetPiFraction_UTIL(-5 * M_PI / 6, &numerator, &denominator, &negative), 1);
  EXPECT_EQ(numerator, 5);
  EXPECT_EQ(denominator, 6);
  EXPECT_EQ(negative, 1);
}

TEST_F(TextTemplatesTest, PiFractionPiecesThatDoNotFitAreLeftOut) {
  EXPECT_EQ(Write(3 * M_PI / 2, 0, 3), u"3π");   // "/2" does not fit in what is left
  // Two units hold the sign and the terminator, so the "3π" and "/2" pieces are dropped.
  EXPECT_EQ(Write(-3 * M_PI / 2, 0, 2), u"-");
}

}  // namespace
