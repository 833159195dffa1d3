// Drawing layers: the order inside the point, straight and interior layers, removal, the
// layers of iterated images, the debug check, and where new boxes are placed in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "support/frame_document.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

class DrawingLayersTest : public KindsTest {
 protected:
  // A shown, defined measurement whose box is the rectangle.
  GObj Box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const GObj g = FreeObject(MeasureKind, DistanceMeasure_Genus);
    GObj_Deref(g)->bounds = INT_Rect{static_cast<INT_Coord>(left), static_cast<INT_Coord>(top),
                                     static_cast<INT_Coord>(right), static_cast<INT_Coord>(bottom)};
    return g;
  }
  static std::vector<int> NextMeasurePosition() {
    INT_Point at{0, 0};
    GObject_GetNextDefaultPosition(&at, MeasureKind);
    return {at.x, at.y};
  }
  GObj Interior(int32_t key) {
    const GObj g = CircleAt(0, 0, 10, CircleInteriorKind);
    if (key != kLayerOrderUnassigned) {
      GObj_RemoveFromDrawingLayer(g);
      GObj_Deref(g)->layerOrder = key;
      addGObjToDrawingLayer(g);
    }
    return g;
  }
};

TEST_F(DrawingLayersTest, FreePointsLieBetweenConstrainedPointsAndPointsOnPaths) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj ab = Build(Segment_C, {a, b});
  const GObj m1 = Build(Midpoint_C, {ab});
  const GObj onPath = Build(OnPath_C, {ab}, {0.25});
  const GObj c = PointAt(20, 20);
  const GObj m2 = Build(Midpoint_C, {Build(Segment_C, {a, c})});
  const GObj f = PointAt(30, 30);
  EXPECT_EQ(TestLayerRing(11), (std::vector<GObj>{m2, m1, a, b, c, f, onPath}));
  // A free point on a layer of riding points only goes to the bottom.
  GObj_RemoveFromDrawingLayer(m1);
  GObj_RemoveFromDrawingLayer(m2);
  for (GObj g : {a, b, c, f}) GObj_RemoveFromDrawingLayer(g);
  addGObjToDrawingLayer(f);
  EXPECT_EQ(TestLayerRing(11), (std::vector<GObj>{f, onPath}));
  for (GObj g : {m1, m2, a, b, c}) addGObjToDrawingLayer(g);
  EXPECT_TRUE(DEBUG_ValidateDrawingLayers());
}

TEST_F(DrawingLayersTest, SegmentsLieOnTopOfRaysWhichLieOnTopOfOtherStraights) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj ray = Build(Ray_C, {a, b});
  const GObj line = Build(Line_C, {a, b});
  const GObj circle = Build(Circle_C, {a, b});
  const GObj ray2 = Build(Ray_C, {a, c});
  EXPECT_EQ(TestLayerRing(5), (std::vector<GObj>{circle, line, ray, ray2, segment}));
}

TEST_F(DrawingLayersTest, InteriorsStaySortedByTheirKeysAndNewOnesGoOnTop) {
  const GObj first = Interior(kLayerOrderUnassigned);
  EXPECT_EQ(GObj_Deref(first)->layerOrder, 0);
  const GObj second = Interior(kLayerOrderUnassigned);
  EXPECT_EQ(GObj_Deref(second)->layerOrder, 1);
  const GObj high = Interior(10);
  const GObj low = Interior(-5);
  const GObj middle = Interior(5);
  const GObj tie = Interior(1);
  EXPECT_EQ(TestLayerRing(1), (std::vector<GObj>{low, first, second, tie, middle, high}));
  EXPECT_EQ(GObj_Deref(Interior(kLayerOrderUnassigned))->layerOrder, 11);
  EXPECT_EQ(GObj_GetLayerClass(first), 1);
  EXPECT_EQ(GObj_GetLayerClass(PointAt(0, 0)), 0);
}

TEST_F(DrawingLayersTest, RemovingTheHeadPromotesItsSuccessorAndTheLastEmptiesTheLayer) {
  const GObj a = Interior(kLayerOrderUnassigned), b = Interior(kLayerOrderUnassigned),
             c = Interior(kLayerOrderUnassigned);
  ASSERT_EQ(TestLayerRing(1), (std::vector<GObj>{a, b, c}));
  sketch->lastSelectedInLayer[1] = a;
  GObj_RemoveFromDrawingLayer(a);
  EXPECT_EQ(TestLayerRing(1), (std::vector<GObj>{b, c}));
  EXPECT_EQ(sketch->lastSelectedInLayer[1], kNullMemRef);
  EXPECT_EQ(GObj_Deref(a)->prevInLayer, kGObjUnlinked);
  EXPECT_EQ(GObj_Deref(a)->nextInLayer, kGObjUnlinked);
  GObj_RemoveFromDrawingLayer(c);
  GObj_RemoveFromDrawingLayer(b);
  EXPECT_EQ(sketch->layerHeads[1], kNullMemRef);
  GObj_RemoveFromDrawingLayer(b);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "GObj_RemoveFromDrawingLayer() found a GObj not in a drawing layer.");
  EXPECT_FALSE(DEBUG_ValidateDrawingLayers()) << "listed objects are missing from their rings";
  for (GObj g : {a, b, c}) addGObjToDrawingLayer(g);
  EXPECT_EQ(TestLayerRing(1), (std::vector<GObj>{a, b, c})) << "their keys keep their order";
  EXPECT_TRUE(DEBUG_ValidateDrawingLayers());
}

TEST_F(DrawingLayersTest, ImagesOfPointsAndSegmentsLieJustBelowTheirPreImages) {
  const GObj p = PointAt(0, 0), q = PointAt(10, 0);
  const GObj segment = Build(Segment_C, {p, q});
  const GObj map = FreeObject(MapKind, No_Genus);
  const GObj pointImage = Build(IterateImage_C, {p, map});
  const GObj segmentImage = Build(IterateImage_C, {segment, map});
  const GObj imageOfImage = Build(IterateImage_C, {pointImage, map});
  EXPECT_EQ(GObjDrawingLayer_UTIL(pointImage), 10);
  EXPECT_EQ(GObjDrawingLayer_UTIL(segmentImage), 2);
  EXPECT_EQ(GObjDrawingLayer_UTIL(imageOfImage), 10);
  EXPECT_EQ(TestLayerRing(10), (std::vector<GObj>{imageOfImage, pointImage}));
}

TEST_F(DrawingLayersTest, NewMeasurementsGoDownTheWindowThenToTheNextColumn) {
  FrameDocument view(sketch, INT_Rect{100, 200, 600, 250});
  EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{110, 205})) << "the first: the row's start in the window";
  Box(110, 205, 170, 220);
  EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{110, 221})) << "the second: one unit below the first";
  Box(110, 221, 170, 236);
  // The third would pass the window's bottom: a fifth of the width to the right.
  EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{210, 205}));
  // A hidden box is not the last one.
  view.visible = INT_Rect{0, 0, 500, 400};
  const GObj other = Box(0, 0, 40, 30);
  GObj_Deref(other)->hidden = 1;
  EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{110, 237}));
}

TEST_F(DrawingLayersTest, PlacementWithoutAViewStartsAtTheRowAndAKindWithoutARowWarns) {
  sketch->header.windowFrame = INT_Rect{0, 0, 300, 300};
  Box(10, 5, 70, 20);
  EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{10, 21})) << "fitted below what is already there";
  INT_Point at{0, 0};
  GObject_GetNextDefaultPosition(&at, PointKind);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "GObject_GetNextDefaultPosition() called for a GObj with no autoplacement metrics");
}

TEST_F(DrawingLayersTest, PlacementInAWindowNarrowerThanFiveUnitsEnds) {
  // A column step of a fifth of the width would be 0: the search would never leave the
  // column. It moves at least one unit, gives up, and starts at the row.
  FrameDocument view(sketch, INT_Rect{0, 0, 4, 100});
  Box(-200, 0, 2, 100);
  EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{10, 5}));
}

// Placement in a shown window as the plain walk does it, trying every place against the
// whole list from its tail, for the measurements' row: what the program must find however
// it searches.
std::vector<int> WalkedMeasurePosition(const INT_Rect& frame) {
  const int32_t rowX = 10, rowY = 5, gap = 1, width = 60, height = 15;
  const auto hasRow = [](const GObjRecord* rec) {
    const int32_t row = GObjKind_Row(rec->kind).placementRow;
    return row == 0 || row == 1;
  };
  const auto fit = [&](int32_t* x, int32_t* y) {
    const int32_t column = std::max<int32_t>(1, (frame.right - frame.left) / 5);
    for (;;) {
      if (*y + height > frame.bottom) {
        *x += column;
        *y = frame.top + rowY;
        if (*x + width > frame.right) return false;
        continue;
      }
      const GObjRecord* blocker = nullptr;
      for (GObj g = gSketch->objectListTail; g && !blocker; g = GObj_Deref(g)->prevInSketch) {
        const GObjRecord* rec = GObj_Deref(g);
        const INT_Rect& b = rec->bounds;
        if (!rec->hidden && hasRow(rec) && *x <= b.right && b.left <= *x + width && *y <= b.bottom && b.top <= *y + height)
          blocker = rec;
      }
      if (!blocker) return true;
      *x = std::max<int32_t>(*x, blocker->bounds.left);
      *y = blocker->bounds.bottom + gap;
    }
  };
  for (GObj g = gSketch->objectListTail; g; g = GObj_Deref(g)->prevInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (GObjKind_Row(rec->kind).placementRow != 0 || rec->hidden || !rec->defined ||
        !RectsIntersect_UTIL(&rec->bounds, &frame) ||
        (Constraint_Row(rec->relation).flags & kConstraintFlag_NeverPlacementAnchor))
      continue;
    int32_t x = rec->bounds.left, y = rec->bounds.bottom + gap;
    if (fit(&x, &y)) return {x, y};
    break;
  }
  int32_t x = frame.left + rowX, y = frame.top + rowY;
  if (fit(&x, &y)) return {x, y};
  return {frame.left + rowX, frame.top + rowY};
}

// Crowded windows, boxes far outside them, boxes larger than the window, boxes whose edges
// are the wrong way round and hidden ones, filled place by place: every place the program
// gives is the one the plain walk gives.
TEST_F(DrawingLayersTest, PlacementFindsWhatTheWalkOfTheWholeListFinds) {
  std::mt19937 random(7);
  const auto any = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  for (const INT_Rect frame : {INT_Rect{0, 0, 400, 160}, INT_Rect{-300, 40, 700, 300}, INT_Rect{50, 50, 53, 400}}) {
    FrameDocument view(sketch, frame);
    for (int i = 0; i < 60; ++i) {
      const bool far = i % 5 == 0;
      const int32_t left = far ? any(frame.left - 900, frame.right + 300) : any(frame.left - 60, frame.right);
      const int32_t top = far ? any(frame.top - 200, frame.bottom + 100) : any(frame.top - 10, frame.bottom);
      const int32_t kind = any(0, 9);
      const GObj g = kind == 0   ? Box(left, top, left + any(500, 3000), top + any(0, 400))  // large
                     : kind == 1 ? Box(left + 30, top + 10, left, top)                     // the wrong way round
                                 : Box(left, top, left + any(0, 80), top + any(0, 30));
      if (kind == 2) GObj_Deref(g)->hidden = 1;
    }
    for (int placed = 0; placed < 120; ++placed) {
      const std::vector<int> at = NextMeasurePosition();
      ASSERT_EQ(at, WalkedMeasurePosition(frame)) << "place " << placed << " in the window at " << frame.left;
      Box(at[0], at[1], at[0] + 60 + any(-20, 20), at[1] + 15 + any(-5, 5));
    }
    while (sketch->objectListTail) GObj_dispose(sketch->objectListTail, 1, 1);
  }
}

// What placement keeps from one placement to the next follows every change made between
// them: new boxes and points, boxes moved, hidden and shown again, deleted (the newest and
// others), taken out and put back elsewhere in the list, relinked, another page made
// current and a page disposed and made anew, another kind table. After each, the kept
// objects are the list's and the place is the plain walk's.
TEST_F(DrawingLayersTest, PlacementKeepsUpWithEveryChangeBetweenPlacements) {
  std::mt19937 random(11);
  const auto any = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  const INT_Rect frame{0, 0, 400, 200};
  FrameDocument view(sketch, frame);
  const auto boxes = [] {
    std::vector<GObj> found;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == MeasureKind) found.push_back(g);
    return found;
  };
  const auto anyOf = [&](const std::vector<GObj>& from) { return from[static_cast<size_t>(any(0, static_cast<int32_t>(from.size()) - 1))]; };
  std::vector<GObjKindRecord> rows(gGObjKindTable, gGObjKindTable + kGObjKindCount);
  for (int step = 0; step < 400; ++step) {
    const std::vector<GObj> listed = boxes();
    const int change = listed.size() < 3 ? 0 : any(0, 10);
    const GObj g = listed.empty() ? kNullMemRef : anyOf(listed);
    switch (change) {
      case 0: {  // a new box where the program puts it
        const std::vector<int> at = NextMeasurePosition();
        Box(at[0], at[1], at[0] + 60 + any(-20, 20), at[1] + 15);
        break;
      }
      case 1: {  // moved
        const int32_t left = any(-50, 400), top = any(-20, 200);
        GObj_Deref(g)->bounds = INT_Rect{static_cast<INT_Coord>(left), static_cast<INT_Coord>(top),
                                         static_cast<INT_Coord>(left + any(0, 90)), static_cast<INT_Coord>(top + any(0, 40))};
        break;
      }
      case 2:  // hidden by the user or the program, or shown again
        GObj_Deref(g)->hidden = GObj_Deref(g)->hidden ? 0 : any(1, 2);
        break;
      case 3:
        GObj_dispose(g, 1, 1);
        break;
      case 4:
        GObj_dispose(gSketch->objectListTail, 1, 1);
        break;
      case 5: {  // out of the list and back, as undoing a deletion puts it
        GObj_removeFromSketch(g);
        const std::vector<GObj> rest = boxes();
        addGObjToSketch(g, any(0, 3) == 0 ? kNullMemRef : anyOf(rest));
        break;
      }
      case 6: {
        const GObj after = anyOf(listed);
        if (after != g) GObj_RelinkAfter(g, after);
        break;
      }
      case 7:
        PointAt(any(0, 400), any(0, 200));
        break;
      case 8: {  // another page current for a while, boxes placed in it
        Sketch* other = Sketch_New(0, nullptr);
        ASSERT_NE(other, nullptr);
        other->header.windowFrame = INT_Rect{0, 0, 300, 300};
        Sketch_activate(other, nullptr);
        Box(10, 5, 70, 20);
        EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{10, 21}));
        Sketch_activate(sketch, nullptr);
        ASSERT_EQ(NextMeasurePosition(), WalkedMeasurePosition(frame)) << "step " << step;
        Sketch_activate(other, nullptr);
        EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{10, 21}));
        Sketch_Dispose(other);
        Sketch_activate(sketch, nullptr);
        break;
      }
      case 9:  // a page disposed and another made, perhaps in the same place
        for (int round = 0; round < 2; ++round) {
          Sketch* other = Sketch_New(0, nullptr);
          ASSERT_NE(other, nullptr);
          other->header.windowFrame = INT_Rect{0, 0, 300, 300};
          Sketch_activate(other, nullptr);
          if (round == 0) Box(10, 5, 70, 20);
          EXPECT_EQ(NextMeasurePosition(), (std::vector<int>{10, round == 0 ? 21 : 5})) << "round " << round;
          Sketch_Dispose(other);
          Sketch_activate(sketch, nullptr);
        }
        break;
      case 10:  // another kind table for a while, a box deleted under it, and one placed
        GObjKind_Debug_UseRows(rows.data());
        GObj_dispose(g, 1, 1);
        GObjKind_Debug_UseRows(nullptr);
        ASSERT_EQ(NextMeasurePosition(), WalkedMeasurePosition(frame)) << "step " << step;
        GObjKind_Debug_UseRows(rows.data());
        ASSERT_EQ(NextMeasurePosition(), WalkedMeasurePosition(frame)) << "step " << step;
        Box(any(0, 300), any(0, 150), any(0, 400), any(0, 200));
        GObjKind_Debug_UseRows(nullptr);
        break;
    }
    ASSERT_TRUE(DEBUG_ValidatePlacementMembers()) << "step " << step << ", change " << change;
    ASSERT_EQ(NextMeasurePosition(), WalkedMeasurePosition(frame)) << "step " << step << ", change " << change;
  }
}

}  // namespace
