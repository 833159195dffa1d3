// A parameter edited and labels shown as a teacher does it, under a real X server: a parameter
// made with Number > New Parameter, double-clicked with the arrow and given a new value in its
// dialog, or given one typed into its edit box in the sketch; two points drawn with the point
// tool, selected by clicking or with Select All and labelled with Display > Show Labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/parameter.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "port/dialogs/dialog_template.h"
#include "porvane/os/os_app.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "shell/dialogs/parameter_dialog.h"
#include "select/selection.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"

namespace {

void Retype(QLineEdit* edit, const char* text) {
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromLatin1(text));
}

constexpr uint32_t kArrowTool = 34008, kPointTool = 34011;

class ParameterAndLabelsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-parameter-labels", frame, MainWindowWait::Active));
    bar = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(bar, nullptr);
    RunFor(100);
    sketch = CFGXAppDoc::GetFrontDocument()->GetFrontSketch();
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }

  QWidget* Client() const { return FrontClient(); }
  void ClickTool(uint32_t id) { ::ClickTool(bar, id, 50); }
  void ClickAt(QPoint at) {
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  std::vector<GObj> Objects() const {
    ActiveSketch active(sketch);
    std::vector<GObj> found;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) found.push_back(g);
    return found;
  }
  // Clicks the title of the menu that holds the item, then the item, whose text (without
  // mnemonics) begins with the words.
  void ChooseMenuItem(const QString& item) { ChooseInAnyMenu(frame, item, 200); }
  std::string Shown(GObj g) const {
    ActiveSketch active(sketch);
    const MemRef root = MetaText_Data(g)->root;
    return root ? MFS_PlainText(root) : std::string();
  }
  // A parameter made with Number > New Parameter and the value typed into its dialog.
  GObj NewParameter(const char* value) {
    bool made = false;
    WhenOpen<ParameterDlg>(
        [value](ParameterDlg& dialog) {
          Retype(dialog.ValueEdit(), value);
          QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
        },
        &made);
    ChooseMenuItem(QStringLiteral("New Parameter"));
    EXPECT_TRUE(made);
    RunFor(100);
    const std::vector<GObj> objects = Objects();
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_TRUE(!objects.empty() && IsActualParameter(objects.back()));
    return objects.empty() ? kNullMemRef : objects.back();
  }
  QRect Bounds(GObj g) const {
    ActiveSketch active(sketch);
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return {QPoint(b.left, b.top), QPoint(b.right, b.bottom)};
  }
  std::string LabelOf(GObj g) const {
    ActiveSketch active(sketch);
    if (!Label_IsLabelShown(g)) return "hidden";
    char16_t label[64] = {};
    Label_GetLabelString(g, 0, label, 64, 1);
    return QString::fromUtf16(label).toStdString();
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* bar = nullptr;
  Sketch* sketch = nullptr;
};

TEST_F(ParameterAndLabelsE2E, AValueTypedIntoAnEditedParameterShowsAllItsDecimals) {
  const GObj parameter = NewParameter("3");
  ASSERT_NE(parameter, kNullMemRef);
  const std::string before = Shown(parameter);
  ASSERT_NE(before.find("= 3"), std::string::npos) << before;

  const QRect bounds = Bounds(parameter);
  ClickTool(kArrowTool);
  bool edited = false;
  WhenOpen<ParameterDlg>(
      [](ParameterDlg& dialog) {
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("3"));
        Retype(dialog.ValueEdit(), "2.5");
        QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
      },
      &edited);
  // Through the window, so that the window system's own double-click detection runs, and from
  // the program's event loop, as the main loop delivers it: the dialog's loop nests in it.
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    QTest::mouseDClick(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       Client()->mapTo(frame, bounds.center()));
    loop.quit();
  });
  loop.exec();
  RunFor(200);
  ASSERT_TRUE(edited);
  EXPECT_DOUBLE_EQ(Param_GetValue(parameter), 2.5);
  const std::string after = Shown(parameter);
  EXPECT_EQ(after, before.substr(0, before.find("= 3")) + "= 2" + gDecimalSeparator + "5") << "the digits typed show";
}

TEST_F(ParameterAndLabelsE2E, AValueTypedIntoAParametersEditBoxShowsAllItsDecimals) {
  const GObj parameter = NewParameter("3");
  ASSERT_NE(parameter, kNullMemRef);
  ASSERT_TRUE(Param_IsContentEditable(parameter)) << "a new parameter shows its value in an edit box";
  const std::string before = Shown(parameter);
  ASSERT_NE(before.find("= 3"), std::string::npos) << before;
  ClickTool(kArrowTool);
  ClickAt({500, 400});
  ClickAt(Bounds(parameter).topLeft() + QPoint(4, 4));
  ASSERT_TRUE(GObj_IsSelected(parameter));

  // Return opens the box with its value selected; 2.5 typed over it, and Return again.
  QTest::keyClick(Client(), Qt::Key_Return);
  RunFor(100);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  QTest::keyClicks(Client(), QStringLiteral("2.5"));
  QTest::keyClick(Client(), Qt::Key_Return);
  RunFor(200);
  ASSERT_EQ(sketch->editSession, kNullMemRef);
  EXPECT_DOUBLE_EQ(Param_GetValue(parameter), 2.5);
  EXPECT_EQ(Shown(parameter), before.substr(0, before.find("= 3")) + "= 2" + gDecimalSeparator + "5") << "the digits typed show";
}

TEST_F(ParameterAndLabelsE2E, ShowLabelsLabelsTheSelectionInTheOrderItWasChosen) {
  ClickTool(kPointTool);
  ClickAt({150, 200});
  ClickAt({350, 200});
  ClickTool(kArrowTool);
  const std::vector<GObj> points = Objects();
  ASSERT_EQ(points.size(), 2u);
  ClickAt({500, 400});  // nothing there: the selection is emptied
  ClickAt({150, 200});
  ClickAt({350, 200});
  ChooseMenuItem(QStringLiteral("Show Labels"));
  EXPECT_EQ(LabelOf(points[0]), "A") << "chosen first";
  EXPECT_EQ(LabelOf(points[1]), "B");
}

TEST_F(ParameterAndLabelsE2E, ShowLabelsAfterSelectAllLabelsThePointsInTheOrderTheyWereDrawn) {
  // Three points drawn left to right; the point tool leaves the last one selected.
  ClickTool(kPointTool);
  for (const QPoint at : {QPoint(150, 200), QPoint(250, 250), QPoint(350, 200)}) ClickAt(at);
  ClickTool(kArrowTool);
  const std::vector<GObj> points = Objects();
  ASSERT_EQ(points.size(), 3u);
  ASSERT_TRUE(GObj_IsSelected(points[2]));
  QTest::keyClick(Client(), Qt::Key_A, Qt::ControlModifier);  // Select All
  RunFor(100);
  for (GObj g : points) ASSERT_TRUE(GObj_IsSelected(g));
  ChooseMenuItem(QStringLiteral("Show Labels"));
  EXPECT_EQ(LabelOf(points[0]) + LabelOf(points[1]) + LabelOf(points[2]), "ABC");
}

}  // namespace
