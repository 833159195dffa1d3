// Text nodes: setting and appending, and the splits at boundaries, line breaks and soft
// breaks through which editing reaches single characters.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_text_node.h"
#include "mfs/mfs_tour.h"
#include "mfs_fixture.h"
#include "support/test_reports.h"

namespace {

using MFSTextNodeTest = MFSTest;

// Equal ends make the selection a caret. The action is set last, after InitializeSelectionTour has
// filled in the tour.
MFSTour TourAt(MemRef root, const MFSDrawContext* context, int32_t action, int32_t left, int32_t right) {
  MFSTour tour;
  InitializeSelectionTour(root, context, 1, left, right, &tour, nullptr);
  tour.tourAction = action;
  return tour;
}

TEST_F(MFSTextNodeTest, SettersAppendingAndTheSpareRoom) {
  const MemRef t = Own(Text("", kNullMemRef));
  EXPECT_EQ(MetaTextNode_GetText(t, nullptr), kNullMemRef);  // an empty text has no characters
  ASSERT_EQ(MetaTextNode_SetCStringA(t, "abc"), 1);
  const MemRef block = MetaTextNode_GetText(t, nullptr);
  // The text grows from 3 to 16 characters without a new block, so a reference to the characters
  // taken before stays valid here. A text that outgrows the spare room gives no such promise.
  ASSERT_EQ(MetaTextNode_AppendText(t, u"defghijklmnop", 13), 1);
  EXPECT_EQ(MetaTextNode_GetText(t, nullptr), block);  // typing stays in the block's spare room
  EXPECT_EQ(TextOf(t), u"abcdefghijklmnop");
  ASSERT_EQ(MetaTextNode_SetCStringW(t, u"\u03C0r"), 1);
  EXPECT_EQ(TextOf(t), u"\u03C0r");
  EXPECT_EQ(MetaTextNode_GetText(t, nullptr), block);  // a text that fits is set in place
  EXPECT_EQ(TextOf(Own(MFS_NewPlaceholderTextNode(kNullMemRef))), u"?");

  GMem_Debug_FailSystemAllocations(100);
  // The new text needs a larger block and cannot get one. The setter returns 0 and the old text is
  // still whole, so a caller may carry on with the node after a failure.
  EXPECT_EQ(MetaTextNode_SetTextA(t, "a text much longer than the block's spare room", 46), 0);
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(TextOf(t), u"\u03C0r");

  const MemRef null = Own(MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
  EXPECT_EXIT(MetaTextNode_SetTextA(null, "x", 1), ::testing::ExitedWithCode(1), "called on non-text node");
}

TEST_F(MFSTextNodeTest, EscapedCopiesDoubleTheQuotesAndBackslashes) {
  // Carries the length both ways: 7 units go in, and 10 come out after three of them have gained a
  // backslash.
  int32_t length = 7;
  char16_t* escaped = ProduceEscapedText(u"O'N\"e\\l", &length);
  ASSERT_NE(escaped, nullptr);
  EXPECT_EQ(std::u16string(escaped, static_cast<size_t>(length)), u"O\\'N\\\"e\\\\l");
  // The escaped copy belongs to the caller and is released with Porv_free.
  Porv_free(escaped);
}

TEST_F(MFSTextNodeTest, ABoundaryInsideATextSplitsItIntoARun) {
  const MemRef root = Own(Run(kNullMemRef));
  const MemRef t = Text("abcde", root);
  MFSTour tour = TourAt(root, &context, kMFSTour_IdentifyTerminalTokenBoundary, 2, 2);
  MFS_RunTour(root, &tour);
  // The original node keeps the left half, "ab", and a new node takes the rest. The boundary is
  // therefore at the found node's right edge, and references to t now stand for a shorter text.
  EXPECT_EQ(tour.foundNode, t);
  EXPECT_EQ(tour.atLeftEdge, 0);
  EXPECT_EQ(Write(root), "<H<H<T'ab'><T'cde'>>>");
  // The split wraps the two halves in a run of their own inside the outer one. The flag on that
  // run asks reintegration to tidy up the extra level later.
  EXPECT_EQ(MFS_Node(MFS_Node(t)->parent)->needsReintegration, 1);
  // At the edges nothing is split.
  for (const auto& [caret, edge] : {std::pair{0, 1}, std::pair{5, 0}}) {
    const MemRef whole = Own(Run(kNullMemRef));
    Text("abcde", whole);
    MFSTour edgeTour = TourAt(whole, &context, kMFSTour_IdentifyTerminalTokenBoundary, caret, caret);
    MFS_RunTour(whole, &edgeTour);
    // Both carets find the whole text, so only the edge tells them apart: caret 0 is at its left
    // edge, caret 5 at its right.
    EXPECT_EQ(edgeTour.atLeftEdge, edge) << caret;
    EXPECT_EQ(Write(whole), "<H<T'abcde'>>");
  }
}

TEST_F(MFSTextNodeTest, InsertingInsideATextPutsTheNodeBetweenTheHalves) {
  const MemRef root = Own(Run(kNullMemRef));
  Text("abcde", root);
  MFSTour tour = TourAt(root, &context, kMFSTour_InsertSubexpression, 3, 3);
  // The inserted node is not given to Own, since it becomes part of the tree and is disposed with
  // it.
  tour.nodeToInsert = MFS_NewNode(kMFSKind_KLOOGE, kNullMemRef, 0);
  MFS_RunTour(root, &tour);
  EXPECT_EQ(Write(root), "<H<H<T'abc'><#><T'de'>>>");
  // Without memory for the split nothing changes and no node is found.
  const MemRef other = Own(Run(kNullMemRef));
  Text("abcde", other);
  MFSTour refused = TourAt(other, &context, kMFSTour_IdentifyTerminalTokenBoundary, 2, 2);
  // Switched on only around the tour, as the writer below has to be able to allocate again.
  GMem_Debug_FailSystemAllocations(100);
  MFS_RunTour(other, &refused);
  GMem_Debug_FailSystemAllocations(0);
  // A caller has to test for a null node before using the boundary; the unchanged text below shows
  // that the failed split left nothing half done.
  EXPECT_EQ(refused.foundNode, kNullMemRef);
  EXPECT_EQ(Write(other), "<H<T'abcde'>>");
}

TEST_F(MFSTextNodeTest, LineBreakHalvesInsideAndAtTheEdges) {
  const struct {
    int32_t caret;
    const char* left;
    const char* right;
  } cases[] = {{2, "<T'ab'>", "<T'cde'>"}, {0, "<0>", "<T'abcde'>"}, {5, "<T'abcde'>", "<0>"}};
  for (const auto& c : cases) {
    const MemRef t = Own(Text("abcde", kNullMemRef));
    MFSTour tour = TourAt(t, &context, kMFSTour_LineBreak, c.caret, c.caret);
    MFS_RunTour(t, &tour);
    EXPECT_EQ(Write(Own(tour.leftLineHalf)), c.left);
    EXPECT_EQ(Write(Own(tour.rightLineHalf)), c.right);
    EXPECT_EQ(TextOf(t), u"abcde");  // the halves are copies
  }
}

TEST_F(MFSTextNodeTest, SoftBreaksFallAtSpacesNearTheTarget) {
  // Units are 6 pixels wide: "one" ends at 18, "one two" at 42.
  const struct {
    const char* text;
    int32_t target;
    int32_t backward;
    const char* left;  // null: no break
    const char* right;
  } cases[] = {
      {"one two three", 20, 0, "<T'one two'>", "<T'three'>"},
      {"one two three", 20, 1, "<T'one'>", "<T'two three'>"},
      {"one two three", 18, 0, "<T'one'>", "<T'two three'>"},
      {"one two three", 500, 1, "<T'one two'>", "<T'three'>"},
      {"one two three", -1, 0, "<T'one'>", "<T'two three'>"},
      {"one two three", 500, 0, nullptr, nullptr},
      {"one two three", 10, 1, nullptr, nullptr},
      {"unbreakable", -1, 0, nullptr, nullptr},
      {" lead", -1, 0, "<0>", "<T'lead'>"},
      {"trail ", 500, 1, "<T'trail'>", "<0>"},
  };
  // Forward takes the first space at or past the target, backward the last one at or before it.
  // From 20, forward skips the break at 18 and takes 42, while backward takes 18; a target of
  // exactly 18 still accepts it. From 10 backward there is nothing, as the first break lies at 18.
  // A target of -1 forward means the first space of all.
  for (const auto& c : cases) {
    const MemRef t = Own(Text(c.text, kNullMemRef));
    Measure(t);
    MFS_SoftBreakRequest request = {};
    request.context = context;
    request.targetOffset = c.target;
    request.searchBackward = c.backward;
    request.fontStillRealized = 0;
    const int32_t split = MetaTextNode_SoftbreakSplit(t, &request);
    EXPECT_EQ(split, c.left ? 1 : 0) << c.text << " " << c.target;
    // Without a split there are no halves to own, and the expected strings are null, so the checks
    // below must be skipped.
    if (!split) continue;
    EXPECT_EQ(Write(Own(request.ioAccumulatedLeftBreak)), c.left) << c.text << " " << c.target;
    EXPECT_EQ(Write(Own(request.ioAccumulatedRightBreak)), c.right) << c.text << " " << c.target;
    EXPECT_EQ(request.breakChar, u' ');
    // The request said that no font was realized. The split realizes one to measure with and
    // records it, so that the next node need not do so again.
    EXPECT_EQ(request.fontStillRealized, 1);
  }
}

TEST_F(MFSTextNodeTest, DoubleClickSelectsTheWordBetweenSpaces) {
  const struct {
    int32_t caret;
    int32_t after;
    int32_t left;
    int32_t right;
  } cases[] = {{8, 0, 6, 11}, {2, 0, 0, 5}, {5, 0, 0, 5}, {6, 1, 6, 11}};
  const MemRef t = Own(Text("hello world", kNullMemRef));
  // The last argument settles which side counts at an edge. With 0, caret 5 at the end of "hello"
  // takes the word before it; with 1, caret 6 takes the word that starts there.
  for (const auto& c : cases) {
    int32_t left = -1, right = -1;
    MFS_GetWordRangeAtCaret(t, &context, c.caret, &left, &right, c.after);
    EXPECT_EQ(left, c.left) << c.caret;
    EXPECT_EQ(right, c.right) << c.caret;
  }
}

TEST_F(MFSTextNodeTest, MetricsAndTheCaretFollowTheRunningStyle) {
  const MemRef t = Own(Text("abcd", kNullMemRef));
  MFSDrawContext italic = context;
  italic.style.attr[kMFSStyle_Slant] = 2;
  MFS_RecalculateMetrics(t, &italic);
  EXPECT_EQ(M(t).width, 4 * kAdvance);
  EXPECT_EQ(M(t).overhang, kAscent / 8 + 1);
  // A text counts one token for each character, so caret positions inside it run from 0 to 4.
  EXPECT_EQ(M(t).tokenCount, 4);
  INT_Point top{}, bottom{};
  MFS_GetCaretRectangle(t, &context, 3, &top, &bottom);
  EXPECT_EQ(top.x, 3 * kAdvance);
  // Points are relative to the node's origin on the baseline with y growing downwards, so the top
  // is negative and the bottom is the descent.
  EXPECT_EQ(top.y, -kAscent);
  EXPECT_EQ(bottom.y, kDescent);
  // Each measuring pass opened on the backend must have been closed again, by the metrics and by
  // the caret alike.
  EXPECT_EQ(fonts.openPasses, 0);
}

}  // namespace
