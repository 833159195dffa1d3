// Document windows as a person arranges them, end to end under a real X server: documents
// open maximised and the next one in front stays maximised when the front one closes; the
// Window menu's Tile and Cascade leave every window inside the document area at a size to
// work in, each view painted whole; a message box gives the front document back in front,
// its window active, and lays its text out with no empty band.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "port/system/port_seams.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/views/main_frame.h"
#include "support/core_fixture.h"
#include "support/layout_faults.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

class DocumentWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-windows", frame, MainWindowWait::Active));
    // A click anywhere takes the start-up splash away, so that the screen shows the windows.
    QTest::mouseClick(frame->statusBar(), Qt::LeftButton);
    RunFor(100);
    // Documents open maximised, as the user left them (an earlier test may have tiled them).
    ASSERT_NE(Front(), nullptr);
    if (!Front()->isMaximized()) Front()->showMaximized();
    RunFor(100);
    ASSERT_EQ(app.m_bMaximizeDocuments, 1);
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  // Clicks the menu of the menu bar and then its item, whose text (without its mnemonic
  // mark) begins with the words.
  void ChooseMenuItem(const QString& menuTitle, const QString& item) { Choose(frame, menuTitle, item, 300); }
  // Chooses the item of a menu of the menu bar through its action, as its access keys do
  // without the menu showing over the windows.
  void TriggerMenuItem(const QString& menuTitle, const QString& item) {
    for (QAction* title : frame->menuBar()->actions())
      if (title->menu() && title->text().remove(QLatin1Char('&')) == menuTitle)
        for (QAction* action : title->menu()->actions())
          if (action->text().remove(QLatin1Char('&')).startsWith(item)) {
            ASSERT_TRUE(action->isEnabled()) << item.toStdString();
            action->trigger();
            RunFor(300);
            return;
          }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  // Two more documents, with File > New's shortcut.
  void OpenThreeDocuments() {
    for (int n = 0; n < 2; ++n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
      RunFor(300);
    }
    ASSERT_EQ(Frames().size(), 3);
    ASSERT_TRUE(Front()->isMaximized());
  }
  QMdiArea* Area() const { return frame->MdiArea(); }
  QList<QMdiSubWindow*> Frames() const { return Area()->subWindowList(); }
  QMdiSubWindow* Front() const { return Area()->activeSubWindow(); }
  static CFGXView* ViewOf(QMdiSubWindow* window) { return static_cast<CChildFrame*>(window)->GetView(); }
  // The pixels of the view on the screen that are not the empty page's white: a part the
  // view never painted shows the document area's grey.
  static int UnpaintedPixels(CFGXView* view) {
    QWidget* client = view->viewport();
    const QPoint at = client->mapToGlobal(QPoint(0, 0));
    const QImage shown =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), client->width(), client->height()).toImage();
    int unpainted = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) unpainted += shown.pixel(x, y) != qRgb(255, 255, 255);
    return unpainted;
  }
  // Every window lies inside the document area.
  void ExpectAllInside() const {
    const QRect room = Area()->viewport()->rect();
    for (QMdiSubWindow* window : Frames())
      EXPECT_TRUE(room.contains(window->geometry())) << window->windowTitle().toStdString();
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
};

TEST_F(DocumentWindowsTest, TheNextDocumentStaysMaximisedWhenTheFrontOneCloses) {
  OpenThreeDocuments();
  const QList<QMdiSubWindow*> opened = Frames();  // in the order they opened
  ASSERT_EQ(Front(), opened[2]);
  EXPECT_TRUE(Front()->isMaximized());

  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("Close"));
  ASSERT_EQ(Frames().size(), 2);
  EXPECT_EQ(Front(), opened[1]) << "the one behind comes forward";
  EXPECT_TRUE(Front()->isMaximized());
  EXPECT_EQ(app.m_bMaximizeDocuments, 1);

  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("New"));
  EXPECT_TRUE(Front()->isMaximized()) << "a document opens maximised still";
}

TEST_F(DocumentWindowsTest, TileAndCascadeLeaveEveryWindowInsideAtAWorkingSizeAndPaintedWhole) {
  OpenThreeDocuments();
  TriggerMenuItem(QStringLiteral("Window"), QStringLiteral("Tile"));
  ExpectAllInside();
  const QSize room = Area()->viewport()->size();
  for (QMdiSubWindow* window : Frames()) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_GE(window->width() * 3, room.width() - 3);
    EXPECT_EQ(UnpaintedPixels(ViewOf(window)), 0) << "the view repaints whole after the resize";
  }

  ChooseMenuItem(QStringLiteral("Window"), QStringLiteral("Cascade"));
  RunFor(300);
  ExpectAllInside();
  for (QMdiSubWindow* window : Frames()) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    EXPECT_GE(window->width() * 3, room.width() * 2);
    EXPECT_GE(window->height() * 3, room.height() * 2);
  }
  EXPECT_EQ(UnpaintedPixels(ViewOf(Front())), 0);
  // Arranged windows are the user's choice: the next document opens as they are.
  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("New"));
  EXPECT_FALSE(Front()->isMaximized());
  ExpectAllInside();
}

TEST_F(DocumentWindowsTest, AMessageBoxGivesTheFrontDocumentBackInFrontAndFitsItsText) {
  OpenThreeDocuments();
  ChooseMenuItem(QStringLiteral("Window"), QStringLiteral("Tile"));
  QMdiSubWindow* second = Frames()[1];
  QWidget* page = ViewOf(second)->viewport();
  QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, page->rect().center());
  RunFor(100);
  ASSERT_EQ(Front(), second) << "a click brings the document forward";

  // The help pages are not installed: the real box says so.
  const Port_MessageBoxHandler recorder = Port_SetMessageBoxHandler({});
  QString title;
  QTimer::singleShot(400, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    EXPECT_THAT(Test_LayoutFaults(box), ::testing::IsEmpty());
    EXPECT_THAT(Test_EmptyBands(box), ::testing::IsEmpty());
    QPushButton* ok = nullptr;
    for (QPushButton* button : box->findChildren<QPushButton*>())
      if (button->isVisible()) ok = button;
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
    if (box->isVisible()) box->reject();
  });
  ChooseMenuItem(QStringLiteral("Help"), QStringLiteral("Reference Center"));
  Port_SetMessageBoxHandler(recorder);
  RunFor(200);
  EXPECT_EQ(title, QStringLiteral("Help Not Found"));
  EXPECT_EQ(Front(), second);
  EXPECT_EQ(CFGXAppDoc::GetFrontDocument(), static_cast<CChildFrame*>(second)->GetActiveDocument());
  EXPECT_TRUE(frame->isActiveWindow()) << "the main window is active again, so keys reach it";
  EXPECT_EQ(CChildFrame::FrameOf(QApplication::focusWidget()), second);
}

}  // namespace
