// A shown length copied with Edit > Copy in the running program: the picture on the clipboard
// holds its text as text, byte for byte as when every run is shaped afresh, whatever the
// screen's frames kept of the runs they drew.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "port/text/port_mfs_backend.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/main_window_driver.h"

namespace {

// Draws a segment with real toolbox clicks, measures its length, and copies the same selected
// measurement twice, first with the run caches in use and then with them off. Both pictures come
// from CopiedPicture as SVG bytes, so they can be compared whole. TearDown turns the caches back
// on, even when a failed assertion ends the test early.
class CopyPictureTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-copy-picture-text", frame, MainWindowWait::Exposed));
    tools = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(tools, nullptr);
    RunFor(100);
  }
  void TearDown() override {
    Port_MFS_Debug_UseRunCaches(true);
    QApplication::clipboard()->clear();
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }
  static Sketch* Front() { return CFGXAppDoc::GetFrontDocument() ? CFGXAppDoc::GetFrontDocument()->GetFrontSketch() : nullptr; }
  static void Click(QPoint at) {
    QTest::mouseMove(FrontClient(), at);
    QTest::mouseClick(FrontClient(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  QByteArray CopiedPicture() {
    // Emptied first, so a copy that puts nothing there yields an empty array and not the previous
    // picture.
    QApplication::clipboard()->clear();
    QTest::keyClick(FrontClient(), Qt::Key_C, Qt::ControlModifier);
    RunFor(100);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("image/svg+xml")) : QByteArray();
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* tools = nullptr;
};

TEST_F(CopyPictureTextTest, ACopiedLengthKeepsItsTextAsText) {
  const QPoint a(160, 380), b(420, 380);
  ClickTool(tools, 34011, 50);
  Click(a);
  Click(b);
  ClickTool(tools, 34013, 50);
  DragIn(FrontClient(), a, b);
  ClickTool(tools, 34008, 50);
  Click(QPoint(700, 520));
  // The click on blank paper drops the selection; this one, at (290, 380), lies 130 pixels from
  // either end and so picks the segment, not a point.
  Click((a + b) / 2);
  Choose(frame, QStringLiteral("Measure"), QStringLiteral("Length"), 200);
  // New objects join the list's tail, and the kind check below confirms that the menu item made a
  // measurement.
  const GObj length = Front()->objectListTail;
  ASSERT_EQ(GObj_Deref(length)->kind, MeasureKind);
  RunFor(100);  // shown on the screen first

  // This copy must come while the caches are on and after the measurement was painted, or there
  // would be no kept runs to test.
  const QByteArray kept = CopiedPicture();
  ASSERT_FALSE(kept.isEmpty());
  Port_MFS_Debug_UseRunCaches(false);
  const QByteArray afresh = CopiedPicture();
  EXPECT_TRUE(afresh.contains("<text"));
  EXPECT_FALSE(afresh.contains("<path")) << "the text is not drawn as shapes";
  EXPECT_FALSE(kept.contains("<path")) << "nor from the runs the screen kept";
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes, not both pictures.
  EXPECT_TRUE(kept == afresh) << kept.size() << " bytes, shaped afresh " << afresh.size();
}

}  // namespace
