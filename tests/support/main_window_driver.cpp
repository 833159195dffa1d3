/*
 * Plays a user at the main window: it starts the program, sends mouse and key events through
 * QTest, and runs a nested event loop after them so that the program can react. StartMainWindow
 * comes first, as it hands out the frame that the menu helpers click in. The mouse helpers take a
 * settle time or a pace and spend it in RunFor. WhenCalculatorUp works the other way round: it
 * arms a timer and returns, and the timer answers the dialog from whatever event loop is running
 * then.
 */
#include "support/main_window_driver.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/dialogs/calculator_dialog.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "support/core_fixture.h"

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
  // Time is counted in slices of 20 ms, not measured, so slow handlers stretch it. With ms at 50
  // the loop runs at most three slices, 60 ms in all, and a condition that already holds costs
  // none.
  for (int waited = 0; !condition() && waited < ms; waited += 20) RunFor(20);
  return condition();
}

void StartMainWindow(CFGXApp& app, const char* instance, CMainFrame*& frame, MainWindowWait wait) {
  CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/" + QString::fromUtf8(instance));
  // Only the program name is passed on, so the test runner's own flags don't reach the program.
  ASSERT_TRUE(app.InitInstance(QApplication::arguments().mid(0, 1)));
  frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  if (wait == MainWindowWait::Active) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
}

QWidget* FrontClient() {
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  CFGXView* view = document ? document->GetCurrentView() : nullptr;
  return view ? view->viewport() : nullptr;
}

void ClickTool(FGXToolBar* bar, uint32_t id, int settle) {
  QToolButton* button = bar->GetButtonWidget(bar->CommandToIndex(id));
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
  RunFor(settle);
}

void DragIn(QWidget* client, QPoint from, QPoint to, DragPace pace) {
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, from);
  RunFor(pace.press);
  for (int step = 1; step <= 5; ++step) {
    // Multiplying before dividing makes the fifth move land exactly on the end point. From (10,10)
    // to (60,30) the moves go to (20,14), (30,18), (40,22), (50,26) and (60,30).
    QTest::mouseMove(client, from + (to - from) * step / 5);
    RunFor(pace.move);
  }
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, to);
  RunFor(pace.release);
}

void DoubleClick(QWidget* client, QPoint at) {
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at);
}

QString PlainItemText(const QString& text) {
  // "&Open\tCtrl+O" becomes "Open".
  return QString(text).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
}

void Choose(CMainFrame* frame, const QString& menuTitle, const QStringList& items, int settle) {
  QMenuBar* menus = frame->menuBar();
  ASSERT_NE(menus, nullptr);
  QAction* title = nullptr;
  for (QAction* action : menus->actions())
    if (action->menu() && PlainItemText(action->text()) == menuTitle) title = action;
  ASSERT_NE(title, nullptr) << menuTitle.toStdString();
  QTest::mouseClick(menus, Qt::LeftButton, Qt::NoModifier, menus->actionGeometry(title).center());
  RunFor(100);
  QMenu* menu = title->menu();
  for (const QString& item : items) {
    ASSERT_TRUE(menu && menu->isVisible()) << menuTitle.toStdString() << " > " << item.toStdString();
    QAction* chosen = nullptr;
    // The first item that begins with the words wins, so a short text can pick a longer item that
    // stands above the one meant.
    for (QAction* action : menu->actions())
      if (!chosen && PlainItemText(action->text()).startsWith(item)) chosen = action;
    ASSERT_NE(chosen, nullptr) << item.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << item.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    RunFor(settle);
    // Null for an item without a submenu; a further text in items then fails the visibility check
    // above.
    menu = chosen->menu();
  }
}

void ChooseInAnyMenu(CMainFrame* frame, const QString& item, int settle) {
  QMenuBar* menus = frame->menuBar();
  ASSERT_NE(menus, nullptr);
  for (QAction* title : menus->actions()) {
    QMenu* menu = title->menu();
    if (!menu) continue;
    for (QAction* action : menu->actions()) {
      // Items are matched before their menu is opened, and submenus are not searched.
      if (!PlainItemText(action->text()).startsWith(item)) continue;
      QTest::mouseClick(menus, Qt::LeftButton, Qt::NoModifier, menus->actionGeometry(title).center());
      RunFor(100);
      ASSERT_TRUE(menu->isVisible());
      ASSERT_TRUE(action->isEnabled()) << item.toStdString();
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
      RunFor(settle);
      return;
    }
  }
  FAIL() << "no menu item " << item.toStdString();
}

void WhenCalculatorUp(const QString& keys, const std::function<void(QWidget*)>& typed) {
  auto* poll = new QTimer;
  QElapsedTimer waited;
  waited.start();
  // The captures are copies because the handler runs after this function has returned.
  QObject::connect(poll, &QTimer::timeout, [poll, waited, keys, typed] {
    CCalcDialog* dialog = CCalcDialog::Current();
    if (!dialog && !waited.hasExpired(kWindowWaitMs)) return;
    // Stopped before the wait for activation, because that wait runs the event loop and a live
    // timer would enter this handler again. The timer is deleted later since its own signal is
    // still being delivered.
    poll->stop();
    poll->deleteLater();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, kActivationWaitMs));
    for (const QChar c : keys) QTest::keyClick(dialog->windowHandle(), c.toLatin1());
    if (typed) typed(dialog);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
  });
  poll->start(20);
}
