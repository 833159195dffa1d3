// The kind pages of the object properties sheet through their real widgets: the Plot page's
// layouts (locus, plot with a domain, a plot in a tool's script), its display choice and the
// arrowheads box, a function plot changed on its pages and confirmed; the Marker page's
// strokes list and tick styles, the Axis page; the Opacity page's edit and slider held above
// the object's lowest opacity; the Iteration page applying while the user types; the
// Parameter page's "units per" and "units each"; the Function page's slider reaching the core
// while it is dragged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "calc/expression_fixture.h"
#include "calc/parameter.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/properties_pages.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjcons/transformed_picture.h"
#include "graphing/coord_sys.h"
#include "graphing/axis_kind.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_map_data.h"
#include "paths/angle_marker.h"
#include "paths/drive_chain.h"
#include "paths/path_marker.h"
#include "paths/sampler_samples.h"
#include "porvane/effcon.h"
#include "port/text/port_mfs_backend.h"
#include "port/system/port_seams.h"
#include "scripts/script_view.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/sheets/fgx_prop_sheet.h"
#include "shell/views/main_frame.h"
#include "shell/controls/mfs_button.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/sheets/properties_pages.h"
#include "shell/sheets/properties_pages_misc.h"
#include "shell/sheets/properties_pages_plot.h"
#include "shell/controls/smart_edit.h"
#include "support/layout_faults.h"
#include "support/picture_double.h"
#include "support/test_reports.h"

namespace {

using expression_fixture::ExpressionFixture;
using expression_fixture::X;

// Needs a main window for the sheets but no view, since these tests work on the pages and do not
// click in the sketch.
class PropKindPagesTest : public ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    Sketch_SetAngleUnit(0);
    Sketch_RegisterFrontmost();
    gFrontmostSketch = sketch;
    frame = std::make_unique<CMainFrame>();
    frame->setGeometry(50, 50, 700, 500);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(frame.get());
    // The null registration returns the maker in force, saved for TearDown, before
    // PropDlg_Register installs the sheet's own.
    previousMaker = Win_RegisterDialogMaker(kDialogKind_Properties, nullptr);
    PropDlg_Register();
  }
  void TearDown() override {
    Win_RegisterDialogMaker(kDialogKind_Properties, previousMaker);
    // Done before the frame is destroyed, so that the registered main window is not a deleted one.
    Win_SetMainWindow(previousMain);
    frame.reset();
    // Pictures give their images back to the library before the sketch goes.
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    // The base fixture's part comes last because the loop above still walks the sketch's object
    // list.
    ExpressionFixture::TearDown();
  }

  // Gives the first visible properties sheet or null. The modal call keeps its sheet to itself, so
  // the tests have to find it among the top level widgets.
  static CPropDlg* OpenSheet() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* sheet = dynamic_cast<CPropDlg*>(w); sheet && sheet->isVisible()) return sheet;
    return nullptr;
  }
  // Opens the object's sheet at the page; the action plays the user's part on the open sheet,
  // which is cancelled when the action leaves it open.
  static int32_t Open(GObj g, int32_t page, const std::function<void(CPropDlg&)>& action) {
    // Queued before the blocking call below, so that it runs in the sheet's event loop. The action
    // is held by copy for as long as the timer needs it.
    QTimer::singleShot(0, [action] {
      CPropDlg* sheet = nullptr;
      QTRY_VERIFY((sheet = OpenSheet()) != nullptr);
      // Fields are left by moving the focus, which needs the sheet to be the active window.
      sheet->activateWindow();
      QTRY_VERIFY(sheet->isActiveWindow());
      action(*sheet);
      // Asks for the sheet anew, because after OK the first pointer may no longer be valid.
      // Without the reject a sheet left open would keep the call below from returning.
      if ((sheet = OpenSheet())) sheet->reject();
    });
    return Dlg_InvokePropertiesDialog(g, page, 0, nullptr);
  }
  // Searches the page on view, so the right tab must be active. Null means either that the layout
  // lacks the id or that the control has another type; a hidden control is still found.
  template <class T>
  static T* Control(const CPropDlg& sheet, int32_t id) {
    return dynamic_cast<T*>(sheet.GetActivePage()->controlById(id));
  }
  static void Click(const CPropDlg& sheet, int32_t id) {
    auto* button = Control<QAbstractButton>(sheet, id);
    ASSERT_NE(button, nullptr) << id;
    // Clicks 6 pixels in from the left at half height, on the box or circle. The middle of a wide
    // button with a short text can lie outside the area that Qt accepts as a hit.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  // Replaces the field's text as the user types it, then leaves the field with Tab.
  static void TypeAndLeave(QLineEdit* edit, const QString& text) {
    // The field must own the focus, or the Tab at the end would not count as leaving it. Leaving
    // is the moment at which the opacity field, for one, clamps its number and applies it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  static void PressOK(CPropDlg& sheet) { QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton); }
  // Switches through the tab bar like a user. A failed assertion ends this helper alone, so the
  // calling test goes on.
  static void ClickTab(CPropDlg& sheet, int index) {
    QTabBar* bar = sheet.TabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(sheet.GetActiveIndex(), index);
  }
  // With DRAFTON_SCREENSHOT set, the sheet's picture is saved there (the suffix before the
  // extension) to be looked at.
  static void Snapshot(QWidget& sheet, const QString& suffix) {
    // Without the variable nothing is drawn or written, so ordinary runs leave no files behind.
    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    if (!path) return;
    QString name = QString::fromLocal8Bit(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // With "-axis", "shot.png" becomes "shot-axis.png"; a name without a dot has the suffix added
    // at the end.
    name.insert(dot < 0 ? name.size() : dot, suffix);
    sheet.grab().save(name);
  }

  // Builds a plot of f over x on two free axes. The debug mode is raised just for the building and
  // set back to 0.
  GObj FunctionPlot() {
    EffCon_SetDebugMode(2);
    const GObj x = FreeObject(AxisKind, Axis_Genus), y = FreeObject(AxisKind, Axis_Genus);
    const GObj cs = Build(CoordSys_C, {x, y});
    const GObj plot = Build(FunctionPlot_C, {Function({}, {X}, u"f"), cs});
    EffCon_SetDebugMode(0);
    // Drops the assertions reported while the plot was built, so that a test which later expects
    // none sees those of its own sheet.
    TestReports_TakeAssertions();
    return plot;
  }
  // Makes the locus of a midpoint whose one end, p, runs along a circle. Its driver is a point on
  // a path, in contrast to the locus driven by a parameter in other tests.
  GObj PointLocus() {
    const GObj circle = CircleAt(200, 150, 40);
    const GObj p = Build(OnPath_C, {circle}, {1, 0});
    const GObj q = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(300, 200)})});
    return ConstructLocusFromVitals(0, q, p, circle, nullptr);
  }

  std::unique_ptr<CMainFrame> frame;
  QWidget* previousMain = nullptr;
  Win_DialogMaker previousMaker;
};

// Compares two layouts of the same page class. The locus layout has no domain controls at all, so
// looking them up gives null, while the distortion controls exist in it and are hidden.
TEST_F(PropKindPagesTest, ALocusShowsSamplesAndDisplayAndAFunctionPlotItsDomain) {
  const GObj locus = PointLocus(), plot = FunctionPlot();
  ASSERT_NE(locus, kNullMemRef);
  ASSERT_NE(plot, kNullMemRef);
  // A picture to look at shows the notation in the program's own fonts.
  Port_MFSBackend* measuring = std::getenv("DRAFTON_SCREENSHOT") ? Port_SetMFSBackend(nullptr) : nullptr;
  Open(locus, kPropertySheet_Plot, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropLocusPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->TemplateId(), kPlotTemplate_Locus);
    EXPECT_FALSE(page->HasDomain());
    EXPECT_EQ(page->DomainLowEdit(), nullptr);
    EXPECT_EQ(page->controlById(kPropID_DomainLow), nullptr);
    // Compared with the object's own data and not with a fixed number, so a changed default does
    // not break the test.
    EXPECT_EQ(page->SamplesEdit()->text(), QString::number(Sampler_Data(locus)->sampleCount));
    EXPECT_FALSE(Control<QWidget>(sheet, kPropID_DisplayGroup)->isHidden());
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_Continuous)->isChecked());
    EXPECT_TRUE(Control<QWidget>(sheet, kPropID_DistortionGroup)->isHidden()) << "no transformed picture";
    EXPECT_TRUE(Control<QWidget>(sheet, kPropID_Distortion)->isHidden());
    Snapshot(sheet, QStringLiteral("-locus"));
  });
  Open(plot, kPropertySheet_Plot, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropLocusPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->TemplateId(), kPlotTemplate_Domain);
    EXPECT_TRUE(page->HasDomain());
    ASSERT_NE(page->DomainLowEdit(), nullptr);
    EXPECT_DOUBLE_EQ(page->DomainLowEdit()->Value(), Sampler_Data(plot)->domainLow);
    EXPECT_DOUBLE_EQ(page->DomainHighEdit()->Value(), Sampler_Data(plot)->domainHigh);
    ASSERT_NE(page->DomainNotation(), nullptr);
    EXPECT_NE(page->DomainNotation()->Tree(), kNullMemRef) << "the notation between the domain's ends";
    EXPECT_EQ(Control<QGroupBox>(sheet, kPropID_DomainGroup)->title(), QStringLiteral("Domain"));
    Snapshot(sheet, QStringLiteral("-plot"));
  });
  // Puts back the backend taken out for the pictures; in an ordinary run nothing was replaced and
  // the pointer is null.
  if (measuring) Port_SetMFSBackend(measuring);
}

// Every tab of each kind's sheet, in the layout the object gives its page.
TEST_F(PropKindPagesTest, EachKindsPagesShowEveryTextWholeAndNoControlCoversAnother) {
  // Builds an iteration of depth 3 that maps (0, 0) to the given point. The point decides the
  // layout: a free one hides the placement group, one on a path brings it in.
  const auto iterated = [this](GObj post) {
    MapCreationData init{1, 1, 3, 0, 0, 7};
    uint16_t flags = 0;
    const GObj map = GObj_CreateFromRelation(IterateMap_C, &init, TestThread({PointAt(0, 0), post}), kEmptyThread, 1, 0, &flags);
    return SketchTest::Make(IterateImage_C, {PointAt(5, 5), map});
  };
  const auto parametricLocus = [this] {
    const GObj t = TestParameter(ScalarParameter_Genus, 0);
    const TestCoordSys cs = CoordSysAt(DPoint{100, 100}, 20, 20, kGridForm_Square);
    return ConstructLocusFromVitals(0, Build(PlotMarkedXFixedY_C, {t, cs.system}, {0}), t, kNullMemRef, nullptr);
  };
  const auto transformedPicture = [this] {
    QImage pixels(40, 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before use.
    pixels.fill(Qt::darkCyan);
    const GObj picture = TestPicture(pixels, AffineTransform{1, 0, 0, 0, 1, 0});
    const GObj driver = PointAt(3, 4);
    return ConstructLocusFromVitals(1, Build(DilatefR_C, {driver, PointAt(0, 0)}, {0.5}), driver, picture, nullptr);
  };
  // Stays in the test's scope because the path marker's maker passes its address when it is called
  // later, in the loop.
  PathMarkerDefinition tick{0.5, 1, kPathMarkerStyle_Crossbar, 1, 0};
  // Each entry holds a maker and not an object, so an object is built when its turn comes and a
  // failure names the kind it belongs to.
  const struct {
    const char* name;
    std::function<GObj()> make;
    int32_t page;
  } cases[] = {
      {"locus", [this] { return PointLocus(); }, kPropertySheet_Plot},
      {"function plot", [this] { return FunctionPlot(); }, kPropertySheet_Plot},
      {"parametric locus", parametricLocus, kPropertySheet_Plot},
      {"transformed picture", transformedPicture, kPropertySheet_Plot},
      {"angle marker", [this] { return Build(AngleMarker_Simple_C, {a, b, PointAt(0, 50)}); }, kPropertySheet_Marker},
      {"path marker", [&] { return BuildWith(PathMarker_C, &tick, {ab}); }, kPropertySheet_Marker},
      {"axis", [this] { return CoordSysAt(DPoint{300, 200}, 40, 40, kGridForm_Square).xAxis; }, kPropertySheet_Axis},
      {"polygon", [this] { return Build(Polygon_C, {a, b, PointAt(0, 50)}); }, kPropertySheet_Opacity},
      {"iteration", [&] { return iterated(PointAt(10, 0)); }, kPropertySheet_Iteration},
      {"iteration on a path", [&] { return iterated(Build(OnPath_C, {CircleAt(200, 150, 40)}, {1, 0})); },
       kPropertySheet_Iteration},
      {"parameter", [this] { return TestParameter(ScalarParameter_Genus, 2.0); }, kPropertySheet_Parameter},
      {"table",
       [this] {
         uint16_t flags = 0;
         const GObj table = GObj_CreateFromRelation(UserTabulation_C, nullptr,
                                                    TestThread({TestParameter(ScalarParameter_Genus, 1.0)}),
                                                    kEmptyThread, 1, 0, &flags);
         // A table that could not be made is returned as null without being constrained; the
         // assertion in the loop then reports it by name.
         if (table) GObj_constrain(table, nullptr, 0);
         return table;
       },
       kPropertySheet_Table},
  };
  for (const auto& c : cases) {
    const GObj g = c.make();
    ASSERT_NE(g, kNullMemRef) << c.name;
    // The layout checks live inside the action. If the sheet did not open they would be passed
    // over in silence, which this flag turns into a failure.
    bool opened = false;
    Open(g, c.page, [&](CPropDlg& sheet) {
      opened = true;
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        ClickTab(sheet, i);
        EXPECT_THAT(Test_LayoutFaults(&sheet), ::testing::IsEmpty())
            << c.name << ", " << sheet.GetPage(i)->Title().toStdString();
      }
    });
    EXPECT_TRUE(opened) << c.name;
  }
}

// The notation between the domain's ends is drawn on the group's own ground, not as a
// grey block over it.
TEST_F(PropKindPagesTest, TheDomainNotationLiesOnTheGroupsGround) {
  const GObj plot = FunctionPlot();
  ASSERT_NE(plot, kNullMemRef);
  Open(plot, kPropertySheet_Plot, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropLocusPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->DomainNotation(), nullptr);
    const QImage picture = page->grab().toImage();
    const QRect notation = page->DomainNotation()->geometry();
    // Sampled 2 pixels left of the notation, on the bare group. The samples to compare lie 2
    // pixels inside two opposite corners, where the background shows and the text in the middle is
    // not in the way.
    const QColor ground = picture.pixelColor(notation.left() - 2, notation.center().y());
    EXPECT_EQ(picture.pixelColor(notation.topLeft() + QPoint(2, 2)), ground);
    EXPECT_EQ(picture.pixelColor(notation.bottomRight() - QPoint(2, 2)), ground);
  });
}

// A locus driven by a parameter has a domain but nothing drawn beside its upper end: the
// domain comes above the samples and the display choice.
TEST_F(PropKindPagesTest, AParametricLocusShowsItsDomainAboveTheDisplayChoice) {
  const GObj t = TestParameter(ScalarParameter_Genus, 0);
  const TestCoordSys cs = CoordSysAt(DPoint{100, 100}, 20, 20, kGridForm_Square);
  const GObj image = Build(PlotMarkedXFixedY_C, {t, cs.system}, {0});
  const GObj locus = ConstructLocusFromVitals(0, image, t, kNullMemRef, nullptr);
  ASSERT_NE(locus, kNullMemRef);
  // Makes sure that the parameter as driver, with no path, really gave the parametric relation;
  // the layout checks below would mean little for another kind of locus.
  ASSERT_EQ(GObj_Deref(locus)->relation, ParametricLocus_C);
  Port_MFSBackend* measuring = std::getenv("DRAFTON_SCREENSHOT") ? Port_SetMFSBackend(nullptr) : nullptr;
  const int32_t confirmed = Open(locus, kPropertySheet_Plot, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropLocusPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->TemplateId(), kPlotTemplate_DomainOnly);
    ASSERT_NE(page->DomainLowEdit(), nullptr);
    EXPECT_DOUBLE_EQ(page->DomainLowEdit()->Value(), Sampler_Data(locus)->domainLow);
    ASSERT_NE(page->DomainNotation(), nullptr);
    EXPECT_NE(page->DomainNotation()->Tree(), kNullMemRef) << "the parameter between the domain's ends";
    EXPECT_FALSE(Control<QWidget>(sheet, kPropID_DisplayGroup)->isHidden());
    // This layout leaves the plot group out altogether, so the lookup gives null and not a hidden
    // widget.
    EXPECT_EQ(Control<QWidget>(sheet, kPropID_PlotGroup), nullptr);
    // The upper end is changed and confirmed to show that this layout, too, writes its domain back
    // to the object.
    TypeAndLeave(page->DomainHighEdit(), QStringLiteral("2.5"));
    Snapshot(sheet, QStringLiteral("-parametric-locus"));
    PressOK(sheet);
  });
  if (measuring) Port_SetMFSBackend(measuring);
  EXPECT_EQ(confirmed, 1);
  EXPECT_DOUBLE_EQ(Sampler_Data(locus)->domainHigh, 2.5);
}

// A transformed picture has no display choice; its page offers the allowable distortion.
TEST_F(PropKindPagesTest, ATransformedPictureChoosesItsAllowableDistortion) {
  QImage pixels(40, 20, QImage::Format_ARGB32);
  pixels.fill(Qt::darkCyan);
  const GObj picture = TestPicture(pixels, AffineTransform{1, 0, 0, 0, 1, 0});
  const GObj driver = PointAt(3, 4), centre = PointAt(0, 0);
  const GObj half = Build(DilatefR_C, {driver, centre}, {0.5});
  const GObj transformed = ConstructLocusFromVitals(1, half, driver, picture, nullptr);
  ASSERT_NE(transformed, kNullMemRef);
  // The starting limit 2 is the list's index of "Most", counted from \"None\" at 0. Choosing the
  // last entry, \"All\", must therefore store 3.
  ASSERT_EQ(TransformedPicture_GetUserDistortionLimit(transformed), 2);
  const int32_t confirmed = Open(transformed, kPropertySheet_Plot, [&](CPropDlg& sheet) {
    EXPECT_EQ(sheet.GetActivePage()->TemplateId(), kPlotTemplate_Locus);
    auto* list = Control<QComboBox>(sheet, kPropID_Distortion);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isHidden());
    EXPECT_FALSE(Control<QWidget>(sheet, kPropID_DistortionCaption)->isHidden());
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    EXPECT_EQ(items, (QStringList{"None", "Some", "Most", "All"}));
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_TRUE(Control<QWidget>(sheet, kPropID_Continuous)->isHidden()) << "a picture is drawn whole";
    QWidget* display = Control<QWidget>(sheet, kPropID_DisplayGroup);
    EXPECT_TRUE(display->isHidden());
    // The hidden display group would leave a gap, so the distortion group has to move up to the
    // same height.
    EXPECT_EQ(Control<QWidget>(sheet, kPropID_DistortionGroup)->y(), display->y()) << "no empty place above it";
    EXPECT_GT(list->y(), Control<QWidget>(sheet, kPropID_DistortionGroup)->y());
    list->setFocus();
    // End selects the last entry wherever the list stood before.
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_EQ(list->currentText(), QStringLiteral("All"));
    Snapshot(sheet, QStringLiteral("-transformed-picture"));
    PressOK(sheet);
  });
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(TransformedPicture_GetUserDistortionLimit(transformed), 3);
}

TEST_F(PropKindPagesTest, DiscreteDisablesTheArrowheadsAlsoWhenThePageIsShownAgain) {
  const GObj plot = FunctionPlot();
  ASSERT_NE(plot, kNullMemRef);
  // Set in the object before the sheet opens, so the box has to be disabled by loading the page
  // and not by a click.
  Sampler_Data(plot)->discrete = 1;
  Open(plot, kPropertySheet_Plot, [&](CPropDlg& sheet) {
    auto* box = Control<QCheckBox>(sheet, kPropID_Endpoints);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isHidden());
    EXPECT_FALSE(box->isEnabled()) << "a discrete plot has no arrowheads";
    Click(sheet, kPropID_Continuous);
    EXPECT_TRUE(box->isEnabled());
    Click(sheet, kPropID_Discrete);
    EXPECT_FALSE(box->isEnabled());
    // Goes to the Object page and back, which loads the Plot page a second time. The box must come
    // out disabled again, as it was after the click on Discrete.
    ClickTab(sheet, 0);
    ClickTab(sheet, 1);
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_Discrete)->isChecked());
    EXPECT_FALSE(box->isEnabled()) << "a reload keeps the display choice's rule";
  });
}

TEST_F(PropKindPagesTest, APlotInAToolsScriptShowsNotApplicableSamples) {
  const GObj plot = FunctionPlot();
  ASSERT_NE(plot, kNullMemRef);
  Sketch* const viewed = gViewedScript;
  // Makes the current sketch count as the script on view while the sheet is open. The same plot
  // that otherwise gets the domain layout now gets the plain one.
  gViewedScript = gSketch;
  Open(plot, kPropertySheet_Plot, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropLocusPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->TemplateId(), kPlotTemplate_Locus) << "the domain cannot be edited in a script";
    EXPECT_EQ(page->SamplesEdit()->text(), QStringLiteral("n/a"));
    EXPECT_FALSE(page->SamplesEdit()->isEnabled());
    // OK has to get past a samples field that holds "n/a" and no number; the check for assertions
    // after the sheet covers this.
    PressOK(sheet);
  });
  // The variable is global, so the earlier value goes back before the next test can see it.
  gViewedScript = viewed;
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(PropKindPagesTest, AFunctionPlotChangedOnItsPagesIsConfirmedByOK) {
  const GObj plot = FunctionPlot();
  ASSERT_NE(plot, kNullMemRef);
  const int32_t confirmed = Open(plot, kPropertySheet_Object, [&](CPropDlg& sheet) {
    // A function plot's sheet has Object at index 0 and Plot at index 1, which the tab clicks rely
    // on.
    ASSERT_EQ(sheet.GetPageCount(), 2);
    Click(sheet, kPropID_Hidden);
    ClickTab(sheet, 1);
    auto* page = dynamic_cast<PropLocusPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    TypeAndLeave(page->SamplesEdit(), QStringLiteral("60"));
    // The ends are typed the wrong way round on purpose: 4 as the lower and -3 as the upper. After
    // OK the object must hold -3 to 4.
    TypeAndLeave(page->DomainLowEdit(), QStringLiteral("4"));
    TypeAndLeave(page->DomainHighEdit(), QStringLiteral("-3"));
    Click(sheet, kPropID_Discrete);
    PressOK(sheet);
  });
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(Sampler_Data(plot)->sampleCount, 60);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, -3) << "stored in order";
  EXPECT_EQ(Sampler_Data(plot)->domainHigh, 4);
  EXPECT_EQ(Sampler_Data(plot)->discrete, 1);
  EXPECT_EQ(GObj_Deref(plot)->hidden, 1);
}

// Takes three kinds through their sheets in turn: an angle marker, a tick mark on a path and an
// axis. Each is confirmed and then checked in the object's data.
TEST_F(PropKindPagesTest, MarkerStrokesCountFromOneAndTickStylesSetTheArrowsAtOnce) {
  const GObj c = PointAt(0, 50);
  const GObj angle = Build(AngleMarker_Simple_C, {a, b, c});
  Open(angle, kPropertySheet_Marker, [&](CPropDlg& sheet) {
    EXPECT_EQ(sheet.GetActivePage()->TemplateId(), 293);
    auto* strokes = Control<QComboBox>(sheet, kPropID_Strokes);
    ASSERT_NE(strokes, nullptr);
    QStringList items;
    for (int i = 0; i < strokes->count(); ++i) items << strokes->itemText(i);
    EXPECT_EQ(items, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(strokes->currentText(), QString::number(AngleMarker_Data(angle)->markCount));
    EXPECT_FALSE(Control<QWidget>(sheet, kPropID_ShowDirection)->isHidden());
    strokes->setFocus();
    // Home goes to the first entry whatever the marker started with, and one step down then gives
    // "2", which the object must hold as a count of 2.
    QTest::keyClick(strokes, Qt::Key_Home);
    QTest::keyClick(strokes, Qt::Key_Down);
    ASSERT_EQ(strokes->currentText(), QStringLiteral("2"));
    Snapshot(sheet, QStringLiteral("-angle-marker"));
    PressOK(sheet);
  });
  EXPECT_EQ(AngleMarker_Data(angle)->markCount, 2) << "the list's \"2\" is the core's 1";

  PathMarkerDefinition tick{0.5, 1, kPathMarkerStyle_Crossbar, 1, 0};
  const GObj path = BuildWith(PathMarker_C, &tick, {ab});
  Open(path, kPropertySheet_Marker, [&](CPropDlg& sheet) {
    EXPECT_EQ(sheet.GetActivePage()->TemplateId(), 302);
    auto* forward = Control<QRadioButton>(sheet, kPropID_ForwardArrow);
    auto* backward = Control<QRadioButton>(sheet, kPropID_BackwardArrow);
    ASSERT_NE(backward, nullptr);
    // The tick starts as a crossbar, which has no direction, so the arrow choice must be disabled
    // as soon as the page opens.
    EXPECT_FALSE(forward->isEnabled());
    Click(sheet, kPropID_SolidArrow);
    EXPECT_TRUE(forward->isEnabled()) << "an arrow has a direction";
    EXPECT_TRUE(backward->isEnabled());
    // Going back to the crossbar must disable both directions again. The next click restores the
    // arrow, without which Backward could not be chosen.
    Click(sheet, kPropID_Crossbar);
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_FALSE(backward->isEnabled());
    Click(sheet, kPropID_SolidArrow);
    Click(sheet, kPropID_BackwardArrow);
    Snapshot(sheet, QStringLiteral("-tick-mark"));
    PressOK(sheet);
  });
  EXPECT_EQ(PathMarker_Data(path)->def.style, kPathMarkerStyle_SolidArrow);
  // Direction 0 is what the Backward button stores.
  EXPECT_EQ(PathMarker_Data(path)->def.direction, 0);
  PathMarker_DEBUG_ResetDefaults();

  const TestCoordSys cs = CoordSysAt(DPoint{300, 200}, 40, 40, kGridForm_Square);
  Open(cs.xAxis, kPropertySheet_Axis, [&](CPropDlg& sheet) {
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_AxisDecimal)->isChecked());
    Click(sheet, kPropID_AxisPi);
    Snapshot(sheet, QStringLiteral("-axis"));
    PressOK(sheet);
  });
  // The Pi choice is stored as 1, after the page opened with Decimal checked.
  EXPECT_EQ(Axis_Data(cs.xAxis)->trigUnits, 1);
}

TEST_F(PropKindPagesTest, OpacityIsHeldBetweenTheObjectsMinimumAndAHundred) {
  const GObj polygon = Build(Polygon_C, {a, b, PointAt(0, 50)});
  // Clears the frame bit, since the lowest opacity allowed depends on it. Unframed, the polygon
  // has a lowest opacity above zero, which the assertion below makes sure of.
  GObj_Deref(polygon)->styleFlags &= ~1;
  // The core keeps opacity from 0 to 1 and the page shows percent, hence the factor 100 here and
  // the division at the end.
  const double minimum = 100.0 * GObj_GetMinimumOpacity(polygon);
  ASSERT_GT(minimum, 0.0);
  int dragged = -1;
  const int32_t confirmed = Open(polygon, kPropertySheet_Opacity, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropLayerPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    CSliderEdit* edit = page->OpacityEdit();
    auto* slider = Control<QSlider>(sheet, kPropID_OpacitySlider);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(edit->text(), QString::number(GObj_GetOpacity(polygon) * 100.0, 'f', 1)) << "one decimal";
    // The field shows one decimal and the slider whole numbers, so the slider is compared with the
    // rounded value.
    EXPECT_EQ(slider->value(), qRound(GObj_GetOpacity(polygon) * 100.0));
    TypeAndLeave(edit, QStringLiteral("150"));
    EXPECT_EQ(edit->text(), QStringLiteral("100.0"));
    EXPECT_EQ(slider->value(), 100);
    EXPECT_FLOAT_EQ(GObj_GetOpacity(polygon), 1.0f) << "applied as the field is left";
    // Drops earlier message boxes, so that the count of one after "5+" belongs to that entry
    // alone.
    TestReports_TakeMessageBoxes();
    TypeAndLeave(edit, QStringLiteral("5+"));
    EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "a bad number is told once";
    EXPECT_FLOAT_EQ(GObj_GetOpacity(polygon), 1.0f) << "and changes nothing";
    // Below the lowest opacity, so the field must come back with the minimum and the slider with
    // its rounded value.
    TypeAndLeave(edit, QStringLiteral("-5"));
    EXPECT_DOUBLE_EQ(edit->Value(), minimum);
    EXPECT_EQ(slider->value(), qRound(minimum));
    slider->setFocus();
    // The slider already stands at its lowest place after the -5, so End moves it away first. Home
    // then has a real way to go and must stop at the minimum, not at 0.
    QTest::keyClick(slider, Qt::Key_End);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), qRound(minimum)) << "the slider stops at the lowest opacity";
    EXPECT_DOUBLE_EQ(edit->Value(), minimum);
    // A framed polygon may go to transparent.
    Click(sheet, kPropID_FramePerimeter);
    // The frame changes the minimum at once, before OK, and the field must take the new one for
    // its lower bound.
    EXPECT_EQ(edit->GetMinimum(), 100.0 * GObj_GetMinimumOpacity(polygon));
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), qRound(edit->GetMinimum()));
    QTest::keyClick(slider, Qt::Key_PageUp);
    // Remembers where one page step up from the minimum leads. A slider at 10, for example, must
    // leave an opacity of 0.10 after OK.
    dragged = slider->value();
    Snapshot(sheet, QStringLiteral("-opacity"));
    EXPECT_GT(dragged, 0);
    PressOK(sheet);
  });
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(GObj_Deref(polygon)->styleFlags & 1, 1);
  EXPECT_NEAR(GObj_GetOpacity(polygon), dragged / 100.0, 1e-6);
}

// The opposite way to the test above: a framed polygon at 5 percent loses its frame, which makes 5
// too low.
TEST_F(PropKindPagesTest, UnframingRaisesAnOpacityBelowTheNewMinimumAtOnce) {
  const GObj polygon = Build(Polygon_C, {a, b, PointAt(0, 50)});
  // The frame has to be on before the opacity is set, because 0.05 lies below what an unframed
  // polygon allows.
  GObj_Deref(polygon)->styleFlags |= 1;
  GObj_SetOpacity(polygon, 0.05f);
  ASSERT_FLOAT_EQ(GObj_GetOpacity(polygon), 0.05f);
  // Takes the frame off just long enough to read the unframed minimum, then puts it back so that
  // the sheet opens on a framed polygon.
  GObj_Deref(polygon)->styleFlags &= ~1;
  const double unframedMinimum = 100.0 * GObj_GetMinimumOpacity(polygon);
  GObj_Deref(polygon)->styleFlags |= 1;
  // The test needs a minimum above the 5 percent in use; otherwise removing the frame would have
  // nothing to raise.
  ASSERT_GT(unframedMinimum, 5.0);
  const int32_t confirmed = Open(polygon, kPropertySheet_Opacity, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropLayerPage*>(sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    CSliderEdit* edit = page->OpacityEdit();
    auto* slider = Control<QSlider>(sheet, kPropID_OpacitySlider);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("5.0"));
    EXPECT_EQ(slider->value(), 5);
    Click(sheet, kPropID_FramePerimeter);
    EXPECT_DOUBLE_EQ(edit->Value(), unframedMinimum) << "raised with the minimum";
    EXPECT_EQ(slider->value(), qRound(unframedMinimum));
    PressOK(sheet);
  });
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(GObj_Deref(polygon)->styleFlags & 1, 0);
  EXPECT_NEAR(GObj_GetOpacity(polygon), unframedMinimum / 100.0, 1e-6);
}

TEST_F(PropKindPagesTest, ASliderEditClampsToItsBoundsAndMovesItsSlider) {
  // Declared before its two children. Locals are destroyed in reverse order, so the edit and the
  // slider leave the window before its destructor would delete them.
  QWidget window;
  QSlider slider(Qt::Horizontal, &window);
  slider.setRange(0, 100);
  // Built without a sheet around it, with just the slider it is tied to. The slider's 100 is the
  // upper bound, and the lower one is set to 30 below.
  CSliderEdit edit(nullptr, nullptr, &slider, nullptr, false);
  edit.setParent(&window);
  edit.SetMinimum(30);
  struct Case {
    const char* typed;
    double value;
    int position;
  };
  // 20 is raised to 30 and 150 lowered to 100. 45.5 lies within the bounds and is kept, while the
  // slider, which has whole steps, goes to 46.
  for (const Case& c : {Case{"20", 30, 30}, Case{"150", 100, 100}, Case{"45.5", 45.5, 46}}) {
    edit.selectAll();
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    // Called by hand, since the field is not left by Tab here and nothing else would move the
    // slider.
    edit.SyncSlider();
    EXPECT_DOUBLE_EQ(edit.GetClampedValue(), c.value) << c.typed;
    EXPECT_EQ(slider.value(), c.position) << c.typed;
  }
}

TEST_F(PropKindPagesTest, TheIterationChangesWhileItsNumberIsTyped) {
  const GObj pre = PointAt(0, 0), post = PointAt(10, 0);
  // The 3 is the depth that the page must show when it opens.
  MapCreationData init{1, 1, 3, 0, 0, 7};
  uint16_t flags = 0;
  const GObj map = GObj_CreateFromRelation(IterateMap_C, &init, TestThread({pre, post}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(map, kNullMemRef);
  const GObj image = SketchTest::Make(IterateImage_C, {PointAt(5, 5), map});
  ASSERT_NE(image, kNullMemRef);
  const int32_t confirmed = Open(image, kPropertySheet_Iteration, [&](CPropDlg& sheet) {
    auto* depth = Control<QLineEdit>(sheet, kPropID_Iterations);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->text(), QStringLiteral("3"));
    EXPECT_TRUE(Control<QWidget>(sheet, kPropID_PlacementGroup)->isHidden()) << "no points on objects";
    depth->setFocus();
    depth->selectAll();
    QTest::keyClicks(depth, QStringLiteral("5"));
    // Read straight after the key, with the focus still in the field, so the change cannot have
    // come from leaving it or from OK.
    EXPECT_EQ(Map_Data(map)->depth, 5u) << "while the user types";
    QTest::keyClicks(depth, QStringLiteral("x"));
    // The letter is refused as it is typed, so the text stays a number that can be applied at any
    // moment.
    EXPECT_EQ(depth->text(), QStringLiteral("5")) << "numbers only";
    Click(sheet, kPropID_FinalOnly);
    EXPECT_EQ(Map_Data(map)->finalIterationOnly, 1u);
    Snapshot(sheet, QStringLiteral("-iteration"));
    PressOK(sheet);
  });
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(Map_Data(map)->depth, 5u);
}

TEST_F(PropKindPagesTest, RandomizeNowWorksOnlyForRandomLocationsAndLeavesThePageAsItWas) {
  // The second point lies on a circle, which gives the iteration a location to vary and so brings
  // up the Randomize button.
  const GObj pre = PointAt(0, 0), post = Build(OnPath_C, {CircleAt(200, 150, 40)}, {1, 0});
  MapCreationData init{1, 1, 3, 0, 0, 7};
  uint16_t flags = 0;
  const GObj map = GObj_CreateFromRelation(IterateMap_C, &init, TestThread({pre, post}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(map, kNullMemRef);
  const GObj image = SketchTest::Make(IterateImage_C, {PointAt(5, 5), map});
  ASSERT_NE(image, kNullMemRef);
  Open(image, kPropertySheet_Iteration, [&](CPropDlg& sheet) {
    auto* randomize = Control<QPushButton>(sheet, kPropID_RandomizeNow);
    ASSERT_NE(randomize, nullptr);
    EXPECT_FALSE(randomize->isHidden()) << "the iterated point lies on a path";
    EXPECT_FALSE(randomize->isEnabled()) << "same locations: nothing to randomize";
    Click(sheet, kPropID_RandomLocations);
    EXPECT_TRUE(randomize->isEnabled());
    EXPECT_EQ(Map_Data(map)->randomize, 1u);
    // Kept to compare after the click: a new seed is the sign that new locations were asked for.
    // The button must stay enabled and the random choice checked, so that it can be pressed again.
    const uint32_t seed = Map_Data(map)->randomSeed;
    QTest::mouseClick(randomize, Qt::LeftButton);
    EXPECT_NE(Map_Data(map)->randomSeed, seed) << "a new seed at once";
    EXPECT_TRUE(randomize->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_RandomLocations)->isChecked());
    // With the same locations there is nothing to randomize, so the button must go back to
    // disabled without the page being reopened.
    Click(sheet, kPropID_SameLocations);
    EXPECT_FALSE(randomize->isEnabled());
  });
}

TEST_F(PropKindPagesTest, ChoosingDiscretelyNamesTheRateUnitsEachAtOnce) {
  const GObj parameter = TestParameter(ScalarParameter_Genus, 2.0);
  const int32_t confirmed = Open(parameter, kPropertySheet_Parameter, [&](CPropDlg& sheet) {
    auto* units = Control<QLabel>(sheet, kPropID_ParamRateUnits);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->text(), QStringLiteral("units per"));
    Click(sheet, kPropID_Discretely);
    // The caption follows the click at once, before the choice is confirmed.
    EXPECT_EQ(units->text(), QStringLiteral("units each"));
    TypeAndLeave(Control<QLineEdit>(sheet, kPropID_ParamIncrement), QStringLiteral("0.25"));
    Snapshot(sheet, QStringLiteral("-parameter"));
    PressOK(sheet);
  });
  EXPECT_EQ(confirmed, 1);
  double low = 0, high = 0, rate = 0, interval = 0, increment = 0;
  // Starts at -1, so that the 0 expected for discrete steps must have been written by the call
  // below.
  int32_t continuous = -1, direction = 0;
  Param_GetAnimationDefaults(parameter, &low, &high, &rate, &interval, &increment, &continuous, &direction, 0);
  EXPECT_EQ(continuous, 0);
  EXPECT_DOUBLE_EQ(increment, 0.25);
  // Opened a second time without a click, the page must take the caption from the stored choice.
  Open(parameter, kPropertySheet_Parameter, [&](CPropDlg& sheet) {
    EXPECT_EQ(Control<QLabel>(sheet, kPropID_ParamRateUnits)->text(), QStringLiteral("units each"));
  });
}

// A data function's page in a sheet of its own, whose change procedure records the level.
TEST_F(PropKindPagesTest, TheSmoothingSliderReachesTheCoreWhileItIsDragged) {
  // The page works straight on this array: the slider is tied to the first control and its upper
  // end is taken from that control's kSmoothingMax.
  DlgControl controls[2] = {
      {kDlgControl_Integer, kDlgControlFlag_Enabled | kDlgControlFlag_Visible, 0, {}, kSmoothingMax, 0},
      {kDlgControl_Check, kDlgControlFlag_Enabled | kDlgControlFlag_Visible, 0, {}, 1, 0},
  };
  controls[0].value.index = 2;
  std::vector<int32_t> seen;
  // Reads the control at the moment of the call and not a passed value, so the list shows what the
  // slider had already written when the sheet reported the change.
  const CFGXChangeProc record = [&](void*) {
    seen.push_back(controls[0].value.index);
    return 0;
  };
  // The page is tested without the properties dialog. The small subclass supplies UpdatePages with
  // an empty body and inherits the constructors.
  class Sheet : public CFGXPropSheet {
   public:
    using CFGXPropSheet::CFGXPropSheet;
    void UpdatePages(bool) override {}
  } sheet(QStringLiteral("Function"), false, controls, true, record, frame.get(), 0);
  sheet.AddSectionPage(new PropFunctionPage(controls, kNullMemRef, PropCtrlID), 23);
  // Captures by reference, which holds because the sheet and the controls live until DoModal below
  // has returned, and the timer runs within that call.
  QTimer::singleShot(0, [&] {
    QTRY_VERIFY(sheet.isVisible());
    auto* slider = qobject_cast<QSlider*>(sheet.GetActivePage()->controlById(kPropID_Smoothing));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), kSmoothingMax);
    EXPECT_EQ(slider->value(), 2);
    slider->setFocus();
    // From level 2 the two steps to the right give 3 and 4. Each must be reported once and at
    // once; the exact list also shows that neither loading the page nor cancelling the sheet
    // reports a change.
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    Snapshot(sheet, QStringLiteral("-function"));
    EXPECT_THAT(Test_LayoutFaults(&sheet), ::testing::IsEmpty());
    sheet.reject();
  });
  sheet.DoModal();
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 4}));
}

}  // namespace
