// Preparing a lesson in the running program under a real X server, as a teacher does it with
// the tools, the keys and the menus: a custom tool made from a construction and played,
// points clicked onto a locus and onto a function plot, an angle marked by a drag across two
// segments with new points labelled, an axis made larger, a fraction's placeholders typed
// over. What the window then shows and holds is checked, and the program log must stay free
// of assertion lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "graphing/coord_sys.h"
#include "books/book.h"
#include "labels/label_data.h"
#include "labels/label_placement.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style.h"
#include "paths/path_api.h"
#include "porvane/os/os_script_view.h"
#include "port/front_end/bar_state.h"
#include "port/system/port_seams.h"
#include "scripts/script_table.h"
#include "scripts/script_view.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/bars/mfs_edit_bar.h"
#include "shell/dialogs/calculator_dialog.h"
#include "shell/dialogs/name_prompt_dialogs.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

constexpr int32_t kShowScriptViewBox = 1362;  // in the new tool's name prompt
constexpr uint32_t kArrowTool = 34008, kPointTool = 34011, kCompassTool = 34012, kSegmentTool = 34013,
                   kTextTool = 34020, kCustomTool = 34021, kMarkerTool = 34024;

class LessonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-lesson", frame, MainWindowWait::Active));
    tools = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(tools, nullptr);
    RunFor(100);
  }
  void TearDown() override {
    RunFor(50);
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  static Sketch* Front() { return CFGXAppDoc::GetFrontDocument()->GetFrontSketch(); }
  static QWidget* Client() { return FrontClient(); }
  void ClickTool(uint32_t id) { ::ClickTool(tools, id, 50); }
  static void Click(QPoint at) {
    QTest::mouseMove(Client(), at);
    RunFor(30);
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  static void Drag(QPoint from, QPoint to) {
    QTest::mouseMove(Client(), from);
    RunFor(30);
    DragIn(Client(), from, to);
  }
  void Choose(const QString& menu, const QString& item) { ::Choose(frame, menu, item, 200); }
  // Points at the places with the point tool, then back to the arrow with nothing selected.
  void PointsAt(std::initializer_list<QPoint> places) {
    ClickTool(kPointTool);
    for (const QPoint& at : places) Click(at);
  }
  void Segment(QPoint a, QPoint b) {
    ClickTool(kSegmentTool);
    Drag(a, b);
  }
  void Deselect() {
    ClickTool(kArrowTool);
    Click(QPoint(700, 520));
  }
  // With DRAFTON_SCREENSHOT set, the view as it stands is saved under that prefix.
  static void Shot(const char* name) {
    const char* prefix = std::getenv("DRAFTON_SCREENSHOT");
    if (!prefix || !*prefix) return;
    Client()->repaint();
    RunFor(50);
    Client()->grab().toImage().save(QString::fromUtf8(prefix) + QString::fromUtf8(name) + QStringLiteral(".png"));
  }
  static std::vector<GObj> Objects() {
    std::vector<GObj> all;
    for (GObj g = Front()->objectListHead; g; g = GObj_Deref(g)->nextInSketch) all.push_back(g);
    return all;
  }
  static GObj Newest(int32_t kind) {
    GObj found = kNullMemRef;
    for (GObj g : Objects())
      if (GObj_Deref(g)->kind == kind) found = g;
    return found;
  }
  static GObj Parent(GObj g, int32_t i) {
    const ActiveSketch active(Front());
    return GObj_GetParent(g, i);
  }
  // The pixel of the path nearest to a place.
  static QPoint OnPath(GObj path, QPoint near) {
    const ActiveSketch active(Front());
    const PathKindProcs* row = PathAPI_RowOf(path);
    EXPECT_TRUE(row && row->getNearestPoint);
    if (!row || !row->getNearestPoint) return near;
    const DPoint from{static_cast<double>(near.x()), static_cast<double>(near.y())};
    DPoint nearest{0, 0};
    double t = 0;
    row->getNearestPoint(path, &from, &nearest, &t, nullptr);
    return QPoint(static_cast<int>(std::lround(nearest.x)), static_cast<int>(std::lround(nearest.y)));
  }

  // Create New Tool from the custom-tool button's press-and-hold menu, the name prompt
  // answered with its suggestion and its Show Script View box ticked.
  void CreateNewTool() {
    bool menuShown = false, named = false;
    WhenOpen<QMenu>(
        [&](QMenu& menu) {
          QAction* create = nullptr;
          for (QAction* action : menu.actions())
            if (PlainItemText(action->text()).startsWith(QStringLiteral("Create New Tool"))) create = action;
          ASSERT_NE(create, nullptr);
          WhenOpen<CNameDialog>([](CNameDialog& dialog) {
            // Its Show Script View box shows the new tool's script at once.
            if (auto* box = qobject_cast<QCheckBox*>(dialog.controlById(kShowScriptViewBox))) {
              if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            }
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Return);
          }, &named);
          QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(create).center());
        },
        &menuShown);
    QToolButton* custom = tools->GetButtonWidget(tools->CommandToIndex(kCustomTool));
    ASSERT_NE(custom, nullptr);
    QTest::mousePress(custom, Qt::LeftButton);  // no tool yet: its menu opens at once
    ASSERT_TRUE(WaitFor([&] { return menuShown && named; }, 3000)) << "the menu and the name prompt";
    RunFor(100);
  }
  // The script view's statements as plain text.
  static std::vector<std::string> Statements() {
    std::vector<std::string> rows;
    for (int32_t row = 1; row <= ScriptView_GetStatementCount(); ++row) {
      int32_t blank = 0, status = 0;
      const MemRef mfs = ScriptView_GetStatementDisplayMFS(row, &blank, &status);
      if (!mfs) continue;
      rows.push_back(MFS_PlainText(mfs));
      MFS_DisposeSubexpression(mfs);
    }
    return rows;
  }
  // No two objects of the script carry the same lasting name (a letter of the pool or the
  // user's; names made from the parents' describe how an object is made).
  static void ExpectNamesApart(Sketch* script, const char* when) {
    const ActiveSketch active(script);
    std::vector<std::u16string> names;
    for (GObj g = script->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      if (GObj_Deref(g)->label.state < kLabelState_DefaultFixed) continue;
      int32_t length = 0;
      const char16_t* text = LabelData_Text(&GObj_Deref(g)->label, &length);
      const std::u16string name(text, text + length);
      for (const std::u16string& other : names)
        EXPECT_NE(name, other) << when << ": two objects named " << std::string(name.begin(), name.end());
      names.push_back(name);
    }
    EXPECT_EQ(names.size(), 4u) << when << ": the two points and the two meeting points have letters";
  }
  static QRect LabelRect(GObj g) {
    INT_Rect r{};
    EXPECT_TRUE(Label_GetRect(g, &r));
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  static QPoint Centre(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  // Whether the rectangle of the view holds ink.
  static bool Inked(const QRect& r) {
    Client()->repaint();
    RunFor(50);
    const QImage image = Client()->grab(r).toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).lightness() < 100) return true;
    return false;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* tools = nullptr;
};

// A click of the point tool on a locus of points and on a function plot puts the new point on
// that path, as on a segment; a point merge-dragged onto the locus goes onto it.
TEST_F(LessonTest, ThePointToolPutsPointsOnALocusAndOnAPlot) {
  // A driver point on a segment, a segment from it to a free point, that segment's midpoint,
  // and the midpoint's locus as the driver runs along its segment.
  const QPoint a(80, 420), b(380, 420), driverAt(150, 420), free(230, 220);
  PointsAt({a, b});
  Segment(a, b);
  PointsAt({driverAt, free});
  const GObj driver = Front()->objectListTail;
  ASSERT_EQ(GObj_Deref(driver)->relation, Free_C) << "the driver is placed on the segment below";
  Segment(driverAt, free);
  Deselect();
  Click((driverAt + free) / 2);
  Choose(QStringLiteral("Construct"), QStringLiteral("Midpoint"));
  const GObj midpoint = Front()->objectListTail;
  ASSERT_EQ(GObj_Deref(midpoint)->relation, Midpoint_C);
  Deselect();
  Click((driverAt + free) / 2);
  QTest::mouseClick(Client(), Qt::LeftButton, Qt::ShiftModifier, driverAt);
  RunFor(60);
  Choose(QStringLiteral("Construct"), QStringLiteral("Locus"));
  const GObj locus = Newest(SamplerKind);
  ASSERT_NE(locus, kNullMemRef) << "the locus of the midpoint";

  // A function plot on a new grid.
  WhenCalculatorUp(QStringLiteral("x/2"));
  Choose(QStringLiteral("Graph"), QStringLiteral("Plot New Function"));
  RunFor(200);
  const GObj plot = Newest(SamplerKind);
  ASSERT_NE(plot, locus) << "the plot";

  for (const GObj path : {locus, plot}) {
    SCOPED_TRACE(path == locus ? "locus" : "plot");
    Deselect();
    const QPoint at = OnPath(path, path == locus ? QPoint(200, 330) : QPoint(600, 180));
    const size_t before = Objects().size();
    PointsAt({at});
    ASSERT_EQ(Objects().size(), before + 1);
    const GObj made = Front()->objectListTail;
    EXPECT_EQ(GObj_Deref(made)->kind, PointKind);
    EXPECT_EQ(GObj_Deref(made)->relation, OnPath_C) << "a point on the path, not a free point";
    EXPECT_EQ(Parent(made, 0), path);
  }

  // A free point dragged with the arrow onto the locus and held there merges into it.
  const QPoint loose(640, 460);
  PointsAt({loose});
  const GObj dropped = Front()->objectListTail;
  Deselect();
  RunFor(700);  // past a double click's time
  const QPoint target = OnPath(locus, QPoint(250, 330));
  QTest::mouseMove(Client(), loose);
  RunFor(30);
  QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, loose);
  RunFor(40);
  for (int step = 1; step <= 5; ++step) {
    QTest::mouseMove(Client(), loose + (target - loose) * step / 5);
    RunFor(40);
  }
  // Held still over the locus, as a hand holds it: a pixel either way.
  for (int i = 0; i < 8; ++i) {
    QTest::mouseMove(Client(), target + QPoint(i % 2, 0));
    RunFor(100);
  }
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, target);
  RunFor(300);
  Shot("merged");
  EXPECT_EQ(GObj_Deref(dropped)->relation, OnPath_C) << "the dragged point merged into the locus";
  EXPECT_EQ(Parent(dropped, 0), locus);
}

// With new points labelled automatically, the vertex that an angle mark dragged across two
// segments makes is labelled like any other new point.
TEST_F(LessonTest, AnAngleMarkedAcrossTwoSegmentsLabelsItsNewVertex) {
  Front()->header.prefs.labelNewPoints = 1;
  const QPoint left(100, 250), right(340, 250), top(220, 130), bottom(220, 370);
  PointsAt({left, right, top, bottom});
  Segment(left, right);
  Segment(top, bottom);
  Deselect();
  ClickTool(kMarkerTool);
  // From the horizontal segment across the vertical one, into the upper right quarter.
  Drag(QPoint(140, 250), QPoint(220, 310));
  Shot("marker");
  ClickTool(kArrowTool);
  const GObj marker = Newest(AngleMarkerKind);
  ASSERT_NE(marker, kNullMemRef) << "the angle is marked";
  const GObj vertex = Parent(marker, 1);
  ASSERT_EQ(GObj_Deref(vertex)->relation, InterLL_C) << "the vertex is new, where the segments cross";
  EXPECT_TRUE(GObj_Deref(vertex)->label.shown) << "the new vertex shows its label";
  for (GObj g : Objects()) {
    if (GObj_Deref(g)->kind == PointKind) {
      EXPECT_TRUE(GObj_Deref(g)->label.shown);
    }
  }
}

// An axis made larger with the size key draws its tick labels at once one script size
// below its own new style: taller than before.
TEST_F(LessonTest, AnAxisMadeLargerDrawsLargerTickLabelsAtOnce) {
  Choose(QStringLiteral("Graph"), QStringLiteral("Define Coordinate System"));
  RunFor(200);
  GObj axis = kNullMemRef;
  for (GObj g : Objects())
    if (GObj_Deref(g)->kind == AxisKind && Axis_Data(g)->horizontal) axis = g;
  ASSERT_NE(axis, kNullMemRef);
  const DPoint origin = Axis_Data(axis)->origin;
  const double unit = Axis_Data(axis)->unitLength;
  const QPoint onAxis(static_cast<int>(std::lround(origin.x + 1.5 * unit)), static_cast<int>(std::lround(origin.y)));
  // Under the axis around 5, where a number is drawn: the rows that hold ink (the grid's
  // lines are lighter, the tick above the band).
  const auto inkRows = [&] {
    Client()->repaint();
    RunFor(50);
    const int left = static_cast<int>(std::lround(origin.x + 4.4 * unit));
    const int top = static_cast<int>(std::lround(origin.y)) + 7;
    const QImage band = Client()->grab(QRect(left, top, static_cast<int>(1.2 * unit), 40)).toImage();
    int rows = 0;
    for (int y = 0; y < band.height(); ++y) {
      bool ink = false;
      for (int x = 0; x < band.width() && !ink; ++x) ink = band.pixelColor(x, y).lightness() < 100;
      rows += ink;
    }
    return rows;
  };
  Shot("axis-before");
  const int before = inkRows();
  const int32_t tallest = Axis_Data(axis)->tallestLabel;
  ASSERT_GT(before, 0) << "the numbers are drawn under the axis";

  Deselect();
  Click(onAxis);
  ASSERT_NE(GObj_Deref(axis)->nextSelected, kGObjUnlinked) << "the axis is selected";
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
    RunFor(100);
  }
  const MFS_Style& style = GObj_Deref(axis)->textStyle;
  const MFS_Style& ticks = Axis_Data(axis)->tickLabelStyle;
  EXPECT_EQ(ticks.attr[kMFSStyle_Size], style.attr[kMFSStyle_Size]) << "the axis's new size";
  EXPECT_EQ(ticks.attr[kMFSStyle_ScriptLevel], style.attr[kMFSStyle_ScriptLevel] + 1) << "one script size smaller";
  EXPECT_GT(Axis_Data(axis)->tallestLabel, tallest) << "measured anew";
  Deselect();
  Shot("axis-after");
  EXPECT_GT(inkRows(), before) << "drawn taller at once";
}

// A fraction typed into a caption with the palette and keys: each "?" typed over goes without
// a word in the log.
TEST_F(LessonTest, TypingOverAFractionsPlaceholdersLogsNothing) {
  ClickTool(kTextTool);
  DoubleClick(Client(), QPoint(200, 150));
  RunFor(100);
  ASSERT_NE(Front()->editSession, kNullMemRef);
  QTest::keyClicks(Client(), QStringLiteral("y = "));
  CMfsEditBar* palette = frame->NotationPalette();
  QToolButton* fraction = palette->GetButtonWidget(palette->CommandToIndex(32804));
  ASSERT_NE(fraction, nullptr);
  QTest::mouseClick(fraction, Qt::LeftButton);
  RunFor(50);
  QTest::keyClicks(Client(), QStringLiteral("1"));
  EXPECT_EQ(TestReports_TakeLoggedAssertions(), std::vector<std::string>{}) << "the numerator";
  QTest::keyClick(Client(), Qt::Key_Right);
  QTest::keyClicks(Client(), QStringLiteral("2"));
  EXPECT_EQ(TestReports_TakeLoggedAssertions(), std::vector<std::string>{}) << "the denominator";
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  ClickTool(kArrowTool);
}

// A custom tool made from an equilateral triangle (two circles, their intersections and the
// sides) with Create New Tool: its script names every object with a letter of its own, in the
// script view and after the book is saved and opened again. Played, the tool's new points
// show letters of their own, placed beside them where the apex made from the menu has its.
TEST_F(LessonTest, ATriangleToolNamesItsResultsApartAndPlacesTheirLabels) {
  Front()->header.prefs.labelNewPoints = 1;
  const QPoint a(120, 360), b(240, 360);
  const QPoint top(180, 360 - 104);  // where the circles meet above the base
  PointsAt({a, b});
  ClickTool(kCompassTool);
  Drag(a, b);
  Drag(b, a);
  // The circles' meeting points from the menu, which places their labels as it makes them.
  Deselect();
  Click(a + QPoint(0, 120));
  QTest::mouseClick(Client(), Qt::LeftButton, Qt::ShiftModifier, b + QPoint(0, 120));
  RunFor(60);
  Choose(QStringLiteral("Construct"), QStringLiteral("Intersections"));
  GObj apex = kNullMemRef;
  for (GObj g : Objects())
    if (GObj_Deref(g)->kind == PointKind && std::abs(Centre(g).y() - top.y()) <= 2) apex = g;
  ASSERT_NE(apex, kNullMemRef) << "the apex is where the circles meet above the base";
  ASSERT_TRUE(GObj_Deref(apex)->relation == InterCCA_C || GObj_Deref(apex)->relation == InterCCB_C);
  Deselect();
  Segment(a, b);
  Segment(b, top);
  Segment(top, a);
  Deselect();
  QTest::keyClick(Client(), Qt::Key_A, Qt::ControlModifier);  // Select All
  RunFor(60);
  ASSERT_NO_FATAL_FAILURE(CreateNewTool());
  ClickTool(kCustomTool);  // the new tool
  ASSERT_NE(gCurrentScriptTool, nullptr);

  // Every object of the script has a name of its own, as the script view shows them.
  RunFor(200);
  ASSERT_TRUE(OS_ScriptViewIsVisible());
  ExpectNamesApart(gCurrentScriptTool, "the new tool");
  const std::vector<std::string> statements = Statements();
  ASSERT_FALSE(statements.empty());
  std::string shown;
  for (const std::string& row : statements) shown += row + "\n";
  SCOPED_TRACE(shown);

  // Played on two new points: the apex the tool makes shows its label where the apex made
  // with the tools shows its own, beside the point.
  const QPoint shift(300, 0);
  ClickTool(kCustomTool);
  for (const QPoint& at : {a + shift, b + shift}) {
    QTest::mouseMove(Client(), at - QPoint(8, 8));
    RunFor(30);
    Click(at);
  }
  RunFor(100);
  ClickTool(kArrowTool);
  GObj played = kNullMemRef;
  for (GObj g : Objects())
    if (GObj_Deref(g)->kind == PointKind && std::abs(Centre(g).y() - top.y()) <= 2 &&
        std::abs(Centre(g).x() - (top + shift).x()) <= 2)
      played = g;
  ASSERT_NE(played, kNullMemRef) << "the tool made its apex";
  ASSERT_TRUE(GObj_Deref(played)->label.shown);
  const QRect drawnLabel = LabelRect(apex), playedLabel = LabelRect(played);
  const QPoint offset = (playedLabel.center() - Centre(played)) - (drawnLabel.center() - Centre(apex));
  EXPECT_LE(offset.manhattanLength(), 3) << "placed beside its point as the drawn apex's label is: " << offset.x()
                                         << ", " << offset.y();
  // Each new point of the play has a letter of its own.
  std::vector<std::u16string> letters;
  for (GObj g : Objects()) {
    if (GObj_Deref(g)->kind != PointKind) continue;
    int32_t length = 0;
    const char16_t* text = LabelData_Text(&GObj_Deref(g)->label, &length);
    const std::u16string letter(text, text + length);
    for (const std::u16string& other : letters) EXPECT_NE(letter, other) << std::string(letter.begin(), letter.end());
    letters.push_back(letter);
  }
  Shot("tool-played");
  EXPECT_TRUE(Inked(playedLabel)) << "the label is drawn where it is placed";

  // Saved, closed and opened again, the tool keeps its names apart.
  const QString path = QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/Documents/triangle-tool.fgx");
  Port_SetFileChooserHandler([&](Port_FileChooserRequest& request) {
    request.chosen = {path.toStdU16String()};
    return 1;
  });
  Choose(QStringLiteral("File"), QStringLiteral("Save As"));
  Choose(QStringLiteral("File"), QStringLiteral("Close"));
  // The script view, still up, is told of a status with no document in front.
  for (const std::string& line : TestReports_TakeLoggedAssertions())
    EXPECT_EQ(line, "CScriptView::StatusHasChanged called with gSketch not targeted.");
  Choose(QStringLiteral("File"), QStringLiteral("Open"));
  Port_SetFileChooserHandler(nullptr);
  ASSERT_NE(CFGXAppDoc::GetFrontDocument(), nullptr);
  const ScriptTable table = CFGXAppDoc::GetFrontDocument()->GetBook()->scriptTable;
  ASSERT_EQ(ScriptTable_NumEntries(table), 1);
  Sketch* reopened = nullptr;
  ASSERT_EQ(ScriptTable_FetchEntryScript(table, 0, &reopened), 0);
  ExpectNamesApart(reopened, "after reopening");
  ScriptTable_ReleaseEntryScript(table, 0);
}

// The status line names what a command left selected once the mouse rests over empty sketch
// with the arrow.
TEST_F(LessonTest, TheStatusLineNamesANewSelectionWhenTheMouseRestsOverEmptySketch) {
  const QPoint a(120, 300), b(320, 300);
  PointsAt({a, b});
  Segment(a, b);
  Deselect();
  Click((a + b) / 2);
  Choose(QStringLiteral("Construct"), QStringLiteral("Midpoint"));
  const GObj midpoint = Front()->objectListTail;
  ASSERT_EQ(GObj_Deref(midpoint)->relation, Midpoint_C);
  ASSERT_NE(GObj_Deref(midpoint)->nextSelected, kGObjUnlinked) << "the command selects the midpoint";
  for (const QPoint& at : {QPoint(500, 480), QPoint(510, 484), QPoint(520, 488)}) {
    QTest::mouseMove(Client(), at);
    RunFor(100);
  }
  const std::u16string status = Port_GetStatusText();
  EXPECT_EQ(std::string(status.begin(), status.end()).rfind("Selected: ", 0), 0u)
      << std::string(status.begin(), status.end());
  EXPECT_NE(status.find(u"Midpoint"), std::u16string::npos) << std::string(status.begin(), status.end());
}

}  // namespace
