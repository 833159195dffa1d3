// Texts in the running program saved and opened again, as a person does it: a caption typed
// with the text tool, a length measured from the Measure menu, a calculation and a plotted
// function made in the calculator from the Number and Graph menus, the length and the
// calculation made larger with the size key; File > Save As, the window closed, File > Open. Each
// text is drawn again pixel for pixel as it was before the save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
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
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_range_ops.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "shell/dialogs/calculator_dialog.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/bars/format_bar.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

class ReopenedTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-reopened", frame, MainWindowWait::Exposed));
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
  static QWidget* Client() { return FrontClient(); }
  void ClickTool(uint32_t id) { ::ClickTool(tools, id, 50); }
  static void Click(QPoint at) {
    QTest::mouseMove(Client(), at);
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  static void DragIn(QPoint from, QPoint to) {
    QWidget* client = Client();
    QTest::mouseMove(client, from);
    ::DragIn(client, from, to);
  }
  // Opens the menu of the menu bar by a click on its title and clicks its item whose text
  // begins with the words.
  void Choose(const QString& menuTitle, const QString& item) { ::Choose(frame, menuTitle, item, 200); }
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
  // A whole double click, its last release too: a press left down would drag a selection.
  QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
  QTest::mouseDClick(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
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

// A caption whose parts were given sizes of their own in a session; what sets no size of its
// own is drawn at the caption's size, which the caption keeps when its parts differ.
struct MixedCase {
  const char* name;
  bool steppedFirst;  // the caption made larger with Alt+> before its part
  bool fromTheBar;    // the part's size typed into the format bar, else Alt+>
  bool steppedAfter;  // the mixed caption made larger from the Display menu
};

class MixedSizeCaptionTest : public ReopenedTextsTest, public ::testing::WithParamInterface<MixedCase> {};

TEST_P(MixedSizeCaptionTest, KeepsItsSizesThroughSaveAsCloseAndOpen) {
  const MixedCase& c = GetParam();
  ClickTool(34020);
  QTest::mouseDClick(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 120));
  RunFor(100);
  QTest::keyClicks(Client(), QStringLiteral("small and large"));
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  const GObj caption = Newest(TextKind);
  ASSERT_NE(caption, kNullMemRef);
  ASSERT_TRUE(GObj_IsSelected(caption));
  if (c.steppedFirst) {
    QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
    RunFor(100);
  }
  // "large" (the last five letters) given a size of its own in the caption's session.
  QTest::mouseDClick(Client(), Qt::LeftButton, Qt::NoModifier, Centre(caption));
  RunFor(100);
  ASSERT_NE(Front()->editSession, kNullMemRef);
  QTest::keyClick(Client(), Qt::Key_End);
  for (int i = 0; i < 5; ++i) QTest::keyClick(Client(), Qt::Key_Left, Qt::ShiftModifier);
  if (c.fromTheBar) {
    Choose(QStringLiteral("Display"), QStringLiteral("Show Text Palette"));
    CFormatBar* bar = frame->FormatBar();
    ASSERT_TRUE(bar->isVisible());
    QComboBox* sizes = bar->SizeBox();
    QTest::mouseDClick(sizes->lineEdit(), Qt::LeftButton, Qt::NoModifier);
    QTest::keyClick(sizes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sizes, QStringLiteral("30"));
    QTest::keyClick(sizes, Qt::Key_Return);
    RunFor(100);
  } else {
    QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
  }
  ASSERT_NE(Front()->editSession, kNullMemRef);
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  ASSERT_EQ(Front()->editSession, kNullMemRef);
  if (c.steppedAfter) {
    ASSERT_TRUE(GObj_IsSelected(caption));
    QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
    RunFor(100);
  }
  ClickTool(34008);
  Click(QPoint(600, 500));

  const auto sizeOf = [](GObj g, int32_t left, int32_t right) {
    MFSDrawContext context = MFS_MakeDrawContext(nullptr, &MetaText_Data(g)->style);
    MFS_Style style;
    MFS_GetStyleFromTokenRange(&MetaText_Data(g)->root, &context, left, right, 0, &style);
    return style.attr[kMFSStyle_Size];
  };
  const int16_t small = sizeOf(caption, 0, 5), large = sizeOf(caption, 10, 15);
  ASSERT_GT(small, 0);
  ASSERT_GT(large, small) << "the caption has two sizes";
  ASSERT_EQ(GObj_Deref(caption)->textStyle.attr[kMFSStyle_Size], 0) << "and no one size";
  const MFS_Style drawnStyle = MetaText_Data(caption)->style;
  const std::string runs = MFS_Describe(MetaText_Data(caption)->root);
  const QRect place = Around(caption);
  const QImage drawn = Grab(place);
  // What the format bar shows for the selected caption: no one size.
  const auto barSize = [this](GObj g) {
    if (!frame->FormatBar()->isVisible()) Choose(QStringLiteral("Display"), QStringLiteral("Show Text Palette"));
    Click(Centre(g));
    const QString shown = frame->FormatBar()->SizeBox()->currentText();
    Click(QPoint(600, 500));
    return shown.toStdString();
  };
  const std::string sizeShown = barSize(caption);
  EXPECT_EQ(sizeShown, "");

  QFile::remove(path);
  Choose(QStringLiteral("File"), QStringLiteral("Save As"));
  ASSERT_TRUE(QFile::exists(path));
  Choose(QStringLiteral("File"), QStringLiteral("Close"));
  ASSERT_EQ(CFGXAppDoc::GetFrontDocument(), nullptr);
  Choose(QStringLiteral("File"), QStringLiteral("Open"));
  ASSERT_NE(CFGXAppDoc::GetFrontDocument(), nullptr);
  RunFor(200);

  const GObj read = Newest(TextKind);
  ASSERT_NE(read, kNullMemRef);
  EXPECT_EQ(sizeOf(read, 0, 5), small) << "the text without a size of its own";
  EXPECT_EQ(sizeOf(read, 10, 15), large);
  EXPECT_EQ(GObj_Deref(read)->textStyle.attr[kMFSStyle_Size], 0) << "still of mixed sizes";
  EXPECT_TRUE(MFS_Style_Equal(&MetaText_Data(read)->style, &drawnStyle)) << "the style the caption is drawn in";
  EXPECT_EQ(MFS_Describe(MetaText_Data(read)->root), runs);
  EXPECT_EQ(Around(read).topLeft(), place.topLeft());
  EXPECT_TRUE(Grab(place) == drawn) << "the caption is drawn differently after the save";
  EXPECT_EQ(barSize(read), sizeShown);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

const MixedCase kMixedCases[] = {
    {"PartMadeLarger", false, false, false},
    {"PartMadeLargerThenAllLarger", false, false, true},
    {"AllLargerThenPartLarger", true, false, false},
    {"AllLargerThenPartSizedFromTheFormatBar", true, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, MixedSizeCaptionTest, ::testing::ValuesIn(kMixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
