// The drawing window's frame: trace buffers composited under their layers, traced objects
// drawn into them, fading, scrolling with its exposed strips, and the view's share of a
// frame. Frames run the core's rendering walk over objects of five kinds put into drawing
// layers 1 to 5, which draw themselves as opaque squares of their bounds.
#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "port/image_window.h"
#include "port/front_end/front_end_document.h"
#include "port/render/gdiplus_session.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// The renderer is installed as a plain function and has no object to report to, so it notes each
// call here. The lists grow over several frames until a test or TearDown empties them.
std::vector<uint8_t> gAppearancesSeen;
std::vector<bool> gIntoBufferSeen;

// Stands in for the kinds' own renderers. The look and the target are noted at the moment of
// drawing, because the caller may set both for the time of the call alone.
void SquareRender(OS_DrawingWindow* window, GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  gAppearancesSeen.push_back(rec->appearance);
  gIntoBufferSeen.push_back(OS_Draw_IsDrawingIntoLayerBuffer(window));
  GdiplusSession session(window);
  const INT_Rect& b = rec->bounds;
  // Bounds name the first and last pixel centres, so half a pixel is added on each side: 10 to 29
  // fills from 9.5 to 29.5, twenty whole pixels.
  session.FillRect(b.left - 0.5, b.top - 0.5, b.right + 0.5, b.bottom + 0.5, QBrush(Win_QColorFromCOLORREF(rec->color)));
  // A renderer may change the colour word; tracing puts it back.
  if (OS_Draw_IsDrawingIntoLayerBuffer(window)) rec->color = 0x123456;
}

// What the document would do for one view: render the update region and empty it.
class OneViewDocument : public Win_FrontEndDocument {
 public:
  // Building the document does not attach it: a test sets the sketch's frontEndDocument itself,
  // which lets it check the behaviour without a document first.
  OneViewDocument(Sketch* sketch, OS_DrawingWindow* window) : sketch_(sketch), window_(window) {}
  void UpdateAllViewsNow(int32_t immediate) override {
    // The region is noted before it can be emptied, and also when nothing is drawn, so tests see
    // each hand-over.
    flushed.push_back(sketch_->updateRegion);
    if (!immediate) return;
    Win_Draw_RenderRect(window_, sketch_, sketch_->updateRegion);
    // Emptied after drawing, so the next region starts afresh and does not grow from what is
    // already on the window.
    SetEmptyRect_UTIL(&sketch_->updateRegion);
  }
  void FadeAllOverlays() override {
    ++fades;
    Win_Draw_FadeOverlays(window_, sketch_);
  }
  bool UpdateSketchVisibleRect() override { return visible; }
  void SyncViewDrawContexts() override { OS_Draw_ClearLayerBuffers(window_); }
  void UpdateViewColors() override {
    OS_ComputeViewColors(sketch_, window_);
    ++colorUpdates;
  }
  bool RedrawPending() const override { return false; }
  int32_t LastDrawnFrame() const override { return 0; }

  std::vector<INT_Rect> flushed;
  int fades = 0;
  int colorUpdates = 0;
  bool visible = true;

 private:
  Sketch* sketch_;
  OS_DrawingWindow* window_;
};

class DrawingWindowTest : public SketchTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the lines below already write to its sketch.
    SketchTest::SetUp();
    // Kinds 1 to 5 are tied to the drawing layer of the same number, so the layer passed to Square
    // also chooses the kind.
    for (int32_t layer = 1; layer <= kSquareLayers; ++layer) {
      overrides_.Kind(layer).drawingLayer = layer;
      overrides_.Kind(layer).render = SquareRender;
      overrides_.Kind(layer).postAllocInit = nullptr;  // a square needs no kind data of its own
      overrides_.Kind(layer).preDispose = nullptr;
    }
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
    sketch->header.prefs.colors[kSketchColorSlot_Selection] = kBlue;
    // Follows the two colour preferences because it works out the window's colours from them.
    OS_ComputeViewColors(sketch, &window);
    for (int32_t slot = 0; slot < kLayerSlotCount; ++slot) window.layers[slot].pixels = &holders[slot];
    // Starts with nothing waiting to be drawn, so a region seen later comes from the test itself.
    SetEmptyRect_UTIL(&sketch->updateRegion);
  }
  void TearDown() override {
    // The objects go while the replaced kind table is still in force, since the overrides are
    // undone only when the fixture is destroyed.
    Clear();
    gAppearancesSeen.clear();
    gIntoBufferSeen.clear();
    // The documents are locals of the tests, so the sketch must not carry a pointer to one into
    // its own tear-down.
    sketch->frontEndDocument = nullptr;
    SketchTest::TearDown();
  }

  // A square of the colour in the drawing layer (1 to 5); a traced one is moving, so that it
  // leaves a trace.
  GObj Square(int16_t left, int16_t top, int16_t right, int16_t bottom, OS_Color color, int32_t traced, int32_t layer) {
    // Indexed by layer, from 1; entry 0 is a filler.
    static const int32_t kGenera[kSquareLayers + 1] = {0, Point_Genus, Segment_Genus, Circle_Genus, Polygon_Genus,
                                                      CircleInt_Genus};
    GObjAllocSpec spec{};
    spec.relation = Free_C;
    spec.kind = layer;
    spec.genus = kGenera[layer];
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.stroke = 2;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObjRecord* rec = GObj_Deref(g);
    // The object is made without parents or position, so it is declared defined and given its
    // bounds by hand.
    rec->defined = 1;
    rec->bounds = rec->secondBounds = INT_Rect{left, top, right, bottom};
    rec->color = color;
    rec->traced = traced;
    rec->motionState = traced ? 4 : 0;
    return g;
  }
  // Takes every object out of the sketch.
  void Clear() {
    // Takes the last object until none is left, relying on the disposal to move the list's tail.
    // The motion state is reset first, so that a moving square goes like one at rest.
    while (sketch->objectListTail) {
      GObj_Deref(sketch->objectListTail)->motionState = 0;
      GObj_dispose(sketch->objectListTail, 1, 1);
    }
  }
  void RenderAll() {
    // The rectangle is far larger than the windows used here, and the frame cuts it down to the
    // client area.
    ASSERT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{-1000, -1000, 1000, 1000}));
  }
  // Counts in window pixels, which match sketch coordinates while the origin is 0.
  QRgb Pixel(int x, int y) const { return window.offWorld.pixel(x, y); }

  OS_DrawingWindow window;
  FGXPixelBuffer::PixelHolder holders[kLayerSlotCount];

 private:
  static constexpr int32_t kSquareLayers = 5;  // kind k draws in layer k
  ProcOverrides overrides_;  // outlives the sketch, so that objects leave the layers they joined
};

TEST(DirtyRectGrowthTest, TheMarginIsAddedExceptToEdgesAtTheThirtyThousandLimit) {
  struct Case {
    INT_Rect in, out;
  };
  // The margin comes to 3 + 7 = 10. An edge is judged by its value before growing, so 29999 may
  // pass the limit to 30009 while 30000 stays, and each edge is judged by itself.
  const Case cases[] = {
      {{0, 10, 100, 200}, {-10, 0, 110, 210}},
      {{-30000, -29999, 30000, 29999}, {-30000, -30009, 30000, 30009}},
      {{-32000, -30001, 29995, 32000}, {-32000, -30001, 30005, 32000}},
      {{5, -30005, 32000, 4}, {-5, -30005, 32000, 14}},
  };
  for (const Case& c : cases) {
    // Works on a copy, because the rectangle grows in place and the failure text prints the input
    // as well.
    INT_Rect r = c.in;
    Win_Draw_GrowDirtyRect(&r, 3);  // the core's margin 3, plus 7
    EXPECT_TRUE(EqualRect_UTIL(&r, &c.out)) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom
                                             << " -> " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(DrawingWindowTest, TracesLieUnderTheLiveObjectsOfTheirLayersAndOverLowerOnes) {
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 100);
  // First frame: a traced layer-1 square and a traced layer-3 square leave their traces.
  const GObj red = Square(10, 10, 29, 29, kRed, 1, 1);
  const GObj blue = Square(50, 10, 69, 29, kBlue, 1, 3);
  RenderAll();
  EXPECT_FALSE(EmptyRect_UTIL(&sketch->traceExtent));
  EXPECT_EQ(window.traceFadeCountdown, kTraceFadeSteps);
  // Two objects make four calls: each is drawn live first and then once more into its trace
  // buffer, where the 0x80 bit is set in its appearance.
  EXPECT_EQ(gAppearancesSeen, (std::vector<uint8_t>{0, 0x80, 0, 0x80})) << "traced drawing has the traced look";
  EXPECT_EQ(gIntoBufferSeen, (std::vector<bool>{false, true, false, true}));
  for (const GObj g : {red, blue}) {
    EXPECT_EQ(GObj_Deref(g)->appearance, 0);
    EXPECT_EQ(GObj_Deref(g)->color, g == red ? kRed : kBlue) << "the colour word is restored";
  }
  // Removes the objects but not their traces, which stay in the layer buffers for the next frame.
  Clear();

  // Second frame: the traced objects have gone; a layer-1 and a layer-2 object cross the traces.
  Square(20, 0, 59, 39, kGreen, 0, 1);
  Square(65, 0, 79, 39, kYellow, 0, 2);
  RenderAll();
  EXPECT_EQ(Pixel(15, 15), Rgb(kRed)) << "the layer-1 trace alone";
  EXPECT_EQ(Pixel(25, 15), Rgb(kGreen)) << "a layer-1 object over the layer-1 trace";
  EXPECT_EQ(Pixel(55, 15), Rgb(kBlue)) << "the layer-3 trace over a layer-1 object";
  EXPECT_EQ(Pixel(67, 15), Rgb(kYellow)) << "a layer-2 object over the layer-3 trace";
  EXPECT_EQ(Pixel(100, 50), Rgb(kWhite));
  EXPECT_EQ(window.api, kDrawAPI_None) << "outside a frame nothing is bound";
  EXPECT_EQ(window.binding, nullptr);
}

TEST_F(DrawingWindowTest, TheInkOverlayIsCompositedOnlyWhenAllLayersAre) {
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 100);
  Square(10, 10, 19, 19, kRed, 1, 1);
  RenderAll();  // a trace, so that the trace buffers are composited
  {
    // The painter ends with the inner scope, before the buffer is used again.
    std::unique_ptr<QPainter> ink = holders[kInkLayerSlot].CreateGraphics();
    ink->fillRect(QRect(50, 50, 10, 10), QColor(0, 0, 255));
  }
  // Painting does not mark the buffer as drawn, and unmarked pixels are not copied, so without
  // this the ink would be missing for the wrong reason.
  holders[kInkLayerSlot].AddDirtyRect(FGXPixelBuffer::Rect{50, 50, 10, 10});
  Clear();
  RenderAll();
  EXPECT_EQ(Pixel(55, 55), Rgb(kWhite));
  EXPECT_EQ(Pixel(15, 15), Rgb(kRed));

  // The frame is opened by hand here, without Win_Draw_RenderRect, so the rectangle to update has
  // to be set first. Its right and bottom edges are exclusive.
  window.updateRect = Win_Rect{0, 0, 200, 100};
  OS_Draw_BeginFrame(&window, nullptr, nullptr);
  OS_Draw_CompositeAllLayers(&window);
  EXPECT_EQ(window.compositedCount, kLayerSlotCount);
  OS_Draw_CompositeLayersBefore(&window, 1);  // everything is composited already
  OS_Draw_EndFrame(&window, nullptr);
  EXPECT_EQ(Pixel(55, 55), Rgb(kBlue));
  EXPECT_EQ(Pixel(15, 15), Rgb(kRed));
}

TEST_F(DrawingWindowTest, TracedDrawingFallsBackToALowerBufferAndWithoutBuffersDrawsNothing) {
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 100);
  FGXPixelBuffer::PixelHolder bare;  // never placed: no bitmap
  // Takes away the buffer that would have held the layer-3 trace, so the drawing has to go one
  // buffer down.
  window.layers[1].pixels = &bare;
  const GObj high = Square(50, 10, 69, 29, kBlue, 1, 3);
  OS_Draw_BeginFrame(&window, nullptr, nullptr);
  INT_Rect r = GObj_Deref(high)->bounds;
  OS_Draw_RenderGObjIntoLayer(&window, high, 3, &r);
  INT_Rect far = INT_Rect{5000, 10, 5010, 20};  // outside the buffer
  // The rectangle is changed by the call: it comes back cut to what the buffer holds, empty for
  // this one and unchanged for the square that lies inside.
  OS_Draw_RenderGObjIntoLayer(&window, high, 3, &far);
  OS_Draw_EndFrame(&window, nullptr);
  // For a 200 x 100 window at origin 0 the buffer starts at (-20, -10), so sketch point (50, 10)
  // is its pixel (70, 20).
  EXPECT_EQ(holders[0].Bitmap()->Image().pixel(50 - holders[0].GetBounds().x, 10 - holders[0].GetBounds().y),
            Rgb(kBlue))
      << "buffer 0 took the higher layer's trace";
  EXPECT_TRUE(EmptyRect_UTIL(&far)) << "the part inside the buffer is empty";
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.bottom, 29);

  // Now neither buffer has a bitmap. The countdown and the list are reset first, because the
  // drawing above may have changed them and their staying untouched is what is checked.
  window.layers[0].pixels = &bare;
  window.traceFadeCountdown = 0;
  gAppearancesSeen.clear();
  OS_Draw_BeginFrame(&window, nullptr, nullptr);
  // Reaches far outside a buffer, so any cutting would change its left edge.
  INT_Rect unchanged = INT_Rect{-3000, 10, 69, 29};
  OS_Draw_RenderGObjIntoLayer(&window, high, 1, &unchanged);
  OS_Draw_EndFrame(&window, nullptr);
  EXPECT_TRUE(gAppearancesSeen.empty()) << "nothing was drawn";
  EXPECT_EQ(unchanged.left, -3000);
  EXPECT_EQ(window.traceFadeCountdown, 0);
}

TEST_F(DrawingWindowTest, AFrameRedrawsOnlyItsRectangleAndClearsIntoTheBackground) {
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 100);
  // Black is neither the object's colour nor the background's, so a pixel that is still black was
  // not touched by the frame.
  window.offWorld.fill(Qt::black);
  Square(-500, -500, 500, 500, kGreen, 0, 4);
  ASSERT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{10, 20, 29, 39}));
  EXPECT_EQ(Pixel(10, 20), Rgb(kGreen));
  EXPECT_EQ(Pixel(29, 39), Rgb(kGreen));
  EXPECT_EQ(Pixel(30, 39), qRgb(0, 0, 0)) << "clipped to the frame";
  EXPECT_EQ(Pixel(9, 20), qRgb(0, 0, 0));
  // The rectangle passed in includes its last pixel, 29, while the window's update rectangle is
  // exclusive and so ends at 30.
  EXPECT_EQ(window.updateRect.right, 30);
  // One client area is added on each side of the 200 x 100 window, so the clip runs from -200
  // across and down to 100 + 100 = 200.
  EXPECT_EQ(window.clipRect.left, -200) << "the clip rectangle covers three client areas";
  EXPECT_EQ(window.clipRect.bottom, 200);

  Clear();
  ASSERT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{10, 20, 14, 24}));
  EXPECT_EQ(Pixel(10, 20), Rgb(kWhite));
  EXPECT_FALSE(Win_Draw_RenderRect(&window, sketch, INT_Rect{300, 20, 400, 24})) << "outside the client area";

  // A window whose off-screen image was never built gives false and draws nothing.
  OS_DrawingWindow imageless;
  EXPECT_FALSE(Win_Draw_RenderRect(&imageless, sketch, INT_Rect{0, 0, 10, 10}));
}

TEST_F(DrawingWindowTest, OffscreenBuffersCoverTheVisibleAreaPlusATenthAndNeverShrink) {
  // The origin is set before the buffers are built, since their rectangle is placed around it: a
  // tenth of 400 is 40, so x runs from 100 - 40 = 60 for 400 + 80 = 480, and in height 50 - 30 =
  // 20 for 300 + 60 = 360.
  window.originX = 100;
  window.originY = 50;
  Win_Draw_RebuildOffscreenBuffers(&window, 400, 300);
  const FGXPixelBuffer::Rect b = holders[2].GetBounds();
  EXPECT_EQ(b.x, 60);
  EXPECT_EQ(b.y, 20);
  EXPECT_EQ(b.width, 480);
  EXPECT_EQ(b.height, 360);
  EXPECT_EQ(window.offWorld.size(), QSize(400, 300));

  // The smaller window would need x from 80 to 320, which lies inside the rectangle already held,
  // so the layer buffers are left as they are.
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 100);
  EXPECT_EQ(window.offWorld.size(), QSize(200, 100)) << "a new size makes a new image";
  EXPECT_EQ(holders[0].GetBounds().width, 480) << "the layer buffers keep their larger rectangle";
  EXPECT_EQ(window.worldRect.right, 200);

  EXPECT_TRUE(OS_Draw_ReleaseOffWorld(&window, false));
  // The second release finds nothing to free and says so by returning false.
  EXPECT_FALSE(OS_Draw_ReleaseOffWorld(&window, false));
  // The image is already gone at this point, which is what draws the one warning checked below.
  OS_Draw_DisposeDrawingWindow(&window);
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "OS_Draw_DisposeDrawingWindow found offWorld unallocated");
}

TEST_F(DrawingWindowTest, ScrollingRedrawsOnlyTheExposedStrips) {
  QWidget view;
  view.resize(400, 300);
  window.window = &view;
  OneViewDocument document(sketch, &window);
  sketch->frontEndDocument = &document;
  // Everything rendered is green, so green marks what was redrawn.
  Square(-30000, -30000, 30000, 30000, kGreen, 0, 4);

  // Follows the order the scrolling needs: the pixels move first, then the origin by the opposite
  // amount, and last the strips are redrawn, since these are given in sketch coordinates of the
  // new origin.
  const auto scroll = [&](int32_t dx, int32_t dy) {
    Win_Draw_RebuildOffscreenBuffers(&window, 400, 300);
    // Each pixel notes its own position, so after a move its colour tells where it came from.
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) window.offWorld.setPixel(x, y, qRgb(x % 256, y % 256, 7));
    document.flushed.clear();
    Win_Draw_MoveOffWorldPixels(&window, dx, dy);
    window.originX = static_cast<INT_Coord>(window.originX - dx);
    window.originY = static_cast<INT_Coord>(window.originY - dy);
    OS_Draw_ScrollOffWorld(sketch, &window, dx, dy);
  };
  // The ASSERT leaves just this helper; it is there to stop an index beyond the flushed list.
  const auto flushedIs = [&](size_t i, INT_Rect expected) {
    ASSERT_LT(i, document.flushed.size());
    EXPECT_TRUE(EqualRect_UTIL(&document.flushed[i], &expected))
        << i << ": " << document.flushed[i].left << "," << document.flushed[i].top << "," << document.flushed[i].right
        << "," << document.flushed[i].bottom;
  };

  scroll(10, 0);
  ASSERT_EQ(document.flushed.size(), 1u);
  // Window columns 0 to 9 are uncovered, which are sketch columns -10 to -1 at the new origin.
  flushedIs(0, INT_Rect{-10, 0, -1, 299});
  EXPECT_EQ(Pixel(9, 150), Rgb(kGreen));
  EXPECT_EQ(Pixel(10, 150), qRgb(0, 150, 7)) << "the old pixels moved right";
  // Column 399 came from 389, and 389 - 256 = 133.
  EXPECT_EQ(Pixel(399, 3), qRgb(133, 3, 7));
  // The buffers begin at -40 for this window and move by the same 10 as the origin, so a trace
  // stays at its sketch point.
  EXPECT_EQ(holders[0].GetBounds().x, -50) << "the layer buffers keep their sketch positions";

  window.originX = window.originY = 0;
  scroll(-10, -10);
  ASSERT_EQ(document.flushed.size(), 2u) << "a small diagonal flushes each strip at once";
  // The right strip takes the full height; the bottom one stops at column 399, so the corner they
  // share is not drawn twice.
  flushedIs(0, INT_Rect{400, 10, 409, 309});
  flushedIs(1, INT_Rect{10, 300, 399, 309});
  EXPECT_EQ(Pixel(395, 5), Rgb(kGreen));
  EXPECT_EQ(Pixel(5, 295), Rgb(kGreen));
  EXPECT_EQ(Pixel(5, 5), qRgb(15, 15, 7));

  window.originX = window.originY = 0;
  scroll(300, 10);
  ASSERT_EQ(document.flushed.size(), 1u) << "not a small diagonal: one flush of both strips";
  // The left strip is 300 columns wide and the top one 10 rows high. The one rectangle around both
  // is the whole window, so even the pixels that had just been moved are drawn again.
  flushedIs(0, INT_Rect{-300, -10, 99, 289});
  EXPECT_EQ(Pixel(299, 150), Rgb(kGreen));
  EXPECT_EQ(Pixel(350, 5), Rgb(kGreen));
  EXPECT_EQ(Pixel(350, 150), Rgb(kGreen)) << "one region is the strips' bounding box";
}

TEST_F(DrawingWindowTest, TracesFadeForFortyStepsAfterTheLastTracedDrawingThenClear) {
  OneViewDocument document(sketch, &window);
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 100);
  Square(10, 10, 19, 19, kRed, 1, 1);
  RenderAll();
  // With the object gone no new traced drawing can restart the countdown.
  Clear();
  const FGXPixelBuffer::Rect b = holders[0].GetBounds();
  // The buffer's corner is taken once, as fading does not move it.
  const auto traceAlpha = [&] { return qAlpha(holders[0].Bitmap()->Image().pixel(15 - b.x, 15 - b.y)); };
  ASSERT_EQ(traceAlpha(), 255);

  OS_FadeFrontViewTraces();
  EXPECT_EQ(document.fades, 0) << "a sketch without a document has no views to fade";
  sketch->frontEndDocument = &document;
  int previous = traceAlpha();
  // Runs one step short of the full number: each step must lower the opacity and none may reach
  // zero yet, which leaves the clearing to the step after the loop.
  for (int step = 1; step < kTraceFadeSteps; ++step) {
    OS_FadeFrontViewTraces();
    ASSERT_GT(traceAlpha(), 0) << step;
    ASSERT_LT(traceAlpha(), previous) << step;
    previous = traceAlpha();
  }
  EXPECT_EQ(sketch->updateRegion.left, b.x) << "each step redraws the buffers' area";
  OS_FadeFrontViewTraces();
  EXPECT_EQ(document.fades, kTraceFadeSteps);
  EXPECT_EQ(traceAlpha(), 0) << "the fortieth step clears";
  EXPECT_TRUE(FGXPixelBuffer::Rect_IsEmpty(holders[0].GetDirty()));

  // With the sketch's trace extent empty the fade returns early, so a countdown of 5 must stay 5.
  SetEmptyRect_UTIL(&sketch->traceExtent);
  window.traceFadeCountdown = 5;
  Win_Draw_FadeOverlays(&window, sketch);
  EXPECT_EQ(window.traceFadeCountdown, 5) << "no traces, no step";
}

TEST_F(DrawingWindowTest, ClearingTheBuffersStopsTheirFading) {
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 100);
  Square(10, 10, 19, 19, kRed, 1, 1);
  Square(30, 10, 39, 19, kRed, 1, 5);
  RenderAll();
  OS_Draw_ClearLayerBuffers(&window);
  EXPECT_EQ(window.traceFadeCountdown, 0);
  EXPECT_TRUE(FGXPixelBuffer::Rect_IsEmpty(holders[0].GetDirty()));
  EXPECT_TRUE(FGXPixelBuffer::Rect_IsEmpty(holders[1].GetDirty()));
  // Slot 2 gives its holder, while the index after it gives null, so a caller has to check the
  // pointer.
  EXPECT_EQ(OS_Draw_GetLayerPixels(&window, 2), &holders[2]);
  EXPECT_EQ(OS_Draw_GetLayerPixels(&window, 3), nullptr);

  // Erasing the sketch's traces clears its views' buffers through the document.
  OneViewDocument document(sketch, &window);
  sketch->frontEndDocument = &document;
  // The squares are still in the sketch, so another frame leaves new traces; the ASSERT makes sure
  // there is something to erase.
  RenderAll();
  ASSERT_FALSE(FGXPixelBuffer::Rect_IsEmpty(holders[0].GetDirty()));
  Sketch_EraseTraces(sketch);
  EXPECT_TRUE(FGXPixelBuffer::Rect_IsEmpty(holders[0].GetDirty()));
  EXPECT_TRUE(EmptyRect_UTIL(&sketch->traceExtent));
}

TEST_F(DrawingWindowTest, TheFadeIntervalFollowsTheSketchsFadeSpeed) {
  // The pairs fit (17 - speed) / 2 in whole numbers, held at 1 from below: 5 gives 6, 14 gives 1,
  // and 16 would give 0 but stays at 1.
  const std::pair<int32_t, int32_t> speedToInterval[] = {{0, 8}, {1, 8}, {5, 6}, {9, 4}, {13, 2}, {14, 1}, {16, 1}};
  for (const auto& [speed, interval] : speedToInterval) {
    sketch->header.prefs.traceFading = speed;
    EXPECT_EQ(OS_GetTraceFadeInterval(sketch), interval) << speed;
  }
}

TEST_F(DrawingWindowTest, TheDirtyRegionAndTheVisibleRectangleGoToTheSketchsDocument) {
  // The document exists but is not attached yet, so the first calls test a sketch that has none.
  OneViewDocument document(sketch, &window);
  sketch->updateRegion = INT_Rect{0, 0, 10, 10};
  OS_Draw_UpdateDirtyRect(1);
  EXPECT_EQ(sketch->updateRegion.right, 10) << "no document: the region waits for the views";
  EXPECT_FALSE(OS_Draw_SyncSketchWindowRect(sketch));

  sketch->frontEndDocument = &document;
  OS_Draw_UpdateDirtyRect(0);
  ASSERT_EQ(document.flushed.size(), 1u);
  EXPECT_EQ(sketch->updateRegion.right, 10) << "without the flag the region stays";
  // The document here does not empty the region without the flag, so the test does it. The count
  // of hand-overs staying at 1 then shows that an empty region is held back.
  SetEmptyRect_UTIL(&sketch->updateRegion);
  OS_Draw_UpdateDirtyRect(1);
  EXPECT_EQ(document.flushed.size(), 1u) << "an empty region is not handed on";
  EXPECT_TRUE(OS_Draw_SyncSketchWindowRect(sketch));
  // The answer for the visible rectangle is the document's own, so it follows this switch.
  document.visible = false;
  EXPECT_FALSE(OS_Draw_SyncSketchWindowRect(sketch));
}

TEST_F(DrawingWindowTest, ViewColoursFollowTheBackgroundsDarkness) {
  struct Case {
    OS_Color background;
    OS_Color contrast, targeting, selectionFill;
  };
  // The fill is the mean of background and selection, byte by byte and cut off: for the first row
  // 0x5F and 0 give 0x2F, 0x60 and 0 give 0x30, and 0x60 and 0xFF give 351 / 2 = 175, 0xAF. The
  // two backgrounds differ by one step of one part, which pins the limit between dark and light.
  const Case cases[] = {
      {0x5F6060, 0xFFFFFF, 0xFAFA05, 0x2F30AF},  // 96 + 96 + 95 = 287: dark
      {0x606060, 0x000000, 0x0505FA, 0x3030AF},  // 288: light
  };
  for (const Case& c : cases) {
    sketch->header.prefs.colors[kSketchColorSlot_Background] = c.background;
    sketch->header.prefs.colors[kSketchColorSlot_Selection] = 0x0000FF;
    EXPECT_EQ(OS_ComputeViewColors(sketch, &window), c.selectionFill);
    EXPECT_EQ(window.selectionFillColor, c.selectionFill);
    EXPECT_EQ(window.backgroundColor, c.background);
    EXPECT_EQ(window.contrastColor, c.contrast);
    EXPECT_EQ(window.targetingColor, c.targeting);
    EXPECT_EQ(window.selectionColor, 0x0000FFu);
  }
}

TEST_F(DrawingWindowTest, OnlyAColourPreferenceChangeRecolorsTheViews) {
  OneViewDocument document(sketch, &window);
  sketch->frontEndDocument = &document;
  // Changed behind the window's back: its contrast colour still belongs to the white background
  // from SetUp until a recolouring runs.
  sketch->header.prefs.colors[kSketchColorSlot_Background] = 0x000000;
  for (int32_t change = 0; change <= 8; ++change) OS_UpdateViewColorsAfterChange(change);
  EXPECT_EQ(document.colorUpdates, 2) << "groups 6 and 7";
  EXPECT_EQ(window.contrastColor, 0xFFFFFFu) << "a dark background now";
  sketch->frontEndDocument = nullptr;
  // Group 7 did recolour a moment ago, so it is the missing document that stops it now.
  OS_UpdateViewColorsAfterChange(7);
  EXPECT_EQ(document.colorUpdates, 2) << "a sketch without a document has no views";
}

TEST_F(DrawingWindowTest, ErasingTheBackgroundLeavesAWhiteOneAlone) {
  ImageWindow image(40, 40, 0x000000);
  // Half of the 40 x 40 image, so the right half shows whether the erasing keeps to the update
  // rectangle.
  image->updateRect = Win_Rect{0, 0, 20, 40};
  image.Begin();
  // The image starts black, so the black pixel afterwards proves that nothing was painted for a
  // white background; a caller has to provide the white ground itself.
  OS_Draw_EraseBackground(image.get(), sketch);  // white
  EXPECT_EQ(image.Pixel(5, 5), qRgb(0, 0, 0));
  sketch->header.prefs.colors[kSketchColorSlot_Background] = kYellow;
  OS_Draw_EraseBackground(image.get(), sketch);
  image.End();
  EXPECT_EQ(image.Pixel(5, 5), Rgb(kYellow));
  EXPECT_EQ(image.Pixel(19, 39), Rgb(kYellow));
  EXPECT_EQ(image.Pixel(20, 5), qRgb(0, 0, 0));
}

}  // namespace
