// "Parametric Color" for one and for three values: the space label that fits the selection,
// the record shown and saved quietly on each click and keystroke (a bound that does not parse
// only refused until OK), the labels that follow the domain and sit under the ramps' marks,
// a ramp click choosing its mode, and the ramp's columns in colour and grey.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_sheets.h"
#include "port/front_end/front_end_app.h"
#include "select/selection.h"
#include "shell/dialogs/colorize_dialogs.h"
#include "support/kinds_fixture.h"
#include "support/layout_faults.h"
#include "support/test_reports.h"

namespace {

// These three arrays share the mode as their index: mode 0 is ramp 1218 with the labels 1225 and
// 1226, and its radio button is 1171 plus the mode.
constexpr int32_t kRamps[3] = {1218, 1217, 1216};
constexpr int32_t kZeroLabels[3] = {1225, 1221, 1219};
constexpr int32_t kOneLabels[3] = {1226, 1222, 1220};

// The dialogs work on the fixture's own array of four controls, so a test can set a value before
// it builds a dialog and read what was saved while the dialog is still open.
class ColorizeDlgsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    main.setGeometry(100, 100, 700, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    // In order: the colour space, the mode, the domain's start and its end. The start is 0 and the
    // end is set to 1 below.
    c[0] = {kDlgControl_RadioGroup, 3, 0, {}, 0, 0};
    c[1] = {kDlgControl_RadioGroup, 3, 0, {}, 0, 0};
    c[2] = {kDlgControl_Number, 3, 0, {}, 0, 0};
    c[3] = {kDlgControl_Number, 3, 0, {}, 0, 0};
    c[3].value.number = 1;
  }
  void TearDown() override {
    Win_SetMainWindow(previousMain);
    // Empties the collected messages, so that none is counted in the next test.
    TestReports_TakeMessageBoxes();
    KindsTest::TearDown();
  }
  // Passes the array itself, which is why it must live as long as the dialog.
  Win_DialogRequest Request(int32_t type) { return {type, c, nullptr, 46, 0, &main}; }
  static int RunWith(CFGXDialog& dialog, const std::function<void()>& action) {
    bool ran = false;
    // Queued before DoModal blocks. The flag proves that the action ran, as its expectations would
    // otherwise be skipped unnoticed.
    QTimer::singleShot(0, &dialog, [&dialog, &ran, action] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      action();
      ran = true;
      // Ends a dialog the action left open, without which DoModal would not return.
      if (dialog.isVisible()) dialog.reject();
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(ran) << "the dialog ran";
    return result;
  }
  static void Retype(QWidget* edit, const QString& text) {
    // Taking the focus from another field makes that field check its text, which matters when its
    // text is bad.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }
  static QAbstractButton* Button(CFGXDialog& d, int32_t id) { return qobject_cast<QAbstractButton*>(d.controlById(id)); }
  // Read as a property so that it serves labels and edit fields alike.
  static QString Text(CFGXDialog& d, int32_t id) { return d.controlById(id)->property("text").toString(); }

  QWidget main;
  QWidget* previousMain = nullptr;
  DialogControl c[4] = {};
};

// The label depends on how many selected objects remain once the measured values are taken off: 2
// minus 1 and 4 minus 3 both leave one. With fewer selected than that, as in one value and nothing
// else, the plural is shown.
TEST_F(ColorizeDlgsTest, TheSpaceLabelIsSingularForOneObjectToColour) {
  // The measured values are selected with the objects: one value and one object make 2,
  // three values and one object make 4.
  const struct {
    bool oneValue;
    int selected;
    bool singular;
  } cases[] = {{true, 2, true}, {true, 3, false}, {true, 1, false}, {false, 4, true}, {false, 5, false},
               {false, 2, false}};
  for (const auto& k : cases) {
    DeselectAll();
    // Plain points stand for values and objects alike, since the count is what decides here. They
    // are selected before the dialog is built.
    for (int i = 0; i < k.selected; ++i) Select(PointAt(10.0 * i, 0));
    std::unique_ptr<CFGXDialog> dialog;
    if (k.oneValue)
      dialog = std::make_unique<CUniColorizeDlg>(Request(kDialogKind_UnivariateColorization));
    else
      dialog = std::make_unique<CTriColorizeDlg>(Request(kDialogKind_TrivariateColorization));
    RunWith(*dialog, [&] {
      QWidget* singular = dialog->controlById(1224);
      QWidget* plural = dialog->controlById(1223);
      EXPECT_EQ(singular->isVisible(), k.singular) << k.oneValue << " " << k.selected;
      // One of the two labels is visible at a time, never both and never neither.
      EXPECT_NE(plural->isVisible(), k.singular) << k.oneValue << " " << k.selected;
      EXPECT_EQ(Text(*dialog, 1224), k.oneValue ? QStringLiteral("Show Object In:") : QStringLiteral("Show Object Using:"));
    });
  }
}

TEST_F(ColorizeDlgsTest, BothDialogsShowEveryTextWholeAndNoControlCoversAnother) {
  for (const bool oneValue : {true, false}) {
    std::unique_ptr<CFGXDialog> dialog;
    if (oneValue)
      dialog = std::make_unique<CUniColorizeDlg>(Request(kDialogKind_UnivariateColorization));
    else
      dialog = std::make_unique<CTriColorizeDlg>(Request(kDialogKind_TrivariateColorization));
    RunWith(*dialog, [&] {
      EXPECT_THAT(Test_LayoutFaults(dialog.get()), ::testing::IsEmpty()) << oneValue;
    });
  }
}

// Uses the dialog for three values, with a record that differs from the fixture's start values, so
// that what is shown must come from the record.
TEST_F(ColorizeDlgsTest, EachClickAndKeystrokeSavesAndABadBoundWaitsForOK) {
  c[0].value.index = 1;
  c[1].value.index = 2;
  c[2].value.number = 0.5;
  c[3].value.number = 3;
  CTriColorizeDlg dialog(Request(kDialogKind_TrivariateColorization));
  RunWith(dialog, [&] {
    EXPECT_TRUE(Button(dialog, 1169)->isChecked()) << "hue, saturation, value";
    EXPECT_TRUE(Button(dialog, 1173)->isChecked());
    EXPECT_EQ(Text(dialog, 1154), QStringLiteral("0.5"));
    EXPECT_EQ(Text(dialog, 1170), QStringLiteral("3.0"));
    // The buttons are numbered on from 1168 and 1171, so these clicks must save index 0 and index
    // 1.
    QTest::mouseClick(Button(dialog, 1168), Qt::LeftButton);
    EXPECT_EQ(c[0].value.index, 0);
    QTest::mouseClick(Button(dialog, 1172), Qt::LeftButton);
    EXPECT_EQ(c[1].value.index, 1);

    // The focus stays in the From field: leaving a bad field is the field's own check.
    Retype(dialog.controlById(1154), QStringLiteral("-"));
    // A lone minus is no number yet, so the record keeps the last good bound.
    EXPECT_EQ(c[2].value.number, 0.5) << "refused";
    // Set directly and not typed, so that the focus stays where it is. The new end is saved
    // although the start is still bad.
    qobject_cast<QLineEdit*>(dialog.controlById(1170))->setText(QStringLiteral("4"));
    EXPECT_EQ(c[3].value.number, 4) << "a good bound is kept while the other does not parse";
    EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "typing raises no message";

    // Return is OK, which does check the field: one message, and the dialog stays open for the
    // correction below.
    QTest::keyClick(dialog.controlById(1154), Qt::Key_Return);
    EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "OK tells the user";
    EXPECT_TRUE(dialog.isVisible());
    Retype(dialog.controlById(1154), QStringLiteral("-1.5"));
    QTest::keyClick(dialog.controlById(1154), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
  });
  // The values outlast the dialog, the end still being the one saved while the start was bad.
  EXPECT_EQ(c[2].value.number, -1.5);
  EXPECT_EQ(c[3].value.number, 4);
}

TEST_F(ColorizeDlgsTest, TheLabelsFollowTheDomainUnderTheMarksAndARampChoosesItsMode) {
  CUniColorizeDlg dialog(Request(kDialogKind_UnivariateColorization));
  RunWith(dialog, [&] {
    for (int mode = 0; mode < 3; ++mode) {
      EXPECT_EQ(Text(dialog, kZeroLabels[mode]), QStringLiteral("0.0")) << mode;
      EXPECT_EQ(Text(dialog, kOneLabels[mode]), QStringLiteral("1.0")) << mode;
    }
    QWidget* from = dialog.controlById(1154);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
    // Sends the last character of each string, so the field grows from - to -2 to -2. and the
    // labels must repeat the text as it stands, even where it is no number.
    for (const QString& typed : {QStringLiteral("-"), QStringLiteral("-2"), QStringLiteral("-2.")}) {
      QTest::keyClick(from, typed.back().toLatin1());
      for (const int32_t id : kZeroLabels) EXPECT_EQ(Text(dialog, id), typed) << id;
    }
    Retype(dialog.controlById(1170), QStringLiteral("10"));
    for (const int32_t id : kOneLabels) EXPECT_EQ(Text(dialog, id), QStringLiteral("10")) << id;

    // Each label is centred on its mark's column.
    for (int mode = 0; mode < 3; ++mode) {
      QWidget* ramp = dialog.controlById(kRamps[mode]);
      int16_t zero = 0, one = 0;
      ColorizeDlg_MarkerColumns(ramp->width(), &zero, &one);
      // Columns are counted from the ramp's left edge, so the ramp's x is added before comparing.
      // One pixel of tolerance allows for halves lost in whole coordinates.
      const int marks[2] = {zero, one};
      const int32_t labels[2] = {kZeroLabels[mode], kOneLabels[mode]};
      for (int i = 0; i < 2; ++i) {
        const QWidget* label = dialog.controlById(labels[i]);
        EXPECT_NEAR(label->x() + label->width() / 2.0, ramp->x() + marks[i], 1.0) << labels[i];
        EXPECT_GE(label->y(), ramp->geometry().bottom()) << "under the ramp";
      }
    }

    // The record starts at mode 0, so beginning with 2 makes each of the three clicks a real
    // change.
    for (const int mode : {2, 0, 1}) {
      QTest::mouseClick(dialog.controlById(kRamps[mode]), Qt::LeftButton);
      EXPECT_TRUE(Button(dialog, 1171 + mode)->isChecked()) << mode;
      EXPECT_EQ(c[1].value.index, mode);
    }
  });
}

TEST_F(ColorizeDlgsTest, TheRampMarksZeroAndOneAndShowsGreyForGrayscale) {
  CUniColorizeDlg dialog(Request(kDialogKind_UnivariateColorization));
  RunWith(dialog, [&] {
    // 140 columns inside the outline: a step of 0.02 from -0.9 at column 1.
    constexpr int w = 142, h = 12;
    // The picture keeps its full width whatever width the ramp is given, so that anything drawn
    // past a narrow ramp would show on the white.
    const auto draw = [&](int width, int32_t mode) {
      QImage image(w, h, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      dialog.DrawRamp(&painter, width, h, mode);
      return image;
    };
    int16_t zero = 0, one = 0;
    ColorizeDlg_MarkerColumns(w, &zero, &one);
    // Column 46 is 45 steps after column 1, or -0.9 plus 0.9; column 96 is 95 steps after it, or
    // -0.9 plus 1.9. Halfway, column 71 gives 0.5.
    EXPECT_EQ(zero, 46);
    EXPECT_EQ(one, 96);
    const int half = 71;  // the value 0.5
    for (const bool grey : {false, true}) {
      // The ramp takes its colour space from the dialog, so the button is clicked before drawing
      // and not passed along.
      QTest::mouseClick(Button(dialog, grey ? 1169 : 1168), Qt::LeftButton);
      for (int32_t mode = 0; mode < 3; ++mode) {
        const QImage image = draw(w, mode);
        for (int y = 0; y < h; ++y) {
          EXPECT_EQ(image.pixel(zero, y), qRgb(0, 0, 0)) << mode << " row " << y;
          EXPECT_EQ(image.pixel(one, y), qRgb(0, 0, 0)) << mode << " row " << y;
          EXPECT_EQ(image.pixel(0, y), qRgb(0, 0, 0)) << "outline";
          EXPECT_EQ(image.pixel(w - 1, y), qRgb(0, 0, 0)) << "outline";
        }
        const QColor middle = image.pixelColor(half, h / 2);
        EXPECT_NE(middle, QColor(Qt::black));
        // One expectation for both passes: the three channels are equal exactly when grey was
        // chosen.
        EXPECT_EQ(middle.red() == middle.green() && middle.green() == middle.blue(), grey) << mode;
        EXPECT_NE(image.pixelColor(one - 1, h / 2), QColor(Qt::black)) << "one column only";
        EXPECT_NE(image.pixelColor(one + 1, h / 2), QColor(Qt::black)) << "one column only";
      }
    }
    // Too narrow for a column: the outline alone, and nothing drawn past it.
    for (const int narrow : {0, 1, 2}) {
      const QImage image = draw(narrow, 0);
      // Begins at 2 because a ramp of width 2 may fill columns 0 and 1 with its outline.
      for (int x = 2; x < w; ++x) ASSERT_EQ(image.pixel(x, h / 2), qRgb(255, 255, 255)) << narrow << " x " << x;
      ColorizeDlg_MarkerColumns(narrow, &zero, &one);
      // With no column inside the outline both marks fall back to 0.
      EXPECT_EQ(zero, 0);
      EXPECT_EQ(one, 0);
    }
  });
}

}  // namespace
