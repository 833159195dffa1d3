// Pointing at objects while a dialog is open: what is highlighted, what is told to the
// dialog, live references inside captions, and the flash of an object named by a link.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "mfs/gobj_mfs.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "support/kinds_fixture.h"
#include "support/referable_kind_double.h"
#include "support/test_reports.h"
#include "ui/back_track.h"

namespace {

// Packs x into the low 16 bits and y into the high ones; (300, 100) becomes 0x0064012C. The masks
// keep the sign bits of a negative x out of y.
uint32_t Mouse(int x, int y) { return static_cast<uint32_t>(x & 0xFFFF) | (static_cast<uint32_t>(y & 0xFFFF) << 16); }

// Stands in for the dialog: the accepted set is its answer to the session, and the two lists
// record what the session told it, in order.
struct Dialog {
  std::set<GObj> accepted;
  std::vector<GObj> ineligible;
  std::vector<std::pair<GObj, GObj>> chosen;
};

// Looks the object up at the time of the call and ignores the context number, so a test changes
// the answer during a session by changing the set.
int32_t Accepts(GObj g, int32_t, void* data) { return static_cast<Dialog*>(data)->accepted.count(g) ? 1 : 0; }
void Refused(GObj g, int32_t, void* data) { static_cast<Dialog*>(data)->ineligible.push_back(g); }
void Chosen(GObj g, GObj caption, int32_t, void* data, int32_t*) {
  static_cast<Dialog*>(data)->chosen.push_back({g, caption});
}

bool Lit(GObj g) { return (GObj_Deref(g)->appearance & kGObjAppearance_Targeted) != 0; }

class BackTrackTest : public KindsTest {
 protected:
  // The callbacks receive the fixture's dialog by address, and the frontmost sketch is set before
  // the session opens. Flash tests do not call this, which is why the teardown asks whether a
  // session is active.
  void Start() {
    gFrontmostSketch = sketch;
    BackTrack_Commence(Accepts, Refused, nullptr, Chosen, nullptr, 0, &dialog);
  }
  // The session and the flash are global and refer to objects of the sketch, so both are ended
  // before the base teardown runs.
  void TearDown() override {
    if (BackTrack_IsActive()) BackTrack_Terminate();
    BackFlash_IndicateGObj(kNullMemRef);
    KindsTest::TearDown();
  }
  Dialog dialog;
};

TEST_F(BackTrackTest, RefusedObjectsAreToldOnceAndNeverHighlighted) {
  const GObj a = PointAt(100, 100), b = PointAt(300, 100);
  dialog.accepted = {b};
  Start();
  EXPECT_EQ(BackTrack_MouseAt(Mouse(100, 100)), 0);
  // One pixel further on, a is still the object under the mouse, so this second refusal must not
  // reach the dialog.
  EXPECT_EQ(BackTrack_MouseAt(Mouse(101, 100)), 0);
  EXPECT_EQ(dialog.ineligible, std::vector<GObj>{a}) << "told once while it stays under the mouse";
  EXPECT_FALSE(Lit(a));
  EXPECT_EQ(BackTrack_MouseAt(Mouse(300, 100)), 1);
  EXPECT_TRUE(Lit(b));
  int32_t out = 0;
  EXPECT_EQ(BackTrack_MouseClick(Mouse(300, 100), &out), 1);
  ASSERT_EQ(dialog.chosen.size(), 1u);
  EXPECT_EQ(dialog.chosen[0].first, b);
  // Far from both points, so leaving b without entering another object has to clear its highlight.
  EXPECT_EQ(BackTrack_MouseAt(Mouse(600, 400)), 0);
  EXPECT_FALSE(Lit(b));
}

TEST_F(BackTrackTest, AnEarlierHighlightSurvivesAndAContextChangeKeepsOnlyWhatIsAccepted) {
  const GObj a = PointAt(100, 100), b = PointAt(300, 100);
  dialog.accepted = {a, b};
  GObj_Deref(a)->appearance |= kGObjAppearance_Targeted;  // highlighted by another service
  Start();
  BackTrack_MouseAt(Mouse(100, 100));
  EXPECT_EQ(BackTrack_TrackedObject(), a);
  BackTrack_MouseAt(Mouse(300, 100));
  EXPECT_TRUE(Lit(a)) << "the session clears only the highlight it set";
  EXPECT_TRUE(Lit(b));

  // The context change puts b to the dialog again without any mouse movement; while b stays in the
  // set, its highlight stays.
  BackTrack_ChangeContext(1);
  EXPECT_EQ(BackTrack_TrackedObject(), b) << "still accepted";
  EXPECT_TRUE(Lit(b));
  // Now b is missing from the set, so the next change drops it as the tracked object and clears
  // its highlight.
  dialog.accepted = {a};
  BackTrack_ChangeContext(2);
  EXPECT_EQ(BackTrack_TrackedObject(), kNullMemRef);
  EXPECT_FALSE(Lit(b));
  BackTrack_Terminate();
  EXPECT_TRUE(Lit(a));
}

class BackTrackCaptionTest : public BackTrackTest {
 protected:
  // Must be declared before the double, which takes a reference to it when constructed and is
  // destroyed first.
  ProcOverrides overrides;
  ReferableKindDouble fakes{overrides};
};

TEST_F(BackTrackCaptionTest, ALiveReferenceIsTrackedAsItsObjectWithTheCaption) {
  const GObj p = FreePoint();
  // Moves the point's bounds well away from the caption, so a hit inside the caption can come only
  // from the reference in the text.
  GObj_Deref(p)->bounds = INT_Rect{500, 500, 501, 501};
  const GObj caption = TestMergedCaption("<H<T'ab'><?0x1><T'cd'>>", {p});
  ASSERT_NE(caption, kNullMemRef);
  MergeText_RefreshMappedAppearances(caption, 1);
  MetaTextData* text = MetaText_Data(caption);
  // The test measures the text and sets the caption's bounds itself before it looks for the
  // reference.
  MFSDrawContext context = MFS_MakeDrawContext(nullptr, &text->style);
  MFS_EnsureMeasured(MetaText_Data(caption)->root, &context);
  GObj_Deref(caption)->bounds = INT_Rect{100, 50, 300, 90};
  // A point on the reference: find one by scanning the caption's row.
  INT_Point onReference{0, 0};
  // Filled in by the scan, which stops at the first hit because both loops test provider. The
  // component found here is the one the session must report later.
  GObj provider = kNullMemRef;
  int32_t component = -1;
  for (int16_t x = 100; x < 300 && !provider; ++x)
    for (int16_t y = 50; y < 90 && !provider; ++y)
      if (isInTrackableMergedTextComponent(caption, INT_Point{x, y}, &provider, &component)) onReference = {x, y};
  ASSERT_EQ(provider, p);

  dialog.accepted = {p};
  Start();
  // The same position gives 0 and then 1; only the enabling call between them differs.
  EXPECT_EQ(BackTrack_MouseAt(Mouse(onReference.x, onReference.y)), 0) << "components start disabled";
  BackTrack_SetGlimTextComponentEnabling(1);
  EXPECT_EQ(BackTrack_MouseAt(Mouse(onReference.x, onReference.y)), 1);
  EXPECT_EQ(BackTrack_TrackedObject(), p);
  int32_t tracked = -1;
  EXPECT_EQ(BackTrack_TrackedCaption(&tracked), caption);
  EXPECT_EQ(tracked, component);
  EXPECT_FALSE(Lit(caption)) << "only the component of the caption is highlighted";
  EXPECT_EQ(MetaText_TargetedComponentCount(caption), 1) << "and it is framed";
  int32_t out = 0;
  EXPECT_EQ(BackTrack_MouseClick(Mouse(onReference.x, onReference.y), &out), 1);
  ASSERT_EQ(dialog.chosen.size(), 1u);
  // The object comes first and the caption through which it was pointed at second.
  EXPECT_EQ(dialog.chosen[0], std::make_pair(p, caption));
  BackTrack_MouseAt(Mouse(600, 400));
  EXPECT_EQ(MetaText_TargetedComponentCount(caption), 0);

  // A caption that frames a component already is left to show its own.
  MetaText_SetComponentTargeted(caption, component, true);
  BackTrack_MouseAt(Mouse(onReference.x, onReference.y));
  // Ending the session must leave the frame alone, since the session did not set it; the test
  // removes it itself afterwards.
  BackTrack_Terminate();
  EXPECT_EQ(MetaText_TargetedComponentCount(caption), 1);
  MetaText_SetComponentTargeted(caption, component, false);
  TestReports_TakeAssertions();
}

TEST_F(BackTrackTest, FlashShowsAHiddenObjectUntilTheFlashMovesOn) {
  const GObj a = PointAt(100, 100), b = PointAt(300, 100);
  // The 1 hides the point. The flash has to show it for a while and then restore exactly this
  // state.
  GObj_alterVisibility(a, 1, 0);
  BackFlash_IndicateGObj(a);
  EXPECT_EQ(GObj_Deref(a)->hidden, 0);
  EXPECT_TRUE(Lit(a));
  // Moving the flash to b first undoes it on a, which is hidden again and loses its highlight.
  BackFlash_IndicateGObj(b);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
  EXPECT_FALSE(Lit(a));
  EXPECT_TRUE(Lit(b));
  BackFlash_IndicateGObj(kNullMemRef);
  EXPECT_FALSE(Lit(b));

  // In a custom tool's body nothing is shown or hidden.
  sketch->sobjCount = 1;
  BackFlash_IndicateGObj(a);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
  // The flash ends while the count is still 1, so its beginning and its end run under the same
  // condition.
  BackFlash_IndicateGObj(kNullMemRef);
  sketch->sobjCount = 0;
}

TEST_F(BackTrackTest, AFlashEndedAfterAPageSwitchIsUndoneInItsOwnSketch) {
  const GObj a = PointAt(100, 100);
  GObj_alterVisibility(a, 1, 0);
  BackFlash_IndicateGObj(a);
  ASSERT_EQ(GObj_Deref(a)->hidden, 0);
  // The flash begins in the fixture's sketch and is ended while this second one is current, so the
  // undoing has to reach back to the sketch that owns a.
  Sketch* other = Sketch_New(0, nullptr);
  ASSERT_NE(other, nullptr);
  Sketch_activate(other, nullptr);
  BackFlash_IndicateGObj(kNullMemRef);  // the link that named it went with the old page
  EXPECT_EQ(gSketch, other) << "the current sketch stays current";
  Sketch_activate(sketch, nullptr);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
  EXPECT_FALSE(Lit(a));
  // The second sketch is disposed of first and the fixture's sketch activated again, so that the
  // teardown starts with its own sketch current.
  Sketch_Dispose(other);
  Sketch_activate(sketch, nullptr);
}

}  // namespace
