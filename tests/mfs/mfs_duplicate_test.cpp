// Full and filtered duplication, and what they do when memory runs out.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs_fixture.h"
#include "porvane/memory/gmem.h"

namespace {

using MFSDuplicateTest = MFSTest;

// The tree as text: kinds by stream token, texts quoted, children in brackets.
std::string Shape(MemRef node) {
  const MFSNode* n = MFS_Node(node);
  // Text nodes get no token in front, only their quotes; any other kind starts with one stream
  // token character, such as H for a run.
  std::string out(n->kind == kMFSKind_Text ? 0 : 1, gMFSNodeCatalog[n->kind].streamToken);
  if (n->kind == kMFSKind_Text) {
    int32_t length = 0;
    const MemRef block = MetaTextNode_GetText(node, &length);
    out += "'";
    // Each character is cut down to one byte, so the samples must keep to ASCII texts.
    for (int32_t i = 0; i < length; ++i) out += static_cast<char>(GMem_Ptr<char16_t>(block)[i]);
    out += "'";
  } else if (n->kind == kMFSKind_Overbar) {
    out += std::to_string(MFS_KindData<MFSBraceData>(node)->overlineType);
  } else if (n->kind == kMFSKind_Style) {
    out += "O" + std::to_string(StyleNode_GetStyle(node)->attr[kMFSStyle_Overline]);
    out += "W" + std::to_string(StyleNode_GetStyle(node)->attr[kMFSStyle_Weight]);
  } else if (n->kind == kMFSKind_Switch) {
    int32_t visible = 0;
    SwitchNode_GetVisibleCase(node, &visible);
    out += std::to_string(visible);
    // Cases are numbered from 1 and are not in the child chain, so hidden and visible ones alike
    // are fetched by number. A switch showing its second case prints as ?2{'one'}{'two'}.
    for (int32_t i = 1; i <= SwitchNode_NumCases(node); ++i) out += "{" + Shape(SwitchNode_GetCase(node, i)) + "}";
  }
  if (n->firstChild) {
    out += "[";
    for (MemRef c = n->firstChild; c; c = MFS_Node(c)->nextSibling) out += Shape(c);
    out += "]";
  }
  return out;
}

MemRef StyleNode(int16_t overline, int16_t weight, MemRef parent) {
  // Both attributes are set even when 0, so a test can vary them independently. The parent may be
  // null for a style that is itself the root.
  const MemRef s = MFS_NewNode(kMFSKind_Style, parent, 0);
  StyleNode_SetSingleStyle(s, kMFSStyle_Overline, overline);
  StyleNode_SetSingleStyle(s, kMFSStyle_Weight, weight);
  return s;
}

// [ "x" / "12" ] with a switch of two cases, the second visible.
MemRef Sample() {
  // The identifiers 5 here and 9 on the switch are there for the full copy test to find again.
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 5);
  MFSTest::Text("x", run);
  const MemRef fraction = MFS_NewNode(kMFSKind_Fraction, run, 0);
  MFSTest::Text("1", fraction);
  MFSTest::Text("2", fraction);
  const MemRef sw = MFS_NewNode(kMFSKind_Switch, run, 9);
  // Cases are created without a parent and then handed to the switch, which has to hold them
  // before one can be made visible.
  SwitchNode_AddSwitchableExpression(sw, MFSTest::Text("one", kNullMemRef));
  SwitchNode_AddSwitchableExpression(sw, MFSTest::Text("two", kNullMemRef));
  SwitchNode_SwitchVisibility(sw, 2);
  return run;
}

TEST_F(MFSDuplicateTest, FullCopyKeepsKindsIdentifiersDataAndOrder) {
  const MemRef source = Own(Sample());
  // Measuring the source first gives the later check its meaning: the copy must start dirty rather
  // than take over the measured state.
  Measure(source);
  const MemRef copy = Own(MFS_DuplicateFullSubexpression(source));
  ASSERT_NE(copy, kNullMemRef);
  EXPECT_EQ(Shape(copy), Shape(source));
  EXPECT_EQ(Shape(copy), "H['x'/['1''2']?2{'one'}{'two'}]");
  EXPECT_EQ(MFS_Node(copy)->identifier, 5);
  EXPECT_EQ(MFS_Node(MFS_GetLastChild(copy))->identifier, 9);
  EXPECT_EQ(MFS_Node(copy)->parent, kNullMemRef);
  EXPECT_EQ(State(copy), kMFSMetricsDirty);
  // The two entry points differ on null: this one returns null, while the full copy ends the
  // process with code 1. EXPECT_EXIT runs that call in a child process, so the test itself carries
  // on.
  EXPECT_EQ(MFS_DuplicateSubexpressionOrNil(kNullMemRef), kNullMemRef);
  EXPECT_EXIT(MFS_DuplicateFullSubexpression(kNullMemRef), ::testing::ExitedWithCode(1), "called on MemNil");
}

TEST_F(MFSDuplicateTest, RefusedMemoryAtAnyPointGivesNullAndLeaksNothing) {
  const MemRef source = Own(Sample());
  for (bool filtered : {false, true}) {
    int32_t failures = 0;
    // Each round refuses the nth allocation, with n growing until a copy needs fewer than n and
    // succeeds. The number of failures is thus the number of allocations in one complete copy.
    for (int32_t n = 1;; ++n) {
      const int32_t blocks = GMem_GetBlockCount();
      gMemStressCountdown = n;
      const MemRef copy = filtered ? MFS_DuplicateSubexpressionFiltered(source, 0) : MFS_DuplicateFullSubexpression(source);
      // The countdown reaches 0 only if the refusal took place; a value left over means the copy
      // finished first.
      const bool failed = gMemStressCountdown == 0;
      // Switched off at once, or a leftover count could refuse an allocation outside the copy.
      gMemStressCountdown = 0;
      if (!failed) {
        ASSERT_NE(copy, kNullMemRef);
        MFS_DisposeSubexpression(copy);
        break;
      }
      ++failures;
      EXPECT_EQ(copy, kNullMemRef) << n;
      // An equal block count shows that the half-built copy was released.
      EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
    }
    // The sample has 8 nodes and 5 texts, so one refusal per node would not be enough to exceed 8.
    EXPECT_GT(failures, 8) << filtered;  // every node and every text block
  }
}

TEST_F(MFSDuplicateTest, FilteredCopyTurnsOverlineStylesIntoOverbarsOnTerminals) {
  struct Case {
    int16_t overline;
    int16_t weight;
    const char* expected;
  };
  const Case cases[] = {
      {3, 0, "H[O3['a']O3[!]/[O3['b']O3['c']]]"},  // the style node is left out
      {3, 2, "SO0W2[H[O3['a']O3[!]/[O3['b']O3['c']]]]"},  // other attributes keep it, overline cleared
      {1, 0, "H['a'!/['b''c']]"},  // type 1 draws no overline
  };
  // The overline moves from the style to overbars around each text and symbol, while the run and
  // the fraction get none of their own. The style node survives only for its other attributes,
  // here weight 2, with its overline set to 0.
  for (const Case& c : cases) {
    const MemRef style = Own(StyleNode(c.overline, c.weight, kNullMemRef));
    const MemRef run = Run(style);
    Text("a", run);
    MFS_NewSymbolNode(65, run);
    const MemRef fraction = MFS_NewNode(kMFSKind_Fraction, run, 0);
    Text("b", fraction);
    Text("c", fraction);
    const MemRef copy = Own(MFS_DuplicateSubexpressionFiltered(style, 0));
    ASSERT_NE(copy, kNullMemRef);
    EXPECT_EQ(Shape(copy), c.expected) << c.overline << c.weight;
  }
}

TEST_F(MFSDuplicateTest, FilteredCopyCarriesTheOverlineIntoEverySwitchCase) {
  const MemRef style = Own(StyleNode(4, 0, kNullMemRef));
  const MemRef sw = MFS_NewNode(kMFSKind_Switch, style, 0);
  SwitchNode_AddSwitchableExpression(sw, Text("p", kNullMemRef));
  SwitchNode_AddSwitchableExpression(sw, Text("q", kNullMemRef));
  // The first case is visible, yet the hidden q must get its overbar too, and the copy must still
  // show case 1.
  SwitchNode_SwitchVisibility(sw, 1);
  const MemRef copy = Own(MFS_DuplicateSubexpressionFiltered(style, 0));
  EXPECT_EQ(Shape(copy), "?1{O4['p']}{O4['q']}");
  // A carried overline reaches terminals below unstyled containers too.
  const MemRef run = Own(Run(kNullMemRef));
  Text("z", run);
  // The second argument is an overline already in force above the source, so z gets an overbar of
  // type 5 although no style node is present.
  EXPECT_EQ(Shape(Own(MFS_DuplicateSubexpressionFiltered(run, 5))), "H[O5['z']]");
}

}  // namespace
