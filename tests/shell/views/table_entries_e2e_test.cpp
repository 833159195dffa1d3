// A table of two distances grown as a teacher grows it, under a real X server: three points
// drawn with the point tool, two distances measured and tabulated from the menus, then
// entries added with "+", a double click and Number > Add Table Data, the measured point
// nudged with the arrow keys between them and one nudge undone. The table on the screen is
// the one measuring every cell afresh gives, in its metrics and in its pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/table_kind.h"
#include "port/dialogs/dialog_template.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/dialogs/table_data_dialogs.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

constexpr uint32_t kArrowTool = 34008, kPointTool = 34011;

class TableEntriesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-table-entries", frame, MainWindowWait::Active));
    bar = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(bar, nullptr);
    RunFor(100);
    sketch = CFGXAppDoc::GetFrontDocument()->GetFrontSketch();
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  QWidget* Client() const { return FrontClient(); }
  void ClickAt(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(Client(), Qt::LeftButton, modifiers, at);
    RunFor(60);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Client(), static_cast<Qt::Key>(key), modifiers);
    RunFor(60);
  }
  void ChooseMenuItem(const QString& item) { ChooseInAnyMenu(frame, item, 200); }
  GObj Newest() const {
    ActiveSketch active(sketch);
    GObj last = kNullMemRef;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) last = g;
    return last;
  }
  QPoint Centre(GObj g) const {
    ActiveSketch active(sketch);
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  int32_t Rows(GObj table) const {
    ActiveSketch active(sketch);
    return Table_Data(table)->rowsUsed;
  }
  // The widths, the heights, the bounds and every cell's measured notation.
  std::string Layout(GObj table) const {
    ActiveSketch active(sketch);
    const TableKindData* d = Table_Data(table);
    const INT_Rect& r = GObj_Deref(table)->bounds;
    std::string s = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                    std::to_string(r.bottom);
    for (int32_t row = 0; row < d->rowsUsed; ++row)
      for (int32_t c = 0; c < d->numColumns; ++c) {
        const TableCell* cell = Table_GetCell(table, row, c);
        if (row == 0 || c == 0) s += " " + std::to_string(cell->metric);
        if (cell->notation) s += " " + MFS_PlainText(cell->notation) + MFS_DescribeMeasured(cell->notation);
      }
    return s;
  }
  QImage Drawn() {
    CFGXAppDoc::GetFrontDocument()->InvalidateAllViews(false, true, true);
    RunFor(200);
    return Client()->grab().toImage();
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* bar = nullptr;
  Sketch* sketch = nullptr;
};

TEST_F(TableEntriesE2E, ATableGrownEntryByEntryLooksAsMeasuringItAfreshDoes) {
  const QPoint a(140, 320), b(420, 340), c(170, 560), empty(700, 620);
  ::ClickTool(bar, kPointTool, 50);
  for (const QPoint& p : {a, b, c}) ClickAt(p);
  ::ClickTool(bar, kArrowTool, 50);
  std::vector<GObj> distances;
  for (const QPoint& other : {b, c}) {
    ClickAt(empty);
    ClickAt(a);
    ClickAt(other, Qt::ShiftModifier);
    ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(QStringLiteral("Distance")));
    distances.push_back(Newest());
  }
  ClickAt(empty);
  for (const GObj d : distances) ClickAt(Centre(d), Qt::ShiftModifier);
  ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(QStringLiteral("Tabulate")));
  const GObj table = Newest();
  {
    ActiveSketch active(sketch);
    ASSERT_TRUE(Table_IsUserTabulation(table));
  }
  ASSERT_EQ(Rows(table), 3);

  // Entries by key, each after a nudge of the measured point; a repeated position repeats
  // the row above.
  int32_t rows = 3;
  for (const int key : {int{Qt::Key_Left}, int{Qt::Key_Left}, int{Qt::Key_Right}, 0, int{Qt::Key_Up}}) {
    if (key) {
      ClickAt(empty);
      ClickAt(a);
      Key(key);
    }
    ClickAt(empty);
    ClickAt(Centre(table));
    Key(Qt::Key_Plus);
    EXPECT_EQ(Rows(table), ++rows);
  }
  // One by a double click, one from the menu's dialog, and a nudge undone.
  DoubleClick(Client(), Centre(table));
  RunFor(100);
  EXPECT_EQ(Rows(table), ++rows);
  TableDataDialogs_Register();
  bool added = false;
  WhenOpen<TableAddDlg>([](TableAddDlg& dialog) { QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton); },
                        &added);
  ClickAt(empty);
  ClickAt(Centre(table));
  ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(QStringLiteral("Add Table Data")));
  EXPECT_TRUE(added);
  EXPECT_EQ(Rows(table), ++rows);
  ClickAt(empty);
  ClickAt(a);
  Key(Qt::Key_Down);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ClickAt(empty);

  const std::string grown = Layout(table);
  const QImage shown = Drawn();
  {
    ActiveSketch active(sketch);
    Table_RemeasureAllCells(table);
  }
  EXPECT_EQ(Layout(table), grown);
  const QImage afresh = Drawn();
  if (const char* out = std::getenv("DRAFTON_SHOT_TABLE")) shown.save(QString::fromUtf8(out));
  EXPECT_EQ(shown, afresh) << "the same pixels";
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "no internal error";
}

}  // namespace
