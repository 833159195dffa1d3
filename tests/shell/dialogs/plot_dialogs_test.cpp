// The plot dialogs, opened by their commands over a sketch in a view: Plot Points converts
// its fields between rectangular and polar and names the angle unit at the row's end; Plot
// is offered only while both coordinates are numbers, and Enter presses Plot or else the
// button that ends the dialog; each Plot plots, empties the fields and makes that button
// read "Done"; a clicked measurement fills the focused field and the focus moves on; a digit
// typed over it starts a number again; Delete empties an object field; a long name widens
// the dialog up to 800 pixels without shrinking a field below its place. Plot Curve's Plot
// waits for both functions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "graphing/coord_sys.h"
#include "graphing/graph_commands.h"
#include "graphing/graph_ui.h"
#include "labels/label.h"
#include "porvane/geometry/geom_primitives.h"
#include "paths/path_api.h"
#include "port/front_end/front_end_app.h"
#include "porvane/web.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "shell/controls/mfs_button.h"
#include "shell/controls/mfs_value_field.h"
#include "shell/dialogs/plot_dialogs.h"
#include "shell/controls/smart_edit.h"
#include "porvane/os/os_sketch.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/layout_faults.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"
#include "support/view_document.h"
#include "ui/back_track.h"

namespace {

// Plays a user's part against the plot dialogs while their commands run: WhenOpen queues the part,
// then the command opens the dialog and returns after the part has ended it. The sketch is shown
// in a real view, so keys go to the dialog's window and clicks to the view's. The parts check the
// controls and the record behind them; after the command, tests read the plotted object's
// relation, parents and numbers from the sketch. TearDown puts back the makers, main window and
// beep handler that SetUp replaced.
class PlotDialogsShellTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    Sketch_SetAngleUnit(kAngleUnit_Degrees);
    frame = std::make_unique<CMainFrame>();
    frame->setGeometry(40, 40, 900, 640);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(frame.get());
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    // The thickness of a scroll bar is added to both sides, so that 400 by 300 pixels remain for
    // the sketch beside the bars.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->setGeometry(60, 300, 400 + bar, 300 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
    // The makers are saved by position, before PlotDialogs_Register replaces them. TearDown walks
    // the same list with a running index, so both lists must name the same types in the same
    // order.
    for (const int32_t type : {kPlotPointsDialogType, kPlotValueDialogType, kPlotCurveDialogType})
      previousMakers.push_back(Win_FindDialogMaker(type));
    PlotDialogs_Register();
    previousBeep = Port_SetBeepHandler([] {});
  }
  void TearDown() override {
    int i = 0;
    for (const int32_t type : {kPlotPointsDialogType, kPlotValueDialogType, kPlotCurveDialogType})
      Win_RegisterDialogMaker(type, previousMakers[i++]);
    Port_SetBeepHandler(previousBeep);
    // The view was built on the document's pointer, so it goes first. The main window is likewise
    // replaced before the frame it points to is destroyed.
    view.reset();
    document.reset();
    Win_SetMainWindow(previousMain);
    frame.reset();
    KindsTest::TearDown();
  }

  // Plays the user's part once the dialog of the class is open and active; a check that
  // failed leaves it open, so it is ended for the test to go on.
  template <class Dialog>
  void WhenOpen(std::function<void(Dialog*)> act) {
    // Searches the visible top level windows instead of asking for the active modal one, since the
    // tests also click in the sketch's view while the dialog is open. The cast accepts derived
    // classes, so CPlotDialog finds whichever plot dialog the command opened.
    QTimer::singleShot(0, [act] {
      Dialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<Dialog*>(w); d && d->isVisible()) dialog = d;
      ASSERT_NE(dialog, nullptr);
      dialog->activateWindow();
      // Qt reports focus only in the active window, and the parts check focus throughout. This is
      // an EXPECT because returning here would skip the reject below and leave the command
      // waiting.
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      act(dialog);
      if (dialog->isVisible()) dialog->reject();
    });
  }

  static void Key(CFGXDialog* dialog, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The key goes to the window and not to a chosen control, so it lands where the focus really
    // is and passes through the dialog's own handling of Enter, Tab and Delete.
    QTest::keyClick(dialog->windowHandle(), key, mods);
  }
  static void Type(CFGXDialog* dialog, const QString& text) {
    // Each character is sent as Latin-1, so the text must stay within that set.
    for (const QChar c : text) QTest::keyClick(dialog->windowHandle(), c.toLatin1());
  }
  // Replaces the text of the field's edit by typing.
  static void Retype(CFGXDialog* dialog, CMfsValueField* field, const QString& text) {
    // The focus comes first, because the keys that follow go to whatever has it. With an empty
    // text the field simply stays cleared.
    field->SetFocus();
    Key(dialog, Qt::Key_A, Qt::ControlModifier);
    Key(dialog, Qt::Key_Delete);
    Type(dialog, text);
  }
  static QAbstractButton* Button(CFGXDialog* dialog, int32_t id) {
    return qobject_cast<QAbstractButton*>(dialog->controlById(id));
  }
  static double FieldNumber(CMfsValueField* field) {
    // If the parser stores no number the result stays NaN, which compares equal to nothing, so the
    // caller's check fails.
    double value = NAN;
    int32_t decimals = 0;
    SmartEdit_ParseText(field->Edit()->text().toStdU16String(), &value, &decimals);
    return value;
  }
  std::vector<GObj> Objects() const {
    std::vector<GObj> all;
    // Keeps the order of the sketch's list. The curve and value tests take the last element as the
    // object just plotted, which relies on new objects joining at the end.
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) all.push_back(g);
    return all;
  }
  static std::vector<double> DataOf(GObj g) {
    WebShortType length = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(g)->data, &length);
    std::vector<double> values;
    // A number takes two cells, so i steps by two and i / 2 is the number's index. A length of 4
    // gives i = 0 and 2, hence numbers 0 and 1; a single cell left over at the end is not read.
    for (int32_t i = 0; i + 1 < length; i += 2) values.push_back(PathData_Get(cells, i / 2));
    return values;
  }
  std::vector<GObj> PlottedPoints() const {
    // Counts eight consecutive relation codes, so a point is found whichever of them the dialog
    // chose, and tests that care check the relation themselves. The range holds only while those
    // codes stay adjacent.
    std::vector<GObj> points;
    for (const GObj g : Objects())
      if (GObj_Deref(g)->relation >= PlotFixedXFixedY_C && GObj_Deref(g)->relation <= PlotFixedXFixedY_C + 7)
        points.push_back(g);
    return points;
  }

  // Where the sketch point shows in the view's window.
  QPoint InViewWindow(int x, int y) {
    const Win_Point p = view->SketchToDevicePoint(MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)));
    // The first step gives viewport coordinates, but the mouse events are sent to the view's
    // window, whose origin can differ from the viewport's.
    return view->viewport()->mapTo(view.get(), QPoint(p.x, p.y));
  }
  // A click on the middle of the object as the sketch shows it.
  void ClickOn(GObj gobj) {
    // The bounds are in sketch coordinates and must be current, which is why DrawnMeasurement
    // draws before anything is clicked.
    const INT_Rect& b = GObj_Deref(gobj)->bounds;
    const QPoint at = InViewWindow((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    QTest::mouseMove(view->windowHandle(), at);
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
  }
  // A measured distance, drawn in the view so that it can be clicked.
  GObj DrawnMeasurement(double y) {
    const GObj m = Build(DistanceM_C, {PointAt(20, y), PointAt(80, y)});
    OS_Draw_UpdateDirtyRect(1);
    QApplication::processEvents();
    return m;
  }
  // f(x) = x, a shown function.
  GObj Function() {
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = YofX_FunctionExprType;
    // The count must agree with the handle below, which has room for one token. That token is the
    // independent variable alone, so the function returns its argument.
    data.numInfixTokens = 1;
    data.infixTokens = GMem_NewHandle(2, 0, "test infix", 0);
    *GMem_Ptr<CalcToken>(data.infixTokens) = independent_Token;
    GObjAllocSpec spec{};
    // A free object has no parents, hence the two empty threads given to the create call.
    spec.relation = Free_C;
    spec.kind = ExpressionKind;
    spec.genus = Function_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    uint16_t flags = 0;
    const GObj f = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(f, kNullMemRef);
    GObj_constrain(f, nullptr, 0);
    return f;
  }

  std::unique_ptr<CMainFrame> frame;
  QWidget* previousMain = nullptr;
  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
  std::vector<Win_DialogMaker> previousMakers;
  Port_BeepHandler previousBeep;
};

TEST_F(PlotDialogsShellTest, PolarConvertsTheFieldsAndNamesTheAngleUnit) {
  // The fields open at (1, 1), so r is the root of 2, about 1.414, and the angle is 45 in degrees
  // or about 0.785 in radians. The row's end shows the unit only in Polar and returns to a bare
  // parenthesis in Rectangular.
  struct Case {
    int32_t unit;
    const char16_t* rowEnd;
    double angle;
  };
  for (const Case c : {Case{kAngleUnit_Degrees, u"\u00B0 )", 45.0}, Case{kAngleUnit_Radians, u"rad )", M_PI / 4}}) {
    Sketch_SetAngleUnit(c.unit);
    WhenOpen<CPlotPoint>([&](CPlotPoint* dialog) {
      auto* end = qobject_cast<QLabel*>(dialog->controlById(kPlotID_RowEnd));
      EXPECT_EQ(end->text(), QStringLiteral(")"));
      EXPECT_EQ(FieldNumber(dialog->First()), 1);
      QTest::mouseClick(Button(dialog, kPlotID_Polar), Qt::LeftButton);
      EXPECT_TRUE(dialog->Polar());
      EXPECT_EQ(end->text(), QString::fromUtf16(c.rowEnd));
      EXPECT_NEAR(FieldNumber(dialog->First()), std::sqrt(2.0), 1e-3) << "r of (1, 1)";
      EXPECT_NEAR(FieldNumber(dialog->Second()), c.angle, 1e-3);
      QTest::mouseClick(Button(dialog, kPlotID_Rectangular), Qt::LeftButton);
      EXPECT_EQ(end->text(), QStringLiteral(")"));
      // The numbers are read back from the text of the fields, so the tolerance leaves room for
      // rounding on the way to polar and back.
      EXPECT_NEAR(FieldNumber(dialog->Second()), 1, 1e-3) << "and back";
    });
    UIC_PlotPoints_actionProc(0);
  }
}

TEST_F(PlotDialogsShellTest, EachDialogShowsEveryTextWholeAndNoControlCoversAnother) {
  Function();  // Plot Curve opens only over a sketch with functions to choose.
  // Plot Value takes its path from the selection, so the segment stays selected through all four
  // openings.
  const GObj segment = Build(Segment_C, {PointAt(100, 100), PointAt(300, 100)});
  DeselectAll();
  Select(segment);
  struct Case {
    const char* name;
    void (*open)(int32_t);
    bool polar;
  };
  for (const Case c : {Case{"points", UIC_PlotPoints_actionProc, false}, Case{"polar points", UIC_PlotPoints_actionProc, true},
                       Case{"value", UIC_PlotValue_actionProc, false},
                       Case{"curve", UIC_PlotParametricCurve_actionProc, false}}) {
    bool played = false;
    WhenOpen<CPlotDialog>([&](CPlotDialog* dialog) {
      played = true;
      if (c.polar) QTest::mouseClick(Button(dialog, kPlotID_Polar), Qt::LeftButton);
      EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty()) << c.name;
    });
    c.open(0);
    EXPECT_TRUE(played) << c.name;
  }
}

TEST_F(PlotDialogsShellTest, EnterPlotsWhileBothFieldsAreNumbersAndElseEndsTheDialog) {
  bool played = false;
  WhenOpen<CPlotPoint>([&](CPlotPoint* dialog) {
    played = true;
    QAbstractButton* plot = Button(dialog, kPlotID_PlotNow);
    auto* done = qobject_cast<QPushButton*>(dialog->controlById(kWinID_Cancel));
    EXPECT_TRUE(plot->isEnabled());
    EXPECT_EQ(done->text(), QStringLiteral("Cancel")) << "nothing plotted yet";
    // A field that is not a number keeps Plot off, whatever the core holds.
    for (const char* bad : {"", "2*(", "abc"}) {
      // Losing Plot must also move the default button, or Enter would press a disabled one.
      // GetDefID is the dialog's own idea of the default and isDefault is Qt's; the two have to
      // agree.
      Retype(dialog, dialog->Second(), QString::fromLatin1(bad));
      EXPECT_FALSE(plot->isEnabled()) << bad;
      EXPECT_EQ(dialog->GetDefID(), kWinID_Cancel) << bad;
      EXPECT_TRUE(done->isDefault()) << bad;
    }
    Retype(dialog, dialog->First(), QStringLiteral("3"));
    // A field takes an expression: 2*2 counts as the number 4, which is the second value stored in
    // the point.
    Retype(dialog, dialog->Second(), QStringLiteral("2*2"));
    EXPECT_TRUE(plot->isEnabled());
    EXPECT_EQ(dialog->GetDefID(), kPlotID_PlotNow);
    Key(dialog, Qt::Key_Return);
    ASSERT_TRUE(dialog->isVisible()) << "the dialog stays open for the next point";
    EXPECT_EQ(PlottedPoints().size(), 1u);
    EXPECT_TRUE(dialog->First()->Edit()->text().isEmpty());
    EXPECT_TRUE(dialog->Second()->Edit()->text().isEmpty());
    EXPECT_TRUE(dialog->First()->Edit()->hasFocus());
    EXPECT_EQ(done->text(), QStringLiteral("Done"));
    EXPECT_FALSE(plot->isEnabled());
    // Typed without setting the focus, because plotting has already returned it to the emptied
    // first field. The second field is still empty, so Plot stays off and Enter ends the dialog
    // without using the 5.
    Type(dialog, QStringLiteral("5"));
    Key(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible()) << "with one field empty Enter ends the dialog";
  });
  UIC_PlotPoints_actionProc(0);
  ASSERT_TRUE(played);
  const std::vector<GObj> points = PlottedPoints();
  ASSERT_EQ(points.size(), 1u) << "Done plots nothing more";
  EXPECT_EQ(GObj_Deref(points[0])->relation, PlotFixedXFixedY_C);
  EXPECT_EQ(DataOf(points[0]), (std::vector<double>{3, 4}));
}

TEST_F(PlotDialogsShellTest, AClickedMeasurementFillsTheFocusedFieldAndTypingOverItStartsANumber) {
  const GObj m = DrawnMeasurement(40);
  double measured = 0;
  ASSERT_TRUE(Value_GetValue(m, &measured));
  bool played = false;
  WhenOpen<CPlotPoint>([&](CPlotPoint* dialog) {
    played = true;
    PlotPointsRecord* record = static_cast<PlotPointsRecord*>(dialog->Sheet());
    EXPECT_TRUE(dialog->First()->Edit()->hasFocus());
    ClickOn(m);
    EXPECT_EQ(record->items[kPlotPoints_FirstObject].Word(), m);
    EXPECT_TRUE(dialog->First()->ShowsObject());
    EXPECT_TRUE(dialog->First()->Notation()->isVisible());
    EXPECT_TRUE(dialog->Second()->Edit()->hasFocus()) << "the focus moves to the second field";
    // The same measurement may serve both coordinates; this click reaches the second field only
    // because the first one moved the focus.
    ClickOn(m);
    EXPECT_TRUE(dialog->Second()->ShowsObject());
    EXPECT_TRUE(Button(dialog, kPlotID_PlotNow)->hasFocus()) << "both have values: Plot is next";

    // Delete empties the object of the field that has the focus.
    dialog->Second()->SetFocus();
    Key(dialog, Qt::Key_Delete);
    EXPECT_FALSE(dialog->Second()->ShowsObject());
    EXPECT_EQ(record->items[kPlotPoints_SecondObject].Word(), kNullMemRef);
    Retype(dialog, dialog->Second(), QStringLiteral("2"));

    // A digit over the first field's object starts a number in its place.
    dialog->First()->SetFocus();
    // Typed directly and not through Retype, which would clear the field first. The digit arrives
    // while the field shows an object, and it must both drop the object and appear in the edit,
    // not be lost in the change.
    Type(dialog, QStringLiteral("7"));
    EXPECT_FALSE(dialog->First()->ShowsObject());
    EXPECT_TRUE(dialog->First()->Edit()->isVisible());
    EXPECT_EQ(dialog->First()->Edit()->text(), QStringLiteral("7"));
    Key(dialog, Qt::Key_Return);
    EXPECT_EQ(PlottedPoints().size(), 1u);
  });
  UIC_PlotPoints_actionProc(0);
  ASSERT_TRUE(played);
  ASSERT_EQ(PlottedPoints().size(), 1u);
  EXPECT_EQ(GObj_Deref(PlottedPoints()[0])->relation, PlotFixedXFixedY_C) << "typed numbers, not the measurement";
  EXPECT_EQ(DataOf(PlottedPoints()[0]), (std::vector<double>{7, 2}));
}

TEST_F(PlotDialogsShellTest, ALongNameWidensTheDialogUpTo800PixelsAndNoFieldShrinksBelowItsPlace) {
  const GObj m = DrawnMeasurement(40);
  WhenOpen<CPlotPoint>([&](CPlotPoint* dialog) {
    const QSize opened = dialog->size();
    const QRect homes[2] = {dialog->First()->HomeRect(), dialog->Second()->HomeRect()};
    const QPoint plotAt = dialog->controlById(kPlotID_PlotNow)->pos();
    struct Case {
      int length;
      bool capped;
    };
    // Thirty letters must widen the dialog but need not reach the limit; four hundred must run
    // into it. The widths are compared with the size at opening, not with the turn before.
    for (const Case c : {Case{30, false}, Case{400, true}}) {
      const std::u16string name(static_cast<size_t>(c.length), u'w');
      // The distance is named after its points.
      Label_SetLabelString(GObj_GetParent(m, 0), name.c_str(), c.length, 1);
      // The record is written first, because ApplyWith brings the controls into line with what the
      // record holds.
      static_cast<PlotPointsRecord*>(dialog->Sheet())->items[kPlotPoints_FirstObject].SetWord(m);
      dialog->First()->SetFocus();
      dialog->ApplyWith(-1);  // as the click's chooser leaves it
      ASSERT_TRUE(dialog->First()->ShowsObject());
      QRect first, second;
      dialog->First()->GetRectInParent(&first);
      dialog->Second()->GetRectInParent(&second);
      EXPECT_GT(dialog->width(), opened.width()) << c.length;
      if (c.capped) {
        EXPECT_EQ(dialog->width(), kPlotDialogMaxWidth);
      }
      EXPECT_LE(dialog->height(), kPlotDialogMaxHeight);
      EXPECT_GE(first.width(), homes[0].width());
      EXPECT_GE(second.width(), homes[1].width()) << "the second field keeps its place";
      EXPECT_LE(second.right(), dialog->width()) << "the row stays inside";
      // The button moves by exactly the growth in width: if the dialog grew from 500 to 800
      // pixels, Plot would move 300 to the right.
      EXPECT_EQ(dialog->controlById(kPlotID_PlotNow)->x() - plotAt.x(), dialog->width() - opened.width())
          << "Plot follows the right edge";
      // The second field sits after the comma, which follows the first field.
      EXPECT_GT(second.left(), first.right());
    }
    // Emptied, the dialog shrinks back to where it opened.
    dialog->Second()->SetFocus();
    // While the object shows, the notation stands in for the edit, so it must have the focus for
    // Delete to empty the object.
    dialog->First()->Notation()->setFocus();
    Key(dialog, Qt::Key_Delete);
    EXPECT_EQ(dialog->size(), opened);
  });
  UIC_PlotPoints_actionProc(0);
}

TEST_F(PlotDialogsShellTest, PlotCurveOffersPlotOnceBothFunctionsAreChosenAndTheDomainIsNumbers) {
  // Both functions have the same expression and differ only as objects, which lets the parents at
  // the end prove which one went to x and which to y.
  const GObj f = Function(), g = Function();
  // With nothing selected the dialog opens with no function chosen, so Plot is off and the first
  // function has the focus.
  DeselectAll();
  bool played = false;
  WhenOpen<CPlotCurve>([&](CPlotCurve* dialog) {
    played = true;
    auto* record = static_cast<PlotCurveRecord*>(dialog->Sheet());
    QAbstractButton* plot = Button(dialog, kWinID_OK);
    EXPECT_FALSE(plot->isEnabled());
    EXPECT_TRUE(dialog->Function(0)->hasFocus());
    record->items[kPlotCurve_XFunction].SetWord(f);
    dialog->ApplyWith(-1);
    EXPECT_TRUE(dialog->Function(0)->HasObject());
    EXPECT_FALSE(plot->isEnabled()) << "one function is not a curve";
    EXPECT_TRUE(dialog->Function(1)->hasFocus());
    record->items[kPlotCurve_YFunction].SetWord(g);
    dialog->ApplyWith(-1);
    EXPECT_TRUE(plot->isEnabled());
    EXPECT_TRUE(plot->hasFocus());
    auto* low = dynamic_cast<SmartEdit*>(dialog->controlById(kPlotID_DomainLow));
    ASSERT_NE(low, nullptr);
    low->setFocus();
    // Set without a key press, so Plot has to follow the change of the text itself.
    low->setText(QStringLiteral("1/("));
    EXPECT_FALSE(plot->isEnabled()) << "a bound that is not a number";
    low->setText(QStringLiteral("-1"));
    EXPECT_TRUE(plot->isEnabled());
    dialog->Function(1)->setFocus();
    Key(dialog, Qt::Key_Backspace);
    EXPECT_FALSE(dialog->Function(1)->HasObject());
    EXPECT_FALSE(plot->isEnabled());
    record->items[kPlotCurve_YFunction].SetWord(g);
    dialog->ApplyWith(-1);
    QTest::mouseClick(plot, Qt::LeftButton);
  });
  UIC_PlotParametricCurve_actionProc(0);
  ASSERT_TRUE(played);
  // The last object in the list is taken as the new curve; the relation is asserted before its
  // parents are read.
  const GObj plot = Objects().back();
  ASSERT_EQ(GObj_Deref(plot)->relation, ParametricCartesianCurvePlot_C);
  EXPECT_EQ(GObj_GetParent(plot, 0), f);
  EXPECT_EQ(GObj_GetParent(plot, 1), g);
}

TEST_F(PlotDialogsShellTest, PlotValueExplainsItsPathAndOffersPlotForAValueOnIt) {
  const GObj a = PointAt(100, 100), b = PointAt(300, 100);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj m = TestParameter(64, 0.75);
  // Only the segment stays selected, so it becomes the path while the value opens as a number in
  // the edit. The parameter, 0.75 and so within the segment's domain, is kept for the measurement
  // step.
  DeselectAll();
  Select(segment);
  bool played = false;
  WhenOpen<CPlotValue>([&](CPlotValue* dialog) {
    played = true;
    auto* items = static_cast<DlgItem*>(dialog->Sheet());
    // Plot is the OK button here and in Plot Curve, whereas Plot Points has a separate
    // kPlotID_PlotNow that leaves the dialog open.
    QAbstractButton* plot = Button(dialog, kWinID_OK);
    EXPECT_TRUE(dialog->Path()->HasObject());
    EXPECT_EQ(MFS_PlainText(dialog->Description()->Tree()), "Domain: [0.0 .. 1.0]");
    EXPECT_TRUE(plot->isEnabled());
    EXPECT_TRUE(dialog->Value()->Edit()->hasFocus());
    Key(dialog, Qt::Key_Tab);
    EXPECT_TRUE(dialog->Path()->hasFocus()) << "Tab goes from the value to the path";
    Key(dialog, Qt::Key_Tab);
    EXPECT_TRUE(Button(dialog, kWinID_Help)->hasFocus()) << "and then to the buttons";
    dialog->Value()->SetFocus();
    // Taken before the longer message appears, which may add height but must not reduce it.
    const int opened = dialog->height();
    Retype(dialog, dialog->Value(), QStringLiteral("1.5"));
    EXPECT_FALSE(plot->isEnabled()) << "outside the segment";
    EXPECT_EQ(MFS_PlainText(dialog->Description()->Tree()), "That value is outside the domain of AB [0.0 .. 1.0].");
    EXPECT_GT(dialog->Description()->y(), dialog->Path()->geometry().bottom()) << "below the row";
    EXPECT_LT(dialog->Description()->geometry().bottom(), plot->y()) << "above the buttons";
    EXPECT_GE(dialog->height(), opened);
    Retype(dialog, dialog->Value(), QStringLiteral("0.5+"));
    EXPECT_FALSE(plot->isEnabled()) << "not a number";
    // One quarter is a number and lies between 0 and 1, so both conditions for Plot hold again.
    Retype(dialog, dialog->Value(), QStringLiteral("1/4"));
    EXPECT_TRUE(plot->isEnabled());
    // A measurement clicked while the value field has the focus: the path is next.
    items[kPlotValue_Measurement].SetWord(m);
    dialog->ApplyWith(2);
    EXPECT_TRUE(dialog->Value()->ShowsObject());
    EXPECT_TRUE(dialog->Path()->hasFocus());
    dialog->Value()->SetFocus();
    // The 2 is outside the domain, but only the return from object to number matters here; the
    // next line replaces it with a value that can be plotted.
    Type(dialog, QStringLiteral("2"));
    EXPECT_FALSE(dialog->Value()->ShowsObject()) << "typing over it starts a number";
    Retype(dialog, dialog->Value(), QStringLiteral("1/4"));
    Key(dialog, Qt::Key_Return);
  });
  UIC_PlotValue_actionProc(0);
  ASSERT_TRUE(played);
  const GObj point = Objects().back();
  ASSERT_EQ(GObj_Deref(point)->relation, PlotFixedValueOnPath_C);
  EXPECT_EQ(GObj_GetParent(point, 0), segment);
  // The point keeps the result of 1/4 as its only number, and the path is its parent; the
  // parameter chosen in between leaves no trace.
  EXPECT_EQ(DataOf(point), (std::vector<double>{0.25}));
}

}  // namespace
