// Horizontal runs, the shared node procedures and the placeholder box.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_horizontal_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_tour.h"
#include "mfs_fixture.h"
#include "support/test_reports.h"

namespace {

using MFSHorizontalTest = MFSTest;

// Reads the markup and reintegrates it to its fixed point; the tree joins the roots.
MemRef Normalised(const std::string& markup, std::vector<MemRef>* roots, int32_t* result) {
  MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
  MemRef tree = kNullMemRef;
  *result = MFS_StreamIn(&tree, markup.c_str(), &utf8);
  if (!tree) return kNullMemRef;
  tree = MFS_ReintegrateNode(tree, nullptr);
  roots->push_back(tree);
  return tree;
}

TEST_F(MFSHorizontalTest, BoxesRiseToTheMathAxisAndTextReturnsToItsBaseline) {
  // Size-12 text has ascent 9: its math axis is 4 pixels up.
  const MemRef run = Read("<H<T'ab'><#><T'cd'>>");
  Measure(run);
  const std::vector<MemRef> c = Children(run);
  EXPECT_EQ(MFS_Node(c[1])->offsetX, 2 * kAdvance);
  EXPECT_EQ(MFS_Node(c[1])->offsetY, -(kAscent / 2));
  EXPECT_EQ(MFS_Node(c[2])->offsetX, 2 * kAdvance + 20);
  EXPECT_EQ(MFS_Node(c[2])->offsetY, 0);
  EXPECT_EQ(M(run).width, 4 * kAdvance + 20);
  EXPECT_EQ(M(run).ascent, std::max(kAscent, 5 + kAscent / 2));
  EXPECT_EQ(M(run).descent, std::max(kDescent, 5 - kAscent / 2));
  EXPECT_EQ(M(run).alignHeight, M(run).ascent);
  EXPECT_EQ(M(run).tokenCount, 5);

  // A run that starts with text and ends with a box: the text after it drops by half its
  // own alignment height below the box's reference line, back onto the baseline.
  const MemRef outer = Read("<H<H<T'a'><#>><T'b'>>");
  Measure(outer);
  const std::vector<MemRef> o = Children(outer);
  EXPECT_EQ(MFS_Node(o[0])->offsetY, 0);
  EXPECT_EQ(MFS_Node(o[1])->offsetY, 0);
  // Two boxes side by side share the axis.
  const MemRef boxes = Read("<H<T'a'><#><#>>");
  Measure(boxes);
  EXPECT_EQ(MFS_Node(Children(boxes)[2])->offsetY, MFS_Node(Children(boxes)[1])->offsetY);
}

TEST_F(MFSHorizontalTest, ReintegrationReachesTheTidyForm) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<H<T'a'>>", "<T'a'>"},
      {"<H<T'a'><0><T''><T'b'>>", "<T'ab'>"},
      {"<H<H<T'a'><#>><#>>", "<H<T'a'><#><#>>"},
      {"<H<SW2<T'a'>><SW2<T'b'>><#>>", "<H<SW2<T'ab'>><#>>"},
      {"<H<SW2<T'a'>><0><SW2<#>>>", "<SW2<H<T'a'><#>>>"},
      {"<H<SW2<T'a'>><T'b'>>", "<H<SW2<T'a'>><T'b'>>"},
      {"<H<T'x'><VL<T'a'><T'b'><T'c'>><T'y'>>", "<VL<T'xa'><T'b'><T'cy'>>"},
      {"<H<T'x'><SW2<VL<T'a'><T'b'>>>>", "<VL<H<T'x'><SW2<T'a'>>><SW2<T'b'>>>"},
      {"<H<#><VC<T'a'><T'b'>>>", "<VC<H<#><T'a'>><T'b'>>"},
      {"<H<#><VC<T'a'>>>", "<H<#><T'a'>>"},
  };
  for (const auto& c : cases) {
    int32_t result = -1;
    const MemRef tree = Normalised(c.in, &roots, &result);
    ASSERT_EQ(result, 0) << c.in;
    EXPECT_EQ(Write(tree), c.out) << c.in;
  }
}

// Runs far longer than the small cases come to the same tidy form: a style pushed into each
// of a stack's many lines, and runs of many empty children, with and without a style that
// can be hoisted once the last empty text is gone.
TEST_F(MFSHorizontalTest, LongRunsReachTheTidyFormOfSmallOnes) {
  const auto repeat = [](const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += item;
    return out;
  };
  constexpr int kMany = 3000;
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"<H<T'x'><SW2<VL" + repeat("<T'a'>", kMany) + ">>>",
       "<VL<H<T'x'><SW2<T'a'>>>" + repeat("<SW2<T'a'>>", kMany - 1) + ">"},
      {"<H<T'a'>" + repeat("<T''>", kMany) + "<T'b'>>", "<T'ab'>"},
      {"<H<T'a'>" + repeat("<0>", kMany) + "<#>>", "<H<T'a'><#>>"},
      {"<H<SW2<T'a'>>" + repeat("<T''><0>", kMany) + "<SW2<T'b'>>>", "<SW2<T'ab'>>"},
      {"<H<#>" + repeat("<T''>", kMany) + "<#>" + repeat("<0>", kMany) + "<#>>", "<H<#><#><#>>"},
      {"<H" + repeat("<T''>", kMany) + ">", "<T''>"},
  };
  for (const auto& c : cases) {
    int32_t result = -1;
    const MemRef tree = Normalised(c.in, &roots, &result);
    ASSERT_EQ(result, 0) << c.in.substr(0, 40);
    EXPECT_EQ(Write(tree), c.out) << c.in.substr(0, 40);
  }
}

TEST_F(MFSHorizontalTest, EachReintegrationStepMakesOneChange) {
  // A run of empty children goes in one change, as one removal a step would take them.
  const MemRef run = Read("<H<T'a'><0><0><T'b'>>");
  const MFS_Style none = {};
  EXPECT_EQ(HorizontalNode_Reintegration(run, &none), run);
  EXPECT_EQ(Write(run), "<H<T'a'><T'b'>>");
  EXPECT_EQ(MFS_Node(run)->needsReintegration, 1);
  MFS_Node(run)->needsReintegration = 0;
  EXPECT_EQ(HorizontalNode_Reintegration(run, &none), run);
  EXPECT_EQ(Write(run), "<H<T'ab'>>");
  MFS_Node(run)->needsReintegration = 0;
  // Nothing left to do: the run is returned as it is and not marked.
  const MemRef tidy = Read("<H<T'a'><#>>");
  EXPECT_EQ(HorizontalNode_Reintegration(tidy, &none), tidy);
  EXPECT_EQ(MFS_Node(tidy)->needsReintegration, 1);  // still the mark of its making
  MFS_Node(tidy)->needsReintegration = 0;
  EXPECT_EQ(HorizontalNode_Reintegration(tidy, &none), tidy);
  EXPECT_EQ(MFS_Node(tidy)->needsReintegration, 0);
}

TEST_F(MFSHorizontalTest, CommonStylesAreHoistedOnlyWhenEveryChildSharesThem) {
  const MFS_Style none = {};
  const MemRef shared = Read("<H<SW2<T'a'>><0><SW2<T'b'>>>");
  roots.pop_back();
  const MemRef hoisted = Own(MFSGenericNode_HoistCommonStyle(shared, &none));
  EXPECT_EQ(Write(hoisted), "<SW2<H<T'a'><0><T'b'>>>");
  const MemRef mixed = Read("<H<SW2<T'a'>><T'b'>>");
  EXPECT_EQ(MFSGenericNode_HoistCommonStyle(mixed, &none), mixed);
  const MemRef differing = Read("<H<SW2<T'a'>><SS2<T'b'>>>");
  EXPECT_EQ(MFSGenericNode_HoistCommonStyle(differing, &none), differing);
}

TEST_F(MFSHorizontalTest, CaretSearchGoesIntoTheChildUnderThePoint) {
  const MemRef run = Read("<H<T'ab'><T'cde'>>");
  Measure(run);
  const struct {
    int16_t x;
    int32_t caret;
    int32_t child;
  } cases[] = {
      {12, 2, 0},  // exactly on the boundary: the left child
      {13, 2, 1},  // left half of c
      {17, 3, 1},  // right half of c
      {100, 5, -1},  // beyond every child: the run's end
  };
  for (const auto& c : cases) {
    MemRef node = run;
    int32_t after = -1;
    const int32_t caret = HorizontalNode_FindCaret(&node, &context, {c.x, 0}, &after);
    EXPECT_EQ(node, c.child < 0 ? run : Children(run)[static_cast<size_t>(c.child)]) << c.x;
    EXPECT_EQ(caret + MFS_TokensLeftOfNode(node), c.caret) << c.x;
  }
}

TEST_F(MFSHorizontalTest, LineBreakInsideARunSplitsItAroundTheChild) {
  const struct {
    int32_t caret;
    const char* out;
  } cases[] = {
      {1, "<VL<T'a'><H<T'b'><#><T'cd'>>>"},
      {3, "<VL<H<T'ab'><#>><T'cd'>>"},
      {5, "<VL<H<T'ab'><#><T'cd'>><0>>"},
  };
  for (const auto& c : cases) {
    MemRef root = Read("<H<T'ab'><#><T'cd'>>");
    roots.pop_back();
    ASSERT_EQ(MFS_InsertLineBreakAtCaret(&root, c.caret, &context, 1), 1);
    Own(root);
    EXPECT_EQ(Write(root), c.out) << c.caret;
    EXPECT_EQ(State(root), kMFSMetricsClean);
  }
}

TEST_F(MFSHorizontalTest, SoftBreaksLookInTheNeighbouringChildren) {
  // A text, an unbreakable box, a text: a target inside the box breaks in the first text
  // at its last space searching backward, in the last text at its first space forward.
  const MemRef run = Read("<H<T'a b'><#><T'c d'>>");
  Measure(run);
  for (const auto& [backward, left, right] :
       {std::tuple{1, "<T'a'>", "<H<T'b'><#><T'c d'>>"}, std::tuple{0, "<H<T'a b'><#><T'c'>>", "<T'd'>"}}) {
    MFS_SoftBreakRequest request = {};
    request.context = context;
    request.targetOffset = 3 * kAdvance + 5;
    request.searchBackward = backward;
    request.fontStillRealized = 1;
    ASSERT_EQ(MFS_KindRow(run).softbreakSplit(run, &request), 1);
    EXPECT_EQ(Write(Own(request.ioAccumulatedLeftBreak)), left);
    EXPECT_EQ(Write(Own(request.ioAccumulatedRightBreak)), right);
    EXPECT_EQ(request.targetOffset, 3 * kAdvance + 5);
  }
}

TEST_F(MFSHorizontalTest, PlaceholderBoxMeasuresDrawsAndCountsAsOneToken) {
  const MemRef box = Read("<#>");
  Measure(box);
  EXPECT_EQ(M(box).width, 20);
  EXPECT_EQ(M(box).alignHeight, 5);
  EXPECT_EQ(M(box).ascent, 5);
  EXPECT_EQ(M(box).descent, 5);
  EXPECT_EQ(M(box).tokenCount, 1);
  EXPECT_EQ(Write(box, kMFS_PlainTextOutput), "?");
  context.penX = 10;
  context.penY = 30;
  MFS_Render(box, &context, nullptr);
  // The frame inset by 2 at the sides, then both diagonals.
  const std::vector<INT_Rect> expected = {{12, 25, 28, 25}, {28, 25, 28, 34}, {28, 34, 12, 34},
                                          {12, 34, 12, 25}, {12, 25, 28, 34}, {28, 25, 12, 34}};
  ASSERT_EQ(fonts.segments.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fonts.segments[i].left, expected[i].left) << i;
    EXPECT_EQ(fonts.segments[i].top, expected[i].top) << i;
    EXPECT_EQ(fonts.segments[i].right, expected[i].right) << i;
    EXPECT_EQ(fonts.segments[i].bottom, expected[i].bottom) << i;
  }
  // The tag enlarges it; an overbar style raises its ascent and is drawn over it.
  const MemRef bigger = Own(MFS_NewNode(kMFSKind_KLOOGE, kNullMemRef, 3));
  Measure(bigger);
  EXPECT_EQ(M(bigger).width, 23);
  EXPECT_EQ(M(bigger).descent, 8);
  const MemRef barred = Read("<SO2#D<#>>");
  fonts.Clear();
  MFS_Render(barred, &context, nullptr);
  EXPECT_EQ(M(Children(barred)[0]).ascent, 6);
  EXPECT_EQ(fonts.decorations.size(), 1u);
}

TEST_F(MFSHorizontalTest, TerminalsAnswerTheToursOfTheirToken) {
  const MemRef run = Read("<H<T'a'><#><T'b'>>");
  Measure(run);
  const MemRef box = Children(run)[1];
  MFSTour tour;
  InitializeSelectionTour(run, &context, 0, 1, 1, &tour, nullptr);
  tour.tourAction = kMFSTour_IdentifyTerminalTokenBoundary;
  MFS_RunTour(run, &tour);
  EXPECT_EQ(tour.foundNode, box);
  EXPECT_EQ(tour.atLeftEdge, 1);
  // Inserting beside it, and the double-click word of the box alone.
  InitializeSelectionTour(run, &context, 0, 1, 1, &tour, nullptr);
  tour.tourAction = kMFSTour_InsertSubexpression;
  tour.nodeToInsert = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  MFS_RunTour(run, &tour);
  EXPECT_EQ(Write(run), "<H<T'a'><H<0><#>><T'b'>>");
  int32_t left = -1, right = -1;
  MFS_GetWordRangeAtCaret(run, &context, 1, &left, &right, 0);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 2);
}

}  // namespace
