// The notation edit window: one session while shown, keys and typed text edit its own
// expression, a press on the corner handle resizes it, and it shows what the session drew
// under its frame and handle.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <string>

#include "developer_tools.h"
#include "port/dialogs/core_dialogs.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "support/core_fixture.h"

#include "mfs/mfs_edit.h"
#include "port/input/os_keys.h"
#include "shell/controls/mfs_wnd.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

// Exercises a CMfsWnd on a plain parent widget, then through the main frame's command in a running
// application. Showing the window opens the session the tests read through Session(), and hiding
// it ends that session, so the expression and its rectangle can be read only in between. Keys and
// mouse events go to the widget itself, and the results are read from the session's text,
// selection and rectangle or from grabbed pixels. The sizes and pixel positions expected of the
// shown window follow from the 300 by 200 parent.
class MfsWndTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    parent.resize(300, 200);
    parent.show();
    // This rectangle does not last: showing the window makes it cover the whole parent.
    ASSERT_TRUE(window.Create(&parent, QRect(10, 10, 200, 100)));
  }
  void TearDown() override {
    // Hiding ends the session while the base fixture is still set up.
    window.hide();
    KindsTest::TearDown();
  }
  // Session() is null while the window is hidden, so this may be called only while it is shown.
  std::string Text() const { return MFS_PlainText(window.Session()->root); }

  QWidget parent;
  // Declared after parent so that it is destroyed first. A QWidget deletes the children it still
  // has, and this one is a member and not on the heap.
  CMfsWnd window;
};

TEST_F(MfsWndTest, ShowingTwiceOpensOneSessionAndHidingEndsIt) {
  EXPECT_EQ(window.Session(), nullptr) << "created hidden";
  window.show();
  MFS_EditContext* session = window.Session();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(window.geometry(), parent.rect()) << "it covers its parent";
  // The session's rectangle is the window's, inset by 5 on each side: 300 - 5 = 295 and 200 - 5 =
  // 195.
  EXPECT_EQ(session->rect.left, 5);
  EXPECT_EQ(session->rect.top, 5);
  EXPECT_EQ(session->rect.right, 295);
  EXPECT_EQ(session->rect.bottom, 195);
  EXPECT_NE(Text().find("SampleExpression"), std::string::npos) << Text();
  window.show();
  EXPECT_EQ(window.Session(), session) << "a second show keeps the session";
  window.hide();
  EXPECT_EQ(window.Session(), nullptr);
  // A second hide finds no session to end and must raise no assertion; the next show opens a
  // session again.
  window.hide();
  window.show();
  EXPECT_NE(window.Session(), nullptr);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(MfsWndTest, KeysMapToTheSessionCodes) {
  // Keys without a session code, here Tab, Return and Home, map to 0.
  const struct {
    int32_t virtualKey, code;
  } keys[] = {{kVK_BACK, 6}, {kVK_LEFT, 2}, {kVK_UP, 4}, {kVK_RIGHT, 3}, {kVK_DOWN, 5},
              {kVK_DELETE, 7}, {kVK_TAB, 0}, {kVK_RETURN, 0}, {kVK_HOME, 0}};
  for (const auto& key : keys) EXPECT_EQ(MfsWnd_SessionKeyCode(key.virtualKey), key.code) << key.virtualKey;
}

TEST_F(MfsWndTest, TypingAndBackspaceEditTheWindowsOwnExpression) {
  window.show();
  ASSERT_NE(window.Session(), nullptr);
  QTest::keyClicks(&window, "xy");
  // rfind with position 0 tests for a prefix, so this says the caret starts in front of the sample
  // text.
  EXPECT_EQ(Text().rfind("xySampleExpression", 0), 0u) << Text();
  QTest::keyClick(&window, Qt::Key_Backspace);
  EXPECT_EQ(Text().rfind("xSampleExpression", 0), 0u) << Text();
  // After the backspace the caret is at 1, behind the x. Right takes it past the S to 2, and
  // Delete removes the a that follows.
  QTest::keyClick(&window, Qt::Key_Right);
  QTest::keyClick(&window, Qt::Key_Delete);
  EXPECT_EQ(Text().rfind("xSmpleExpression", 0), 0u) << Text();
  QTest::keyClick(&window, Qt::Key_Left, Qt::ShiftModifier);
  // The caret was at 2, so Shift with Left selects from 1 to 2.
  EXPECT_EQ(window.Session()->selLeft, 1);
  EXPECT_EQ(window.Session()->selRight, 2) << "Shift extends the selection";
}

TEST_F(MfsWndTest, ThePressOnTheCornerHandleResizesAndOthersGoToTheSession) {
  window.show();
  QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(296, 196));
  EXPECT_TRUE(window.IsResizing());
  QTest::mouseMove(&window, QPoint(250, 150));
  // The size becomes the mouse position itself, with no allowance for the press having been 4
  // pixels inside the corner.
  EXPECT_EQ(window.size(), QSize(250, 150));
  // While resizing, the session's rectangle reaches the window's edge, without the inset of 5 it
  // has when first shown.
  EXPECT_EQ(window.Session()->rect.right, 250);
  EXPECT_EQ(window.Session()->rect.bottom, 150);
  QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
  EXPECT_FALSE(window.IsResizing());

  // The point is well inside the window, now 250 by 150, but not near its bottom right corner.
  QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 140));
  EXPECT_FALSE(window.IsResizing()) << "away from the corner";
  QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 140));
  EXPECT_EQ(window.size(), QSize(250, 150));
}

TEST_F(MfsWndTest, ItShowsTheExpressionUnderItsFrameAndHandle) {
  window.show();
  const QImage shown = window.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(300, 200));
  EXPECT_EQ(shown.pixel(0, 100), qRgb(0, 0, 0)) << "the frame";
  EXPECT_EQ(shown.pixel(299, 100), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(296, 196), qRgb(0, 0, 0)) << "the handle";
  EXPECT_EQ(shown.pixel(292, 192), qRgb(255, 255, 255));
  int inked = 0;
  // The scan starts at 5 to stay clear of the black frame, which would otherwise count as ink.
  for (int y = 5; y < 40; ++y)
    for (int x = 5; x < 150; ++x) inked += qGray(shown.pixel(x, y)) < 128;
  EXPECT_GT(inked, 20) << "the sample expression is drawn";
}

// In the program: the frame's command makes the window once in the current view.
class MfsWndAppTest : public ::testing::Test {
 protected:
  // The name is set through a static function and so outlives the application object; TearDown
  // clears it so that it does not carry over into later tests.
  void SetUp() override { CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-mfswnd"); }
  void TearDown() override { CFGXApp::SetInstanceName({}); }
};

TEST_F(MfsWndAppTest, TheCommandMakesTheWindowOnceInTheCurrentView) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  CMainFrame* frame = app.MainFrame();
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(document, nullptr);
  CFGXView* view = document->GetCurrentView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(frame->OnCommand(kID_NotationTestWindow));
  CMfsWnd* window = frame->NotationTestWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), view->viewport());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), QPoint(0, 0)) << "it covers the view, not the rectangle it was made at";
  EXPECT_GT(window->width(), 200);
  MFS_EditContext* session = window->Session();
  ASSERT_NE(session, nullptr);
  // Running the command again keeps both the window and its open session, so an expression being
  // edited is not lost.
  EXPECT_TRUE(frame->OnCommand(kID_NotationTestWindow));
  EXPECT_EQ(frame->NotationTestWindow(), window);
  EXPECT_EQ(window->Session(), session);

  // Developer builds reach it from their Test menu, and inspect failing templates.
  QStringList items;
  // Without a Test menu nothing is collected, and joining an empty list gives the empty string
  // expected of other builds.
  for (const QAction* top : frame->menuBar()->actions())
    if (top->text() == QStringLiteral("&Test"))
      for (const QAction* item : top->menu()->actions()) items << QString::number(item->data().toInt());
  EXPECT_EQ(items.join(u','), DRAFTON_DEVELOPER_TOOLS ? QStringLiteral("33904,33907,32784") : QString());
  EXPECT_EQ(static_cast<bool>(Win_FindNotationTestMaker()), DRAFTON_DEVELOPER_TOOLS != 0);
  // The session is ended before the application shuts down.
  window->hide();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
