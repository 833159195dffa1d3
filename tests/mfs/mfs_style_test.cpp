// Text styles, style nodes and the overbar decoration.
#include <gtest/gtest.h>

#include <cmath>

#include "mfs/mfs_overbar.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_tour.h"
#include "mfs_fixture.h"
#include "support/test_reports.h"

namespace {

using MFSStyleTest = MFSTest;

// Starts from an all-zero style, so an attribute left out of the list reads as zero, which the
// cascade takes to mean inherited.
MFS_Style StyleOf(std::initializer_list<std::pair<int32_t, int16_t>> attributes) {
  MFS_Style s = {};
  for (const auto& [index, value] : attributes) s.attr[index] = value;
  return s;
}

TEST_F(MFSStyleTest, StoredColoursThatCannotBeDrawnAreDroppedWhenRead) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<SR5W1<T'x'>>", "<SW1<T'x'>>"},           // part of a colour
      {"<SRFFFFGFFFFLFFFF<T'x'>>", "<S<T'x'>>"},  // parts out of range
      {"<SW2R5G5L101<T'x'>>", "<SW2<T'x'>>"},
  };
  // The unusable attributes cost only a warning: the tree still comes back, and writing it out
  // shows what survived. In the third case L101 is hexadecimal 257 and is refused, and red and
  // green go with it although both are in range, because a colour is kept or dropped as a whole.
  // The weight beside it stays.
  for (const auto& c : cases) {
    int32_t result = -1;
    const MemRef tree = Read(c.in, &result);
    ASSERT_NE(tree, kNullMemRef) << c.in;
    EXPECT_EQ(result, kMFSStream_Warning) << c.in;
    EXPECT_EQ(Write(tree), c.out) << c.in;
  }
  // The counterpart at the edge of the range: L100 is 256 and passes, so the whole colour is kept
  // and no warning is given.
  int32_t result = -1;
  EXPECT_EQ(Write(Read("<SW2R1G64L100<T'x'>>", &result)), "<SW2R1G64L100<T'x'>>");
  EXPECT_EQ(result, 0);
}

TEST_F(MFSStyleTest, CascadeInheritsZerosAndAddsScriptLevels) {
  const MFS_Style running = StyleOf({{kMFSStyle_Weight, 2}, {kMFSStyle_Size, 14}, {kMFSStyle_ScriptLevel, 2}});
  const MFS_Style own = StyleOf({{kMFSStyle_Slant, 2}, {kMFSStyle_Size, 20}, {kMFSStyle_ScriptLevel, 1}});
  MFS_Style out;
  // Own attributes win over the running ones, and zeros take the running value: size 20 replaces
  // 14, while the unset weight inherits 2. Script levels are the exception and are summed, 1 + 2 =
  // 3.
  MFS_Style_Cascade(&out, &own, &running);
  EXPECT_EQ(out.attr[kMFSStyle_ScriptLevel], 3);
  EXPECT_EQ(out.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(out.attr[kMFSStyle_Slant], 2);
  EXPECT_EQ(out.attr[kMFSStyle_Size], 20);
  MFS_Style overlaid = running;
  // Overlaying works in place and, unlike the cascade, leaves the script level of its target
  // alone: it stays 2, neither replaced by 1 nor raised to 3.
  MFS_Style_Overlay(&overlaid, &own);
  EXPECT_EQ(overlaid.attr[kMFSStyle_Size], 20);
  EXPECT_EQ(overlaid.attr[kMFSStyle_ScriptLevel], 2);
}

TEST_F(MFSStyleTest, IntersectionTreatsTheColourAsOne) {
  const MFS_Style red = StyleOf({{kMFSStyle_Red, 256}, {kMFSStyle_Green, 1}, {kMFSStyle_Blue, 1}, {kMFSStyle_Weight, 2}});
  const MFS_Style blue = StyleOf({{kMFSStyle_Red, 1}, {kMFSStyle_Green, 1}, {kMFSStyle_Blue, 256}, {kMFSStyle_Weight, 2}});
  MFS_Style common;
  // The last argument, 1, starts the intersection from this style; the next call passes 0 and
  // narrows what is already in the result. Passing 0 first would compare against an uninitialised
  // style.
  MFS_Style_Intersect(&common, &red, 1);
  MFS_Style_Intersect(&common, &blue, 0);
  EXPECT_EQ(common.attr[kMFSStyle_Red], 0);
  // Green is 1 in both styles and would survive a comparison by attribute. It is cleared because
  // red and blue differ, and a lone green would be part of a colour.
  EXPECT_EQ(common.attr[kMFSStyle_Green], 0);
  EXPECT_EQ(common.attr[kMFSStyle_Blue], 0);
  EXPECT_EQ(common.attr[kMFSStyle_Weight], 2);
}

TEST_F(MFSStyleTest, RedundantAttributesAreRemoved) {
  const MFS_Style bold = StyleOf({{kMFSStyle_Weight, 2}});
  MFS_Style again = bold;
  // The result is 1 when nothing is left of the style. Below, the matching weight is cleared but
  // the colour remains, so the result is 0 although something was removed.
  EXPECT_EQ(MFS_Style_RemoveRedundant(&again, &bold), 1);
  EXPECT_EQ(MFS_Style_IsEmpty(&again), 1);
  MFS_Style coloured = StyleOf({{kMFSStyle_Weight, 2}, {kMFSStyle_Red, 9}, {kMFSStyle_Green, 9}, {kMFSStyle_Blue, 9}});
  EXPECT_EQ(MFS_Style_RemoveRedundant(&coloured, &bold), 0);
  EXPECT_EQ(coloured.attr[kMFSStyle_Weight], 0);
  EXPECT_EQ(coloured.attr[kMFSStyle_Red], 9);
  // Script levels add up in the cascade, so a level of 1 still has an effect inside the bold style
  // and the result is 0.
  MFS_Style levelled = StyleOf({{kMFSStyle_ScriptLevel, 1}});
  EXPECT_EQ(MFS_Style_RemoveRedundant(&levelled, &bold), 0);
}

TEST_F(MFSStyleTest, TogglingAndRanges) {
  const MFS_Style bold = StyleOf({{kMFSStyle_Weight, 2}});
  const MFS_Style normal = {};
  MFS_Style out = {};
  // The first argument is the style in force and the second receives the change. Where the weight
  // is already 2, toggling writes an explicit 1; a zero there would merely inherit the bold again.
  MFS_Style_ToggleAttribute(&bold, &out, kMFSStyle_Weight, 2);
  EXPECT_EQ(out.attr[kMFSStyle_Weight], 1);
  MFS_Style_ToggleAttribute(&normal, &out, kMFSStyle_Weight, 2);
  EXPECT_EQ(out.attr[kMFSStyle_Weight], 2);
  // The font is still written, but two assertions have been reported by the end of the three
  // toggles. Taking them here keeps them out of the count made further down.
  MFS_Style_ToggleAttribute(&normal, &out, kMFSStyle_Font, 1);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 2u);
  EXPECT_EQ(out.attr[kMFSStyle_Font], 1);

  // The second argument allows zero, that is inherited, attributes, and the third allows a script
  // level. Neither excuses a weight of 3. Three of the five calls fail, which accounts for the
  // three reports taken below.
  EXPECT_EQ(MFS_Style_ValidateRange(&bold, 1, 0), 1);
  EXPECT_EQ(MFS_Style_ValidateRange(&bold, 0, 0), 0);  // inherited attributes not allowed
  const MFS_Style heavy = StyleOf({{kMFSStyle_Weight, 3}});
  const MFS_Style deep = StyleOf({{kMFSStyle_ScriptLevel, 1}});
  EXPECT_EQ(MFS_Style_ValidateRange(&heavy, 1, 1), 0);
  EXPECT_EQ(MFS_Style_ValidateRange(&deep, 1, 0), 0);
  EXPECT_EQ(MFS_Style_ValidateRange(&deep, 1, 1), 1);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 3u);
  EXPECT_EQ(heavy.attr[kMFSStyle_Weight], 3);  // reported, never changed

  EXPECT_EQ(MFS_Style_GetToken(kMFSStyle_ScriptLevel), '+');
  EXPECT_EQ(MFS_Style_TokenIndex('L'), kMFSStyle_Blue);
  // A character that names no attribute gives the attribute count, one past the last valid index,
  // so the result has to be checked before it is used to index a style.
  EXPECT_EQ(MFS_Style_TokenIndex('Z'), kMFSStyleAttributeCount);
}

TEST_F(MFSStyleTest, SettingStylesCascadesAndDirtiesOnlyOnChange) {
  const MemRef style = Own(MFS_NewNode(kMFSKind_Style, kNullMemRef, 0));
  const MemRef text = Text("x", style);
  StyleNode_SetSingleStyle(style, kMFSStyle_ScriptLevel, 1);
  const MFS_Style more = StyleOf({{kMFSStyle_Weight, 2}, {kMFSStyle_ScriptLevel, 1}});
  // Setting a style cascades it onto what the node already holds: the level goes from 1 to 1 + 1 =
  // 2, and calling this twice would raise it again.
  StyleNode_SetStyle(style, &more);
  EXPECT_EQ(StyleNode_GetStyle(style)->attr[kMFSStyle_ScriptLevel], 2);
  EXPECT_EQ(StyleNode_GetStyle(style)->attr[kMFSStyle_Weight], 2);
  // Measuring first makes the metrics clean, so the next two setters show the difference: writing
  // the weight it already has leaves them clean, and a new weight dirties them down to the text.
  Measure(style);
  StyleNode_SetSingleStyle(style, kMFSStyle_Weight, 2);
  EXPECT_EQ(State(style), kMFSMetricsClean);
  StyleNode_SetSingleStyle(style, kMFSStyle_Weight, 1);
  EXPECT_EQ(State(text), kMFSMetricsDirty);  // the content's font changed
}

TEST_F(MFSStyleTest, ReintegrationMergesNestedStylesAndDropsRedundantOnes) {
  // A style node whose only child is another style node gives way to it.
  MemRef root = Read("<SW2<S+1<T'x'>>>");
  roots.pop_back();  // reintegration may put another root in its place
  root = MFS_ReintegrateNode(root, nullptr);
  Own(root);
  EXPECT_EQ(Write(root), "<SW2+1<T'x'>>");
  // Around a plain null node, or adding nothing to the enclosing style, it goes.
  const MFS_Style bold = StyleOf({{kMFSStyle_Weight, 2}});
  // The enclosing style passed in is the same bold as the node's own, so the node around the text
  // adds nothing. Only the kind of the returned root matters here, since the child takes its
  // place.
  for (const char* markup : {"<SW2<0>>", "<SW2<T'x'>>"}) {
    MemRef tree = Read(markup);
    roots.pop_back();  // reintegration may put another root in its place
    tree = MFS_ReintegrateNode(tree, &bold);
    Own(tree);
    EXPECT_NE(MFS_Node(tree)->kind, kMFSKind_Style) << markup;
  }
  // The empty half of a split keeps its style.
  const MemRef split = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  StyleNode_SetSingleStyle(split, kMFSStyle_Slant, 2);
  MFS_AddNewChild(split, MFS_NewSplitNullNode());
  // Getting the same reference back shows that the style node itself stayed the root, unlike the
  // plain null node in the loop above.
  EXPECT_EQ(Own(MFS_ReintegrateNode(split, nullptr)), split);
}

TEST_F(MFSStyleTest, StyleNodeDrawsItsContentInItsStyleAndRestoresTheRunningStyle) {
  const MemRef tree = Read("<H<S#12<T'a'>><T'b'>>");  // sizes are hexadecimal: 18;
  MFS_Render(tree, &context, nullptr);
  ASSERT_EQ(fonts.drawn.size(), 2u);
  EXPECT_EQ(fonts.drawn[0].size, 18);
  // The second text has no style of its own. A size of 12 here rather than 18 shows that the
  // running style was put back after the style node's content was drawn.
  EXPECT_EQ(fonts.drawn[1].size, 12);
  EXPECT_EQ(M(Children(tree)[0]).ascent, MFSMeasuringDouble::AscentOf(18));
}

TEST_F(MFSStyleTest, OverbarHeightsFollowTheKindAndTheWidth) {
  MFS_Style s = StyleOf({{kMFSStyle_Size, 13}});
  const struct {
    int16_t kind;
    double height;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 7}, {4, 7}, {5, 20 * 0.20710678 + 1}, {6, 6}};
  // The helper returns an unrounded height for a width of 20. Kind 5 is the one here with a
  // fraction, 4.142 + 1 = 5.142, hence the comparison with a tolerance.
  for (const auto& c : cases) {
    s.attr[kMFSStyle_Overline] = c.kind;
    EXPECT_NEAR(GetOverbarHeight_UTIL(20, &s), c.height, 1e-9) << c.kind;
  }
  // The text's ascent grows by the height rounded up; the decoration is drawn over it.
  const MemRef tree = Read("<SO5#D<T'abcd'>>");
  MFS_Render(tree, &context, nullptr);
  const MFSMetrics& text = M(Children(tree)[0]);
  EXPECT_EQ(text.ascent, MFSMeasuringDouble::AscentOf(13) + static_cast<int32_t>(std::ceil(text.width * 0.20710678 + 1)));
  ASSERT_EQ(fonts.decorations.size(), 1u);
  EXPECT_EQ(fonts.decorations[0].kind, Port_MFSBackend::Decoration::OverArc);
  EXPECT_EQ(fonts.colorDepth, 0);
}

TEST_F(MFSStyleTest, HatsAndBarsSitOnTheNodesTop) {
  MFSDrawContext c = context;
  c.penX = 100;
  c.penY = 50;
  c.style.attr[kMFSStyle_Overline] = 6;
  for (const auto& [width, height] : {std::pair{10, 6}, std::pair{40, 10}}) {
    // Emptied on each pass, so that index 0 below is the decoration of this width and not of the
    // one before.
    fonts.decorations.clear();
    MFSMetrics m = {};
    m.width = width;
    m.ascent = 20;
    MFS_RenderOverbar_UTIL(&c, &m);
    ASSERT_EQ(fonts.decorations.size(), 1u);
    const INT_Rect& r = fonts.decorations[0].rect;
    // The pen is on the baseline at y = 50 and the ascent is 20, so the node's top is 50 - 20 =
    // 30. The decoration's rectangle starts there for both widths and extends downwards.
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.bottom - r.top, height) << width;
    EXPECT_EQ(r.right - r.left, width);
  }
  c.style.attr[kMFSStyle_Overline] = 4;
  c.style.attr[kMFSStyle_Slant] = 2;
  fonts.decorations.clear();
  MFSMetrics m = {};
  m.width = 30;
  m.ascent = 18;
  MFS_RenderOverbar_UTIL(&c, &m);
  ASSERT_EQ(fonts.decorations.size(), 1u);
  // The pen is at 100 and the ascent is 18, so the lean is 18 / 9 = 2 and the left side moves to
  // 102.
  EXPECT_EQ(fonts.decorations[0].rect.left, 102);  // italic lean: ascent / 9
  EXPECT_EQ(fonts.decorations[0].leftArrow, 1);
  EXPECT_EQ(fonts.decorations[0].rightArrow, 1);
}

TEST_F(MFSStyleTest, LineBreakHalvesKeepTheStyle) {
  const struct {
    int32_t caret;
    const char* left;
    const char* right;
  } cases[] = {
      {2, "<SW2<T'ab'>>", "<SW2<T'cd'>>"},
      {0, "<0>", "<SW2<T'abcd'>>"},
      {4, "<SW2<T'abcd'>>", "<0>"},
  };
  // A caret at either end gives a bare null node on the empty side, without the style around it.
  // Only a side that has text is wrapped.
  for (const auto& c : cases) {
    const MemRef tree = Read("<SW2<T'abcd'>>");
    MFSTour tour;
    InitializeSelectionTour(tree, &context, 1, c.caret, c.caret, &tour, nullptr);
    tour.tourAction = kMFSTour_LineBreak;
    MFS_RunTour(tree, &tour);
    // Stops before a null reference reaches the writer. The halves are new trees that belong to
    // the caller, so each is handed to Own.
    ASSERT_NE(tour.leftLineHalf, kNullMemRef);
    EXPECT_EQ(Write(Own(tour.leftLineHalf)), c.left) << c.caret;
    EXPECT_EQ(Write(Own(tour.rightLineHalf)), c.right) << c.caret;
  }
}

TEST_F(MFSStyleTest, SoftBreakHalvesAreWrappedInTheStyle) {
  const MemRef tree = Read("<SW2<T'one two'>>");
  Measure(tree);
  MFS_SoftBreakRequest request = {};
  request.context = context;
  // Searching forward from 1 finds the space after "one". That space goes into neither half; it is
  // reported in breakChar, so that whoever joins the halves again can restore it.
  request.targetOffset = 1;
  request.fontStillRealized = 1;
  // Called through the node's kind row, so it is the style node's own split that runs, hands the
  // request on to its text and wraps both results.
  ASSERT_EQ(MFS_KindRow(tree).softbreakSplit(tree, &request), 1);
  EXPECT_EQ(Write(Own(request.ioAccumulatedLeftBreak)), "<SW2<T'one'>>");
  EXPECT_EQ(Write(Own(request.ioAccumulatedRightBreak)), "<SW2<T'two'>>");
  EXPECT_EQ(request.breakChar, u' ');
  // The request carries a running style of its own. It is empty again after the call, so the
  // node's weight has not leaked into whatever is split next with the same request.
  EXPECT_EQ(MFS_Style_IsEmpty(&request.context.style), 1);
}

}  // namespace
