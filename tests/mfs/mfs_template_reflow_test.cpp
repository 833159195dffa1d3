// Templates with ready-made parameters, reflowing a tree to a margin or to a pleasant
// rectangle, and the node under a point.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_template_reflow.h"
#include "mfs_fixture.h"
#include "porvane/geometry/int_rect.h"
#include "support/test_reports.h"

namespace {

using MFSTemplateTest = MFSEditTest;

TEST_F(MFSTemplateTest, AParameterIsUsedOnceAndTheRestIsDisposed) {
  const int32_t blocks = GMem_GetBlockCount();
  // Ownership of the texts passes to the call, which clears the array's entries. Disposing of them
  // here afterwards would be a mistake even for the one the template did not use.
  MemRef parameters[2] = {Text("x", kNullMemRef), Text("y", kNullMemRef)};
  const MemRef tree = Own(UtilMFS_InstantiateTemplateWithStaticParameters("<%A>", 9, parameters, 2));
  EXPECT_EQ(Write(tree), "<T'x'>");
  EXPECT_EQ(parameters[0], kNullMemRef);
  EXPECT_EQ(parameters[1], kNullMemRef) << "the unused one is disposed";

  MemRef again[1] = {Text("x", kNullMemRef)};
  const MemRef twice = Own(UtilMFS_InstantiateTemplateWithStaticParameters("<H<%A><%A>>", 9, again, 1));
  // The first <%A> takes the text itself, not a copy, so nothing is left for the second, which
  // becomes a null node.
  EXPECT_EQ(Write(twice), "<H<T'x'><0>>");
  ASSERT_EQ(TestReports_TakeAssertions().size(), 1u) << "the second use warns";
  MFS_DisposeSubexpression(tree);
  MFS_DisposeSubexpression(twice);
  // Both trees were disposed by hand so that the blocks can be counted. They have to leave the
  // list too, or they would be disposed a second time.
  roots.clear();
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
}

TEST_F(MFSTemplateTest, ATemplateThatDoesNotReadCleanlyGivesNoneAndDisposesEveryParameter) {
  const int32_t blocks = GMem_GetBlockCount();
  MemRef unknown[2] = {Text("x", kNullMemRef), Text("y", kNullMemRef)};
  // <%C> asks for a third parameter where only two are given. The x already placed in the
  // half-built tree must be disposed along with the unused y.
  EXPECT_EQ(UtilMFS_InstantiateTemplateWithStaticParameters("<H<%A><%C>>", 9, unknown, 2), kNullMemRef);
  EXPECT_EQ(unknown[0], kNullMemRef);
  EXPECT_EQ(unknown[1], kNullMemRef);
  TestReports_TakeAssertions();
  TestReports_TakeMessageBoxes();  // templates that fail are shown for inspection
  MemRef warned[1] = {Text("x", kNullMemRef)};
  // The style here has an attribute token Z that does not exist. Even markup of which a tree could
  // be made is refused if reading it gives a warning.
  EXPECT_EQ(UtilMFS_InstantiateTemplateWithStaticParameters("<H<%A><SZ3<T'b'>>>", 9, warned, 1), kNullMemRef);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  // Templates in UTF-16 name their parameters in 16-bit units.
  MemRef wide[1] = {Text("x", kNullMemRef)};
  const MemRef tree = Own(UtilMFS_InstantiateTemplateWithStaticParameters(u"<H<T'a'><%A>>", 8, wide, 1));
  EXPECT_EQ(Write(tree), "<H<T'a'><T'x'>>");
}

TEST_F(MFSTemplateTest, AnIdealRectangleIsFiveTimesAsWideAsHigh) {
  // 600 pixels by 20 at size 20: a margin of 5 sqrt(12000 / 5), 245, takes lines of five
  // words of four (240 pixels), where 240 would take four.
  std::string text;
  for (int i = 0; i < 12; ++i) text += "aaaa ";
  Start("<S#14<T'" + text + "'>>");
  ASSERT_EQ(M(root_).width, 600);
  ASSERT_EQ(M(root_).ascent + M(root_).descent, 20);
  // Takes the address of the root, because wrapping puts a stack node in its place; a reference
  // kept from before no longer names the root.
  UtilMFS_ReflowtoIdealRectangle(&root_, &context);
  int32_t margin = 0, lines = 0;
  MemRef stack = kNullMemRef;
  StackNode_GetSoftWrapInfo(root_, &margin, &lines, &stack, nullptr);
  ASSERT_NE(stack, kNullMemRef);
  // Twelve words at five to a line make lines of 5, 5 and 2. The widest has 20 letters and 4
  // spaces, 24 units of 10 pixels, which gives the trimmed margin of 240 + 1.
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(margin, 241) << "trimmed to the widest line + 1";
  EXPECT_EQ(State(root_), kMFSMetricsClean);
}

TEST_F(MFSTemplateTest, ReflowingToAWideMarginKeepsOneLine) {
  Start("<T'ab cd'>");
  EXPECT_EQ(UtilMFS_ReflowToMaximumMargin(&root_, &context, 1000), 1);
  int32_t margin = 0, lines = 0;
  StackNode_GetSoftWrapInfo(root_, &margin, &lines, nullptr, nullptr);
  EXPECT_EQ(lines, 1);
  // The margin asked for was 1000, but the stack records the width in use: the five characters of
  // "ab cd" plus 1.
  EXPECT_EQ(margin, 5 * kAdvance + 1);
  Finish();
  // An unbreakable word wider than the margin grows it: 0.
  Start("<T'abcdef gh'>");
  EXPECT_EQ(UtilMFS_ReflowToMaximumMargin(&root_, &context, 20), 0);
}

TEST_F(MFSTemplateTest, TheTerminalAtAPointIsTheInnermostBoxHoldingIt) {
  Start("<H<T'ab'><(<T'cd'>>>");
  const MemRef parens = Children(root_)[1];
  const MemRef inner = MFS_Node(parens)->firstChild;
  EXPECT_EQ(UtilMFS_FindTerminalAtPoint(root_, 0, 0, INT_Point{3, 0}), Children(root_)[0]);
  // 20 lies past the opening sign, inside "cd", so the search goes down through the parentheses to
  // the text. 13 is just past "ab", on the sign itself, which belongs to no terminal.
  EXPECT_EQ(UtilMFS_FindTerminalAtPoint(root_, 0, 0, INT_Point{20, 0}), inner);
  EXPECT_EQ(UtilMFS_FindTerminalAtPoint(root_, 0, 0, INT_Point{13, 0}), kNullMemRef) << "on the sign";
  EXPECT_EQ(UtilMFS_FindTerminalAtPoint(root_, 0, 0, INT_Point{3, 40}), kNullMemRef);
}

}  // namespace
