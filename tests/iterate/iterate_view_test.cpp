// Iterated images in a sketch view: the orbit's points are drawn where the run left them,
// and the final-iteration display keeps only the last one.
#include <gtest/gtest.h>

#include <QStyle>
#include <QTest>

#include <memory>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "iterate/iterate_map.h"
#include "iterate/iterate_run.h"
#include "porvane/kind_renderers.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "shell/app/fgx_app.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch_update.h"
#include "support/kinds_fixture.h"
#include "support/view_document.h"

namespace {

// Draws an iterated circle in a real view and checks the pixels. SetUp puts a document and a view
// around the fixture's sketch and installs the geometry renderers, Show brings the window up, Grab
// redraws it into an image, and InkAround measures how dark a spot is. Show must come before Grab.
class IterateViewTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    for (OS_Color& color : sketch->header.prefs.colors) color = color == 0xFFFFFF ? color : 0x000000;
    // Set after the loop, which would have turned a background other than white into black.
    sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    // The view was built on the document's pointer, so it goes first. Both are reset here because
    // app_ is declared after them and would otherwise be destroyed before them.
    view.reset();
    document.reset();
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    KindsTest::TearDown();
  }
  void Show() {
    // Adding the scroll bar's width leaves 200 by 100 for the drawing itself.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->resize(200 + bar, 100 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
  }
  QImage Grab() {
    // Tests change the map's data directly, so the whole window is invalidated to force a full
    // redraw.
    Sketch_InvalidateRect(&sketch->header.windowFrame);
    document->UpdateAllViewsNow(1);
    return view->viewport()->grab().toImage();
  }
  // Takes the darkest of nine pixels, from 0 for white to 255 for black, which allows a line to be
  // one pixel off. The spot must lie at least one pixel inside the image.
  static int InkAround(const QImage& image, int x, int y) {
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) most = std::max(most, 255 - qGray(image.pixel(x + dx, y + dy)));
    return most;
  }

  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;

 private:
  CFGXApp app_;
  OS_KindRenderers previous_{};
};

TEST_F(IterateViewTest, TheOrbitIsDrawnAndTheFinalIterationKeepsOnlyTheLastCircle) {
  // p moves halfway to the anchor at every step; the circle about the midpoint through p
  // has its centre at 140, 160, 170 and its radius 40, 20, 10.
  const GObj p = PointAt(20, 50), anchor = PointAt(180, 50);
  const GObj side = Build(Segment_C, {p, anchor});
  // The segment runs along y = 50, so if visible it would put ink on the empty spot tested at
  // (120, 50).
  GObj_Deref(side)->hidden = 2;
  const GObj mid = Build(Midpoint_C, {side});
  GObj_Deref(mid)->hidden = 2;
  Build(Circle_C, {mid, p});
  int nonPoint = 0, point = 0, table = 0;
  const GObj map = iterMap_construct(TestThread({p, mid}), kNullMemRef, 1, 1, 3, 0, 0, 0, 0, 0, &nonPoint, &point,
                                     &table);
  ASSERT_NE(map, kNullMemRef);
  EXPECT_TRUE(nonPoint);
  GObj_reconstrainAndRedrawGObjAndDescendents(map);
  Show();
  const QImage orbit = Grab();
  // The tops lie at 50 minus the radius: 10, 30 and 40.
  EXPECT_GT(InkAround(orbit, 140, 10), 128) << "the first circle's top";
  EXPECT_GT(InkAround(orbit, 160, 30), 128);
  EXPECT_GT(InkAround(orbit, 170, 40), 128);
  EXPECT_LT(InkAround(orbit, 120, 50), 64) << "inside the first circle";

  Map_Data(map)->finalIterationOnly = 1;
  const QImage last = Grab();
  EXPECT_LT(InkAround(last, 140, 10), 64);
  EXPECT_LT(InkAround(last, 160, 30), 64);
  EXPECT_GT(InkAround(last, 170, 40), 128);
}

}  // namespace
