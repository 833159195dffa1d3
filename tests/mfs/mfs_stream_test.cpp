// The markup reader and writer: the grammar, its encodings, options and results, and
// markup from outside that is damaged, truncated or hostile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_text_node.h"
#include "mfs_fixture.h"
#include "porvane/memory/gmem.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

using MFSStreamTest = MFSTest;

const std::string kSample = MFS_StreamSample;

// Markup that uses every form the reader knows, for the walks over damage and memory.
const std::string kRich =
    "<H<T'a'><SW2P3<VL<T\"it's\"><%1><T4xa\xE2\x80\xA6><#>>><F13xabc<T'z'>><FPCx<T'p'><T'q'>><O5<T'o'>>"
    "<(<T2x10>><+<T'x'><T'2'>><0><!71><?2x5<T'a'></<T'b'><!103>>>>";

// The round trip is checked twice, once as bytes and once through UTF-16. Encoding 8 in the
// options stands for UTF-16 and 9 for UTF-8, and the pointer passed to MFS_StreamIn must match
// that number.
TEST_F(MFSStreamTest, SampleReadsAndWritesBackByteForByteAlsoThroughUTF16) {
  int32_t result = -1;
  const MemRef tree = Read(kSample, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(kSample.size(), 168u);
  EXPECT_EQ(Write(tree), kSample);
  const std::u16string wide = WriteWide(tree);
  MFS_StreamInOptions utf16 = {nullptr, nullptr, 8, 0, 0};
  MemRef again = kNullMemRef;
  ASSERT_EQ(MFS_StreamIn(&again, wide.c_str(), &utf16), 0);
  Own(again);
  EXPECT_EQ(Write(again), kSample);
  MFS_UnitTest();  // the start-up stage passes on the same sample
}

// A case gives the markup, the result code and the canonical form that is written back. Result 0
// also covers input that merely changes its spelling, as when W1W2 keeps the later value, or that
// skips an unknown F element together with its children. Result 1 means that something had to be
// replaced or ignored: alignment Q becomes C, style Z3 is dropped, and a parameter turns into a
// null node.
TEST_F(MFSStreamTest, FormsReadAsTheirCanonicalMarkup) {
  const struct {
    const char* in;
    int32_t result;
    const char* out;
  } cases[] = {
      {"<T''>", 0, "<T''>"},
      {"<T\"\">", 0, "<T''>"},
      {"<T0x>", 0, "<T''>"},
      {"<T2x10>", 0, "<T'10'>"},
      {"<T3xa'b>", 0, "<T\"a'b\">"},
      {"<SW2<T'x'>>", 0, "<SW2<T'x'>>"},
      {"<SWa<T'x'>>", 0, "<SWA<T'x'>>"},
      {"<SW1W2<T'x'>>", 0, "<SW2<T'x'>>"},
      {"<SZ3W2<T'x'>>", 1, "<SW2<T'x'>>"},
      {"<S+2</<T'a'><T'b'>>>", 0, "<S+2</<T'a'><T'b'>>>"},
      {"<VL<T'a'><T'b'>>", 0, "<VL<T'a'><T'b'>>"},
      {"<VR<T'a'>>", 0, "<VR<T'a'>>"},
      {"<VQ<T'a'>>", 1, "<VC<T'a'>>"},
      {"<H<T'a'><F13xabc><T'b'>>", 0, "<H<T'a'><0><T'b'>>"},
      {"<F1<T'z'><T'y'>>", 0, "<0>"},
      {"<FPCx<T'a'><T'b'>>", 0, "<T'b'>"},
      {"<FPCx<T'a'><Q'b'>>", 0, "<T'a'>"},
      {"<H<%1>>", 1, "<H<0>>"},
      {"<O5<T'x'>>", 0, "<SO5<T'x'>>"},
      {"<O<T'x'>>", 0, "<S<T'x'>>"},
      {"<#>", 0, "<#>"},
      {"<(<T'x'>>", 0, "<(<T'x'>>"},
      {"<-<T'x'><T'i'>>", 0, "<-<T'x'><T'i'>>"},
      {"<VL<T'a'><F18xx1x20x8x>>", 0, "<VL<T'a'>>"},
  };
  for (const auto& c : cases) {
    int32_t result = -1;
    const MemRef tree = Read(c.in, &result);
    EXPECT_EQ(result, c.result) << c.in;
    ASSERT_NE(tree, kNullMemRef) << c.in;
    EXPECT_EQ(Write(tree), c.out) << c.in;
  }
}

// Result 3 says nothing about the root by itself. When the first element is not recognised at all,
// the caller's variable is not written; later errors may store a reference there. The arbitrary
// start value 4711 tells the two apart, which a null start value could not do.
TEST_F(MFSStreamTest, WrongMarkupIsASyntaxErrorAndLeavesNoTreeBehind) {
  const MemRef sentinel = 4711;
  const struct {
    const char* in;
    bool untouched;  // the root out keeps what the caller put there
  } cases[] = {
      {"T'x'>", true},          {"", true},           {"<Q>", true},          {"<", true},
      {"<T'x'", false},         {"<T9xab>", false},   {"<T'abc>", false},     {"<T2ab>", false},
      {"<T>", false},           {"<V>", false},
      {"<%2M1>", false},        {"<%'ab>", false},    {"<H<T'a'><Q>>", false}, {"<H<T'a'>x>", false},
      {"<TFFFFFFFFxab>", false}, {"<F1FFFFFFFFxab>", false}, {"<FPFFFFx<T'a'>>", false},
  };
  // One baseline serves the whole table, so each case has to bring the block count back to it
  // before the next one starts.
  const int32_t blocks = GMem_GetBlockCount();
  for (const auto& c : cases) {
    MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
    MemRef tree = sentinel;
    EXPECT_EQ(MFS_StreamIn(&tree, c.in, &utf8), 3) << c.in;
    // Where the root may have been written, the caller owns whatever is there and disposes of it
    // before the blocks are counted. The comparison with the sentinel keeps 4711 from being passed
    // on as if it were a node.
    if (c.untouched)
      EXPECT_EQ(tree, sentinel) << c.in;
    else if (tree != sentinel)
      MFS_DisposeSubexpression(tree);
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << c.in;
  }
}

// Missing children are filled with null nodes and surplus ones are dropped, both with result 1.
// For example, the plus element with one child gets a null second one, and a fraction with three
// children keeps the first two. The repaired markup must then read with result 0, so a repair is
// stable after one pass.
TEST_F(MFSStreamTest, AnElementWithTheWrongNumberOfChildrenIsRepaired) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<H>", "<H<0>>"},
      {"<VL>", "<VL<0>>"},
      {"<SW2>", "<SW2<0>>"},
      {"<(>", "<(<0>>"},
      {"<(<T'a'><T'b'>>", "<(<T'a'>>"},
      {"<O5>", "<SO5<0>>"},
      {"<+<T'x'>>", "<+<T'x'><0>>"},
      {"</>", "</<0><0>>"},
      {"</<T'a'><T'b'><(<T'c'>>>", "</<T'a'><T'b'>>"},
  };
  for (const auto& c : cases) {
    // The baseline is taken before the read, so the count after disposal covers the repaired tree
    // and also any child the reader dropped on the way.
    const int32_t blocks = GMem_GetBlockCount();
    int32_t result = -1;
    const MemRef tree = Read(c.in, &result);
    EXPECT_EQ(result, 1) << c.in;
    ASSERT_NE(tree, kNullMemRef) << c.in;
    EXPECT_EQ(Write(tree), c.out) << c.in;
    MFS_DisposeSubexpression(tree);
    // Read enters its tree in roots, so a tree disposed of by hand has to leave that list as well.
    // The entry is looked up by value because it is only a reference number; the node itself is
    // already gone.
    roots.erase(std::find(roots.begin(), roots.end(), tree));
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << "dropped children are freed: " << c.in;
    int32_t again = -1;
    // This read allocates a new tree that stays in roots, so it has to come after the block count
    // has been compared.
    EXPECT_EQ(Write(Read(c.out, &again)), c.out);
    EXPECT_EQ(again, 0) << c.out;
  }
}

TEST_F(MFSStreamTest, OneDamagedFractionInACaptionLosesNoneOfTheText) {
  int32_t result = -1;
  MemRef caption = Read("<H<T'The area is '></<T'1'>><T' of the square.'>>", &result);
  EXPECT_EQ(result, 1);
  ASSERT_NE(caption, kNullMemRef);
  EXPECT_EQ(Write(caption), "<H<T'The area is '></<T'1'><0>><T' of the square.'>>");
  // The repaired fraction lays out like one whose denominator was left empty.
  roots.erase(std::find(roots.begin(), roots.end(), caption));
  // Reintegration may hand back a different root than it was given. The old reference was
  // therefore taken out of roots just before, and the returned one is entered instead.
  caption = Own(MFS_ReintegrateNode(caption, nullptr));
  Measure(caption);
  // The run must be wider than its first text alone, which shows that the repaired fraction and
  // the text after it take part in the layout.
  EXPECT_GT(M(caption).width, M(MFS_Node(caption)->firstChild).width);
  EXPECT_EQ(TextOf(MFS_Node(caption)->firstChild), u"The area is ");
}

// A syntax error can still come with a usable tree: here all children are complete and only the
// closing bracket of the run is absent. Callers that look at the result alone would leak this
// tree.
TEST_F(MFSStreamTest, AMissingFinalBracketReturnsTheWholeTree) {
  int32_t result = -1;
  const MemRef tree = Read("<H<T'a'><T'b'>", &result);
  EXPECT_EQ(result, 3);
  ASSERT_NE(tree, kNullMemRef);
  EXPECT_EQ(Write(tree), "<H<T'a'><T'b'>>");
}

// Apostrophes are the first choice, double quotes serve when the text holds an apostrophe, and a
// counted form is used when it holds both. Without the quoting flag the counted form is written,
// except for an empty text, which gets empty quotes. With escaping, the apostrophe stays the
// delimiter and quotes and backslashes inside get a backslash.
TEST_F(MFSStreamTest, QuotesAreChosenByTheTextAndCountsAreInBytesOfTheEncoding) {
  const struct {
    const char16_t* text;
    uint16_t flags;
    const char* out;
  } cases[] = {
      {u"ab", kMFS_QuoteTextWhenPossible, "<T'ab'>"},
      {u"it's", kMFS_QuoteTextWhenPossible, "<T\"it's\">"},
      {u"a'b\"c", kMFS_QuoteTextWhenPossible, "<T5xa'b\"c>"},
      {u"ab", 0, "<T2xab>"},
      {u"", 0, "<T''>"},
      {u"", kMFS_EscapedQuotedText, "<T''>"},
      {u"a\u2026", 0, "<T4xa\xE2\x80\xA6>"},
      {u"O'Neil", kMFS_EscapedQuotedText | kMFS_QuoteTextWhenPossible, "<T'O\\'Neil'>"},
      {u"a\\\"", kMFS_EscapedQuotedText, "<T'a\\\\\\\"'>"},
  };
  for (const auto& c : cases) {
    const MemRef t = Own(MFS_NewTextNodeW(c.text, static_cast<int32_t>(std::char_traits<char16_t>::length(c.text)),
                                          kNullMemRef));
    EXPECT_EQ(Write(t, c.flags), c.out);
  }
  // The same two characters count as 4 in UTF-8, one byte plus three for the ellipsis, but as 2 in
  // UTF-16. A count is thus valid only in the encoding it was written for.
  const MemRef t = Own(MFS_NewTextNodeW(u"a\u2026", 2, kNullMemRef));
  EXPECT_EQ(WriteWide(t, 0), u"<T2xa\u2026>");
  int32_t result = -1;
  const MemRef read = Read("<T3x\xE2\x80\xA6>", &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(TextOf(read), u"\u2026");
}

TEST_F(MFSStreamTest, EncodingsOfReadingAndWriting) {
  // A null options pointer reads UTF-16, the value -1 code page 1252.
  MemRef wide = kNullMemRef;
  ASSERT_EQ(MFS_StreamIn(&wide, u"<T'\u0101'>", nullptr), 0);
  Own(wide);
  EXPECT_EQ(TextOf(wide), u"\u0101");
  MemRef latin = kNullMemRef;
  // In code page 1252 the byte E9 is an e with acute accent and 80 is the euro sign, so the second
  // byte shows that the table is really used: plain Latin-1 would give a control character.
  ASSERT_EQ(MFS_StreamIn(&latin, "<T'\xE9\x80'>", MFS_StreamInCodePage1252()), 0);
  Own(latin);
  EXPECT_EQ(TextOf(latin), u"\u00E9\u20AC");
  EXPECT_EQ(Write(latin, kMFS_QuoteTextWhenPossible, 3), "<T'\xE9\x80'>");

  // A character the encoding lacks is replaced and reported; the next write clears it.
  MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_QuoteTextWhenPossible, 3};
  // With an options structure passed in, its own flags and encoding apply, not the two zeros
  // before it. The loss is reported in the same flags field that carries the caller's settings, so
  // the structure is reused below to see the bit go away again.
  EXPECT_EQ(Write(wide, 0, 0, &options), "<T'?'>");
  EXPECT_NE(options.flags & kMFS_ConversionLossy, 0);
  EXPECT_EQ(Write(latin, 0, 0, &options), "<T'\xE9\x80'>");
  EXPECT_EQ(options.flags & kMFS_ConversionLossy, 0);

  // Bytes that are not UTF-8 read as replacement characters and are reported.
  MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
  int32_t result = -1;
  const MemRef bad = Read("<T'a\xFF'>", &result, &utf8);
  // Undecodable bytes do not change the result code; a caller that cares has to look at
  // conversionLoss.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TextOf(bad), u"a\uFFFD");
  EXPECT_EQ(utf8.conversionLoss, 1);

  // A non-ASCII unit where a structure character must stand is a syntax error, logged but
  // never shown to the user.
  MemRef none = kNullMemRef;
  EXPECT_EQ(MFS_StreamIn(&none, u"<\u4E00>", nullptr), 3);
  EXPECT_EQ(none, kNullMemRef);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

// The text takes 703 bytes in UTF-8 but 701 units in UTF-16. The multi-byte character stands at
// the very end, so a conversion cut short or split would lose or damage it.
TEST_F(MFSStreamTest, LongTextsAreConvertedBeyondTheFixedBuffer) {
  const std::string word(700, 'w');
  const std::string markup = "<T'" + word + "\xE2\x80\xA6'>";
  int32_t result = -1;
  const MemRef t = Read(markup, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(TextOf(t), std::u16string(700, u'w') + u"\u2026");
  EXPECT_EQ(Write(t), markup);
}

struct ParameterCall {
  std::string text;
  MemRef parent;
};
std::vector<ParameterCall> gParameterCalls;
int32_t gParameterAnswer = 0;

// Records the text and parent of the call, adds a text node to the parent and returns the prepared
// answer. The node is made even when the answer is a refusal, so the reader then has a child to
// clean up. The text is taken by its length, without relying on a terminator.
int32_t RecordingInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent, MFS_StreamInOptions*) {
  gParameterCalls.push_back({std::string(static_cast<const char*>(text), static_cast<size_t>(length)), parent});
  *node = MFS_NewTextNodeA("P", 1, parent);
  return gParameterAnswer;
}

TEST_F(MFSStreamTest, ParametersGoToTheInternalizer) {
  MFS_StreamInOptions options = {RecordingInternalizer, nullptr, 9, 0, 0};
  gParameterCalls.clear();
  gParameterAnswer = 0;
  int32_t result = -1;
  // The five parameters cover the bare, counted, empty, bracketed and quoted forms. The bracketed
  // one contains a parameter of its own, which must arrive as plain text in a single call and not
  // be read as markup.
  const MemRef tree = Read("<H<%1><%3x-12><%><%[R<%2xL1>]><%'q'>>", &result, &options);
  ASSERT_EQ(result, 0);
  std::vector<std::string> texts;
  for (const ParameterCall& c : gParameterCalls) {
    texts.push_back(c.text);
    // The parent passed to the internalizer equals the finished root, so an element's node exists
    // before its children are read and is not replaced afterwards.
    EXPECT_EQ(c.parent, tree);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "-12", "", "R<%2xL1>", "q"}));
  EXPECT_EQ(Write(tree), "<H<T'P'><T'P'><T'P'><T'P'><T'P'>>");

  // A refusal stops the reading; only a template, read through its internalizer, is
  // handed over for inspection, which without a window to show it in is a log line.
  const std::string log = std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT";
  // The log may already hold lines from earlier work, so its size is noted and only what is
  // appended after it is searched.
  const size_t before = Test_ReadFile(log).size();
  gParameterAnswer = 3;
  MemRef refused = kNullMemRef;
  EXPECT_EQ(MFS_StreamIn(&refused, "<H<%9>>", &options), 3);
  EXPECT_EQ(refused, kNullMemRef);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_NE(Test_ReadFile(log).substr(before).find("Suspect corrupt templates."), std::string::npos);
  // The answer is a global shared by the tests, so it goes back to success here.
  gParameterAnswer = 0;

  // Without an internalizer a parameter becomes a null node with a warning, and no
  // dialog opens, whatever the markup came from.
  EXPECT_EQ(Write(Read("<%1>", &result)), "<0>");
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

// An internalizer that gives two texts for "2", and for "drop" takes the parent's last child
// away and stands in its place with an empty one.
int32_t ReshapingInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent, MFS_StreamInOptions*) {
  const std::string name(static_cast<const char*>(text), static_cast<size_t>(length));
  if (name == "drop") {
    // The previous child is freed while the reader is still filling the same parent. A reader that
    // remembered the last child across this call would go on with a freed node.
    MFS_DisposeSubexpression(MFS_GetLastChild(parent));
    *node = MFS_NewNode(kMFSKind_Null, parent, 0);
    return *node ? 0 : 2;
  }
  *node = MFS_NewTextNodeA("P", 1, parent);
  // Both nodes hang under the parent but only the second is returned, so the reader has to find
  // the first one through the parent's links.
  if (name == "2") *node = MFS_NewTextNodeA("Q", 1, parent);
  return *node ? 0 : 2;
}

// Elements of thousands of children keep every child in its place: runs and stacks, the
// children an internalizer adds or takes away meanwhile, and the surplus of a kind that
// lays out fewer, which goes whole.
TEST_F(MFSStreamTest, WideElementsKeepEveryChildInItsPlace) {
  std::string items;
  // Each text is its own index, so a child that is lost, doubled or moved changes the output.
  for (int i = 0; i < 6000; ++i) items += "<T'" + std::to_string(i) + "'>";
  const std::vector<std::string> kept = {"<H" + items + ">", "<VL" + items + ">"};
  for (const std::string& markup : kept) {
    int32_t result = -1;
    EXPECT_EQ(Write(Read(markup, &result)), markup);
    EXPECT_EQ(result, 0);
  }
  const struct {
    std::string in, out;
  } repaired[] = {
      {"<(" + items + ">", "<(<T'0'>>"},
      {"</" + items + ">", "</<T'0'><T'1'>>"},
      {"<SW2" + items + ">", "<SW2<T'0'>>"},
  };
  for (const auto& c : repaired) {
    const int32_t blocks = GMem_GetBlockCount();
    int32_t result = -1;
    const MemRef tree = Read(c.in, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Write(tree), c.out);
    MFS_DisposeSubexpression(tree);
    roots.erase(std::find(roots.begin(), roots.end(), tree));
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << "the surplus is freed";
  }
  // Traced through: parameter 2 adds P and Q, the first drop replaces c with a null node, the
  // second replaces d, and the third replaces the null node the second has just made. Two null
  // nodes remain between b and e.
  MFS_StreamInOptions options = {ReshapingInternalizer, nullptr, 9, 0, 0};
  int32_t result = -1;
  EXPECT_EQ(Write(Read("<H<T'a'><%2><T'b'><T'c'><%'drop'><T'd'><%'drop'><%'drop'><T'e'><%1>>", &result, &options)),
            "<H<T'a'><T'P'><T'Q'><T'b'><0><0><T'e'><T'P'>>");
  EXPECT_EQ(result, 0);
}

TEST_F(MFSStreamTest, TypefacesAreMappedBothWays) {
  // One function serves both directions, so the steps add up: typeface 2 is stored as 12 and
  // written as 22, which is 16 in hexadecimal. The weight passes unmapped. The mapper is the
  // second member of the reading options but the first of the writing options.
  const auto plusTen = [](int16_t value, const void*) { return static_cast<int16_t>(value + 10); };
  MFS_StreamInOptions in = {nullptr, plusTen, 9, 0, 0};
  const MemRef tree = Read("<SP2W2<T'x'>>", nullptr, &in);
  EXPECT_EQ(StyleNode_GetStyle(tree)->attr[kMFSStyle_Font], 12);
  MFS_StreamOutOptions out = {plusTen, nullptr, kMFS_QuoteTextWhenPossible, 9};
  EXPECT_EQ(Write(tree, 0, 0, &out), "<SP16W2<T'x'>>");
}

// Style values are written in hexadecimal, so -1 appears as its 32-bit two's complement pattern
// and must come back as -1 when read.
TEST_F(MFSStreamTest, NegativeStyleValuesWriteEightDigits) {
  const MemRef style = Own(MFS_NewNode(kMFSKind_Style, kNullMemRef, 0));
  Text("x", style);
  StyleNode_SetSingleStyle(style, kMFSStyle_Weight, -1);
  EXPECT_EQ(Write(style), "<SWFFFFFFFF<T'x'>>");
  EXPECT_EQ(StyleNode_GetStyle(Read(Write(style)))->attr[kMFSStyle_Weight], -1);
}

TEST_F(MFSStreamTest, WriterFlagsReshapeTheMarkup) {
  // Stacks become runs with a one-space text between the lines.
  EXPECT_EQ(Write(Read("<VC<T'a'><T'b'>>"), kMFS_QuoteTextWhenPossible | kMFS_ConvertVerticalsToHorizontals),
            "<H<T'a'><T1x ><T'b'>>");
  // Style nodes stand aside for their children, however many.
  const MemRef run = Own(Run(kNullMemRef));
  // This style node is built by hand because the reader would cut it down to one child, and the
  // case needs two.
  const MemRef style = MFS_NewNode(kMFSKind_Style, run, 0);
  StyleNode_SetSingleStyle(style, kMFSStyle_Weight, 2);
  Text("a", style);
  Text("b", style);
  Text("c", run);
  EXPECT_EQ(Write(run, kMFS_QuoteTextWhenPossible | kMFS_SuppressStyleOutput), "<H<T'a'><T'b'><T'c'>>");
  EXPECT_EQ(Write(style, kMFS_QuoteTextWhenPossible | kMFS_SuppressStyleOutput), "<T'a'><T'b'>");
  EXPECT_EQ(WriteWide(run, kMFS_SuppressStyleOutput), u"<H<T1xa><T1xb><T1xc>>");
  // A subtree inside a larger tree is written alone, and its links survive.
  EXPECT_EQ(Write(style), "<SW2<T'a'><T'b'>>");
  // The style's next sibling is the text c, the run's second child. Writing the style on its own
  // must neither follow that link nor leave it cut.
  EXPECT_EQ(MFS_Node(style)->nextSibling, Children(run)[1]);
  // Switches show their visible case, or an empty null element without one.
  const MemRef sw = Own(MFS_NewNode(kMFSKind_Switch, kNullMemRef, 0));
  EXPECT_EQ(Write(sw, kMFS_VisibleSwitchCaseOnly), "<0>");
  SwitchNode_AddSwitchableExpression(sw, Text("case", kNullMemRef));
  // Cases are numbered from one: 1 selects the expression just added.
  SwitchNode_SwitchVisibility(sw, 1);
  EXPECT_EQ(Write(sw, kMFS_VisibleSwitchCaseOnly | kMFS_QuoteTextWhenPossible), "<T'case'>");
}

TEST_F(MFSStreamTest, PlainTextIsUTF8WithDashesOptionallyAsHyphens) {
  // The literal is split after the dash because b is a hexadecimal digit and would otherwise be
  // taken into the escape before it.
  const MemRef tree = Read("<H<T'a\xE2\x80\x93" "b'><SW2<T' c'>>>");
  EXPECT_EQ(Write(tree, kMFS_PlainTextOutput), "a\xE2\x80\x93" "b c");
  EXPECT_EQ(Write(tree, kMFS_PlainTextOutput | kMFS_DashesAsHyphens), "a-b c");
  EXPECT_EQ(Write(Read("<H<T'a'><#>>"), kMFS_PlainTextOutput, 8), "a?");
}

// Puts a bold "X" in the place of every "@" of a text.
MemRef gReplacement = kNullMemRef;
// Returning 0 leaves the node to the normal writer; returning 1 says that the filter has written
// it and put the length in count. The replacement comes from a global because the signature has no
// room for a context of its own.
int32_t AtSignFilter(MemRef node, unsigned char** position, int32_t* count, MFS_StreamOutOptions* options) {
  if (MFS_Node(node)->kind != kMFSKind_Text) return 0;
  *count = TextNode_StreamOutTextNodeWithReplacement(node, u"@", gReplacement, position, options);
  return 1;
}

TEST_F(MFSStreamTest, FiltersWriteNodesThemselvesThroughNestedWrites) {
  gReplacement = Read("<SW2<T'X'>>");
  MFS_StreamOutOptions options = {nullptr, AtSignFilter, kMFS_QuoteTextWhenPossible, 9};
  const MemRef tree = Read("<H<T'a@b'><T'@'><T'c@'><T'none'>>");
  // A text that falls into several pieces is wrapped in a run, while a lone at sign becomes just
  // the replacement. No empty text is written before or after a sign at the edge, as the third
  // child shows.
  EXPECT_EQ(Write(tree, 0, 0, &options),
            "<H<H<T'a'><SW2<T'X'>><T'b'>><SW2<T'X'>><H<T'c'><SW2<T'X'>>><T'none'>>");
  // The replacement is written several times from one tree and must not stay attached to any place
  // it was used in.
  EXPECT_EQ(MFS_Node(gReplacement)->parent, kNullMemRef);
  options.encoding = 8;
  // A null buffer only measures. The filter runs in this pass too, and both passes must agree,
  // since the buffer is sized from the first. The count is in UTF-16 units and leaves out a
  // terminator.
  const int32_t units = MFS_StreamOut(tree, nullptr, &options);
  std::u16string wide(static_cast<size_t>(units), u'\0');
  EXPECT_EQ(MFS_StreamOut(tree, wide.data(), &options), units);
  EXPECT_EQ(wide, u"<H<H<T'a'><SW2<T'X'>><T'b'>><SW2<T'X'>><H<T'c'><SW2<T'X'>>><T'none'>>");
}

TEST_F(MFSStreamTest, NestingIsBoundedAndIterativeDisposalCopesWithWidth) {
  const auto nested = [](int depth) {
    std::string m;
    for (int i = 0; i < depth; ++i) m += "<H";
    m += "<T'x'>";
    for (int i = 0; i < depth; ++i) m += ">";
    return m;
  };
  int32_t result = -1;
  EXPECT_NE(Read(nested(100), &result), kNullMemRef);
  EXPECT_EQ(result, 0);
  // Too deep a nesting is refused with result 3 and no tree, whereas 100 levels are read normally.
  // The markup itself is well formed, so depth is the only reason for the refusal.
  EXPECT_EQ(Read(nested(100000), &result), kNullMemRef);
  EXPECT_EQ(result, 3);
  // Nested soft-break and extension elements are taken without recursion.
  std::string softBreaks = "<VL<T'a'>";
  for (int i = 0; i < 100000; ++i) softBreaks += "<F10x";
  EXPECT_EQ(Read(softBreaks + ">", &result), kNullMemRef);
  EXPECT_EQ(result, 3);
  std::string wide = "<H";
  // Breadth is not limited like depth: 20000 siblings at one level must read without complaint.
  for (int i = 0; i < 20000; ++i) wide += "<T'x'>";
  EXPECT_NE(Read(wide + ">", &result), kNullMemRef);
  EXPECT_EQ(result, 0);
}

TEST_F(MFSStreamTest, EveryTruncationFailsCleanly) {
  for (const std::string& markup : {kSample, kRich}) {
    // The loop stops one short of the full length, so every prefix is incomplete and has to give
    // result 3. It begins with the empty string.
    for (size_t n = 0; n < markup.size(); ++n) {
      const int32_t blocks = GMem_GetBlockCount();
      MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
      MemRef tree = kNullMemRef;
      const std::string prefix = markup.substr(0, n);
      EXPECT_EQ(MFS_StreamIn(&tree, prefix.c_str(), &utf8), 3) << prefix;
      // Some prefixes leave a partial tree and others leave the null reference, so disposal is
      // called in either case and has to accept null.
      MFS_DisposeSubexpression(tree);
      ASSERT_EQ(GMem_GetBlockCount(), blocks) << prefix;
    }
  }
}

// Each pass refuses one memory request, the first, then the second and so on, until a pass gets
// through the whole markup without reaching the refusal. The loop needs no other end.
TEST_F(MFSStreamTest, RefusedMemoryAtAnyPointFailsWithoutLeaking) {
  int32_t failures = 0;
  for (int32_t n = 1;; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
    MemRef tree = kNullMemRef;
    gMemStressCountdown = n;
    const int32_t result = MFS_StreamIn(&tree, kRich.c_str(), &utf8);
    // A countdown at zero means that the refusal took place. It is read before the reset on the
    // next line, and the reset comes before disposal so that no later request is affected.
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    MFS_DisposeSubexpression(tree);
    if (!failed) {
      EXPECT_EQ(result, 1);  // the parameter without internalizer
      break;
    }
    ++failures;
    // Failures inside a parallel-version region only lose that version.
    EXPECT_NE(result, 0) << n;
    ASSERT_EQ(GMem_GetBlockCount(), blocks) << n;
  }
  // If the countdown had no effect, the first pass would end the loop and the test would prove
  // nothing. This lower bound makes sure that many different points were really tried.
  EXPECT_GT(failures, 20);
}

}  // namespace
