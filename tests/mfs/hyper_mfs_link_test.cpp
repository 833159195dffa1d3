// Links in notation: their look as the mouse comes and goes, the search under the mouse,
// the remapping after the text is rebuilt, and refused memory.
#include <gtest/gtest.h>

#include "mfs/hyper_mfs_link.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs_fixture.h"
#include "support/test_reports.h"

namespace {

// The two lists let a test search a text with a list its links do not belong to. Switch nodes and
// records refer to each other, the node by its identifier and the record by linkMFS.
class HyperLinkTest : public MFSTest {
 protected:
  void TearDown() override {
    // The test owns the link records apart from the trees, so both lists are released before the
    // base teardown.
    HyperMFS_DisposeLinkList(&links);
    HyperMFS_DisposeLinkList(&other);
    MFSTest::TearDown();
  }

  // "See " link("one") " and " link("two") as one run; the links' switch nodes in one and two.
  MemRef Balloon() {
    const MemRef run = Own(Run(kNullMemRef));
    Text("See ", run);
    MemRef piece = Text("one", kNullMemRef);
    // The call takes the piece by address and replaces it with the switch node that wraps it. The
    // new value must therefore be the one attached to the run and remembered.
    EXPECT_EQ(HyperMFS_AddNewLinkToList(&links, &piece, 0, 1, nullptr), 1);
    MFS_AddNewChild(run, piece);
    one = piece;
    Text(" and ", run);
    piece = Text("two", run);  // a piece inside the text is replaced there
    EXPECT_EQ(HyperMFS_AddNewLinkToList(&links, &piece, 0, 2, nullptr), 1);
    two = piece;
    EXPECT_EQ(MFS_Node(two)->parent, run);
    // Measuring comes last, since Inside needs the rectangles of the finished text.
    Measure(run);
    return run;
  }

  // Returns a reference into the style node that the link currently shows, so a test that alters
  // the look copies it first.
  static const MFS_Style& LookOf(MemRef link) { return *StyleNode_GetStyle(SwitchNode_GetVisibleCase(link, nullptr)); }
  // The centre of the node in the root's coordinates: left 10 and right 30 give x = 20. The tree
  // must have been measured.
  static INT_Point Inside(MemRef node) {
    INT_Rect r{};
    EXPECT_EQ(MFS_GetNodeRectInRoot(node, &r), 1);
    return INT_Point{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)};
  }
  HyperMFSLink* At(MemRef root, INT_Point point, HyperMFSLink* list) {
    return FindBalloonUnderMouse(root, context, point, list);
  }

  HyperMFSLink* links = nullptr;
  HyperMFSLink* other = nullptr;
  MemRef one = kNullMemRef;
  MemRef two = kNullMemRef;
};

TEST_F(HyperLinkTest, NewLinkIsInLinkColourAndUnderlinedOnlyWhileHovered) {
  Balloon();
  HyperMFSLink* link = links->next;  // new links go to the front
  ASSERT_EQ(link->linkMFS, one);
  EXPECT_EQ(link->value, 1);
  MFS_Style look = LookOf(one);
  // Zero means inherited, so the underline is 1 for explicitly off and 2 for on.
  EXPECT_EQ(look.attr[kMFSStyle_Underline], 1);
  EXPECT_EQ(look.attr[kMFSStyle_Red], 96);
  EXPECT_EQ(look.attr[kMFSStyle_Green], 96);
  EXPECT_EQ(look.attr[kMFSStyle_Blue], 256);
  // Clearing exactly the attributes checked above and finding the style empty proves that nothing
  // else was set.
  look.attr[kMFSStyle_Underline] = 0;
  for (int a = kMFSStyle_Red; a <= kMFSStyle_Blue; ++a) look.attr[a] = 0;
  EXPECT_EQ(MFS_Style_IsEmpty(&look), 1) << "every other attribute is inherited";

  HyperMFS_SetLinkMouseStyle(link, 1, nullptr);
  EXPECT_EQ(LookOf(one).attr[kMFSStyle_Underline], 2);
  EXPECT_NE(MFS_Node(MFS_GetRoot(one))->metricsState, kMFSMetricsClean) << "the text must be measured again";
  HyperMFS_SetLinkMouseStyle(link, 0, nullptr);
  EXPECT_EQ(LookOf(one).attr[kMFSStyle_Underline], 1);

  MFS_Style red{};
  red.attr[kMFSStyle_Red] = 256;
  // Green and blue are 1 and not 0, because 0 would leave them inherited.
  red.attr[kMFSStyle_Green] = 1;
  red.attr[kMFSStyle_Blue] = 1;
  HyperMFS_SetLinkMouseStyle(link, 0, &red);
  EXPECT_EQ(LookOf(one).attr[kMFSStyle_Red], 256);
  EXPECT_EQ(LookOf(one).attr[kMFSStyle_Blue], 1);
  HyperMFS_SetLinkMouseStyle(link, 1, nullptr);  // the colour stays with the link
  EXPECT_EQ(LookOf(one).attr[kMFSStyle_Red], 256);
}

// A hit needs both a switch node under the point and a record for it in the list given.
TEST_F(HyperLinkTest, PointFindsItsLinkAndNothingElse) {
  const MemRef root = Balloon();
  EXPECT_EQ(At(root, Inside(one), links), links->next);
  EXPECT_EQ(At(root, Inside(two), links), links);
  EXPECT_EQ(At(root, Inside(MFS_Node(root)->firstChild), links), nullptr) << "ordinary text";
  EXPECT_EQ(At(root, INT_Point{2000, 2000}, links), nullptr);

  // A link of another list: its switch names a link that this list does not hold.
  const MemRef stranger = Own(Run(kNullMemRef));
  MemRef piece = Text("elsewhere", kNullMemRef);
  ASSERT_EQ(HyperMFS_AddNewLinkToList(&other, &piece, 0, 3, nullptr), 1);
  MFS_AddNewChild(stranger, piece);
  Measure(stranger);
  EXPECT_EQ(At(stranger, Inside(piece), links), nullptr);
  // The same point succeeds with the link's own list, so the null before it came from the list and
  // not from the position.
  EXPECT_EQ(At(stranger, Inside(piece), other), other);
}

TEST_F(HyperLinkTest, RebuiltTextFindsTheSameRecordsAndFreesLostOnes) {
  const MemRef root = Balloon();
  HyperMFSLink* first = links->next;
  // Taken before the rebuild and used on the new tree: the text up to the first link is unchanged,
  // so the point still falls on it.
  const INT_Point overOne = Inside(one);
  // The text again from its markup, without the second link's piece.
  const MemRef rebuilt = Read(Write(root));
  ASSERT_NE(rebuilt, kNullMemRef);
  for (MemRef c = MFS_Node(rebuilt)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    // links is the newest link, the second one, and the identifier read back from the markup ties
    // its switch node to it. The loop ends right after the disposal, as c can no longer be
    // followed.
    if (MFS_Node(c)->kind == kMFSKind_Switch && MFS_Node(c)->identifier == links->id) {
      MFS_DisposeSubexpression(c);
      break;
    }
  }
  Measure(rebuilt);
  // The list goes by address because its head may be dropped, as happens here: the head is the
  // lost link and first takes its place.
  HyperMFS_UpdateMappedHyperlinks(rebuilt, &links);
  ASSERT_EQ(links, first) << "the lost link is freed (the leak check sees it otherwise)";
  EXPECT_EQ(links->next, nullptr);
  EXPECT_NE(first->linkMFS, one);
  EXPECT_EQ(At(rebuilt, overOne, links), first);
  HyperMFS_SetLinkMouseStyle(first, 1, nullptr);  // the new switch shows the link's style
  EXPECT_EQ(LookOf(first->linkMFS).attr[kMFSStyle_Underline], 2);
}

TEST_F(HyperLinkTest, SecondCopyOfALinkIsPlainText) {
  const MemRef root = Balloon();
  // Duplicating a switch node copies its identifier too, so two nodes now name one link. The
  // update keeps the first and sets the other's identifier to 0.
  const MemRef copy = MFS_DuplicateFullSubexpression(one);
  MFS_AddNewChild(root, copy);
  MFS_MarkNodeMetricsDirty_UTIL(root);
  HyperMFS_UpdateMappedHyperlinks(root, &links);
  Measure(root);
  EXPECT_EQ(links->next->linkMFS, one);
  EXPECT_EQ(MFS_Node(copy)->identifier, 0);
  EXPECT_EQ(At(root, Inside(copy), links), nullptr);

  // An identifier that names no link of the list is reported and left alone.
  MFS_Node(copy)->identifier = 0x7654321;
  // Unlike the second copy, an unknown identifier is not a duplicate to clear; it costs one report
  // and is still never found under the mouse.
  HyperMFS_UpdateMappedHyperlinks(root, &links);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(At(root, Inside(copy), links), nullptr);
}

TEST_F(HyperLinkTest, WidgetHoverFollowsItsLinkAndSurvivesACopy) {
  const MemRef run = Own(Run(kNullMemRef));
  MemRef piece = Run(kNullMemRef);
  const MemRef box = HyperUI_NewCheckboxWidget(0);
  ASSERT_NE(box, kNullMemRef);
  MFS_AddNewChild(piece, box);
  Text("Show", piece);
  // With 1 as the fourth argument the link looks for a widget inside the piece, so the box has to
  // be added before this call.
  ASSERT_EQ(HyperMFS_AddNewLinkToList(&links, &piece, 1, 7, nullptr), 1);
  MFS_AddNewChild(run, piece);
  ASSERT_EQ(links->widget, box);
  EXPECT_EQ(OwnerDraw_GetClientWord(box, kHyperUIWord_MouseState), 0);
  HyperMFS_SetLinkMouseStyle(links, 1, nullptr);
  EXPECT_EQ(OwnerDraw_GetClientWord(box, kHyperUIWord_MouseState), 1);
  HyperMFS_SetLinkMouseStyle(links, 0, nullptr);
  EXPECT_EQ(OwnerDraw_GetClientWord(box, kHyperUIWord_MouseState), 0);

  const MemRef copy = Own(MFS_DuplicateFullSubexpression(run));
  // The copied run has a box of its own, and the update moves the link's widget to it. Without
  // this, hovering would still change the box in the old text.
  HyperMFS_UpdateMappedHyperlinks(copy, &links);
  ASSERT_NE(links, nullptr);
  EXPECT_NE(links->widget, box);
  EXPECT_EQ(MFS_Node(links->widget)->kind, kMFSKind_OwnerDraw);
  HyperMFS_SetLinkMouseStyle(links, 1, nullptr);
  EXPECT_EQ(OwnerDraw_GetClientWord(links->widget, kHyperUIWord_MouseState), 1);
  EXPECT_EQ(OwnerDraw_GetClientWord(box, kHyperUIWord_MouseState), 0) << "the old widget is no longer the link's";

  // Markup keeps no widget: the link cannot be hovered any more and goes.
  const MemRef reread = Read(Write(copy));
  HyperMFS_UpdateMappedHyperlinks(reread, &links);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(links, nullptr);
}

// Each round refuses a later allocation. If the call asks for memory five times, rounds 1 to 5 are
// refused and round 6 completes, which ends the loop.
TEST_F(HyperLinkTest, RefusedMemoryLeavesTextAndListUnchanged) {
  const MemRef run = Own(Run(kNullMemRef));
  MemRef piece = Text("link", run);
  for (int32_t failAt = 1;; ++failAt) {
    gMemStressCountdown = failAt;
    const int made = HyperMFS_AddNewLinkToList(&links, &piece, 0, 0, nullptr);
    // A countdown that reached 0 means an allocation was refused; a value left over means the call
    // finished first.
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!refused) {
      ASSERT_EQ(made, 1);
      break;
    }
    ASSERT_EQ(made, 0) << failAt;
    EXPECT_EQ(links, nullptr);
    // After a refusal piece must still name the text in its old place, as the next round tries
    // again with the same variables.
    EXPECT_EQ(MFS_Node(piece)->kind, kMFSKind_Text);
    EXPECT_EQ(MFS_Node(run)->firstChild, piece);
  }
  EXPECT_EQ(MFS_Node(run)->firstChild, piece);
  EXPECT_EQ(MFS_Node(piece)->kind, kMFSKind_Switch);
}

TEST_F(HyperLinkTest, WidgetLinkWithoutWidgetIsAContractError) {
  MemRef piece = Own(Text("no widget", kNullMemRef));
  // The exit test runs the call in a child process, so links and piece here are unchanged
  // afterwards.
  EXPECT_EXIT(HyperMFS_AddNewLinkToList(&links, &piece, 1, 0, nullptr), ::testing::ExitedWithCode(1),
              "no widget is found");
}

}  // namespace
