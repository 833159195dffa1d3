// The node record, linking, unlinking, disposal, reintegration and the catalog.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style_node.h"
#include "mfs_fixture.h"
#include "porvane/memory/gmem.h"
#include "support/test_reports.h"

namespace {

using MFSTreeTest = MFSTest;

// The string is indexed by the kind's number, so its order is the order of the catalog and a new
// kind needs its character at the matching place. The character 0 occurs at two indices, so the
// string can't be inverted into a unique lookup.
TEST_F(MFSTreeTest, CatalogRowsAreCompleteAndCarryTheStreamTokens) {
  EXPECT_EQ(MFS_CheckNodeCatalog(), 1);
  const std::string tokens = "#HV([{|RT/S+!-0%?F0O";
  for (int32_t kind = 0; kind < kMFSNodeKindCount; ++kind) EXPECT_EQ(gMFSNodeCatalog[kind].streamToken, tokens[kind]);
  EXPECT_EQ(gMFSNodeCatalog[kMFSKind_Horizontal].flags, 7);
  EXPECT_EQ(gMFSNodeCatalog[kMFSKind_Stack].manualCleaning, 1);
  EXPECT_EQ(gMFSNodeCatalog[kMFSKind_Parameter].size, 0u);
}

// A new node is linked as the last child of the parent passed in, and it carries both marks from
// the start: metrics dirty and reintegration needed. Its memory tag names the creating function,
// and tag indices grow with each creation, which tells two such blocks apart.
TEST_F(MFSTreeTest, NewNodeIsAppendedDirtyAndNeedingReintegration) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef a = Text("a", run);
  const MemRef b = MFS_NewNode(kMFSKind_KLOOGE, run, 7);
  ASSERT_NE(b, kNullMemRef);
  EXPECT_EQ(Children(run), (std::vector<MemRef>{a, b}));
  const MFSNode* n = MFS_Node(b);
  EXPECT_EQ(n->kind, kMFSKind_KLOOGE);
  EXPECT_EQ(n->identifier, 7);
  EXPECT_EQ(n->parent, run);
  EXPECT_EQ(n->metricsState, kMFSMetricsDirty);
  EXPECT_EQ(n->needsReintegration, 1);
  EXPECT_EQ(std::string(GMem_GetTag(b)), "MFS_NewNode()");
  EXPECT_GT(GMem_GetTagIndex(b), GMem_GetTagIndex(a));
}

// The countdown makes the allocation with that number fail. With 1 the node itself is refused;
// with 2 the node exists already when its case array is refused, so it has to be given back. The
// block count and the run's empty child list show that neither try leaves a block or a link.
TEST_F(MFSTreeTest, RefusedNodeLeavesNothingBehind) {
  const MemRef run = Own(Run(kNullMemRef));
  const int32_t blocks = GMem_GetBlockCount();
  gMemStressCountdown = 1;
  EXPECT_EQ(MFS_NewNode(kMFSKind_Switch, run, 0), kNullMemRef);  // the node itself
  gMemStressCountdown = 2;
  EXPECT_EQ(MFS_NewNode(kMFSKind_Switch, run, 0), kNullMemRef);  // its case array
  // Zero switches the forced failure off, so that later allocations succeed again.
  gMemStressCountdown = 0;
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  EXPECT_EQ(MFS_Node(run)->firstChild, kNullMemRef);
}

TEST_F(MFSTreeTest, LinkingAChildThatIsNotAFreeRootIsFatal) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef a = Text("a", run);
  // The child still has a parent, and linking it again would put one node in two sibling lists.
  // The fresh run is created inside the death statement, which runs in the child process, so the
  // surrounding test has nothing to dispose of.
  EXPECT_EXIT(MFS_AddNewChild(Run(kNullMemRef), a), ::testing::ExitedWithCode(1), "called with a non-root child");
}

// The wrapper takes over the slot of b between a and c instead of being appended, and b becomes
// the wrapper's child. The wrapper has to start as a root without a parent.
TEST_F(MFSTreeTest, DemotedNodeKeepsItsPlaceUnderTheNewParent) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef a = Text("a", run), b = Text("b", run), c = Text("c", run);
  const MemRef wrapper = Run(kNullMemRef);
  MFS_DemoteNodeBeneathNewParent(b, wrapper);
  EXPECT_EQ(Children(run), (std::vector<MemRef>{a, wrapper, c}));
  EXPECT_EQ(Children(wrapper), (std::vector<MemRef>{b}));
  EXPECT_EQ(MFS_Node(b)->parent, wrapper);
}

// Inserting beside a node doesn't add a sibling to the existing run directly. A new horizontal run
// replaces the old child, and the two nodes go into it in the order chosen by the flag. The outer
// run is marked for reintegration, which can later dissolve such extra nesting.
TEST_F(MFSTreeTest, InsertBesideNodeWrapsItInARun) {
  for (int before : {1, 0}) {
    const MemRef run = Own(Run(kNullMemRef));
    const MemRef a = Text("a", run);
    Measure(run);
    const MemRef x = Text("x", kNullMemRef);
    ASSERT_EQ(MFS_insertNodeBesideNode(x, a, before), 1);
    const MemRef wrapper = MFS_Node(run)->firstChild;
    EXPECT_EQ(MFS_Node(wrapper)->kind, kMFSKind_Horizontal);
    EXPECT_EQ(Children(wrapper), before ? (std::vector<MemRef>{x, a}) : (std::vector<MemRef>{a, x}));
    EXPECT_EQ(MFS_Node(run)->needsReintegration, 1);
    EXPECT_EQ(State(x), kMFSMetricsDirty);
  }
}

TEST_F(MFSTreeTest, TextTypedAtALeftEdgeJoinsTheRunOnItsLeft) {
  // [ [a b] [c] ]: typing at the left edge of c goes after b, the node whose right edge it is.
  const MemRef root = Own(Run(kNullMemRef));
  const MemRef left = Run(root);
  Text("a", left);
  const MemRef b = Text("b", left);
  const MemRef right = Run(root);
  const MemRef c = Text("c", right);
  MFS_RecountTokens(root);
  ASSERT_EQ(MFS_InsertBesideTokenNode(Text("x", kNullMemRef), c, 1), 1);
  const MemRef wrapper = MFS_Node(b)->parent;
  // The insertion wrapped b together with x, so the parent of b is now a new run that itself hangs
  // under the left run. The typed text thus landed in the left branch although c was named as the
  // target.
  ASSERT_NE(wrapper, left);
  EXPECT_EQ(MFS_Node(wrapper)->parent, left);
  EXPECT_EQ(TextOf(MFS_Node(b)->nextSibling), u"x");
  // Not at the left edge: after the terminal.
  ASSERT_EQ(MFS_InsertBesideTokenNode(Text("y", kNullMemRef), c, 0), 1);
  EXPECT_EQ(TextOf(MFS_Node(c)->nextSibling), u"y");
}

TEST_F(MFSTreeTest, RemoveOrReplaceChildPutsTheReplacementInPlace) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef a = Text("a", run), b = Text("b", run), c = Text("c", run);
  Measure(run);
  // Nodes are created with this mark set. It is cleared by hand so that the 1 found after the
  // replacement must come from the replacement.
  MFS_Node(run)->needsReintegration = 0;
  const MemRef x = Text("x", kNullMemRef);
  MFS_RemoveOrReplaceChild(run, b, x);
  EXPECT_EQ(Children(run), (std::vector<MemRef>{a, x, c}));
  EXPECT_EQ(MFS_Node(b)->parent, kNullMemRef);
  EXPECT_EQ(MFS_Node(b)->nextSibling, kNullMemRef);
  EXPECT_EQ(State(run), kMFSMetricsDirty);
  EXPECT_EQ(MFS_Node(run)->needsReintegration, 1);
  // A null replacement turns the call into a plain removal, and the neighbours a and c close up.
  MFS_RemoveOrReplaceChild(run, x, kNullMemRef);
  EXPECT_EQ(Children(run), (std::vector<MemRef>{a, c}));
  // Removal unlinks a node without disposing of it. Both nodes are now separate roots that the run
  // no longer reaches, so each has to be handed over for clean-up by itself.
  Own(b);
  Own(x);
}

// The node does have a parent, but a different one, so the search through the children of the run
// fails. The process then exits with code 1 instead of unlinking the node from the wrong list.
TEST_F(MFSTreeTest, RemovingAChildOfAnotherParentWarnsThenIsFatalWhenAbsent) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef other = Own(Run(kNullMemRef));
  const MemRef a = Text("a", other);
  EXPECT_EXIT(MFS_RemoveOrReplaceChild(run, a, kNullMemRef), ::testing::ExitedWithCode(1),
              "can't find iExistingChild in iParent's children");
}

// The children of the inner run move up into its slot, keeping their order and taking the outer
// run as their parent. The block count drops by exactly one: the inner node is freed, and its
// children are relinked, not copied.
TEST_F(MFSTreeTest, ReplaceNodeWithChildrenSplicesThemInOrder) {
  const MemRef run = Own(Run(kNullMemRef));
  const MemRef a = Text("a", run);
  const MemRef inner = Run(run);
  const MemRef b = Text("b", inner), c = Text("c", inner);
  const MemRef d = Text("d", run);
  const int32_t blocks = GMem_GetBlockCount();
  MFS_ReplaceNodeWithChildren(inner);
  EXPECT_EQ(Children(run), (std::vector<MemRef>{a, b, c, d}));
  EXPECT_EQ(MFS_Node(c)->parent, run);
  EXPECT_EQ(GMem_GetBlockCount(), blocks - 1);
}

// A root has no parent to take its children, so two children would leave two roots and no single
// node to stand for the expression.
TEST_F(MFSTreeTest, ReplacingARootWithSeveralChildrenIsFatal) {
  const MemRef run = Own(Run(kNullMemRef));
  Text("a", run);
  Text("b", run);
  EXPECT_EXIT(MFS_ReplaceNodeWithChildren(run), ::testing::ExitedWithCode(1), "root with multiple children");
}

TEST_F(MFSTreeTest, DisposingASubtreeFreesEveryBlockAndUnlinksIt) {
  const MemRef run = Own(Run(kNullMemRef));
  // The count is taken after the outer run exists but before the inner one, so returning to it
  // means that the inner run, its descendants and the extra blocks they hold are all gone.
  const int32_t blocks = GMem_GetBlockCount();
  const MemRef inner = Run(run);
  Text("a", inner);
  MFS_NewEmptyRun(inner);
  MFS_NewNode(kMFSKind_Switch, inner, 0);
  // Measuring first makes the outer run clean, so the dirty state found at the end is the work of
  // the disposal.
  Measure(run);
  MFS_DisposeSubexpression(inner);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  EXPECT_EQ(MFS_Node(run)->firstChild, kNullMemRef);
  EXPECT_EQ(State(run), kMFSMetricsDirty);
}

TEST_F(MFSTreeTest, ReintegrationClearsTheMarksAndReturnsTheRoot) {
  // An empty style around an empty run adds nothing: the run is left with "a" alone and
  // gives way to it.
  const MemRef run = Run(kNullMemRef);
  const MemRef a = Text("a", run);
  const MemRef b = Text("b", run);
  const MFS_Style plain = {};
  MFS_NewStyledEmptyRun(run, &plain, nullptr);
  // The root can change: the run passed in gives way to its one remaining child, and the text of b
  // has been joined onto a. Callers must go on with the returned node, which is why the result,
  // and not the run, is handed over for clean-up.
  const MemRef root = Own(MFS_ReintegrateNode(run, nullptr));
  EXPECT_EQ(root, a);
  EXPECT_EQ(MFS_Node(root)->needsReintegration, 0);
  EXPECT_EQ(MFS_Node(root)->parent, kNullMemRef);
  EXPECT_EQ(TextOf(root), u"ab");
  (void)b;
  // This node has a parent. Since reintegration may replace the node it is given, it insists on a
  // root and exits for anything else.
  const MemRef child = Text("c", Own(Run(kNullMemRef)));
  EXPECT_EXIT(MFS_ReintegrateNode(child, nullptr), ::testing::ExitedWithCode(1), "should only be called on roots");
}

TEST_F(MFSTreeTest, SampleExpressionHoldsAPlaceholderBetweenTwoTexts) {
  const MemRef sample = Own(MFS_NewSampleExpression());
  const std::vector<MemRef> parts = Children(sample);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(MFS_Node(sample)->identifier, 2);
  EXPECT_EQ(TextOf(parts[0]), u"SampleExpression");
  EXPECT_EQ(MFS_Node(parts[1])->kind, kMFSKind_KLOOGE);
  EXPECT_EQ(TextOf(parts[2]), u"Preamble");
  Measure(sample);
  EXPECT_EQ(M(parts[1]).width, 20);
  // The placeholder counts as one token between 16 and 8 characters, 25 in all.
  EXPECT_EQ(M(sample).tokenCount, 16 + 1 + 8);
}

// The setter compares the new text with the old and leaves the metrics alone when they are equal,
// which avoids needless remeasuring. Appending two units does change the text, so the node becomes
// dirty.
TEST_F(MFSTreeTest, SettingTheSameTextMarksNothingDirty) {
  const MemRef t = Own(Text("abc", kNullMemRef));
  Measure(t);
  ASSERT_EQ(MetaTextNode_SetTextW(t, u"abc", 3), 1);
  EXPECT_EQ(State(t), kMFSMetricsClean);
  ASSERT_EQ(MetaTextNode_AppendText(t, u"de", 2), 1);
  EXPECT_EQ(TextOf(t), u"abcde");
  EXPECT_EQ(State(t), kMFSMetricsDirty);
}

}  // namespace
