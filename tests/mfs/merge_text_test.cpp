// Merged captions: the map of their references, refreshing the appearances, the providers
// an edited caption may take, renumbering when the edit ends, references under the mouse
// and the menu of a provider's appearances.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "mfs/gobj_mfs.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/debug_locks.h"
#include "port/front_end/mfs_menu.h"
#include "port/system/port_seams.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/referable_kind_double.h"
#include "support/test_reports.h"

namespace {

// One reference as the caption's map stores it, in four consecutive web cells. The defaulted
// comparison lets tests compare whole maps.
struct Cell {
  // provider counts from 1 in the order of the caption's parents.
  int32_t provider, selector;
  MemRef node;
  // The provider's change count when the shown appearance was built, and 0 in a new map. A refresh
  // compares it with the current count.
  int32_t changeCount;
  bool operator==(const Cell&) const = default;
};

// Captions are built from markup whose references carry identifiers like <?0x20001>: the low 16
// bits are the provider's index and the bits above are the selector, here provider 1 and selector
// 2.
class MergeTextTest : public KindsTest {
 protected:
  void TearDown() override {
    // A held lock shows that the test left its edit open, so it is closed here before the sketch
    // is taken down.
    if (Assert_IsLockHeld(7)) EndEdit();
    // Deleted objects are no longer in the sketch, so they are disposed here one by one.
    for (GObj g : removed) GObj_dispose(g, 0, 1);
    KindsTest::TearDown();
  }

  static std::vector<Cell> Cells(GObj caption) {
    std::vector<Cell> out;
    WebShortType n = 0;
    const WebCell* c = Web_GetThreadCellsAndLength(MetaText_Data(caption)->map, &n);
    // The condition i + 3 < n reads only complete groups of four.
    for (WebShortType i = 0; i + 3 < n; i += 4)
      out.push_back({static_cast<int32_t>(c[i]), static_cast<int32_t>(c[i + 1]), c[i + 2], static_cast<int32_t>(c[i + 3])});
    return out;
  }
  // The nodes come in the order of the tour, which follows the markup, so refs[0] is the first
  // reference written.
  static std::vector<MemRef> Switches(MemRef root) {
    std::vector<MemRef> out;
    MFS_ForEachSwitchNode(root, [](MemRef n, void* d) { static_cast<std::vector<MemRef>*>(d)->push_back(n); }, &out);
    return out;
  }
  // Raises the count without altering the object, which is all a refresh needs to see it as
  // changed.
  static void Changed(GObj provider) { ++GObj_Deref(provider)->changeCount; }
  // The text holds the selector and the provider's current change count, such as "p0#3", so
  // calling this after Changed gives a different expectation.
  static std::string Shown(GObj provider, int32_t selector = 0) {
    return ReferableKindDouble::AppearanceText(provider, selector);
  }

  // A caption edit as the notation session runs it: the marks, and the providers so far.
  void BeginEdit(GObj caption) {
    Assert_Lock(7, "MergeTextTest");
    MergeText_PreEdit_PrepareSketchForBackTracking(caption);
    // The edit starts from a copy of the caption's parents, so a newly inserted provider takes the
    // next index after them and the caption's own thread is not touched.
    ASSERT_EQ(Web_CopyThread(GObj_Deref(caption)->parents, &providers), 1);
  }
  void EndEdit() {
    // The marks belong to the edit and go before its lock is released.
    Role_UnmarkAll(kRole_PossibleParents);
    Assert_Unlock(7);
    Web_DisposeThread(&providers);
  }
  // Takes the object out of the sketch as a deletion does, keeping it for undo.
  void Delete(GObj gobj) {
    // The status change is announced while the object is still in the sketch.
    Role_StatusChanged(gobj, 1);
    GObj_removeFromSketch(gobj);
    removed.push_back(gobj);
  }

  ProcOverrides overrides;
  // Holds a reference to overrides, so it must be declared after it: members are built in this
  // order and destroyed in reverse.
  ReferableKindDouble fakes{overrides};
  MFSMeasuringDouble fonts;
  WebThread providers = kEmptyThread;
  std::vector<GObj> removed;
};

TEST_F(MergeTextTest, ProviderWithTwoSelectorsGivesTwoCellsOfOneIndex) {
  const GObj p = FreePoint(), q = FreePoint();
  const GObj caption = TestMergedCaption("<H<T'a = '><?0x1><T', '><?0x20001><T' and '><?0x2>>", {p, q});
  ASSERT_NE(caption, kNullMemRef);
  const std::vector<MemRef> refs = Switches(MetaText_Data(caption)->root);
  ASSERT_EQ(refs.size(), 3u);
  // p appears twice with selectors 0 and 2 and gets two cells with the same index 1, while q gets
  // index 2. All counts are 0, as nothing has been built yet.
  EXPECT_EQ(Cells(caption), (std::vector<Cell>{{1, 0, refs[0], 0}, {1, 2, refs[1], 0}, {2, 0, refs[2], 0}}));
  EXPECT_EQ(executeMFSMapSwitchNodeTour(kMFSMapTour_Count, caption), 3);

  MergeText_RefreshMappedAppearances(caption, 1);  // references without an appearance always build
  EXPECT_EQ(TestShownReferences(caption), (std::vector<std::string>{Shown(p), Shown(p, 2), Shown(q)}));
  // The refresh stores the provider's count in the cell, which is what lets the next one skip it.
  EXPECT_EQ(Cells(caption)[1].changeCount, GObj_Deref(p)->changeCount);
  EXPECT_EQ(GObj_Deref(caption)->defined, 1);
  EXPECT_EQ(MetaText_Data(caption)->appearanceStale, 0);
}

TEST_F(MergeTextTest, ReferencesToNoProviderAreLeftAlone) {
  const GObj p = FreePoint();
  // Index 0 is no reference; index 5 names no parent (a damaged document) and is reported.
  const GObj caption = TestMergedCaption("<H<?0x0><?0x5><?0x1>>", {p});
  EXPECT_EQ(TestReports_TakeAssertions().size(), 2u);  // counting, then filling
  // Three switch nodes but one cell: references that resolve to no provider stay out of the map.
  ASSERT_EQ(Cells(caption).size(), 1u);
  EXPECT_EQ(Cells(caption)[0].provider, 1);
  MergeText_RefreshMappedAppearances(caption, 0);
  EXPECT_EQ(TestShownReferences(caption), (std::vector<std::string>{"", "", Shown(p)}));
  EXPECT_FALSE(TestReports_TakeAssertions().empty());  // measured again, the map is bound again
}

TEST_F(MergeTextTest, OnlyChangedRefreshRebuildsOnlyWhatChanged) {
  const GObj p = FreePoint(), q = FreePoint();
  const GObj caption = TestMergedCaption("<H<?0x1><?0x2><?0x10001>>", {p, q});
  MergeText_RefreshMappedAppearances(caption, 1);
  // The calls so far are the baseline: three references, three appearances built.
  const int32_t built = fakes.TotalAppearanceCalls();
  ASSERT_EQ(built, 3);

  MergeText_RefreshMappedAppearances(caption, 1);
  EXPECT_EQ(fakes.TotalAppearanceCalls(), built) << "no provider changed";

  Changed(p);
  MergeText_RefreshMappedAppearances(caption, 1);
  // p has two references, so two calls at the first refresh and two more now make 4, while q stays
  // at 1.
  EXPECT_EQ(fakes[p].appearanceCalls, 4) << "both references to p";
  EXPECT_EQ(fakes[q].appearanceCalls, 1);
  EXPECT_EQ(TestShownReferences(caption), (std::vector<std::string>{Shown(p), Shown(q), Shown(p, 1)}));

  // An appearance that does not follow changes is rebuilt only when asked for.
  fakes[q].followsChanges = 0;
  Changed(q);
  MergeText_RefreshMappedAppearances(caption, 1);
  EXPECT_EQ(fakes[q].appearanceCalls, 1);
  fakes[q].mustRebuild = 1;
  // A full refresh passes 0, which looks past the change counts and asks which appearances must be
  // built again.
  MergeText_RefreshMappedAppearances(caption, 0);
  EXPECT_EQ(fakes[q].appearanceCalls, 2);
  EXPECT_EQ(fakes[p].appearanceCalls, 4) << "a full refresh rebuilds only what must be";
  // The new appearance replaces the old case and is not added beside it; otherwise the node would
  // gain a case at each rebuild.
  EXPECT_EQ(SwitchNode_NumCases(Switches(MetaText_Data(caption)->root)[1]), 1) << "the old appearance went";
}

TEST_F(MergeTextTest, LockedProviderCaptionAbortsRefreshAndLeavesItStale) {
  // Text objects borrow the points' embedding entry, so that a caption can be a provider of
  // another caption.
  overrides.Kind(TextKind).embeddedText = overrides.Kind(PointKind).embeddedText;
  const GObj p = FreePoint(), q = FreePoint();
  const GObj inner = TestMergedCaption("<?0x1>", {p});
  const GObj outer = TestMergedCaption("<H<?0x1><?0x2><?0x3>>", {p, inner, q});
  MetaText_Data(inner)->rebuilding = 1;  // inner is in its own refresh
  MergeText_RefreshMappedAppearances(outer, 1);
  EXPECT_EQ(MetaText_Data(outer)->appearanceStale, 1);
  // The caption's own flag must be cleared on the way out even when the refresh stops early, or it
  // would look locked to captions that refer to it.
  EXPECT_EQ(MetaText_Data(outer)->rebuilding, 0);
  EXPECT_EQ(TestShownReferences(outer), (std::vector<std::string>{Shown(p), "", ""})) << "stopped at the locked one";
  MetaText_Data(inner)->rebuilding = 0;
  // The stale mark left by the stopped refresh is what this second one clears, and q, which was
  // never reached, now gets its appearance.
  MergeText_RefreshMappedAppearances(outer, 1);
  EXPECT_EQ(MetaText_Data(outer)->appearanceStale, 0);
  EXPECT_EQ(TestShownReferences(outer)[2], Shown(q));
}

TEST_F(MergeTextTest, ProviderThatCannotAppearMakesTheCaptionUndefined) {
  const GObj p = FreePoint(), q = FreePoint();
  const GObj caption = TestMergedCaption("<H<?0x1><?0x2>>", {p, q});
  fakes[p].notAvailable = 1;
  MergeText_RefreshMappedAppearances(caption, 1);
  // One provider that is not available is enough to make the whole caption undefined, although q
  // could still be shown.
  EXPECT_EQ(GObj_Deref(caption)->defined, 0);
  fakes[p].notAvailable = 0;
  MergeText_RefreshMappedAppearances(caption, 1);
  EXPECT_EQ(GObj_Deref(caption)->defined, 1);

  // A refused appearance keeps the one shown before.
  fakes[q].refuse = true;
  Changed(q);
  MergeText_RefreshMappedAppearances(caption, 1);
  // The count is one less than the current one because the text dates from before Changed: built
  // at 3 and raised to 4, it still reads "p0#3".
  EXPECT_EQ(TestShownReferences(caption)[1], "p0#" + std::to_string(GObj_Deref(q)->changeCount - 1));

  // A provider whose kind cannot be referred to any more (a damaged document): undefined, not fatal.
  overrides.Kind(PointKind).embeddedText = nullptr;
  MergeText_RefreshMappedAppearances(caption, 0);
  EXPECT_EQ(GObj_Deref(caption)->defined, 0);
  // Marking must also get past kinds without an embedding entry, reporting them without stopping.
  MergeText_MarkMetaTextDependendentsStale_UTIL(caption);
  const std::vector<RecordedAssertion> reports = TestReports_TakeAssertions();
  // Both providers are points, yet the refresh reports once. The marking reports for each of the
  // two cells, which makes three.
  ASSERT_EQ(reports.size(), 3u);  // refresh, then each cell of the marking
  EXPECT_NE(reports[0].message.find("no longer supports embedding"), std::string::npos);
}

TEST_F(MergeTextTest, MarkingStaleDeletesOnlyAppearancesThatMustBeRebuilt) {
  const GObj p = FreePoint(), q = FreePoint();
  const GObj caption = TestMergedCaption("<H<?0x1><?0x2>>", {p, q});
  MergeText_RefreshMappedAppearances(caption, 1);
  fakes[q].mustRebuild = 1;
  MetaTextGObj_ClearMFSMap(caption);  // what a state change of the caption does
  EXPECT_EQ(MetaText_Data(caption)->appearanceStale, 1);
  EXPECT_EQ(TestShownReferences(caption), (std::vector<std::string>{Shown(p), ""}));
  // Keeping the cells means that the next refresh only fills in what is missing and needs no new
  // map.
  ASSERT_EQ(Cells(caption).size(), 2u) << "the cells stay";
  MergeText_RefreshMappedAppearances(caption, 1);
  EXPECT_EQ(TestShownReferences(caption), (std::vector<std::string>{Shown(p), Shown(q)}));
}

TEST_F(MergeTextTest, RebuiltTreeIsRemappedIntoItsCells) {
  const GObj p = FreePoint();
  const GObj caption = TestMergedCaption("<H<?0x1><T'x'><?0x10001>>", {p});
  MergeText_RefreshMappedAppearances(caption, 1);
  const std::vector<Cell> before = Cells(caption);
  MetaTextData* text = MetaText_Data(caption);
  const MemRef copy = MFS_DuplicateFullSubexpression(text->root);
  MFS_DisposeSubexpression(text->root);
  MetaText_Data(caption)->root = copy;
  // Until this call the cells still name nodes of the disposed tree, so nothing may use the map in
  // between.
  MergeText_RemapCellsSwitchNodes(caption);
  const std::vector<MemRef> refs = Switches(copy);
  // The nodes are new but the counts are kept, so the copied appearances still count as current.
  EXPECT_EQ(Cells(caption), (std::vector<Cell>{{1, 0, refs[0], before[0].changeCount}, {1, 1, refs[1], before[1].changeCount}}));

  // A tree of another shape gets a map of its own, built again on the next refresh.
  MFS_DisposeSubexpression(refs[1]);
  // One switch node is left for two cells, so they cannot be paired. The new map has one cell
  // whose count starts again at 0.
  MergeText_RemapCellsSwitchNodes(caption);
  EXPECT_EQ(Cells(caption), (std::vector<Cell>{{1, 0, refs[0], 0}}));
  MergeText_RefreshMappedAppearances(caption, 1);
  EXPECT_EQ(TestShownReferences(caption), (std::vector<std::string>{Shown(p)}));
}

// A caption that took one of its own dependents as provider would depend on itself. The chain
// caption, dependent, further shows that indirect dependence counts too.
TEST_F(MergeTextTest, ObjectsThatDependOnTheEditedCaptionAreNotInsertable) {
  overrides.Kind(TextKind).embeddedText = overrides.Kind(PointKind).embeddedText;
  const GObj p = FreePoint();
  const GObj caption = TestMergedCaption("<?0x1>", {p});
  const GObj dependent = TestMergedCaption("<?0x1>", {caption});
  const GObj further = TestMergedCaption("<?0x1>", {dependent});
  const GObj independent = TestMergedCaption("<?0x1>", {p});
  // Made after the caption and still allowed: dependence decides, not the order of creation.
  const GObj late = FreePoint();
  BeginEdit(caption);
  EXPECT_EQ(Role_IsMarked(kRole_PossibleParents, p), 1);
  EXPECT_EQ(Role_IsMarked(kRole_PossibleParents, late), 1);
  EXPECT_EQ(Role_IsMarked(kRole_PossibleParents, independent), 1);
  for (GObj g : {caption, dependent, further}) {
    EXPECT_EQ(Role_IsMarked(kRole_PossibleParents, g), 0);
    EXPECT_EQ(MergeText_IsInsertableProvider(g, caption), 0);
  }
  // The three are p, independent and late.
  EXPECT_EQ(Role_GetCount(kRole_PossibleParents), 3) << "asking again made the same marks";
  EXPECT_EQ(MergeText_IsInsertableProvider(late, caption), 1);
}

TEST_F(MergeTextTest, KindsThatRefuseInsertionAreNotMarked) {
  const GObj p = FreePoint();
  const GObj caption = TestMergedCaption("<?0x1>", {p});
  // The bit is set on the kind before the edit begins, because that is when the marks are made.
  // Even p, already a provider of this caption, stays unmarked.
  overrides.Kind(PointKind).styleBits |= 0x100;
  BeginEdit(caption);
  EXPECT_EQ(Role_GetCount(kRole_PossibleParents), 0);
}

TEST_F(MergeTextTest, EditEndRenumbersReferencesAndDropsDeletedProviders) {
  const GObj p = FreePoint(), q = FreePoint(), r = FreePoint();
  const GObj caption = TestMergedCaption("<H<T'p: '><?0x1>>", {p});
  MergeText_RefreshMappedAppearances(caption, 1);
  BeginEdit(caption);
  // The edited tree: q and r inserted after p; q twice with different selectors.
  const MemRef tree = MFS_DuplicateFullSubexpression(MetaText_Data(caption)->root);
  for (auto [provider, selector] : {std::pair{q, 0}, std::pair{r, 0}, std::pair{q, 3}}) {
    // A provider that is new to the thread is appended to it; one already there keeps its index.
    const MemRef ref = MergeText_MidEdit_GetInsertableGlimText(provider, selector, &providers);
    ASSERT_NE(ref, kNullMemRef);
    MFS_AddNewChild(tree, ref);
  }
  // q is second in the thread and r third. The second reference to q reuses index 2 with selector
  // 3, which gives 3 * 0x10000 + 2 = 0x30002.
  EXPECT_EQ(TestReferenceIdentifiers(tree), (std::vector<int32_t>{0x1, 0x2, 0x3, 0x30002}));
  EXPECT_EQ(TestCells(providers), (std::vector<GObj>{p, q, r}));
  // Read before the deletion, as the text comes from the live object's change count.
  const std::string lastOfQ = Shown(q);
  // p loses its reference; q is deleted before the edit ends.
  MFS_DisposeSubexpression(Switches(tree)[0]);
  Delete(q);

  WebThread map = kEmptyThread;
  // Drops providers that are unreferenced (p) or deleted (q) and renumbers the rest: r moves from
  // index 3 to 1. Both references to q get identifier 0 and so belong to no provider.
  MergeText_RemapToNewGlimMap(tree, &providers, &map);
  EXPECT_EQ(TestCells(providers), (std::vector<GObj>{r}));
  EXPECT_EQ(TestReferenceIdentifiers(tree), (std::vector<int32_t>{0, 0x1, 0}));
  const std::vector<MemRef> refs = Switches(tree);
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(map, &n);
  // Only r's reference is left in the map, as one group of four cells.
  ASSERT_EQ(n, 4);
  EXPECT_EQ(cells[0], 1u);
  EXPECT_EQ(cells[2], refs[1]);
  // The deleted provider's references show its last value.
  const MemRef shown = SwitchNode_GetVisibleCase(refs[0], nullptr);
  ASSERT_NE(shown, kNullMemRef);
  int32_t length = 0;
  const MemRef units = MetaTextNode_GetText(shown, &length);
  // The text is compared by its length and not by a terminator; lastOfQ is plain ASCII, so
  // widening it character by character is exact.
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(units), static_cast<size_t>(length)),
            std::u16string(lastOfQ.begin(), lastOfQ.end()));
  Web_DisposeThread(&map);
  MFS_DisposeSubexpression(tree);
}

TEST_F(MergeTextTest, RefusedMemoryAtEditEndDropsReferencesCleanly) {
  const GObj p = FreePoint(), q = FreePoint();
  const GObj caption = TestMergedCaption("<?0x1>", {p});
  for (int32_t failAt = 1;; ++failAt) {
    // The edit is set up again in each round, because the remapping changes both the providers and
    // the tree.
    BeginEdit(caption);
    // The caption's root is a single switch node, so a row is needed to hold it together with the
    // new reference.
    const MemRef tree = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    MFS_AddNewChild(tree, MFS_DuplicateFullSubexpression(MetaText_Data(caption)->root));
    const MemRef ref = MergeText_MidEdit_GetInsertableGlimText(q, 0, &providers);
    ASSERT_NE(ref, kNullMemRef);
    MFS_AddNewChild(tree, ref);
    WebThread map = kEmptyThread;
    // The countdown is armed only around the remapping, so the building of the tree is never
    // refused.
    gMemStressCountdown = failAt;
    MergeText_RemapToNewGlimMap(tree, &providers, &map);
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    TestReports_TakeAssertions();
    // Whatever was refused, every identifier names a provider of the thread and has a cell.
    WebShortType length = 0;
    Web_GetThreadLength(providers, &length);
    int32_t live = 0;
    for (int32_t id : TestReferenceIdentifiers(tree)) {
      // A dropped reference has identifier 0 and index 0, which passes for any length, even an
      // empty thread.
      EXPECT_LE(MergeText_ProviderIndex(id), length) << failAt;
      live += id != 0;
    }
    WebShortType cells = 0;
    Web_GetThreadLength(map, &cells);
    // Each live reference owns four cells. A different number would mean a reference without a
    // cell or a cell without a reference.
    EXPECT_EQ(cells, 4 * live) << failAt;
    Web_DisposeThread(&map);
    MFS_DisposeSubexpression(tree);
    EndEdit();
    if (!refused) {
      // With no refusal both p and q must survive, so the checks above cannot pass just because
      // everything was dropped.
      EXPECT_EQ(live, 2);
      break;
    }
  }
}

TEST_F(MergeTextTest, ReferenceUnderThePointIsTrackableUnlessItsProviderIsACaption) {
  overrides.Kind(TextKind).embeddedText = overrides.Kind(PointKind).embeddedText;
  const GObj p = FreePoint();
  const GObj inner = TestMergedCaption("<?0x1>", {p});
  const GObj caption = TestMergedCaption("<H<T'ab'><?0x1><T'cd'><?0x2>>", {p, inner});
  MergeText_RefreshMappedAppearances(inner, 1);
  MergeText_RefreshMappedAppearances(caption, 1);
  MetaTextData* text = MetaText_Data(caption);
  GObj provider = kNullMemRef;
  int32_t component = -1;
  MFS_MarkSubtreeMetricsDirty(text->root);
  // Without measured metrics there are no rectangles to test the point against, so the answer is 0
  // with a report.
  EXPECT_EQ(isInTrackableMergedTextComponent(caption, INT_Point{0, 0}, &provider, &component), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u) << "a tree not measured";

  MFSDrawContext context = MFS_MakeDrawContext(nullptr, &text->style);
  MFS_EnsureMeasured(MetaText_Data(caption)->root, &context);
  text = MetaText_Data(caption);
  GObjRecord* rec = GObj_Deref(caption);
  // The bounds are set by hand so that the positions worked out below have a known origin.
  rec->bounds = INT_Rect{100, 50, 300, 90};
  int16_t inset[2];
  MetaTextGObj_GetComponentBounds(caption, inset);
  const int32_t ascent = MFS_Node(text->root)->metrics.ascent;
  // Node rectangles are relative to the baseline, so the ascent is added to come down from the top
  // of the text. With insets of 4, an ascent of 12 and a rectangle from (20, -10) to (40, 2), the
  // point is x = 100 + 4 + 30 = 134 and y = 50 + 4 + 12 - 4 = 62.
  const auto inSketch = [&](MemRef node) {
    INT_Rect r{};
    EXPECT_EQ(MFS_GetNodeRectInRoot(node, &r), 1);
    return INT_Point{static_cast<int16_t>(100 + inset[0] + (r.left + r.right) / 2),
                     static_cast<int16_t>(50 + inset[1] + ascent + (r.top + r.bottom) / 2)};
  };
  const std::vector<MemRef> refs = Switches(text->root);
  EXPECT_EQ(isInTrackableMergedTextComponent(caption, inSketch(refs[0]), &provider, &component), 1);
  EXPECT_EQ(provider, p);
  // p's reference is the second piece of the row, after 'ab'.
  EXPECT_EQ(component, 2);
  EXPECT_EQ(isInTrackableMergedTextComponent(caption, inSketch(refs[1]), &provider, &component), 0)
      << "a caption's reference";
  EXPECT_EQ(isInTrackableMergedTextComponent(caption, inSketch(MFS_Node(text->root)->firstChild), &provider, &component),
            0)
      << "plain text";
  // Pegged captions have no trackable references.
  GObj_Deref(caption)->relation = PeggedText_C;
  // The same point gave 1 above, so only the changed relation can cause the refusal.
  EXPECT_EQ(isInTrackableMergedTextComponent(caption, inSketch(refs[0]), &provider, &component), 0);
  // The relation is put back, so that teardown meets the object as it was built.
  GObj_Deref(caption)->relation = CompositeText_C;
}

TEST_F(MergeTextTest, MergeTargetIsAMarkedObjectUnderThePoint) {
  const GObj p = PointAt(40, 40), q = PointAt(80, 80);
  const GObj caption = TestMergedCaption("<?0x1>", {p});
  BeginEdit(caption);
  const GObj unmarked = PointAt(120, 120);  // made after the marks
  EXPECT_EQ(MergeText_FindMergeTargetUnderMouse(INT_Point{40, 40}, 0), p);
  EXPECT_EQ(MergeText_FindMergeTargetUnderMouse(INT_Point{80, 80}, 0x100), q);
  // An object lies exactly under this point but carries no mark, so the search must pass it over.
  EXPECT_EQ(MergeText_FindMergeTargetUnderMouse(INT_Point{120, 120}, 0), kNullMemRef);
  EXPECT_EQ(MergeText_FindMergeTargetUnderMouse(INT_Point{500, 500}, 0), kNullMemRef);
  (void)unmarked;
}

TEST_F(MergeTextTest, VariantMenuShowsEveryAppearanceAndReturnsTheChoice) {
  const GObj p = FreePoint();
  // The first number of each entry is the selector that a choice returns, so picking the third
  // item gives 9.
  fakes[p].appearances = {{5, 27, 0}, {0, 27, 2}, {9, 27, 3}};
  std::vector<bool> checked;
  std::vector<bool> notated;
  // The handler stands in for the user: it records what the menu holds and picks the third item.
  // It captures the two vectors by reference, so they must outlive its use.
  const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
    checked.clear();
    notated.clear();
    for (QAction* a : menu->actions()) {
      checked.push_back(a->isChecked());
      notated.push_back(CMfsMenu::ItemTree(a) != kNullMemRef);
    }
    return menu->actions().size() == 3 ? menu->actions()[2] : nullptr;
  });
  int32_t chosen = 0;
  EXPECT_EQ(MergeText_ChooseTextVariant(p, 0, INT_Point{10, 10}, &chosen), 1);
  EXPECT_EQ(chosen, 9);
  // The current selector 0 belongs to the second entry, so the check mark follows the selector and
  // not the position.
  EXPECT_EQ(checked, (std::vector<bool>{false, true, false})) << "the current appearance";
  EXPECT_EQ(notated, (std::vector<bool>{true, true, true})) << "each item draws its notation";
  Port_SetMenuExecHandler([](QMenu*, const QPoint&) -> QAction* { return nullptr; });
  // The result 1 says that a menu was shown, not that something was picked; a caller has to test
  // for -1.
  EXPECT_EQ(MergeText_ChooseTextVariant(p, 9, INT_Point{10, 10}, &chosen), 1);
  EXPECT_EQ(chosen, -1) << "nothing chosen";

  fakes[p].appearances.resize(1);
  // With a single appearance there is nothing to choose, so no menu opens and the result is 0.
  EXPECT_EQ(MergeText_ChooseTextVariant(p, 0, INT_Point{10, 10}, &chosen), 0);
  EXPECT_EQ(chosen, -1);
  // The handler is shared by the whole program, so the previous one goes back for the tests that
  // follow.
  Port_SetMenuExecHandler(previous);
}

TEST_F(MergeTextTest, VariantMenuItemIsTheCaptionThenTheAppearance) {
  const GObj p = FreePoint();
  fakes[p].appearances = {{5, 27, 0}, {7, 27, 2}};
  // Items count from 1: 2 picks the entry with selector 7, whose text begins with "p7#".
  const MemRef item = MergeText_BuildVariantMenuItem(2, p);
  ASSERT_NE(item, kNullMemRef);
  EXPECT_EQ(MFS_Node(item)->kind, kMFSKind_Horizontal);
  const MemRef caption = MFS_Node(item)->firstChild;
  ASSERT_NE(caption, kNullMemRef);
  EXPECT_EQ(MFS_Node(caption)->kind, kMFSKind_Text);
  const MemRef shown = MFS_Node(caption)->nextSibling;
  ASSERT_NE(shown, kNullMemRef);
  int32_t length = 0;
  const MemRef units = MetaTextNode_GetText(shown, &length);
  // The digit is made by adding the count to '0', which holds for counts up to 9.
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(units), static_cast<size_t>(length)), u"p7#" + std::u16string(1, u'0' + GObj_Deref(p)->changeCount));
  MFS_DisposeSubexpression(item);
  // Numbers outside 1 to 2 give null here, and there is no tree to dispose.
  EXPECT_EQ(MergeText_BuildVariantMenuItem(3, p), kNullMemRef);
  EXPECT_EQ(MergeText_BuildVariantMenuItem(0, p), kNullMemRef);
}

}  // namespace
