// Marked transformations as a teacher makes them, under a real X server: points drawn with the
// point tool, segments with the segment tool, objects selected by clicking them with the
// arrow, marks made with Transform > Mark or by clicking objects while a transformation dialog
// is open, and the transformation run from the Transform menu and its dialog's button. Each
// row of the table names the image the mathematics gives. DRAFTON_SCREENSHOT, when set, is the
// path prefix of a picture of each dialog as the user leaves it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "labels/label.h"
#include "paths/angle_marker.h"
#include "port/dialogs/dialog_template.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "shell/controls/mfs_button.h"
#include "shell/dialogs/transform_dialog.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"

namespace {

// Input reaches the widgets at once; what follows it waits for the program's next idle step,
// which comes every 20 ms at the latest.
constexpr int kSettleMs = 25;
void Settle() { RunFor(kSettleMs); }

constexpr uint32_t kArrowTool = 34008, kPointTool = 34011, kSegmentTool = 34013, kMarkerTool = 34024;

// One thing the user does before the transformation: selects the objects (clicking them in
// order with the arrow) and chooses the menu item; the new objects it makes take the names.
// A drag with the marker tool draws an angle marker instead.
struct Step {
  std::vector<std::string> select;
  QString menu;
  QString item;
  std::vector<std::string> made = {};
  QPoint markerFrom = {}, markerTo = {};
};

// What the user does in the dialog: clicks one of its controls, or clicks an object in the
// sketch while the dialog is open.
struct DialogAct {
  int32_t control = 0;
  std::string object = {};
};

struct Row {
  const char* name;
  std::vector<Step> steps;
  QString command;
  std::vector<DialogAct> dialog;
  DPoint image;
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// The scene: a centre O and the pre-image P to its right; a vector from V1 to V2; the angle
// ABC, a counter-clockwise quarter turn on the screen, with the segments BA (100 pixels) and
// BC (50 pixels); three collinear points R1, R2, R3 with R1R3 four times R1R2.
const std::vector<std::pair<std::string, QPoint>> kPoints = {
    {"O", {300, 400}},  {"P", {350, 400}},  {"V1", {100, 300}}, {"V2", {200, 250}},
    {"A", {300, 200}},  {"B", {200, 200}},  {"C", {200, 150}},  {"R1", {450, 150}},
    {"R2", {475, 150}}, {"R3", {550, 150}},
};
const QPoint kEmpty{600, 520};

class TransformMarksE2E : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-transform-marks", frame, MainWindowWait::Active));
    bar = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(bar, nullptr);
    Settle();
    sketch = CFGXAppDoc::GetFrontDocument()->GetFrontSketch();
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }

  QWidget* Client() const { return FrontClient(); }
  void ClickTool(uint32_t id) { ::ClickTool(bar, id, kSettleMs); }
  void ClickAt(QPoint at) {
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }
  void DragIn(QPoint from, QPoint to) {
    ::DragIn(Client(), from, to, {.press = kSettleMs, .move = 5, .release = kSettleMs});
  }
  std::vector<GObj> Objects() const {
    ActiveSketch active(sketch);
    std::vector<GObj> found;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) found.push_back(g);
    return found;
  }
  DPoint Location(GObj g) const {
    ActiveSketch active(sketch);
    return Point_Data(g)->location;
  }

  // Clicks the menu and then its item whose text (without mnemonics) begins with the words.
  void ChooseMenuItem(const QString& menuTitle, const QString& item) {
    QMenuBar* menus = frame->menuBar();
    QAction* title = nullptr;
    for (QAction* action : menus->actions())
      if (action->menu() && action->text().remove(QLatin1Char('&')) == menuTitle) title = action;
    ASSERT_NE(title, nullptr) << menuTitle.toStdString();
    QTest::mouseClick(menus, Qt::LeftButton, Qt::NoModifier, menus->actionGeometry(title).center());
    QMenu* menu = title->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << menuTitle.toStdString();
    Settle();
    QAction* chosen = nullptr;
    QStringList texts;
    for (QAction* action : menu->actions()) {
      texts << action->text();
      if (!chosen && action->text().remove(QLatin1Char('&')).startsWith(item)) chosen = action;
    }
    ASSERT_NE(chosen, nullptr) << item.toStdString() << " among " << texts.join('|').toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << item.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000)) << item.toStdString();
    Settle();
  }

  // Drawn with the tools; the tools' own previews are gone once the arrow is chosen, so the
  // objects are named by where they stand.
  void BuildScene() {
    ClickTool(kPointTool);
    for (const auto& [name, at] : kPoints) ClickAt(at);
    ClickTool(kSegmentTool);
    DragIn(kPoints[5].second, kPoints[4].second);  // B to A
    DragIn(kPoints[5].second, kPoints[6].second);  // B to C
    ClickTool(kArrowTool);
    ActiveSketch active(sketch);
    for (const GObj g : Objects()) {
      if (GObj_Deref(g)->kind == PointKind) {
        for (const auto& [name, at] : kPoints)
          if (Point_Data(g)->location.x == at.x() && Point_Data(g)->location.y == at.y()) named[name] = g;
      } else if (GObj_Deref(g)->kind == StraightKind) {
        named[GObj_GetParent(g, 1) == named["A"] ? "BA" : "BC"] = g;
      }
    }
    ASSERT_EQ(Objects().size(), kPoints.size() + 2);
    ASSERT_EQ(named.size(), kPoints.size() + 2);
  }
  // Where to click the named object: a point where it stands, a segment at its middle, an
  // angle marker inside its sector, any other object in the middle of its bounds.
  QPoint Where(const std::string& name) {
    const GObj g = named.at(name);
    ActiveSketch active(sketch);
    const GObjRecord* r = GObj_Deref(g);
    if (r->kind == PointKind) {
      const DPoint p = Point_Data(g)->location;
      return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }
    if (r->kind == StraightKind) {
      const DPoint a = Point_Data(GObj_GetParent(g, 0))->location, b = Point_Data(GObj_GetParent(g, 1))->location;
      return {static_cast<int>(std::lround((a.x + b.x) / 2)), static_cast<int>(std::lround((a.y + b.y) / 2))};
    }
    if (r->kind == AngleMarkerKind) {
      const AngleMarkerData* m = AngleMarker_Data(g);
      const double middle = (m->startAngle + m->endAngle) / 2;
      return {static_cast<int>(std::lround(m->vertex.x + m->radius / 2 * std::cos(middle))),
              static_cast<int>(std::lround(m->vertex.y + m->radius / 2 * std::sin(middle)))};
    }
    return {(r->bounds.left + r->bounds.right) / 2, (r->bounds.top + r->bounds.bottom) / 2};
  }
  void SelectInOrder(const std::vector<std::string>& names) {
    ClickAt(kEmpty);
    for (const std::string& name : names) ClickAt(Where(name));
  }
  void Perform(const Step& step) {
    const size_t before = Objects().size();
    if (!step.markerFrom.isNull()) {
      ClickTool(kMarkerTool);
      DragIn(step.markerFrom, step.markerTo);
      ClickTool(kArrowTool);
    } else {
      SelectInOrder(step.select);
      ChooseMenuItem(step.menu, step.item);
    }
    const std::vector<GObj> after = Objects();
    ASSERT_EQ(after.size(), before + step.made.size()) << step.item.toStdString();
    for (size_t i = 0; i < step.made.size(); ++i) named[step.made[i]] = after[before + i];
  }
  // A click in the sketch while a dialog is open reaches the sketch through the frame's
  // window, after the hover that highlights the object.
  void BackClick(const std::string& name) {
    QWindow* window = frame->windowHandle();
    const QPoint at = Client()->mapTo(frame, Where(name));
    QTest::mouseMove(window, at);
    Settle();
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    Settle();
  }

  std::map<std::string, GObj> named;

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* bar = nullptr;
  Sketch* sketch = nullptr;
};

TEST_P(TransformMarksE2E, TheImageIsWhereTheMathematicsPutsIt) {
  const Row& row = GetParam();
  BuildScene();
  for (const Step& step : row.steps) Perform(step);
  SelectInOrder({"P"});
  const size_t before = Objects().size();
  bool played = false;
  WhenOpen<CTransformDlgBase>(
      [&](CTransformDlgBase& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (const DialogAct& act : row.dialog) {
          if (act.control) {
            QWidget* control = dialog.controlById(act.control);
            ASSERT_NE(control, nullptr) << act.control;
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
            Settle();
          } else {
            BackClick(act.object);
          }
        }
        if (const char* prefix = std::getenv("DRAFTON_SCREENSHOT"))
          dialog.grab().save(QString::fromUtf8(prefix) + "-" + row.name + ".png");
        QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
      },
      &played);
  ChooseMenuItem(QStringLiteral("Transform"), row.command);
  ASSERT_TRUE(played);
  const std::vector<GObj> after = Objects();
  ASSERT_EQ(after.size(), before + 1) << "one image";
  const DPoint image = Location(after.back());
  EXPECT_NEAR(image.x, row.image.x, 1e-6);
  EXPECT_NEAR(image.y, row.image.y, 1e-6);
}

// The frame that holds the visible notation button, and the label that the button names.
std::string FrameOf(CTransformDlgBase& dialog, int32_t button) {
  const QWidget* control = dialog.controlById(button);
  if (!control || !control->isVisible()) return "hidden";
  for (const auto& [frame, title] : {std::pair{1053, "From"}, std::pair{1054, "To"}})
    if (dialog.controlById(frame)->isVisible() && dialog.controlById(frame)->geometry().contains(control->geometry()))
      return title;
  return "elsewhere";
}

std::string Shows(CTransformDlgBase& dialog, int32_t button) {
  const auto* notation = dynamic_cast<CMfsButton*>(dialog.controlById(button));
  return notation && notation->Tree() ? MFS_PlainText(notation->Tree()) : std::string();
}

TEST_F(TransformMarksE2E, TheMarkedVectorReadsFromItsTailToItsHead) {
  BuildScene();
  // The points take their labels as the dialog first names them.
  const auto name = [this](const char* point) {
    ActiveSketch active(sketch);
    char16_t label[64] = {};
    Label_GetLabelString(named[point], 0, label, 64, 1);
    return "Point " + QString::fromUtf16(label).toStdString();
  };
  Perform({{"V1", "V2"}, QStringLiteral("Transform"), QStringLiteral("Mark Vector")});
  SelectInOrder({"P"});
  bool played = false;
  WhenOpen<CTransformDlgBase>(
      [&](CTransformDlgBase& dialog) {
        constexpr int32_t kHead = 1028, kTail = 1029;
        EXPECT_EQ(FrameOf(dialog, kTail), "From");
        EXPECT_EQ(FrameOf(dialog, kHead), "To");
        EXPECT_EQ(Shows(dialog, kTail), name("V1")) << "marked first";
        EXPECT_EQ(Shows(dialog, kHead), name("V2"));
        EXPECT_EQ(name("V1"), "Point A") << "read from left to right, the tail is named first";
        if (const char* prefix = std::getenv("DRAFTON_SCREENSHOT"))
          dialog.grab().save(QString::fromUtf8(prefix) + "-translate-marked.png");
        // Clicked in the dialog, the other way round.
        BackClick("V2");
        BackClick("V1");
        EXPECT_EQ(Shows(dialog, kTail), name("V2"));
        EXPECT_EQ(Shows(dialog, kHead), name("V1"));
        QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
      },
      &played);
  ChooseMenuItem(QStringLiteral("Transform"), QStringLiteral("Translate"));
  ASSERT_TRUE(played);
  const DPoint image = Location(Objects().back());
  EXPECT_NEAR(image.x, 250, 1e-6) << "P moved from V2 to V1";
  EXPECT_NEAR(image.y, 450, 1e-6);
}

const QString kTransform = QStringLiteral("Transform"), kMeasure = QStringLiteral("Measure");
const Step kCentre{{"O"}, kTransform, QStringLiteral("Mark Center")};
const Step kAngleABC{{"A", "B", "C"}, kTransform, QStringLiteral("Mark Angle")};
const Step kMeasureABC{{"A", "B", "C"}, kMeasure, QStringLiteral("Angle"), {"angle"}};
const Step kLengthBA{{"BA"}, kMeasure, QStringLiteral("Length"), {"BA length"}};
const Step kLengthBC{{"BC"}, kMeasure, QStringLiteral("Length"), {"BC length"}};
const Step kRatioMeasure{{"BA", "BC"}, kMeasure, QStringLiteral("Ratio"), {"ratio"}};
// The marker tool pressed on the vertex B and dragged into the angle marks ABC.
const Step kMarkerABC{{}, {}, {}, {"marker"}, {200, 200}, {232, 168}};
constexpr int32_t kRectangular = 1017;

TEST_F(TransformMarksE2E, AMarkedThreePointRatioLabelsItsPointsInTheOrderTheyWereMarked) {
  BuildScene();
  Perform(kCentre);
  Perform({{"R1", "R2", "R3"}, kTransform, QStringLiteral("Mark Ratio")});
  SelectInOrder({"P"});
  const auto label = [this](const char* point) {
    ActiveSketch active(sketch);
    char16_t text[64] = {};
    Label_GetLabelString(named[point], 0, text, 64, 1);
    return QString::fromUtf16(text).toStdString();
  };
  bool played = false;
  WhenOpen<CTransformDlgBase>(
      [&](CTransformDlgBase& dialog) {
        constexpr int32_t kMarkedRatio = 1039;
        const std::string r1 = label("R1"), r2 = label("R2"), r3 = label("R3");
        EXPECT_EQ(Shows(dialog, kMarkedRatio), "(" + r1 + r3 + "/" + r1 + r2 + ")");
        // The points take their labels as the dialog first names them: in the order they
        // were chosen, as with Show Labels, not in the order the ratio reads.
        ASSERT_EQ(r1.size(), 1u);
        EXPECT_EQ(r2, std::string(1, static_cast<char>(r1[0] + 1)));
        EXPECT_EQ(r3, std::string(1, static_cast<char>(r1[0] + 2)));
        QTest::mouseClick(dialog.controlById(kWinID_Cancel), Qt::LeftButton);
      },
      &played);
  ChooseMenuItem(QStringLiteral("Transform"), QStringLiteral("Dilate"));
  ASSERT_TRUE(played);
}

// P is (350, 400), 50 pixels right of the centre O. The angle is a quarter turn
// counter-clockwise, so a rotation takes P to 50 pixels above O; the vector is (100, -50);
// the ratios are 2 (BA : BC) and 4 (R1R3 : R1R2).
INSTANTIATE_TEST_SUITE_P(
    EveryMarkedTransformation, TransformMarksE2E,
    ::testing::Values(
        Row{"VectorMarked", {{{"V1", "V2"}, kTransform, QStringLiteral("Mark Vector")}}, QStringLiteral("Translate"),
            {}, {450, 350}},
        Row{"VectorClickedInTheDialog", {}, QStringLiteral("Translate"), {{0, "V1"}, {0, "V2"}}, {450, 350}},
        Row{"PolarByMarkedThreePointAngleAndDistance", {kLengthBA, {{"BA length"}, kTransform, QStringLiteral("Mark Distance")}, kAngleABC},
            QStringLiteral("Translate"), {}, {350, 300}},
        Row{"RectangularByMarkedDistances",
            {kLengthBA, kLengthBC, {{"BA length", "BC length"}, kTransform, QStringLiteral("Mark Distance")}},
            QStringLiteral("Translate"), {}, {450, 350}},
        Row{"RectangularByDistancesClickedInTheDialog", {kLengthBA, kLengthBC}, QStringLiteral("Translate"),
            {{kRectangular}, {0, "BA length"}, {0, "BC length"}}, {450, 350}},
        Row{"RotateByMarkedThreePointAngle", {kCentre, kAngleABC}, QStringLiteral("Rotate"), {}, {300, 350}},
        Row{"RotateByMarkedSegments", {kCentre, {{"BA", "BC"}, kTransform, QStringLiteral("Mark Angle")}},
            QStringLiteral("Rotate"), {}, {300, 350}},
        Row{"RotateByMarkedAngleMeasurement",
            {kCentre, kMeasureABC, {{"angle"}, kTransform, QStringLiteral("Mark Angle")}}, QStringLiteral("Rotate"), {},
            {300, 350}},
        Row{"RotateByAngleMeasurementClickedInTheDialog", {kCentre, kMeasureABC}, QStringLiteral("Rotate"),
            {{0, "angle"}}, {300, 350}},
        Row{"RotateByMarkedAngleMarker", {kCentre, kMarkerABC, {{"marker"}, kTransform, QStringLiteral("Mark Angle")}},
            QStringLiteral("Rotate"), {}, {300, 350}},
        Row{"RotateByAngleMarkerClickedInTheDialog", {kCentre, kMarkerABC}, QStringLiteral("Rotate"), {{0, "marker"}},
            {300, 350}},
        Row{"DilateByMarkedRatioMeasurement",
            {kCentre, kRatioMeasure, {{"ratio"}, kTransform, QStringLiteral("Mark Scale Factor")}}, QStringLiteral("Dilate"), {},
            {400, 400}},
        Row{"DilateByRatioMeasurementClickedInTheDialog", {kCentre, kRatioMeasure}, QStringLiteral("Dilate"),
            {{0, "ratio"}}, {400, 400}},
        Row{"DilateByMarkedSegmentRatio", {kCentre, {{"BA", "BC"}, kTransform, QStringLiteral("Mark Segment Ratio")}},
            QStringLiteral("Dilate"), {}, {400, 400}},
        Row{"DilateBySegmentsClickedInTheDialog", {kCentre}, QStringLiteral("Dilate"), {{0, "BA"}, {0, "BC"}},
            {400, 400}},
        Row{"DilateByMarkedThreePointRatio", {kCentre, {{"R1", "R2", "R3"}, kTransform, QStringLiteral("Mark Ratio")}},
            QStringLiteral("Dilate"), {}, {500, 400}}),
    RowName);

}  // namespace
