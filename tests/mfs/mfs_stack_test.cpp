// Stacks: layout and alignment of their lines, carets and tours on their line breaks,
// reintegration and conversion, and their plain text.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_tour.h"
#include "mfs_fixture.h"
#include "support/test_reports.h"

namespace {

using MFSStackTest = MFSTest;

MFSStackData* Data(MemRef stack) { return MFS_KindData<MFSStackData>(stack); }

TEST_F(MFSStackTest, LinesTouchAndTheFirstBaselineIsTheReferenceLine) {
  // Sizes 13, 16 and 10 give ascents and descents (10, 3), (12, 4), (8, 2).
  const MemRef stack = Read("<VL<S#D<T'a'>><S#10<T'b'>><S#A<T'c'>>>");
  Measure(stack);
  EXPECT_EQ(M(stack).ascent, 10);
  EXPECT_EQ(M(stack).alignHeight, 10);
  EXPECT_EQ(M(stack).descent, 29);
  EXPECT_EQ(M(stack).tokenCount, 3 + 2);
  std::vector<int32_t> ys;
  for (MemRef line : Children(stack)) ys.push_back(MFS_Node(line)->offsetY);
  EXPECT_EQ(ys, (std::vector<int32_t>{0, 15, 27}));
  int32_t shift = 0, height = 0;
  EXPECT_EQ(StackNode_GetAlignment(stack, 1, &shift, &height), kMFS_AxisAligned);
  EXPECT_EQ(height, 10);
}

TEST_F(MFSStackTest, AlignmentPlacesTheNarrowerLines) {
  // "ab" is 12 wide, "a" at size 14 is 7 wide: an odd difference of 5.
  const struct {
    const char* markup;
    int32_t x;
  } cases[] = {{"<VL<T'ab'><S#E<T'a'>>>", 0}, {"<VC<T'ab'><S#E<T'a'>>>", 2}, {"<VR<T'ab'><S#E<T'a'>>>", 5}};
  for (const auto& c : cases) {
    const MemRef stack = Read(c.markup);
    Measure(stack);
    EXPECT_EQ(M(stack).width, 12);
    EXPECT_EQ(MFS_Node(Children(stack)[1])->offsetX, c.x) << c.markup;
  }
  const MemRef stack = Read("<VL<T'ab'><T'a'>>");
  Measure(stack);
  StackNode_SetAlignment(stack, kMFS_Right);
  EXPECT_EQ(State(stack), kMFSMetricsDirty);
  Measure(stack);
  EXPECT_EQ(MFS_Node(Children(stack)[1])->offsetX, kAdvance);
}

TEST_F(MFSStackTest, AWrappingStackIsAtLeastAsWideAsItsMargin) {
  const MemRef stack = Read("<VL<T'" + std::string(20, 'w') + "'><S#10<T'" + std::string(10, 'n') + "'>>>");
  Measure(stack);
  EXPECT_EQ(M(stack).width, 120);
  Data(stack)->margin = 300;
  AllocateInitialBreaksArray(stack);
  MFS_MarkNodeMetricsDirty_UTIL(stack);
  Measure(stack);
  EXPECT_EQ(M(stack).width, 300);
  // A margin still to be computed becomes the width + 1.
  Data(stack)->margin = kSoftWrappedAwaitingFirstMarginComputation;
  MFS_MarkNodeMetricsDirty_UTIL(stack);
  Measure(stack);
  EXPECT_EQ(Data(stack)->margin, 121);
}

TEST_F(MFSStackTest, CaretsOnLinesAndLineBreaks) {
  const MemRef stack = Read("<VL<T'abc'><T'd'>>");
  Measure(stack);
  const MemRef second = Children(stack)[1];
  const int16_t y2 = MFS_Node(second)->offsetY;
  // On the line break: the right end of the line, with the line's full height.
  INT_Point top{}, bottom{};
  MFS_GetCaretRectangle(stack, &context, 3, &top, &bottom);
  EXPECT_EQ(top.x, 3 * kAdvance);
  EXPECT_EQ(top.y, -kAscent);
  EXPECT_EQ(bottom.y, kDescent);
  MFS_GetCaretRectangle(stack, &context, 4, &top, &bottom);
  EXPECT_EQ(top.x, 0);
  EXPECT_EQ(top.y, y2 - kAscent);
  // Points: in a line, and left or right of a shorter line.
  const struct {
    INT_Point point;
    int32_t caret;
    int32_t after;
  } cases[] = {{{8, 0}, 1, 1}, {{8, y2}, 5, 1}, {{-40, y2}, 4, 0}, {{17, y2}, 5, 1}};
  for (const auto& c : cases) {
    MemRef node = stack;
    int32_t after = -1;
    const int32_t caret = StackNode_FindCaret(&node, &context, c.point, &after);
    EXPECT_EQ(caret + MFS_TokensLeftOfNode(node), c.caret) << c.point.x << "," << c.point.y;
    EXPECT_EQ(after, c.after) << c.point.x << "," << c.point.y;
  }
}

TEST_F(MFSStackTest, EnterAtALineEndInsertsAnEmptyLineAndInsideALineSplitsIt) {
  const struct {
    int32_t caret;
    const char* out;
  } cases[] = {
      {2, "<VL<T'ab'><0><T'cd'>>"},
      {5, "<VL<T'ab'><T'cd'><0>>"},
      {1, "<VL<T'a'><T'b'><T'cd'>>"},
      {4, "<VL<T'ab'><T'c'><T'd'>>"},
      {3, "<VL<T'ab'><0><T'cd'>>"},
  };
  for (const auto& c : cases) {
    MemRef root = Read("<VL<T'ab'><T'cd'>>");
    roots.pop_back();
    ASSERT_EQ(MFS_InsertLineBreakAtCaret(&root, c.caret, &context, 1), 1);
    Own(root);
    EXPECT_EQ(Write(root), c.out) << c.caret;
  }
}

// A replacement's visit that leaves the lines as they are, so that only the stack's own
// handling of the deleted line break shows.
void KeepEverything(MemRef, MFSTour*) {}

TEST_F(MFSStackTest, AReplacementAcrossALineBreakJoinsTheLines) {
  const MemRef stack = Read("<VL<T'ab'><T'cd'><T'ef'>>");
  Measure(stack);
  const MemRef accumulator = Own(Run(kNullMemRef));
  MFSTour tour;
  InitializeSelectionTour(stack, &context, 0, 1, 4, &tour, nullptr);
  tour.tourAction = kMFSTour_ReplaceSubexpression;
  tour.actionProc = KeepEverything;
  tour.deletionAccumulator = accumulator;
  MFS_RunTour(stack, &tour);
  EXPECT_EQ(Write(stack), "<VL<H<T'ab'><T'cd'>><T'ef'>>");
  EXPECT_EQ(tour.deletionAccumulator, accumulator);
  // What was removed is collected in a stack of deleted lines.
  EXPECT_EQ(Write(accumulator), "<H<VL<H<0>><H<0>>>>");
  EXPECT_EQ(MFS_Node(stack)->needsReintegration, 1);
}

TEST_F(MFSStackTest, ReintegrationFlattensNestedStacksAndKeepsTheirStyles) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<VL<T'a'>>", "<T'a'>"},
      {"<VL<T'a'><VR<T'b'><T'c'>>>", "<VL<T'a'><T'b'><T'c'>>"},
      {"<VL<T'a'><SW2<VC<T'b'><T'c'>>>>", "<VL<T'a'><SW2<T'b'>><SW2<T'c'>>>"},
      {"<VL<SW2<T'a'>><SW2<T'b'>>>", "<SW2<VL<T'a'><T'b'>>>"},
      {"<VC<T'a'><VL<T'b'><VR<T'c'><T'd'>>>>", "<VC<T'a'><T'b'><T'c'><T'd'>>"},
  };
  for (const auto& c : cases) {
    MemRef tree = Read(c.in);
    roots.pop_back();
    tree = Own(MFS_ReintegrateNode(tree, nullptr));
    EXPECT_EQ(Write(tree), c.out) << c.in;
  }
}

TEST_F(MFSStackTest, AStackWhereNoLineBreaksStayBecomesARun) {
  MemRef stack = Read("<VL<T'a'><SW2<T'b'>>>");
  roots.pop_back();
  const MemRef parent = Own(Run(kNullMemRef));
  MFS_AddNewChild(parent, stack);
  StackNode_ConvertStackToHorizontalRun(&stack);
  EXPECT_EQ(MFS_Node(stack)->parent, parent);
  EXPECT_EQ(Write(parent), "<H<H<T'a'><SW2<T'b'>>>>");
}

TEST_F(MFSStackTest, PlainTextJoinsTheLines) {
  const MemRef stack = Read("<VL<T'one'><T'two'>>");
  EXPECT_EQ(Write(stack, kMFS_PlainTextOutput), "one\r\ntwo");
  EXPECT_EQ(Write(stack, kMFS_PlainTextOutput | kMFS_ConvertVerticalsToHorizontals), "one two");
  // A wrapping stack puts back the character at which it broke a line.
  Data(stack)->margin = 100;
  AllocateInitialBreaksArray(stack);
  SetBreakChar(stack, 0, u' ');
  EXPECT_EQ(Write(stack, kMFS_PlainTextOutput), "one two");
  MemRef copy = MFS_DuplicateFullSubexpression(stack);
  EXPECT_EQ(Write(copy, kMFS_PlainTextOutput), "one two");
  StackNode_ConvertStackToHorizontalRun(&copy);
  Own(copy);
  EXPECT_EQ(Write(copy), "<T'one two'>");
}

}  // namespace
