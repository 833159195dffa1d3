// The user drag: roots that move only in the tick, from their press geometry, in the three
// modes; snapping to the 15-degree directions about an idle anchor and to neighbouring
// captions; motions held while their root is dragged; the undo step recorded at the start;
// and starts that fail.
#include "drag/user_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "drag/affect_pool.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "graphing/coord_sys.h"
#include "mfs/mfs_layout.h"
#include "porvane/debug/debug_locks.h"
#include "scripts/arrow_tool.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "ui/motion.h"
#include "undo/undo_atoms.h"

namespace {

// Puts x in the low 16 bits and y in the high 16. The casts through uint16_t keep the sign bits of
// a negative x out of the y half: Packed(-1, 2) is 0x0002FFFF.
uint32_t Packed(int x, int y) { return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16; }

// A motion type that holds its point still and counts what the drag tells it.
struct HoldState {
  // A balance, not a total: a call with taken nonzero adds one and a call with zero subtracts one,
  // so a motion that was held and then given back reads 0 again.
  int32_t reconfigured;
  int32_t advances;
};
// The cast is sound for motions whose type uses row 0 of the test table, since that row's
// callbacks are what write a HoldState there.
HoldState* Hold(MotionRef m) { return Motion_TypeState<HoldState>(m); }

// Fixture that runs the real drag against a motion table whose row 0 is replaced by counting
// callbacks. A test starts a drag with Commence, drives it with Tick and reads the results from
// the sketch objects, from gDrag and from the HoldState counters.
class DragTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    for (int32_t t = 0; t < kMotionTypeCount; ++t) rows_[t] = gMotionTypeProcs[t];
    // Cleared before the four callbacks are set, so that none of the real callbacks of this type
    // stays in the row.
    rows_[0] = MotionTypeProcs{};
    rows_[0].getNextRoot = Generic_getNextPositionChangedRoot;
    rows_[0].motionDependsOnGObj = Motion_dependsOnRoot;
    // Counts the call and returns 1 without touching the root, so any movement a test sees in that
    // root comes from the drag.
    rows_[0].advance = [](MotionRef m) { return ++Hold(m)->advances, int32_t{1}; };
    rows_[0].reconfigure = [](MotionRef m, int32_t taken) { Hold(m)->reconfigured += taken ? 1 : -1; };
    Motion_Debug_UseTypeProcs(rows_);
  }
  // The drag and the running motions are ended while the test rows are still installed; the real
  // table comes back afterwards. Arrow mode and role slot 0 outlive a drag, so they are reset here
  // for the next test.
  void TearDown() override {
    // Ending a drag when none is active is a fatal error, hence the check; many tests leave their
    // drag running for this line to end.
    if (Drag_IsActive()) Motion_terminateDrag();
    UIC_StopGlobalSketchMotions_actionProc(0);
    Tool_SetArrowDragMode(kDragMode_Translate);
    sketch->roles[0] = RoleSlot{0, 0};
    Motion_Debug_UseTypeProcs(nullptr);
    KindsTest::TearDown();
  }

  // A control list in which every object is a drag root moved by the drag itself.
  static MemRef ControlList(std::initializer_list<GObj> roots) {
    // One entry more than there are roots is allocated and left cleared: two roots give three
    // entries, the last one zero. No count travels with the list.
    const MemRef list = GMem_NewHandle(static_cast<uint32_t>((roots.size() + 1) * sizeof(BAP_ControlEntry)),
                                       kGMemFlag_Clear, "test control list", 0);
    BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(list);
    for (GObj g : roots) *e++ = BAP_ControlEntry{g, -1, 0, kBAP_DragRoot | kBAP_Controller, 0, 0, {}};
    return list;
  }
  // Starts a drag on objects that are all roots; the result is nonzero on success. The list must
  // not be empty, because its first element is the pressed object. A single root is also passed as
  // the second argument, several roots pass null there. The control list belongs to the start from
  // then on, and callers do not dispose of it.
  int32_t Commence(std::initializer_list<GObj> roots, int x, int y) {
    // The first field follows the arrow mode, so the mode has to be set before this call, not
    // between the start and the ticks.
    const UndoStepSpec description{23 + Tool_GetArrowDragMode(), -1, 0, nullptr};
    return Motion_commenceDrag(*roots.begin(), roots.size() == 1 ? *roots.begin() : kNullMemRef, Packed(x, y),
                               ControlList(roots), &description, kNullMemRef);
  }
  // One mouse update and the tick that follows it.
  void Tick(int x, int y, int32_t constrain = 0) {
    // The update merely hands over the position; Motion_advance does the moving, so both calls are
    // needed before a test can look at the geometry.
    const uint32_t mouse = Packed(x, y);
    Motion_updateDragMouse(&mouse, constrain);
    Motion_advance();
  }
  // Writes the slot directly, with no undo step or selection involved. TearDown empties it again.
  void MarkCentre(GObj centre) { sketch->roles[0] = RoleSlot{centre, kRoleState_Marked}; }
  // Makes a caption with exactly the given rectangle. The bounds are assigned by hand after the
  // text has been measured, so the snapping cases do not depend on font metrics for their edges.
  GObj Caption(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const GObj t = FreeObject(TextKind, Caption_Genus);
    const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &MetaText_Data(t)->style);
    MFS_EnsureMeasured(MetaText_Data(t)->root, &context);  // snapping reads its baseline
    GObj_Deref(t)->bounds = INT_Rect{left, top, right, bottom};
    return t;
  }
  static INT_Rect Bounds(GObj g) { return GObj_Deref(g)->bounds; }
  // Comparing the raw 64-bit patterns demands identical doubles: a difference in the last bit
  // fails, and so does 0.0 against -0.0, which == would accept.
  static std::vector<uint64_t> Bits(DPoint p) {
    uint64_t x, y;
    std::memcpy(&x, &p.x, 8);
    std::memcpy(&y, &p.y, 8);
    return {x, y};
  }

  // The array itself is handed to the motion code in SetUp, so it is a member that lives until
  // TearDown has passed null in its place.
  MotionTypeProcs rows_[kMotionTypeCount];
};

TEST_F(DragTest, RootsMoveOnlyInTheTickAndWhatTheyAffectFollows) {
  const GObj a = PointAt(10, 20), b = PointAt(110, 20);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, b})});
  ASSERT_NE(Commence({a}, 10, 20), 0);
  EXPECT_NE(sketch->idler.job.queued, 0);
  const uint32_t mouse = Packed(40, 60);
  Motion_updateDragMouse(&mouse, 0);
  // The mouse is already at (40, 60) for the drag, yet the point must still be at its old place
  // until the tick.
  EXPECT_EQ(At(a).x, 10);
  EXPECT_NE(Motion_advance(), 0);
  EXPECT_EQ(At(a).x, 40);
  EXPECT_EQ(At(a).y, 60);
  // The midpoint was never a root; it is recomputed from its parents: (40 + 110) / 2 = 75 and (60
  // + 20) / 2 = 40.
  EXPECT_EQ(At(mid).x, 75);
  EXPECT_EQ(At(mid).y, 40);
  Motion_terminateDrag();
  EXPECT_FALSE(Drag_IsActive());
  EXPECT_EQ(gDrag.geometryCache, kNullMemRef);
  EXPECT_EQ(gDrag.roots, kNullMemRef);
  // With the drag over and no motion started, the tick has nothing left to advance and returns 0.
  EXPECT_EQ(Motion_advance(), 0);
}

// Run 0 goes to the end in one tick, run 1 wanders for 1000 ticks first. Positions computed from
// the press geometry agree to the bit; adding up steps from tick to tick would let rounding errors
// collect and show here.
TEST_F(DragTest, ALongDragEndsExactlyWhereOneStepWouldHavePutIt) {
  const GObj centre = PointAt(200, 200);
  MarkCentre(centre);
  struct Case {
    int32_t mode;
    int endX, endY;
  };
  for (const Case& c : {Case{kDragMode_Translate, 317, 95}, Case{kDragMode_Rotate, 137, 311},
                        Case{kDragMode_Dilate, 263, 251}}) {
    Tool_SetArrowDragMode(c.mode);
    DPoint ends[2];
    for (int run = 0; run < 2; ++run) {
      const GObj p = PointAt(250, 180);
      ASSERT_NE(Commence({p}, 250, 180), 0);
      // The detour stays within 50 of the press in x and 44 in y, and visits its positions in a
      // fixed order, so a failure repeats.
      if (run == 1)
        for (int i = 0; i < 1000; ++i) Tick(250 + (i * 37) % 101 - 50, 180 + (i * 53) % 89 - 44);
      Tick(c.endX, c.endY);
      ends[run] = At(p);
      Motion_terminateDrag();
    }
    EXPECT_EQ(Bits(ends[0]), Bits(ends[1])) << "mode " << c.mode;
  }
  // A quarter turn is exact.
  Tool_SetArrowDragMode(kDragMode_Rotate);
  const GObj p = PointAt(260, 200);
  ASSERT_NE(Commence({p}, 260, 200), 0);
  Tick(200, 260);
  // The press lies at (60, 0) from the centre and the mouse ends at (0, 60), so the point must
  // land at (200, 260). The tolerance covers the rounding of the rotation.
  EXPECT_NEAR(At(p).x, 200, 1e-9);
  EXPECT_NEAR(At(p).y, 260, 1e-9);
}

TEST_F(DragTest, RotatingWithoutAMarkedCentreMarksOne) {
  Tool_SetArrowDragMode(kDragMode_Rotate);
  const GObj p = PointAt(5, 5);
  ASSERT_NE(Commence({p}, 5, 5), 0);
  TestReports_TakeAssertions();  // no view says where the window's middle is
  const GObj centre = static_cast<GObj>(sketch->roles[0].holderOrCount);
  EXPECT_EQ(sketch->roles[0].state, kRoleState_Marked);
  ASSERT_NE(centre, kNullMemRef);
  // The drag keeps its own copy of the centre; it has to equal the position of the newly marked
  // point exactly.
  EXPECT_EQ(gDrag.centre.x, At(centre).x);
  EXPECT_EQ(gDrag.centre.y, At(centre).y);
  Motion_terminateDrag();
}

TEST_F(DragTest, AnAxisPressedBesideItsTickLabelsIsNotRescaled) {
  const GObj axis = FreeObject(AxisKind, Axis_Genus);
  const GObj p = PointAt(5, 5);
  const UndoStepSpec description{17, -2, 0, nullptr};
  // The last argument names the axis to be rescaled. The root list is a valid one, so the refusal,
  // a result of 0, comes from where the axis was pressed.
  EXPECT_EQ(Motion_commenceDrag(axis, kNullMemRef, Packed(5, 5), ControlList({p}), &description, axis), 0);
  const auto warnings = TestReports_TakeAssertions();
  // Has to be an ASSERT: back() on an empty vector is undefined, so the test must stop before the
  // next line.
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().message.find("not hit by dragOrigin"), std::string::npos);
  EXPECT_FALSE(Drag_IsActive());
  // A refused start must not leave an undo step behind for a drag that never took place.
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
}

TEST_F(DragTest, TheConstraintSnapsTo15DegreesOnlyAboutAnIdleAnchor) {
  const GObj anchor = PointAt(100, 100), p = PointAt(200, 100);
  // The segment is what makes the other point an anchor: it is the far end of a segment that the
  // dragged point also ends.
  Build(Segment_C, {anchor, p});
  ASSERT_NE(Commence({p}, 200, 100), 0);
  // The offset from the anchor is (95, 30), about 17.5 degrees and 99.6 long. Turned to 15 degrees
  // at the same length it ends near (196.2, 125.8), so the snapped x can be told from the mouse's
  // 195.
  Tick(195, 130, 1);  // about 17 degrees below the horizontal
  const double angle = std::atan2(At(p).y - 100, At(p).x - 100) * 180 / M_PI;
  EXPECT_NEAR(angle, 15, 1e-9);
  EXPECT_NEAR(std::hypot(At(p).x - 100, At(p).y - 100), std::hypot(95, 30), 1e-9) << "the distance is kept";
  Tick(195, 130, 0);
  EXPECT_EQ(At(p).x, 195) << "without the modifier the mouse rules";
  Motion_terminateDrag();

  const MotionRef moving = Motion_New(anchor, kNullMemRef, ContinuousOnPath_MotionType, 0, 1, nullptr);
  int32_t newRoot = 0;
  // Motion_start reports success with 0, the reverse of Motion_commenceDrag, where 0 means that no
  // drag was started.
  ASSERT_EQ(Motion_start(moving, kNullMemRef, &newRoot), 0);
  // Pressed at (195, 130) because the first drag left the point there.
  ASSERT_NE(Commence({p}, 195, 130), 0);
  Tick(195, 130, 1);
  EXPECT_EQ(At(p).x, 195) << "an anchor in motion gives no direction";
  EXPECT_EQ(At(p).y, 130);
}

TEST_F(DragTest, PointsSnapToTheGridOfTheMarkedSystemWhenTheSketchAsks) {
  const GObj system = FreeObject(CoordSysKind, CoordSys_Genus);
  *CoordSys_Data(system) = CoordSysData{DPoint{5, 5}, 10, 10, 10, 10, kGridForm_Square, 0, 0, 1};
  sketch->roles[kRole_CoordSys] = RoleSlot{system, kRoleState_Marked};
  const GObj p = PointAt(5, 5);
  for (int16_t snapping : {1, 0}) {
    sketch->header.snapToGrid = snapping;
    ASSERT_NE(Commence({p}, 5, 5), 0);
    // The grid lines run through 5, 15, 25 and so on: 43 goes to 45 and 58 to 55. With the origin
    // at 5, a grid wrongly counted from 0 would give 40 and 60 and be noticed.
    Tick(43, 58);
    EXPECT_EQ(At(p).x, snapping ? 45 : 43);
    EXPECT_EQ(At(p).y, snapping ? 55 : 58);
    Motion_terminateDrag();
    // The drop leaves the point where it was dragged; the second pass presses at (5, 5) again and
    // needs it back there.
    Move(p, 5, 5);
  }
  // TearDown empties slot 0 and no other, so this slot is cleared by the test itself.
  sketch->roles[kRole_CoordSys] = RoleSlot{0, 0};
}

TEST_F(DragTest, AMotionOfADraggedPointIsHeldAndGivenBackAtTheEnd) {
  const GObj p = PointAt(0, 0);
  const MotionRef m = Motion_New(p, kNullMemRef, ContinuousOnPath_MotionType, 0, 1, nullptr);
  int32_t newRoot = 0;
  ASSERT_EQ(Motion_start(m, kNullMemRef, &newRoot), 0);
  ASSERT_NE(Commence({p}, 0, 0), 0);
  EXPECT_EQ(Motion_Deref(m)->heldByDrag, 1);
  EXPECT_EQ(Hold(m)->reconfigured, 1);
  Tick(7, 8);
  // The tick moved the point for the drag, and the held motion must not have had a turn in it.
  EXPECT_EQ(Hold(m)->advances, 0);
  Motion_terminateDrag();
  EXPECT_EQ(Motion_Deref(m)->heldByDrag, 0);
  // One call with taken set and one without cancel out: 1 - 1 = 0.
  EXPECT_EQ(Hold(m)->reconfigured, 0);
  Motion_advance();
  EXPECT_EQ(Hold(m)->advances, 1);

  // A point on a path moves with the path: what moves the path's roots is held too.
  const GObj b = PointAt(100, 0);
  const GObj onPath = Build(OnPath_C, {Build(Segment_C, {p, b})}, {0.5});
  MemRef list = kNullMemRef, returned = kNullMemRef;
  // Two handles come back: the control list, which the start takes over, and a second one that the
  // test disposes of.
  ASSERT_EQ(BuildAffectPool(onPath, kBAP_SingleRoot, kDragMode_Translate, &list, &returned), 1);
  GMem_DisposeHandle(returned);
  const UndoStepSpec description{23, -1, 0, nullptr};
  ASSERT_NE(Motion_commenceDrag(onPath, onPath, Packed(50, 0), list, &description, kNullMemRef), 0);
  // The motion's root is the segment's end p, not the dragged point. It is held because p is an
  // ancestor of the point on the path.
  EXPECT_EQ(Motion_Deref(m)->heldByDrag, 1);
  Motion_terminateDrag();
  EXPECT_EQ(Motion_Deref(m)->heldByDrag, 0);
}

TEST_F(DragTest, UndoPutsRootsPathDataAndSelectionBackAndRedoWhereTheyWereDropped) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(50, 80);
  const GObj s = Build(Segment_C, {a, b});
  const GObj onS = Build(OnPath_C, {s}, {0.25});
  const GObj mid = Build(Midpoint_C, {s});
  // Reads the cells anew at every call, so that the start, the drop, the undo and the redo can be
  // compared.
  const auto cells = [&] { return TestCells(GObj_Deref(onS)->data); };
  const std::vector<GObj> startCells = cells();
  const DPoint startOnS = At(onS);
  Select(a);
  Select(onS);
  GObj_Deref(c)->hidden = 1;
  Select(c);  // hidden: not selected again
  // Both are roots although the point lies on a segment that moves with a. Its place on the path
  // changes, which is why the path data has to be in the undo step as well as the positions.
  ASSERT_NE(Commence({a, onS}, 0, 0), 0);
  Tick(20, 10);
  const DPoint droppedA = At(a), droppedOnS = At(onS), droppedMid = At(mid);
  const std::vector<GObj> droppedCells = cells();
  EXPECT_NE(droppedCells, startCells);
  Motion_terminateDrag();
  // Emptied so that the selection found after the undo can have come from nothing but the recorded
  // step.
  DeselectAll();

  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(Bits(At(a)), Bits(DPoint{0, 0}));
  EXPECT_EQ(cells(), startCells);
  EXPECT_EQ(Bits(At(onS)), Bits(startOnS));
  // The midpoint must follow the restored ends: (0 + 100) / 2 = 50.
  EXPECT_EQ(At(mid).x, 50);
  EXPECT_TRUE(GObj_IsSelected(a));
  EXPECT_TRUE(GObj_IsSelected(onS));
  EXPECT_FALSE(GObj_IsSelected(c));

  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(Bits(At(a)), Bits(droppedA));
  EXPECT_EQ(cells(), droppedCells);
  EXPECT_EQ(Bits(At(onS)), Bits(droppedOnS));
  EXPECT_EQ(Bits(At(mid)), Bits(droppedMid));
}

// The undo step of a start takes its roots' statuses from their ancestors alone: it is the
// step that the whole rebuilt affect list gives, byte for byte, and both leave every object
// out of the list afterwards. Roots come from the real affect pool of the pressed objects.
TEST_F(DragTest, TheStartsUndoStepIsTheOneTheWholeAffectListGives) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(40, 70);
  const GObj s = Build(Segment_C, {a, b});
  const GObj onS = Build(OnPath_C, {s}, {0.25});
  const GObj mid = Build(Midpoint_C, {s});
  const GObj circle = Build(Circle_C, {c, mid});
  const GObj onCircle = Build(OnPath_C, {circle}, {0.5});
  const GObj image = Build(RotatefA_C, {onS, c}, {0.5});
  const GObj imageOfImage = Build(RotatefA_C, {image, b}, {1.0});
  const GObj param = TestParameter(ScalarParameter_Genus, 3.0);
  const GObj centre = PointAt(200, 200);
  MarkCentre(centre);

  // Builds the control list as a real press does: the pressed objects are linked into a chain, in
  // order, and handed to BuildAffectPool, with an assert lock held around both. It returns 0 if no
  // list could be built, which the caller's ASSERT_NE then reports.
  const auto start = [&](const std::vector<GObj>& pressed) {
    Assert_Lock(0, "test");
    GObj head = kNullMemRef, tail = kNullMemRef;
    for (GObj g : pressed) GObj_AppendToChain(g, &head, &tail);
    MemRef control = kNullMemRef, returned = kNullMemRef;
    const int32_t built = BuildAffectPool(head, 0, Tool_GetArrowDragMode(), &control, &returned);
    Assert_Unlock(0);
    if (returned) GMem_DisposeHandle(returned);
    if (!built) return int32_t{0};
    const UndoStepSpec description{23 + Tool_GetArrowDragMode(), -1, 0, nullptr};
    return Motion_commenceDrag(pressed[0], pressed.size() == 1 ? pressed[0] : kNullMemRef, Packed(0, 0), control,
                               &description, kNullMemRef);
  };
  // Skips the pool, so that a point on a path and its path's end can both stay drag roots and
  // conflict. The list is laid out as in ControlList, which takes an initializer_list and cannot
  // be given a vector.
  const auto direct = [](const std::vector<GObj>& pressed) {
    const MemRef list = GMem_NewHandle(static_cast<uint32_t>((pressed.size() + 1) * sizeof(BAP_ControlEntry)),
                                       kGMemFlag_Clear, "test control list", 0);
    BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(list);
    for (GObj g : pressed) *e++ = BAP_ControlEntry{g, -1, 0, kBAP_DragRoot | kBAP_Controller, 0, 0, {}};
    const UndoStepSpec description{23, -1, 0, nullptr};
    return Motion_commenceDrag(pressed[0], kNullMemRef, Packed(0, 0), list, &description, kNullMemRef);
  };
  // The step as recorded, after its links to other steps.
  const auto step = [] {
    const MemRef head = gSketch->undoHead;
    if (!head) return std::vector<uint8_t>{};
    const uint8_t* bytes = GMem_Ptr<uint8_t>(head);
    // The first 8 bytes hold the links and would differ between equal steps. The rest is copied
    // out, because the history is trimmed before the two steps are compared.
    return std::vector<uint8_t>(bytes + 8, bytes + GMem_GetHandleSize(head));
  };
  const auto statuses = [] {
    std::vector<int32_t> out;
    // Two numbers per object in sketch order, so the vectors of both runs line up object by
    // object.
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      out.insert(out.end(), {GObj_Deref(g)->motionState, static_cast<int32_t>(GObj_Deref(g)->motionLink)});
    return out;
  };
  struct Case {
    const char* what;
    std::vector<GObj> pressed;
    int32_t mode;
    bool withMotions;  // the point on the segment, b and the parameter start moving just before
    bool direct;       // every pressed object is a drag root, without the pool
  };
  const Case cases[] = {
      {"a free point", {a}, kDragMode_Translate, false, false},
      {"a point on a path", {onS}, kDragMode_Translate, false, false},
      {"a point on a path with its path's end", {a, onS}, kDragMode_Translate, false, false},
      {"both drag roots: the point on the path is conflicted", {a, onS}, kDragMode_Translate, false, true},
      {"several, one conflicted on a circle", {c, onCircle, b}, kDragMode_Translate, false, true},
      {"several through the pool", {c, onCircle, b}, kDragMode_Translate, false, false},
      {"an image, pulling its pre-images", {imageOfImage}, kDragMode_Translate, false, false},
      {"a segment rotated with a point on it", {s, onS}, kDragMode_Rotate, false, false},
      {"an image dilated", {image, onCircle}, kDragMode_Dilate, false, false},
      {"motions just started, one of them conflicted", {a}, kDragMode_Translate, true, false},
      {"motions just started and the image", {imageOfImage, c}, kDragMode_Translate, true, false},
  };
  for (const Case& k : cases) {
    Tool_SetArrowDragMode(k.mode);
    std::vector<uint8_t> steps[2];
    std::vector<int32_t> after[2];
    // Both passes must start from the same sketch. No tick runs, so the geometry stays put, and
    // the end of the pass stops the drag and the motions and drops the history.
    for (int32_t whole : {0, 1}) {
      Motion_Debug_MarkRecordedRootsFromWholeList(whole);
      if (k.withMotions) {
        int32_t newRoot = 0;
        for (GObj root : {onS, b})
          ASSERT_EQ(Motion_start(Motion_New(root, kNullMemRef, ContinuousOnPath_MotionType, 0, 1, nullptr), kNullMemRef,
                                 &newRoot),
                    0);
        const double speed = 1.0;
        ASSERT_EQ(Motion_start(Motion_New(param, kNullMemRef, Parameter_MotionType, 0, 1, &speed), kNullMemRef, &newRoot),
                  0);
      }
      ASSERT_NE(k.direct ? direct(k.pressed) : start(k.pressed), 0) << k.what;
      // Taken while the drag is still active: the step has to be complete once the start returns.
      steps[whole] = step();
      after[whole] = statuses();
      Motion_terminateDrag();
      UIC_StopGlobalSketchMotions_actionProc(0);
      Undo_TrimHistory(gSketch, 0);
    }
    Motion_Debug_MarkRecordedRootsFromWholeList(0);
    // Two missing steps would compare equal, so the presence of one is checked first.
    EXPECT_FALSE(steps[0].empty()) << k.what;
    EXPECT_EQ(steps[0], steps[1]) << k.what;
    EXPECT_EQ(after[0], after[1]) << k.what;
  }
  (void)mid;
}

TEST_F(DragTest, ACaptionSnapsFlushToItsNeighbourWithinFourPixels) {
  // The neighbour spans 100..160 x 100..120; the caption is 40 x 20 and dropped with its
  // top left where each case says.
  struct Case {
    int left, top;       // where the mouse alone would put it
    int wantLeft, wantTop;
  };
  const Case cases[] = {
      {102, 123, 100, 121},  // just below: a 1-pixel gap, left edges aligned
      {102, 126, 102, 126},  // 6 pixels below: too far to snap
      {163, 102, 161, 100},  // just right: tops aligned
      {163, 107, 161, 107},  // tops and bottoms 7 apart: only the horizontal snap
      {40, 96, 40, 96},      // far away
  };
  const GObj neighbour = Caption(100, 100, 160, 120);
  for (const Case& c : cases) {
    const GObj t = Caption(0, 200, 40, 220);
    ASSERT_NE(Commence({t}, 20, 210), 0);
    // The press was at (20, 210) with the caption's corner at (0, 200), so this mouse position
    // shifts the corner by (left, top - 200) and puts it at (left, top) before any snapping.
    Tick(20 + c.left, 210 + c.top - 200);
    // For the first case 102 is 2 from the neighbour's left edge 100, and 123 is 2 from 121, one
    // pixel below its bottom 120; both are within reach. In the second, the left edges are as
    // close, but the gap is too wide and neither axis snaps.
    EXPECT_EQ(Bounds(t).left, c.wantLeft) << c.left << "," << c.top;
    EXPECT_EQ(Bounds(t).top, c.wantTop) << c.left << "," << c.top;
    EXPECT_EQ(Bounds(t).right - Bounds(t).left, 40);
    Motion_terminateDrag();
    GObj_Deref(t)->hidden = 2;  // out of the next cases' way
  }
  (void)neighbour;
}

TEST_F(DragTest, EveryRefusedAllocationOfTheStartLeavesNoDragAndNoLeak) {
  const GObj p = PointAt(3, 4);
  // Counted before the control list exists, so coming back to this number requires the start to
  // release the list even when it fails.
  const int32_t blocks = GMem_GetBlockCount();
  // Refuses the first allocation of the start, then the second, and so on, until a start needs
  // fewer than n and runs through untouched.
  for (int32_t n = 1;; ++n) {
    const MemRef list = ControlList({p});
    const UndoStepSpec description{23, -1, 0, nullptr};
    gMemStressCountdown = n;
    const int32_t started = Motion_commenceDrag(p, p, Packed(3, 4), list, &description, kNullMemRef);
    // A countdown that reached 0 means the refusal happened. It is read first and then reset, so
    // that the clean-up below is not hit by a refusal as well.
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!refused) {
      ASSERT_NE(started, 0);
      Motion_terminateDrag();
      break;
    }
    if (started) Motion_terminateDrag();  // only the snap neighbours were refused
    EXPECT_FALSE(Drag_IsActive());
    EXPECT_EQ(gDrag.geometryCache, kNullMemRef);
    // A recorded undo step owns memory too; it has to go before the blocks are counted.
    Undo_TrimHistory(gSketch, 0);
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
  }
}

using DragDeathTest = DragTest;

// EXPECT_EXIT runs its statement in a child process, so the exits, and the drag started in the
// last case, leave this process without an active drag. In that case the first Commence has to
// succeed for the second to be the fatal one.
TEST_F(DragDeathTest, MisuseIsFatal) {
  const uint32_t mouse = 0;
  EXPECT_EXIT(Motion_updateDragMouse(&mouse, 0), ::testing::ExitedWithCode(1), "called when dragging is not active");
  EXPECT_EXIT(Motion_terminateDrag(), ::testing::ExitedWithCode(1), "called when dragging is not active");
  EXPECT_EXIT(
      {
        const GObj p = PointAt(0, 0);
        Commence({p}, 0, 0);
        Commence({p}, 0, 0);
      },
      ::testing::ExitedWithCode(1), "called when dragging is already active");
}

}  // namespace
