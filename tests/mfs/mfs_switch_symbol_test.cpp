// Switch nodes (alternative cases, one visible) and symbol nodes (codes of the symbol
// typeface and the marks the notation draws itself).
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs_fixture.h"
#include "porvane/memory/gmem.h"
#include "support/core_fixture.h"

namespace {

using MFSSwitchTest = MFSTest;
using MFSSymbolTest = MFSTest;

// Every parameter becomes a text of its own characters.
int32_t TextInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent, MFS_StreamInOptions*) {
  *node = MFS_NewTextNodeA(static_cast<const char*>(text), length, parent);
  // A null node means that the text could not be made. It is reported to the reader as a nonzero
  // result, so that the read fails instead of going on without the parameter.
  return *node ? 0 : 2;
}

// Starts from -1, which is not a case number, so a call that wrote nothing cannot pass for 0, the
// value for no visible case.
int32_t Visible(MemRef sw) {
  int32_t n = -1;
  SwitchNode_GetVisibleCase(sw, &n);
  return n;
}

// Counts the slots of the case array, used or not, unlike SwitchNode_NumCases, which counts the
// cases.
int32_t Capacity(MemRef sw) { return MFS_KindData<MFSSwitchData>(sw)->capacity; }

TEST_F(MFSSwitchTest, MarkupCarriesTheVisibleCaseTheTagAndEveryCase) {
  MFS_StreamInOptions options = {TextInternalizer, nullptr, 9, 0, 0};
  int32_t result = -1;
  // The markup inside <%U> is not parsed as a node: its characters go to TextInternalizer, and the
  // text made from them becomes case 1.
  const MemRef one = Read("<?1<%U>>", &result, &options);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(SwitchNode_NumCases(one), 1);
  EXPECT_EQ(Visible(one), 1);
  EXPECT_EQ(TextOf(getSwitchedChild(one)), u"U");

  const struct {
    const char* markup;
    int32_t visible;
    int32_t tag;
  } cases[] = {
      {"<?2<T'a'><T'b'><T'c'>>", 2, 0},
      {"<?>", 0, 0},
      {"<?1x5<T'a'>>", 1, 5},
      {"<?x1F<T'a'><T'b'>>", 0, 31},
      {"<?1<H<T'='><?1<T'nested'>>>>", 1, 0},
  };
  // The visible case comes first, then x and the tag, both hexadecimal: x1F is 31. Either may be
  // missing and then reads as 0. Each markup must be written back exactly, and reading that output
  // again must give the same switch in the wide form too.
  for (const auto& c : cases) {
    const MemRef sw = Read(c.markup, &result);
    ASSERT_EQ(result, 0) << c.markup;
    EXPECT_EQ(Visible(sw), c.visible) << c.markup;
    EXPECT_EQ(MFS_Node(sw)->identifier, c.tag) << c.markup;
    EXPECT_EQ(Write(sw), c.markup);
    const MemRef again = Read(Write(sw));
    EXPECT_EQ(Visible(again), c.visible) << c.markup;
    EXPECT_EQ(WriteWide(again), WriteWide(sw)) << c.markup;
  }
}

TEST_F(MFSSwitchTest, AVisibleCaseBeyondTheCasesOrABadCaseIsASyntaxError) {
  // The numbers reach past the cases present, by one or by far; FFFFFFFF and 80000000 would be
  // negative as signed 32-bit values. The last two fail after a case has already been read,
  // through an unknown node and a missing bracket.
  for (const char* markup : {"<?2<T'a'>>", "<?1>", "<?FFFFFFFF>", "<?80000000<T'a'>>", "<?1<T'a'><Q>>", "<?1<T'a'>"}) {
    const int32_t blocks = GMem_GetBlockCount();
    int32_t result = -1;
    EXPECT_EQ(Read(markup, &result), kNullMemRef) << markup;
    EXPECT_EQ(result, 3) << markup;
    // No block may remain from a failed read, which includes the cases built before the error was
    // met.
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << markup;
  }
}

TEST_F(MFSSwitchTest, TheCaseArrayGrowsByFiveOnceThenDoublesSoManyCasesReadInLinearTime) {
  const MemRef sw = Own(MFS_NewNode(kMFSKind_Switch, kNullMemRef, 0));
  for (int32_t i = 1; i <= 11; ++i) {
    EXPECT_EQ(SwitchNode_AddSwitchableExpression(sw, MFS_NewNode(kMFSKind_Null, kNullMemRef, 0)), i);
    // The sixth case finds five slots full and takes the array to 10, and the eleventh takes it to
    // 20. The numbers handed back start at 1, so 0 stays free to mean that no case is visible.
    const int32_t expected = i <= 5 ? 5 : i <= 10 ? 10 : 20;
    EXPECT_EQ(Capacity(sw), expected) << i;
  }
  EXPECT_EQ(Visible(sw), 0) << "adding a case shows nothing";

  // 186A0 is 100000 in hexadecimal, so the last case is the visible one and its number can only be
  // checked once all have been read. Growing by a fixed step would copy the array thousands of
  // times here; doubling keeps the total copying proportional to the number of cases.
  std::string many = "<?186A0";
  for (int32_t i = 0; i < 100000; ++i) many += "<0>";
  int32_t result = -1;
  const MemRef big = Read(many + ">", &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(SwitchNode_NumCases(big), 100000);
  EXPECT_EQ(Visible(big), 100000);
}

TEST_F(MFSSwitchTest, OnlyTheVisibleCaseMeasuresDrawsExportsAndDecidesParentheses) {
  const MemRef run = Read("<H<T'ab'><?2<T'+'><T'xyz'><#>>>");
  const MemRef sw = Children(run)[1];
  Measure(run);
  EXPECT_EQ(M(sw).width, 3 * kAdvance);
  // A switch is one token whatever it shows, even the three characters of "xyz". The run therefore
  // has 3: two for the characters of "ab" and one for the switch.
  EXPECT_EQ(M(sw).tokenCount, 1);
  EXPECT_EQ(M(run).tokenCount, 3);
  EXPECT_EQ(Write(run, kMFS_PlainTextOutput), "abxyz");
  EXPECT_EQ(Write(run, kMFS_VisibleSwitchCaseOnly | kMFS_QuoteTextWhenPossible), "<H<T'ab'><T'xyz'>>");
  EXPECT_EQ(MFS_RequiresMathParenthesization(sw), 0);
  // The answer follows the visible case: "xyz" needs no parentheses, but the "+" shown from here
  // on does.
  SwitchNode_SwitchVisibility(sw, 1);
  EXPECT_EQ(MFS_RequiresMathParenthesization(sw), 1) << "a lone + needs them";

  fonts.Clear();
  MFS_Render(run, &context, nullptr);
  ASSERT_EQ(fonts.drawn.size(), 2u);
  EXPECT_EQ(fonts.drawn[1].text, u"+");
  // The sign starts right after the two characters of "ab". The hidden "xyz" takes no room and is
  // not among the two texts drawn.
  EXPECT_EQ(fonts.drawn[1].x, 2 * kAdvance);

  // Hiding every case leaves an empty box that still counts as one token.
  SwitchNode_SwitchVisibility(sw, 0);
  Measure(run);
  EXPECT_EQ(M(sw).width, 0);
  EXPECT_EQ(M(sw).ascent, 0);
  EXPECT_EQ(M(sw).tokenCount, 1);
  // Markup must hold a node in every place, so a switch that shows nothing is written as a null
  // node. Plain text has no such need and gets nothing.
  EXPECT_EQ(Write(sw, kMFS_VisibleSwitchCaseOnly), "<0>");
  EXPECT_EQ(Write(sw, kMFS_PlainTextOutput), "");
}

TEST_F(MFSSwitchTest, ACaseChangedInPlaceIsMeasuredAgainOnlyWhenPropagated) {
  const MemRef run = Read("<H<?1<T'ab'><T'c'>>>");
  const MemRef sw = Children(run)[0];
  Measure(run);
  // Changing a case in place marks only that case's own tree. The run above learns of it through
  // SwitchNode_PropagateCaseDirtiness, which passes the mark on for the visible case and does
  // nothing for a hidden one, as that cannot change the layout.
  MetaTextNode_SetCStringA(SwitchNode_GetCase(sw, 2), "longer");
  EXPECT_EQ(State(run), kMFSMetricsClean) << "a hidden case's marks stop at its root";
  SwitchNode_PropagateCaseDirtiness(sw, 2);
  EXPECT_EQ(State(run), kMFSMetricsClean);
  MetaTextNode_SetCStringA(SwitchNode_GetCase(sw, 1), "abcd");
  // Without this call the run would stay clean and keep its old width of two units for a text that
  // now has four.
  SwitchNode_PropagateCaseDirtiness(sw, 1);
  EXPECT_NE(State(run), kMFSMetricsClean);
  Measure(run);
  EXPECT_EQ(M(run).width, 4 * kAdvance);
}

TEST_F(MFSSwitchTest, DeletingACaseHidesAllAndBadNumbersAreFatal) {
  // Covers a case before, at and after the visible one. The visible number is reset to 0 each time
  // and is not moved to follow its case, so a caller that wants one shown must choose it again.
  for (int32_t deleted = 1; deleted <= 3; ++deleted) {
    const MemRef sw = Read("<?2<T'a'><T'b'><T'c'>>");
    SwitchNode_DeleteCase(sw, deleted);
    EXPECT_EQ(SwitchNode_NumCases(sw), 2);
    EXPECT_EQ(Visible(sw), 0) << deleted;
  }
  const MemRef sw = Read("<?1<T'a'>>");
  // EXPECT_EXIT runs its statement in a child process, so the fatal exit does not end the test and
  // sw is still intact for the next check.
  EXPECT_EXIT(SwitchNode_DeleteCase(sw, 2), ::testing::ExitedWithCode(1), "called on invalid case");
  EXPECT_EXIT(SwitchNode_SwitchVisibility(sw, 2), ::testing::ExitedWithCode(1), "called on unregistered case");
  EXPECT_EXIT(SwitchNode_NumCases(Children(Read("<H<T'a'>>"))[0]), ::testing::ExitedWithCode(1), "non-switch node");
}

TEST_F(MFSSwitchTest, DuplicatesCopyEveryCaseOrFailWithoutShowingAny) {
  const MemRef sw = Read("<?2x7<T'a'><SW2<T'b'>><T'c'>>");
  const MemRef copy = Own(MFS_DuplicateFullSubexpression(sw));
  EXPECT_EQ(Write(copy), Write(sw));
  EXPECT_NE(SwitchNode_GetCase(copy, 2), SwitchNode_GetCase(sw, 2));
  // Makes the first allocation fail, then the second and so on, until a copy gets through before
  // its countdown runs out. Every point at which duplication can run out of memory is visited
  // without knowing how many there are.
  for (int32_t n = 1;; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    gMemStressCountdown = n;
    const MemRef attempt = MFS_DuplicateFullSubexpression(sw);
    // A countdown that reached zero means the planned failure happened. It is read before the
    // reset below, which also keeps a leftover count from failing an allocation in the writer or
    // in a later test.
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!failed) {
      EXPECT_EQ(Write(attempt), Write(sw));
      MFS_DisposeSubexpression(attempt);
      break;
    }
    EXPECT_EQ(attempt, kNullMemRef) << n;
    // A failed attempt must give back everything it had allocated, including cases already copied.
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
  }
}

TEST_F(MFSSymbolTest, MarkupIsTheHexadecimalCode) {
  int32_t result = -1;
  const MemRef theta = Read("<!71>", &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(SymbolNode_GetSymbol(theta), 113);
  EXPECT_EQ(Write(theta), "<!71>");
  // Lower-case digits are read, but the code is written in capitals, so markup does not always
  // come back character for character.
  EXPECT_EQ(Write(Read("<!d7>")), "<!D7>");
  EXPECT_EQ(SymbolNode_GetSymbol(Read("<!100>")), kMFSSymbol_Circle);
  EXPECT_EQ(Write(Read("<!FFFFFFFF>")), "<!FFFFFFFF>") << "any code reads back";
  EXPECT_EQ(Write(Read("<!>")), "<!>");
}

TEST_F(MFSSymbolTest, PlainTextComesFromTheTablesThenUnicode) {
  const struct {
    int32_t code;
    const char* text;
    const char* ascii;
  } cases[] = {
      {113, "\xCE\xB8", "theta"},              // table 20 spells it; table 26 leaves it to Unicode
      {112, "\xCF\x80", "pi"},
      {257, "\xE2\x88\xA5", "Parallel "},
      {258, "\xE2\x96\xB3", "Triangle "},
      {259, "-", "-"},
      {256, "Circle ", "Circle "},
      {32, " ", " "},
      {97, "\xCE\xB1", "\xCE\xB1"},
      {43, "?", "?"},                          // a code with no equivalent
      {300, "?", "?"},
      {0, "", ""},
  };
  // Each code is written twice, with and without the flag for ASCII names. The flag changes 113
  // from the UTF-8 character to "theta", but 97 has no spelled name and stays a character either
  // way. Code 0 writes nothing, whereas a code without an equivalent writes a question mark.
  for (const auto& c : cases) {
    const MemRef symbol = Own(MFS_NewSymbolNode(c.code, kNullMemRef));
    EXPECT_EQ(Write(symbol, kMFS_PlainTextOutput), c.text) << c.code;
    EXPECT_EQ(Write(symbol, kMFS_PlainTextOutput | kMFS_AsciiSymbolNames), c.ascii) << c.code;
  }
  EXPECT_EQ(Write(Read("<!103>"), kMFS_PlainTextOutput | kMFS_DashesAsHyphens), "-");
}

TEST_F(MFSSymbolTest, SymbolsThatStandAloneLikeAVariableNeedNoParentheses) {
  for (int32_t code : {63, 97, 98, 101, 103, 106, 112, 113, 165, 176, 208})
    EXPECT_EQ(MFS_RequiresMathParenthesization(Own(MFS_NewSymbolNode(code, kNullMemRef))), 0) << code;
  for (int32_t code : {43, 45, 215, 256, 259})
    EXPECT_EQ(MFS_RequiresMathParenthesization(Own(MFS_NewSymbolNode(code, kNullMemRef))), 1) << code;
}

TEST_F(MFSSymbolTest, MetricsFollowTheRunningFontAndItsSlantAndOverbar) {
  // Sizes 26 and 42 of the double have ascents 20 and 32.
  for (const auto& [size, ascent, width] : {std::tuple{26, 20, 10}, std::tuple{42, 32, 18}}) {
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = static_cast<int16_t>(size);
    MFSDrawContext big = MFS_MakeDrawContext(nullptr, &style);
    const MemRef bar = Own(MFS_NewSymbolNode(kMFSSymbol_MinusBar, kNullMemRef));
    MFS_RecalculateMetrics(bar, &big);
    EXPECT_EQ(M(bar).ascent, ascent);
    EXPECT_EQ(M(bar).width, width) << size;
    int32_t special = 0;
    // The result tells whether the code is one of the marks with a width rule of its own. The
    // triangle is, and is as wide as the ascent; 112 belongs to the typeface, gives 0 and must be
    // measured with the font.
    EXPECT_EQ(MFS_GetSpecialSymbolWidth(&big, kMFSSymbol_Triangle, ascent, 0, &special), 1);
    EXPECT_EQ(special, ascent);
    EXPECT_EQ(MFS_GetSpecialSymbolWidth(&big, 112, ascent, 0, &special), 0);
  }
  const MemRef parallel = Own(MFS_NewSymbolNode(kMFSSymbol_Parallel, kNullMemRef));
  Measure(parallel);
  EXPECT_EQ(M(parallel).width, kAscent * 7 / 8);

  const MemRef slanted = Read("<SS2O2<!70>>");
  Measure(slanted);
  const MFSMetrics& m = M(Children(slanted)[0]);
  EXPECT_EQ(m.overhang, kAscent / 8 + 1);
  // The overbar raises the ascent, but the align height stays that of the bare symbol, so the two
  // must not be used for one another. The overhang comes from the slant alone.
  EXPECT_EQ(m.alignHeight, kAscent);
  EXPECT_GT(m.ascent, kAscent) << "the overbar sits above the symbol";
  EXPECT_EQ(m.tokenCount, 1);
}

TEST_F(MFSSymbolTest, DrawnMarksScaleWithTheAscent) {
  MFSSpecialSymbolShape shape;
  ASSERT_EQ(MFS_GetSpecialSymbolShape(kMFSSymbol_Triangle, 100, 50, 32, 8, &shape), 1);
  EXPECT_EQ(shape.thickness, 3);
  // e = 23; left + right would be odd, so the base runs from left to left + 22.
  EXPECT_EQ(shape.triangle[2].x, 103);
  EXPECT_EQ(shape.triangle[0].x, 125);
  EXPECT_EQ(shape.triangle[0].y, 48);
  // The apex is midway between the base corners, (103 + 125) / 2 = 114, and lies e above the base:
  // 48 - 23 = 25. An odd sum would have no whole middle, which is why the base was shortened.
  EXPECT_EQ(shape.triangle[1].x, 114);
  EXPECT_EQ(shape.triangle[1].y, 25);

  ASSERT_EQ(MFS_GetSpecialSymbolShape(kMFSSymbol_Circle, 100, 50, 32, 8, &shape), 1);
  // The dot's left edge is 116 - 3 = 113 and its lower edge is 37 + 3 = 40. The ring shares the
  // centre, so its left edge is 116 - 13 = 103.
  EXPECT_EQ(shape.disc[0], 113);  // centre (116, 37), a dot of radius 3
  EXPECT_EQ(shape.disc[3], 40);
  EXPECT_EQ(shape.ring[0], 103);  // radius 13
  EXPECT_EQ(shape.ring[2], 128);

  ASSERT_EQ(MFS_GetSpecialSymbolShape(kMFSSymbol_MinusBar, 100, 50, 32, 8, &shape), 1);
  EXPECT_EQ(shape.bar[0], 101);
  EXPECT_EQ(shape.bar[2], 117);
  // 16 - 2.25 - 1.5 is 12.25, floored to 12, so the top is 50 - 12 = 38. Adding the thickness of 3
  // gives the lower edge, 41.
  EXPECT_EQ(shape.bar[1], 38);  // 50 - floor(16 - 2.25 - 1.5)
  EXPECT_EQ(shape.bar[3], 41);

  EXPECT_EQ(MFS_GetSpecialSymbolShape(kMFSSymbol_Parallel, 100, 50, 32, 8, &shape), 0);
  EXPECT_EQ(MFS_DrawSpecialSymbol(&context, 0, 0, 112, 9, 3), 0) << "the platform draws the others";
}

TEST_F(MFSSymbolTest, UnmappableCodesMeasureAsAQuestionMarkAndAreLoggedOnce) {
  // 12C is 300 and occurs twice; 12D is 301. All three take a question mark's width, but the log
  // gets one line for each code and not for each symbol.
  const MemRef run = Read("<H<!12C><!12C><!12D>>");
  Measure(run);
  EXPECT_EQ(M(run).width, 3 * kAdvance);
  const std::string log = Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT");
  const auto count = [&log](const std::string& what) {
    size_t n = 0;
    // Moves on by one character after each match, so a repeated message is counted wherever it
    // stands in the log.
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("unmappable MFS_Symbol 300"), 1u);
  EXPECT_EQ(count("unmappable MFS_Symbol 301"), 1u);
}

}  // namespace
