// Tables on their parents: titles and the live row, entries added and dropped, column
// widths from the widest cell, the bounds kept within 16-bit screen coordinates, and the
// rows of a table of iterated values.
#include "gobjdefs/table_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "calc/parameter.h"
#include "porvane/os/os_app.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "books/print_scale.h"
#include "books/prefs.h"
#include "port/render/drawing_window.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/memory/gmem.h"
#include "porvane/text/number_text.h"
#include "porvane/ui_metrics.h"
#include "support/kinds_fixture.h"
#include "graphing/table_commands.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// Builds tables on parameters, points and distances and checks what constraining, adding rows,
// styling, printing and exporting do to their cells. Make creates a table and constrains it at
// once, because the row of current values appears only then; later changes must be constrained on
// the parent first and on the table after it. Cell and Shown turn notations into plain text so
// that a cell can be compared with what its parent displays now. Tests that change the object
// source, the decimal separator or the renderers put them back.
class TableKindTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    a = TestParameter(64, 1.0);
    b = TestParameter(64, 2.0);
  }
  GObj Make(int32_t relation, std::initializer_list<GObj> parents) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(relation, nullptr, TestThread(parents), kEmptyThread, 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }
  static std::string Cell(GObj table, int32_t r, int32_t c) {
    const TableCell* cell = Table_GetCell(table, r, c);
    return cell && cell->notation ? MFS_PlainText(cell->notation) : std::string("-");
  }
  // The appearance is a notation owned by the caller, so it is disposed once its text is copied; a
  // null one reads as an empty string.
  static std::string Shown(GObj gobj) {
    const MemRef n = Table_GetMetaMeasureAppearance(gobj);
    const std::string text = n ? MFS_PlainText(n) : "";
    if (n) MFS_DisposeSubexpression(n);
    return text;
  }
  static MemRef Text(const std::string& s) { return MFS_NewTextNodeA(s.data(), static_cast<int32_t>(s.size()), kNullMemRef); }
  static MemRef Text(const std::u16string& s) {
    return MFS_NewTextNodeW(s.data(), static_cast<int32_t>(s.size()), kNullMemRef);
  }

  MFSMeasuringDouble fonts;
  GObj a = 0, b = 0;
};

TEST_F(TableKindTest, ANewTabulationShowsTitlesAndALiveRowThatFollowsItsParents) {
  const GObj table = Make(UserTabulation_C, {a, b});
  const TableKindData* d = Table_Data(table);
  EXPECT_EQ(d->numColumns, 3);
  ASSERT_EQ(d->rowsUsed, 3);  // widths, titles, the current values
  EXPECT_EQ(GObj_Deref(table)->defined, 1);
  const MemRef name = Table_GetColumnLabel(table, 1, 0);
  EXPECT_EQ(Cell(table, 1, 1), MFS_PlainText(name));
  MFS_DisposeSubexpression(name);
  EXPECT_NE(Cell(table, 1, 1), "-");
  EXPECT_EQ(Cell(table, 2, 1), Shown(a));
  EXPECT_EQ(Cell(table, 2, 2), Shown(b));
  EXPECT_EQ(Cell(table, 0, 1) + Cell(table, 2, 0), "--");  // header cells hold no notation

  ASSERT_EQ(Param_SetValueAndUnits(a, 7.0, 0), 1);
  // The parameter has to settle before the table, which copies what its parent shows at that
  // moment. The search for a 7 below is needed because comparing the cell with Shown could also
  // pass if both were stale.
  GObj_constrain(a, nullptr, 0);
  GObj_constrain(table, nullptr, 0);
  EXPECT_EQ(Cell(table, 2, 1), Shown(a));
  EXPECT_NE(Cell(table, 2, 1).find('7'), std::string::npos);

  // An entry freezes that row and opens a live one below it.
  const std::string frozen = Cell(table, 2, 1);
  ASSERT_EQ(Table_AddNewRow(table), 1);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 4);
  ASSERT_EQ(Param_SetValueAndUnits(a, 9.0, 0), 1);
  GObj_constrain(a, nullptr, 0);
  GObj_constrain(table, nullptr, 0);
  EXPECT_EQ(Cell(table, 2, 1), frozen);
  EXPECT_EQ(Cell(table, 3, 1), Shown(a));

  Table_DisposeLastRowData(table);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 3);
  EXPECT_EQ(Table_GetCell(table, 3, 1)->notation, kNullMemRef);
  EXPECT_EQ(Table_GetCell(table, 3, 0)->metric, 0);
}

TEST_F(TableKindTest, ColumnsTakeTheWidestCellAndTheBoundsFollowTheMetrics) {
  const GObj table = Make(UserTabulation_C, {a, b});
  const int32_t w = gDrawMetricTableCellInset;
  Table_SetCell(table, 1, 1, Text("a very long column title"));
  Table_SetCell(table, 2, 1, Text("1"));
  const MFSMetrics title = MFS_Node(Table_GetCell(table, 1, 1)->notation)->metrics;
  // Row 0 keeps the column widths and column 0 the row heights. A title 80 wide with an overhang
  // of 2 makes a column of 80 + 2 + 12 = 94, and an ascent of 10 with a descent of 3 a row of 17.
  EXPECT_EQ(Table_GetCell(table, 0, 1)->metric, title.width + title.overhang + 12);
  EXPECT_EQ(Table_GetCell(table, 1, 0)->metric, title.ascent + title.descent + 4);
  // Replacing the widest cell by a narrower one narrows the column.
  EXPECT_EQ(Table_SetCell(table, 1, 1, Text("t")), 1);
  EXPECT_LT(Table_GetCell(table, 0, 1)->metric, title.width);
  // Of two equally wide cells, narrowing one keeps the width; narrowing both narrows it.
  Table_SetCell(table, 1, 2, Text("wide"));
  Table_SetCell(table, 2, 2, Text("wide"));
  const int32_t wide = Table_GetCell(table, 0, 2)->metric;
  // The return value tells whether the column's width changed. The title is still as wide as the
  // old maximum, so the answer is 0; narrowing the title as well removes the last wide cell and
  // forces a new maximum.
  EXPECT_EQ(Table_SetCell(table, 2, 2, Text("w")), 0);
  EXPECT_EQ(Table_GetCell(table, 0, 2)->metric, wide);
  EXPECT_EQ(Table_SetCell(table, 1, 2, Text("w")), 1);
  EXPECT_LT(Table_GetCell(table, 0, 2)->metric, wide);

  Table_RecomputeBounds(table);
  const INT_Rect& r = GObj_Deref(table)->bounds;
  // The table takes three insets plus one more for each column or row after the header one. With
  // an inset of 2 and columns of 50 and 30 the width is 6 + 52 + 32 = 90.
  int32_t width = 3 * w, tall = 3 * w;
  for (int32_t c = 1; c < 3; ++c) width += w + Table_GetCell(table, 0, c)->metric;
  for (int32_t row = 1; row < 3; ++row) tall += w + Table_GetCell(table, row, 0)->metric;
  EXPECT_EQ(r.right - r.left, width);
  EXPECT_EQ(r.bottom - r.top, tall);
  EXPECT_EQ(Table_Data(table)->tableWidth, width);
  EXPECT_EQ(Table_Data(table)->tableHeight, tall);

  // Far edges stop at 30000 however tall or wide the cells make the table.
  GObj_Deref(table)->bounds.left = 100;
  GObj_Deref(table)->bounds.top = 200;
  // These sizes would put the far edges beyond the limit, so the edges are clamped and the stored
  // size shrinks with them: 30000 - 200 = 29800 high and 29900 wide. The reference r sees the new
  // bounds without being taken again.
  Table_GetCell(table, 2, 0)->metric = 40000;
  Table_GetCell(table, 0, 2)->metric = 40000;
  Table_RecomputeBounds(table);
  EXPECT_EQ(r.bottom, 30000);
  EXPECT_EQ(r.right, 30000);
  EXPECT_EQ(Table_Data(table)->tableHeight, 30000 - 200);
  EXPECT_EQ(Table_Data(table)->tableWidth, 30000 - 100);
}

TEST_F(TableKindTest, TheBoundsOfLongTablesAreTheSumsOfTheirRowsUpToTheFarEdge) {
  const GObj table = Make(UserTabulation_C, {a, b});
  for (int i = 0; i < 60; ++i) ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  TableKindData* d = Table_Data(table);
  const int32_t w = gDrawMetricTableCellInset;
  const int32_t allocated = d->rowsAllocated, used = d->rowsUsed;
  ASSERT_GE(allocated, used);
  // Row heights summed one by one until the far edge: the plain rule, with a table whose
  // rows may stop short of its cells, negative heights (a damaged file) and sums that pass
  // the edge at any row.
  const auto expected = [&](int32_t top) {
    // Summing ends once the edge is reached, so a later negative height cannot pull the bottom
    // back. With an inset of 2 and the bottom at 29990, a row of 60 gives 30052; the loop stops
    // and the result is 30000. A row beyond the allocated ones adds just its inset.
    int64_t bottom = int64_t{top} + 3 * w;
    for (int32_t r = 1; r < d->rowsUsed && bottom < 30000; ++r)
      bottom += w + (r < d->rowsAllocated ? Table_GetCell(table, r, 0)->metric : 0);
    return static_cast<INT_Coord>(std::min<int64_t>(bottom, 30000));
  };
  std::mt19937 random(146);
  for (int trial = 0; trial < 400; ++trial) {
    const int32_t top = static_cast<int32_t>(random() % 20000);
    // Every third trial draws heights up to 1999, which soon pass the edge; the others stay below
    // 60. Odd trials then turn about one row in eight to -5000.
    const int32_t tallest = trial % 3 == 0 ? 2000 : 60;
    for (int32_t r = 1; r < allocated; ++r)
      Table_GetCell(table, r, 0)->metric = static_cast<int32_t>(random() % tallest);
    if (trial % 2 == 1)
      for (int32_t r = 1; r < allocated; ++r)
        if (random() % 8 == 0) Table_GetCell(table, r, 0)->metric = -5000;
    // The count runs from 1 to allocated + 10, so it can cover the width row alone or reach past
    // the cells that exist.
    d->rowsUsed = 1 + static_cast<int32_t>(random() % (allocated + 10));
    GObj_Deref(table)->bounds.top = static_cast<INT_Coord>(top);
    Table_RecomputeBounds(table);
    ASSERT_EQ(GObj_Deref(table)->bounds.bottom, expected(top)) << "trial " << trial;
    ASSERT_EQ(Table_Data(table)->tableHeight, GObj_Deref(table)->bounds.bottom - top);
  }
  // The count may still exceed the allocated rows, so the true one must be back before anything
  // else walks the table.
  d->rowsUsed = used;
}

TEST_F(TableKindTest, AutomaticEntriesComeOnlyWhenAParentChangedAndThePeriodPassed) {
  const GObj table = Make(UserTabulation_C, {a, b});
  TableKindData* d = Table_Data(table);
  Table_SetDynamicPreviewing(table, 0);
  // With live previewing off, the new row has to come from the automatic entries set up here: two
  // left to add, and a deadline that no longer holds them back.
  d->autoAddRemaining = 2;
  d->autoAddDeadline = 0;  // passed
  GObj_constrain(table, nullptr, 0);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 3) << "nothing changed";
  ASSERT_EQ(Param_SetValueAndUnits(a, 4.0, 0), 1);
  GObj_constrain(a, nullptr, 0);
  GObj_constrain(table, nullptr, 0);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 4);
  EXPECT_EQ(Table_Data(table)->autoAddRemaining, 1);
  // Adding an entry uses up one of the remaining two and sets the next deadline. The last check
  // relies on the test getting there within that period, which is 1000 ms for a new tabulation.
  EXPECT_NE(Table_Data(table)->autoAddDeadline, 0u);
  // The next change within the period waits.
  ASSERT_EQ(Param_SetValueAndUnits(a, 5.0, 0), 1);
  GObj_constrain(a, nullptr, 0);
  GObj_constrain(table, nullptr, 0);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 4);
}

TEST_F(TableKindTest, TheRowCountAnArchiveCanHoldIsNeverPassed) {
  const GObj table = Make(UserTabulation_C, {a});
  // One parent and the head column make two columns. The storage is allocated in full first, so
  // the refusal comes from the row limit and not from a failed allocation.
  ASSERT_EQ(ReallocateData(table, kTableMaxRowsUsed, 2), 1);
  Table_Data(table)->rowsUsed = kTableMaxRowsUsed;
  EXPECT_EQ(Table_AddNewRow(table), 0);
  EXPECT_EQ(Table_Data(table)->rowsUsed, kTableMaxRowsUsed);
}

TEST_F(TableKindTest, ThirtyIteratedLevelsShowEighteenThenAnEllipsisThenTheLast) {
  const GObj table = Make(IteratedValuesTable_C, {a, b});
  ASSERT_EQ(Table_AllocateRowsForIteratedValues(table, 30), 1);
  // Two rows for widths and titles plus 21 for values: levels 0 to 18 in rows 2 to 20, the
  // ellipsis in row 21 and the last level, 29, in row 22.
  EXPECT_EQ(Table_Data(table)->rowsUsed, 23);
  EXPECT_EQ(Table_Data(table)->rowsAllocated, 23);
  for (int32_t level = 0; level < 30; ++level) Table_CaptureIteratedValuesSample(table, level, level);
  GObj_constrain(table, nullptr, 0);
  EXPECT_EQ(GObj_Deref(table)->defined, 1);
  EXPECT_EQ(Cell(table, 1, 1), "n");
  EXPECT_EQ(Cell(table, 2, 1), "0");
  EXPECT_EQ(Cell(table, 20, 1), "18");
  EXPECT_EQ(Cell(table, 21, 1), "\xE2\x80\xA6");
  EXPECT_EQ(Cell(table, 21, 2), "\xE2\x80\xA6");
  EXPECT_EQ(Cell(table, 22, 1), "29");
  EXPECT_EQ(Cell(table, 22, 2), Shown(b));

  // A shallower depth drops the rows it no longer needs.
  ASSERT_EQ(Table_AllocateRowsForIteratedValues(table, 3), 1);
  // Levels 0 to 2 after the two header rows give 2 + 3 = 5; row 5 is then the first one dropped
  // and must have lost its notation.
  EXPECT_EQ(Table_Data(table)->rowsUsed, 5);
  EXPECT_EQ(Table_GetCell(table, 5, 1)->notation, kNullMemRef);
}

TEST_F(TableKindTest, IteratedColumnsOfSubscriptZeroAndOneAreTitledNAndNPlusOne) {
  const GObj first = PointAt(10, 10), second = PointAt(20, 20), other = PointAt(30, 30);
  ASSERT_EQ(Label_SetLabelString(first, u"x[0]", 4, 0), 0);
  ASSERT_EQ(Label_SetLabelString(second, u"x[1]", 4, 0), 0);
  ASSERT_EQ(Label_SetLabelString(other, u"x[2]", 4, 0), 0);
  for (GObj p : {first, second, other}) GObj_Deref(p)->label.state = kLabelState_UserAssigned;
  const GObj table = Make(IteratedValuesTable_C, {a, first, second, other});
  TestReports_TakeAssertions();  // points show no value
  const auto title = [&](int32_t c) {
    const MemRef t = Table_GetColumnLabel(table, c, 0);
    const std::string text = t ? MFS_PlainText(t) : "";
    if (t) MFS_DisposeSubexpression(t);
    return text;
  };
  // Subscripts 0 and 1 become n and n+1, while 2 is left alone. The points start at column 2
  // because the first parent's column holds the level.
  EXPECT_EQ(title(2), "x[n]");
  EXPECT_EQ(title(3), "x[n+1]");
  EXPECT_EQ(title(4), "x[2]");
  // A user tabulation keeps the subscripts as they are.
  const GObj user = Make(UserTabulation_C, {first});
  TestReports_TakeAssertions();
  const MemRef kept = Table_GetColumnLabel(user, 1, 0);
  EXPECT_EQ(MFS_PlainText(kept), "x[0]");
  MFS_DisposeSubexpression(kept);
}

TEST_F(TableKindTest, CellsReadAsTheNumberTheirTextBeginsWith) {
  const GObj table = Make(UserTabulation_C, {a});
  struct Case {
    const char16_t* text;
    int read;
    double value;
  };
  double scientific = 0;
  const int scientificRead = ExpressionStringToNum(u"-2e3", &scientific, nullptr);
  const Case cases[] = {
      {u"3.25 cm", 1, 3.25},
      {u"abc", 0, 0},
      {u"\u2013" "2.5", 1, -2.5},  // an en dash
      {u"-2e3", scientificRead, scientific},
      {u"", 0, 0},
      {u"2,75 cm", 1, 2.75},  // written where decimals take a comma
  };
  // The cells keep the separator of whoever wrote them; a reader of either kind reads both.
  const char saved = gDecimalSeparator;
  for (const char separator : {'.', ','}) {
    // The separator is global. The checks in the loop are EXPECTs, which carry on after a failure,
    // so the saved value is still put back.
    gDecimalSeparator = separator;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) + " read with " +
                   separator);
      Table_SetCell(table, 2, 1, Text(std::u16string(c.text)));
      double value = 99;
      EXPECT_EQ(Table_GetDatumAsNumber(table, 2, 1, &value), c.read);
      if (c.read) {
        EXPECT_DOUBLE_EQ(value, c.value);
      }
    }
  }
  gDecimalSeparator = saved;
  // The minus symbol of a value's notation.
  const MemRef run = MFS_NewEmptyRun(kNullMemRef);
  // Both nodes are appended to the run, so the table takes them over together with one
  // Table_SetCell. The symbol has to count as the sign of the 4 after it.
  MFS_NewSymbolNode(kMFSSymbol_MinusBar, run);
  MFS_NewTextNodeA("4", 1, run);
  Table_SetCell(table, 2, 1, run);
  double value = 99;
  EXPECT_EQ(Table_GetDatumAsNumber(table, 2, 1, &value), 1);
  EXPECT_DOUBLE_EQ(value, -4);
  Table_SetCell(table, 2, 1, Text(std::string(600, '1')));
  EXPECT_EQ(Table_GetDatumAsNumber(table, 2, 1, &value), 0);
}

TEST_F(TableKindTest, TextExportWritesTitlesThenRowsWithTheSeparators) {
  const GObj table = Make(UserTabulation_C, {a, b});
  Table_SetCell(table, 1, 1, Text("x"));
  Table_SetCell(table, 1, 2, Text("y"));
  Table_SetCell(table, 2, 1, Text("1.5 cm"));
  Table_SetCell(table, 2, 2, Text(std::string(600, '7')));
  ASSERT_EQ(Table_AddNewRow(table), 1);
  Table_SetCell(table, 3, 1, Text(std::u16string(u"\u2013" "3")));
  Table_SetCell(table, 3, 2, Text("abc"));
  uint32_t length = 0;
  MemRef text = Table_ConvertToText(table, 1, 0, "\t", "\r\n", &length);
  ASSERT_NE(text, kNullMemRef);
  const std::string expected = "x\ty\r\n1.5\t\xE2\x80\xA6\r\n-3\tabc\r\n";
  // The length counts the final zero byte: the lines take 5 + 9 + 8 = 22 bytes, with three for the
  // ellipsis in UTF-8, which gives 23.
  EXPECT_EQ(length, expected.size() + 1);
  EXPECT_EQ(std::string(GMem_Ptr<char>(text), length), expected + '\0');
  GMem_DisposeHandle(text);
  // Whole texts, without titles.
  text = Table_ConvertToText(table, 0, 1, ",", "\n", &length);
  ASSERT_NE(text, kNullMemRef);
  // The flags now keep the unit, which the first export cut from 1.5 cm, and leave out the title
  // row. The en dash becomes a plain minus in either mode.
  EXPECT_EQ(std::string(GMem_Ptr<char>(text)), "1.5 cm,\xE2\x80\xA6\n-3,abc\n");
  GMem_DisposeHandle(text);
}

TEST_F(TableKindTest, TitlesAreItalicOnlyWhenAskedAndTheSketchPrefersIt) {
  const GObj table = Make(UserTabulation_C, {a});
  const GObj iterated = Make(IteratedValuesTable_C, {a, b});
  // An italic title is recognised by a style node at its root. The title belongs to the caller, so
  // its kind is read before it is disposed.
  const auto slanted = [](MemRef title) {
    const bool italic = title && MFS_Node(title)->kind == kMFSKind_Style;
    if (title) MFS_DisposeSubexpression(title);
    return italic;
  };
  gSketch->header.prefs.italicLabels = 1;
  EXPECT_TRUE(slanted(Table_GetColumnLabel(table, 1, 1)));
  EXPECT_FALSE(slanted(Table_GetColumnLabel(table, 1, 0)));
  EXPECT_TRUE(slanted(Table_GetColumnLabel(iterated, 1, 0))) << "n follows the preference alone";
  gSketch->header.prefs.italicLabels = 0;
  EXPECT_FALSE(slanted(Table_GetColumnLabel(table, 1, 1)));
  EXPECT_FALSE(slanted(Table_GetColumnLabel(iterated, 1, 1)));
}

TEST_F(TableKindTest, AStyleAppliedToATableRemeasuresEveryCell) {
  const GObj table = Make(UserTabulation_C, {a, b});
  ASSERT_EQ(Table_AddNewRow(table), 1);
  const int32_t width = Table_GetCell(table, 0, 1)->metric;
  const int32_t height = Table_GetCell(table, 3, 0)->metric;
  const int32_t right = GObj_Deref(table)->bounds.right;
  MFS_Style big{};
  big.attr[kMFSStyle_Size] = 48;
  GObj_ApplyTextStyle(table, &big, 0);
  EXPECT_EQ(Table_GetTextStyleRecord(table)->attr[kMFSStyle_Size], 48);
  EXPECT_GT(Table_GetCell(table, 0, 1)->metric, width);
  EXPECT_GT(Table_GetCell(table, 3, 0)->metric, height);
  EXPECT_GT(GObj_Deref(table)->bounds.right, right);
  EXPECT_EQ(GObj_Deref(table)->bounds.right - GObj_Deref(table)->bounds.left, Table_Data(table)->tableWidth);
}

// Everything the cells' measuring decides: the widths, the heights, the bounds and the
// measured state of every notation.
std::string Layout(GObj table) {
  const TableKindData* d = Table_Data(table);
  const INT_Rect& r = GObj_Deref(table)->bounds;
  std::string s = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                  std::to_string(r.bottom) + " " + std::to_string(d->tableWidth) + "x" + std::to_string(d->tableHeight);
  for (int32_t row = 0; row < d->rowsUsed; ++row)
    for (int32_t c = 0; c < d->numColumns; ++c) {
      const TableCell* cell = Table_GetCell(table, row, c);
      // The title cells' own metric is left out, so a difference there is not reported; their text
      // and measured state still are, as are the column widths from row 0.
      s += "\n" + std::to_string(row) + ":" + std::to_string(c) + " " + (row == 1 && c > 0 ? "" : std::to_string(cell->metric));
      if (cell->notation) s += " " + MFS_PlainText(cell->notation) + " " + MFS_DescribeMeasured(cell->notation);
    }
  return s;
}

// Entries repeat the row above and live rows often show again what they showed: such cells
// take their twin's measurements. After every kind of change the table is as measuring each
// cell afresh makes it.
TEST_F(TableKindTest, CellsTakenFromTheirTwinsLayOutAsMeasuringAfreshDoes) {
  const GObj moving = PointAt(100, 100);
  const GObj table = Make(UserTabulation_C, {Build(DistanceM_C, {moving, PointAt(400, 120)}),
                                             Build(DistanceM_C, {moving, PointAt(130, 500)})});
  // Compares the table as it stands with itself after a full remeasure. The table stays
  // remeasured, so each stage starts from fresh measurements and an error does not carry over into
  // the next.
  const auto expectAsRemeasured = [table](const char* after) {
    const std::string kept = Layout(table);
    Table_RemeasureAllCells(table);
    EXPECT_EQ(kept, Layout(table)) << after;
  };
  const auto setA = [this, moving](double x) { Move(moving, x, 100); };
  // The list repeats values next to each other and further apart, and -9000 puts the widest text
  // in the middle, so later rows are narrower than their column.
  for (const double value : {100.0, 90.0, 100.0, -9000.0, 80.0, 80.0, 90.0}) {
    setA(value);
    ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  }
  expectAsRemeasured("entries, the widest among them");
  setA(90.0);  // the live row shows again what the row above it shows
  expectAsRemeasured("the live row following its parent");
  while (Table_ContainsRemovableData(table)) ASSERT_EQ(Table_RemoveEntryFromUserTabulation(table), 1);
  expectAsRemeasured("every entry removed");

  MFS_Style big{};
  big.attr[kMFSStyle_Size] = 24;
  GObj_ApplyTextStyle(table, &big, 0);
  for (const double value : {70.0, 70.0, -9000.0}) {
    setA(value);
    ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  }
  expectAsRemeasured("entries in a larger size");

  // While the cells hold the measures of a page, nothing is taken from them.
  OS_DrawingWindow page;
  Table_RemeasureAllCells(table, &page);
  // Clearing the record here leaves just what the next entry measures. The row above shows the
  // same text, but its measurements are the page's and would be wrong for the screen.
  fonts.Clear();
  ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  EXPECT_FALSE(fonts.measured.empty()) << "a new entry is measured";
  Table_RemeasureAllCells(table);
  fonts.Clear();
  // The point has not moved, so the new entry repeats the row above, and an empty record shows
  // that nothing was measured for it.
  ASSERT_EQ(Table_AddEntryToUserTabulation(table), 1);
  EXPECT_TRUE(fonts.measured.empty()) << "back on the screen, an entry takes the row above's measures";
  expectAsRemeasured("entries after a page");
}

TEST_F(TableKindTest, TitlesAreBuiltAgainFromTheParentsWhenTheTableComesBack) {
  const GObj table = Make(UserTabulation_C, {a});
  // Of the three states asked about, 1 and 2 require a rebuild and 3 does not; recording a tool
  // turns the answer for 1 to no.
  EXPECT_EQ(Table_MustRebuildTextOnStateChange(table, 1), 1);
  EXPECT_EQ(Table_MustRebuildTextOnStateChange(table, 2), 1);
  EXPECT_EQ(Table_MustRebuildTextOnStateChange(table, 3), 0);
  gSketch->newGObjSource = kGObjSource_RecordingTool;
  EXPECT_EQ(Table_MustRebuildTextOnStateChange(table, 1), 0);
  gSketch->newGObjSource = kGObjSource_Interactive;

  Table_SetCell(table, 1, 1, Text("stale"));
  Table_RebuildOnStateChange(table);
  const MemRef name = Table_GetColumnLabel(table, 1, 0);
  EXPECT_EQ(Cell(table, 1, 1), MFS_PlainText(name));
  MFS_DisposeSubexpression(name);
}

TEST_F(TableKindTest, PrintingMeasuresOnThePageAndTheScreenComesBackAfter) {
  const GObj table = Make(UserTabulation_C, {a, b});
  GObj_Deref(table)->bounds.left = 100;
  GObj_Deref(table)->bounds.top = 60;
  Table_RecomputeBounds(table);
  const INT_Rect screen = GObj_Deref(table)->bounds;
  const int32_t width = Table_Data(table)->tableWidth;
  // The renderer is a plain function pointer, so its lambda cannot capture. Statics carry the
  // result out, and drawn is reset because a static keeps its value across repeated runs.
  static INT_Rect printed;
  static int drawn;
  drawn = 0;
  OS_KindRenderers renderers = OS_GetKindRenderers();
  const OS_KindRenderers previous = renderers;
  renderers.table = [](OS_DrawingWindow*, uint32_t gobj) {
    printed = GObj_Deref(gobj)->bounds;
    ++drawn;
  };
  OS_InstallKindRenderers(&renderers);
  PageSetup setup;
  PageSetup_InitDefaults(&setup);
  setup.resolution = 2 * gPrefs.screenResolution;  // scale 2
  Print_BeginPrinting(gSketch, 1, &setup);
  // Packs two signed 16-bit numbers, x low and y high. Without the cast to uint16_t the sign bits
  // of -50 would fill the upper half and wipe out y; -50 and -20 give 0xFFECFFCE.
  Print_SetPageOrigin(static_cast<int32_t>(static_cast<uint16_t>(-50)) | (-20 << 16));
  OS_DrawingWindow window;
  GObjKind_Row(TableKind).coreRender(&window, table, nullptr);
  // Rendering swaps the bounds for page coordinates just while it draws. The copy taken inside the
  // renderer has left (100 - 50) * 2 = 100 and top (60 - 20) * 2 = 80.
  EXPECT_EQ(GObj_Deref(table)->bounds.left, screen.left) << "restored at once";
  Print_EndPrinting(gSketch);
  OS_InstallKindRenderers(&previous);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(printed.left, (100 - 50) * 2);
  EXPECT_EQ(printed.top, (60 - 20) * 2);
  EXPECT_GT(printed.right, printed.left);
  const INT_Rect after = GObj_Deref(table)->bounds;
  EXPECT_EQ(std::vector<int>({after.left, after.top, after.right, after.bottom}),
            std::vector<int>({screen.left, screen.top, screen.right, screen.bottom}));
  EXPECT_EQ(Table_Data(table)->tableWidth, width);
}

TEST_F(TableKindTest, ValuesCanBeTabulatedAndHiddenOnesAreLeftOut) {
  EXPECT_EQ(Table_IsTabulatableGObj(a), 1);
  EXPECT_EQ(Table_ShouldTabulateGObj(a), 1);
  // Hiding affects whether a value should be tabulated; whether an object can be tabulated is a
  // separate question, which the point below fails even though it was never hidden.
  GObj_Deref(b)->hidden = 1;
  EXPECT_EQ(Table_ShouldTabulateGObj(b), 0);
  EXPECT_EQ(Table_IsTabulatableGObj(PointAt(10, 10)), 0);
}

}  // namespace
