// The affect pool of a drag: what a drag of free points, segments, measurements and images
// moves, through which transformation, in what order; cycles; refused memory; the
// descendant list that undo recomputes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drag/affect_pool.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/debug/debug_locks.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// The part of a return list entry that the tests compare. The defaulted equality lets whole lists
// be checked in one expectation, order included.
struct Entry {
  GObj gobj;
  uint16_t flags;
  bool operator==(const Entry&) const = default;
};

// Fixture that owns the two lists of the latest build. Pool() fills them, Returned() and Control()
// copy them into vectors, and Release() gives them back, so a test can build again and again and
// still hold earlier results.
class AffectPoolTest : public KindsTest {
 protected:
  void TearDown() override {
    // The handles go back before the base fixture is taken down.
    Release();
    KindsTest::TearDown();
  }
  void Release() {
    if (control_) GMem_DisposeHandle(control_);
    if (return_) GMem_DisposeHandle(return_);
    // Clearing both members makes a second Release() harmless, which matters because Pool() and
    // TearDown() both call it.
    control_ = return_ = kNullMemRef;
  }
  // Builds the pool of the roots (one object when there is one root, else a thread).
  int32_t Pool(std::vector<GObj> roots, int32_t mode = kDragMode_Translate) {
    // The previous lists are disposed of first, since the build overwrites both members and their
    // handles would be lost.
    Release();
    // A single root is passed as an object together with kBAP_SingleRoot; several go in a thread
    // with a null object.
    if (roots.size() == 1) return BuildAffectPool(roots[0], kBAP_SingleRoot, mode, &control_, &return_);
    WebThread thread = kEmptyThread;
    for (GObj g : roots) Web_AddCellToThread(&thread, g);
    const int32_t ok = BuildAffectPool(kNullMemRef, thread, mode, &control_, &return_);
    // The thread remains the caller's and is disposed of whether or not the build succeeded. The
    // result is kept in ok until then.
    Web_DisposeThread(&thread);
    return ok;
  }
  // Reads up to the entry with a null object, so it needs the list of a build that succeeded.
  std::vector<Entry> Returned() const {
    std::vector<Entry> out;
    for (const AffectedEntry* e = GMem_Ptr<AffectedEntry>(return_); e->gobj; ++e) out.push_back({e->gobj, e->flags});
    return out;
  }
  std::vector<BAP_ControlEntry> Control() const {
    std::vector<BAP_ControlEntry> out;
    for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(control_); e->object; ++e) out.push_back(*e);
    return out;
  }
  std::vector<GObj> Objects() const {
    std::vector<GObj> out;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) out.push_back(g);
    return out;
  }
  // A build hangs a block on the objects it works on. None may stay attached afterwards, on
  // success or on failure.
  bool NoBlocksLeft() const {
    for (GObj g : Objects())
      if (GObj_Deref(g)->dragBlock) return false;
    return true;
  }

  MemRef control_ = kNullMemRef, return_ = kNullMemRef;
};

// The exact flags of a free point that is dragged directly or moved as an endpoint of a dragged
// segment.
constexpr uint16_t kFreeRoot = kBAP_MovesRigidly | kBAP_DragRoot | kBAP_Controller | kBAP_Recomputed | kBAP_NoShapingParents;

TEST_F(AffectPoolTest, FreePointIsOneDragRootFollowedByItsDescendants) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), unrelated = PointAt(5, 5);
  const GObj s = Build(Segment_C, {a, b});
  const GObj m = Build(Midpoint_C, {s});
  ASSERT_EQ(Pool({a}), 1);
  const std::vector<Entry> returned = Returned();
  // Only the point and what depends on it are listed. The segment's other end b stays where it is
  // and is absent, like the unrelated point.
  ASSERT_EQ(returned.size(), 3u);
  EXPECT_EQ(returned[0], (Entry{a, kFreeRoot}));
  EXPECT_EQ(returned[1].gobj, s);
  EXPECT_EQ(returned[2].gobj, m);
  for (size_t i = 1; i < 3; ++i) EXPECT_TRUE(returned[i].flags & kBAP_Processed);
  const std::vector<BAP_ControlEntry> control = Control();
  // The segment and its midpoint follow by being recomputed, so they need no entry in the control
  // list.
  ASSERT_EQ(control.size(), 1u);
  EXPECT_EQ(control[0].object, a);
  // An index of -1 means that no other entry drives this one.
  EXPECT_EQ(control[0].controllerIndex, -1);
  EXPECT_EQ(control[0].flags, kFreeRoot);
  EXPECT_TRUE(NoBlocksLeft());
  (void)unrelated;
}

TEST_F(AffectPoolTest, SegmentMovesItsEndpointsAndIsRecomputedAfterThem) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj s = Build(Segment_C, {a, b});
  const GObj m = Build(Midpoint_C, {s});
  ASSERT_EQ(Pool({s}), 1);
  const std::vector<Entry> returned = Returned();
  ASSERT_EQ(returned.size(), 4u);
  // The return list has b before a while the control list below has a before b; for independent
  // roots the two run in opposite orders.
  EXPECT_EQ(returned[0], (Entry{b, kFreeRoot}));
  EXPECT_EQ(returned[1], (Entry{a, kFreeRoot}));
  EXPECT_EQ(returned[2].gobj, s);
  EXPECT_TRUE(returned[2].flags & kBAP_Recomputed);
  // The segment was the object grabbed, yet the drag roots are its endpoints. It is only
  // recomputed from them.
  EXPECT_FALSE(returned[2].flags & (kBAP_DragRoot | kBAP_Controller));
  EXPECT_EQ(returned[3].gobj, m);
  const std::vector<BAP_ControlEntry> control = Control();
  ASSERT_EQ(control.size(), 2u);
  EXPECT_EQ(control[0].object, a);
  EXPECT_EQ(control[1].object, b);
  for (const BAP_ControlEntry& e : control) EXPECT_EQ(e.controllerIndex, -1);
}

TEST_F(AffectPoolTest, MeasurementTextIsAPinnedRootThatMovesNothingElse) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj s = Build(Segment_C, {a, b});
  const GObj length = Build(LengthM_C, {s});
  ASSERT_EQ(Pool({length}), 1);
  const uint16_t pinnedRoot = kBAP_Pinned | kBAP_Controller | kBAP_DragRoot;
  // Comparing the whole list shows that neither the measured segment nor its endpoints are drawn
  // into the drag.
  EXPECT_EQ(Returned(), (std::vector<Entry>{{length, pinnedRoot}}));
  const std::vector<BAP_ControlEntry> control = Control();
  ASSERT_EQ(control.size(), 1u);
  EXPECT_EQ(control[0].object, length);
  EXPECT_EQ(control[0].flags, pinnedRoot);
  EXPECT_EQ(control[0].controllerIndex, -1);
  // A frame over the return list only redraws it.
  const int32_t changes = GObj_Deref(length)->changeCount;
  GObj_RecomputeAffectedList(return_, nullptr, 0);
  // An unchanged count shows that the frame did not treat the measurement as altered.
  EXPECT_EQ(GObj_Deref(length)->changeCount, changes);
}

TEST_F(AffectPoolTest, RotatedImageDrivesItsPreImageThroughTheRotation) {
  const GObj p = PointAt(10, 0), centre = PointAt(0, 0);
  const GObj image = Build(RotatefA_C, {p, centre}, {1.0});
  ASSERT_EQ(Pool({image}, kDragMode_Rotate), 1);
  const std::vector<Entry> returned = Returned();
  ASSERT_EQ(returned.size(), 2u);
  // The return list is in computing order, pre-image before image. The control list below runs the
  // other way, from the dragged image to the point it drives.
  EXPECT_EQ(returned[0].gobj, p);
  EXPECT_EQ(returned[0].flags & (kBAP_DragRoot | kBAP_MovesRigidly), kBAP_DragRoot | kBAP_MovesRigidly);
  EXPECT_EQ(returned[1].gobj, image);
  const std::vector<BAP_ControlEntry> control = Control();
  ASSERT_EQ(control.size(), 2u);
  EXPECT_EQ(control[0].object, image);
  EXPECT_EQ(control[0].controllerIndex, -1);
  EXPECT_EQ(control[0].drivenCount, 1);
  EXPECT_EQ(control[1].object, p);
  // The point is driven by entry 0, the image, through transformation 1. Codes of driven entries
  // start at 1.
  EXPECT_EQ(control[1].controllerIndex, 0);
  EXPECT_EQ(control[1].transformCode, 1);
  EXPECT_EQ(control[1].mapped, 1);
  // The centre takes no part in the drag: the turn leaves it fixed, and it is in neither list.
  EXPECT_EQ(GObj_Deref(centre)->dragBlock, kNullMemRef);
}

TEST_F(AffectPoolTest, ImagesOfOneRotationShareATransformCode) {
  const GObj centre = PointAt(0, 0);
  const GObj p1 = PointAt(10, 0), p2 = PointAt(0, 10), p3 = PointAt(5, 5);
  const GObj i1 = Build(RotatefA_C, {p1, centre}, {1.0});
  const GObj i2 = Build(RotatefA_C, {p2, centre}, {1.0});
  const GObj i3 = Build(RotatefA_C, {p3, centre}, {2.0});  // another angle: another rotation
  ASSERT_EQ(Pool({i1, i2, i3}), 1);
  std::vector<std::pair<GObj, uint16_t>> codes;
  // The images are the dragged roots and have no driver; only the three pre-images carry a code
  // worth comparing.
  for (const BAP_ControlEntry& e : Control())
    if (e.controllerIndex >= 0) codes.emplace_back(e.object, e.transformCode);
  ASSERT_EQ(codes.size(), 3u);
  // Equal angles about the same centre give one code: p1 and p2 get 1, and p3, turned by 2.0, gets
  // 2.
  for (auto [object, code] : codes) EXPECT_EQ(code, object == p3 ? 2 : 1);
}

TEST_F(AffectPoolTest, LastImageOfAChainPullsEveryPreImageBackThroughItsOwnCode) {
  const GObj centre = PointAt(0, 0), p = PointAt(10, 0);
  const GObj i1 = Build(RotatefA_C, {p, centre}, {1.0});
  const GObj i2 = Build(RotatefA_C, {i1, centre}, {1.0});
  const GObj i3 = Build(RotatefA_C, {i2, centre}, {1.0});
  ASSERT_EQ(Pool({i3}), 1);
  const std::vector<Entry> returned = Returned();
  ASSERT_EQ(returned.size(), 4u);
  // Computing order starts at the free point, the only object that can move by itself, and ends at
  // the image that was dragged.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(returned[i].gobj, (std::vector<GObj>{p, i1, i2, i3})[i]);
  EXPECT_TRUE(returned[0].flags & kBAP_DragRoot);
  const std::vector<BAP_ControlEntry> control = Control();
  ASSERT_EQ(control.size(), 4u);
  for (int16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(control[i].object, (std::vector<GObj>{i3, i2, i1, p})[i]);
    // Each entry is driven by the one before it: i3 has -1, i2 has 0, i1 has 1 and p has 2. The
    // last drives nothing, so its count is 0.
    EXPECT_EQ(control[i].controllerIndex, i - 1);
    EXPECT_EQ(control[i].transformCode, i);  // a rotation of a rotation is another transformation
    EXPECT_EQ(control[i].drivenCount, i < 3 ? 1 : 0);
  }
}

TEST_F(AffectPoolTest, RootsAsAChainGiveTheSamePoolAsAThread) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  Build(Segment_C, {a, b});
  Build(Circle_C, {c, b});
  ASSERT_EQ(Pool({a, c}), 1);
  const std::vector<Entry> fromThread = Returned();
  // The direct call below bypasses Pool() and its Release(), so the first lists are given back
  // here.
  Release();
  // chainLink is a field in the objects themselves, so lock 0 is held from the first link until
  // the build has read the chain.
  Assert_Lock(0, "test");
  GObj_Deref(a)->chainLink = c;
  // The chain ends at a null link, so the last root's field is set explicitly and not left as it
  // was.
  GObj_Deref(c)->chainLink = kNullMemRef;
  ASSERT_EQ(BuildAffectPool(a, 0, kDragMode_Translate, &control_, &return_), 1);
  Assert_Unlock(0);
  EXPECT_EQ(Returned(), fromThread);
  // Roots may come as a chain or as a thread, not both. Giving both ends the process with code 1,
  // which is why this is an exit test.
  EXPECT_EXIT(BuildAffectPool(a, TestThread({a}), 0, &control_, &return_), ::testing::ExitedWithCode(1),
              "invalid dragRoot spec");
}

TEST_F(AffectPoolTest, CycleIsLoggedToCycleFileAndFailsTheBuild) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj s = Build(Segment_C, {a, b});
  const GObj m = Build(Midpoint_C, {s});
  // A damaged sketch: the segment also names its own midpoint as a parent.
  GObj_DetachFromParents(s);
  // The old parents are detached and their thread disposed of before the segment is attached to
  // the new one.
  Web_DisposeThread(&GObj_Deref(s)->parents);
  ASSERT_EQ(GObj_AttachToParents(s, TestThread({a, b, m})), 1);
  // The build can finish a, but then the segment waits for its midpoint and the midpoint for the
  // segment, so no further object can be placed.
  EXPECT_EQ(Pool({a}), 0);
  // A failed build hands out neither list, so there is nothing for the caller to dispose of.
  EXPECT_EQ(control_, kNullMemRef);
  EXPECT_EQ(return_, kNullMemRef);
  EXPECT_TRUE(NoBlocksLeft());
  const std::vector<RecordedAssertion> reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].message.find("no-progress cycle"), std::string::npos);
  EXPECT_NE(reports[1].message.find("Look in cycle.txt"), std::string::npos);
  const std::string log = Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/cycle.txt");
  EXPECT_NE(log.find("Log Closed."), std::string::npos);
  // One line for each waiting object: the segment and its midpoint, not the free point.
  size_t lines = 0;
  for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) ++lines;
  EXPECT_EQ(lines, 4u);  // the header, two objects, the closing line
  // Undoes the damage, so that the fixture is taken down over a sketch without a cycle.
  GObj_DetachFromParents(s);
  Web_DisposeThread(&GObj_Deref(s)->parents);
  ASSERT_EQ(GObj_AttachToParents(s, TestThread({a, b})), 1);
}

TEST_F(AffectPoolTest, RefusedMemoryAtAnyPointFailsCleanly) {
  const GObj centre = PointAt(0, 0), p = PointAt(10, 0);
  const GObj image = Build(RotatefA_C, {p, centre}, {1.0});
  for (int i = 0; i < 70; ++i) Build(Circle_C, {PointAt(i, 1), p});  // two chunks of blocks
  int32_t n = 1;
  for (; n < 1000; ++n) {
    // Refuses the n-th allocation. Raising n by one each round moves the failure through every
    // allocation of the build, until a build needs fewer than n and succeeds.
    gMemStressCountdown = n;
    const int32_t ok = Pool({image});
    // The countdown reaches 0 only if the refusal happened. It must be read before the next line
    // switches the refusal off for the checks that follow.
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    EXPECT_TRUE(NoBlocksLeft()) << n;
    if (!refused) {
      EXPECT_EQ(ok, 1);
      break;
    }
    EXPECT_EQ(ok, 0) << n;
    EXPECT_EQ(control_, kNullMemRef);
    EXPECT_EQ(return_, kNullMemRef);
  }
  // Guards against a loop that ends at once because nothing was refused: at least three
  // allocations must have failed.
  EXPECT_GT(n, 3);
  // The pool of the successful last round: the point p, its image and the 70 circles that depend
  // on p.
  EXPECT_EQ(Returned().size(), 72u);
}

TEST_F(AffectPoolTest, FanOfCirclesAreAllConstrainedAfterTheirCommonPoint) {
  const GObj hub = PointAt(0, 0);
  std::vector<GObj> circles;
  for (int i = 0; i < 200; ++i) circles.push_back(Build(Circle_C, {PointAt(i + 1, 0), hub}));
  ASSERT_EQ(Pool({hub}), 1);
  const std::vector<Entry> returned = Returned();
  ASSERT_EQ(returned.size(), 201u);
  EXPECT_EQ(returned[0], (Entry{hub, kFreeRoot}));
  // Compares for equality, so the circles may carry no flag besides kBAP_Processed.
  for (size_t i = 1; i < returned.size(); ++i) EXPECT_EQ(returned[i].flags, kBAP_Processed);
  EXPECT_EQ(Control().size(), 1u);
}

// Random constructions of the basic kinds with images, points on paths and measurements,
// dragged from random roots in every mode: every build succeeds without a report, the return
// list follows dependencies, every driver comes before what it drives and names it as a
// parent, and nothing of the build is left behind.
TEST_F(AffectPoolTest, RandomConstructionsGiveConsistentPoolsInEveryMode) {
  // A fixed seed makes each run build the same sketch, so the trial number in a failure message
  // can be reproduced.
  uint32_t seed = 2024;
  const auto next = [&seed](size_t n) {
    // Unsigned arithmetic wraps at 32 bits by design. The low 8 bits are dropped because in such a
    // generator they repeat after short periods. The argument n must not be 0, hence the empty()
    // checks before pick below.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<size_t>(seed >> 8) % n;
  };
  std::vector<GObj> points, segments, straights, circles, all;
  const auto pick = [&next](const std::vector<GObj>& v) { return v[next(v.size())]; };
  const auto twoPoints = [&]() {
    const size_t i = next(points.size());
    // Draws two different points without retrying: j comes from one value fewer and skips over i.
    // With 5 points and i = 2, draws 0, 1, 2, 3 become 0, 1, 3, 4.
    size_t j = next(points.size() - 1);
    if (j >= i) ++j;
    return std::pair<GObj, GObj>{points[i], points[j]};
  };
  for (int i = 0; i < 40; ++i) points.push_back(PointAt(10.0 * i, 7.0 * (i % 3)));
  for (int k = 0; k < 150; ++k) {
    const auto [p, q] = twoPoints();
    GObj made = kNullMemRef;
    // Most kinds make a point, so that is the default; the cases that make something else redirect
    // it. New points can be picked again, which lets constructions grow deep.
    std::vector<GObj>* into = &points;
    switch (next(12)) {
      case 0: made = Build(Segment_C, {p, q}); into = &segments; break;
      case 1: made = Build(Line_C, {p, q}); into = &straights; break;
      case 2: made = Build(Circle_C, {p, q}); into = &circles; break;
      case 3: if (!segments.empty()) made = Build(Midpoint_C, {pick(segments)}); break;
      case 4: made = Build(RotatefA_C, {p, q}, {0.5}); break;
      case 5: if (!straights.empty()) made = Build(Reflect_C, {p, pick(straights)}); break;
      case 6: made = Build(TranslateVector_C, {p, q, pick(points)}); break;
      case 7: made = Build(DilatefR_C, {p, q}, {2.0}); break;
      case 8: if (!circles.empty()) made = Build(OnPath_C, {pick(circles)}, {0.25}); break;
      case 9: made = Build(DistanceM_C, {p, q}); into = &all; break;
      case 10: if (!straights.empty()) made = Build(Perpend_C, {p, pick(straights)}); into = &straights; break;
      case 11: if (!segments.empty()) made = Build(RotatefA_C, {pick(segments), q}, {1.0}); into = &straights; break;
    }
    // A case whose parents do not exist yet makes nothing, and the round is simply dropped.
    if (!made) continue;
    into->push_back(made);
    // A segment can also serve as a mirror or as the base of a perpendicular, so it is listed
    // among the straight objects as well.
    if (into == &segments) straights.push_back(made);
    // A measurement already went into all through into, and adding it again would list it twice.
    // The 40 starting points are never added, so drags start from constructed objects only.
    if (into != &all) all.push_back(made);
  }
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<GObj> roots;
    // One to three different roots; a repeated pick is drawn again.
    for (size_t n = 1 + next(3); roots.size() < n;) {
      const GObj g = pick(all);
      if (std::find(roots.begin(), roots.end(), g) == roots.end()) roots.push_back(g);
    }
    for (int32_t mode : {kDragMode_Translate, kDragMode_Rotate, kDragMode_Dilate}) {
      ASSERT_EQ(Pool(roots, mode), 1) << trial << " " << mode;
      const std::vector<Entry> returned = Returned();
      const auto place = [&returned](GObj g) {
        for (size_t i = 0; i < returned.size(); ++i)
          if (returned[i].gobj == g) return static_cast<int>(i);
        return -1;
      };
      for (size_t i = 0; i < returned.size(); ++i)
        for (GObj parent : TestCells(GObj_Deref(returned[i].gobj)->parents)) {
          const int at = place(parent);
          // A measurement that is only dragged as text moves nothing else, so its place relative
          // to its dependents does not matter and is not checked.
          const bool pinnedOnly = at >= 0 && returned[at].flags == (kBAP_Pinned | kBAP_Controller | kBAP_DragRoot);
          if (at >= 0 && !pinnedOnly) {
            // Strictly earlier: a parent that takes part must be up to date before its child is
            // computed from it.
            EXPECT_LT(at, static_cast<int>(i)) << trial << " " << mode;
          }
        }
      const std::vector<BAP_ControlEntry> control = Control();
      std::vector<int> driven(control.size());
      for (size_t i = 0; i < control.size(); ++i) {
        EXPECT_GE(place(control[i].object), 0);
        const int16_t d = control[i].controllerIndex;
        if (d < 0) {
          EXPECT_TRUE(control[i].flags & kBAP_Controller);
          continue;
        }
        // An assertion that stops the test, because d is used as an index right after it.
        ASSERT_LT(d, static_cast<int16_t>(i));
        ++driven[static_cast<size_t>(d)];
        // Driving runs against the dependency: a dragged child moves its parent, so the driven
        // object must be among the driver's parents.
        const std::vector<GObj> parents = TestCells(GObj_Deref(control[d].object)->parents);
        EXPECT_NE(std::find(parents.begin(), parents.end(), control[i].object), parents.end());
      }
      for (size_t i = 0; i < control.size(); ++i) {
        EXPECT_EQ(control[i].drivenCount, driven[i]);
        // An entry that drives nothing must be a drag root; otherwise the movement would be passed
        // along and end at an object that cannot take it.
        EXPECT_TRUE(control[i].drivenCount > 0 || (control[i].flags & kBAP_DragRoot));
      }
      EXPECT_TRUE(NoBlocksLeft());
    }
  }
}

TEST_F(AffectPoolTest, AControlListLongerThanItsDriverIndexesCanNameIsRefused) {
  // Entries name their drivers by 16-bit index; the list is built directly, since a sketch of
  // that size would take long to drag.
  const GObj p = PointAt(0, 0);
  // The two sides of the limit: 32767 entries, with indexes 0 to 32766, are accepted, and one more
  // is refused.
  for (const int32_t entries : {32767, 32768}) {
    const MemRef returned =
        GMem_NewHandle(static_cast<uint32_t>(entries + 1) * sizeof(AffectedEntry), kGMemFlag_Clear, "test", 0);
    AffectedEntry* e = GMem_Ptr<AffectedEntry>(returned);
    for (int32_t i = 0; i < entries; ++i) e[i] = AffectedEntry{p, kBAP_Controller | kBAP_DragRoot, 0};
    const MemRef control = DEBUG_BAP_BuildControlList(returned);
    EXPECT_EQ(control != kNullMemRef, entries <= 32767) << entries;
    if (control) {
      EXPECT_EQ(GMem_Ptr<BAP_ControlEntry>(control)[entries - 1].object, p);
      // The entry after the last one is null, so an accepted list is terminated even at its
      // largest size.
      EXPECT_EQ(GMem_Ptr<BAP_ControlEntry>(control)[entries].object, kNullMemRef);
      GMem_DisposeHandle(control);
    }
    GMem_DisposeHandle(returned);
  }
  // The refusal shows only as a null handle; it raises no report.
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

// Reuses the fixture above for the list that needs no drag mode and gives only one handle, which
// Descendants() disposes of itself.
class DescendantListTest : public AffectPoolTest {
 protected:
  std::vector<Entry> Descendants(std::vector<GObj> roots) {
    Assert_Lock(0, "test");
    // Links each root to the next and the last to 0. The roots must not be empty, since roots[0]
    // starts the chain.
    for (size_t i = 0; i < roots.size(); ++i) GObj_Deref(roots[i])->chainLink = i + 1 < roots.size() ? roots[i + 1] : 0;
    MemRef list = kNullMemRef;
    EXPECT_EQ(BAP_BuildDescendantList(roots[0], &list), 1);
    Assert_Unlock(0);
    // The entries are copied out before the handle is disposed of, as e points into its memory.
    std::vector<Entry> out;
    for (const AffectedEntry* e = GMem_Ptr<AffectedEntry>(list); e->gobj; ++e) out.push_back({e->gobj, e->flags});
    GMem_DisposeHandle(list);
    return out;
  }
};

TEST_F(DescendantListTest, SharedChildIsListedOnceInListOrder) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  const GObj s = Build(Segment_C, {a, b});
  const GObj t = Build(Segment_C, {b, c});
  const GObj m = Build(Midpoint_C, {s});
  // Roots given as b, a come out as a, b: the order is that of the sketch, not of the chain. Roots
  // carry 12 and descendants 1, and s, which hangs on both roots, appears once.
  EXPECT_EQ(Descendants({b, a}), (std::vector<Entry>{{a, 12}, {b, 12}, {s, 1}, {t, 1}, {m, 1}}));
  // A root that descends from another root is recomputed as well.
  EXPECT_EQ(Descendants({m, a}), (std::vector<Entry>{{a, 12}, {s, 1}, {m, 13}}));
  EXPECT_TRUE(NoBlocksLeft());
}

}  // namespace
