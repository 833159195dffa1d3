// Shown lengths in a sketch view draw the same pixels whether their runs are measured and
// shaped again or taken from the back end's kept widths and glyphs: texts of several fonts,
// sizes, weights, slants and colours, before and after their points move.
#include <gtest/gtest.h>

#include <QStyle>
#include <QTest>
#include <memory>
#include <vector>

#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/text_styles.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/kind_renderers.h"
#include "porvane/os/os_colors.h"
#include "port/render/geometry_renderers.h"
#include "port/text/port_mfs_backend.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/view_document.h"

namespace {

// Draws ten styled length texts in a view and checks that the pixels match with the text run
// caches off and on. The fixture holds one document and one view on the base sketch, and each
// image is taken after marking the whole drawing area for update. The cache switch lives outside
// the fixture, so teardown turns it on again whatever state the test stopped in.
constexpr int kWidth = 420;
constexpr int kHeight = 300;

class ShownValuesPixelsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    Sketch_RegisterFrontmost();
    document_ = std::make_unique<ViewDocument>(sketch);
    view_ = std::make_unique<CFGXView>(document_.get());
    document_->current = view_.get();
  }
  void TearDown() override {
    Port_MFS_Debug_UseRunCaches(true);
    // The view holds a raw pointer to the document, so it is destroyed first.
    view_.reset();
    document_.reset();
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  void Show() {
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_.get());
    view_->resize(kWidth + bar, kHeight + bar);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    view_->OnInitialUpdate();
  }
  // The whole view drawn again.
  QImage Drawn() {
    sketch->updateRegion = INT_Rect{0, 0, kWidth, kHeight};
    view_->UpdateOffscreenNow(1);
    // The copy owns its pixels, so later redraws of the offscreen image leave it unchanged.
    return view_->DrawWindow().offWorld.copy();
  }

  OS_KindRenderers previous_{};
  std::unique_ptr<ViewDocument> document_;
  std::unique_ptr<CFGXView> view_;
};

// Attributes not set here stay zero from the value initialisation.
MFS_Style Style(int16_t font, int16_t size, int16_t weight, int16_t slant, OS_Color color) {
  MFS_Style s{};
  s.attr[kMFSStyle_Font] = font;
  s.attr[kMFSStyle_Size] = size;
  s.attr[kMFSStyle_Weight] = weight;
  s.attr[kMFSStyle_Slant] = slant;
  OS_SetStyleColor(color, &s);
  return s;
}

// Walks the bounds of the first image, so the second must be at least as large.
int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST_F(ShownValuesPixelsTest, LengthsDrawTheSamePixelsFromKeptRunsAsShapedAgain) {
  const GObj hub = PointAt(210, 150);
  const MFS_Style styles[] = {Style(0, 12, 0, 0, 0x000000), Style(0, 20, 2, 0, 0x2040C0), Style(3, 16, 0, 2, 0x008000),
                              Style(0, 9, 0, 0, 0x800080), Style(2, 26, 2, 2, 0x0060A0)};
  std::vector<GObj> lengths;
  for (int i = 0; i < 10; ++i) {
    // Lays the ends out in two rows of five around the hub; the integer division picks the row.
    // For i = 7 the column is 2 and the row 1, giving (190, 240).
    const GObj end = PointAt(30 + i % 5 * 80, 40 + i / 5 * 200.0);
    const GObj segment = Build(Segment_C, {hub, end});
    const GObj length = Build(LengthM_C, {segment});
    // The five styles repeat, so lengths i and i + 5 share one.
    GObj_ApplyTextStyle(length, &styles[i % 5], 0);
    // Each length by its own end, as a user would drag it there.
    INT_Rect& box = GObj_Deref(length)->bounds;
    // The offset is the wanted corner minus the present one, so the box keeps its size wherever it
    // started. For i = 7 its left becomes 170 and its top 250.
    OffsetRect_UTIL(&box, 10 + i % 5 * 80 - box.left, i < 5 ? 50 - box.top : 250 - box.top);
    GObj_constrain(length, nullptr, 0);
    lengths.push_back(length);
  }
  Show();
  for (int step = 0; step < 2; ++step) {
    // All ten segments end at the hub, so this one move changes every length, and the second pass
    // meets caches already filled by the first.
    if (step) Move(hub, 205.5, 141.25);
    // With the caches off this gives the reference image; they are then switched on and drawn
    // twice, so that the compared image can use what the draw before it stored.
    Port_MFS_Debug_UseRunCaches(false);
    const QImage plain = Drawn();
    Port_MFS_Debug_UseRunCaches(true);
    Drawn();  // keeps the runs
    const QImage kept = Drawn();
    // A non-fatal check, so a mismatch at step 0 still lets the moved sketch be compared.
    EXPECT_EQ(Differing(plain, kept), 0) << "step " << step;
  }
}

}  // namespace
