// Range operations on notation trees: insertion at a caret, replacement of a range, styling
// a range and reading its common style, alignment, word ranges across nodes, and the walk
// of each edit through every refused allocation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs_fixture.h"
#include "porvane/memory/gmem.h"

namespace {

using MFSRangeOpsTest = MFSEditTest;

TEST_F(MFSRangeOpsTest, InsertionAtTheLastCaretGoesAfterTheEndCaretNode) {
  const struct {
    const char* markup;
    int32_t caret;
    const char* out;
  } cases[] = {
      // The end caret node of a run ending in a fraction is the fraction.
      {"<H<T'ab'></<T'1'><T'2'>>>", 7, "<H<T'ab'></<T'1'><T'2'>><T'z'>>"},
      {"<VL<T'ab'><T'cd'>>", 5, "<VL<T'ab'><T'cdz'>>"},
      // Elsewhere the terminal at the caret takes it, and typed text joins its run.
      {"<H<T'ab'></<T'1'><T'2'>>>", 1, "<H<T'azb'></<T'1'><T'2'>>>"},
      {"<T'ab'>", 2, "<T'abz'>"},
  };
  for (const auto& c : cases) {
    Start(c.markup);
    int32_t caret = c.caret;
    ASSERT_EQ(MFS_InsertSubexpressionAndMeasure(&root_, &caret, &context, Text("z", kNullMemRef)), 1) << c.markup;
    EXPECT_EQ(caret, c.caret);
    EXPECT_EQ(State(root_), kMFSMetricsClean);
    EXPECT_EQ(Write(root_), c.out) << c.markup;
    Finish();
  }
}

TEST_F(MFSRangeOpsTest, ReplacingTheWholeRootMakesTheReplacementTheNewRoot) {
  const std::string markup = "<H<T'ab'><(<T'x'>>>";
  for (const bool withReplacement : {true, false}) {
    Start(markup);
    int32_t left = 0, right = M(root_).tokenCount;
    MemRef removed = kNullMemRef;
    const MemRef replacement = withReplacement ? Text("q", kNullMemRef) : kNullMemRef;
    ASSERT_EQ(MFS_ReplaceSubexpression(&root_, &left, &right, &context, replacement, &removed), 1);
    Own(removed);
    if (withReplacement) {
      EXPECT_EQ(root_, replacement);
    }
    EXPECT_EQ(Tree(), withReplacement ? "<T'q'>" : "<0>");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(Write(removed), markup) << "the old tree comes back whole";
    Finish();
  }
}

TEST_F(MFSRangeOpsTest, ReplacementRemovesTheRangeAndLeavesTheCaretAtItsStart) {
  const struct {
    const char* markup;
    int32_t left, right;
    const char* replacement;
    const char* out;
    const char* removed;
    int32_t caret;
  } cases[] = {
      {"<T'abcd'>", 1, 3, "", "<T'ad'>", "<T'bc'>", 1},
      {"<T'abcd'>", 1, 3, "x", "<T'axd'>", "<T'bc'>", 1},
      {"<H<T'ab'><SW2<T'cd'>>>", 1, 3, "", "<H<T'a'><SW2<T'd'>>>", "<H<T'b'><SW2<T'c'>>>", 1},
      // Across a line break the lines join; the removed part keeps its two lines.
      {"<VL<T'ab'><T'cd'>>", 1, 4, "", "<T'ad'>", "<VL<T'b'><T'c'>>", 1},
      // An empty range only inserts.
      {"<T'abcd'>", 2, 2, "x", "<T'abxcd'>", "", 2},
  };
  for (const auto& c : cases) {
    Start(c.markup);
    int32_t left = c.left, right = c.right;
    MemRef removed = kNullMemRef;
    const MemRef replacement = *c.replacement ? Text(c.replacement, kNullMemRef) : kNullMemRef;
    ASSERT_EQ(MFS_ReplaceSubexpression(&root_, &left, &right, &context, replacement, &removed), 1) << c.markup;
    EXPECT_EQ(Tree(), c.out) << c.markup;
    EXPECT_EQ(removed ? Write(removed) : "", c.removed) << c.markup;
    EXPECT_EQ(left, c.caret) << c.markup;
    EXPECT_EQ(right, c.caret) << c.markup;
    MFS_DisposeSubexpression(removed);
    Finish();
  }
}

TEST_F(MFSRangeOpsTest, StylingAddsStyleNodesOnlyWhereTheStyleChangesSomething) {
  MFS_Style bold = {};
  bold.attr[kMFSStyle_Weight] = 2;
  const struct {
    const char* markup;
    int32_t left, right;
    const char* out;
  } cases[] = {
      {"<T'abcd'>", 1, 3, "<H<T'a'><SW2<T'bc'>><T'd'>>"},
      // Already bold: nothing is added.
      {"<SW2<T'abcd'>>", 1, 3, "<SW2<T'abcd'>>"},
      {"<H<T'ab'><SW2<T'cd'>>>", 0, 4, "<SW2<T'abcd'>>"},
      // An empty range changes nothing.
      {"<T'abcd'>", 2, 2, "<T'abcd'>"},
  };
  for (const auto& c : cases) {
    Start(c.markup);
    const int32_t blocks = GMem_GetBlockCount();
    ASSERT_EQ(MFS_ApplyStyleToTokenRange(&root_, &context, c.left, c.right, &bold), 1) << c.markup;
    EXPECT_EQ(State(root_), kMFSMetricsClean);
    EXPECT_EQ(Write(root_), c.out) << c.markup;
    if (std::string(c.markup) == c.out) {
      EXPECT_EQ(GMem_GetBlockCount(), blocks) << c.markup;
    }
    Finish();
  }
}

TEST_F(MFSRangeOpsTest, TheCommonStyleKeepsWhatEveryTerminalShares) {
  Start("<H<SW2S2<T'ab'>><SW2<T'cd'>><SR2G3L4<T'e'>>>");
  const struct {
    int32_t left, right;
    int16_t weight, slant, red;
  } cases[] = {
      {0, 2, 2, 2, 0},
      {1, 3, 2, 0, 0},  // the slant differs
      {4, 5, 0, 0, 2},  // a whole colour is kept
      {3, 5, 0, 0, 0},  // colours that differ are no colour
      {3, 3, 0, 0, 0},  // an empty range: the empty style
  };
  for (const auto& c : cases) {
    MFS_Style style;
    MFS_GetStyleFromTokenRange(&root_, &context, c.left, c.right, 0, &style);
    EXPECT_EQ(style.attr[kMFSStyle_Weight], c.weight) << c.left;
    EXPECT_EQ(style.attr[kMFSStyle_Slant], c.slant) << c.left;
    EXPECT_EQ(style.attr[kMFSStyle_Red], c.red) << c.left;
  }
}

TEST_F(MFSRangeOpsTest, AlignmentGoesToTheEnclosingStackAndTheSameCodeDirtiesNothing) {
  Start("<H<T'x'><(<VL<T'a'><T'b'>>>>");
  const MemRef stack = MFS_Node(Children(root_)[1])->firstChild;
  EXPECT_EQ(MFS_SetHorizontalAlignment(root_, &context, 0, 1, kMFS_Right), 0) << "no stack around x";
  EXPECT_EQ(MFS_SetHorizontalAlignment(root_, &context, 2, 3, kMFS_Right), 1);
  EXPECT_EQ(StackNode_GetAlignmentCode(stack), kMFS_Right);
  Measure(root_);
  EXPECT_EQ(MFS_SetHorizontalAlignment(root_, &context, 2, 3, kMFS_Right), 1);
  EXPECT_EQ(State(root_), kMFSMetricsClean);
}

TEST_F(MFSRangeOpsTest, ADoubleClickedWordRunsThroughRunsAndStylesButNotBoxes) {
  const struct {
    const char* markup;
    int32_t caret;
    int32_t left, right;
  } cases[] = {
      {"<H<T'x ab'><SW2<T'cd'>><T'e f'>>", 5, 2, 7},
      {"<H<T'x ab'><SW2<T'cd'>><T'e f'>>", 3, 2, 7},
      {"<H<T'ab'></<T'1'><T'2'>><T'cd'>>", 1, 0, 2},
  };
  for (const auto& c : cases) {
    Start(c.markup);
    int32_t left = -1, right = -1;
    MFS_GetWordRangeAtCaret(root_, &context, c.caret, &left, &right, 0);
    EXPECT_EQ(left, c.left) << c.markup << " at " << c.caret;
    EXPECT_EQ(right, c.right) << c.markup << " at " << c.caret;
    Finish();
  }
}

// The normal form of markup: read afresh, every node is normalised again.
std::string Normalised(const std::string& markup, const MFSDrawContext* context) {
  MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
  MemRef root = kNullMemRef;
  EXPECT_EQ(MFS_StreamIn(&root, markup.c_str(), &utf8), 0) << markup;
  root = MFS_ReintegrateNode(root, &context->style);
  const std::string written = MFSTest::Write(root);
  MFS_DisposeSubexpression(root);
  return written;
}

// Walks an edit through every refused allocation: each refusal gives 0 with a tree that
// still normalises, measures and writes, or 1 when only the tidying after the edit was
// refused, with the tree the edit makes without a refusal; and nothing leaks.
void WalkRefusals(MFSDrawContext* context, const std::string& markup, const std::function<int(MemRef*)>& edit,
                  int32_t* failures) {
  *failures = 0;
  std::string expected;
  for (int32_t n = 0; n < 500; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
    MemRef root = kNullMemRef;
    ASSERT_EQ(MFS_StreamIn(&root, markup.c_str(), &utf8), 0);
    MFS_EnsureMeasured(root, context);
    gMemStressCountdown = n;
    const int result = edit(&root);
    const bool refused = n > 0 && gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    root = MFS_ReintegrateNode(root, &context->style);
    MFS_EnsureMeasured(root, context);
    const std::string written = MFSTest::Write(root);
    MFS_DisposeSubexpression(root);
    ASSERT_EQ(GMem_GetBlockCount(), blocks) << markup << " refusing request " << n;
    if (n == 0) {
      ASSERT_EQ(result, 1) << markup;
      expected = written;
      continue;
    }
    if (!refused) {
      EXPECT_EQ(result, 1) << markup;
      EXPECT_EQ(written, expected);
      return;
    }
    ++*failures;
    if (result == 1) {
      EXPECT_EQ(Normalised(written, context), Normalised(expected, context)) << markup << " refusing request " << n;
    } else {
      EXPECT_EQ(result, 0) << markup << " refusing request " << n;
    }
  }
  FAIL() << "the edit never ran through";
}

TEST_F(MFSRangeOpsTest, RefusedMemoryGivesZeroAndLeavesAValidTree) {
  MFS_Style bold = {};
  bold.attr[kMFSStyle_Weight] = 2;
  // Lines of 4, 5 and 6 tokens: "(" at 11, e f at 12 and 13, ")" at 14.
  const std::string markup = "<VL<H<T'ab'><SS2<T'cd'>>></<T'1'><T'2'>><H<(<T'ef'>><T'gh'>>>";
  int32_t failures = 0;
  WalkRefusals(&context, markup, [&](MemRef* root) {
    int32_t left = 1, right = 13;
    MemRef removed = kNullMemRef;
    const MemRef replacement = MFS_NewTextNodeA("x", 1, kNullMemRef);
    if (!replacement) return 0;
    const int result = MFS_ReplaceSubexpression(root, &left, &right, &context, replacement, &removed);
    MFS_DisposeSubexpression(removed);
    return result;
  }, &failures);
  EXPECT_GT(failures, 5);
  WalkRefusals(&context, markup, [&](MemRef* root) {
    return MFS_ApplyStyleToTokenRange(root, &context, 1, 13, &bold);
  }, &failures);
  EXPECT_GT(failures, 3);
  WalkRefusals(&context, markup, [&](MemRef* root) {
    return MFS_InsertLineBreakAtCaret(root, 14, &context, 1);
  }, &failures);
  EXPECT_GT(failures, 2);
}

}  // namespace
