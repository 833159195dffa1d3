// The Plot Table Data dialog over a table of two parameters, opened by its command: Polar
// renames the column buttons and the menus' titles to r and θ (italic when the sketch
// italicizes labels); a column without numbers is grayed and the title cannot be chosen,
// however the menu is answered; choosing the current column changes nothing, another one
// shows in the sample at once; Plot plots the chosen columns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "books/prefs.h"
#include "calc/parameter.h"
#include "dialogs/dlg_item.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/table_kind.h"
#include "graphing/graph_commands.h"
#include "graphing/table_commands.h"
#include "mfs/mfs_text_node.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/mfs_menu.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "shell/controls/menu_button.h"
#include "shell/controls/mfs_button.h"
#include "shell/dialogs/plot_data_dialog.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/layout_faults.h"
#include "support/mfs_describe.h"

namespace {

// Runs a modal dialog from inside its own event loop: WhenOpen queues the user's part, then the
// command opens the dialog and returns once that part has ended it. SetUp leaves one table
// selected, and a test may open the dialog over it several times. OpenMenu answers a column menu
// through a handler and returns the items it saw. The checks compare the buttons and menus, the
// record behind the dialog and the sample, and finally the points in the sketch.
class PlotDataDlgTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // Read before PlotDataDlg_Register runs, because TearDown has to put the earlier maker of this
    // type back.
    previousMaker = Win_FindDialogMaker(kPlotTableDataDialogType);
    PlotDataDlg_Register();
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    // Columns 1 and 2 hold the parameters' values; column 1 is then made text.
    table = MakeTable({TestParameter(64, 1.0), TestParameter(64, 2.0)});
    // The added entry gives the table its second data row. Cells are addressed by row, then
    // column: the values sit in rows 2 and 3, and columns count from 1.
    ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
    Put(2, 1, "p");
    Put(3, 1, "q");
    Put(2, 2, "5");
    Put(3, 2, "6");
  }
  void TearDown() override {
    Port_SetMenuExecHandler(previousMenu);
    Win_RegisterDialogMaker(kPlotTableDataDialogType, previousMaker);
    Win_SetMainWindow(previousMain);
    KindsTest::TearDown();
  }
  // Leaves the new table as the only selected object. The command gets no table as an argument, so
  // the selection has to name it.
  GObj MakeTable(std::initializer_list<GObj> parents) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread(parents), kEmptyThread, 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    GObj_constrain(g, nullptr, 0);
    Table_SetDynamicPreviewing(g, 0);
    DeselectAll();
    Select(g);
    return g;
  }
  // The text decides whether a column counts as numbers: "p" and "q" gray column 1, while "1" and
  // "2" later make it a choice.
  void Put(int32_t r, int32_t c, const char* text) {
    Table_SetCell(table, r, c, MFS_NewTextNodeA(text, static_cast<int32_t>(std::strlen(text)), kNullMemRef));
  }
  static void WhenOpen(std::function<void(CPlotData*)> act) {
    // The timer fires only once an event loop runs, here the dialog's, so WhenOpen must come
    // before the command. The lambda copies act because WhenOpen has returned by then; the test's
    // locals that act holds by reference are still alive, since the command runs in the same test
    // body.
    QTimer::singleShot(0, [act] {
      auto* dialog = dynamic_cast<CPlotData*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      act(dialog);
      // A part that only looks, or whose check failed, leaves the dialog open, and the command
      // would then not return.
      if (dialog->isVisible()) dialog->reject();
    });
  }
  // One item of a column menu as the dialog built it.
  struct Item {
    // The dialog's record holds the same number for a chosen column: 2 is the first column and 3
    // the second.
    int32_t id;
    std::string text;
    bool enabled, checked;
  };
  // Opens the coordinate's menu; the answer picks the action with that id (or none).
  std::vector<Item> OpenMenu(CPlotData* dialog, int index, int32_t pick) {
    std::vector<Item> items;
    previousMenu = Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const MemRef tree = CMfsMenu::ItemTree(action);
        items.push_back({CMfsMenu::ItemId(action), tree ? MFS_PlainText(tree) : "", action->isEnabled(),
                         action->isChecked()});
        // A grayed action is returned too when its id matches, so it is the dialog that has to
        // refuse it. With -1 no item of these menus is meant to match and the answer is null, as
        // when a QMenu is dismissed.
        if (CMfsMenu::ItemId(action) == pick) chosen = action;
      }
      return chosen;
    });
    QTest::mouseClick(dialog->ColumnButton(index), Qt::LeftButton);
    return items;
  }
  static std::string Sample(CPlotData* dialog) {
    const MemRef tree = dialog->Sample()->Tree();
    return tree ? MFS_PlainText(tree) : "";
  }

  QWidget main;
  QWidget* previousMain = nullptr;
  Win_DialogMaker previousMaker;
  Port_MenuExecHandler previousMenu;
  GObj table = kNullMemRef;
};

TEST_F(PlotDataDlgTest, PolarRenamesTheButtonsAndTheMenuTitlesInTheLabelsStyle) {
  // The preference is set before the command, so each turn builds a fresh dialog under it. The
  // second turn expects x and y again although the first was left in Polar: a rejected dialog
  // keeps nothing of that choice.
  for (const int32_t italic : {0, 1}) {
    Sketch_GetCurrentPrefs()->italicLabels = italic;
    bool played = false;
    WhenOpen([&](CPlotData* dialog) {
      played = true;
      EXPECT_EQ(dialog->ColumnButton(0)->text(), QStringLiteral("x"));
      EXPECT_EQ(dialog->ColumnButton(1)->text(), QStringLiteral("y"));
      EXPECT_EQ(dialog->ColumnButton(0)->font().italic(), italic != 0);
      EXPECT_EQ(OpenMenu(dialog, 1, -1).at(0).text, "y");
      EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty()) << italic;
      QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->controlById(kPlotDataID_Polar)), Qt::LeftButton);
      EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty()) << "polar " << italic;
      EXPECT_EQ(dialog->ColumnButton(0)->text(), QStringLiteral("r"));
      EXPECT_EQ(dialog->ColumnButton(1)->text(), QStringLiteral("\u03B8"));
      EXPECT_EQ(dialog->ColumnButton(1)->font().italic(), italic != 0);
      EXPECT_EQ(OpenMenu(dialog, 0, -1).at(0).text, "r");
      // MFS_PlainText gives bytes, so θ is compared as its two UTF-8 bytes, where the button's
      // QString holds the single unit U+03B8.
      EXPECT_EQ(OpenMenu(dialog, 1, -1).at(0).text, "\xCE\xB8");
    });
    UIC_PlotTableData_actionProc(0);
    EXPECT_TRUE(played);
  }
}

TEST_F(PlotDataDlgTest, OnlyPlottableColumnsCanBeChosenAndAChoiceShowsInTheSampleAtOnce) {
  const MemRef first = Table_GetColumnLabel(table, 1, 0), second = Table_GetColumnLabel(table, 2, 0);
  const std::string a = MFS_PlainText(first), b = MFS_PlainText(second);
  MFS_DisposeSubexpression(first);
  MFS_DisposeSubexpression(second);
  bool played = false;
  WhenOpen([&](CPlotData* dialog) {
    played = true;
    auto* record = static_cast<DlgItem*>(dialog->Sheet());
    EXPECT_EQ(Sample(dialog), "(" + b + ", " + b + ")") << "the one numeric column for both";
    // Title, then the two columns: the text column is grayed.
    const std::vector<Item> items = OpenMenu(dialog, 0, 2);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0].enabled) << "the title";
    EXPECT_EQ(items[1].id, 2);
    EXPECT_EQ(items[1].text, a);
    EXPECT_FALSE(items[1].enabled);
    EXPECT_EQ(items[2].text, b);
    EXPECT_TRUE(items[2].enabled);
    EXPECT_TRUE(items[2].checked) << "the current choice";
    EXPECT_EQ(record[kPlotTableData_First].Word(), 3u) << "a grayed column is no choice";
    OpenMenu(dialog, 0, 0);
    EXPECT_EQ(record[kPlotTableData_First].Word(), 3u) << "nor is the title";
    OpenMenu(dialog, 0, 3);
    EXPECT_EQ(record[kPlotTableData_First].Word(), 3u) << "the same column changes nothing";

    // Numbers in the first column make it a choice, shown in the sample at once.
    Put(2, 1, "1");
    Put(3, 1, "2");
  });
  UIC_PlotTableData_actionProc(0);
  ASSERT_TRUE(played);

  // The second opening sees the numbers put into column 1 just before the first one ended. The
  // first coordinate is not touched here, yet the sample must start with the first column's name,
  // so the new dialog has picked that column by itself.
  played = false;
  WhenOpen([&](CPlotData* dialog) {
    played = true;
    auto* record = static_cast<DlgItem*>(dialog->Sheet());
    OpenMenu(dialog, 1, 3);
    EXPECT_EQ(record[kPlotTableData_Second].Word(), 3u);
    EXPECT_EQ(Sample(dialog), "(" + a + ", " + b + ")");
    OpenMenu(dialog, 1, 2);
    EXPECT_EQ(record[kPlotTableData_Second].Word(), 2u);
    EXPECT_EQ(Sample(dialog), "(" + a + ", " + a + ")");
    // The two coordinates may share a column, as the lines above show; going back to column 2
    // makes OK plot column 1 against column 2, one point for each row.
    OpenMenu(dialog, 1, 3);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->controlById(kWinID_OK)), Qt::LeftButton);
  });
  UIC_PlotTableData_actionProc(0);
  ASSERT_TRUE(played);
  std::vector<GObj> points;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->relation == PlotFixedXFixedY_C) points.push_back(g);
  EXPECT_EQ(points.size(), 2u) << "(1, 5) and (2, 6)";
}

}  // namespace
