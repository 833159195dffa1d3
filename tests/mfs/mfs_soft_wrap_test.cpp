// Soft wrapping of stacks: lines re-broken to the margin at metrics time, the break
// characters that put the text back together, trimming the margin, the soft-break element
// of the markup both ways, and what a keystroke measures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs_fixture.h"
#include "support/test_reports.h"

namespace {

class MFSSoftWrapTest : public MFSEditTest {
 protected:
  // Reads the markup and wraps it at the margin, measured.
  void Wrap(const std::string& markup, int32_t margin, int32_t grow = 0) {
    Start(markup);
    StackNode_SetSoftWrap(&root_, margin, grow);
    MFS_EnsureMeasured(root_, &context);
  }
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> out;
    for (MemRef line : Children(root_)) out.push_back(TextOf(line));
    return out;
  }
  std::vector<int32_t> Breaks() const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < Children(root_).size(); ++i) out.push_back(GetBreakChar(root_, static_cast<int32_t>(i)));
    return out;
  }
  int32_t Margin() const { return MFS_KindData<MFSStackData>(root_)->margin; }
  std::string Plain() const { return Write(root_, kMFS_PlainTextOutput); }
  void Type(int32_t caret, const char* text) {
    int32_t at = caret;
    ASSERT_EQ(MFS_InsertSubexpressionAndMeasure(&root_, &at, &context, Text(text, kNullMemRef)), 1);
  }
};

using LineTexts = std::vector<std::u16string>;
using BreakChars = std::vector<int32_t>;

TEST_F(MFSSoftWrapTest, AParagraphBreaksAtTheLastSpaceBeforeTheMargin) {
  // Words of 18 pixels, spaces of 6.
  Wrap("<T'aaa bbb ccc ddd'>", 50);
  EXPECT_EQ(Lines(), (LineTexts{u"aaa bbb", u"ccc ddd"}));
  EXPECT_EQ(Breaks(), (BreakChars{' ', 0}));
  EXPECT_EQ(M(root_).width, 50) << "a wrapping stack is as wide as its margin";
  EXPECT_EQ(Plain(), "aaa bbb ccc ddd") << "the break character comes back";
}

TEST_F(MFSSoftWrapTest, ALineAsWideAsTheMarginDoesNotFit) {
  // "x " is 12 pixels and a box of tag t is t + 20 wide.
  for (const int32_t tag : {68, 67}) {
    const MemRef run = Run(kNullMemRef);
    Text("x ", run);
    MFS_NewNode(kMFSKind_KLOOGE, run, tag);
    root_ = run;
    StackNode_SetSoftWrap(&root_, 100, 0);
    MFS_EnsureMeasured(root_, &context);
    EXPECT_EQ(Children(root_).size(), tag == 68 ? 2u : 1u) << "width " << 32 + tag;
    Finish();
  }
}

TEST_F(MFSSoftWrapTest, AFirstWordLongerThanTheMarginBreaksAfterItAndMayGrowTheMargin) {
  Wrap("<T'aaaaaaaaaa bb'>", 30, 0);
  EXPECT_EQ(Lines(), (LineTexts{u"aaaaaaaaaa", u"bb"}));
  EXPECT_EQ(Margin(), 30);
  Finish();
  Wrap("<T'aaaaaaaaaa bb'>", 30, 1);
  EXPECT_EQ(Lines(), (LineTexts{u"aaaaaaaaaa", u"bb"}));
  EXPECT_EQ(Margin(), 61) << "the word's width + 1";
}

TEST_F(MFSSoftWrapTest, DeletingAtTheEndOfALinePullsTheNextWordUpWithItsSpace) {
  Wrap("<T'aaa bbb ccc ddd'>", 50);
  int32_t left = 3, right = 7;  // " bbb"
  ASSERT_EQ(MFS_ReplaceSubexpression(&root_, &left, &right, &context, kNullMemRef, nullptr), 1);
  Tree();
  MFS_EnsureMeasured(root_, &context);
  EXPECT_EQ(Lines(), (LineTexts{u"aaa ccc", u"ddd"}));
  EXPECT_EQ(Plain(), "aaa ccc ddd");
}

TEST_F(MFSSoftWrapTest, TypingPushesTheLastWordToTheNextLineOrToANewOne) {
  // Across a soft break the word goes to the front of the next line.
  Wrap("<T'aaa bbb ccc ddd'>", 50);
  Type(7, "xx");
  EXPECT_EQ(Lines(), (LineTexts{u"aaa", u"bbbxx", u"ccc ddd"}));
  EXPECT_EQ(Plain(), "aaa bbbxx ccc ddd");
  Finish();
  // Before a hard break it gets a line of its own.
  Wrap("<VL<T'aaa bbb'><T'ccc'>>", 50);
  EXPECT_EQ(Breaks(), (BreakChars{0, 0}));
  Type(7, "xx");
  EXPECT_EQ(Lines(), (LineTexts{u"aaa", u"bbbxx", u"ccc"}));
  EXPECT_EQ(Breaks(), (BreakChars{' ', 0, 0}));
}

TEST_F(MFSSoftWrapTest, AKeystrokeMeasuresOnlyTheLinesItReaches) {
  std::string words;
  for (int k = 1; k <= 8; ++k) words += std::string(k > 1 ? " " : "") + "a0" + std::to_string(k) + " b0" + std::to_string(k);
  Wrap("<T'" + words + "'>", 50);
  ASSERT_EQ(Children(root_).size(), 8u);
  fonts.Clear();
  Type(3 * 8 + 3, "z");  // after "a04"
  EXPECT_EQ(Lines()[3], u"a04z b04");
  EXPECT_FALSE(fonts.measured.empty());
  for (const std::u16string& measured : fonts.measured) {
    const bool own = std::u16string(u"a04z b04").compare(0, measured.size(), measured) == 0 || measured == u" ";
    const bool nextLine = std::u16string(u"a05 b05").compare(0, measured.size(), measured) == 0;
    EXPECT_TRUE(own || nextLine) << std::string(measured.begin(), measured.end());
  }
}

TEST_F(MFSSoftWrapTest, TrimmingTheMarginShiftsByTheSlopOfTheAlignment) {
  // Lines 200 and 100 pixels wide at size 20, under a margin of 300.
  const std::string lines = "<S#14<T'aaaaaaaaaaaaaaaaaaaa'>><S#14<T'bbbbbbbbbb'>>>";
  const struct {
    char letter;
    int32_t shift;
  } cases[] = {{'R', 99}, {'C', 49}, {'L', 0}};
  for (const auto& c : cases) {
    Wrap(std::string("<V") + c.letter + lines, 300, 0);
    ASSERT_EQ(Margin(), 300);
    EXPECT_EQ(StackExpression_TrimMarginSlop(&root_, &context, 0), c.shift) << c.letter;
    EXPECT_EQ(Margin(), 201) << c.letter;
    Finish();
  }
  // A single line may be unwrapped instead.
  Wrap("<S#14<T'aaaaaaaaaaaaaaaaaaaa'>>", 300, 0);
  EXPECT_EQ(StackExpression_TrimMarginSlop(&root_, &context, 1), 0);
  int32_t margin = -1;
  StackNode_GetSoftWrapInfo(root_, &margin, nullptr, nullptr, nullptr);
  EXPECT_EQ(margin, 0);
}

TEST_F(MFSSoftWrapTest, TheSoftBreakElementRecordsTheBreaksOfTheLines) {
  MFS_StreamInOptions keep = {nullptr, nullptr, 9, 0, kMFS_KeepSoftWrapMargin};
  const struct {
    const char* markup;
    const char* written;  // null: as read
  } cases[] = {
      // Three lines, margin 200 (C8), the first two ending at spaces (20).
      {"<VL<T'a'><T'b'><T'c'><F19xxC8x20xCx>>", nullptr},
      // Five lines, spaces after lines 0, 2 and 3: digits B, then 0.
      {"<VL<T'a'><T'b'><T'c'><T'd'><T'e'><F1AxxC8x20xB0x>>", nullptr},
      // A larger break character writes an element nested in the first.
      {"<VL<T'a'><T'b'><T'c'><F19xxC8x20x8x<F19xxC8x21x4x>>>", nullptr},
      // One line, or only hard breaks: no element.
      {"<VL<T'a'><F19xxC8x20x8x>>", "<VL<T'a'>>"},
      {"<VL<T'a'><T'b'><F19xxC8x20x0x>>", "<VL<T'a'><T'b'>>"},
  };
  for (const auto& c : cases) {
    int32_t result = -1;
    const MemRef stack = Read(c.markup, &result, &keep);
    ASSERT_EQ(result, 0) << c.markup;
    ASSERT_NE(stack, kNullMemRef) << c.markup;
    EXPECT_EQ(Write(stack), c.written ? c.written : c.markup) << c.markup;
  }
  TestReports_TakeAssertions();  // the nested element's notice
  // Read without keeping the stored margin, the stack keeps its lines and takes the widest
  // line + 1 as its margin.
  const MemRef stack = Read("<VL<T'aa'><T'b'><F19xxC8x20x8x>>");
  Measure(stack);
  EXPECT_EQ(MFS_KindData<MFSStackData>(stack)->margin, 2 * kAdvance + 1);
  EXPECT_EQ(Children(stack).size(), 2u);
  EXPECT_EQ(GetBreakChar(stack, 0), ' ');
}

TEST_F(MFSSoftWrapTest, DamagedSoftBreakElementsAreSyntaxErrors) {
  const char* cases[] = {
      "<VL<T'a'><T'b'><F19xxC8x20xC",         // truncated
      "<VL<T'a'><T'b'><F18xx0x20xCx>>",        // margin 0
      "<VL<T'a'><T'b'><F1FFFFFFFFxxC8x20xCx>>",  // a count past the end
      "<VL<T'a'><T'b'><F19xxC8x20xGx>>",       // not a digit
      "<VL<T'a'><T'b'><F19xxC8x20xC>>",        // no closing x
  };
  for (const char* markup : cases) {
    int32_t result = -1;
    EXPECT_EQ(Read(markup, &result), kNullMemRef) << markup;
    EXPECT_EQ(result, kMFSStream_SyntaxError) << markup;
  }
  // Nesting without end is refused, not followed.
  std::string deep = "<VL<T'a'><T'b'>";
  for (int i = 0; i < 1000; ++i) deep += "<F19xxC8x20xCx";
  deep += std::string(1001, '>');
  int32_t result = -1;
  EXPECT_EQ(Read(deep, &result), kNullMemRef);
  EXPECT_EQ(result, kMFSStream_SyntaxError);
  // Bits past the stack's lines are ignored: the break array does not grow.
  const MemRef stack = Read("<VL<T'a'><T'b'><F112xxC8x20xFFFFFFFFFFx>>", &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(stack, kNullMemRef);
  EXPECT_EQ(MFS_KindData<MFSStackData>(stack)->breakCount, 2);
  EXPECT_EQ(MFS_KindData<MFSStackData>(stack)->breakCapacity, 32);
  // An element before the lines has no line to give a break to.
  const MemRef early = Read("<VL<F18xx1x20x8x><T'a'><T'b'>>", &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(early, kNullMemRef);
  EXPECT_EQ(Write(early, kMFS_PlainTextOutput), "a\r\nb");
}

TEST_F(MFSSoftWrapTest, RefusedMemoryWhileRewrappingLosesNoText) {
  const std::string expected = "aaa bbbxx ccc ddd";
  int32_t failures = 0;
  for (int32_t n = 1; n < 300; ++n) {
    Wrap("<T'aaa bbb ccc ddd'>", 50);
    gMemStressCountdown = n;
    int32_t at = 7;
    const MemRef typed = Text("xx", kNullMemRef);
    const int inserted = typed ? MFS_InsertSubexpressionAndMeasure(&root_, &at, &context, typed) : 0;
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    TestReports_TakeAssertions();
    // An abandoned split leaves its line long; the next re-wrap takes it up again.
    Tree();
    MFS_MarkSubtreeMetricsDirty(root_);
    MFS_EnsureMeasured(root_, &context);
    EXPECT_EQ(Plain(), inserted ? expected : "aaa bbb ccc ddd") << "refusing request " << n;
    for (MemRef line : Children(root_)) EXPECT_LT(M(line).width, 50) << "refusing request " << n;
    Finish();
    if (!refused) break;
    ++failures;
  }
  EXPECT_GT(failures, 5);
}

}  // namespace
