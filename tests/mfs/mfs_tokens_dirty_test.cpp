// Token counts of the kinds, caret positions of children, and the dirty marks.
#include <gtest/gtest.h>

#include "mfs/mfs_symbol_node.h"
#include "mfs_fixture.h"

namespace {

using MFSTokensTest = MFSTest;
using MFSDirtyTest = MFSTest;

// Each bracket pair adds two tokens around its contents: one step in before the first child and
// one step out after the last. Here x ends at 1, the opening step takes it to 2, where "ab"
// starts, "ab" ends at 4, the closing step gives 5, where y starts, and y ends the run at 6.
TEST_F(MFSTokensTest, BracketsAddAStepIntoAndAStepOutOfTheirContents) {
  // x ( a b ) y: 1 + (2 + 2) + 1 tokens.
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef x = Text("x", run);
  const MemRef parens = MFS_NewNode(kMFSKind_Parens, run, 0);
  const MemRef ab = Text("ab", parens);
  const MemRef y = Text("y", run);
  MFS_RecountTokens(run);
  EXPECT_EQ(M(parens).tokenCount, 4);
  EXPECT_EQ(M(run).tokenCount, 6);
  EXPECT_EQ(MFS_TokensLeftOfNode(x), 0);
  EXPECT_EQ(MFS_TokensLeftOfNode(parens), 1);
  EXPECT_EQ(MFS_TokensLeftOfNode(ab), 2);
  EXPECT_EQ(MFS_TokensLeftOfNode(y), 5);
  // Measuring agrees with counting.
  Measure(run);
  // The counts were first set by the recount alone. Repeating the same two checks after a measure
  // pins that both passes write the same tokenCount, so callers can mix them.
  EXPECT_EQ(M(parens).tokenCount, 4);
  EXPECT_EQ(M(run).tokenCount, 6);
}

// Nesting shows that the two signs add up per level: three units plus two make 5 for the inner
// node, and two more make 7 for the outer. The text starts at 2, one step into each bracket.
TEST_F(MFSTokensTest, EveryBracketKindCountsItsTwoSigns) {
  for (int32_t kind : {kMFSKind_Parens, kMFSKind_Brackets, kMFSKind_Braces, kMFSKind_AbsBars, kMFSKind_Radical}) {
    const MemRef brace = Own(MFS_NewNode(kind, kNullMemRef, 0));
    const MemRef inner = MFS_NewNode(kMFSKind_Brackets, brace, 0);
    Text("abc", inner);
    MFS_RecountTokens(brace);
    EXPECT_EQ(M(inner).tokenCount, 5) << kind;
    EXPECT_EQ(M(brace).tokenCount, 7) << kind;
    EXPECT_EQ(MFS_TokensLeftOfNode(MFS_Node(inner)->firstChild), 2) << kind;
  }
}

TEST_F(MFSTokensTest, KindsCountTheirOwnSteps) {
  struct Case {
    int32_t kind;
    int32_t children;  // texts of two units each
    int32_t tokens;
    int32_t leftOfLast;
  };
  // Subtract the texts from the totals to get a kind's own steps. A fraction of two texts has 7 -
  // 4 = 3 steps, two of them before its last child (2 + 2 = 4). A superscript has 6 - 4 = 2, one
  // of them before the last child (2 + 1 = 3). The stack's 8 - 6 = 2 both fall before its last
  // child, while the horizontal run and the style add nothing.
  const Case cases[] = {
      {kMFSKind_Horizontal, 3, 6, 4}, {kMFSKind_Style, 1, 2, 0},     {kMFSKind_Fraction, 2, 7, 4},
      {kMFSKind_Superscript, 2, 6, 3}, {kMFSKind_Subscript, 2, 6, 3}, {kMFSKind_Stack, 3, 8, 6},
  };
  for (const Case& c : cases) {
    const MemRef node = Own(MFS_NewNode(c.kind, kNullMemRef, 0));
    MemRef last = kNullMemRef;
    for (int32_t i = 0; i < c.children; ++i) last = Text("ab", node);
    MFS_RecountTokens(node);
    EXPECT_EQ(M(node).tokenCount, c.tokens) << c.kind;
    EXPECT_EQ(MFS_TokensLeftOfNode(last), c.leftOfLast) << c.kind;
  }
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef terminals[] = {MFS_NewNode(kMFSKind_KLOOGE, run, 0), MFS_NewSymbolNode(65, run),
                              MFS_NewNode(kMFSKind_Switch, run, 0), MFS_NewNode(kMFSKind_OwnerDraw, run, 0),
                              MFS_NewNode(kMFSKind_Null, run, 0)};
  MFS_RecountTokens(run);
  // The loop stops before the fifth entry on purpose: the null kind counts 0 tokens, so the run's
  // total is 4 for five children.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(M(terminals[i]).tokenCount, 1) << i;
  EXPECT_EQ(M(terminals[4]).tokenCount, 0);
  EXPECT_EQ(M(run).tokenCount, 4);
}

// Spans are half open, so a boundary belongs to the child that starts there: "ab" holds carets 0
// and 1, "cde" holds 2 to 4, and 5 lies past the end and finds nothing. The second argument is the
// caret position at which the parent begins; with 10, caret 12 is offset 2 and gives the second
// child.
TEST_F(MFSTokensTest, ChildByCaretIsTheFirstWhoseSpanHoldsTheCaret) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef a = Text("ab", run);
  const MemRef b = Text("cde", run);
  MFS_RecountTokens(run);
  EXPECT_EQ(MFS_FindChildByCaretPosition(run, 0, 0), a);
  EXPECT_EQ(MFS_FindChildByCaretPosition(run, 0, 1), a);
  EXPECT_EQ(MFS_FindChildByCaretPosition(run, 0, 2), b);
  EXPECT_EQ(MFS_FindChildByCaretPosition(run, 0, 5), kNullMemRef);
  EXPECT_EQ(MFS_FindChildByCaretPosition(run, 10, 12), b);
}

TEST_F(MFSDirtyTest, MarkingANodeMarksEveryCleanAncestor) {
  const MemRef root = Own(Run(kNullMemRef));
  const MemRef middle = Run(root);
  const MemRef leaf = Text("a", middle);
  const MemRef sibling = Text("b", root);
  // New nodes start out dirty, so the tree has to be measured first, or the marks checked below
  // would prove nothing.
  Measure(root);
  ASSERT_EQ(State(root), kMFSMetricsClean);
  MFS_MarkNodeMetricsDirty_UTIL(leaf);
  EXPECT_EQ(State(leaf), kMFSMetricsDirty);
  EXPECT_EQ(State(middle), kMFSMetricsDescendantDirty);
  EXPECT_EQ(State(root), kMFSMetricsDescendantDirty);
  EXPECT_EQ(State(sibling), kMFSMetricsClean);
  // An ancestor that is itself dirty stays dirty.
  MFS_MarkNodeMetricsDirty_UTIL(middle);
  // The walk up from the leaf meets a middle node that is already fully dirty. It must not weaken
  // that mark to descendant-dirty, or the node's own remeasure would be lost.
  MFS_MarkNodeMetricsDirty_UTIL(leaf);
  EXPECT_EQ(State(middle), kMFSMetricsDirty);
  EXPECT_EQ(State(root), kMFSMetricsDescendantDirty);
}

// The whole subtree gets the full mark, but the path above it gets the weaker descendant mark, as
// when a single node is marked.
TEST_F(MFSDirtyTest, MarkingASubtreeMarksEveryNodeInIt) {
  const MemRef root = Own(Run(kNullMemRef));
  const MemRef middle = Run(root);
  const MemRef a = Text("a", middle), b = Text("b", middle);
  Measure(root);
  MFS_MarkSubtreeMetricsDirty(middle);
  for (MemRef n : {middle, a, b}) EXPECT_EQ(State(n), kMFSMetricsDirty);
  EXPECT_EQ(State(root), kMFSMetricsDescendantDirty);
}

TEST_F(MFSDirtyTest, ACleanAncestorOfADirtyNodeIsFatal) {
  const MemRef root = Own(Run(kNullMemRef));
  const MemRef middle = Run(root);
  const MemRef leaf = Text("a", middle);
  Measure(root);
  MFS_MarkNodeMetricsDirty_UTIL(leaf);
  // A corrupted tree: the root claims to be clean above a marked path.
  MFS_Node(root)->metricsState = kMFSMetricsClean;
  // The rule kept here is that no clean node stands above a dirty one. The leaf and the middle
  // node are already marked, so the walk has to go on past them to meet the clean root, and it
  // then exits with code 1.
  EXPECT_EXIT(MFS_MarkNodeMetricsDirty_UTIL(leaf), ::testing::ExitedWithCode(1),
              "found a clean ancestor of a dirty node---aieee");
}

}  // namespace
