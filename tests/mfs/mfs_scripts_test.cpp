// Super- and subscripts and fractions: layout, their own caret steps in tours, edits that
// reach into them (replacements and line breaks), templates, plain text and parentheses.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_fract_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_supersub_node.h"
#include "mfs/mfs_tour.h"
#include "mfs_fixture.h"
#include "porvane/geometry/int_rect.h"

namespace {

// LaidOut checks one node's layout over prescribed boxes, while Remove and BreakLine edit parsed
// markup and return markup, so expected trees can be written as strings.
class MFSScriptsTest : public MFSTest {
 protected:
  // A node of the kind over two null children with the metrics given, laid out alone.
  MemRef LaidOut(int32_t kind, MFSMetrics first, MFSMetrics second, MFSDrawContext* c = nullptr) {
    const MemRef node = Own(MFS_NewNode(kind, kNullMemRef, 0));
    // The metrics are written straight into the null children and the node's own layout routine is
    // called directly, so the results follow from the given boxes and not from measured text.
    MFS_Node(MFS_NewNode(kMFSKind_Null, node, 0))->metrics = first;
    MFS_Node(MFS_NewNode(kMFSKind_Null, node, 0))->metrics = second;
    MFS_KindRow(node).recalculateMetrics(node, c ? c : &context);
    return node;
  }
  // The final 1 is the token count of a part. The totals expected below add the node's own caret
  // steps to it: 1 + 1 + 2 for scripts and 1 + 1 + 3 for fractions.
  static MFSMetrics Box(int32_t width, int32_t ascent, int32_t descent) { return {width, 0, ascent, ascent, descent, 1}; }
  static MemRef Part(MemRef node, int i) { return Children(node)[static_cast<size_t>(i)]; }

  // Removes the range [left, right): the markup left (reintegrated), the markup removed and
  // where the carets ended.
  std::pair<std::string, std::string> Remove(const std::string& markup, int32_t left, int32_t right,
                                             int32_t* caret = nullptr) {
    MemRef root = Read(markup);
    // Read has registered the root in roots. It is taken out because the edit and the
    // reintegration can each put another node in its place; the final root is registered again
    // through Own.
    roots.pop_back();
    MemRef removed = kNullMemRef;
    EXPECT_EQ(MFS_ReplaceSubexpression(&root, &left, &right, &context, kNullMemRef, &removed), 1);
    if (caret) *caret = left;
    Own(MFS_ReintegrateNode(root, nullptr));
    // The braces evaluate from left to right, which matters here: roots.back() is still the
    // remaining tree when it is written, before Own adds the removed one.
    return {Write(roots.back()), Write(Own(MFS_ReintegrateNode(removed, nullptr)))};
  }
  std::string BreakLine(const std::string& markup, int32_t caret, int32_t nested, int* made = nullptr) {
    MemRef root = Read(markup);
    roots.pop_back();
    const int result = MFS_InsertLineBreakAtCaret(&root, caret, &context, nested);
    if (made) *made = result;
    return Write(Own(root));
  }
};

TEST_F(MFSScriptsTest, ScriptsRiseAndDropByTheirBaseAndOwnMetrics) {
  const struct {
    int32_t kind;
    MFSMetrics base, script;
    int32_t raise, ascent, descent;
  } cases[] = {
      {kMFSKind_Superscript, Box(10, 14, 4), Box(6, 9, 3), 6, 15, 4},   // (14 * 3) / 7
      {kMFSKind_Superscript, Box(10, 14, 4), Box(6, 5, 1), 9, 14, 4},   // tops aligned
      {kMFSKind_Superscript, Box(10, 2, 1), Box(6, 2, 2), 2, 4, 1},     // bottom kept on the baseline
      {kMFSKind_Subscript, Box(10, 12, 3), Box(6, 8, 2), -2, 12, 4},
      {kMFSKind_Subscript, Box(10, 12, 3), Box(6, 2, 1), -2, 12, 3},    // the bottoms meet
  };
  for (const auto& c : cases) {
    const MemRef node = LaidOut(c.kind, c.base, c.script);
    // Offsets grow downwards, so a raise of 6 is stored as -6. In the first case the script
    // reaches 6 + 9 = 15, above the base's 14. In the second a raise of 6 would leave its top at
    // 11, so it goes up by 14 - 5 = 9.
    EXPECT_EQ(MFS_Node(Part(node, 1))->offsetY, -c.raise) << c.kind << " " << c.script.ascent;
    EXPECT_EQ(MFS_Node(Part(node, 1))->offsetX, 10);
    EXPECT_EQ(M(node).width, 16);
    EXPECT_EQ(M(node).ascent, c.ascent);
    EXPECT_EQ(M(node).descent, c.descent);
    EXPECT_EQ(M(node).tokenCount, 4);
  }
}

TEST_F(MFSScriptsTest, FractionsCentreTheirPartsAroundABarThatFollowsTheFont) {
  const MemRef fraction = LaidOut(kMFSKind_Fraction, Box(30, 9, 3), Box(50, 9, 3));
  EXPECT_EQ(M(fraction).width, 58);  // content 50, side margins 2, gaps 2
  // Each part is centred in the full width: (58 - 30) / 2 = 14 and (58 - 50) / 2 = 4.
  EXPECT_EQ(MFS_Node(Part(fraction, 0))->offsetX, 14);
  EXPECT_EQ(MFS_Node(Part(fraction, 1))->offsetX, 4);
  // With a 1-pixel bar and a 3-pixel gap the numerator ends 3 above the reference line and
  // the denominator starts 4 below it.
  EXPECT_EQ(MFS_Node(Part(fraction, 0))->offsetY + 3, -3);
  EXPECT_EQ(MFS_Node(Part(fraction, 1))->offsetY - 9, 4);
  EXPECT_EQ(M(fraction).tokenCount, 5);
  for (const auto& [size, bar] : {std::pair{12, 1}, std::pair{24, 1}, std::pair{36, 3}}) {
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = static_cast<int16_t>(size);
    MFSDrawContext sized = MFS_MakeDrawContext(nullptr, &style);
    const MemRef f = LaidOut(kMFSKind_Fraction, Box(30, 9, 3), Box(50, 9, 3), &sized);
    EXPECT_EQ(MFS_KindData<MFSFractData>(f)->barThickness, bar) << size;
  }
}

TEST_F(MFSScriptsTest, OwnStepsCountAndPlaceTheCaret) {
  const MemRef run = Read("<H<T'y'><+<T'ab'><T'cd'>></<T'ab'><T'cd'>>>");
  Measure(run);
  const MemRef power = Part(run, 1), fraction = Part(run, 2);
  EXPECT_EQ(MFS_TokensLeftOfNode(Part(power, 1)), 4);  // y, a, b, the step after the base
  // One token for y, six for the power (two letters and a step in each part) and the fraction's
  // step before its numerator make 8. Two letters and the step at the bar then lead to 11.
  EXPECT_EQ(MFS_TokensLeftOfNode(Part(fraction, 0)), 8);
  EXPECT_EQ(MFS_TokensLeftOfNode(Part(fraction, 1)), 11);
  EXPECT_EQ(M(run).tokenCount, 14);
  const int16_t px = MFS_Node(power)->offsetX, py = MFS_Node(power)->offsetY;
  const MFSNode* script = MFS_Node(Part(power, 1));
  INT_Point top, bottom;
  MFS_GetCaretRectangle(run, &context, 3, &top, &bottom);  // after the base
  EXPECT_EQ(top.x, px + 2 * kAdvance);
  EXPECT_EQ(top.y, py - kAscent);
  MFS_GetCaretRectangle(run, &context, 6, &top, &bottom);  // after the script
  EXPECT_EQ(top.x, px + script->offsetX + script->metrics.width);
  EXPECT_EQ(bottom.y, py + script->offsetY + script->metrics.descent);
  MFS_GetCaretRectangle(run, &context, 7, &top, &bottom);  // before the fraction
  EXPECT_EQ(top.x, MFS_Node(fraction)->offsetX);
}

TEST_F(MFSScriptsTest, AnEmptiedExponentLeavesTheBaseAlone) {
  EXPECT_EQ(Remove("<H<T'y'><+<T'x'><T'2'>>>", 3, 4), (std::pair<std::string, std::string>{"<T'yx'>", "<T'2'>"}));
  EXPECT_EQ(Write(Own(MFS_ReintegrateNode(Read("<-<T'x'><0>>"), nullptr))), "<T'x'>");
  // At this point roots ends with the subscript from Read followed by the base from Own, so the
  // stale entry is the second from the end.
  roots.erase(roots.end() - 2);  // the read root became the base
}

TEST_F(MFSScriptsTest, RemovingAcrossBaseAndScriptKeepsTheShapeOfWhatWasRemoved) {
  // The tokens are y, a, b, the step after the base, c, d and the step after the script, so [2, 5)
  // takes b, the step and c.
  EXPECT_EQ(Remove("<H<T'y'><+<T'ab'><T'cd'>>>", 2, 5),
            (std::pair<std::string, std::string>{"<H<T'y'><+<T'a'><T'd'>>>", "<+<T'b'><T'c'>>"}));
}

TEST_F(MFSScriptsTest, RemovingAcrossTheBarTakesTheFractionApart) {
  int32_t caret = -1;
  // The tokens are y, the step before the numerator, a, b, the step at the bar, c, d and a last
  // step, so [3, 6) takes b, the bar's step and c. Losing that step dissolves the fraction, and
  // what is left joins y in one text.
  EXPECT_EQ(Remove("<H<T'y'></<T'ab'><T'cd'>>>", 3, 6, &caret),
            (std::pair<std::string, std::string>{"<T'yad'>", "</<T'b'><T'c'>>"}));
  EXPECT_EQ(caret, 2) << "after y and a: the fraction's own step before a is gone";
  // Taking the root apart makes a new root; an untouched part is collected as "?".
  EXPECT_EQ(Remove("</<T'ab'><T'c'>>", 3, 4),
            (std::pair<std::string, std::string>{"<T'abc'>", "</<T'?'><T'?'>>"}));
  // Inside one part the fraction stays whole.
  EXPECT_EQ(Remove("</<T'ab'><T'c'>>", 1, 2),
            (std::pair<std::string, std::string>{"</<T'b'><T'c'>>", "<T'a'>"}));
}

TEST_F(MFSScriptsTest, LineBreaksInsidePartsMakeStacksThatStayInside) {
  const char* power = "<H<T'y'><+<T'ab'><T'cd'>>>";
  const char* fraction = "<H<T'y'></<T'ab'><T'cd'>>>";
  // The new stack's alignment depends on the part: left in a script, right in a base, so that its
  // lines end next to the script, and centred in a fraction.
  EXPECT_EQ(BreakLine(power, 5, 1), "<H<T'y'><+<T'ab'><VL<T'c'><T'd'>>>>");
  EXPECT_EQ(BreakLine(power, 2, 1), "<H<T'y'><+<VR<T'a'><T'b'>><T'cd'>>>");
  EXPECT_EQ(BreakLine(power, 3, 1), "<H<T'y'><+<VR<T'ab'><0>><T'cd'>>>");
  EXPECT_EQ(BreakLine(fraction, 3, 1), "<H<T'y'></<VC<T'a'><T'b'>><T'cd'>>>");
  EXPECT_EQ(BreakLine(fraction, 4, 1), "<H<T'y'></<VC<T'ab'><0>><T'cd'>>>");
  EXPECT_EQ(BreakLine(fraction, 6, 1), "<H<T'y'></<T'ab'><VC<T'c'><T'd'>>>>");
  // Before the fraction the break goes around it, whatever the flag.
  EXPECT_EQ(BreakLine(fraction, 1, 0), "<VL<T'y'></<T'ab'><T'cd'>>>");
  // Starts at -1 so that the 0 below is known to come from the call. With nested 0 a caret inside
  // a part gets no break, and the markup stays as it was.
  int made = -1;
  EXPECT_EQ(BreakLine(power, 5, 0, &made), power);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(BreakLine(fraction, 3, 0, &made), fraction);
  EXPECT_EQ(made, 0);
}

TEST_F(MFSScriptsTest, PlainTextParenthesesAndTemplates) {
  EXPECT_EQ(Write(Read("<+<T'x'><T'2'>>"), kMFS_PlainTextOutput), "(x^2)");
  EXPECT_EQ(Write(Read("<-<T'x'><T'1'>>"), kMFS_PlainTextOutput), "x[1]");
  EXPECT_EQ(Write(Read("</<T'a'><T'b'>>"), kMFS_PlainTextOutput), "(a/b)");
  // The plus sign counts in the base of a superscript, but not in a subscript's script or in a
  // numerator.
  EXPECT_EQ(MFS_RequiresMathParenthesization(Read("<+<H<T'a'><T'+'><T'b'>><T'2'>>")), 1);
  EXPECT_EQ(MFS_RequiresMathParenthesization(Read("<-<T'x'><T'i+1'>>")), 0);
  EXPECT_EQ(MFS_RequiresMathParenthesization(Read("</<T'a+b'><T'c'>>")), 0);
  for (const int32_t kind : {kMFSKind_Fraction, kMFSKind_Superscript, kMFSKind_Subscript}) {
    MemRef first = kNullMemRef, second = kNullMemRef, target = kNullMemRef;
    // The factory returns the whole node and reports its parts through the pointers. The whole
    // alone is registered, as the parts belong to it as children.
    const MemRef made = Own(gMFSNodeCatalog[kind].templateFactory(&first, &second, &target));
    ASSERT_NE(made, kNullMemRef);
    EXPECT_EQ(MFS_Node(made)->kind, kind);
    EXPECT_EQ(Children(made), (std::vector<MemRef>{first, second}));
    EXPECT_EQ(target, first);
    EXPECT_EQ(TextOf(second), u"?");
  }
}

}  // namespace
