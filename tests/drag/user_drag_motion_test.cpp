// The drag run as a motion: roots moved on the tick by the movement since the last one,
// points on paths sliding from their unconstrained place, one undo step at the start, and
// a stop that removes it.
#include "drag/user_drag_motion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/selection_commands.h"
#include "gobjcons/circle_constraints.h"
#include "gobjcons/point_constraints.h"
#include "gobjcons/straight_constraints.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "porvane/memory/gmem.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "labels/label_placement.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

constexpr int32_t kOwner = 77;

class UserDragMotionTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
  }
  MotionRef Commence(std::initializer_list<GObj> objects, double x, double y) {
    const double origin[2] = {x, y};
    MotionRef motion = kNullMemRef;
    EXPECT_EQ(Motion_CommenceUserDragMotion(TestThread(objects), origin, 5, kOwner, &motion), 0);
    return motion;
  }
  static void To(MotionRef m, double x, double y) {
    const double at[2] = {x, y};
    Motion_UpdateDragMotion(m, kOwner, at);
    Motion_advance();
  }
};

TEST_F(UserDragMotionTest, RootsFollowTheDragPointAndTheStartIsOneUndoStep) {
  const GObj a = PointAt(10, 20), b = PointAt(110, 20);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, b})});
  const MotionRef m = Commence({a}, 10, 20);
  ASSERT_NE(m, kNullMemRef);
  EXPECT_NE(gSketch->undoHead, kNullMemRef);
  EXPECT_FALSE(Sketch_HasNonDragMotions(gSketch)) << "a drag is no animation";
  To(m, 40, 60);
  EXPECT_EQ(At(a).x, 40);
  EXPECT_EQ(At(a).y, 60);
  EXPECT_EQ(At(mid).x, 75);
  To(m, 50, 60);
  EXPECT_EQ(At(a).x, 50);
  Motion_StopUserDragMotion(m, kOwner);
  EXPECT_EQ(gSketch->motion.motionList, kNullMemRef);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(At(a).x, 10);
  EXPECT_EQ(At(a).y, 20);
}

// A frame of a drag moves the roots and recomputes what they move, placing their shown
// labels again, without asking the memory manager for anything: the countdown armed here
// would refuse the first request.
TEST_F(UserDragMotionTest, AFrameAsksTheMemoryManagerForNothing) {
  const GObj a = PointAt(10, 20), b = PointAt(110, 20);
  const GObj seg = Build(Segment_C, {a, b});
  const GObj mid = Build(Midpoint_C, {seg});
  const GObj circle = Build(Circle_C, {mid, a});
  const GObj p = Build(OnPath_C, {seg}, {0.25});
  for (GObj g : {a, b, seg, mid, circle, p}) Label_ShowLabel(g, 1, nullptr, 0);
  const MotionRef m = Commence({a}, 10, 20);
  ASSERT_NE(m, kNullMemRef);
  To(m, 20, 20);  // the first tick may still settle what the start prepared
  const int32_t blocks = GMem_GetBlockCount();
  gMemStressCountdown = 1;
  for (int i = 1; i <= 20; ++i) To(m, 20 + i, 20 + i);
  const int32_t left = gMemStressCountdown;
  gMemStressCountdown = 0;
  EXPECT_EQ(left, 1) << "a frame asked for memory";
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  EXPECT_EQ(At(a).x, 40);
  EXPECT_EQ(At(mid).x, 75);
  EXPECT_DOUBLE_EQ(At(p).y, 20 + 0.75 * 20);
  const GObjRecord* rec = GObj_Deref(mid);
  EXPECT_EQ(rec->bounds.left + rec->labelLocation[0] - 75, rec->label.offsetX) << "the label followed its point";
  Motion_StopUserDragMotion(m, kOwner);
}

TEST_F(UserDragMotionTest, APointOnAPathSlidesFromWhereTheDragAloneWouldPutIt) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj p = Build(OnPath_C, {Build(Segment_C, {a, b})}, {0.5});
  const MotionRef m = Commence({p}, 50, 0);
  To(m, 150, 40);
  EXPECT_EQ(At(p).x, 100) << "held at the end of the segment";
  To(m, 80, 40);
  EXPECT_EQ(At(p).x, 80) << "back from beyond the end without sticking there";
  EXPECT_EQ(At(p).y, 0);
  Motion_StopUserDragMotion(m, kOwner);
}

// Every frame of a drag over a varied construction gives the same geometry, bounds and
// redrawn area, to the bit, as it always has: the recompute path is tuned for speed, and the
// figures below were taken from the plain procedures. The path of the drag makes segments
// degenerate, sends lines out of the visible square and coordinates beyond the rounding
// limit, and rounds halves both ways.
uint64_t Fold(uint64_t hash, const void* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211u;
  return hash;
}

TEST_F(UserDragMotionTest, AVariedConstructionComesOutTheSameFrameByFrame) {
  const GObj a = PointAt(10, 20), b = PointAt(110, 20), c = PointAt(60, 90);
  const GObj ab = Build(Segment_C, {a, b}), ac = Build(Ray_C, {a, c}), bc = Build(Line_C, {b, c});
  const GObj mid = Build(Midpoint_C, {ab});
  const GObj perp = Build(Perpend_C, {mid, ab}), par = Build(Parallel_C, {c, ab});
  const GObj circle = Build(Circle_C, {mid, a});
  const GObj meet = Build(InterLL_C, {perp, bc});
  const GObj lca = Build(InterLCA_C, {bc, circle}), lcb = Build(InterLCB_C, {bc, circle});
  const GObj other = Build(Circle_C, {c, b});
  const GObj cca = Build(InterCCA_C, {circle, other}), ccb = Build(InterCCB_C, {circle, other});
  const GObj onSegment = Build(OnPath_C, {ab}, {0.25}), onCircle = Build(OnPath_C, {circle}, {0, -1});
  const GObj chainEnd = Build(Midpoint_C, {Build(Segment_C, {Build(Midpoint_C, {Build(Segment_C, {mid, c})}), b})});
  for (GObj g : {mid, ab, circle, meet}) Label_ShowLabel(g, 1, nullptr, 0);
  const std::vector<GObj> objects{a,    b,   c,   ab,  ac,  bc,        mid,      perp,     par,
                                  circle, meet, lca, lcb, other, cca, ccb, onSegment, onCircle, chainEnd};
  const MotionRef m = Commence({a}, 10, 20);
  ASSERT_NE(m, kNullMemRef);
  const DPoint path[] = {{10.5, 20.5},  {-10.5, 19.5}, {110, 20},     {110.25, 20}, {2.4999999, 2.5000001},
                         {25000, -300}, {35000, 35000}, {-31000, 12}, {60, 90},     {60.5, 89.5},
                         {-0.5, -0.5},  {109.5, 20.5},  {40, 40}};
  uint64_t hash = 14695981039346656037u;
  for (const DPoint& at : path) {
    gSketch->updateRegion = kEmptyRect;
    To(m, at.x, at.y);
    hash = Fold(hash, &gSketch->updateRegion, sizeof(INT_Rect));
    for (GObj g : objects) {
      const GObjRecord* rec = GObj_Deref(g);
      hash = Fold(hash, &rec->defined, sizeof rec->defined);
      hash = Fold(hash, &rec->bounds, sizeof rec->bounds);
      hash = Fold(hash, &rec->secondBounds, sizeof rec->secondBounds);
      hash = Fold(hash, &rec->changeCount, sizeof rec->changeCount);
      const size_t data = rec->kind == PointKind ? sizeof(DPoint) : rec->kind == CircleKind ? sizeof(CircleData) : sizeof(StraightData);
      hash = Fold(hash, GObj_RecordData<uint8_t>(rec), data);
    }
  }
  Motion_StopUserDragMotion(m, kOwner);
  EXPECT_EQ(hash, 9029202248092404711u);
}

// A fan long enough for the frame's walk to read members ahead: every circle follows the
// drag as in a short list, with the geometry a recompute of its own gives, bit for bit.
TEST_F(UserDragMotionTest, ALongFanFollowsTheDragBitForBit) {
  constexpr int kHalf = 25000;  // no point takes more than 32,767 children
  const GObj a = PointAt(100, 100);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, PointAt(900, 100)})});
  std::vector<GObj> circles;
  for (int i = 0; i < 2 * kHalf; ++i)
    circles.push_back(Build(Circle_C, {PointAt(20 + (i % 300) * 3, 20 + (i / 300) % 300 * 3), i < kHalf ? a : mid}));
  const MotionRef m = Commence({a}, 100, 100);
  ASSERT_NE(m, kNullMemRef);
  for (int i = 1; i <= 3; ++i) To(m, 100 + 7 * i, 100 - 5 * i);
  EXPECT_EQ(At(a).x, 121);
  EXPECT_EQ(At(mid).x, 510.5);
  std::vector<CircleData> dragged;
  std::vector<INT_Rect> bounds;
  for (GObj c : circles) dragged.push_back(*Circle_Data(c)), bounds.push_back(GObj_Deref(c)->bounds);
  for (GObj c : circles) GObj_constrain(c, nullptr, 0);
  int differing = 0;
  for (size_t i = 0; i < circles.size(); ++i)
    if (std::memcmp(&dragged[i], Circle_Data(circles[i]), sizeof(CircleData)) != 0 ||
        std::memcmp(&bounds[i], &GObj_Deref(circles[i])->bounds, sizeof(INT_Rect)) != 0)
      ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(Circle_Data(circles[kHalf - 1])->geom.center.x, 20 + ((kHalf - 1) % 300) * 3);
  Motion_StopUserDragMotion(m, kOwner);
}

// A fan and a chain long enough to be read ahead, edited between frames as a user may edit
// while the drag runs as a motion: objects hidden, restyled, deleted and brought back by
// undo, and the point moved. After every frame each object holds what its plain procedure
// computes from its parents, bit for bit, and the area redrawn covers every shown object's
// old and new bounds.
TEST_F(UserDragMotionTest, ALongListEditedBetweenFramesFollowsThePlainProcedures) {
  constexpr int kHalf = 1500, kSteps = 1200;
  const GObj a = PointAt(100, 100);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, PointAt(900, 100)})});
  struct Checked {
    GObj gobj;
    void (*plain)(GObj, const GObj*);
  };
  std::vector<Checked> objects;
  for (int i = 0; i < 2 * kHalf; ++i)
    objects.push_back({Build(Circle_C, {PointAt(20 + (i % 300) * 3, 20 + (i / 300) % 300 * 3), i < kHalf ? a : mid}),
                       circleConstraint});
  const GObj ends[2] = {PointAt(700, 150), PointAt(150, 600)};
  GObj last = a;
  for (int i = 0; i < kSteps; ++i) {
    const GObj segment = Build(Segment_C, {last, ends[i % 2]});
    last = Build(Midpoint_C, {segment});
    objects.push_back({segment, straightConstraint});
    objects.push_back({last, midpointConstraint});
  }
  const MotionRef m = Commence({a}, 100, 100);
  ASSERT_NE(m, kNullMemRef);
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  const auto listed = [](GObj g) { return GMem_IsLive(g) && GObj_IsListed(GObj_Deref(g)); };
  int deleted = 0;
  for (int round = 0; round < 20; ++round) {
    const GObj g = objects[next(static_cast<uint32_t>(objects.size()))].gobj;
    switch (round % 5) {
      case 0:
        if (listed(g)) GObj_Deref(g)->hidden = 1 - GObj_Deref(g)->hidden;
        break;
      case 1:
        if (listed(g)) GObj_Deref(g)->width = 1 + static_cast<int32_t>(next(4));
        break;
      case 2:
        // A circle: a segment would take the rest of the chain with it.
        if (const GObj circle = objects[next(2 * kHalf)].gobj; listed(circle)) {
          DeselectAll();
          Select(circle);
          ASSERT_EQ(DeleteSelections(), 0);
          ++deleted;
        }
        break;
      case 3:
        if (deleted > 0 && next(2)) {
          ASSERT_EQ(UndoRedoStep(1), 0);
          --deleted;
        }
        break;
      default: break;
    }
    std::vector<INT_Rect> before;
    for (const Checked& c : objects) before.push_back(listed(c.gobj) ? GObj_Deref(c.gobj)->bounds : kEmptyRect);
    gSketch->updateRegion = kEmptyRect;
    To(m, 100 + static_cast<double>(next(400)) / 4, 100 - static_cast<double>(next(400)) / 8);
    const INT_Rect area = gSketch->updateRegion;
    int differing = 0, outside = 0, checked = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
      const GObj g = objects[i].gobj;
      if (!listed(g)) continue;
      GObjRecord* rec = GObj_Deref(g);
      if (!rec->defined) continue;
      ++checked;
      const size_t size = GObjKind_Row(rec->kind).recordSize - kGObjHeaderBytes;
      const std::vector<uint8_t> dragged(GObj_RecordData<uint8_t>(rec), GObj_RecordData<uint8_t>(rec) + size);
      const INT_Rect bounds = rec->bounds, second = rec->secondBounds;
      objects[i].plain(g, nullptr);
      if (std::memcmp(dragged.data(), GObj_RecordData<uint8_t>(rec), size) != 0 ||
          std::memcmp(&bounds, &rec->bounds, sizeof bounds) != 0 || std::memcmp(&second, &rec->secondBounds, sizeof second) != 0)
        ++differing;
      if (!rec->hidden)
        for (const INT_Rect& r : {before[i], bounds})
          if (r.left <= r.right && (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom))
            ++outside;
    }
    EXPECT_GT(checked, 4096) << "round " << round;
    EXPECT_EQ(differing, 0) << "round " << round;
    EXPECT_EQ(outside, 0) << "round " << round;
  }
  EXPECT_GT(deleted, 0);
  Motion_StopUserDragMotion(m, kOwner);
}

using UserDragMotionDeathTest = UserDragMotionTest;

TEST_F(UserDragMotionDeathTest, AnotherOwnersMotionIsFatal) {
  const GObj p = PointAt(0, 0);
  const MotionRef m = Commence({p}, 0, 0);
  const double at[] = {1.0, 1.0};
  EXPECT_EXIT(Motion_UpdateDragMotion(m, kOwner + 1, at), ::testing::ExitedWithCode(1), "called with a bad motion");
  Motion_StopUserDragMotion(m, kOwner);
}

}  // namespace
