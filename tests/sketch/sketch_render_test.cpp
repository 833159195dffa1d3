// The rendering walk, seen through the recording double of the kind renderers: the order of
// layers, the selection semantics of each layer, deferred objects, traces, the alternate and
// export modes, and the bookkeeping of content bounds and the render rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "port/render/drawing_window.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_update.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"
#include "support/test_reports.h"

namespace {

// Checks which objects a render pass draws and in what order, by running the real walk against a
// recorder that stands in for the kind renderers. A test builds objects, renders through the
// fixture's window and compares the calls it takes from the recorder with a list worked out by
// hand or from the layer's ring. Calls pile up over successive renders until they are taken, and
// taking them empties the recorder. Other tests skip the calls and read the sketch's own
// rectangles: content bounds, trace extent and update region. Those tests empty the update region
// just before the step they measure, because building objects may already have grown it.
constexpr INT_Rect kEverywhere = {-1000, -1000, 1000, 1000};

// The calls as "renderer:index" of each object in the list given.
std::vector<std::string> Named(const std::vector<RenderedCall>& calls, const std::vector<GObj>& objects) {
  std::vector<std::string> out;
  for (const RenderedCall& c : calls) {
    std::string name = c.renderer + ":";
    // An object missing from the list adds no digit, so its call stays in the result as "point:"
    // and fails the comparison instead of vanishing.
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i] == c.gobj) name += std::to_string(i);
    out.push_back(name);
  }
  return out;
}

class SketchRenderTest : public KindsTest {
 protected:
  void Render(const INT_Rect& rect = kEverywhere, int32_t mode = kRenderMode_Screen) {
    Sketch_RenderRect(&window, &rect, mode, nullptr);
  }
  // Deselects first, so that no selected object is disposed while it is still in the selection.
  void Dispose(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (GObj g : objects) GObj_dispose(g, 1, 1);
  }

  ProcOverrides overrides;  // outlives the sketch, so that objects leave the layers they joined
  RenderRecorder recorder;
  OS_DrawingWindow window;
};

TEST_F(SketchRenderTest, EachLayerDrawsItsSelectionMarksByItsSemantics) {
  for (int32_t layer = 1; layer <= 11; ++layer) {
    // The layer must be set before the points are made, since an object joins its layer on
    // creation.
    overrides.Kind(PointKind).drawingLayer = layer;
    const GObj a = PointAt(10, 10), b = PointAt(20, 20);
    // Points in the straights' layer are a warning.
    if (layer == GObjKind_Row(StraightKind).drawingLayer) {
      // The warning has to appear for this one layer, and taking it here clears it from the
      // reports.
      EXPECT_FALSE(TestReports_TakeAssertions().empty());
    }
    Select(a);
    // The expected order comes from the ring itself, so the test does not depend on where a new
    // object is inserted.
    const std::vector<GObj> ring = TestLayerRing(layer);
    ASSERT_EQ(ring.size(), 2u);
    std::vector<std::string> body;
    // With the instead semantics the selected point is left out of the body and only its mark
    // stands for it. For a selected that gives "point:1", "pointSelection:0".
    for (GObj g : ring)
      if (g == b || Sketch_LayerSelectionSemantics(layer) != kSelSemantics_MarksInstead)
        body.push_back(std::string("point:") + (g == a ? "0" : "1"));

    std::vector<std::string> expected;
    switch (Sketch_LayerSelectionSemantics(layer)) {
      case kSelSemantics_MarksFirst:
        expected = {"pointSelection:0"};
        expected.insert(expected.end(), body.begin(), body.end());
        break;
      // Both remaining semantics end with the mark. They differ only in whether the body above
      // still holds the selected point.
      default:
        expected = body;
        expected.push_back("pointSelection:0");
        break;
    }
    Render();
    EXPECT_EQ(Named(recorder.Take(), {a, b}), expected) << "layer " << layer;
    // Points left over from this layer would add calls to the next round, whose expected list
    // knows only its own two.
    Dispose({a, b});
  }
}

TEST_F(SketchRenderTest, LayersAreDrawnBottomUpAndLayerZeroNever) {
  overrides.Kind(CircleKind).drawingLayer = 0;
  const GObj point = PointAt(10, 10);                       // layer 11
  const GObj segment = Build(Segment_C, {point, PointAt(40, 40)});  // layer 5
  const GObj hidden = CircleAt(20, 20, 5);                  // layer 0 is never drawn
  Render();
  const std::vector<RenderedCall> calls = recorder.Take();
  // Two points and the segment make three calls; the circle would be the fourth.
  ASSERT_EQ(calls.size(), 3u);
  // The segment comes first although its first endpoint was created before it, so the layer
  // decides and not the age of the object.
  EXPECT_EQ(calls[0].gobj, segment);
  EXPECT_NE(calls[1].gobj, hidden);
  EXPECT_NE(calls[2].gobj, hidden);
}

TEST_F(SketchRenderTest, ATwiceDeferredLayerDrawsTheThirdAtOnceAndTheOthersLastFirst) {
  const GObj p0 = PointAt(10, 10), p1 = PointAt(11, 11), p2 = PointAt(12, 12), plain = PointAt(13, 13);
  for (GObj g : {p0, p1, p2}) GObj_Deref(g)->appearance |= kGObjAppearance_DrawnLast;
  const std::vector<GObj> ring = TestLayerRing(11);
  std::vector<GObj> deferredInRingOrder;
  std::vector<std::string> expected;
  for (GObj g : ring) {
    if (g == plain) {
      expected.push_back("point:3");
    } else if (deferredInRingOrder.size() < 2) {
      // Only two objects can wait in a layer. If the ring ran p0, p1, p2, plain, then p0 and p1
      // would wait, p2 and plain would be drawn at once, and the result would be 2, 3, 1, 0.
      deferredInRingOrder.push_back(g);
    } else {
      expected.push_back("point:" + std::to_string(g == p0 ? 0 : g == p1 ? 1 : 2));
    }
  }
  for (auto it = deferredInRingOrder.rbegin(); it != deferredInRingOrder.rend(); ++it)
    expected.push_back("point:" + std::to_string(*it == p0 ? 0 : *it == p1 ? 1 : 2));
  Render();
  EXPECT_EQ(Named(recorder.Take(), {p0, p1, p2, plain}), expected);
}

TEST_F(SketchRenderTest, OnlyObjectsMeetingTheGrownRectangleAreDrawnButAllCountInTheContentBounds) {
  gMaxStyleExtent = 3;
  const GObj near = PointAt(10, 10), far = PointAt(500, 400);
  const GObj hiddenPoint = PointAt(-300, -300);
  GObj_alterVisibility(hiddenPoint, 1, 0);
  Render(INT_Rect{13, 13, 20, 20});  // grown by 3, it touches (10, 10)
  const std::vector<RenderedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].gobj, near);
  // The far point widens the bounds although it was not drawn, while the hidden one at (-300,
  // -300) does not count.
  const INT_Rect bounds{10, 10, 500, 400};
  EXPECT_TRUE(EqualRect_UTIL(&sketch->contentBounds, &bounds));
  EXPECT_TRUE(EmptyRect_UTIL(&sketch->currentRenderRect)) << "the render rectangle is restored";
  (void)far;

  // An empty rectangle draws nothing and says nothing about the content bounds.
  Render(kEmptyRect);
  EXPECT_TRUE(recorder.Take().empty());
  EXPECT_TRUE(EqualRect_UTIL(&sketch->contentBounds, &bounds));
}

TEST_F(SketchRenderTest, AMovingTracedObjectLeavesATraceAndTheFirstTraceMarksTheTraceCommands) {
  gMaxStyleExtent = 3;
  gFrontmostSketch = sketch;
  gSketchIsFrontmost = 1;
  // Clears the stale marks left by the setup, so that the mark checked below comes from the trace.
  UIC_UpdateStaleCommands();
  const GObj p = PointAt(50, 60);
  GObj_Deref(p)->traced = 1;
  Render();
  EXPECT_TRUE(EmptyRect_UTIL(&sketch->traceExtent)) << "a traced object at rest leaves no trace";
  // A nonzero motion state counts as moving. Together with the traced flag it makes the next
  // render leave a trace.
  GObj_Deref(p)->motionState = 4;
  Render();
  // The point's bounds grown by the style extent of 3: 50 - 3 = 47 to 53 across, 60 - 3 = 57 to 63
  // down.
  const INT_Rect trace{47, 57, 53, 63};
  EXPECT_TRUE(EqualRect_UTIL(&sketch->traceExtent, &trace));
  EXPECT_TRUE(UIC_IsFamilyStale(13));
  // One call from each of the two renders, as nothing was taken between them.
  EXPECT_EQ(recorder.Take().size(), 2u) << "the live drawing goes on as well";
  GObj_Deref(p)->motionState = 0;

  // The right edge at 52 cuts through the trace, which reaches 53, so clipping shows in the
  // result.
  sketch->header.windowFrame = INT_Rect{0, 0, 52, 100};
  SetEmptyRect_UTIL(&sketch->updateRegion);
  UIC_UpdateStaleCommands();
  Sketch_EraseTraces(sketch);
  EXPECT_TRUE(EmptyRect_UTIL(&sketch->traceExtent));
  const INT_Rect clipped{47, 57, 52, 63};
  EXPECT_TRUE(EqualRect_UTIL(&sketch->updateRegion, &clipped)) << "the trace inside the window frame is redrawn";
  EXPECT_TRUE(UIC_IsFamilyStale(13));
}

TEST_F(SketchRenderTest, TheAlternateModeDrawsTraceableObjectsAsTracesAndNothingElse) {
  // With no style extent the trace is exactly the point's own bounds, a rectangle of zero size
  // that still counts as a trace.
  gMaxStyleExtent = 0;
  overrides.Kind(CircleKind).GetFormattingAbilities = nullptr;  // circles become untraceable
  const GObj p = PointAt(5, 5);
  CircleAt(100, 100, 10);
  // The setter returns the mode it replaces: 0 here, and 1 when the mode is switched back.
  EXPECT_EQ(Sketch_SetAlternateRenderMode(1), 0);
  Render();
  EXPECT_EQ(Sketch_SetAlternateRenderMode(0), 1);
  EXPECT_TRUE(recorder.Take().empty());
  // A trace of the circle would have stretched this rectangle out to about 110.
  const INT_Rect trace{5, 5, 5, 5};
  EXPECT_TRUE(EqualRect_UTIL(&sketch->traceExtent, &trace)) << "only the point was drawn as a trace";
  (void)p;
}

TEST_F(SketchRenderTest, OutputDrawsEveryObjectAndExportOnlyTheSelection) {
  const GObj a = PointAt(10, 10), b = PointAt(20, 20);
  const GObj c = CircleAt(50, 50, 10);
  Select(b);
  Render(kEverywhere, kRenderMode_Output);
  EXPECT_EQ(recorder.Take().size(), 3u) << "through the core render procedures, no selection marks";
  Render(kEverywhere, kRenderMode_Export);
  // Comparing the whole list also shows that the selected point is exported without a selection
  // mark.
  EXPECT_EQ(Named(recorder.Take(), {a, b, c}), std::vector<std::string>{"point:1"});
}

TEST_F(SketchRenderTest, GrowingByTheMarginStopsAtTheCoordinateLimits) {
  struct Case {
    INT_Rect in, out;
  };
  // A side that would pass the 16-bit range is left where it is, not moved to the limit. In the
  // second case -32766 - 3 would be -32769, so the left side stays at -32766, while the top still
  // goes from -32765 to -32768.
  const Case cases[] = {
      {{0, 0, 10, 10}, {-3, -3, 13, 13}},
      {{-32766, -32765, 32764, 32765}, {-32766, -32768, 32767, 32765}},
      {{-32768, 100, 32767, 200}, {-32768, 97, 32767, 203}},
  };
  for (const Case& c : cases) {
    INT_Rect r = c.in;
    Sketch_GrowRectByMargin(&r, 3);
    EXPECT_TRUE(EqualRect_UTIL(&r, &c.out)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(SketchRenderTest, ContentBoundsClipOnlyHugeSamplersToTheWindowFrame) {
  gPrefs.screenResolution = 96;
  sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
  const GObj sampler = FreeObject(SamplerKind, Object_Genus);
  GObj_Deref(sampler)->bounds = INT_Rect{-100, 10, 860, 20};  // 10 inches wide
  GObj_Deref(sampler)->secondBounds = GObj_Deref(sampler)->bounds;
  INT_Rect bounds;
  // The third argument asks for the clipping. The sampler spans 960 pixels, 10 inches at 96 per
  // inch, and is cut to the frame's 0 to 400; the call below passes 0 and gets the full width.
  Sketch_ComputeContentBounds(0, 1, 1, &bounds);
  const INT_Rect clipped{0, 10, 400, 20};
  EXPECT_TRUE(EqualRect_UTIL(&bounds, &clipped));
  Sketch_ComputeContentBounds(0, 1, 0, &bounds);
  const INT_Rect whole{-100, 10, 860, 20};
  EXPECT_TRUE(EqualRect_UTIL(&bounds, &whole));

  // It still sticks out of the 400 pixel frame, yet it is not clipped, so the size decides and not
  // the overhang.
  GObj_Deref(sampler)->bounds = INT_Rect{0, 10, 600, 20};  // 6.25 inches: not huge
  GObj_Deref(sampler)->secondBounds = GObj_Deref(sampler)->bounds;
  Sketch_GetSelectionBounds(&bounds, 1, 1);
  EXPECT_TRUE(EmptyRect_UTIL(&bounds)) << "nothing is selected";
  Select(sampler);
  Sketch_GetSelectionBounds(&bounds, 1, 1);
  const INT_Rect small{0, 10, 600, 20};
  EXPECT_TRUE(EqualRect_UTIL(&bounds, &small));
}

TEST_F(SketchRenderTest, InvalidationGrowsTheRegionSideBySideAndIgnoresHiddenObjects) {
  SetEmptyRect_UTIL(&sketch->updateRegion);
  const GObj p = PointAt(30, 40);
  GObj_alterVisibility(p, 1, 0);
  // Creating and hiding the point may have invalidated its area, so the region is emptied again
  // before the call under test.
  SetEmptyRect_UTIL(&sketch->updateRegion);
  Sketch_InvalidateGObj(p);
  EXPECT_TRUE(EmptyRect_UTIL(&sketch->updateRegion));
  Sketch_InvalidateRect(&kEmptyRect);
  EXPECT_TRUE(EmptyRect_UTIL(&sketch->updateRegion));
  // A null rectangle stands for the whole plane, unlike an empty one, which adds nothing.
  Sketch_InvalidateRect(nullptr);
  const INT_Rect whole{-20000, -20000, 20000, 20000};
  EXPECT_TRUE(EqualRect_UTIL(&sketch->updateRegion, &whole));
}

TEST_F(SketchRenderTest, RecomputingTheWholeSketchInvalidatesOldAndNewBounds) {
  const GObj p = PointAt(10, 10);
  const GObj q = PointAt(90, 90);
  const GObj m = Build(Segment_C, {p, q});
  GObj_Deref(m)->bounds = INT_Rect{-5, -5, -5, -5};  // stale bounds from before a move
  SetEmptyRect_UTIL(&sketch->updateRegion);
  // With 0 only the recomputed bounds are invalidated, so the stale corner at -5 stays out of the
  // region.
  Sketch_ReconstrainAndRedrawAll(0);
  const INT_Rect fresh{10, 10, 90, 90};
  EXPECT_TRUE(EqualRect_UTIL(&sketch->updateRegion, &fresh));
  // The first pass replaced the stale bounds, so they are planted again for the second.
  GObj_Deref(m)->bounds = INT_Rect{-5, -5, -5, -5};
  SetEmptyRect_UTIL(&sketch->updateRegion);
  // With 1 the old bounds join the new ones, and the region reaches from -5 to 90.
  Sketch_ReconstrainAndRedrawAll(1);
  const INT_Rect both{-5, -5, 90, 90};
  EXPECT_TRUE(EqualRect_UTIL(&sketch->updateRegion, &both));
}

}  // namespace
