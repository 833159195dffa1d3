// Drawing layers: the order inside the point, straight and interior layers, removal, the
// layers of iterated images, the debug check, and where new boxes are placed in the window.
#include <gtest/gtest.h>

#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "sketch/drawing_layers.h"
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

}  // namespace
