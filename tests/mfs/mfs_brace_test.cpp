// Bracket nodes: how their signs are measured and drawn, their caret positions and tour
// actions, the unwrapping of brackets by a replacement, line breaks inside them, their
// plain text and templates, and the overbar markup read as a style.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style_node.h"
#include "mfs_fixture.h"

namespace {

// Renders a rectangle as "left,top,right,bottom", so one comparison covers all four edges and a
// failing test prints the coordinates.
std::string Box(const INT_Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class MFSBraceTest : public MFSEditTest {
 protected:
  // Reads the node's kind data as bracket data. The tests below pass it bracket nodes only, since
  // other kinds keep different data.
  static const MFSBraceData* Data(MemRef node) { return MFS_KindData<MFSBraceData>(node); }
};

TEST_F(MFSBraceTest, ParenthesesAroundOneTextLineAreTheFontsCharacters) {
  const MemRef parens = Read("<(<T'xy'>>");
  Measure(parens);
  EXPECT_EQ(Data(parens)->drawMode, kBraceDraw_Characters);
  // Two letters and two signs each take one advance, so the contents start at kAdvance and the
  // closing sign stands at 3 * kAdvance.
  EXPECT_EQ(M(parens).width, 2 * kAdvance + 2 * kAdvance);
  EXPECT_EQ(M(parens).ascent, kAscent);
  EXPECT_EQ(M(parens).descent, kDescent);
  EXPECT_EQ(MFS_Node(MFS_Node(parens)->firstChild)->offsetX, kAdvance);
  fonts.Clear();
  MFS_Render(parens, &context, nullptr);
  // The contents are drawn before the signs, so entry 0 is the text and entries 1 and 2 are the
  // signs.
  ASSERT_EQ(fonts.drawn.size(), 3u);
  EXPECT_EQ(fonts.drawn[1].text, u"(");
  EXPECT_EQ(fonts.drawn[1].x, 0);
  EXPECT_EQ(fonts.drawn[2].text, u")");
  EXPECT_EQ(fonts.drawn[2].x, 3 * kAdvance);
  EXPECT_TRUE(fonts.drawnGlyphs.empty());
}

TEST_F(MFSBraceTest, ParenthesesAroundAFractionStretchGlyphsAndGrowEvenly) {
  const MemRef parens = Read("<(</<T'a'><T'b'>>>");
  Measure(parens);
  const MFSMetrics inside = M(MFS_Node(parens)->firstChild);
  const int32_t h = inside.ascent + inside.descent;
  EXPECT_EQ(Data(parens)->drawMode, kBraceDraw_StretchedGlyphs);
  // Both signs are measured as one pair, asked for by the opening character and the height of the
  // contents.
  ASSERT_EQ(fonts.measuredGlyphs.size(), 1u);
  EXPECT_EQ(fonts.measuredGlyphs[0].left, '(');
  EXPECT_EQ(fonts.measuredGlyphs[0].height, h);
  // The double's glyphs reach 2 pixels beyond the contents at either end.
  EXPECT_EQ(M(parens).ascent, inside.ascent + 2);
  EXPECT_EQ(M(parens).descent, inside.descent + 2);
  EXPECT_EQ(M(parens).width, inside.width + 2 * kAdvance);
  fonts.Clear();
  MFS_Render(parens, &context, nullptr);
  ASSERT_EQ(fonts.drawnGlyphs.size(), 1u);
  const MFSMeasuringDouble::BraceGlyphs& g = fonts.drawnGlyphs[0];
  EXPECT_EQ(g.height, h);
  // The pair is also drawn in one call: x places the opening sign, and distance is the step from
  // there to the closing sign, past one sign and the contents.
  EXPECT_EQ(g.distance, kAdvance + inside.width);
  EXPECT_EQ(g.x, 0);
  // y is a base line, not a top edge: it starts from the top of the node and goes down by the part
  // of the glyph above its base line. With h = 24 the node is 28 tall and the base line lies 24 -
  // 6 + 2 = 20 below its top, leaving 8 beneath.
  EXPECT_EQ(g.y, -M(parens).ascent + (h - h / 4 + 2)) << "the glyphs' base line";
  EXPECT_EQ(fonts.colorDepth, 0);
}

TEST_F(MFSBraceTest, BarsAndRadicalsAreDrawnByHandEvenAroundPlainText) {
  // Contents 12 tall: thickness 1, sign 14 tall, strokes 1.
  const MemRef bars = Read("<|<T'x'>>");
  Measure(bars);
  EXPECT_EQ(Data(bars)->drawMode, kBraceDraw_ByHand);
  // Each bar takes 5 pixels: a stroke of 1 with a gap of 2 on either side.
  EXPECT_EQ(M(bars).width, kAdvance + 2 * (1 + 2 + 2));
  EXPECT_EQ(M(bars).ascent, kAscent + 2);
  EXPECT_EQ(M(bars).descent, kDescent + 2);
  fonts.Clear();
  MFS_Render(bars, &context, nullptr);
  ASSERT_EQ(fonts.colorFills.size(), 2u);
  // The first stroke fills 2 to 3 and the contents begin at 5. The second starts at 13, after 6
  // pixels of contents and another gap of 2. Both run from -10 to 4, which is 14 pixels inside a
  // node 16 tall.
  EXPECT_EQ(Box(fonts.colorFills[0]), "2,-10,3,4");
  EXPECT_EQ(Box(fonts.colorFills[1]), "13,-10,14,4");
  EXPECT_EQ(fonts.colorDepth, 0);

  // The radical: its ascent adds the thickness twice and the serif height; its descent is
  // its contents'.
  for (const char* markup : {"<R<T'x'>>", "<R</<T'a'><T'b'>>>"}) {
    // The same formulas must hold for plain text and for a fraction, because a radical is drawn by
    // hand whatever it contains.
    const MemRef radical = Read(markup);
    Measure(radical);
    const MFSMetrics inside = M(MFS_Node(radical)->firstChild);
    const MFSBraceData* b = Data(radical);
    EXPECT_EQ(b->drawMode, kBraceDraw_ByHand);
    EXPECT_EQ(M(radical).descent, inside.descent) << markup;
    EXPECT_EQ(M(radical).ascent, inside.ascent + 2 * b->thickness + b->stroke[1]) << markup;
    // The side width counts once, as there is a sign on the left only, yet the gaps count twice,
    // as if both sides had one.
    EXPECT_EQ(M(radical).width, inside.width + b->sideWidth + 2 * (b->leftGap + b->rightGap)) << markup;
  }
  fonts.Clear();
  MFS_Render(Read("<R<T'x'>>"), &context, nullptr);
  EXPECT_TRUE(fonts.drawnGlyphs.empty());
  EXPECT_EQ(fonts.drawn.size(), 1u) << "only the contents";
}

TEST_F(MFSBraceTest, ASelectedSignHighlightsBothSignsAndCaretsStandAtTheSigns) {
  Start("<H<T'a'><(<T'bc'>>>");
  // The brackets follow one letter, and their own width is two signs plus two letters.
  const int32_t x0 = kAdvance, width = 4 * kAdvance;
  // Carets run 0 before a, 1 before "(", 2 before b, 3 between b and c, 4 before ")" and 5 after
  // it. The range 1 to 2 therefore covers the opening sign alone, but the closing sign must light
  // up as well.
  MFS_RenderSelectFullExpression(root_, &context, 1, 2, 0);
  ASSERT_EQ(fonts.selectionFills.size(), 2u);
  EXPECT_EQ(Box(fonts.selectionFills[0]), Box({static_cast<INT_Coord>(x0), -kAscent,
                                                static_cast<INT_Coord>(x0 + kAdvance), kDescent}));
  EXPECT_EQ(fonts.selectionFills[1].left, x0 + width - kAdvance);
  EXPECT_EQ(fonts.selectionFills[1].right, x0 + width);
  const struct {
    int32_t caret;
    int32_t x;
  } carets[] = {{1, x0}, {2, x0 + kAdvance}, {4, x0 + width - kAdvance}, {5, x0 + width}};
  for (const auto& c : carets) {
    INT_Point top{}, bottom{};
    MFS_GetCaretRectangle(root_, &context, c.caret, &top, &bottom);
    EXPECT_EQ(top.x, c.x) << c.caret;
    EXPECT_EQ(top.y, -kAscent) << c.caret;
    EXPECT_EQ(bottom.y, kDescent) << c.caret;
  }
  // Starting from -1, which is no caret position, shows that both ends really get written.
  int32_t left = -1, right = -1;
  MFS_GetWordRangeAtCaret(root_, &context, 1, &left, &right, 0);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 5) << "a double click on a sign takes the whole brackets";
}

TEST_F(MFSBraceTest, ASplitAtTheOpeningSignHappensInside) {
  Start("<H<T'a'><(<T'bc'>>>");
  MemRef node = kNullMemRef;
  int32_t atLeftEdge = -1;
  // Caret 1 lies between a and "(", but the split steps over the sign and returns caret 2. The
  // text inside stays whole, with the flag telling that the caret is at its left edge.
  EXPECT_EQ(SplitAtCaret(&root_, 1, &context, &node, &atLeftEdge), 2);
  EXPECT_EQ(TextOf(node), u"bc");
  EXPECT_EQ(atLeftEdge, 1);
}

TEST_F(MFSBraceTest, ReplacementsThatTakeASignTakeBothSigns) {
  // a (b c) d: "(" at 1, b and c at 2 and 3, ")" at 4, d at 5.
  const struct {
    int32_t left, right;
    const char* out;
    const char* removed;
    int32_t caret;
  } cases[] = {
      {1, 5, "<T'ad'>", "<(<T'bc'>>", 1},                // before "(" to after ")"
      {3, 5, "<T'abd'>", "<(<T'c'>>", 2},                // inside to after ")": one left
      {1, 3, "<T'acd'>", "<(<T'b'>>", 1},                // before "(" to inside
      {4, 5, "<T'abcd'>", "<(<0>>", 3},                  // ")" alone
      {2, 4, "<H<T'a'><(<0>><T'd'>>", "<T'bc'>", 2},     // the contents alone
  };
  // When the range takes a sign, the brackets leave the tree, contents outside the range move up
  // into the row, and the removed piece gets brackets around whatever was taken. Start runs for
  // each case because a replacement edits the tree in place.
  for (const auto& c : cases) {
    Start("<H<T'a'><(<T'bc'>><T'd'>>");
    int32_t left = c.left, right = c.right;
    MemRef removed = kNullMemRef;
    ASSERT_EQ(MFS_ReplaceSubexpression(&root_, &left, &right, &context, kNullMemRef, &removed), 1) << c.left;
    EXPECT_EQ(Tree(), c.out) << c.left << "-" << c.right;
    EXPECT_EQ(Write(removed), c.removed) << c.left << "-" << c.right;
    // The left end comes back as the caret in the new tree. For 3 to 5 it drops from 3 to 2, since
    // the "(" before it is gone; for 2 to 4 the brackets stay and so does the caret.
    EXPECT_EQ(left, c.caret) << c.left << "-" << c.right;
    // A removed piece that was asked for belongs to the caller, who has to dispose of it.
    MFS_DisposeSubexpression(removed);
    Finish();
  }
  // Radicals have no closing sign to take.
  Start("<H<T'a'><R<T'bc'>><T'd'>>");
  // The same range as the second case above, which unwrapped the parentheses. Here it takes only
  // c, the radical stays, and the caret remains at 3.
  int32_t left = 3, right = 5;
  ASSERT_EQ(MFS_ReplaceSubexpression(&root_, &left, &right, &context, kNullMemRef, nullptr), 1);
  EXPECT_EQ(Tree(), "<H<T'a'><R<T'b'>><T'd'>>");
  EXPECT_EQ(left, 3);
}

TEST_F(MFSBraceTest, EnterInsideBracketsNeedsBreaksInsideFields) {
  const struct {
    int32_t caret;
    int32_t insideFields;
    int result;
    const char* out;
  } cases[] = {
      {3, 0, 0, "<H<T'a'><(<T'bc'>>>"},
      {3, 1, 1, "<H<T'a'><(<VL<T'b'><T'c'>>>>"},
      {4, 1, 1, "<H<T'a'><(<VL<T'bc'><0>>>>"},
      {1, 0, 1, "<VL<T'a'><(<T'bc'>>>"},
      {5, 0, 1, "<VL<H<T'a'><(<T'bc'>>><0>>"},
  };
  // Carets 3 and 4 are inside the brackets, where the break is refused and the tree left alone
  // unless insideFields is set. Carets 1 and 5 belong to the outer row, so they break there
  // without the flag. A break at the end of the contents or of the row leaves an empty second
  // line.
  for (const auto& c : cases) {
    Start("<H<T'a'><(<T'bc'>>>");
    EXPECT_EQ(MFS_InsertLineBreakAtCaret(&root_, c.caret, &context, c.insideFields), c.result) << c.caret;
    EXPECT_EQ(Tree(), c.out) << c.caret << " " << c.insideFields;
    Finish();
  }
}

TEST_F(MFSBraceTest, InsertionAtTheSignsGoesBesideOrInsideTheBrackets) {
  const struct {
    int32_t caret;
    const char* out;
  } cases[] = {{1, "<H<T'az'><(<T'bc'>>>"}, {4, "<H<T'a'><(<T'bcz'>>>"}, {2, "<H<T'a'><(<T'zbc'>>>"}};
  // At caret 1 the new text joins the a on the left, unlike a split, which goes inside at that
  // caret. Carets 2 and 4 are both inside, at the start and the end of the contents.
  for (const auto& c : cases) {
    Start("<H<T'a'><(<T'bc'>>>");
    int32_t caret = c.caret;
    ASSERT_EQ(MFS_InsertSubexpressionAndMeasure(&root_, &caret, &context, Text("z", kNullMemRef)), 1);
    EXPECT_EQ(Write(root_), c.out) << c.caret;
    Finish();
  }
}

TEST_F(MFSBraceTest, TheStyleAtASignIsInsideOrOutsideByTheCaretFlag) {
  Start("<(<SW2<T'x'>>>");
  const struct {
    int32_t left, right, caretFlag;
    int16_t weight;
  } cases[] = {{0, 1, 0, 0}, {0, 1, 1, 2}, {2, 3, 0, 2}, {2, 3, 1, 0}};
  // The ranges cover one sign each: 0 to 1 is "(" and 2 to 3 is ")". Flag 0 gives the style at the
  // left caret of the range and flag 1 the one at the right, so for "(" flag 1 is inside (weight
  // 2) and for ")" it is outside (weight 0).
  for (const auto& c : cases) {
    MFS_Style style;
    MFS_GetStyleFromTokenRange(&root_, &context, c.left, c.right, c.caretFlag, &style);
    EXPECT_EQ(style.attr[kMFSStyle_Weight], c.weight) << c.left << " flag " << c.caretFlag;
  }
}

TEST_F(MFSBraceTest, PlainTextTemplatesAndDebugLabels) {
  const struct {
    const char* markup;
    std::string text;
  } cases[] = {{"<R<T'x'>>", "\xE2\x88\x9A(x)"}, {"<[<T'x'>>", "[x]"}, {"<{<T'x'>>", "{x}"}, {"<|<T'x'>>", "|x|"}};
  // Plain text puts the radical's contents in parentheses, which marks where they end.
  for (const auto& c : cases) EXPECT_EQ(Write(Read(c.markup), kMFS_PlainTextOutput), c.text) << c.markup;

  // Walking from parentheses to radical relies on the bracket kinds having consecutive values.
  for (int32_t kind = kMFSKind_Parens; kind <= kMFSKind_Radical; ++kind) {
    MemRef field = kNullMemRef, first = kNullMemRef, last = kNullMemRef;
    const MemRef node = Own(gMFSNodeCatalog[kind].templateFactory(&field, &first, &last));
    ASSERT_NE(node, kNullMemRef) << kind;
    EXPECT_EQ(MFS_Node(node)->kind, kind);
    EXPECT_EQ(MFS_Node(node)->firstChild, field);
    EXPECT_EQ(TextOf(field), u"?");
    // A bracket template has a single field, a "?" text, so the first and last fields are that
    // same node.
    EXPECT_EQ(first, field);
    EXPECT_EQ(last, field);
  }
  // An overbar has no template. The field starts as 1 so that the null written by the factory can
  // be told from a value left untouched.
  MemRef field = 1;
  EXPECT_EQ(gMFSNodeCatalog[kMFSKind_Overbar].templateFactory(&field, nullptr, nullptr), kNullMemRef);
  EXPECT_EQ(field, kNullMemRef);

  char label[32];
  BraceNode_GetNodeLabel_DEBUG(Read("<R<T'x'>>"), label, sizeof label);
  EXPECT_STREQ(label, "Q");
}

TEST_F(MFSBraceTest, OverbarMarkupIsReadAsAStyleWithThatOverline) {
  Start("<H<T'a'><O5<T'x'>>>");
  const MemRef styled = Children(root_)[1];
  // This has to hold before the next line, which reads the node's data as a style.
  ASSERT_EQ(MFS_Node(styled)->kind, kMFSKind_Style);
  EXPECT_EQ(StyleNode_GetStyle(styled)->attr[kMFSStyle_Overline], 5);
  EXPECT_EQ(State(root_), kMFSMetricsClean);
  MFS_Render(root_, &context, nullptr);
  EXPECT_EQ(fonts.decorations.size(), 1u);
}

}  // namespace
