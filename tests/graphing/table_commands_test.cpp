// The table data commands, with their dialogs scripted through the platform's dialog seam:
// entries added and removed by key and command (beeping when there is nothing to remove),
// Remove All, automatic entries on a fake clock, and Plot Table Data's defaults, row filter
// and polar degrees.
#include "graphing/table_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calc/parameter.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/table_kind.h"
#include "graphing/graph_commands.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "port/system/port_seams.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"
#include "ui/keypress.h"

namespace {

// Replaces the platform's dialogs and beeps with recorders. A test assigns a script that edits the
// dialog's items and returns 1 to confirm or 0 to cancel, runs a command, and then looks at the
// table's rows and at what was recorded.
class TableCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    a = TestParameter(64, 1.0);
    b = TestParameter(64, 2.0);
    // The handler captures this fixture, so it must not stay installed after the test; TearDown
    // puts the previous one back. Type and help number are recorded before the script runs, and a
    // test that sets no script cancels its dialogs.
    previousDialog_ = Port_SetDialogHandler([this](int32_t type, void* data, int32_t help) {
      types.push_back(type);
      helps.push_back(help);
      return script ? script(static_cast<DlgItem*>(data)) : 0;
    });
    previousBeep_ = Port_SetBeepHandler([this] { ++beeps; });
  }
  void TearDown() override {
    Port_SetDialogHandler(previousDialog_);
    Port_SetBeepHandler(previousBeep_);
    KindsTest::TearDown();
  }
  // Makes a table over the given parameters and leaves it as the only selected object, which is
  // what the keys and menu commands act on. Creation is checked with EXPECT because gtest's ASSERT
  // cannot be used in a function that returns a value.
  GObj Table(std::initializer_list<GObj> parents, int previewing = 1) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread(parents), kEmptyThread, 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    GObj_constrain(g, nullptr, 0);
    Table_SetDynamicPreviewing(g, previewing);
    DeselectAll();
    Select(g);
    return g;
  }
  // Brings just the parameter up to date. A test that wants the table to react constrains the
  // table as well.
  void Set(GObj parameter, double value) {
    ASSERT_EQ(Param_SetValueAndUnits(parameter, value, 0), 1);
    GObj_constrain(parameter, nullptr, 0);
  }
  // Counts the two title rows too, so a new table has 3 rows and its data begins at row 2.
  static int32_t Rows(GObj table) { return Table_Data(table)->rowsUsed; }
  // A missing cell and a cell without notation both give "-", which lets a test ask for a row that
  // has been removed.
  static std::string Cell(GObj table, int32_t r, int32_t c) {
    const TableCell* cell = Table_GetCell(table, r, c);
    return cell && cell->notation ? MFS_PlainText(cell->notation) : std::string("-");
  }
  // Overwrites one cell with plain text, so that a test can decide which cells read as numbers
  // without going through the parameters.
  static void Put(GObj table, int32_t r, int32_t c, const char* text) {
    Table_SetCell(table, r, c, MFS_NewTextNodeA(text, static_cast<int32_t>(std::strlen(text)), kNullMemRef));
  }
  // Collects rectangular and polar plots alike, in the order of the sketch's object list.
  std::vector<GObj> PlottedPoints() const {
    std::vector<GObj> points;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->relation == PlotFixedXFixedY_C || GObj_Deref(g)->relation == PlotFixedRhoFixedTheta_C)
        points.push_back(g);
    return points;
  }
  // Two cells of the data thread make one double, so a thread of 4 cells gives 2 values. The bytes
  // are copied with memcpy because reading doubles through a pointer to cells would break the
  // aliasing and alignment rules.
  static std::vector<double> DataOf(GObj g) {
    WebShortType length = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(g)->data, &length);
    std::vector<double> values(static_cast<size_t>(length / 2));
    std::memcpy(values.data(), cells, values.size() * sizeof(double));
    return values;
  }

  MFSMeasuringDouble fonts;
  GObj a = 0, b = 0;
  std::function<int(DlgItem*)> script;
  // Both lists grow with each dialog opened during a test, so an empty list proves that a command
  // opened none.
  std::vector<int32_t> types, helps;
  int beeps = 0;

 private:
  Port_DialogHandler previousDialog_;
  Port_BeepHandler previousBeep_;
};

TEST_F(TableCommandsTest, KeysAddAndRemoveEntriesAndBeepWhenNothingCanGo) {
  const GObj table = Table({a, b});
  ASSERT_EQ(Rows(table), 3);  // titles and the live row
  EXPECT_EQ(Table_ContainsRemovableData(table), 0);
  // The key counts as handled even when there is nothing to remove; the beep and the unchanged row
  // count show the refusal.
  EXPECT_EQ(Keypress_HandleCharacterKey(u'-'), 1);
  EXPECT_EQ(beeps, 1) << "no entry yet";
  EXPECT_EQ(Rows(table), 3);

  EXPECT_EQ(Keypress_HandleCharacterKey(u'+'), 1);
  EXPECT_EQ(Rows(table), 4);
  EXPECT_EQ(Table_ContainsRemovableData(table), 1);
  // Changing the parameter makes the live row differ from the entry just added. Otherwise the
  // check after the removal could not tell which of the two rows went.
  Set(a, 5);
  GObj_constrain(table, nullptr, 0);
  // With one entry in row 2 the live row is row 3. After the removal the same text must be found
  // in row 2.
  const std::string live = Cell(table, 3, 1);
  // "-" takes the entry; the live row stays and shows the current values.
  EXPECT_EQ(Keypress_HandleCharacterKey(u'-'), 1);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Rows(table), 3);
  EXPECT_EQ(Cell(table, 2, 1), live);
  EXPECT_EQ(Table_ContainsRemovableData(table), 0);

  // Without previewing the first data row always stays.
  const GObj fixed = Table({a}, 0);
  EXPECT_EQ(Keypress_HandleCharacterKey(u'-'), 1);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(Rows(fixed), 3);
  EXPECT_EQ(Table_RemoveEntryFromUserTabulation(fixed), 0);
}

TEST_F(TableCommandsTest, RemoveAllLeavesOneRowOfTheCurrentValues) {
  const GObj table = Table({a}, 0);
  // The first data row and three entries make four, which with the two title rows gives the 6
  // checked below.
  for (int i = 0; i < 3; ++i) {
    Set(a, 10 + i);
    ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  }
  ASSERT_EQ(Rows(table), 6);  // four data rows
  // No row holds 42 yet, because the table is not constrained here. Finding it afterwards shows
  // that the remaining row was brought up to date, not just kept from the older entries.
  Set(a, 42);
  const int32_t widthBefore = Table_GetCell(table, 0, 1)->metric;
  // Choice 0, the one offered, removes the last entry; choice 1 removes all of them.
  script = [](DlgItem* items) {
    EXPECT_EQ(items[kRemoveTableData_Choice].Word(), 0u);
    items[kRemoveTableData_Choice].SetWord(1);
    return 1;
  };
  UIC_RemoveTableData_actionProc(0);
  ASSERT_EQ(types, (std::vector<int32_t>{kRemoveTableDataDialogType}));
  EXPECT_EQ(helps[0], kRemoveTableDataHelp);
  EXPECT_EQ(Rows(table), 3);
  EXPECT_NE(Cell(table, 2, 1).find("42"), std::string::npos) << Cell(table, 2, 1);
  EXPECT_EQ(Cell(table, 3, 1), "-");
  EXPECT_GT(widthBefore, 0);
  EXPECT_GT(Table_GetCell(table, 0, 1)->metric, 0);

  // Remove Last once, on a previewing table.
  const GObj live = Table({a});
  ASSERT_EQ(Table_AddEntryToUserTabulation(live), 1);
  ASSERT_EQ(Table_AddEntryToUserTabulation(live), 1);
  script = [](DlgItem*) { return 1; };
  UIC_RemoveTableData_actionProc(0);
  EXPECT_EQ(Rows(live), 4);
}

TEST_F(TableCommandsTest, AutomaticEntriesComeAtMostOncePerPeriodThenStop) {
  FakeClock clock;
  const GObj table = Table({a}, 0);
  // Checks the values the dialog proposes before changing them. The count item carries its upper
  // limit in extra.
  script = [](DlgItem* items) {
    EXPECT_EQ(items[kAddTableData_Count].Word(), 10u);
    EXPECT_EQ(items[kAddTableData_Count].extra, kMaxAutomaticEntries);
    EXPECT_EQ(items[kAddTableData_Count].spare, 2);
    EXPECT_DOUBLE_EQ(items[kAddTableData_Seconds].Number(), 1.0);
    items[kAddTableData_Choice].SetWord(1);
    items[kAddTableData_Count].SetWord(3);
    items[kAddTableData_Seconds].SetNumber(0.5);
    return 1;
  };
  UIC_AddTableData_actionProc(0);
  EXPECT_EQ(helps.at(0), kAddTableDataHelp);
  // The 0.5 seconds typed are kept as 500 whole milliseconds. Confirming only arms the table: the
  // row count stays at 3 until its values change.
  EXPECT_EQ(Table_Data(table)->autoAddPeriodMs, 500);
  EXPECT_EQ(Table_Data(table)->autoAddRemaining, 3);
  ASSERT_EQ(Rows(table), 3);
  std::vector<int32_t> rows;
  // Each step advances the clock by 200 ms and changes the value. The third step, at 600 ms, is
  // the first past 500 and adds a row. The period then starts again from 600, not from 500, so the
  // next entries come at 1200 and 1800. At 2400 another period has passed, but the three entries
  // are used up.
  for (int step = 0; step < 12; ++step) {
    clock.AdvanceMilliseconds(200);
    Set(a, 100 + step);
    GObj_constrain(table, nullptr, 0);
    rows.push_back(Rows(table));
  }
  // At 200 ms steps a period of 500 ms passes on every third change.
  EXPECT_EQ(rows, (std::vector<int32_t>{3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6}));
  EXPECT_EQ(Table_Data(table)->autoAddRemaining, 0);

  // One entry now; and periods typed beyond what a whole number of milliseconds holds.
  struct Case {
    double seconds;
    int32_t ms;
  };
  // The period has to fit an int32_t of milliseconds: 1e300 stops at the maximum, a negative
  // number and a NaN become 0, and 0.0015 seconds, which is 1.5 ms, loses its fraction.
  const Case cases[] = {{1e300, INT32_MAX}, {-2, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {0.0015, 1}};
  for (const Case& c : cases) {
    script = [&c](DlgItem* items) {
      items[kAddTableData_Choice].SetWord(1);
      // A count of 99 is more than the dialog allows and is cut to the maximum, as the check after
      // the command shows.
      items[kAddTableData_Count].SetWord(99);
      items[kAddTableData_Seconds].SetNumber(c.seconds);
      return 1;
    };
    UIC_AddTableData_actionProc(0);
    EXPECT_EQ(Table_Data(table)->autoAddPeriodMs, c.ms) << c.seconds;
    EXPECT_EQ(Table_Data(table)->autoAddRemaining, kMaxAutomaticEntries);
  }
  // Confirming without touching the items adds a single entry at once, taking the table from 6
  // rows to 7.
  script = [](DlgItem*) { return 1; };
  UIC_AddTableData_actionProc(0);
  EXPECT_EQ(Rows(table), 7);
}

TEST_F(TableCommandsTest, PlotTableDataDefaultsToTheNumericColumnAndSkipsRowsThatAreNot) {
  const GObj table = Table({a, b}, 0);
  ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  ASSERT_EQ(Rows(table), 4);
  // The data rows are 2 and 3. With letters in each of their cells, neither column can serve as a
  // coordinate.
  Put(table, 2, 1, "p");
  Put(table, 2, 2, "a");
  Put(table, 3, 1, "bcd");
  Put(table, 3, 2, "abc");
  // Nothing numeric: the command says so and opens no dialog.
  UIC_PlotTableData_actionProc(0);
  EXPECT_TRUE(types.empty());
  auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Plot Table Data");

  // Only column 2 is numeric: both coordinates propose it.
  Put(table, 2, 1, "x");
  Put(table, 2, 2, "1");
  Put(table, 3, 1, "y");
  Put(table, 3, 2, "4");
  std::string pair;
  // The popup's items are numbered one above the table's columns, since item 1 is the coordinate's
  // own letter: item 3 is column 2 and item 2 is column 1. The first argument of the item query
  // says which of the two popups is meant.
  script = [&](DlgItem* items) {
    EXPECT_EQ(items[kPlotTableData_First].Word(), 3u);
    EXPECT_EQ(items[kPlotTableData_Second].Word(), 3u);
    EXPECT_EQ(items[kPlotTableData_First].extra, 3);
    // Starts at a value that is neither 0 nor 1, so the check for 0 proves that the call wrote it.
    int32_t plottable = 9;
    const MemRef letter = PlotTableData_GetColumnPopupMenuItem(1, 1, &plottable);
    EXPECT_EQ(letter ? MFS_PlainText(letter) : "", "x");
    EXPECT_EQ(plottable, 0);
    EXPECT_NE(PlotTableData_GetColumnPopupMenuItem(2, 2, &plottable), kNullMemRef);
    EXPECT_EQ(plottable, 0);
    EXPECT_NE(PlotTableData_GetColumnPopupMenuItem(2, 3, &plottable), kNullMemRef);
    EXPECT_EQ(plottable, 1);
    const MemRef shown = PlotTableData_GetCurrentCoordinatePairMFS();
    // The pair is copied into a string because the expression is disposed before the script
    // returns, while the comparison with the column's title comes after the command.
    pair = shown ? MFS_PlainText(shown) : "";
    if (shown) MFS_DisposeSubexpression(shown);
    return 0;
  };
  UIC_PlotTableData_actionProc(0);
  ASSERT_EQ(types, (std::vector<int32_t>{kPlotTableDataDialogType}));
  EXPECT_EQ(helps[0], kPlotTableDataHelp);
  const MemRef title = Table_GetColumnLabel(table, 2, 0);
  EXPECT_EQ(pair, "(" + MFS_PlainText(title) + ", " + MFS_PlainText(title) + ")");
  MFS_DisposeSubexpression(title);
  EXPECT_TRUE(PlottedPoints().empty()) << "cancelled";

  // Rows (1, "a") and (2, 4) with both columns chosen: only the second plots.
  Put(table, 2, 1, "1");
  Put(table, 2, 2, "a");
  Put(table, 3, 1, "2");
  script = [](DlgItem* items) {
    items[kPlotTableData_First].SetWord(2);
    items[kPlotTableData_Second].SetWord(3);
    return 1;
  };
  UIC_PlotTableData_actionProc(0);
  const std::vector<GObj> points = PlottedPoints();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(GObj_Deref(points[0])->relation, PlotFixedXFixedY_C);
  EXPECT_EQ(DataOf(points[0]), (std::vector<double>{2, 4}));
}

// The table shows degrees while a polar point keeps its angle in radians, so the second value of
// each row is converted and the distance is not: 90 becomes about 1.5708 and 180 about 3.1416. The
// comparison is exact, so the conversion has to use this very factor, down to its last digits.
TEST_F(TableCommandsTest, PolarDegreesPlotAtTheirRadianAngles) {
  Sketch_SetAngleUnit(kAngleUnit_Degrees);
  const GObj table = Table({a, b}, 0);
  ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  Put(table, 2, 1, "1");
  Put(table, 2, 2, "90");
  Put(table, 3, 1, "2");
  Put(table, 3, 2, "180");
  script = [](DlgItem* items) {
    int32_t plottable = 0;
    // Polar is set before the popup is asked for its letter, because the letter of the second
    // coordinate depends on it.
    items[kPlotTableData_Polar].SetWord(1);
    const MemRef letter = PlotTableData_GetColumnPopupMenuItem(2, 1, &plottable);
    EXPECT_EQ(letter ? MFS_PlainText(letter) : "", "\xCE\xB8");
    return 1;
  };
  UIC_PlotTableData_actionProc(0);
  const std::vector<GObj> points = PlottedPoints();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(GObj_Deref(points[0])->relation, PlotFixedRhoFixedTheta_C);
  EXPECT_EQ(DataOf(points[0]), (std::vector<double>{1, 90 * 0.017453292519943334}));
  EXPECT_EQ(DataOf(points[1]), (std::vector<double>{2, 180 * 0.017453292519943334}));
}

TEST_F(TableCommandsTest, TheMenuCommandsFollowTheSelectedTable) {
  // Room for three commands is reserved before the three are added.
  ASSERT_EQ(UIC_PreallocNewAvailableCommands(3), 1);
  const uint8_t item[kUICMenuItemDataSize] = {};
  const uint16_t add = UIC_AddAvailableCommand(item, 126), remove = UIC_AddAvailableCommand(item, 127),
                 plot = UIC_AddAvailableCommand(item, 63);
  // Refreshes the slot before reading it, so the answer reflects the selection at the moment of
  // the call. The initial -1 matches neither expected state, so an answer that was never written
  // fails the test.
  const auto enabled = [](uint16_t slot) {
    UIC_RefreshAvailableCommand(slot);
    int32_t on = -1;
    UIC_GetAvailableCommandCurrentAppearance(slot, nullptr, nullptr, &on, nullptr);
    return on;
  };
  Table({a});
  EXPECT_EQ(enabled(add), 1);
  EXPECT_EQ(enabled(remove), 0) << "no entry yet";
  EXPECT_EQ(enabled(plot), 1);
  ASSERT_EQ(Keypress_HandleCharacterKey(u'+'), 1);
  EXPECT_EQ(enabled(remove), 1);
  // Adds the parameter to a selection that already holds the table. The commands want the table
  // alone, so a second object disables them.
  Select(a);  // two objects
  EXPECT_EQ(enabled(add), 0);
  EXPECT_EQ(enabled(plot), 0);
  DeselectAll();
  Select(a);
  EXPECT_EQ(enabled(remove), 0) << "not a table";
  for (uint16_t slot : {plot, remove, add}) UIC_RemoveAvailableCommand(slot);
}

}  // namespace
