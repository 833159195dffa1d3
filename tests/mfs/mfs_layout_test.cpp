// Measuring, drawing, selection, carets and font sizes, against the measuring double's
// fonts (size 12: ascent 9, descent 3, 6 pixels a unit).
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs_fixture.h"
#include "porvane/geometry/int_rect.h"

namespace {

using MFSLayoutTest = MFSTest;

// All four edges must match exactly, with no tolerance, because the measuring double gives whole
// pixel sizes. Wrapped in EXPECT_TRUE, a mismatch reports only false, not the edges.
bool SameRect(const INT_Rect& a, const INT_Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(MFSLayoutTest, RunSetsItsItemsSideBySideOnOneBaseline) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef ab = Text("ab", run);
  const MemRef cde = Text("cde", run);
  Measure(run);
  EXPECT_EQ(M(ab).width, 2 * kAdvance);
  EXPECT_EQ(MFS_Node(cde)->offsetX, 2 * kAdvance);
  EXPECT_EQ(MFS_Node(cde)->offsetY, 0);
  EXPECT_EQ(M(run).width, 5 * kAdvance);
  // Both texts share one font, so the run's ascent, align height and descent are those of a single
  // text. The run adds no caret step of its own: 2 + 3 units give 5 tokens.
  EXPECT_EQ(M(run).ascent, kAscent);
  EXPECT_EQ(M(run).alignHeight, kAscent);
  EXPECT_EQ(M(run).descent, kDescent);
  EXPECT_EQ(M(run).tokenCount, 5);
  EXPECT_EQ(MFS_Node(run)->childCount, 2);
  for (MemRef n : {run, ab, cde}) EXPECT_EQ(State(n), kMFSMetricsClean);
}

TEST_F(MFSLayoutTest, AnEditReMeasuresOnlyThePathToTheRoot) {
  const MemRef root = Own(Run(kNullMemRef));
  const MemRef left = Run(root);
  Text("aa", left);
  Text("bb", left);
  const MemRef right = Run(root);
  Text("cc", right);
  const MemRef dd = Text("dd", right);
  const MemRef ee = Text("ee", root);
  Measure(root);
  // One measuring call per text and none for the runs: aa, bb, cc, dd and ee make five.
  EXPECT_EQ(fonts.measured.size(), 5u);
  fonts.Clear();

  // Appending marks the text and the nodes above it as dirty. The left run stays clean, so the
  // next pass takes its stored width instead of asking the fonts about aa and bb again.
  ASSERT_EQ(MetaTextNode_AppendText(dd, u"x", 1), 1);
  Measure(root);
  EXPECT_EQ(fonts.measured, std::vector<std::u16string>{u"ddx"});
  EXPECT_EQ(M(root).width, 11 * kAdvance);
  // The offset of ee changes although ee itself is not measured again: the left run is 4 units
  // wide and the right one now 5, so it moves from 8 to 9 units. Clean siblings still have to be
  // placed anew.
  EXPECT_EQ(MFS_Node(ee)->offsetX, 9 * kAdvance);

  // A clean root is not measured again.
  fonts.Clear();
  MFS_RecalculateMetrics(root, &context);
  EXPECT_TRUE(fonts.measured.empty());
  EXPECT_EQ(fonts.openPasses, 0);
}

TEST_F(MFSLayoutTest, StylesAndScriptLevelsReachTheMeasuredFont) {
  const MemRef root = Own(Run(kNullMemRef));
  const MemRef style = MFS_NewNode(kMFSKind_Style, root, 0);
  StyleNode_SetSingleStyle(style, kMFSStyle_Size, 24);
  const MemRef big = Text("ab", style);
  const MemRef power = MFS_NewNode(kMFSKind_Superscript, root, 0);
  const MemRef base = Text("x", power);
  const MemRef exponent = Text("2", power);
  const MemRef after = Text("y", root);
  Measure(root);
  // At size 24 the double's advance is 12 pixels, twice that of size 12, so two characters take
  // 24. The style node adds no width and passes its child's on.
  EXPECT_EQ(M(big).width, 2 * 12);
  EXPECT_EQ(M(big).ascent, MFSMeasuringDouble::AscentOf(24));
  EXPECT_EQ(M(style).width, M(big).width);
  EXPECT_EQ(M(base).width, kAdvance);
  // Script level 1 of the user-interface size: 12 x 0.8 = 9.6, so 10 pixels.
  EXPECT_EQ(M(exponent).width, MFSMeasuringDouble::AdvanceOf(10));
  // The exponent starts where the base ends, one size 12 advance to the right. Y grows downwards,
  // so a raised exponent has a negative offset.
  EXPECT_EQ(MFS_Node(exponent)->offsetX, kAdvance);
  EXPECT_LT(MFS_Node(exponent)->offsetY, 0);
  // Two characters and two further caret steps that the superscript node itself counts, unlike a
  // run, which adds none.
  EXPECT_EQ(M(power).tokenCount, 4);
  // The running style comes back after each styled child.
  EXPECT_EQ(M(after).width, kAdvance);
}

TEST_F(MFSLayoutTest, StackMeasuresItsOwnLines) {
  const MemRef stack = Own(MFS_NewNode(kMFSKind_Stack, kNullMemRef, 0));
  Text("ab", stack);
  const MemRef second = Text("cde", stack);
  Measure(stack);
  // The first line's baseline is the stack's own, so the second baseline lies the first line's
  // descent plus the second line's ascent lower: 3 + 9 = 12 pixels.
  EXPECT_EQ(MFS_Node(second)->offsetY, kDescent + kAscent);
  EXPECT_EQ(M(stack).width, 3 * kAdvance);
  // Everything below the first baseline counts as descent: 12 down to the second baseline and 3
  // more under it, 15 in all. The width is that of the widest line.
  EXPECT_EQ(M(stack).descent, 2 * kDescent + kAscent);
  // Five characters and one more caret step that the stack adds for its two lines.
  EXPECT_EQ(M(stack).tokenCount, 6);
  fonts.Clear();
  MetaTextNode_AppendText(second, u"f", 1);
  Measure(stack);
  EXPECT_EQ(fonts.measured, std::vector<std::u16string>{u"cdef"});
}

TEST_F(MFSLayoutTest, SwitchMeasuresAsItsVisibleCaseAndOneToken) {
  const MemRef sw = Own(MFS_NewNode(kMFSKind_Switch, kNullMemRef, 0));
  // The cases are created without a parent and then handed to the switch, which starts with none
  // of them visible.
  SwitchNode_AddSwitchableExpression(sw, Text("one", kNullMemRef));
  SwitchNode_AddSwitchableExpression(sw, Text("three", kNullMemRef));
  Measure(sw);
  EXPECT_EQ(M(sw).width, 0);
  EXPECT_EQ(M(sw).ascent, 0);
  EXPECT_EQ(M(sw).tokenCount, 1);  // nothing visible, but still one caret step, as counting says
  // Cases are numbered from 1, so 2 shows "three", and 0 stands for nothing visible. Changing the
  // case alters the size, so it has to dirty the switch or the next pass would keep the old width
  // of 0.
  SwitchNode_SwitchVisibility(sw, 2);
  EXPECT_EQ(State(sw), kMFSMetricsDirty);
  Measure(sw);
  EXPECT_EQ(M(sw).width, 5 * kAdvance);
  // The five characters of the visible case are no caret positions of their own; the caret steps
  // over the switch as a unit.
  EXPECT_EQ(M(sw).tokenCount, 1);
}

TEST_F(MFSLayoutTest, RenderingDrawsEachChildAtItsOffsetAndSkipsChildrenOutsideTheClip) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("ab", run);
  Text("cde", run);
  // Nothing is measured beforehand: MFS_Render has to bring the metrics up to date itself, or the
  // second text would be drawn at offset 0. The pen gives the root's baseline origin, so "ab"
  // covers x 100 to 112 and "cde" 112 to 130, both from y 41 to 53.
  context.penX = 100;
  context.penY = 50;
  struct Case {
    bool clipped;
    INT_Rect clip;
    std::vector<std::u16string> drawn;
  };
  const Case cases[] = {
      {false, {}, {u"ab", u"cde"}},
      {true, {112, 0, 200, 100}, {u"ab", u"cde"}},  // touching the first child's box counts
      {true, {113, 0, 200, 100}, {u"cde"}},
      {true, {0, 0, 99, 100}, {}},  // the whole tree lies outside
  };
  for (const Case& c : cases) {
    fonts.Clear();
    MFS_Render(run, &context, c.clipped ? &c.clip : nullptr);
    std::vector<std::u16string> drawn;
    for (const auto& d : fonts.drawn) drawn.push_back(d.text);
    EXPECT_EQ(drawn, c.drawn) << c.clip.left;
    // Each measuring or drawing pass opened on the fonts must be closed again, also when the clip
    // excludes the whole tree.
    EXPECT_EQ(fonts.openPasses, 0);
  }
  fonts.Clear();
  MFS_Render(run, &context, nullptr);
  ASSERT_EQ(fonts.drawn.size(), 2u);
  EXPECT_EQ(fonts.drawn[1].x, 100 + 2 * kAdvance);
  EXPECT_EQ(fonts.drawn[1].y, 50);
}

TEST_F(MFSLayoutTest, SelectionFillsWholeNodesOrTheSelectedPartOfATerminal) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("ab", run);
  Text("cde", run);
  context.penX = 100;
  context.penY = 50;
  MFS_RenderSelectFullExpression(run, &context, 0, 2, 1);
  ASSERT_EQ(fonts.selectionFills.size(), 1u);
  // Tokens 0 to 2 cover "ab" entirely: two advances from the pen make x 100 to 112, and the
  // baseline at 50 less the ascent 9 and plus the descent 3 makes y 41 to 53.
  EXPECT_TRUE(SameRect(fonts.selectionFills[0], INT_Rect{100, 41, 112, 53}));
  fonts.Clear();
  // The range starts inside one text and ends inside the next, so each gets its own rectangle: "b"
  // from 106 to 112, then "cd" from 112 to 124. They meet at 112 without overlapping.
  MFS_RenderSelectFullExpression(run, &context, 1, 4, 1);
  ASSERT_EQ(fonts.selectionFills.size(), 2u);
  EXPECT_TRUE(SameRect(fonts.selectionFills[0], INT_Rect{106, 41, 112, 53}));
  EXPECT_TRUE(SameRect(fonts.selectionFills[1], INT_Rect{112, 41, 124, 53}));
  EXPECT_EQ(fonts.openPasses, 0);
  // An empty range ends the process with exit code 1, so callers must not pass a bare caret as a
  // selection. EXPECT_EXIT runs the call in a child process, which keeps the test itself alive.
  EXPECT_EXIT(MFS_RenderSelectFullExpression(run, &context, 2, 2, 1), ::testing::ExitedWithCode(1), "needs disjoint");
}

TEST_F(MFSLayoutTest, CaretLinesStandAtTheirTokens) {
  // "a" then a fraction 1/2 at the end of the run.
  const MemRef run = Own(Run(kNullMemRef));
  Text("a", run);
  const MemRef fraction = MFS_NewNode(kMFSKind_Fraction, run, 0);
  const MemRef numerator = Text("1", fraction);
  const MemRef denominator = Text("2", fraction);
  Measure(run);
  const MFSMetrics f = M(fraction);
  // The carets run 0 before "a", 1 before the fraction, 2 and 3 around the numerator, 4 and 5
  // around the denominator, and 6 after the fraction. The fraction thus counts 5: two characters
  // and three steps of its own.
  ASSERT_EQ(M(run).tokenCount, 6);
  struct Case {
    int32_t caret;
    INT_Point top;
    INT_Point bottom;
  };
  // The fraction stands on the math axis of "a", half its ascent above the baseline.
  const int16_t fx = MFS_Node(fraction)->offsetX;
  const int16_t fy = MFS_Node(fraction)->offsetY;
  // Integer division: 9 / 2 gives 4, so the fraction is raised 4 pixels, not 4.5.
  ASSERT_EQ(fy, -(kAscent / 2));
  // A node's offset is relative to its parent, so a position in the run is the sum of the offsets
  // on the way down. Arithmetic on int16_t yields int, hence the casts back.
  const int16_t numeratorEnd = static_cast<int16_t>(fx + MFS_Node(numerator)->offsetX + M(numerator).width);
  const int16_t numeratorY = static_cast<int16_t>(fy + MFS_Node(numerator)->offsetY);
  const Case cases[] = {
      {0, {0, -kAscent}, {0, kDescent}},
      {1, {fx, static_cast<int16_t>(fy - f.ascent)}, {fx, static_cast<int16_t>(fy + f.descent)}},  // before it
      {3, {numeratorEnd, static_cast<int16_t>(numeratorY - kAscent)},
       {numeratorEnd, static_cast<int16_t>(numeratorY + kDescent)}},  // the bar: after the numerator
      // After the trailing fraction: its right edge, from its align height to its descent.
      {6, {static_cast<int16_t>(fx + f.width), static_cast<int16_t>(fy - f.alignHeight)},
       {static_cast<int16_t>(fx + f.width), static_cast<int16_t>(fy + f.descent)}},
  };
  for (const Case& c : cases) {
    INT_Point top, bottom;
    MFS_GetCaretRectangle(run, &context, c.caret, &top, &bottom);
    EXPECT_EQ(top.x, c.top.x) << c.caret;
    EXPECT_EQ(top.y, c.top.y) << c.caret;
    EXPECT_EQ(bottom.x, c.bottom.x) << c.caret;
    EXPECT_EQ(bottom.y, c.bottom.y) << c.caret;
  }
  // The end caret is right of the denominator, never inside it.
  INT_Rect inDenominator;
  // The rectangle is in the root's coordinates. It can be compared with the caret points because
  // the pen is at the origin here; with a moved pen the two would differ by its position.
  ASSERT_EQ(MFS_GetNodeRectInRoot(denominator, &inDenominator), 1);
  INT_Point top, bottom;
  MFS_GetCaretRectangle(run, &context, 6, &top, &bottom);
  EXPECT_GT(top.x, inDenominator.right);
  EXPECT_EQ(fonts.openPasses, 0);
}

TEST_F(MFSLayoutTest, CaretInsideATextIsMeasuredFromItsStart) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("ab", run);
  Text("cde", run);
  context.penX = 10;
  INT_Point top, bottom;
  // Caret 4 falls in the second text: two steps are used up by "ab", and the remaining two lead
  // past "cd". The caret therefore stands at 10 + 12 + 12 = 34.
  MFS_GetCaretRectangle(run, &context, 4, &top, &bottom);
  EXPECT_EQ(top.x, 10 + 4 * kAdvance);
  EXPECT_EQ(top.y, -kAscent);
  EXPECT_EQ(bottom.y, kDescent);
}

TEST_F(MFSLayoutTest, CaretFromAPointIsClampedIntoTheExpression) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("ab", run);
  const MemRef cde = Text("cde", run);
  struct Case {
    INT_Point point;
    int32_t caret;
    int32_t after;
  };
  // Each unit is 6 pixels wide and the nearer edge wins: b covers 6 to 12, so x = 7 gives caret 1
  // and x = 10 gives caret 2. The second result tells which side the point was on: 1 when it
  // belongs to the unit after the caret, 0 when to the one before. Caret 2 occurs with both
  // values, so the caret alone does not tell.
  const Case cases[] = {
      {{-500, 0}, 0, 1},  // far left
      {{500, 0}, 5, 0},   // far right: the last position
      {{500, 900}, 5, 0},
      {{7, 0}, 1, 1},     // left half of b
      {{10, 0}, 2, 0},    // right half of b
      {{13, -300}, 2, 1}, // left half of c, above the line
  };
  for (const Case& c : cases) {
    int32_t caret = -1, after = -1;
    MFS_FindCaretFromPoint(run, &context, c.point, &caret, &after);
    EXPECT_EQ(caret, c.caret) << c.point.x << "," << c.point.y;
    EXPECT_EQ(after, c.after) << c.point.x << "," << c.point.y;
  }
  int32_t caret = 0;
  // The return value is the node the point falls in, and the last result may be null when the
  // caller does not want it.
  EXPECT_EQ(MFS_FindCaretFromPoint(run, &context, {15, 0}, &caret, nullptr), cde);
  EXPECT_EQ(MFS_FindNodeAtPoint(run, 0, 0, {15, 0}), cde);
  // Unlike the caret search, this lookup does not clamp: y = 40 is below the descent of 3, so no
  // node is found. It takes the root's origin instead of a context and relies on the metrics the
  // earlier searches left.
  EXPECT_EQ(MFS_FindNodeAtPoint(run, 0, 0, {15, 40}), kNullMemRef);
  EXPECT_EQ(fonts.openPasses, 0);
}

TEST_F(MFSLayoutTest, PointRightOfATrailingFractionLandsInsideIt) {
  // "a" then 1/2: the point is clamped into the fraction, whose caret search goes by height
  // only: at the bar the end of the numerator, below it the end of the denominator.
  const MemRef run = Own(Run(kNullMemRef));
  Text("a", run);
  const MemRef fraction = MFS_NewNode(kMFSKind_Fraction, run, 0);
  Text("1", fraction);
  const MemRef denominator = Text("2", fraction);
  Measure(run);
  const int16_t farRight = 500;
  const int16_t bar = MFS_Node(fraction)->offsetY;  // on the math axis of "a"
  int32_t caret = -1;
  // Caret 3 is the position after the numerator, and the fraction itself is returned because the
  // bar belongs to neither part. Caret 6, after the whole fraction, is not what a point far to the
  // right gives here.
  EXPECT_EQ(MFS_FindCaretFromPoint(run, &context, {farRight, bar}, &caret, nullptr), fraction);
  EXPECT_EQ(caret, 3);
  const int16_t belowBar = static_cast<int16_t>(bar + MFS_Node(denominator)->offsetY);
  EXPECT_EQ(MFS_FindCaretFromPoint(run, &context, {farRight, belowBar}, &caret, nullptr), denominator);
  EXPECT_EQ(caret, 5);
  EXPECT_EQ(fonts.openPasses, 0);
}

// The space is unit 2, between carets 2 and 3. Caret 1 yields "ab" as 0 to 2 and caret 4 yields
// "cd" as 3 to 5; neither range takes in the space.
TEST_F(MFSLayoutTest, WordRangeStopsAtSpaces) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("ab cd", run);
  int32_t left = 0, right = 0;
  MFS_GetWordRangeAtCaret(run, &context, 1, &left, &right, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 2);
  MFS_GetWordRangeAtCaret(run, &context, 4, &left, &right, 0);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 5);
}

TEST_F(MFSLayoutTest, NodeRectangleIsRefusedUntilTheTreeIsMeasured) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("ab", run);
  const MemRef cde = Text("cde", run);
  INT_Rect r;
  // This query gets no context and so cannot measure. It returns 0 instead of giving stale
  // numbers, both before the first pass and after an edit, and callers must check the result
  // before using the rectangle.
  EXPECT_EQ(MFS_GetNodeRectInRoot(cde, &r), 0);
  Measure(run);
  ASSERT_EQ(MFS_GetNodeRectInRoot(cde, &r), 1);
  EXPECT_TRUE(SameRect(r, INT_Rect{12, -kAscent, 30, kDescent}));
  MetaTextNode_AppendText(cde, u"f", 1);
  EXPECT_EQ(MFS_GetNodeRectInRoot(cde, &r), 0);
  EXPECT_EQ(MFS_GetNodeRectInRoot(kNullMemRef, &r), 0);
}

TEST_F(MFSLayoutTest, PhysicalFontSizes) {
  struct Case {
    int16_t size;
    int16_t level;
    int printing;
    double scale;
    int32_t pixels;
  };
  // Results are rounded to the nearest pixel: 11.52 becomes 12 but 9.216 becomes 9. Size 18
  // shrinks by one more factor of 0.8 than size 17 does, so at level 1 it ends up smaller, 12
  // against 14.
  const Case cases[] = {
      {0, 0, 0, 1.0, 0},    // the user-interface size stays special on screen
      {0, 0, 1, 1.0, 12},   // while printing it is taken as 12
      {0, 1, 0, 1.0, 10},   // and in a script: 12 x 0.8
      {18, 1, 0, 1.0, 12},  // 18 x 0.8 x 0.8 = 11.52
      {17, 1, 0, 1.0, 14},  // 17 x 0.8 = 13.6
      {18, 2, 0, 1.0, 9},   // 18 x 0.8 x 0.8 x 0.8 = 9.216
      {12, 0, 1, 2.5, 30},
      {10, 0, 0, 1.0, 10},
      {1, 5, 0, 1.0, 1},    // never below 1
      {2, 0, 1, 0.1, 1},
  };
  for (const Case& c : cases) {
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = c.size;
    style.attr[kMFSStyle_ScriptLevel] = c.level;
    EXPECT_EQ(MFS_GetPhysicalFontSizeFor(&style, c.printing, c.scale), c.pixels)
        << c.size << " level " << c.level << " printing " << c.printing;
  }
  MFS_Style screen = {};
  screen.attr[kMFSStyle_Size] = 17;
  screen.attr[kMFSStyle_ScriptLevel] = 1;
  // The short form takes neither printing flag nor scale and must agree with the table's on-screen
  // row for size 17 at level 1.
  EXPECT_EQ(MFS_GetPhysicalFontSize_UTIL(&screen), 14);
}

TEST_F(MFSLayoutTest, TreeDiagramFramesTheHighlightedNodeNineTimes) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("a", run);
  Text("b", run);
  MFS_RenderNodeTreeDiagram(&context, run, run, kNullMemRef, 0, 200, 30, 0);
  // Nine frames for the run, which is the highlighted node, and one for each text. The two lines
  // join the run to its two children.
  EXPECT_EQ(fonts.frames.size(), 9u + 1u + 1u);
  EXPECT_EQ(fonts.lines, 2);
  ASSERT_EQ(fonts.drawn.size(), 3u);
  // This tree must stay unmeasured. After a measuring pass the second child would lie one advance
  // to the right and the label would end in 6.
  EXPECT_EQ(fonts.drawn[0].text, u"<H> 0 0");  // the children's x offsets: never measured
  EXPECT_EQ(fonts.drawn[1].text, u"a");
}

}  // namespace

namespace {

TEST_F(MFSLayoutTest, WalksAskTheMemoryManagerForNothing) {
  // The tree mixes nested runs, a fraction, a style and a stack so that the walks pass through
  // different kinds. It is built before the countdown is set because creating nodes does ask for
  // memory.
  const MemRef run = Own(Run(kNullMemRef));
  Text("ab", run);
  const MemRef fraction = MFS_NewNode(kMFSKind_Fraction, run, 0);
  Text("1", fraction);
  const MemRef style = MFS_NewNode(kMFSKind_Style, fraction, 0);
  Text("2", style);
  const MemRef stack = MFS_NewNode(kMFSKind_Stack, run, 0);
  Text("line", stack);
  const MemRef line = Run(stack);
  MFS_NewNode(kMFSKind_KLOOGE, line, 0);
  Text("x", line);
  // The countdown would fail the first request; none may come.
  gMemStressCountdown = 1;
  Measure(run);
  MFS_Render(run, &context, nullptr);
  MFS_RenderSelectFullExpression(run, &context, 0, 3, 1);
  INT_Point top, bottom;
  MFS_GetCaretRectangle(run, &context, 4, &top, &bottom);
  int32_t caret = 0;
  MFS_FindCaretFromPoint(run, &context, {20, 5}, &caret, nullptr);
  // Without this the second pass would stop at the clean root and prove nothing; dirtying the
  // whole subtree makes it visit the nodes again.
  MFS_MarkSubtreeMetricsDirty(run);
  Measure(run);
  // A request would have counted this down to 0, so an unchanged 1 means none came. Resetting it
  // to 0 switches the countdown off for what follows.
  EXPECT_EQ(gMemStressCountdown, 1);
  gMemStressCountdown = 0;
}

// The port's own back end measures with the platform's fonts.
using MFSPortFontsTest = CoreTest;

TEST_F(MFSPortFontsTest, LongerTextsMeasureWiderAndScriptsSmaller) {
  const MemRef run = MFSTest::Run(kNullMemRef);
  const MemRef shortText = MFSTest::Text("ab", run);
  const MemRef longText = MFSTest::Text("abcdef", run);
  const MemRef power = MFS_NewNode(kMFSKind_Superscript, run, 0);
  MFSTest::Text("x", power);
  const MemRef exponent = MFSTest::Text("x", power);
  MFS_Style style = {};
  style.attr[kMFSStyle_Size] = 20;
  const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  MFS_RecalculateMetrics(run, &context);
  const MFSMetrics& s = MFS_Node(shortText)->metrics;
  // Real fonts differ between machines, so only signs and comparisons are checked, no exact
  // pixels.
  EXPECT_GT(s.width, 0);
  EXPECT_GT(s.ascent, 0);
  EXPECT_GT(MFS_Node(longText)->metrics.width, s.width);
  EXPECT_LT(MFS_Node(exponent)->metrics.ascent, s.ascent);
  int32_t caret = -1;
  MFS_FindCaretFromPoint(run, &context, {1000, 0}, &caret, nullptr);
  // A trailing superscript lets a point far to the right reach the last caret position, whereas a
  // trailing fraction keeps it inside.
  EXPECT_EQ(caret, MFS_Node(run)->metrics.tokenCount);
  // This fixture is not MFSTest and the tree was not passed to Own, so the test disposes of it
  // itself.
  MFS_DisposeSubexpression(run);
}

}  // namespace
