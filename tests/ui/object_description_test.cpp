// Descriptions of objects as notation with links: the construction and children sentences,
// the bold own name, the "Hidden" check box, failures that leave nothing behind, and the
// hover state of links in a notation window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/expression_fixture.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/string_table_double.h"
#include "support/test_reports.h"
#include "ui/back_track.h"
#include "ui/object_description.h"

namespace {

// Plain copy of the link fields the tests compare, with the widget reduced to whether there is
// one, so a vector of these stays usable after the link list is disposed.
struct LinkSeen {
  int32_t kind;
  GObj gobj;
  bool widget;
};

// Inserts each link at the front, so the vector runs opposite to the list: a list of k, j, own
// name comes out as own name, j, k. The tests rely on this to check links in the order of the
// sentence. A null list gives an empty vector.
std::vector<LinkSeen> Links(HyperMFSLink* list) {
  std::vector<LinkSeen> out;
  for (HyperMFSLink* l = list; l; l = l->next) out.insert(out.begin(), {l->value, DescriptionLink_GObj(l), l->widget != 0});
  return out;
}

// The plain text of the first bold style node of the tree, or "" when there is none.
std::string BoldText(MemRef node) {
  // Depth-first over the siblings: a style node of weight 2 answers with the text below it, and
  // other nodes are searched inside before the walk moves on. A bold node with empty text ends the
  // search at its own level with "", and the caller then goes on to its next sibling.
  for (MemRef n = node; n; n = MFS_Node(n)->nextSibling) {
    if (MFS_Node(n)->kind == kMFSKind_Style && StyleNode_GetStyle(n)->attr[kMFSStyle_Weight] == 2)
      return MFS_PlainText(MFS_Node(n)->firstChild);
    // For a switch node the search goes into the child getSwitchedChild returns rather than into
    // firstChild, so bold text in another branch is not taken for the name.
    const MemRef below = MFS_Node(n)->kind == kMFSKind_Switch ? getSwitchedChild(n) : MFS_Node(n)->firstChild;
    const std::string inner = BoldText(below);
    if (!inner.empty()) return inner;
  }
  return "";
}

// Holds one description at a time. A test that asks for a second one must first dispose tree and
// links itself, because TearDown sees just the last values stored here.
class ObjectDescriptionTest : public KindsTest {
 protected:
  void TearDown() override {
    // A failed description leaves tree null, so it is tested first; the link list is handed over
    // even when it is empty.
    if (tree) MFS_DisposeSubexpression(tree);
    HyperMFS_DisposeLinkList(&links);
    BackFlash_IndicateGObj(kNullMemRef);
    KindsTest::TearDown();
  }
  std::string Text() { return tree ? MFS_PlainText(tree) : "(none)"; }

  MemRef tree = kNullMemRef;
  HyperMFSLink* links = nullptr;
};

// One point is described with zero, two and four children, since the wording differs for each: "no
// children", names with their genus word, and bare names.
TEST_F(ObjectDescriptionTest, ChildrenSentencesNameEveryChildAsALink) {
  const GObj a = PointAt(0, 0);
  tree = GetPlainObjectDescriptionAsMFS(a, &links, 0);
  EXPECT_EQ(Text(), "Point A has no children.");
  EXPECT_EQ(BoldText(tree), "Point A");
  // With no children to name, the point's own name is the single link.
  ASSERT_EQ(Links(links).size(), 1u);
  EXPECT_EQ(Links(links)[0].kind, kDescLink_OwnName);
  MFS_DisposeSubexpression(tree);
  HyperMFS_DisposeLinkList(&links);

  // The build order matters: ab is expected as the first child named and ac as the second.
  const GObj ab = Build(Segment_C, {a, PointAt(100, 0)});
  const GObj ac = Build(Segment_C, {a, PointAt(0, 100)});
  tree = GetPlainObjectDescriptionAsMFS(a, &links, 0);
  EXPECT_EQ(Text(), "Point A has 2 children: Segment j and Segment k.");
  std::vector<LinkSeen> seen = Links(links);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, kDescLink_OwnName);
  EXPECT_EQ(seen[1].kind, kDescLink_Object);
  EXPECT_EQ(seen[1].gobj, ab);
  EXPECT_EQ(seen[2].gobj, ac);
  MFS_DisposeSubexpression(tree);
  HyperMFS_DisposeLinkList(&links);

  // From four children on the names carry no genus word.
  Build(Segment_C, {a, PointAt(100, 100)});
  Build(Segment_C, {a, PointAt(50, 100)});
  tree = GetPlainObjectDescriptionAsMFS(a, &links, 0);
  EXPECT_EQ(Text(), "Point A has 4 children: j, k, l and m.");
  // Four children and the own name make five links.
  EXPECT_EQ(Links(links).size(), 5u);
}

TEST_F(ObjectDescriptionTest, ConstructionSentenceLinksParentsAndNamesAMissingParent) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj segment = Build(Segment_C, {a, b});
  // The description asks for the midpoint's name first, so it becomes A, while the end points,
  // though made earlier, become B and C.
  const GObj mid = Build(Midpoint_C, {segment});
  tree = GetObjectConstructionDescriptionAsMFS(mid, &links, 0, 0);
  // Names are given as they are first asked for; a segment's name is its overlined label.
  EXPECT_EQ(Text(), "Midpoint A is the midpoint of BC.");
  EXPECT_EQ(BoldText(tree), "Midpoint A");
  std::vector<LinkSeen> seen = Links(links);
  ASSERT_EQ(seen.size(), 1u) << "the own name is linked only when asked";
  EXPECT_EQ(seen[0].gobj, segment);
  MFS_DisposeSubexpression(tree);
  HyperMFS_DisposeLinkList(&links);

  // An undefined midpoint whose one undefined parent is the segment says so, linked.
  GObj_Deref(segment)->defined = 0;
  // Both flags are cleared by hand: the midpoint's calls for the second sentence, and the
  // segment's gives that sentence a parent to name as the reason.
  GObj_Deref(mid)->defined = 0;
  // The third argument is now 1, which adds the own name to the links; the call above passed 0 and
  // got the parent alone.
  tree = GetObjectConstructionDescriptionAsMFS(mid, &links, 1, 0);
  EXPECT_EQ(Text(), "Midpoint A is the midpoint of BC. It does not currently exist because BC does not exist.");
  seen = Links(links);
  // The own name, BC in the construction sentence, and BC again in the reason: the same segment is
  // linked at each mention.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, kDescLink_OwnName);
  EXPECT_EQ(seen[2].kind, kDescLink_Object);
  EXPECT_EQ(seen[2].gobj, segment);
}

TEST_F(ObjectDescriptionTest, HiddenObjectsCarryOneCheckedBoxThatIsALink) {
  const GObj a = PointAt(0, 0);
  // Hidden before it is described, so that the description has a reason to carry the box.
  GObj_alterVisibility(a, 1, 0);
  tree = GetObjectParentAndChildDescriptionAsMFS(a, &links, 1);
  ASSERT_NE(tree, kNullMemRef);
  EXPECT_EQ(BoldText(tree), "Point A");
  int boxes = 0;
  for (const LinkSeen& l : Links(links)) {
    if (l.kind != kDescLink_HiddenBox) continue;
    ++boxes;
    EXPECT_EQ(l.gobj, a);
    EXPECT_TRUE(l.widget);
  }
  EXPECT_EQ(boxes, 1) << "the children sentence adds no second box";
  // The check state is kept in the widget's client words, not in the link, so it is read through
  // the link's widget; 1 is checked, matching the hidden object.
  for (HyperMFSLink* l = links; l; l = l->next) {
    if (l->widget) {
      EXPECT_EQ(OwnerDraw_GetClientWord(l->widget, kHyperUIWord_CheckState), 1);
    }
  }
  const std::string text = Text();
  EXPECT_NE(text.find("Point A"), std::string::npos);
  EXPECT_NE(text.find("Hidden"), std::string::npos);
  // The leading space shows that the children sentence follows another one. It says "It" because
  // the name was already given, which the last check confirms.
  EXPECT_NE(text.find(" It has no children."), std::string::npos) << text;
  EXPECT_EQ(text.find("Point A has"), std::string::npos) << text;
}

TEST_F(ObjectDescriptionTest, AParameterThatCannotBeBuiltFailsTheWholeDescription) {
  const GObj a = PointAt(0, 0);
  Build(Segment_C, {a, PointAt(100, 0)});
  SubstituteStringEntries table(kBalloonTable);
  // The entry fails at its last parameter, <%Q>, after <%A> and <%B>, so there are already parts
  // and links to give back when the failure comes.
  table.Set(10, "<H<%A><T' has '><%B><%Q>>");
  tree = GetPlainObjectDescriptionAsMFS(a, &links, 1);
  EXPECT_EQ(tree, kNullMemRef);
  EXPECT_EQ(links, nullptr) << "the links of the parts that were built are gone";
  EXPECT_FALSE(TestReports_TakeAssertions().empty());
}

TEST_F(ObjectDescriptionTest, LinkHoverFlashesTheObjectAndClicksOnlyOnReleaseOverThePressedLink) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj segment = Build(Segment_C, {a, b});
  // Hidden so that the hover has an effect to observe: hidden goes from 1 to 0 under the mouse and
  // back to 1 afterwards.
  GObj_alterVisibility(segment, 1, 0);
  tree = GetPlainObjectDescriptionAsMFS(a, &links, 0);
  HyperMFSLink* toSegment = nullptr;
  for (HyperMFSLink* l = links; l; l = l->next)
    if (DescriptionLink_GObj(l) == segment) toSegment = l;
  ASSERT_NE(toSegment, nullptr);

  MFSLinkHover hover;
  MFSLinkHover_Init(&hover);
  HyperMFSLink* clicked = nullptr;
  // Track takes the link under the mouse and whether the button is down. It returns 1 when the
  // hover changed and 0 when the same input comes again.
  EXPECT_EQ(MFSLinkHover_Track(toSegment, 0, &hover, &clicked), 1);
  EXPECT_EQ(GObj_Deref(segment)->hidden, 0) << "a hovered link shows its hidden object";
  EXPECT_TRUE(GObj_Deref(segment)->appearance & kGObjAppearance_Targeted);
  EXPECT_EQ(MFSLinkHover_Track(toSegment, 0, &hover, &clicked), 0) << "nothing changed";

  // Press, move off, release elsewhere: no click.
  MFSLinkHover_Track(toSegment, 1, &hover, &clicked);
  // State 2 is pressed with the mouse over the link; state 3, below, is still pressed but moved
  // off it.
  EXPECT_EQ(hover.state, 2);
  MFSLinkHover_Track(nullptr, 1, &hover, &clicked);
  EXPECT_EQ(hover.state, 3);
  // The pressed link is remembered while the mouse is elsewhere, since the release has to be
  // judged against it.
  EXPECT_EQ(hover.link, toSegment);
  MFSLinkHover_Track(nullptr, 0, &hover, &clicked);
  // The test never resets clicked, so it would still show a click reported by any earlier call.
  EXPECT_EQ(clicked, nullptr);
  EXPECT_EQ(GObj_Deref(segment)->hidden, 1) << "hidden again once no link names it";
  EXPECT_FALSE(GObj_Deref(segment)->appearance & kGObjAppearance_Targeted);

  // Press and release on the link: a click.
  MFSLinkHover_Track(toSegment, 0, &hover, &clicked);
  MFSLinkHover_Track(toSegment, 1, &hover, &clicked);
  MFSLinkHover_Track(toSegment, 0, &hover, &clicked);
  EXPECT_EQ(clicked, toSegment);
  // The mouse still rests on the link after the click, so the segment is showing. Reset has to
  // drop the link and hide the segment again.
  MFSLinkHover_Reset(&hover);
  EXPECT_EQ(hover.link, nullptr);
  EXPECT_EQ(GObj_Deref(segment)->hidden, 1);
}

}  // namespace

namespace {

using namespace expression_fixture;

// Built on the expression fixture, which has no tree or links members, so the test keeps both as
// locals and disposes them itself.
class ExpressionDescriptionTest : public ExpressionFixture {};

TEST_F(ExpressionDescriptionTest, ACalculationIsDescribedByItsExpressionWithItsParentLinked) {
  // P(0) stands for the first parent in the list, here length, so the expression is length times
  // 2.
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  HyperMFSLink* links = nullptr;
  const DescriptionMFSContext context = {twice, 1, 0, 0};
  MemRef tree = kNullMemRef;
  // The text around ^A and ^Z is copied as it stands and the two parameters are filled from
  // context. Success must be asserted, because tree is read right after.
  ASSERT_EQ(InstantiateParamString(u"^A is the calculation ^Z.", &context, &links, &tree), 1);
  const std::string text = MFS_PlainText(tree);
  EXPECT_NE(text.find(" is the calculation "), std::string::npos) << text;
  EXPECT_NE(text.find("m[2]*2"), std::string::npos) << "the length times 2: " << text;
  // Tested before use so that a missing link is recorded as a failure instead of a null
  // dereference, and the disposal below still runs.
  if (links) {
    EXPECT_EQ(links->value, kDescLink_Object);
    EXPECT_EQ(DescriptionLink_GObj(links), length);
  } else {
    ADD_FAILURE() << "the parent is not linked";
  }
  MFS_DisposeSubexpression(tree);
  HyperMFS_DisposeLinkList(&links);
}

}  // namespace
