// Label placement: anchors and default directions, the limits that hold a label beside its
// anchor while it is dragged, labels shown through a polygon's vertices, drawing on screen
// and on the page, and what a damaged record may hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "books/page_setup.h"
#include "books/print_scale.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/polygon_kind.h"
#include "labels/label.h"
#include "labels/label_drag.h"
#include "labels/label_placement.h"
#include "labels/label_render.h"
#include "paths/angle_marker.h"
#include "paths/path_api.h"
#include "porvane/geometry/geom_primitives.h"
#include "port/render/drawing_window.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_render.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// Labels in 12 points on the measuring double: one unit is 6 pixels wide, a line 9 + 3 high.
constexpr int32_t kUnit = 6;
constexpr int32_t kLineHeight = 12;

class LabelPlacementTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    gSketch->header.prefs.italicLabels = 0;  // italic text overhangs its advance
    gSketch->header.prefs.textStyles[kTextType_Label].attr[kMFSStyle_Size] = 12;
  }
  static void Show(GObj g) { Label_ShowLabel(g, 1, nullptr, 1); }
  static INT_Point Offset(GObj g) { return INT_Point{GObj_Deref(g)->label.offsetX, GObj_Deref(g)->label.offsetY}; }
  static INT_Rect Rect(GObj g) {
    INT_Rect r = kEmptyRect;
    EXPECT_EQ(Label_GetRect(g, &r), 1);
    return r;
  }
  static void Drag(GObj g, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    uint32_t mouse = MousePoint_Make(static_cast<INT_Coord>(fromX), static_cast<INT_Coord>(fromY));
    Label_StartDrag(g, &mouse);
    mouse = MousePoint_Make(static_cast<INT_Coord>(toX), static_cast<INT_Coord>(toY));
    Label_FinishDrag(&mouse);
  }

  MFSMeasuringDouble fonts;
};

TEST_F(LabelPlacementTest, ALonePointTakesTheDefaultOffsetAndAPointOnALineHangsBelowIt) {
  const GObj lone = PointAt(100, 100);
  Show(lone);
  EXPECT_EQ(GObj_Deref(lone)->labelSize[0], kUnit);  // "A"
  EXPECT_EQ(GObj_Deref(lone)->labelSize[1], kLineHeight);
  EXPECT_EQ(Offset(lone).x, 8);
  EXPECT_EQ(Offset(lone).y, 5);
  const INT_Rect r = Rect(lone);
  EXPECT_EQ(r.left, 108);
  EXPECT_EQ(r.top, 105);
  EXPECT_EQ(r.right - r.left, kUnit);

  // The crossings at 0 and pi leave two equal gaps: the lower one wins.
  const GObj line = Build(Line_C, {PointAt(0, 200), PointAt(300, 200)});
  const GObj on = Build(OnPath_C, {line}, {0.5});
  Label_SetUserLabelString(on, u"PQ", 0);
  Show(on);
  EXPECT_EQ(Offset(on).x, -kUnit);  // -w/2 for a label 2 units wide
  EXPECT_EQ(Offset(on).y, 5);
}

TEST_F(LabelPlacementTest, PathLabelsArePlacedFirstAtAFractionOfTheirParameterRange) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj circle = Build(Circle_C, {a, b});
  const GObj axis = FreeObject(AxisKind, Axis_Genus);
  const DPoint from = At(a), to = At(b);
  MakeStraightGeom_UTIL(&from, &to, GObj_KindData<StraightGeom>(axis));
  GObj_constrain(axis, nullptr, 0);
  for (GObj g : {segment, circle, axis}) Show(g);
  EXPECT_DOUBLE_EQ(GObj_Deref(segment)->label.position, 0.25);
  for (auto [g, fraction] : {std::pair{circle, 0.875}, std::pair{axis, 0.05}}) {
    double range[2];
    PathAPI_RowOf(g)->getVisibleDomain(g, nullptr, range);
    EXPECT_DOUBLE_EQ(GObj_Deref(g)->label.position, range[0] + (range[1] - range[0]) * fraction);
  }

  // A placed label slides with its path.
  const INT_Rect before = Rect(segment);
  Move(b, 200, 0);
  const INT_Rect after = Rect(segment);
  EXPECT_EQ(after.left - before.left, 25);  // a quarter of the 100 pixels the end moved
}

TEST_F(LabelPlacementTest, ADraggedLabelStaysBesideItsAnchor) {
  const GObj p = PointAt(100, 100);
  Show(p);
  const INT_Rect r = Rect(p);
  Drag(p, r.left + 1, r.top + 1, r.left + 101, r.top + 101);
  EXPECT_EQ(Offset(p).x, 8);
  EXPECT_EQ(Offset(p).y, 5);
  Drag(p, Rect(p).left, Rect(p).top, Rect(p).left - 200, Rect(p).top - 200);
  EXPECT_EQ(Offset(p).x, -kUnit - 8);
  EXPECT_EQ(Offset(p).y, -kLineHeight - 5);
  EXPECT_EQ(GObj_Deref(p)->appearance & kGObjAppearance_DrawnLast, 0);
  EXPECT_EQ(Label_DraggedGObj(), kNullMemRef);
  // Within the limits the label goes where it is put.
  Drag(p, Rect(p).left, Rect(p).top, 95, 98);
  EXPECT_EQ(Rect(p).left, 95);
  EXPECT_EQ(Rect(p).top, 98);
}

TEST_F(LabelPlacementTest, AnAngleMarkersLabelSlidesAlongItsLabelLineAndStopsAtItsEnd) {
  // Angle markers are not computed yet: their record is filled in here.
  const GObj marker = Build(AngleMarker_Simple_C, {PointAt(200, 100), PointAt(100, 100), PointAt(100, 200)});
  AngleMarkerData* m = AngleMarker_Data(marker);
  *m = AngleMarkerData{};
  m->markCount = 1;
  m->vertex = DPoint{100, 100};
  m->sweep = kGeomHalfPi;  // from 0 to pi/2: the bisector points down and right
  m->radius = 20;
  GObjRecord* rec = GObj_Deref(marker);
  rec->bounds = INT_Rect{100, 100, 120, 120};
  Show(marker);
  EXPECT_DOUBLE_EQ(rec->label.position, 0.9);
  // Centred: the label's centre sits on the line.
  const double u = std::sqrt(0.5), inner = -1.25 * 20, outer = 1.75 * 20;
  const double cx = 100 + (inner + (outer - inner) * 0.9) * u;
  const INT_Rect r = Rect(marker);
  EXPECT_NEAR((r.left + r.right) / 2.0, cx, 1.0);
  EXPECT_NEAR((r.top + r.bottom) / 2.0, cx, 1.0);

  Drag(marker, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 300, 300);
  EXPECT_DOUBLE_EQ(rec->label.position, 1.0);
  Drag(marker, (Rect(marker).left + Rect(marker).right) / 2, (Rect(marker).top + Rect(marker).bottom) / 2, 0, 0);
  EXPECT_DOUBLE_EQ(rec->label.position, 0.0);
}

TEST_F(LabelPlacementTest, ATrianglesLabelIsShownThroughSimpleVertexLabels) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100);
  const GObj triangle = Build(Polygon_C, {a, b, c, a});
  Show(triangle);
  for (GObj v : {a, b, c}) EXPECT_EQ(GObj_Deref(v)->label.shown, 1);
  EXPECT_EQ(GObj_Deref(triangle)->label.shown, 0);
  EXPECT_EQ(Label_IsLabelShown(triangle), 1);

  const GObj d = PointAt(200, 0), e = PointAt(300, 0), f = PointAt(200, 100);
  Label_SetUserLabelString(e, u"AB", 0);
  const GObj other = Build(Polygon_C, {d, e, f, d});
  Show(other);
  EXPECT_EQ(GObj_Deref(other)->label.shown, 1);
  for (GObj v : {d, e, f}) EXPECT_EQ(GObj_Deref(v)->label.shown, 0);
  Label_SetUserLabelString(e, u"B2", 0);  // a letter and a digit is simple again
  EXPECT_EQ(Label_VerticesHaveSimpleLabels(other, 0), 1);
}

TEST_F(LabelPlacementTest, ANameShowsTheLabelsItIsMadeOf) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj triangle = Build(Polygon_C, {a, b, c, a});
  const GObj mid = Build(Midpoint_C, {segment});
  Label_ShowThreadLabels(mid);  // the segment is entered: it is named after A and B
  for (GObj g : {a, b}) EXPECT_EQ(GObj_Deref(g)->label.shown, 1);
  EXPECT_EQ(GObj_Deref(segment)->label.shown, 0);
  for (GObj g : {a, b}) Label_ShowLabel(g, 0, nullptr, 1);

  Label_PromoteLabelAtLeast(triangle, kLabelState_ParentalTemp);  // ABC
  Label_ApplyDefaultParentalLabels(triangle);
  for (GObj g : {a, b, c}) EXPECT_EQ(GObj_Deref(g)->label.shown, 1);
  Label_ApplyDefaultParentalLabels(mid);  // a temporary number: nothing to show yet
  EXPECT_EQ(GObj_Deref(mid)->label.shown, 0);
  Label_PromoteLabelAtLeast(mid, kLabelState_DefaultPermanent);
  Label_ApplyDefaultParentalLabels(mid);  // a name of its own
  EXPECT_EQ(GObj_Deref(mid)->label.shown, 1);

  const INT_Rect r = Rect(a);
  EXPECT_EQ(Label_PointInLabel(INT_Point{r.left, r.top}, a), 1);
  EXPECT_EQ(Label_PointInLabel(INT_Point{static_cast<INT_Coord>(r.left - 1), r.top}, a), 0);
  gSketch->updateRegion = kEmptyRect;
  Label_InvalidateLabelRect(a);
  EXPECT_TRUE(EqualRect_UTIL(&gSketch->updateRegion, &r));
  GObj_Deref(a)->hidden = 1;  // a hidden object's label is not redrawn
  gSketch->updateRegion = kEmptyRect;
  Label_InvalidateLabelRect(a);
  EXPECT_TRUE(EmptyRect_UTIL(&gSketch->updateRegion));
  GObj_Deref(a)->hidden = 0;
}

TEST_F(LabelPlacementTest, AShownLabelIsDrawnAtItsAnchorPlusTheOffset) {
  const GObj p = PointAt(40, 60);
  Show(p);
  OS_DrawingWindow window;
  const INT_Rect everywhere = {-1000, -1000, 1000, 1000};
  fonts.Clear();
  Sketch_RenderRect(&window, &everywhere, kRenderMode_Screen, nullptr);
  ASSERT_EQ(fonts.drawn.size(), 1u);
  EXPECT_EQ(fonts.drawn[0].text, u"A");
  EXPECT_EQ(fonts.drawn[0].x, 40 + 8);
  EXPECT_EQ(fonts.drawn[0].y - MFSMeasuringDouble::AscentOf(12), 60 + 5);  // the pen is on the baseline

  // Hidden labels are not drawn, and their objects' rectangles leave them out.
  Label_ShowLabel(p, 0, nullptr, 1);
  fonts.Clear();
  Sketch_RenderRect(&window, &everywhere, kRenderMode_Screen, nullptr);
  EXPECT_TRUE(fonts.drawn.empty());
}

TEST_F(LabelPlacementTest, PrintedLabelsAreMappedToThePageAndHeldWithinRange) {
  const GObj near = PointAt(100, 100), far = PointAt(20000, 100);
  Show(near);
  Show(far);
  PageSetup setup;
  PageSetup_InitDefaults(&setup);
  setup.resolution = 2 * gPrefs.screenResolution;  // scale 2
  Print_BeginPrinting(gSketch, 1, &setup);
  Print_SetPageOrigin(static_cast<int32_t>(static_cast<uint16_t>(-50)));  // x offset -50
  OS_DrawingWindow window;
  fonts.Clear();
  Label_Render(&window, near);
  Label_Render(&window, far);
  Print_EndPrinting(gSketch);
  ASSERT_EQ(fonts.drawn.size(), 2u);
  EXPECT_EQ(fonts.drawn[0].x, (108 - 50) * 2);
  EXPECT_EQ(fonts.drawn[1].x, 30000);
  EXPECT_EQ(Label_MapToPage(-20000, 0, 2), -30000);
}

TEST_F(LabelPlacementTest, DamagedPositionsAndHugeLabelsNeitherWrapNorStayUnplaced) {
  const GObj p = PointAt(100, 100);
  GObj_Deref(p)->label.position = std::numeric_limits<double>::quiet_NaN();
  GObj_Deref(p)->label.offsetX = 500;  // as a file may hold it
  Show(p);
  EXPECT_EQ(Offset(p).x, 8);  // placed by the default rules
  EXPECT_DOUBLE_EQ(GObj_Deref(p)->label.position, 0.0);

  // 32,767 units of 6 pixels measure 196,602 pixels: the size is held to 30000.
  const GObj q = PointAt(29000, 100);
  Label_SetUserLabelString(q, std::u16string(32767, u'x').c_str(), 0);
  EXPECT_EQ(GObj_Deref(q)->label.state, kLabelState_UserAssigned);
  // Users type at most 256 units; a document may store the rest.
  LabelData_SetText(&GObj_Deref(q)->label, std::u16string(32767, u'x').c_str(), 32767, "test");
  Label_DisposeLabelMFS(q);
  Show(q);
  EXPECT_EQ(GObj_Deref(q)->labelSize[0], 30000);
  const INT_Rect r = Rect(q);
  EXPECT_EQ(r.right, 30000);
  EXPECT_GT(r.right, r.left);
}

TEST_F(LabelPlacementTest, ShowingAtAPointPutsTheLabelAboveAndLeftOfIt) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj segment = Build(Segment_C, {a, b});
  const INT_Point at = {60, 2};
  Label_ShowLabel(segment, 1, &at, 1);
  const INT_Rect r = Rect(segment);
  EXPECT_EQ(r.right, 59);
  EXPECT_EQ(r.bottom, 1);
  EXPECT_DOUBLE_EQ(GObj_Deref(segment)->label.position, 0.53);  // "j": the corner (53, -11) is nearest 53

  // A hidden object's label is neither measured nor drawn.
  GObj_Deref(segment)->hidden = 2;
  Label_UpdateLabelDimensions(segment);
  EXPECT_EQ(GObj_Deref(segment)->labelSize[0], -1);
  INT_Rect unused;
  GObj_Deref(segment)->label.shown = 0;
  EXPECT_EQ(Label_GetRect(segment, &unused), 0);
}

}  // namespace
