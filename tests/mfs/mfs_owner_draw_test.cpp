// Owner-drawn nodes: their defaults, fixed and computed metrics, alignment, surrogates in
// markup and plain text, duplication, and the interface widgets built on them.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs_fixture.h"
#include "support/test_reports.h"

namespace {

using MFSOwnerDrawTest = MFSTest;

// Ignores the node it is called for and builds a new parentless text node on each call.
MemRef Surrogate(MemRef) { return MFS_NewTextNodeA("pic", 3, kNullMemRef); }

TEST_F(MFSOwnerDrawTest, ANewNodeIsASquareWrittenAsAnEmptyNullElement) {
  const MemRef node = Own(MFS_NewNode(kMFSKind_OwnerDraw, kNullMemRef, 0));
  Measure(node);
  EXPECT_EQ(M(node).width, 52);
  EXPECT_EQ(M(node).ascent, 50);
  EXPECT_EQ(M(node).descent, 0);
  EXPECT_EQ(M(node).tokenCount, 1);
  EXPECT_EQ(Write(node), "<0>");
  EXPECT_EQ(Write(node, kMFS_PlainTextOutput), "");
  TestReports_TakeAssertions();  // the once-only notice, when this test is the first
  MFS_Render(node, &context, nullptr);
  EXPECT_EQ(fonts.lines, 4) << "the default drawing is a square outline";
  // With a surrogate, the surrogate is written in its place, in markup and in plain text.
  OwnerDraw_SetSurrogateStreamRepGetter(node, Surrogate);
  const MemRef run = Read("<H<T'a'><T'b'>>");
  const MemRef b = Children(run)[1];
  // The run gets a duplicate because node itself is already held through Own, and the duplicate
  // carries the surrogate getter along. The replaced child b leaves the run undisposed, so the
  // test disposes it.
  MFS_RemoveOrReplaceChild(run, b, MFS_DuplicateFullSubexpression(node));
  MFS_DisposeSubexpression(b);
  EXPECT_EQ(Write(run), "<H<T'a'><T'pic'>>");
  EXPECT_EQ(Write(run, kMFS_PlainTextOutput), "apic");
}

TEST_F(MFSOwnerDrawTest, AlignmentChangesMarkTheNodeAndItsParentTheSameCodeNothing) {
  const MemRef run = Read("<H<T'a'>>");
  const MemRef node = MFS_NewNode(kMFSKind_OwnerDraw, kNullMemRef, 0);
  MFS_AddNewChild(run, node);
  MFS_MarkNodeMetricsDirty_UTIL(node);
  Measure(run);
  // Alignment 1 still has the baseline code here, so setting it again changes nothing. Both nodes
  // were measured just before, so a dirty state seen below comes from the next call.
  OwnerDraw_SetAlignment(node, 1, kMFS_BaselineAligned);
  EXPECT_EQ(State(run), kMFSMetricsClean);
  EXPECT_EQ(State(node), kMFSMetricsClean);
  OwnerDraw_SetAlignment(node, 1, kMFS_AxisAligned);
  EXPECT_EQ(State(node), kMFSMetricsDirty);
  EXPECT_EQ(State(run), kMFSMetricsDirty);
  int32_t height = 0;
  EXPECT_EQ(OwnerDrawNode_GetAlignment(node, 1, nullptr, &height), kMFS_AxisAligned);
  EXPECT_EQ(OwnerDrawNode_GetAlignment(node, 0, nullptr, &height), kMFS_BaselineAligned);
}

int32_t gDuplicates = 0;
// Counts first, then compares: the first call returns 1 and lets the duplicate stand, the second
// computes 2 < 2 and returns 0, which refuses it.
int32_t CountDuplicate(MemRef, MemRef) { return ++gDuplicates < 2; }

TEST_F(MFSOwnerDrawTest, DuplicationCopiesEverythingAndTheClientDecides) {
  const MemRef node = Own(MFS_NewNode(kMFSKind_OwnerDraw, kNullMemRef, 0));
  OwnerDraw_SetStaticMetrics(node, 7, 5, 2);
  OwnerDraw_SetClientWord(node, 3, 4711);
  OwnerDraw_SetSurrogateStreamRepGetter(node, Surrogate);
  OwnerDrawNode_SetDisposeSupplementalDataMethod(node, nullptr, CountDuplicate);
  const MemRef copy = Own(MFS_DuplicateFullSubexpression(node));
  ASSERT_NE(copy, kNullMemRef);
  EXPECT_EQ(OwnerDraw_GetClientWord(copy, 3), 4711);
  EXPECT_EQ(M(copy).width, 7);
  EXPECT_EQ(M(copy).descent, 2);
  EXPECT_EQ(Write(copy), "<T'pic'>");
  // The second duplication gets 0 from CountDuplicate, and the refusal gives a null node instead
  // of a partial copy.
  EXPECT_EQ(MFS_DuplicateFullSubexpression(node), kNullMemRef) << "the client's copy failed";
}

TEST_F(MFSOwnerDrawTest, ACheckBoxIsSizedFromTheFontAndWrittenAsItsDebugText) {
  // Size 17: the double's font has ascent 13, made even: 14.
  context.style.attr[kMFSStyle_Size] = 17;
  const MemRef box = Own(HyperUI_NewCheckboxWidget(1));
  Measure(box);
  // The evened 14 is split into 11 above and 3 below the baseline, and the width is 14 + 1.
  EXPECT_EQ(M(box).width, 15);
  EXPECT_EQ(M(box).ascent, 11);
  EXPECT_EQ(M(box).alignHeight, 11);
  EXPECT_EQ(M(box).descent, 3);
  EXPECT_EQ(M(box).tokenCount, 1);
  // With flags 0 the text is written with a hexadecimal length instead of quotes: 16 is 22, the
  // number of characters in the string.
  EXPECT_EQ(Write(box, 0), "<T16xHyperUI_Checkbox_DEBUG>");
  EXPECT_EQ(Write(box, kMFS_PlainTextOutput), "HyperUI_Checkbox_DEBUG");
  EXPECT_EQ(OwnerDraw_GetClientWord(box, kHyperUIWord_CheckState), 1);
  HyperUI_SetCheckboxState(box, 2);
  HyperUI_SetWidgetMouseState(box, 1);
  EXPECT_EQ(OwnerDraw_GetClientWord(box, kHyperUIWord_CheckState), 2);
  EXPECT_EQ(OwnerDraw_GetClientWord(box, kHyperUIWord_MouseState), 1);
}

// The starting mouse state of -1 and value of 0 differ from the 2 and 99 the test expects, so a
// procedure that is not called fails the checks.
struct ClientCall {
  int32_t mouse = -1;
  intptr_t value = 0;
  int32_t x = 0;
} gClientCall;

void ClientDraws(MemRef, MFSDrawContext* context, int32_t mouse, intptr_t value) {
  gClientCall = {mouse, value, context->penX};
}

TEST_F(MFSOwnerDrawTest, AClientRenderedWidgetDrawsThroughItsProcedure) {
  const MemRef run = Read("<H<T'a'>>");
  const MemRef widget = HyperUI_NewClientRenderedWidget(ClientDraws, 99, 10, 8, 2);
  MFS_AddNewChild(run, widget);
  MFS_MarkNodeMetricsDirty_UTIL(widget);
  HyperUI_SetWidgetMouseState(widget, 2);
  Measure(run);
  EXPECT_EQ(M(widget).width, 10);
  MFS_Render(run, &context, nullptr);
  EXPECT_EQ(gClientCall.mouse, 2);
  EXPECT_EQ(gClientCall.value, 99);
  // The single letter a is drawn before the widget, so the pen stands one advance in when the
  // procedure is called.
  EXPECT_EQ(gClientCall.x, kAdvance);
}

}  // namespace
