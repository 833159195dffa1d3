// A sketch drawn with the tools, saved and opened again, draws the same pixels in a view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <memory>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/sketch_body.h"
#include "drag/user_drag.h"
#include "porvane/interactions.h"
#include "porvane/kind_renderers.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_mouse.h"
#include "porvane/stream.h"
#include "port/render/geometry_renderers.h"
#include "scripts/play.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "support/view_document.h"

namespace {

// Draws a sketch through simulated mouse input, saves it to a memory stream, loads that stream
// into a second sketch and compares images of the two, pixel by pixel. The tool helpers feed the
// same global tool state and mouse calls, so a tool has to be chosen before a press or drag. Both
// images come from the same drawing routine at one size, which leaves the sketch itself as the
// thing that may differ. Views and their documents stay alive until teardown, which releases them
// before the loaded sketch.
constexpr int kWidth = 240;
constexpr int kHeight = 180;

uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }

class SavedSketchViewTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // The installed renderers are global, so the earlier set is kept here for TearDown to put
    // back.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    app_.m_bDefaultMenuBuilt = 1;
  }
  void TearDown() override {
    if (gModalStates & PlayingTool_Modality) Play_TerminatePlayback(1, 1, 0);
    gCurrentToolKind = kTool_ArrowTranslate;
    SketchAbortCurrentMouseTracking();
    Porvane_FlushInteractions();
    // Each view was built on a raw pointer to its document, and each document on a sketch, so they
    // go in that order: views, documents, then the loaded sketch.
    views_.clear();
    documents_.clear();
    if (reopened_) {
      reopened_->book = nullptr;
      Sketch_Dispose(reopened_);
    }
    // Draw makes the sketch it is given the active one, so the fixture's own sketch is activated
    // again before the base teardown.
    Sketch_activate(sketch, nullptr);
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }

  // A failed assertion here returns from this helper only; the test body carries on.
  static void Use(int32_t tool) {
    gCurrentToolKind = tool;
    ASSERT_EQ(Play_CommenceFundamentalTool(tool), 0);
  }
  static void Press(int x, int y) {
    SketchMouseAt(0, P(x, y));
    SketchMouseDown(0, P(x, y));
  }
  static void Release(int x, int y) {
    SketchMouseAt(0, P(x, y));
    SketchMouseUp(0, P(x, y));
  }
  static void Drag(int x0, int y0, int x1, int y1) {
    Press(x0, y0);
    // Multiplying before dividing keeps the integer steps even and lands the last one on the end
    // point: from (30, 30) to (150, 60) the moves are (60, 37), (90, 45), (120, 52) and (150, 60).
    for (int step = 1; step <= 4; ++step) SketchMouseAt(0, P(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4));
    Release(x1, y1);
  }

  // The pixels of a view of the sketch, shown at the same size every time.
  QImage Draw(Sketch* s) {
    Sketch_activate(s, nullptr);
    Sketch_RegisterFrontmost();
    documents_.push_back(std::make_unique<ViewDocument>(s));
    views_.push_back(std::make_unique<CFGXView>(documents_.back().get()));
    CFGXView* view = views_.back().get();
    // The scroll bar thickness is added on both axes so that bars don't eat into the 240 by 180
    // drawing area.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->resize(kWidth + bar, kHeight + bar);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    view->OnInitialUpdate();
    QApplication::processEvents();
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Filled by the load in the test and disposed in TearDown, so it is released even when an
  // assertion ends the test early.
  Sketch* reopened_ = nullptr;

 private:
  CFGXApp app_;
  OS_KindRenderers previous_{};
  std::vector<std::unique_ptr<ViewDocument>> documents_;
  std::vector<std::unique_ptr<CFGXView>> views_;
};

TEST_F(SavedSketchViewTest, ASketchDrawnWithTheToolsDrawsTheSameAfterSavingAndOpening) {
  Use(kTool_Segment);
  Drag(30, 30, 150, 60);
  Use(kTool_Compass);
  Drag(80, 110, 120, 110);
  Use(kTool_Line);
  Drag(20, 160, 200, 140);
  Use(kTool_Point);
  Press(200, 40);
  Release(200, 40);
  gCurrentToolKind = kTool_ArrowTranslate;
  int objects = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++objects;
  // Three drags giving two points and a figure each, plus one single point, make 3 * 3 + 1 = 10.
  ASSERT_GE(objects, 10);

  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
  ASSERT_EQ(SaveSketchPage(stream, sketch, 1, kNullMemRef, kDocFormat_Current), 0);
  const QImage drawn = Draw(sketch);

  // Saving leaves the stream positioned after the written data, so loading needs it back at the
  // start.
  ASSERT_EQ(StreamSeekByte(stream, 0, 0), 0);
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, kDocFormat_Current);
  info.componentType = kBookComponent_Page;
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(kDocFormat_Current, kBookComponent_Page, 1);
  ASSERT_EQ(LoadSketchOrScript(stream, &reopened_, nullptr, nullptr, 0, &info, kNullMemRef, 0), 0);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  ASSERT_NE(reopened_, nullptr);
  const QImage reopened = Draw(reopened_);

  // The loops below take their bounds from the first image and read the second at the same
  // coordinates, so unequal sizes must stop the test.
  ASSERT_EQ(drawn.size(), reopened.size());
  int inked = 0, differing = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      // Counts dark pixels, since two blank images would also match each other.
      inked += qGray(drawn.pixel(x, y)) < 128;
      differing += drawn.pixel(x, y) != reopened.pixel(x, y);
    }
  EXPECT_GT(inked, 200) << "the sketch draws something";
  EXPECT_EQ(differing, 0);
  if (const char* folder = std::getenv("DRAFTON_SHOTS")) {
    drawn.save(QString(folder) + "/drawn.png");
    reopened.save(QString(folder) + "/reopened.png");
  }
}

}  // namespace
