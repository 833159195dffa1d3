// Texts in the running program saved and opened again, as a person does it: a caption typed
// with the text tool, a length measured from the Measure menu, a calculation and a plotted
// function made in the calculator from the Number and Graph menus, the length and the
// calculation made larger with the size key; File > Save As, the window closed, File > Open. Each
// text is drawn again pixel for pixel as it was before the save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "port/port_seams.h"
#include "shell/calc_dialog.h"
#include "shell/cfgx_app.h"
#include "shell/cfgx_doc.h"
#include "shell/cfgx_view.h"
#include "shell/fgx_toolbar.h"
#include "shell/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QString Plain(const QString& text) { return QString(text).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0); }

class ReopenedTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-reopened");
    ASSERT_TRUE(app.InitInstance(QApplication::arguments().mid(0, 1)));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    tools = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(tools, nullptr);
    previousChooser = Port_SetFileChooserHandler([this](Port_FileChooserRequest& request) {
      request.chosen = {path.toStdU16String()};
      return 1;
    });
    RunFor(100);
  }
  void TearDown() override {
    Port_SetFileChooserHandler(previousChooser);
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }

  static Sketch* Front() { return CFGXAppDoc::GetFrontDocument() ? CFGXAppDoc::GetFrontDocument()->GetFrontSketch() : nullptr; }
  static QWidget* Client() {
    CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
    CFGXView* view = document ? document->GetCurrentView() : nullptr;
    return view ? view->viewport() : nullptr;
  }
  void ClickTool(uint32_t id) {
    QToolButton* button = tools->GetButtonWidget(tools->CommandToIndex(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    RunFor(50);
  }
  static void Click(QPoint at) {
    QTest::mouseMove(Client(), at);
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  static void DragIn(QPoint from, QPoint to) {
    QWidget* client = Client();
    QTest::mouseMove(client, from);
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, from);
    RunFor(40);
    for (int step = 1; step <= 5; ++step) {
      QTest::mouseMove(client, from + (to - from) * step / 5);
      RunFor(40);
    }
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, to);
    RunFor(100);
  }
  // Opens the menu of the menu bar by a click on its title and clicks its item whose text
  // begins with the words.
  void Choose(const QString& menuTitle, const QString& item) {
    QMenuBar* menus = frame->menuBar();
    QAction* title = nullptr;
    for (QAction* action : menus->actions())
      if (action->menu() && Plain(action->text()) == menuTitle) title = action;
    ASSERT_NE(title, nullptr) << menuTitle.toStdString();
    QTest::mouseClick(menus, Qt::LeftButton, Qt::NoModifier, menus->actionGeometry(title).center());
    RunFor(100);
    QMenu* menu = title->menu();
    ASSERT_TRUE(menu->isVisible()) << menuTitle.toStdString();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
      if (!chosen && Plain(action->text()).startsWith(item)) chosen = action;
    ASSERT_NE(chosen, nullptr) << item.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << item.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    RunFor(200);
  }
  // Types the keys into the calculator once it is up (within two seconds) and confirms it.
  void WhenCalculatorUp(const char* keys) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, keys] {
      CCalcDialog* dialog = CCalcDialog::Current();
      if (!dialog && ++*tries < 100) return;
      poll->stop();
      poll->deleteLater();
      ASSERT_NE(dialog, nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      for (const char* c = keys; *c; ++c) QTest::keyClick(dialog->windowHandle(), *c);
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    poll->start(20);
  }
  // The newest object of the kind in the front page.
  static GObj Newest(int32_t kind) {
    GObj found = kNullMemRef;
    for (GObj g = Front()->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == kind) found = g;
    return found;
  }
  static QImage Grab(const QRect& r) {
    Client()->repaint();
    RunFor(50);
    return Client()->grab(r).toImage();
  }
  static QPoint Centre(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  static QRect Around(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return QRect(b.left - 4, b.top - 4, b.right - b.left + 8, b.bottom - b.top + 8);
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* tools = nullptr;
  QString path = QString::fromUtf8(Test_PrivateFolder()) + "/reopened.fgx";
  Port_FileChooserHandler previousChooser;
};

TEST_F(ReopenedTextsTest, CaptionLengthCalculationAndPlotDrawTheSameAfterSaveAsCloseAndOpen) {
  // A segment drawn with the point and segment tools, its length measured.
  const QPoint a(120, 300), b(320, 300);
  ClickTool(34011);
  Click(a);
  Click(b);
  ClickTool(34013);
  DragIn(a, b);
  ClickTool(34008);
  Click(QPoint(600, 500));
  Click((a + b) / 2);
  Choose(QStringLiteral("Measure"), QStringLiteral("Length"));
  const GObj length = Front()->objectListTail;
  ASSERT_EQ(GObj_Deref(length)->kind, MeasureKind);
  // A caption above it, typed with the text tool.
  ClickTool(34020);
  QTest::mouseDClick(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
  RunFor(100);
  QTest::keyClicks(Client(), QStringLiteral("Triangle sides"));
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  ClickTool(34008);
  Click(QPoint(600, 500));
  const GObj caption = Newest(TextKind);
  ASSERT_NE(caption, kNullMemRef);
  // A calculation and a plotted function from the calculator.
  WhenCalculatorUp("2*3");
  Choose(QStringLiteral("Number"), QStringLiteral("Calculate"));
  const GObj calculation = Newest(ExpressionKind);
  ASSERT_NE(calculation, kNullMemRef);
  WhenCalculatorUp("x*x");
  Choose(QStringLiteral("Graph"), QStringLiteral("Plot New Function"));
  const GObj function = Newest(ExpressionKind);
  ASSERT_NE(function, calculation);
  // The length and the calculation made larger than the page's style for values (Alt+>).
  ClickTool(34008);
  for (const GObj g : {length, length, calculation}) {
    Click(QPoint(600, 500));
    Click(Centre(g));
    QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
    RunFor(100);
  }
  Click(QPoint(600, 500));

  const std::vector<GObj> texts = {caption, length, calculation, function};
  std::vector<QRect> places;
  std::vector<QImage> drawn;
  for (GObj g : texts) {
    places.push_back(Around(g));
    drawn.push_back(Grab(places.back()));
  }
  QFile::remove(path);
  Choose(QStringLiteral("File"), QStringLiteral("Save As"));
  ASSERT_TRUE(QFile::exists(path));
  Choose(QStringLiteral("File"), QStringLiteral("Close"));
  ASSERT_EQ(CFGXAppDoc::GetFrontDocument(), nullptr);
  Choose(QStringLiteral("File"), QStringLiteral("Open"));
  ASSERT_NE(CFGXAppDoc::GetFrontDocument(), nullptr);
  RunFor(200);

  // The same texts in the same order, drawn the same.
  std::vector<GObj> read;
  for (GObj g = Front()->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const int32_t kind = GObj_Deref(g)->kind;
    if (kind == TextKind || kind == MeasureKind || kind == ExpressionKind) read.push_back(g);
  }
  ASSERT_EQ(read.size(), 4u);
  const std::vector<GObj> inOrder = {read[1], read[0], read[2], read[3]};
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Around(inOrder[i]).topLeft(), places[i].topLeft());
    const QImage again = Grab(places[i]);
    EXPECT_TRUE(again == drawn[i]) << "the text is drawn differently after the save";
  }
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

}  // namespace
