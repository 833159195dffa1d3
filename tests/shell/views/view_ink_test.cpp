// Ink in the sketch view: the pen's ring with its pressure and stroke ends, strokes of the
// mouse and of the pen drawn with the marker tool into the ink overlay, the eraser, and the
// drawing picture made when collection ends. Windows run under the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointingDevice>
#include <QStyle>
#include <QTabletEvent>
#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/kind_renderers.h"
#include "porvane/modal_states.h"
#include "port/render/geometry_renderers.h"
#include "port/input/port_ink.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/views/fgx_view.h"
#include "shell/views/view_ink_collector.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/view_document.h"

namespace {

// Synthetic mouse and tablet events go to a real view, and the results are read back from three
// places: the ink globals such as gInkSamples and gInkBounds, the alpha of the overlay layer, and
// the composed frame in offWorld. A test sets its preferences first, then calls Show, which builds
// the view; ending the collection afterwards turns the overlay's ink into a picture object. The
// first test needs no window and works on the sample ring alone. Much of the state is global, so
// the fixture's teardown puts it back for the next test.
constexpr int kClientWidth = 200;
constexpr int kClientHeight = 150;
// Red sits in the low byte: ink of this colour reads back below as qRed over 200 and qGreen under
// 80.
constexpr OS_Color kRed = 0x0000FF;

TEST(PenRingTest, PressureIsHalvedAndClampedAndZeroEndsTheStroke) {
  CFGXInkEvents pen;
  pen.NewPackets({10, 20}, 1.0, true);
  // Reported pressure is clamped to 1 and then halved, so 1.0 gives 0.5, 0.5 gives 0.25 and 1.7
  // also gives 0.5.
  pen.NewPackets({11, 20}, 0.5, true);
  pen.NewPackets({12, 20}, 1.7, true);  // a device outside its range
  pen.NewPackets({13, 20}, 0.0, true);  // lifted: a stroke end
  pen.NewPackets({14, 20}, 0.5, true);
  std::vector<InkSample> out(kInkMaxSamples);
  int32_t n = 0, pressure = 0;
  EXPECT_TRUE(pen.TakeSamples(out.data(), &n, &pressure, 0));
  // Five packets went in and three samples come out. The zero packet marks the end without being a
  // sample itself, and the one at x 14 behind it is not handed out here or by the later calls.
  ASSERT_EQ(n, 3);
  EXPECT_FLOAT_EQ(out[0].pressure, 0.5f);
  EXPECT_FLOAT_EQ(out[1].pressure, 0.25f);
  EXPECT_FLOAT_EQ(out[2].pressure, 0.5f);
  EXPECT_EQ(pressure, 1);
  // The end is kept until a new stroke begins or this one ends.
  EXPECT_TRUE(pen.TakeSamples(out.data(), &n, &pressure, 0));
  EXPECT_EQ(n, 0);
  // The pressure flag describes the samples of this call, so an empty take sets it back to 0.
  EXPECT_EQ(pressure, 0);
  pen.NewPackets({30, 40}, 0.0, false);  // no pressure: half
  EXPECT_FALSE(pen.TakeSamples(out.data(), &n, &pressure, -1)) << "the old stroke's end is dropped";
  ASSERT_EQ(n, 1);
  EXPECT_FLOAT_EQ(out[0].x, 30);
  EXPECT_FLOAT_EQ(out[0].pressure, 0.5f);
  EXPECT_EQ(pressure, 0);
  // Ends a stroke without a zero-pressure packet. Taking with 1 reports that end once, while the
  // takes with 0 above reported theirs twice.
  pen.Stroke();
  EXPECT_TRUE(pen.TakeSamples(out.data(), &n, &pressure, 1));
  EXPECT_FALSE(pen.TakeSamples(out.data(), &n, &pressure, 1)) << "the stroke's end consumed its mark";
}

// Owns the document and the view that is built on a raw pointer to it. app_ is declared last and
// so destroyed first, which is why TearDown resets view and document explicitly instead of leaving
// them to the destructor.
class ViewInkTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // Saved before the geometry renderers replace them, so that TearDown can reinstall exactly
    // this set.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // Everything that is not white becomes black, which leaves slot 14 the one coloured entry; red
    // ink can then be told from the construction by its channels.
    for (OS_Color& color : sketch->header.prefs.colors) color = color == 0xFFFFFF ? color : 0x000000;
    sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
    sketch->header.prefs.colors[14] = kRed;
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    gPrefs.inkMode = kInkMode_Brush;
    gPrefs.inkWidth = 1;  // wide: 8 pixels
    Ink_DEBUG_Reset();
    gCurrentToolKind = kTool_Marker;
    app_.m_bDefaultMenuBuilt = 1;  // the idle pump runs the core
    document = std::make_unique<ViewDocument>(sketch);
  }
  void TearDown() override {
    // Tracking and collection are ended while view and document still exist, since a test may stop
    // halfway through a stroke or leave the collection running.
    SketchAbortCurrentMouseTracking();
    if (gModalStates & CollectingInkFrontmostSketch_Modality) Modal_TerminateState(CollectingInkFrontmostSketch_Modality);
    gCurrentToolKind = kTool_ArrowTranslate;
    Win_DEBUG_SetTabletPC(-1);
    // The view goes first because it was given a raw pointer to the document.
    view.reset();
    document.reset();
    OS_InstallKindRenderers(&previous_);
    gPrefs.inkMode = 0;
    gPrefs.inkWidth = 0;
    Ink_DEBUG_Reset();
    KindsTest::TearDown();
  }
  void Show(bool pen) {
    // Has to come before the view is built and initialised: with 0 the view has no ink collector,
    // with 1 it has an enabled one.
    Win_DEBUG_SetTabletPC(pen ? 1 : 0);
    view = std::make_unique<CFGXView>(document.get());
    // The scroll bars take their room from the widget, so their extent is added to leave a client
    // area of 200 by 150.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->resize(kClientWidth + bar, kClientHeight + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  }
  QWidget* Client() { return view->viewport(); }
  // The overlay's alpha at a sketch point.
  int OverlayAlpha(int x, int y) {
    // A missing layer gives -1, not 0, so that a check for an empty pixel fails when there is no
    // overlay at all.
    FGXPixelBuffer::PixelHolder* holder = OS_Draw_GetLayerPixels(&view->DrawWindow(), kInkLayerSlot);
    if (!holder || !holder->Bitmap()) return -1;
    // The bitmap starts at the corner of the layer's bounds: with b.x at 30, sketch x 55 is column
    // 25.
    const FGXPixelBuffer::Rect b = holder->GetBounds();
    return qAlpha(holder->Bitmap()->Image().pixel(x - b.x, y - b.y));
  }
  std::vector<GObj> Pictures() const {
    std::vector<GObj> out;
    // The list may end in null or in the kGObjUnlinked mark, and neither may be dereferenced.
    for (GObj g = sketch->objectListHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) out.push_back(g);
    return out;
  }
  void Stroke(std::initializer_list<QPoint> points, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Needs at least one point. A single point gives a press and a release with no move between,
    // which is a tap. The modifiers go with the press and the release, not with the moves.
    auto at = points.begin();
    QTest::mousePress(Client(), Qt::LeftButton, mods, *at);
    for (++at; at != points.end(); ++at) QTest::mouseMove(Client(), *at);
    QTest::mouseRelease(Client(), Qt::LeftButton, mods, *(points.end() - 1));
  }
  void EndCollection() {
    // Insists that a collection is running, so a stroke that failed to start one shows up here and
    // not as a missing picture later.
    ASSERT_TRUE(gModalStates & CollectingInkFrontmostSketch_Modality);
    Modal_TerminateState(CollectingInkFrontmostSketch_Modality);
  }

  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
  FakeClock clock;

 private:
  CFGXApp app_;
  OS_KindRenderers previous_{};
};

TEST_F(ViewInkTest, WithoutAPenTheMouseDrawsAndTheInkBecomesOneDrawing) {
  Show(false);
  EXPECT_EQ(view->InkCollector(), nullptr);
  Stroke({{40, 60}, {70, 60}, {100, 60}});
  // 55 and 85 lie midway between the mouse points, so this shows that the gaps between samples are
  // filled.
  EXPECT_GT(OverlayAlpha(55, 60), 200);
  EXPECT_GT(OverlayAlpha(85, 60), 200);
  EXPECT_EQ(OverlayAlpha(70, 90), 0);
  // Copied now because ending the collection empties gInkBounds, and the picture's corner is
  // compared with it afterwards.
  const INT_Rect bounds = gInkBounds;
  // Half the 8 pixel width is 4, so the bounds must reach at least from 36.
  EXPECT_LE(bounds.left, 40 - 4);
  EXPECT_GE(bounds.right, 100);
  EndCollection();
  const std::vector<GObj> pictures = Pictures();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(GObj_Deref(pictures[0])->genus, Drawing_Genus);
  EXPECT_DOUBLE_EQ(Picture_Data(pictures[0])->corners[0].x, bounds.left) << "where the ink was drawn";
  EXPECT_DOUBLE_EQ(Picture_Data(pictures[0])->corners[0].y, bounds.top);
  EXPECT_EQ(OverlayAlpha(55, 60), 0) << "the overlay is cleared";
  EXPECT_TRUE(EmptyRect_UTIL(&gInkBounds));

  // A session without ink makes nothing.
  gModalStates |= CollectingInkFrontmostSketch_Modality;
  // No stroke opens this session, so the state bit is set by hand and the start event sent
  // directly; EndCollection checks that bit.
  Ink_SendEvent(kInkEvent_StartCollection);
  EndCollection();
  EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(ViewInkTest, AMouseTapInBrushModeLeavesOneDot) {
  Show(false);
  Stroke({{60, 50}});
  // 0.9 x 0.5 x 8 / 2 = 1.8 pixels.
  EXPECT_GT(OverlayAlpha(60, 50), 200);
  // 61 is one pixel from the centre and inside the 1.8; column 63 and row 53 are three away and
  // stay empty.
  EXPECT_GT(OverlayAlpha(61, 50), 0);
  EXPECT_EQ(OverlayAlpha(63, 50), 0);
  EXPECT_EQ(OverlayAlpha(60, 53), 0);
}

TEST_F(ViewInkTest, ASmoothStrokeIsDrawnLiveAndGoesIntoTheOverlayAtItsEnd) {
  gPrefs.inkMode = kInkMode_Smooth;
  Show(false);
  QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
  QTest::mouseMove(Client(), QPoint(70, 70));
  QTest::mouseMove(Client(), QPoint(100, 60));
  // The stroke reaches offWorld when a frame is composed, so one is forced before the pixel is
  // read.
  view->UpdateOffscreenNow(1);
  const QRgb live = view->DrawWindow().offWorld.pixel(70, 70);
  EXPECT_GT(qRed(live), 200);
  EXPECT_LT(qGreen(live), 80);
  // Brush strokes go into the overlay piece by piece; a smooth one is put there at the release.
  EXPECT_EQ(OverlayAlpha(70, 70), 0) << "not in the overlay while it is drawn";
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
  EXPECT_GT(OverlayAlpha(70, 70), 100);
}

TEST_F(ViewInkTest, ALongSmoothStrokeShownFrameByFrameLooksAsIfDrawnWhole) {
  gPrefs.inkMode = kInkMode_Smooth;
  Show(false);
  // A wave, a frame after each move as the pen's events arrive.
  const auto at = [](int i) { return QPoint(10 + 6 * i, 75 + static_cast<int>(std::lround(40 * std::sin(i * 0.3)))); };
  // The wave runs from (10, 75) through (40, 115) at i = 5 to (190, 91) at i = 30, inside the
  // client area throughout.
  QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, at(0));
  for (int i = 1; i <= 30; ++i) {
    QTest::mouseMove(Client(), at(i));
    view->UpdateOffscreenNow(1);
  }
  // The press and 30 moves give 31 points. Most must have become samples, or there would be few
  // joins to compare.
  ASSERT_GE(gInkSamples.count, 25);
  // A deep copy, since the next frame draws over offWorld.
  const QImage live = view->DrawWindow().offWorld.copy();
  // The same stroke drawn whole into a fresh frame of the whole view.
  Ink_DEBUG_UseLiveStrokeCache(false);
  const INT_Rect all{0, 0, kClientWidth, kClientHeight};
  // With the cache off and the whole client area invalid, nothing of the earlier frames is left in
  // the picture to compare with.
  Sketch_InvalidateRect(&all);
  view->UpdateOffscreenNow(1);
  Ink_DEBUG_UseLiveStrokeCache(true);
  const QImage whole = view->DrawWindow().offWorld.copy();
  int inked = 0, differing = 0, farFromASample = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x) {
      const QRgb a = live.pixel(x, y), b = whole.pixel(x, y);
      inked += b != qRgb(255, 255, 255);
      // Up to 2 levels in each channel counts as equal.
      if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) <= 2)
        continue;
      ++differing;
      bool near = false;
      // For a width of 8 the reach is 8 / 4 + 2.5 = 4.5 pixels around a sample. A difference
      // farther out would mean that the curve itself differs, not just the joint between two
      // frames' pieces.
      for (int32_t i = 0; i < gInkSamples.count; ++i)
        near = near || std::hypot(gInkSamples.At(i).x - x, gInkSamples.At(i).y - y) <= gInkWidth / 4 + 2.5;
      farFromASample += !near;
    }
  // Guards against two blank images agreeing with each other.
  EXPECT_GT(inked, 600);
  EXPECT_EQ(farFromASample, 0) << "frames' pieces join at samples";
  EXPECT_LE(differing, 2 * gInkSamples.count) << "a pixel or two at a join";
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, at(30));
  EXPECT_GT(OverlayAlpha(at(15).x(), at(15).y()), 200) << "the finished stroke is in the overlay";
}

// The kept image of the live stroke is as large as the view: where there is no memory for
// it, the stroke is still shown, drawn whole, and the program goes on.
TEST_F(ViewInkTest, ASmoothStrokeIsShownLiveWhenItsImageFindsNoMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#else
  gPrefs.inkMode = kInkMode_Smooth;
  Show(false);
  // At 4 bytes a pixel, 4000 x 3000 comes to 48 MB, large enough for a limit to separate one more
  // such image from a frame's ordinary needs.
  view->resize(4000, 3000);
  QApplication::processEvents();
  QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
  QTest::mouseMove(Client(), QPoint(70, 70));
  view->UpdateOffscreenNow(1);
  ASSERT_GE(view->DrawWindow().offWorld.width(), 3900);
  // Room for what a frame needs, not for another image of the view (48 MB).
  long pages = 0;
  // The first number in statm is the size of the address space in pages. If it can't be read,
  // pages stays 0 and the test stops before any limit is set.
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  ASSERT_GT(pages, 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit tight = saved;
  // The present size plus 24 MB, half of what another image would take. Only the soft limit is
  // lowered, so the process may raise it again itself.
  tight.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (24u << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  QTest::mouseMove(Client(), QPoint(100, 60));
  QTest::mouseMove(Client(), QPoint(130, 70));
  view->UpdateOffscreenNow(1);
  // The pixel is read under the limit but judged after it is lifted: no check stands between the
  // two, so a failing one can't leave the process short of memory.
  const QRgb live = view->DrawWindow().offWorld.pixel(70, 70);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_GT(qRed(live), 200);
  EXPECT_LT(qGreen(live), 80);
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 70));
  EXPECT_GT(OverlayAlpha(100, 60), 100) << "the finished stroke is in the overlay";
#endif
}

TEST_F(ViewInkTest, AnEraserStrokeClearsTheOverlayAndShadesTheDrawing) {
  PointAt(90, 70);  // a black point inside the drawing
  Show(false);
  // The second leg falls 20 over 70 pixels, so at x 120 it is at 60 + 50 x 20 / 70 = 74.3. That is
  // the point checked below as lying beyond the eraser, which stops at x 80.
  Stroke({{40, 60}, {70, 60}, {140, 80}});
  ASSERT_GT(OverlayAlpha(70, 60), 200);
  const auto gray = [this](int x, int y) { return qGray(view->DrawWindow().offWorld.pixel(x, y)); };
  EXPECT_LT(gray(90, 70), 100);
  // Shift erases while ink is on.
  QTest::mousePress(Client(), Qt::LeftButton, Qt::ShiftModifier, QPoint(60, 60));
  QTest::mouseMove(Client(), QPoint(80, 60));
  EXPECT_EQ(gInkMode, kInkMode_Erase);
  view->UpdateOffscreenNow(1);
  // Over black, a white cover at 0.9 gives about 230.
  EXPECT_GT(gray(90, 70), 200) << "the drawing's bounds are covered at 0.9 while erasing";
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::ShiftModifier, QPoint(80, 60));
  EXPECT_EQ(OverlayAlpha(70, 60), 0) << "erased";
  EXPECT_GT(OverlayAlpha(120, 74), 0) << "the rest stays";
  // Shift changed the mode for that one stroke; the preference stayed at brush.
  EXPECT_EQ(gInkMode, kInkMode_Brush);
  QTest::keyRelease(view.get(), Qt::Key_Shift);  // Shift is let go
}

TEST_F(ViewInkTest, APenStrokeCarriesItsPressureAndItsEventsMakeNoMouseEvents) {
  // Leaves the choice between brush and smooth to what the pen reports, in place of the brush mode
  // from SetUp.
  gPrefs.inkMode = kInkPref_Automatic;
  Show(true);
  ASSERT_NE(view->InkCollector(), nullptr);
  EXPECT_TRUE(view->InkCollector()->IsEnabled());
  QPointingDevice pen(QStringLiteral("test pen"), 4711, QInputDevice::DeviceType::Stylus,
                      QPointingDevice::PointerType::Pen,
                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
  const auto send = [&](QEvent::Type type, QPointF at, double pressure, Qt::MouseButtons buttons) {
    QTabletEvent event(type, &pen, at, Client()->mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::LeftButton, buttons);
    // sendEvent returns after the view has handled the event, so the globals can be read at once.
    // Acceptance matters because Qt makes mouse events out of tablet events that are not accepted.
    QCoreApplication::sendEvent(Client(), &event);
    return event.isAccepted();
  };
  EXPECT_TRUE(send(QEvent::TabletPress, {50, 50}, 1.0, Qt::LeftButton));
  ASSERT_EQ(gInkSamples.count, 1);
  EXPECT_FLOAT_EQ(gInkSamples.At(0).pressure, 0.5f);
  EXPECT_TRUE(send(QEvent::TabletMove, {70, 50}, 0.5, Qt::LeftButton));
  EXPECT_EQ(gInkPressureMode, 1) << "the pen reported pressure";
  ASSERT_GE(gInkSamples.count, 1);
  EXPECT_FLOAT_EQ(gInkSamples.At(gInkSamples.count - 1).pressure, 0.25f);
  EXPECT_TRUE(send(QEvent::TabletRelease, {70, 50}, 0.0, Qt::NoButton));
  EXPECT_EQ(gInkCollecting, 0);
  EXPECT_GT(OverlayAlpha(55, 50), 0);
  // The sketch's own mouse state saw no press, so the pen's stroke was not handled a second time
  // as a mouse stroke.
  EXPECT_EQ(SketchMouse_State().buttonDown, 0);

  // A pen lost mid-stroke: its next press ends the stroke that got no release.
  send(QEvent::TabletPress, {50, 100}, 1.0, Qt::LeftButton);
  send(QEvent::TabletMove, {80, 100}, 1.0, Qt::LeftButton);
  EXPECT_EQ(gInkMode, kInkMode_Brush) << "the pen's pressure chose brush strokes";
  EXPECT_GT(OverlayAlpha(65, 100), 0) << "drawn into the overlay piece by piece";
  EXPECT_TRUE(send(QEvent::TabletPress, {50, 130}, 1.0, Qt::LeftButton));
  EXPECT_GT(OverlayAlpha(65, 100), 0) << "the lost stroke was ended and drawn";
  EXPECT_EQ(gInkCollecting, 1);
  // The lost stroke's samples must not be carried over, or a line would join (80, 100) to (50,
  // 130).
  EXPECT_EQ(gInkSamples.count, 1) << "the new stroke starts at the new press";
  // Finishes the new stroke, so that none is open when teardown begins.
  send(QEvent::TabletRelease, {50, 130}, 0.0, Qt::NoButton);
}

}  // namespace
