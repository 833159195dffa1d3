// The program as a person whose numbers are written with a decimal comma meets it, under a
// real X server: the user's locale is German before the program starts, as the application
// object finds it. A parameter made with Number > New Parameter, stepped with "+", edited in
// its dialog and typed over in place; a calculation typed with a comma; a coordinate
// system's tick labels; a table of a parameter; the book saved, then opened by a program
// started in a point locale; and the web export, whose JSON is for machines whatever the
// locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/table_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/axis_labels.h"
#include "graphing/coord_sys.h"
#include "port/dialogs/dialog_template.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_app.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/controls/smart_edit.h"
#include "shell/dialogs/calculator_dialog.h"
#include "shell/dialogs/parameter_dialog.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

constexpr uint32_t kArrowTool = 34008;

// The user's regional settings: Qt's locale and the C library's, as the application object
// leaves them before the program's start-up (the C one only where the system has it).
void UseLocale(bool comma) {
  QLocale::setDefault(comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
  std::setlocale(LC_ALL, comma ? "de_DE.UTF-8" : "C.UTF-8");
}

// Saves the window's picture under the name in the folder DRAFTON_SHOTS names, when set.
void Shot(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("DRAFTON_SHOTS"))
    window->grab().save(QString::fromUtf8(folder) + "/" + QString::fromUtf8(name));
}

// One object as a person or the file sees it.
struct Seen {
  int32_t kind;
  int32_t genus;
  INT_Rect bounds;
  double value;
  std::string text;
};

// Texts keep their places; their widths may differ with the separator's glyph.
bool operator==(const Seen& a, const Seen& b) {
  const bool text = a.kind == ExpressionKind || a.kind == MeasureKind || a.kind == TableKind;
  return a.kind == b.kind && a.genus == b.genus && a.bounds.left == b.bounds.left && a.bounds.top == b.bounds.top &&
         (text || (a.bounds.right == b.bounds.right && a.bounds.bottom == b.bounds.bottom)) && a.value == b.value &&
         a.text == b.text;
}

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "kind " << s.kind << " genus " << s.genus << " at " << s.bounds.left << "," << s.bounds.top << "-"
             << s.bounds.right << "," << s.bounds.bottom << " value " << s.value << " \"" << s.text << "\"";
}

class CommaLocaleE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    previousChooser = Port_SetFileChooserHandler([this](Port_FileChooserRequest& request) {
      request.chosen = {path.toStdU16String()};
      return 1;
    });
    ASSERT_NO_FATAL_FAILURE(Start(true));
  }
  void TearDown() override {
    if (running) app->ExitInstance();
    CFGXApp::SetInstanceName({});
    Port_SetFileChooserHandler(previousChooser);
    UseLocale(false);
    std::setlocale(LC_NUMERIC, "C");
    gDecimalSeparator = '.';
    for (const Port_MessageBoxRequest& box : TestReports_TakeMessageBoxes())
      ADD_FAILURE() << "a message box: " << QString::fromStdU16String(box.message).toStdString();
  }
  // A program started under the locale, with its main window up.
  void Start(bool comma) {
    if (running) app->ExitInstance();
    running = false;
    app = std::make_unique<CFGXApp>();
    UseLocale(comma);
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(*app, comma ? "instance-comma" : "instance-point", frame,
                                            MainWindowWait::Active));
    running = true;
    ASSERT_EQ(gDecimalSeparator, comma ? ',' : '.');
    RunFor(100);
  }

  static Sketch* Front() {
    CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
    return document ? document->GetFrontSketch() : nullptr;
  }
  static QWidget* Client() { return FrontClient(); }
  void Tool(uint32_t id) { ::ClickTool(qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox)), id, 50); }
  static void ClickAt(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(Client(), Qt::LeftButton, modifiers, at);
    RunFor(60);
  }
  void Choose(const QString& item) { ChooseInAnyMenu(frame, item, 200); }
  static std::vector<GObj> Objects(int32_t kind = -1) {
    std::vector<GObj> found;
    for (GObj g = Front()->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (kind < 0 || GObj_Deref(g)->kind == kind) found.push_back(g);
    return found;
  }
  static GObj Newest(int32_t kind) {
    const std::vector<GObj> all = Objects(kind);
    return all.empty() ? kNullMemRef : all.back();
  }
  static QPoint Centre(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  static std::string Shown(GObj g) {
    const int32_t kind = GObj_Deref(g)->kind;
    if (kind != ExpressionKind && kind != MeasureKind) return {};
    const MemRef root = MetaText_Data(g)->root;
    return root ? MFS_PlainText(root) : std::string();
  }
  static std::string Cell(GObj table, int32_t row, int32_t column) {
    const TableCell* cell = Table_GetCell(table, row, column);
    return cell && cell->notation ? MFS_PlainText(cell->notation) : std::string();
  }
  // Every object of the front page; the texts with the separator written as a point.
  static std::vector<Seen> Page() {
    std::vector<Seen> seen;
    for (const GObj g : Objects()) {
      const GObjRecord* o = GObj_Deref(g);
      std::string text = Shown(g);
      std::replace(text.begin(), text.end(), gDecimalSeparator, '.');
      seen.push_back({o->kind, o->genus, o->bounds, Value_IsValueKind(g) ? Value_Data(g)->value : 0, text});
    }
    return seen;
  }
  // The value typed into the dialog of Number > New Parameter, confirmed with OK.
  GObj NewParameter(const QString& value) {
    bool made = false;
    WhenOpen<ParameterDlg>(
        [value](ParameterDlg& dialog) {
          QLineEdit* edit = dialog.ValueEdit();
          edit->setFocus();
          edit->selectAll();
          QTest::keyClick(edit, Qt::Key_Delete);
          QTest::keyClicks(edit, value);
          QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
        },
        &made);
    Choose(QStringLiteral("New Parameter"));
    EXPECT_TRUE(made);
    RunFor(100);
    return Newest(ExpressionKind);
  }
  // Types the keys into the calculator once it is up and confirms it.
  static void WhenCalculatorUp(const QString& keys) {
    ::WhenCalculatorUp(keys, [](QWidget* dialog) { Shot(dialog, "comma-calculator.png"); });
  }

  std::unique_ptr<CFGXApp> app;
  bool running = false;
  CMainFrame* frame = nullptr;
  QString path = QString::fromUtf8(Test_PrivateFolder()) + "/comma.fgx";
  Port_FileChooserHandler previousChooser;
};

TEST_F(CommaLocaleE2E, ANewParameterSteppedAndEditedReadsAndComputesWithTheComma) {
  const GObj parameter = NewParameter(QStringLiteral("1,5"));
  ASSERT_NE(parameter, kNullMemRef);
  ASSERT_TRUE(IsActualParameter(parameter));
  EXPECT_DOUBLE_EQ(Param_GetValue(parameter), 1.5);
  const std::string before = Shown(parameter);
  ASSERT_NE(before.find("= 1,5"), std::string::npos) << before;
  const std::string name = before.substr(0, before.find(" = "));

  // "+" steps the selected parameter by its increment, a tenth for a value typed with one
  // decimal; a click on its name selects it (one on its value would edit the value in place).
  Tool(kArrowTool);
  ClickAt(QPoint(700, 600));
  const QPoint onName(GObj_Deref(parameter)->bounds.left + 4, Centre(parameter).y());
  ClickAt(onName);
  QTest::keyClick(Client(), Qt::Key_Plus);
  RunFor(100);
  EXPECT_DOUBLE_EQ(Param_GetValue(parameter), 1.6);
  EXPECT_EQ(Shown(parameter), name + " = 1,6");

  // A double click opens its dialog, which shows the value with a comma and reads "3,25".
  bool edited = false;
  WhenOpen<ParameterDlg>(
      [&](ParameterDlg& dialog) {
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("1,6"));
        Shot(&dialog, "comma-parameter-dialog.png");
        QLineEdit* edit = dialog.ValueEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QStringLiteral("3,25"));
        QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
      },
      &edited);
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    QTest::mouseDClick(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, Client()->mapTo(frame, onName));
    loop.quit();
  });
  loop.exec();
  RunFor(200);
  ASSERT_TRUE(edited);
  EXPECT_DOUBLE_EQ(Param_GetValue(parameter), 3.25);
  EXPECT_EQ(Shown(parameter), name + " = 3,25");

  // Return opens its edit box in the sketch, where "4,75" is typed in place.
  ClickAt(QPoint(700, 600));
  ClickAt(onName);
  QTest::keyClick(Client(), Qt::Key_Return);
  RunFor(100);
  ASSERT_NE(Front()->editSession, kNullMemRef);
  QTest::keyClicks(Client(), QStringLiteral("4,75"));
  QTest::keyClick(Client(), Qt::Key_Return);
  RunFor(200);
  ASSERT_EQ(Front()->editSession, kNullMemRef);
  EXPECT_DOUBLE_EQ(Param_GetValue(parameter), 4.75);
  EXPECT_EQ(Shown(parameter), name + " = 4,75");
  Shot(frame, "comma-parameter.png");
}

// A value typed as a small calculation has no decimals of its own: the new parameter shows
// the sketch's precision for numbers (hundredths), not a whole number.
TEST_F(CommaLocaleE2E, ANewParameterTypedAsACalculationShowsTheSketchsDecimals) {
  const struct {
    const char* typed;
    double value;
    const char* shown;
  } cases[] = {{"1/3", 1.0 / 3, "= 0,33"}, {"pi", M_PI, "= 3,14"}, {"2^0,5", std::sqrt(2.0), "= 1,4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t before = Objects(ExpressionKind).size();
    const GObj parameter = NewParameter(QString::fromUtf8(c.typed));
    ASSERT_EQ(Objects(ExpressionKind).size(), before + 1);
    ASSERT_TRUE(IsActualParameter(parameter));
    EXPECT_NEAR(Param_GetValue(parameter), c.value, 1e-14);  // kept to 16 digits
    const std::string shown = Shown(parameter);
    EXPECT_EQ(shown.substr(shown.find(" = ") + 1), c.shown);
  }
  Shot(frame, "comma-parameter-calculations.png");
}

TEST_F(CommaLocaleE2E, ACalculationTypedWithACommaComputesAndShowsIt) {
  WhenCalculatorUp(QStringLiteral("1,5*3"));
  Choose(QStringLiteral("Calculate"));
  const GObj calculation = Newest(ExpressionKind);
  ASSERT_NE(calculation, kNullMemRef);
  EXPECT_DOUBLE_EQ(Value_Data(calculation)->value, 4.5);
  const std::string shown = Shown(calculation);
  EXPECT_NE(shown.find("1,5"), std::string::npos) << shown;
  EXPECT_NE(shown.find("4,5"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('.'), std::string::npos) << shown;
}

TEST_F(CommaLocaleE2E, TickLabelsOfAStretchedCoordinateSystemShowTheComma) {
  Choose(QStringLiteral("Define Coordinate System"));
  RunFor(200);
  const std::vector<GObj> axes = Objects(AxisKind);
  ASSERT_EQ(axes.size(), 2u);
  // The unit point, one centimetre right of the origin, dragged to make a centimetre 500 pixels
  // long: the ticks are labelled every fifth of a unit.
  const std::vector<GObj> points = Objects(PointKind);
  ASSERT_GE(points.size(), 2u);
  const QPoint origin = Centre(points[0]), unit = Centre(points[1]);
  ASSERT_EQ(unit.y(), origin.y());
  Tool(kArrowTool);
  ClickAt(QPoint(700, 600));
  DragIn(Client(), unit, origin + QPoint(500, 0));
  ASSERT_EQ(Centre(points[1]), origin + QPoint(500, 0));
  const GObj xAxis = GObj_Deref(axes[0])->bounds.left < GObj_Deref(axes[1])->bounds.left ? axes[0] : axes[1];
  AxisKind_InvalidateTickLabelCache(xAxis);
  const int32_t step = Axis_Data(xAxis)->tickCache.intervalsPerText;
  for (const auto& [tick, text] : {std::pair{1, "0,2"}, {2, "0,4"}, {5, "1"}, {-3, "-0,6"}}) {
    int centre = 0;
    const MemRef label = GetAxisMFS(static_cast<double>(tick) * step, xAxis, 0, &centre);
    EXPECT_EQ(label ? MFS_PlainText(label) : std::string("none"), text) << tick;
  }
  Shot(frame, "comma-axes.png");
}

TEST_F(CommaLocaleE2E, TheWebExportWritesItsNumbersForMachines) {
  ASSERT_NE(NewParameter(QStringLiteral("2,5")), kNullMemRef);
  WhenCalculatorUp(QStringLiteral("1,5*2"));
  Choose(QStringLiteral("Calculate"));
  path = QString::fromUtf8(Test_PrivateFolder()) + "/comma.html";
  QFile::remove(path);
  Choose(QStringLiteral("Export Web Sketch"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string page = file.readAll().toStdString();
  const std::string begin = "var sketch = ", end = ";\n</script>";
  const size_t from = page.find(begin);
  ASSERT_NE(from, std::string::npos);
  const size_t to = page.find(end, from);
  ASSERT_NE(to, std::string::npos);
  const std::string json = page.substr(from + begin.size(), to - from - begin.size());
  ASSERT_TRUE(nlohmann::json::accept(json)) << json;
  const nlohmann::json sketch = nlohmann::json::parse(json);
  const nlohmann::json& objects = sketch["pages"][0]["objects"];
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects["1"]["expression"], "2.5");
  EXPECT_EQ(objects["2"]["expression"], "1.5*2");
  EXPECT_TRUE(objects["1"]["geom"]["loc"]["x"].is_number());
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].message.find(u"successfully converted"), std::u16string::npos) << "the question to preview it";
}

TEST_F(CommaLocaleE2E, ABookSavedHereOpensInAPointLocaleWithTheSameObjectsAndValues) {
  const GObj parameter = NewParameter(QStringLiteral("2,5"));
  ASSERT_NE(parameter, kNullMemRef);
  WhenCalculatorUp(QStringLiteral("1,5*2"));
  Choose(QStringLiteral("Calculate"));
  Choose(QStringLiteral("Define Coordinate System"));
  RunFor(200);
  // The parameter tabulated: "+" on the table keeps an entry, "+" on the parameter steps the
  // live row after it.
  Tool(kArrowTool);
  ClickAt(QPoint(700, 600));
  const QPoint onName(GObj_Deref(parameter)->bounds.left + 4, Centre(parameter).y());
  ClickAt(onName);
  Choose(QStringLiteral("Tabulate"));
  GObj table = Newest(TableKind);
  ASSERT_NE(table, kNullMemRef);
  for (const QPoint at : {Centre(table), onName}) {
    ClickAt(QPoint(700, 600));
    ClickAt(at);
    QTest::keyClick(Client(), Qt::Key_Plus);
    RunFor(100);
  }
  ClickAt(QPoint(700, 600));
  ASSERT_EQ(Table_Data(table)->rowsUsed, 4);
  EXPECT_EQ((std::vector<std::string>{Cell(table, 2, 1), Cell(table, 3, 1)}),
            (std::vector<std::string>{"2,5", "2,6"}));
  Shot(frame, "comma-table.png");
  const std::vector<Seen> before = Page();
  QFile::remove(path);
  Choose(QStringLiteral("Save As"));
  ASSERT_TRUE(QFile::exists(path));

  // A program started in a point locale opens it.
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Choose(QStringLiteral("Open"));
  RunFor(200);
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(Page(), before);
  table = Newest(TableKind);
  ASSERT_NE(table, kNullMemRef);
  // The entry keeps the text its writer saw and the live row follows the value in the
  // reader's form; both read as the same numbers.
  EXPECT_EQ((std::vector<std::string>{Cell(table, 2, 1), Cell(table, 3, 1)}),
            (std::vector<std::string>{"2,5", "2.6"}));
  double first = 0, second = 0;
  EXPECT_EQ(Table_GetDatumAsNumber(table, 2, 1, &first), 1);
  EXPECT_EQ(Table_GetDatumAsNumber(table, 3, 1, &second), 1);
  EXPECT_DOUBLE_EQ(first, 2.5);
  EXPECT_DOUBLE_EQ(second, 2.6);
  const GObj read = Objects(ExpressionKind).front();
  EXPECT_NE(Shown(read).find("= 2.6"), std::string::npos) << Shown(read);
  Shot(frame, "point-reopened.png");
}

}  // namespace
