// Numbers as notation: a scientific-notation value in a tree shows a live number plainly,
// with a power of ten, as infinity or as a multiple or fraction of pi, with the sign and
// zero conventions of terms and coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_number_notation.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/web.h"
#include "support/mfs_measuring_double.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Holds one value, made of three cells in a thread and the notation tree they point into: cell 0
// is the value's text, cell 1 the switch that picks the form and cell 2 the exponent's text. Cells
// 1 and 2 stay null until a value first needs them.
class SNVTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    ASSERT_TRUE(Web_PreallocateThread(3, 3, &map));
    for (int i = 0; i < 3; ++i) Web_GetThreadCells(map)[i] = kNullMemRef;
    root = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    ASSERT_TRUE(MFSMap_InitializePossibleScientificNotationValue(map, 0, root, nullptr));
  }
  void TearDown() override {
    // The cells refer to nodes of this tree, so tree and thread go together. GoogleTest calls
    // TearDown even after a fatal failure in SetUp, which is why both members start out empty.
    MFS_DisposeSubexpression(root);
    Web_DisposeThread(&map);
    SketchTest::TearDown();
  }
  MemRef CellNode(int32_t i) const { return static_cast<MemRef>(Web_GetCellFromThread(map, static_cast<WebShortType>(i))); }
  static std::u16string TextOf(MemRef node) {
    int32_t length = 0;
    const MemRef block = MetaTextNode_GetText(node, &length);
    // A null text block reads as an empty string, so an emptied text and one without a block
    // compare equal.
    return block ? std::u16string(GMem_Ptr<char16_t>(block), static_cast<size_t>(length)) : std::u16string();
  }
  std::u16string Value() const { return TextOf(CellNode(0)); }
  std::u16string Exponent() const { return TextOf(CellNode(2)); }
  int32_t Case() const {
    int32_t n = -1;
    // -1 means the switch has not been created, which differs from 0, a switch that shows nothing.
    if (!CellNode(1)) return -1;
    SwitchNode_GetVisibleCase(CellNode(1), &n);
    return n;
  }
  std::string Plain() const {
    MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_PlainTextOutput, 9};
    // The first call has no buffer and only returns the length; the second writes into a string of
    // just that size. The options must be the same in both or the lengths would differ.
    std::string out(static_cast<size_t>(MFS_StreamOut(root, nullptr, &options)), '\0');
    MFS_StreamOut(root, out.data(), &options);
    return out;
  }
  void Show(double value, int32_t decimals, int32_t mode = kValueDisplay_Plain) {
    MFSMap_UpdatePossibleScientificNotationValue(map, 0, value, decimals, mode);
  }

  MFSMeasuringDouble fonts;
  WebThread map = kEmptyThread;
  MemRef root = kNullMemRef;
};

TEST_F(SNVTest, ValuesShowPlainlyUntilTheyPassAMillion) {
  const struct {
    double value;
    int32_t decimals;
    int32_t mode;
    const char16_t* text;
    int32_t shownCase;  // -1 while the switch is not needed yet
    const char16_t* exponent;
  } cases[] = {
      {1234.5, 2, 0, u"1234.50", -1, u""},
      {1000000, 0, 0, u"1000000", -1, u""},
      {-0.004, 2, 0, u"0.00", -1, u""},
      {-0.0, 3, 0, u"0.000", -1, u""},
      {0.25, -1, 0, u"0.25", -1, u""},
      {1000001, 2, 0, u"1.00", 1, u"6"},
      {12345678.9, 2, 0, u"1.23", 1, u"7"},
      {12345678.9, -1, 0, u"1.23457", 1, u"7"},
      {-12345678.9, 0, 0, u"\u20131", 1, u"7"},
      {1234567, 8, 0, u"1234567.00", 0, u""},  // nine significant digits need no exponent
      {5.5, 1, 0, u"5.5", 0, u""},             // back to plain: the switch shows nothing
      {INFINITY, 2, 0, u"", 2, u""},
      {-INFINITY, 2, 0, u"\u2013", 2, u""},
      {-INFINITY, 2, 1, u" \u2013 ", 2, u""},
      {0, 2, 1, u"", 0, u""},
      {-3, 0, 1, u" \u2013 3", 0, u""},
      {3, 0, 3, u" + 3", 0, u""},
      {-1, 2, 2, u"\u2013", 0, u""},
      {1, 2, 2, u"", 0, u""},
      {1, 2, 3, u" + ", 0, u""},
      {-0.004, 2, 1, u" \u2013 0.00", 0, u""},  // the rounding rule is the plain mode's
  };
  for (const auto& c : cases) {
    Show(c.value, c.decimals, c.mode);
    EXPECT_EQ(Value(), c.text) << c.value << " mode " << c.mode;
    EXPECT_EQ(Case(), c.shownCase) << c.value;
    // The exponent is compared only while the power of ten is visible; the empty strings in the
    // other rows are not checked.
    if (c.shownCase == 1) {
      EXPECT_EQ(Exponent(), c.exponent) << c.value;
    }
  }
}

// A plain value's digits are those snprintf writes for its format, ties and all.
TEST_F(SNVTest, PlainValuesShowTheDigitsPrintfGives) {
  // The fixed values include exact binary ties such as 0.5, 2.5 and 0.125, where printf's rounding
  // shows, and 1000000, the largest value still shown plainly.
  std::vector<double> values = {0,     0.5,   1.5,    2.5,      0.125,   0.375,   2.675,     1.005,    0.045,
                                1e-9,  1e-5,  0.0001, 123456.7, 999999.5, 999999.995, 1000000, 0.1 + 0.2, 1.0 / 3,
                                7.455, 7.465, 64.0,   1e-300, std::nan("")};
  uint64_t seed = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 400; ++i) {  // spread over the magnitudes shown plainly
    // A fixed seed makes each run test the same values.
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    // The shift leaves 53 bits, which divided by 2 to the 53rd give a fraction from 0 up to but
    // not including 1. The exponent runs from -20 to 19, so values stay below 524288 and never
    // reach the power of ten form.
    values.push_back(std::ldexp(static_cast<double>(seed >> 11) / 9007199254740992.0, static_cast<int>(seed % 40) - 20));
  }
  for (const double value : values)
    for (int32_t decimals = -1; decimals <= 8; ++decimals) {
      char format[16], printed[64];
      // The format is itself printed, so a doubled percent sign becomes one: 2 decimals give
      // "%#.2f". Negative decimals mean the shortest form, "%g".
      if (decimals < 0)
        std::snprintf(format, sizeof format, "%%g");
      else
        std::snprintf(format, sizeof format, decimals == 0 ? "%%.0f" : "%%#.%df", decimals);
      std::snprintf(printed, sizeof printed, format, value);
      std::u16string expected;
      // The digits are taken over as they are; only the point and the minus are replaced. The
      // separator goes through unsigned char so that a value above 127 is not sign-extended.
      for (const char* p = printed; *p; ++p)
        expected += *p == '.'   ? static_cast<char16_t>(static_cast<unsigned char>(gDecimalSeparator))
                    : *p == '-' ? u'\u2013'  // an exponent's minus
                                : static_cast<char16_t>(*p);
      Show(value, decimals);
      EXPECT_EQ(Value(), expected) << printed << " with " << decimals << " decimals";
    }
}

TEST_F(SNVTest, ScientificNotationReadsAsAPowerOfTenAndTheSeparatorIsTheUsers) {
  Show(-1.5e-20 * -1e30, 2);  // 1.5e10
  EXPECT_EQ(Plain(), "1.50(*10^10)") << "mantissa, then the dot and 10 raised to the exponent";
  Show(-2.5e12, 1);
  EXPECT_EQ(Exponent(), u"12");
  EXPECT_EQ(Value(), u"\u20132.5");
  // The separator is global, so it is put back for later tests. The checks in between are EXPECTs,
  // which do not return early and skip the restore.
  const char separator = gDecimalSeparator;
  gDecimalSeparator = ',';
  Show(1234.5, 2);
  EXPECT_EQ(Value(), u"1234,50");
  gDecimalSeparator = separator;
}

TEST_F(SNVTest, PiFormsShowMultiplesAndFractionsInScriptSize) {
  const auto make = [this](double value, int allowPi) {
    return MFSMap_NewScientificNotationMFS(sketch, value, 2, allowPi);
  };
  const auto plain = [](MemRef tree) {
    MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_PlainTextOutput, 9};
    std::string out(static_cast<size_t>(MFS_StreamOut(tree, nullptr, &options)), '\0');
    MFS_StreamOut(tree, out.data(), &options);
    MFS_DisposeSubexpression(tree);
    return out;
  };
  // The numerator 1 is left out, a denominator of 1 gives a plain multiple, and a minus stands
  // before the fraction, not in its numerator. The expected strings are UTF-8: two bytes for pi,
  // three for the dash.
  EXPECT_EQ(plain(make(7 * M_PI / 12, 1)), "(7\xCF\x80/12)");
  EXPECT_EQ(plain(make(2 * M_PI, 1)), "2\xCF\x80");
  EXPECT_EQ(plain(make(M_PI, 1)), "\xCF\x80");
  EXPECT_EQ(plain(make(-M_PI / 2, 1)), "\xE2\x80\x93(\xCF\x80/2)");
  EXPECT_EQ(plain(make(3, 1)), "3.00") << "an integer is never taken for pi";
  EXPECT_EQ(plain(make(0, 1)), "0.00");
  EXPECT_EQ(plain(make(M_PI, 0)), "3.14");

  MFSMap_UpdateScientificNotationFractionOrMultiple(map, 0, 7, 12, 0);
  EXPECT_EQ(Case(), kSNVCase_PiFraction);
  MFS_StreamOutOptions out = {nullptr, nullptr, kMFS_VisibleSwitchCaseOnly | kMFS_QuoteTextWhenPossible, 9};
  std::string markup(static_cast<size_t>(MFS_StreamOut(root, nullptr, &out)), '\0');
  MFS_StreamOut(root, markup.data(), &out);
  // Only this part is searched for, since the markup also holds the nodes around the fraction.
  EXPECT_NE(markup.find("<S+1</<H<T'7'><SS2<!70>>><T'12'>>>"), std::string::npos) << markup;

  // Zero has no pi form: a warning and nothing changes.
  MFSMap_UpdateScientificNotationFractionOrMultiple(map, 0, 0, 12, 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(Case(), kSNVCase_PiFraction);
  // Setting a text also switches back to the plain case; otherwise the pi fraction would still
  // stand beside the word.
  EXPECT_EQ(MFSMap_UpdateScientificNotationValueText(map, 0, u"undefined"), 1);
  EXPECT_EQ(Case(), kSNVCase_Plain);
  EXPECT_EQ(Plain(), "undefined");
}

TEST_F(SNVTest, AnExpandedValueIsRefreshedWithoutAskingForMemory) {
  MFSDrawContext context = MFS_MakeDrawContext(nullptr, nullptr);
  // The first large value creates the switch and the exponent, which does take memory. Only after
  // that can the countdown demand that none is asked for.
  Show(2e9, 3);
  MFS_RecalculateMetrics(root, &context);
  const int32_t blocks = GMem_GetBlockCount();
  gMemStressCountdown = 1;
  for (int i = 0; i < 200; ++i) {
    // Odd rounds show a power of ten and even ones a plain negative, so the switch changes each
    // time and the texts grow and shrink.
    Show(i % 2 ? 3.5e12 - i : -17.25 * i, 3);
    MFS_RecalculateMetrics(root, &context);
  }
  const bool asked = gMemStressCountdown == 0;
  gMemStressCountdown = 0;
  EXPECT_FALSE(asked);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  // Only the value's cells are measured again.
  fonts.Clear();
  Show(4.25e12, 3);
  MFS_RecalculateMetrics(root, &context);
  for (const std::u16string& text : fonts.measured) EXPECT_NE(text, u"") << "nothing outside the value";
  EXPECT_LE(fonts.measured.size(), 3u);
}

TEST_F(SNVTest, RefusedMemoryLeavesTheValueAsItWasAndTheCellsEmpty) {
  Show(12.5, 1);
  // Fails the first request, then the second and so on, until a round finishes without reaching
  // the countdown. A refused update must undo everything, so each round starts from the same 12.5
  // and no cell or block is left behind.
  for (int32_t n = 1;; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    gMemStressCountdown = n;
    Show(5e9, 1);
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!failed) {
      EXPECT_EQ(Exponent(), u"9");
      break;
    }
    EXPECT_EQ(Value(), u"12.5") << n;
    EXPECT_EQ(CellNode(1), kNullMemRef) << n;
    EXPECT_EQ(CellNode(2), kNullMemRef) << n;
    EXPECT_EQ(MFS_Node(root)->firstChild, CellNode(0)) << n;
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
  }
  for (int32_t n = 1;; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    gMemStressCountdown = n;
    const MemRef made = MFSMap_NewScientificNotationMFS(sketch, 7 * M_PI / 12, 2, 1);
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    // Disposed of in failing and successful rounds alike, so the block count must match in both,
    // including the last one.
    MFS_DisposeSubexpression(made);
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
    if (!failed) break;
  }
}

TEST_F(SNVTest, TheFirstHyphenBecomesAMinus) {
  const MemRef text = MFS_NewTextNodeA("a-b-", 4, root);
  ConvertFirstASCIIHyphenToUnicodeNegation(text);
  EXPECT_EQ(TextOf(text), u"a\u2013b-");
  MetaTextNode_SetCStringA(text, "none");
  // With no hyphen in the text the call changes nothing, but a node that is not a text ends the
  // process.
  ConvertFirstASCIIHyphenToUnicodeNegation(text);  // only a log line
  EXPECT_EQ(TextOf(text), u"none");
  EXPECT_EXIT(ConvertFirstASCIIHyphenToUnicodeNegation(root), ::testing::ExitedWithCode(1), "non-textnode");
}

}  // namespace
