// The calculator's preview and expression pane, drawn through the fixed-metrics notation
// double: previews of unfinished, erroneous and valued expressions, the wrapped layout, red
// from the first error, the caret and selection boxes, keys, clicks and the timer.
#include <gtest/gtest.h>

#include <vector>

#include "calc/calc_compile.h"
#include "calc/calc_edit.h"
#include "expression_fixture.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style_node.h"
#include "support/fake_clock.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

using namespace expression_fixture;
using Tokens = std::vector<CalcToken>;

constexpr CalcToken Plus = plus_Token;
constexpr CalcToken Minus = infixMinus_Token;
constexpr CalcToken Times = times_Token;
// A function token also opens its parenthesis, so Sqrt, Minus, 1, Close is a complete call without
// a leftParen_Token.
constexpr CalcToken Sin = function_Token | kCalcFunc_Sin;
constexpr CalcToken Sqrt = function_Token | kCalcFunc_Sqrt;

// Runs the tests against the one global session, gCalcEditSession, which they also read directly.
// A test calls Start, then Draw to lay the tokens out, and only then sends points and keys whose
// outcome depends on the layout. What was drawn is recorded in fonts.
class CalcPaneTest : public ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    MFS_Style style{};
    MFS_Style_SetAllAttributes(&style, 0);
    context = MFS_MakeDrawContext(nullptr, &style);
  }
  void TearDown() override {
    // The session was started with the address of parents, so it has to end before that list is
    // disposed of.
    CalcEdit_TerminateSession(nullptr, nullptr);
    if (parents.parents) Web_DisposeThread(&parents.parents);
    ExpressionFixture::TearDown();
  }
  // Ends any session still running, so a test can call it repeatedly. An empty token list passes a
  // null handle with a count of 0.
  void Start(const Tokens& tokens, int32_t type = UniMeasure_ExprType, const char16_t* name = u"",
             int32_t functionNotation = 1) {
    CalcEdit_TerminateSession(nullptr, nullptr);
    CalcInfixExpr expr{type, static_cast<int32_t>(tokens.size()), kNullMemRef};
    if (!tokens.empty()) {
      expr.infixTokens = GMem_NewHandle(static_cast<uint32_t>(2 * tokens.size()), 0, "test infix", 0);
      std::copy(tokens.begin(), tokens.end(), GMem_Ptr<CalcToken>(expr.infixTokens));
    }
    ASSERT_EQ(CalcEdit_CommenceSession(&expr, &parents, name, nullptr, functionNotation), 1);
    // The test's handle goes away while the session lives on, so the session must not depend on
    // it.
    if (expr.infixTokens) GMem_DisposeHandle(expr.infixTokens);
  }
  // The caller owns the preview tree, so it is disposed of once its text is taken.
  std::string Preview() {
    const MemRef tree = CalcEdit_GetPreviewNode();
    const std::string text = tree ? MFS_PlainText(tree) : "(none)";
    if (tree) MFS_DisposeSubexpression(tree);
    return text;
  }
  void Draw(INT_Rect pane = {0, 0, 300, 100}) {
    // Earlier output is dropped first, so the records describe this drawing alone.
    fonts.Clear();
    CalcEdit_DrawExpression(&context, &pane);
  }
  // A point in the middle of the token's left or right half on its line.
  static INT_Point On(int32_t index, bool rightHalf = false) {
    const CalcEditToken& t = GMem_Ptr<CalcEditToken>(gCalcEditSession.tokens)[index];
    const int32_t w = MFS_Node(t.node)->metrics.width;
    return INT_Point{static_cast<INT_Coord>(t.x + (rightHalf ? 3 * w / 4 : w / 4)),
                     static_cast<INT_Coord>(t.y + gCalcEditSession.lineHeight / 2)};
  }
  // Equal ends mean a caret with nothing selected.
  static std::pair<int32_t, int32_t> Sel() { return {gCalcEditSession.selStart, gCalcEditSession.selEnd}; }

  MFSDrawContext context{};
  CalcPossibleParents parents{kEmptyThread};
};

// The marker " ...?" follows the longest usable prefix. A call that only lacks its closing
// parenthesis is shown closed, without marker or value, and a lone number is not repeated as its
// own value. With no usable prefix a calculation has no preview at all, whereas a function still
// shows its left side, written as y or f(x) according to the notation.
TEST_F(CalcPaneTest, PreviewsShowTheLongestPrefixTheValueAndTheMarker) {
  struct Case {
    Tokens tokens;
    int32_t type;
    const char16_t* name;
    int32_t functionNotation;
    std::string preview;
  };
  const Case cases[] = {
      {{2, Plus}, UniMeasure_ExprType, u"", 1, "2 ...?"},
      {{Sin, 3}, UniMeasure_ExprType, u"", 1, "sin(3)"},
      {{5}, UniMeasure_ExprType, u"", 1, "5"},
      {{5}, UniMeasure_ExprType, u"a", 1, "a = 5"},
      {{2, Times, 3}, UniMeasure_ExprType, u"", 1, "2*3 = 6"},
      {{Sqrt, Minus, 1, Close}, UniMeasure_ExprType, u"", 1, "\xE2\x88\x9A(-1) = undefined"},
      {{X, Plus}, YofX_FunctionExprType, u"f", 0, "y = x ...?"},
      {{X, Plus}, YofX_FunctionExprType, u"f", 1, "f(x) = x ...?"},
      {{}, YofX_FunctionExprType, u"f", 1, "f(x) = "},
      {{}, UniMeasure_ExprType, u"", 1, "(none)"},
      {{Close}, UniMeasure_ExprType, u"", 1, "(none)"},
  };
  for (const Case& c : cases) {
    Start(c.tokens, c.type, c.name, c.functionNotation);
    EXPECT_EQ(Preview(), c.preview) << "case " << (&c - cases);
    // Fetching the preview also clears its stale flag.
    EXPECT_EQ(gCalcEditSession.enabling[kCalcEnable_PreviewStale], 0);
  }
}

TEST_F(CalcPaneTest, TheMarkerIsBoldDarkRed) {
  Start({2, Plus});
  const MemRef tree = CalcEdit_GetPreviewNode();
  ASSERT_NE(tree, kNullMemRef);
  EXPECT_EQ(MFS_Describe(tree), "[s0('2') s2s7s8s9(' ...?')]");
  // The kind is checked before the node is read as a style; anything else becomes null and stops
  // the test at the next line.
  const MemRef style = MFS_Node(MFS_GetLastChild(tree))->kind == kMFSKind_Style ? MFS_GetLastChild(tree) : kNullMemRef;
  ASSERT_NE(style, kNullMemRef);
  const MFS_Style* s = StyleNode_GetStyle(style);
  EXPECT_EQ(s->attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(s->attr[kMFSStyle_Red], 200);
  EXPECT_EQ(s->attr[kMFSStyle_Green], 1);
  EXPECT_EQ(s->attr[kMFSStyle_Blue], 1);
  MFS_DisposeSubexpression(tree);
}

// The timer reports 1 only when a measured parent has changed since the preview was built. The
// ticks at 0 and 500 ms find nothing new; moving b alters the length, and the tick at 1000 ms asks
// for a new preview.
TEST_F(CalcPaneTest, AMeasuredValueChangeRebuildsThePreviewWithinHalfASecond) {
  FakeClock clock;
  Web_AddCellToThread(&parents.parents, length);
  Start({P(0), Times, 2});
  EXPECT_NE(Preview().find(" = "), std::string::npos);
  ASSERT_NE(gCalcEditSession.enabling[kCalcEnable_ParentStamp], 0);
  EXPECT_EQ(CalcEdit_TimerTick(nullptr), 0);
  clock.AdvanceMilliseconds(500);
  EXPECT_EQ(CalcEdit_TimerTick(nullptr), 0);  // nothing moved
  Move(b, 200, 0);
  clock.AdvanceMilliseconds(500);
  EXPECT_EQ(CalcEdit_TimerTick(nullptr), 1);
}

// "sin(" is 24 wide and cannot fit a pane of 20, so it takes a line to itself instead of wrapping
// without end. The 3 follows on its own line, and so does the second "sin(". Lines start 2 pixels
// in from the left and top.
TEST_F(CalcPaneTest, TokensWrapAndOneWiderThanThePaneStandsAlone) {
  Start({Sin, 3, Sin});
  Draw({0, 0, 20, 100});
  const CalcEditToken* t = GMem_Ptr<CalcEditToken>(gCalcEditSession.tokens);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(t[i].x, 2) << i;
    EXPECT_EQ(t[i].line, i);
    EXPECT_EQ(t[i].y, i * gCalcEditSession.lineHeight + 2);
  }
  Draw();
  EXPECT_EQ(t[2].line, 0);
  EXPECT_EQ(t[1].x, 2 + 24);
}

// Only the 2 is valid, so the tokens from index 1 onwards are red, even the 3 that would be fine
// by itself. The caret stands after three tokens of 6 pixels, at 2 + 18 = 20.
TEST_F(CalcPaneTest, DrawingShowsRedFromTheFirstErrorSelectionBoxesAndTheCaret) {
  Start({2, Close, 3});
  ASSERT_EQ(gCalcEditSession.validTokenCount, 1);
  Draw();
  ASSERT_EQ(fonts.drawn.size(), 3u);
  EXPECT_EQ(fonts.drawn[0].red, 1);
  EXPECT_EQ(fonts.drawn[1].red, 256);
  EXPECT_EQ(fonts.drawn[2].red, 256);
  EXPECT_TRUE(fonts.selectionFills.empty());
  ASSERT_EQ(fonts.segments.size(), 1u);  // the caret after the last token
  const INT_Rect caret = fonts.segments[0];
  EXPECT_EQ(caret.left, 2 + 18);
  EXPECT_EQ(caret.left, caret.right);
  EXPECT_EQ(caret.bottom - caret.top, gCalcEditSession.lineHeight - 1);
  // Checks that the drawing closed every pass it opened.
  EXPECT_EQ(fonts.openPasses, 0);

  // Changing the selection redraws at once, with no Draw call here. Tokens 1 and 2 get a box each,
  // the first from 2 + 6 = 8 to 14.
  CalcEdit_SetSelection(1, 3, &context);
  ASSERT_EQ(fonts.selectionFills.size(), 2u);
  EXPECT_EQ(fonts.selectionFills[0].left, 8);
  EXPECT_EQ(fonts.selectionFills[0].right, 14);
  EXPECT_EQ(fonts.selectionFills[0].bottom - fonts.selectionFills[0].top, gCalcEditSession.lineHeight);
  fonts.Clear();
  CalcEdit_DrawExpression(&context, nullptr);
  EXPECT_TRUE(fonts.segments.empty());  // no caret beside a selection
}

// The caret is still shown at 499 ms, goes at exactly 500 and returns at 1000. The clock is faked
// before the session starts, so the session's times are taken from it.
TEST_F(CalcPaneTest, TheCaretBlinksEveryHalfSecond) {
  FakeClock clock;
  Start({2});
  Draw();
  EXPECT_EQ(fonts.segments.size(), 1u);
  clock.AdvanceMilliseconds(499);
  CalcEdit_TimerTick(&context);
  EXPECT_EQ(gCalcEditSession.caretShown, 1);
  clock.AdvanceMilliseconds(1);
  // Cleared before the tick, so any segment recorded was drawn by the tick itself.
  fonts.Clear();
  CalcEdit_TimerTick(&context);
  EXPECT_EQ(gCalcEditSession.caretShown, 0);
  EXPECT_TRUE(fonts.segments.empty());
  clock.AdvanceMilliseconds(500);
  fonts.Clear();
  CalcEdit_TimerTick(&context);
  EXPECT_EQ(fonts.segments.size(), 1u);
}

// The caret starts after the last token, at 5. With extend set, only the moving end travels: from
// 4 it goes to 3 and 2, back to 4, then past the fixed end to give {4, 5}. Without it, an arrow on
// a selection just collapses it, left to its start and right to its end, and does not move
// further. At 0, left stays put.
TEST_F(CalcPaneTest, ArrowsHomeAndEndMoveTheCaretAndTheMovingEnd) {
  Start({1, Plus, 2, Times, 3});
  Draw();
  struct Step {
    int32_t key;
    int extend;
    std::pair<int32_t, int32_t> sel;
  };
  const Step steps[] = {
      {2, 0, {4, 4}}, {2, 1, {3, 4}}, {2, 1, {2, 4}}, {3, 1, {3, 4}}, {3, 1, {4, 4}},
      {3, 1, {4, 5}}, {2, 0, {4, 4}}, {11, 1, {0, 4}}, {3, 0, {4, 4}}, {12, 0, {5, 5}},
      {11, 0, {0, 0}}, {2, 0, {0, 0}}, {10, 0, {0, 5}}, {3, 0, {5, 5}},
  };
  for (const Step& s : steps) {
    CalcEdit_HandleSpecialKey(s.key, s.extend, &context);
    EXPECT_EQ(Sel(), s.sel) << "step " << (&s - steps);
  }
  // An unknown key raises one warning.
  CalcEdit_HandleSpecialKey(99, 0, &context);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(CalcPaneTest, UpAndDownMoveBetweenLinesAndToTheEnds) {
  Start({1, 2, 3, 4, 5, 6, 7, 8});
  // Lines hold tokens 0 to 2, 3 to 5, and 6 and 7. Caret 1 is one digit into its line, so moving
  // down gives 4 and then 7.
  Draw({0, 0, 26, 100});  // three digits to a line
  ASSERT_EQ(GMem_Ptr<CalcEditToken>(gCalcEditSession.tokens)[3].line, 1);
  CalcEdit_SetSelection(1, 1, &context);
  CalcEdit_HandleSpecialKey(5, 0, &context);
  EXPECT_EQ(Sel(), std::make_pair(4, 4));
  CalcEdit_HandleSpecialKey(5, 0, &context);
  EXPECT_EQ(Sel(), std::make_pair(7, 7));
  CalcEdit_HandleSpecialKey(5, 0, &context);
  EXPECT_EQ(Sel(), std::make_pair(8, 8));  // the last line: to the end
  // Continuing the move keeps its column.
  CalcEdit_HandleSpecialKey(4, 1, &context);
  EXPECT_EQ(Sel(), std::make_pair(7, 8));
  CalcEdit_HandleSpecialKey(11, 0, &context);
  CalcEdit_HandleSpecialKey(4, 0, &context);
  EXPECT_EQ(Sel(), std::make_pair(0, 0));
  Start({1, 2});
  Draw();
  CalcEdit_SetSelection(1, 1, &context);
  CalcEdit_HandleSpecialKey(4, 0, &context);
  EXPECT_EQ(Sel(), std::make_pair(0, 0));  // one line: up goes to the start
  CalcEdit_HandleSpecialKey(3, 0, &context);
  CalcEdit_HandleSpecialKey(5, 0, &context);
  EXPECT_EQ(Sel(), std::make_pair(2, 2));
}

// A number is selected whole, with a minus in front of it even where that minus subtracts, as in 3
// - 25. A plus is not a sign and is selected alone. Directly after a function token the minus is
// left out: clicking the 2 gives {2, 3}.
TEST_F(CalcPaneTest, ADoubleClickSelectsTheNumberWithItsSign) {
  FakeClock clock;
  struct Case {
    Tokens tokens;
    int32_t clicked;
    bool rightHalf;
    std::pair<int32_t, int32_t> sel;
  };
  const Case cases[] = {
      {{3, Minus, 2, 5}, 2, false, {1, 4}},
      {{3, Minus, 2, 5}, 3, true, {1, 4}},
      {{3, Plus, 2, 5}, 1, false, {1, 2}},
      {{leftParen_Token, Minus, 2, Close}, 2, true, {1, 3}},
      {{Sin, Minus, 2, Close}, 2, true, {2, 3}},
  };
  for (const Case& c : cases) {
    Start(c.tokens);
    Draw();
    const INT_Point p = On(c.clicked, c.rightHalf);
    CalcEdit_HandleMouseDown(p, 0, &context);
    EXPECT_EQ(Sel().first, Sel().second);
    clock.AdvanceMilliseconds(200);
    // A shift of 4 pixels after 200 ms still counts as a double click.
    CalcEdit_HandleMouseDown(INT_Point{static_cast<INT_Coord>(p.x + 4), p.y}, 0, &context);
    EXPECT_EQ(Sel(), c.sel) << "case " << (&c - cases);
  }
  // Too late, or too far, for a double click.
  Start({3, Minus, 2, 5});
  Draw();
  CalcEdit_HandleMouseDown(On(2), 0, &context);
  clock.AdvanceMilliseconds(501);
  CalcEdit_HandleMouseDown(On(2), 0, &context);
  EXPECT_EQ(Sel().first, Sel().second);
  // No time has passed since the press before, so the distance of 5 pixels alone rules out a
  // double click.
  CalcEdit_HandleMouseDown(INT_Point{static_cast<INT_Coord>(On(2).x + 5), On(2).y}, 0, &context);
  EXPECT_EQ(Sel().first, Sel().second);
}

// The second argument is 0 for the press that sets the fixed end and 1 while the drag goes on. The
// right half of token 3 puts that end at 4; dragging left moves the other end to 1, and the
// release still moves it, to 0. The start is then the end that moves.
TEST_F(CalcPaneTest, ADragSelectsFromThePressPoint) {
  Start({1, Plus, 2, Times, 3});
  Draw();
  CalcEdit_HandleMouseDrag(On(3, true), 0, &context);
  EXPECT_EQ(Sel(), std::make_pair(4, 4));
  CalcEdit_HandleMouseDrag(On(1), 1, &context);
  EXPECT_EQ(Sel(), std::make_pair(1, 4));
  CalcEdit_HandleMouseUp(On(0), &context);
  EXPECT_EQ(Sel(), std::make_pair(0, 4));
  EXPECT_EQ(gCalcEditSession.movingEndIsEnd, 0);
  // Above the first line and past the last token.
  int32_t side = -1;
  // A point above the first line gives caret 0 whatever its x.
  EXPECT_EQ(CalcEdit_FindCaretClosestToPoint(INT_Point{100, -5}, &side), 0);
  EXPECT_EQ(CalcEdit_FindCaretClosestToPoint(INT_Point{299, 5}, &side), 5);
}

}  // namespace
