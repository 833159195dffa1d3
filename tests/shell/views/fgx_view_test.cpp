// The sketch view: device pixels to sketch coordinates by the 30000 rule, the scroll bars'
// codes and their growing ranges, the off-screen image and the paint copy, the window
// rectangle written only by the current view, and the mouse, wheel, keys, input method and
// cursors as the core receives them. Windows run under the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "drag/user_drag.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/text_styles.h"
#include "gobjdefs/point_kind.h"
#include "porvane/interactions.h"
#include "porvane/jobs.h"
#include "porvane/kind_renderers.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_mouse.h"
#include "porvane/os_services.h"
#include "port/render/geometry_renderers.h"
#include "port/input/os_cursors.h"
#include "scripts/arrow_tool.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/views/fgx_view.h"
#include "gobjdefs/meta_text.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_render.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"
#include "support/view_document.h"
#include "ui/inline_edit_tracker.h"

namespace {

// The scroll and frame numbers below depend on this size. With a document ending at 400, for
// example, the last position that still shows a full page is 400 - 200 = 200.
constexpr int kClientWidth = 200;
constexpr int kClientHeight = 150;

// One call from the view into the core's mouse entries, with the position packed as the core
// receives it. The defaulted comparison lets whole sequences be checked at once.
struct MouseCall {
  char entry;  // 'a' at, 'd' down, 'u' up, 'c' double click
  uint16_t modifiers;
  uint32_t point;
  bool operator==(const MouseCall&) const = default;
};
// The recording entries are plain functions with no pointer to the fixture, so they share this
// list. TearDown empties it, and tests clear it between steps.
std::vector<MouseCall> gCalls;

void RecordAt(uint16_t m, uint32_t p) { gCalls.push_back({'a', m, p}); }
void RecordDown(uint16_t m, uint32_t p) { gCalls.push_back({'d', m, p}); }
void RecordUp(uint16_t m, uint32_t p) { gCalls.push_back({'u', m, p}); }
void RecordDoubleClick(uint16_t m, uint32_t p) { gCalls.push_back({'c', m, p}); }

uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }

// Takes the recorded assertions out of the list and returns their texts, so a second call reports
// only what was raised in between.
std::vector<std::string> TakeWarnings() {
  std::vector<std::string> out;
  for (const RecordedAssertion& a : TestReports_TakeAssertions()) out.push_back(a.message);
  return out;
}

// The fixture builds the view but does not show it, which lets a test first set the document's
// bounds, the current view or the stored window rectangle. Show then gives the first update.
class ViewTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // The margin added around an update region depends on this value, so it is fixed to keep the
    // expected rectangles exact.
    gMaxStyleExtent = 3;
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
  }
  void TearDown() override {
    // The recording entries go first, so that nothing done below is written to the list. Tracking,
    // a running drag and queued interactions are then finished while the view and the sketch they
    // may refer to still exist.
    Win_SetSketchMouseEntries(nullptr);
    gCalls.clear();
    SketchAbortCurrentMouseTracking();
    if (gDrag.active) Motion_terminateDrag();
    Porvane_FlushInteractions();
    view.reset();
    document.reset();
    KindsTest::TearDown();
  }
  // Shows the view with a client area of the size and gives it its first update.
  void Show(int width = kClientWidth, int height = kClientHeight) {
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->resize(width + bar, height + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The tests use exact client pixels, so a style or platform that yields another size stops
    // here and not in a confusing later check. The first update comes after this, when the size is
    // settled.
    ASSERT_EQ(view->viewport()->size(), QSize(width, height));
    view->OnInitialUpdate();
  }
  OS_DrawingWindow& Window() { return view->DrawWindow(); }
  void Record() {
    const Win_SketchMouseEntries entries{RecordAt, RecordDown, RecordUp, RecordDoubleClick};
    Win_SetSketchMouseEntries(&entries);
  }

  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
};

TEST_F(ViewTest, DevicePixelsAndSketchCoordinatesConvertByTheRoundingRule) {
  struct Case {
    INT_Coord originX, originY;
    double scale;
    int32_t deviceX, deviceY;
    INT_Coord sketchX, sketchY;
  };
  const Case cases[] = {
      {100, 50, 1.0, 0, 0, 100, 50},
      {0, 0, 1.0, 35000, -40000, 30000, -30000},
      {0, 0, 1.5, 4, 3, 3, 2},  // 2.67 rounds up, 2 is exact
      {0, 0, 0.0, 0, 5, 0, 30000},  // no scale yet: 0 / 0 gives 0, 5 / 0 the limit
  };
  // The rule is the origin plus the device value divided by the scale, rounded and held within
  // -30000 to 30000. So 4 / 1.5 = 2.67 becomes 3, and 35000 becomes 30000.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.originX << " scale " << c.scale << " device " << c.deviceX);
    Window().originX = c.originX;
    Window().originY = c.originY;
    view->m_scaleX = view->m_scaleY = c.scale;
    EXPECT_EQ(view->DeviceToSketchPoint(c.deviceX, c.deviceY), P(c.sketchX, c.sketchY));
    // The rectangle has both corners on the same point, so its left must follow the rule for x and
    // its bottom the rule for y.
    const INT_Rect r = view->DeviceToSketchRect(Win_Rect{c.deviceX, c.deviceY, c.deviceX, c.deviceY});
    EXPECT_EQ(r.left, c.sketchX);
    EXPECT_EQ(r.bottom, c.sketchY);
  }
  Window().originX = 100;
  Window().originY = 50;
  view->m_scaleX = view->m_scaleY = 1.0;
  const Win_Point back = view->SketchToDevicePoint(P(100, 50));
  EXPECT_EQ(back.x, 0);
  EXPECT_EQ(back.y, 0);
  // The way back is limited too. With the origin at 100 both ends still lie beyond the range and
  // come out as the limits.
  const Win_Rect far = view->SketchToDeviceRect(INT_Rect{-31000, 0, 32000, 10});
  EXPECT_EQ(far.left, -30000);
  EXPECT_EQ(far.right, 30000);
}

TEST_F(ViewTest, TheUpdateRegionGrownByTheMarginAndCutToTheClientAreaIsRenderedAndPainted) {
  Show();
  OS_Draw_UpdateDirtyRect(1);  // the first update's whole page
  // Starting from an empty pending rectangle matters, since the first update leaves the whole page
  // waiting and would hide the small region tested next.
  ASSERT_TRUE(EmptyRect_UTIL(&view->PendingRect()));
  sketch->updateRegion = INT_Rect{20, 30, 40, 50};
  // With 0 the region is only collected, not rendered. It grows by 10 on each side, so 20, 30, 40,
  // 50 becomes 10, 20, 50, 60, all within the 200 x 150 client area.
  view->UpdateOffscreenNow(0);
  const INT_Rect& pending = view->PendingRect();
  EXPECT_EQ(pending.left, 10);  // 3 + 7
  EXPECT_EQ(pending.top, 20);
  EXPECT_EQ(pending.right, 50);
  EXPECT_EQ(pending.bottom, 60);

  // Beyond the client area nothing is taken; an immediate update renders and empties it.
  sketch->updateRegion = INT_Rect{500, 500, 600, 600};
  view->UpdateOffscreenNow(1);
  // The region at 500 misses the client area even after growing, so the call returns without
  // rendering, although it asked for an immediate update. What was pending from the step before is
  // still there.
  EXPECT_FALSE(EmptyRect_UTIL(&view->PendingRect()));
  sketch->updateRegion = INT_Rect{0, 0, 10, 10};
  view->UpdateOffscreenNow(1);
  // The region at the corner grows to -10 and is cut to 0, so it does reach the client area. Now
  // the older pending part is rendered with it and the rectangle empties.
  EXPECT_TRUE(EmptyRect_UTIL(&view->PendingRect()));
  EXPECT_FALSE(document->redrawPending);
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Frame #\d+ - +\d+\.\d{3} FPS; +\d+\.\d% Draw: GDI\+$)"))
                  .match(view->property("frameStatistics").toString())
                  .hasMatch())
      << view->property("frameStatistics").toString().toStdString();
}

TEST_F(ViewTest, APaintRectangleGrownByOneIsCopiedUnlessItHasNeitherWidthNorHeight) {
  Show();
  // The off-screen image is made red and the target white, so each red pixel on the target was
  // copied.
  Window().offWorld.fill(Qt::red);
  struct Case {
    Win_Rect paint;
    bool copied;
  };
  // The first rectangle has no width but a height of 5. Grown by one it covers x 9 to 11 and y 9
  // to 16, with right and bottom excluded, so (9, 9) and (10, 15) are copied while (11, 12) and
  // (9, 16) are not. The second has neither and is dropped before it grows.
  const Case cases[] = {{{10, 10, 10, 15}, true}, {{10, 10, 10, 10}, false}};
  for (const Case& c : cases) {
    QImage screen(50, 50, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
      QPainter painter(&screen);
      view->BlitOffscreenToScreen(&painter, c.paint);
    }
    EXPECT_EQ(screen.pixel(9, 9) == qRgb(255, 0, 0), c.copied);
    EXPECT_EQ(screen.pixel(10, 15) == qRgb(255, 0, 0), c.copied);
    EXPECT_EQ(screen.pixel(11, 12), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(9, 16), qRgb(255, 255, 255));
    // An image is not the window: that is a print, and says so.
    EXPECT_EQ(TakeWarnings().size(), c.copied ? 1u : 0u);
  }
}

TEST_F(ViewTest, ScrollCodesMoveTheOriginAndTheRangeCoversThePositionAndThePage) {
  document->docRect[0] = -50;
  document->docRect[2] = 400;
  Show();
  struct Case {
    int32_t code, thumb;
    int32_t origin;  // from 100
    int32_t nMax;    // afterwards
  };
  // Each case starts at 100 in a document from -50 to 400 with a page of 200. A line is 8 pixels;
  // page steps and the tracked thumb stop at -50 and 200. Going to the right end puts the origin
  // at 400 itself, so the range has to grow to 400 + 200 = 600. The thumb's final position and the
  // end of scrolling move nothing.
  const Case cases[] = {
      {kSB_LINELEFT, 0, 92, 400},       {kSB_LINERIGHT, 0, 108, 400},   {kSB_PAGELEFT, 0, -50, 400},
      {kSB_PAGERIGHT, 0, 200, 400},     {kSB_THUMBTRACK, 150, 150, 400}, {kSB_THUMBTRACK, 999, 200, 400},
      {kSB_LEFT, 0, -50, 400},          {kSB_RIGHT, 0, 400, 600},       {kSB_THUMBPOSITION, 7, 100, 400},
      {kSB_ENDSCROLL, 0, 100, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " thumb " << c.thumb);
    // A case can leave a range wider than the document, as the step to the right end does with
    // 600. One move brings the position back, and the range follows on the second.
    view->OnHScroll(kSB_THUMBTRACK, 100);
    view->OnHScroll(kSB_THUMBTRACK, 100);  // the range shrinks back to the extent
    ASSERT_EQ(Window().originX, 100);
    view->OnHScroll(c.code, c.thumb);
    EXPECT_EQ(Window().originX, c.origin);
    EXPECT_EQ(view->ScrollInfo(Qt::Horizontal).nMax, c.nMax);
    EXPECT_EQ(view->horizontalScrollBar()->value(), c.origin) << "the bar shows the view's position";
  }
  EXPECT_TRUE(TakeWarnings().empty());
}

TEST_F(ViewTest, ALineStepAtTheEndWidensTheRangeAndOnlyTheVerticalEndScrollResynchronises) {
  // Only the document's current view writes the window rectangle, and this test reads that
  // rectangle after the step.
  document->current = view.get();
  Show();
  const Win_ScrollInfo h = view->ScrollInfo(Qt::Horizontal);
  // The step below must start with position plus page already at the maximum; otherwise 8 pixels
  // would fit in the old range and nothing would have to widen.
  ASSERT_EQ(h.nPos + h.nPage, h.nMax) << "at the end already";
  view->OnHScroll(kSB_LINERIGHT, 0);
  EXPECT_EQ(Window().originX, 8);
  EXPECT_EQ(view->ScrollInfo(Qt::Horizontal).nMax, h.nMax + 8);
  EXPECT_EQ(sketch->header.windowFrame.left, 8);
  EXPECT_EQ(sketch->header.windowFrame.right, 8 + kClientWidth);

  // A new extent reaches the bars only when something re-synchronises them.
  document->docRect[2] = 1000;
  document->docRect[3] = 900;
  view->OnHScroll(kSB_ENDSCROLL, 0);
  EXPECT_EQ(view->ScrollInfo(Qt::Horizontal).nMax, h.nMax + 8);
  view->OnVScroll(kSB_ENDSCROLL, 0);
  // The vertical end of scrolling refreshes both bars from the document's bounds, the horizontal
  // one included, and leaves the origin where it was.
  EXPECT_EQ(view->ScrollInfo(Qt::Horizontal).nMax, 1000);
  EXPECT_EQ(view->ScrollInfo(Qt::Vertical).nMax, 900);
  EXPECT_EQ(Window().originX, 8);
  EXPECT_EQ(Window().originY, 0);
  EXPECT_TRUE(TakeWarnings().empty());
}

TEST_F(ViewTest, AResizeReplacesTheImageAndTheLayerBuffersNeverShrink) {
  Show(300, 200);
  EXPECT_EQ(Window().offWorld.size(), QSize(300, 200));
  const FGXPixelBuffer::Rect large = OS_Draw_GetLayerPixels(&Window(), 0)->GetBounds();
  // The layer buffers reach 30 pixels beyond the client area on each side, hence the start at -30
  // and the width of 300 + 2 * 30 = 360.
  EXPECT_EQ(large.x, -30);
  EXPECT_EQ(large.width, 360);
  const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
  view->resize(120 + bar, 80 + bar);
  // The resize reaches the view as an event, so it has to be delivered before the new image can be
  // checked.
  QApplication::processEvents();
  EXPECT_EQ(Window().offWorld.size(), QSize(120, 80));
  for (int32_t slot = 0; slot < kLayerSlotCount; ++slot) {
    const FGXPixelBuffer::Rect b = OS_Draw_GetLayerPixels(&Window(), slot)->GetBounds();
    EXPECT_EQ(b.width, large.width);
    EXPECT_EQ(b.height, large.height);
  }
}

TEST_F(ViewTest, AViewThatIsNotCurrentNeverWritesTheWindowRectangle) {
  // A second view on the same document is made the current one. It is a local object, so the
  // document's pointer is moved away from it before the test ends.
  CFGXView other(document.get());
  document->current = &other;
  Show();
  sketch->header.windowFrame = INT_Rect{1, 2, 3, 4};
  // The scroll still moves this view's own origin by 8; only the sketch's stored rectangle stays
  // as it is. That is why the rectangle jumps to 8 once the view becomes current.
  view->OnHScroll(kSB_LINERIGHT, 0);
  view->ResyncScrollSizes();
  EXPECT_FALSE(view->UpdateSketchVisibleRect());
  EXPECT_EQ(sketch->header.windowFrame.left, 1);
  EXPECT_EQ(sketch->header.windowFrame.bottom, 4);

  document->current = view.get();
  EXPECT_TRUE(view->UpdateSketchVisibleRect());
  EXPECT_EQ(sketch->header.windowFrame.left, 8);
  EXPECT_EQ(sketch->header.windowFrame.right, 8 + kClientWidth);
}

// This fixture sends mouse events through the view into the core itself instead of recording them.
// It fixes what a drag depends on: the tool, the drag mode, magnetism and the clock, which the
// tests move forward themselves.
class ViewDragTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // Every colour except white becomes black and the background white, so that drawing can be
    // measured simply as darkness.
    for (OS_Color& color : sketch->header.prefs.colors) color = color == 0xFFFFFF ? color : 0x000000;
    sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    gCurrentToolKind = kTool_ArrowTranslate;
    Tool_SetArrowDragMode(0);
    // The drag record is global, so it starts empty here and nothing from an earlier test can take
    // part.
    gDrag = UserDrag{};
    app_.m_bDefaultMenuBuilt = 1;  // the idle pump runs the core
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    ViewTest::TearDown();
  }
  // Returns the darkest value in a 3 x 3 block, 0 for white up to 255 for black, so a mark
  // smoothed or shifted by one pixel is still found. The point must be at least one pixel inside
  // the image.
  static int InkAround(const QImage& image, int x, int y) {
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) most = std::max(most, 255 - qGray(image.pixel(x + dx, y + dy)));
    return most;
  }

  FakeClock clock;

 private:
  CFGXApp app_;
  OS_KindRenderers previous_{};
};

TEST_F(ViewDragTest, PressMoveAndReleaseWithTheArrowToolDragAPointAndItsPixelsMove) {
  const GObj point = PointAt(50, 40);
  Show();
  // The view ignores mouse moves while its window is inactive, so it has to be active before the
  // drag starts.
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  QWidget* client = view->viewport();
  EXPECT_GT(InkAround(client->grab().toImage(), 50, 40), 128);

  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
  for (int step = 1; step <= 4; ++step) {
    // The fake clock stands still unless it is moved, so each step is given its own time as in a
    // real drag.
    clock.AdvanceMilliseconds(40);
    QTest::mouseMove(client, QPoint(50 + 10 * step, 40 + 5 * step));
  }
  clock.AdvanceMilliseconds(40);
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(90, 60));
  EXPECT_FALSE(gDrag.active);
  // Four steps of 10 and 5 take the point from (50, 40) to (90, 60), and the release at the same
  // place must leave it exactly there.
  const DPoint at = Point_Data(point)->location;
  EXPECT_EQ(at.x, 90);
  EXPECT_EQ(at.y, 60);

  QApplication::processEvents();
  const QImage screen = client->grab().toImage();
  EXPECT_GT(InkAround(screen, 90, 60), 128) << "drawn where it was dropped";
  EXPECT_EQ(InkAround(screen, 50, 40), 0) << "and gone from where it was";
  // The off-screen image is converted to a plain RGB format first, so that the two darkness values
  // are comparable and can be required to be equal.
  EXPECT_EQ(InkAround(Window().offWorld.convertToFormat(QImage::Format_RGB32), 90, 60), InkAround(screen, 90, 60))
      << "the screen is a copy of the image";
}

TEST_F(ViewDragTest, ACaptionTypedInPlaceShowsWhileEditedAndAfterTheClickThatEndsIt) {
  gCurrentToolKind = kTool_Text;
  Show();
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  QWidget* client = view->viewport();
  // Counts the pixels darker than half, which tells text from a few faint edge pixels. The same
  // area is measured empty, while editing and after the edit.
  const auto inkIn = [](const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
  };
  const QRect text(60, 50, 100, 30);
  EXPECT_EQ(inkIn(client->grab().toImage(), text), 0);

  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
  // The clock moves between the click and the double click, since both are placed at the same
  // point and the core should see them at different times.
  clock.AdvanceMilliseconds(100);
  QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
  ASSERT_NE(sketch->editSession, kNullMemRef);
  // The text goes to the edit session as UTF-16 with its length in units, so 5 stands for the five
  // letters.
  SketchMFS_HandleCharacterInput(u"Hello", 5);
  QApplication::processEvents();
  const QImage editing = client->grab().toImage();
  editing.save(QStringLiteral("/tmp/h6_caption_editing.png"));
  EXPECT_GT(inkIn(editing, text), 20) << "the session draws the typed text";

  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));  // on nothing
  EXPECT_EQ(sketch->editSession, kNullMemRef);
  // A new object is appended, so the caption is looked for at the tail of the list once the click
  // has closed the session.
  ASSERT_NE(sketch->objectListTail, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(MetaText_Data(sketch->objectListTail)->root), "Hello");
  QApplication::processEvents();
  const QImage after = client->grab().toImage();
  after.save(QStringLiteral("/tmp/h6_caption_after.png"));
  EXPECT_GT(inkIn(after, text), 20) << "the caption draws itself";
}

TEST_F(ViewTest, TheModifierWordHasShiftAltAndTheContextBitAndTheReleaseDropsAlt) {
  Show();
  Record();
  QWidget* client = view->viewport();
  // Another window is shown and made active so that the view lies behind it. Moves are then
  // ignored, but the presses below must still arrive.
  QWidget front;
  front.show();
  front.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
  ASSERT_FALSE(view->isActiveWindow());
  QTest::mouseMove(client, QPoint(60, 60));
  EXPECT_TRUE(gCalls.empty()) << "a window behind others does not follow the mouse";
  struct Case {
    Qt::MouseButton button;
    Qt::KeyboardModifiers held;
    uint16_t down;
    uint16_t up;
  };
  // Shift gives 0x123, Alt adds 0x10 and the right button adds 0x4, as in 0x133 and 0x127. On
  // release Alt is left out even if it is still held, so 0x133 comes back as 0x123 and 0x10 as 0.
  const Case cases[] = {
      {Qt::LeftButton, Qt::NoModifier, 0, 0},
      {Qt::LeftButton, Qt::ShiftModifier, 0x123, 0x123},
      {Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, 0x133, 0x123},
      {Qt::LeftButton, Qt::AltModifier, 0x10, 0},
      {Qt::RightButton, Qt::ShiftModifier, 0x127, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modifiers 0x" << std::hex << c.down);
    gCalls.clear();
    QTest::mousePress(client, c.button, c.held, QPoint(30, 20));
    if (c.button == Qt::LeftButton) {
      EXPECT_EQ(view->m_bAltPress, (c.held & Qt::AltModifier) ? 1 : 0);
      ASSERT_GE(gCalls.size(), 2u);
      // A left press first reports the position and then the button, both with the same word. A
      // right press reports only the button.
      EXPECT_EQ(gCalls[0], (MouseCall{'a', c.down, P(30, 20)}));
      EXPECT_EQ(gCalls[1], (MouseCall{'d', c.down, P(30, 20)}));
    } else {
      EXPECT_EQ(gCalls, (std::vector<MouseCall>{{'d', c.down, P(30, 20)}}));
    }
    gCalls.clear();
    QTest::mouseRelease(client, c.button, c.held, QPoint(31, 20));
    if (c.button == Qt::LeftButton) {
      EXPECT_EQ(gCalls, (std::vector<MouseCall>{{'u', c.up, P(31, 20)}}));
      EXPECT_EQ(view->m_bAltPress, 0);
      EXPECT_EQ(document->current, view.get());
    } else {
      EXPECT_TRUE(gCalls.empty()) << "the right release is not the core's";
    }
  }
  gCalls.clear();
  QTest::mouseDClick(client, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  // The simulated double click also sends ordinary presses and releases, so the entry is searched
  // for among them and not expected at a fixed place.
  EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), MouseCall{'c', 0x123, P(5, 6)}), gCalls.end());
}

TEST_F(ViewTest, TheActivatingClickIsSwallowedAndItsReleaseArrivesAsAMove) {
  Show();
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  Record();
  QWidget* client = view->viewport();
  // The two flags are set by hand to the state a click that activates the view leaves behind. The
  // press uses up the first and reaches nobody; the release uses up the second and arrives only as
  // a position.
  document->m_bClickActivatedView = 1;
  document->m_bActivatedWithButtonDown = 1;
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(document->m_bClickActivatedView, 0);
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(44, 41));
  EXPECT_EQ(gCalls, (std::vector<MouseCall>{{'a', 0, P(44, 41)}}));
  EXPECT_EQ(document->m_bActivatedWithButtonDown, 0);

  // The next click is an ordinary one.
  gCalls.clear();
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  // An ordinary click makes three calls: position, down and up.
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[1].entry, 'd');
  EXPECT_EQ(gCalls[2].entry, 'u');
}

TEST_F(ViewTest, OneWheelNotchAtThreeLinesScrollsTheFrontmostSketch24PixelsAlsoHorizontally) {
  document->current = view.get();
  Show();
  QApplication::setWheelScrollLines(3);
  const auto wheel = [&](QPoint angle) {
    QWheelEvent event(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
  };
  struct Case {
    QPoint angle;
    INT_Coord left, top;
  };
  // One notch of 120 at three lines moves 24 pixels, and the cases add up: up to -24, two notches
  // down to 24, then 24 sideways. The last value is cut to 32767, and 32767 * 24 / 120 gives 6553
  // after dropping the fraction.
  const Case cases[] = {
      {QPoint(0, 120), 0, -24},  // forward: up
      {QPoint(0, -240), 0, 24},
      {QPoint(-120, 0), 24, 24},  // a tilt to the right
      {QPoint(0, 100000), 24, 24 - 6553},  // clamped to 32767 first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle.x() << "," << c.angle.y());
    wheel(c.angle);
    EXPECT_EQ(sketch->header.windowFrame.left, c.left);
    EXPECT_EQ(sketch->header.windowFrame.top, c.top);
    EXPECT_EQ(Window().originX, c.left) << "the view scrolled there";
    EXPECT_EQ(Window().originY, c.top);
  }
  EXPECT_TRUE(TakeWarnings().empty());
}

TEST_F(ViewTest, CursorsComeFromTheTableAndAnUnknownIdWarnsAndKeepsTheCursor) {
  QWidget target;
  Win_SetCursorTarget(&target);
  struct Case {
    int32_t id;
    Qt::CursorShape shape;
    QPoint hotSpot;
  };
  const Case cases[] = {{14, Qt::BitmapCursor, {10, 12}},
                        {19, Qt::BitmapCursor, {3, 20}},
                        {12, Qt::IBeamCursor, {}},
                        {36, Qt::SizeVerCursor, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    OS_SetCursor(c.id);
    EXPECT_EQ(target.cursor().shape(), c.shape);
    if (c.shape == Qt::BitmapCursor) {
      EXPECT_EQ(target.cursor().hotSpot(), c.hotSpot);
      EXPECT_EQ(target.cursor().pixmap().size(), QSize(32, 32));
    }
  }
  // This id has no entry in the table. The vertical size cursor of the last case must still be
  // set, so a failed lookup leaves the widget alone.
  OS_SetCursor(37);
  EXPECT_EQ(TakeWarnings(), std::vector<std::string>{"OS_SetCursor can't set the right cursor."});
  EXPECT_EQ(target.cursor().shape(), Qt::SizeVerCursor);
  // The target is a local widget, so the pointer to it is cleared before it is destroyed.
  Win_SetCursorTarget(nullptr);
}

TEST_F(ViewTest, CommittedTextIsTypedAndComposingTextOnlyDuringNotationEditing) {
  Show();
  QInputMethodEvent composing(QStringLiteral("\u314E"), {});
  QApplication::sendEvent(view.get(), &composing);
  EXPECT_EQ(document->typed, u"") << "the input method shows its own composition";
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u00E9\U0001D465"));  // one unit and a surrogate pair
  QApplication::sendEvent(view.get(), &commit);
  EXPECT_EQ(document->typed, u"\u00E9\U0001D465");

  document->typed.clear();
  // In this mode each stage of the composition is typed as it comes: the first syllable part, the
  // whole syllable and the committed one, three units in all. The mode is a global bit, so it is
  // cleared again before the check.
  gModalStates |= MFSEditing_Modality;
  QInputMethodEvent first(QStringLiteral("\u314E"), {});
  QApplication::sendEvent(view.get(), &first);
  QInputMethodEvent second(QStringLiteral("\uD55C"), {});
  QApplication::sendEvent(view.get(), &second);
  QInputMethodEvent done;
  done.setCommitString(QStringLiteral("\uD55C"));
  QApplication::sendEvent(view.get(), &done);
  gModalStates &= static_cast<uint16_t>(~MFSEditing_Modality);
  EXPECT_EQ(document->typed, u"\u314E\uD55C\uD55C");
}

TEST_F(ViewTest, DeleteAndBackspaceGoToAFocusedTextField) {
  QLineEdit field;
  field.setText(QStringLiteral("abc"));
  field.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
  field.activateWindow();
  field.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  // With the caret after the first letter, Delete removes the b and Backspace then removes the a.
  // Both commands are called on the view but act on the field that has the focus.
  field.setCursorPosition(1);
  view->OnEditClear();
  EXPECT_EQ(field.text(), QStringLiteral("ac"));
  view->OnBackspaceCommand();
  EXPECT_EQ(field.text(), QStringLiteral("c"));
}

TEST_F(ViewTest, DamagedScrollPositionsAnEmptyClientAndAHugeOneDrawWithoutACrash) {
  // Stored positions and bounds at the 16-bit limits.
  sketch->header.windowFrame = INT_Rect{32767, -32768, 32767, -32768};
  document->docRect[0] = -32773;
  document->docRect[1] = -32773;
  document->docRect[2] = 32772;
  document->docRect[3] = 32772;
  Show();
  EXPECT_EQ(Window().originX, 30000);
  EXPECT_EQ(Window().originY, -30000);
  // Repeated steps past the end must not push the origin beyond the limit or wrap it round to the
  // other side.
  for (int i = 0; i < 3; ++i) {
    view->OnHScroll(kSB_RIGHT, 0);
    view->OnVScroll(kSB_LEFT, 0);
    view->OnHScroll(kSB_LINERIGHT, 0);
  }
  EXPECT_EQ(Window().originX, 30000);
  EXPECT_EQ(Window().originY, -30000);
  // The region already fills the 16-bit range, so growing it by the margin has no room left in
  // that type.
  sketch->updateRegion = INT_Rect{-32768, -32768, 32767, 32767};
  view->viewport()->repaint();
  TakeWarnings();

  // No client area: no image, nothing to paint.
  const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
  // A widget only as large as the scroll bars leaves a client area of 0 x 0. The image must then
  // be null, and asking for a redraw has to be harmless.
  view->resize(bar, bar);
  QApplication::processEvents();
  EXPECT_EQ(view->viewport()->size(), QSize(0, 0));
  EXPECT_TRUE(Window().offWorld.isNull());
  view->InvalidateSketchRect(nullptr, true, false);
  QApplication::processEvents();
}

TEST_F(ViewTest, AClientAreaTooLargeForAnImageIsDrawnStraightIntoThePaintDevice) {
  const GObj point = PointAt(30, 20);
  (void)point;
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  view->viewport()->resize(20000, 20000);  // never shown: no window surface of that size
  view->OnInitialUpdate();
  // The view is never shown, so the step that follows a change of size is called directly. At four
  // bytes a pixel this area would need 1.6 billion bytes, and the view is left without an
  // off-screen image.
  view->OnSize();
  EXPECT_TRUE(Window().offWorld.isNull());
  QImage screen(60, 40, QImage::Format_RGB32);
  screen.fill(Qt::gray);
  {
    QPainter painter(&screen);
    // With no image to copy, the paint step has to lay the background and draw the sketch into the
    // painter itself, and it also empties the pending rectangle.
    view->BlitOffscreenToScreen(&painter, Win_Rect{0, 0, 60, 40});
  }
  TakeWarnings();
  EXPECT_EQ(screen.pixel(5, 35), Win_QColorFromCOLORREF(Window().backgroundColor).rgb()) << "the background is laid";
  EXPECT_NE(screen.pixel(30, 20), screen.pixel(5, 35)) << "and the point drawn on it";
  EXPECT_TRUE(EmptyRect_UTIL(&view->PendingRect()));
  OS_InstallKindRenderers(&previous);
}

TEST_F(ViewTest, AttachingToABookSizesItsSubWindowOnceAndTheScreenshotIsThePageWithTheFramesTitle) {
  QMdiArea area;
  area.resize(900, 700);
  CFGXView* inFrame = new CFGXView(document.get());  // the area owns it
  QMdiSubWindow* frame = area.addSubWindow(inFrame);
  frame->setWindowTitle(QStringLiteral("Caf\u00E9 Sketch"));
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  document->current = inFrame;
  inFrame->OnInitialUpdate();
  book->windowSize = BookWindowSize{300, 200};
  book->activePage = sketch;
  inFrame->AttachToBook(book);
  const int bar = inFrame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, inFrame);
  EXPECT_EQ(inFrame->size(), QSize(300 + bar, 200 + bar));
  // The book's size is applied the first time only. Attaching again with a smaller one must leave
  // a window the user may have resized as it is.
  book->windowSize = BookWindowSize{100, 100};
  inFrame->AttachToBook(book);
  EXPECT_EQ(inFrame->size(), QSize(300 + bar, 200 + bar)) << "once per frame";

  int32_t size = 0;
  char title[8];
  // The title is cut to fit the buffer with its closing zero, so 8 bytes hold seven characters.
  // The accented letter takes one byte, as in Latin-1, and not two.
  const QByteArray png = inFrame->ScreenshotPNG(&size, title, sizeof title);
  EXPECT_EQ(size, png.size());
  const QImage shot = QImage::fromData(png, "PNG");
  EXPECT_EQ(shot.size(), inFrame->viewport()->size());
  EXPECT_STREQ(title, "Caf\xE9 Sk");
  book->activePage = nullptr;
}

}  // namespace

namespace {

// The value's frame is outlined with a pen of a pixel and a half inside its rectangle: two
// rows of ink along its top edge, none above it.
TEST_F(ViewDragTest, AParametersValueFrameIsOutlinedInsideItsRectangle) {
  const GObj param = Param_CreateParameterByValue_NoUI(0, ScalarParameter_Genus, 5);
  Expression_Data(param)->contenteditable = 1;
  // The text is built again after the value was made editable, because the frame is looked up in
  // that text below.
  RemanufactureMeasureMFS(param);
  GObj_constrain(param, nullptr, 0);
  GObjRecord* rec = GObj_Deref(param);
  // Moves the object so that its upper left corner is at (40, 100), well inside the view. Its text
  // dimensions are worked out again after the move, and the frame is read only then.
  OffsetRect_UTIL(&rec->bounds, 40 - rec->bounds.left, 100 - rec->bounds.top);
  GObj_UpdateTextDimensions(param, 0);
  INT_Rect frame{};
  ASSERT_EQ(MetaTextGObj_GetComponentRect(param, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame), 1);
  Show();
  const QImage shot = view->viewport()->grab().toImage();
  const int x = (frame.left + frame.right) / 2;
  // The second row is covered only about half by a pen of one and a half pixels, so the limit of
  // 64 of 255 counts it as inked while faint smoothing is left out. The middle column keeps clear
  // of the frame's corners.
  const auto inked = [&](int y) { return 255 - qGray(shot.pixel(x, y)) > 64; };
  EXPECT_FALSE(inked(frame.top - 1));
  EXPECT_TRUE(inked(frame.top));
  EXPECT_TRUE(inked(frame.top + 1)) << "a pen wider than one pixel";
  EXPECT_FALSE(inked(frame.top + 2));
}

TEST_F(ViewDragTest, AFlickOnAParametersValueStepsItAndDrawsAFadingArrow) {
  const GObj param = Param_CreateParameterByValue_NoUI(0, ScalarParameter_Genus, 5);
  Expression_Data(param)->contenteditable = 1;
  RemanufactureMeasureMFS(param);
  GObj_constrain(param, nullptr, 0);
  GObjRecord* rec = GObj_Deref(param);
  OffsetRect_UTIL(&rec->bounds, 40 - rec->bounds.left, 100 - rec->bounds.top);
  GObj_UpdateTextDimensions(param, 0);
  INT_Rect frame{};
  ASSERT_EQ(MetaTextGObj_GetComponentRect(param, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame), 1);
  const QPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  Show();
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  QWidget* client = view->viewport();

  QTest::mouseMove(client, centre);
  // The pointer has to rest on the value before the press: the hover gesture is what the press
  // then turns into a flick.
  ASSERT_EQ(SketchMouse_State().action, kMouseAction_HoverGesture);
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, centre);
  // The mouse goes straight up and ends 40 pixels above the frame. The value must change during
  // this move, while the button is still down.
  const QPoint above(centre.x(), frame.top - 40);
  QTest::mouseMove(client, above);
  EXPECT_GT(Param_GetValue(param), 5) << "stepped up at once";
  const auto* state = static_cast<const InlineEditTrackingState*>(SketchMouse_State().gesture.state);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->bombCount, 1);
  // The rectangle is copied out now, since the state belongs to the running gesture and should not
  // be read after it ends.
  const INT_Rect bomb = state->bombs[0].rect;
  QApplication::processEvents();
  const QImage shot = client->grab().toImage();
  shot.save(QStringLiteral("/tmp/h6_flick.png"));
  int ink = 0;
  for (int y = bomb.top; y < bomb.bottom; ++y)
    for (int x = bomb.left; x < bomb.right; ++x) ink = std::max(ink, 255 - qGray(shot.pixel(x, y)));
  EXPECT_GT(ink, 64) << "the arrow is drawn where the mouse left the frame";
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, above);
  // The arrow fades with time, and the clock moves only here: 40 ticks of 33 ms are 1320 ms. After
  // that no tracking state may be left alive.
  for (int i = 0; i < 40; ++i) {
    clock.AdvanceMilliseconds(33);
    Job_ProcessTick();
  }
  EXPECT_EQ(InlineEditTracker_Debug_LiveStates(), 0);
}

}  // namespace
