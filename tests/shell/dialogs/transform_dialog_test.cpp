// The Translate, Rotate and Dilate dialogs over a sketch's transform record: the controls
// each translation form shows, marked values that are never read, choices that need a mark,
// the one position the three share, the centre check, the preview on every keystroke and a
// ratio whose denominator is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <vector>

#include "dialogs/dialog_sheets.h"
#include "dialogs/transform_dialog.h"
#include "port/front_end/front_end_app.h"
#include "porvane/geometry/geom_primitives.h"
#include "shell/dialogs/transform_dialog.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/layout_faults.h"
#include "support/test_reports.h"

namespace {

std::vector<double> gSeen;  // the rotation angle each preview saw
// A plain function with no object of its own, which is why the angles go to a global list; data is
// the array of controls that the request carries.
int ChangeProc(void* data) {
  gSeen.push_back(static_cast<DialogControl*>(data)[kTransformCtl_RotationAngle].value.number);
  return 0;
}

// The one transform record in values serves every dialog a test opens, so what one dialog writes
// there the next one finds.
class TransformDlgsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    main.setGeometry(100, 100, 700, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    centre = PointAt(0, 0);
    p = PointAt(100, 0);
    TransformDialogInit(&values, kDistanceUnit_Pixels);
    // The tests read this entry as a sign that the data is valid: it falls to 0 while a needed
    // field holds no usable number and goes back to 1 once it does, or once the field is no longer
    // needed.
    values.control[kTransformCtl_DialogOpen].value.index = 1;
    gSeen.clear();
  }
  void TearDown() override {
    Win_SetMainWindow(previousMain);
    TestReports_TakeMessageBoxes();
    KindsTest::TearDown();
  }
  // The request points into values, so the dialog changes the record in place and Entry sees each
  // change while the dialog is still open.
  Win_DialogRequest Request(int32_t type) { return {type, values.control, ChangeProc, 0, 0, &main}; }
  DialogControl& Entry(int32_t i) { return values.control[i]; }
  // Runs the dialog; the action plays the user's part once it shows, then the dialog is
  // cancelled unless the action ended it.
  static int RunWith(CFGXDialog& dialog, const std::function<void()>& action) {
    // Shows that the action really took place, since its checks would otherwise be skipped
    // unnoticed.
    bool ran = false;
    // With the dialog as its context, the timer is dropped if the dialog is destroyed first. It is
    // queued before DoModal because that call returns only when the dialog ends.
    QTimer::singleShot(0, &dialog, [&dialog, &ran, action] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      action();
      ran = true;
      if (dialog.isVisible()) dialog.reject();
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(ran) << "the dialog ran";
    return result;
  }
  // isVisibleTo asks whether the control would show whenever the dialog does, so the answer is
  // about the control's own state and not about the window's.
  static bool Shown(CFGXDialog& dialog, int32_t id) { return dialog.controlById(id)->isVisibleTo(&dialog); }
  static bool Enabled(CFGXDialog& dialog, int32_t id) { return dialog.controlById(id)->isEnabled(); }
  static void Click(CFGXDialog& dialog, int32_t id) {
    QTest::mouseClick(dialog.controlById(id), Qt::LeftButton);
  }

  QWidget main;
  QWidget* previousMain = nullptr;
  TransformDialogValues values{};
  GObj centre = kNullMemRef;
  GObj p = kNullMemRef;
};

TEST_F(TransformDlgsTest, EachTranslationFormShowsItsOwnControls) {
  // Raises the highest kind to 2 so that the third form, radio 1018, can be chosen.
  Entry(kTransformCtl_TranslationKind).maximum = 2;
  struct Case {
    int32_t radio;
    std::set<int32_t> shown;
    std::set<int32_t> hidden;
  };
  // An id in neither set of a row is simply not checked there, as with 1033 in the first.
  const Case cases[] = {
      {1016, {1056, 1051, 1041, 1042, 1019, 1045, 1048, 1049, 1032, 1047}, {1055, 1050, 1043, 1030, 1053, 1028, 1029}},
      {1017, {1055, 1050, 1041, 1042, 1019, 1043, 1044, 1030, 1046}, {1056, 1051, 1048, 1032, 1033, 1053, 1028}},
      {1018, {1053, 1054, 1028, 1029}, {1055, 1056, 1050, 1051, 1041, 1019, 1043, 1030, 1048, 1032}},
  };
  CTranslateDlg dialog(Request(kDialogKind_Translate));
  RunWith(dialog, [&] {
    // The forms are switched within one dialog, so each has to hide what the form before it
    // showed.
    for (const Case& c : cases) {
      Click(dialog, c.radio);
      // The radios are numbered in the order of the kinds: 1016 gives 0, 1017 gives 1 and 1018
      // gives 2.
      EXPECT_EQ(Entry(kTransformCtl_TranslationKind).value.index, c.radio - 1016);
      for (const int32_t id : c.shown) EXPECT_TRUE(Shown(dialog, id)) << c.radio << ": " << id;
      for (const int32_t id : c.hidden) EXPECT_FALSE(Shown(dialog, id)) << c.radio << ": " << id;
      EXPECT_THAT(Test_LayoutFaults(&dialog), ::testing::IsEmpty()) << c.radio;
    }
  });
}

TEST_F(TransformDlgsTest, AMarkedVerticalDistanceShowsItsMarkAndItsEditIsNotRead) {
  Entry(kTransformCtl_TranslationKind).value.index = 1;
  Entry(kTransformCtl_VerticalSource).value.index = 1;
  Entry(kTransformCtl_Vertical).value.number = 55;
  CTranslateDlg dialog(Request(kDialogKind_Translate));
  RunWith(dialog, [&] {
    EXPECT_FALSE(Shown(dialog, 1030));
    EXPECT_FALSE(Shown(dialog, 1046));
    EXPECT_TRUE(Shown(dialog, 1031));
    EXPECT_FALSE(Enabled(dialog, 1044)) << "no distance is marked";
    // The edit is hidden but can still hold text. Reading the controls must succeed and pass over
    // the 999, leaving the 55 in the record.
    qobject_cast<QLineEdit*>(dialog.controlById(1030))->setText(QStringLiteral("999"));
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_DOUBLE_EQ(Entry(kTransformCtl_Vertical).value.number, 55.0);
    EXPECT_EQ(Entry(kTransformCtl_DialogOpen).value.index, 1);
  });
}

TEST_F(TransformDlgsTest, MarkedAngleNeedsAMarkedAngle) {
  // The unmarked case has to come first, because the marks made in the second pass stay on the
  // sketch.
  for (const bool marked : {false, true}) {
    if (marked) {
      // A marked angle takes three points, here (100, 0), the vertex at the origin and (0, 100).
      Role_MarkObject(kRole_AngleFirstPoint, p, kNullMemRef, 0);
      Role_MarkObject(kRole_AngleVertex, centre, kNullMemRef, 0);
      Role_MarkObject(kRole_AngleLastPoint, PointAt(0, 100), kNullMemRef, 0);
    }
    // Both dialogs are built anew in each pass, so the new marks are there when they open.
    CRotateDlg rotate(Request(kDialogKind_Rotate));
    RunWith(rotate, [&] { EXPECT_EQ(Enabled(rotate, 1031), marked); });
    CTranslateDlg translate(Request(kDialogKind_Translate));
    RunWith(translate, [&] { EXPECT_EQ(Enabled(translate, 1049), marked); });
  }
}

TEST_F(TransformDlgsTest, SwitchingToAMarkedAngleLeavesAHalfTypedOneUnchecked) {
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleFirstPoint, p, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleVertex, centre, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleLastPoint, PointAt(0, 100), kNullMemRef, 0);
  CRotateDlg dialog(Request(kDialogKind_Rotate));
  RunWith(dialog, [&] {
    QWidget* edit = dialog.controlById(1032);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // A product without its second factor cannot be evaluated, so the entry for valid data falls
    // to 0.
    QTest::keyClicks(edit, QStringLiteral("3*"));
    EXPECT_EQ(Entry(kTransformCtl_DialogOpen).value.index, 0) << "a half-typed angle is no angle";
    QWidget* marked = dialog.controlById(1031);
    // Sent to the window at the button's position and not to the button itself, so the click takes
    // the same way as a user's, and the focus leaves the edit with its half-typed text.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, marked->mapTo(&dialog, marked->rect().center()));
    EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "leaving for the marked angle is not an error";
    EXPECT_EQ(Entry(kTransformCtl_RotationSource).value.index, 1);
    // The edit is no longer the source of the angle, so its unfinished text stops counting against
    // the data.
    EXPECT_EQ(Entry(kTransformCtl_DialogOpen).value.index, 1);
    EXPECT_TRUE(Shown(dialog, 1034));
    EXPECT_FALSE(Shown(dialog, 1032));
  });
}

TEST_F(TransformDlgsTest, TheThreeDialogsOpenWhereTheLastOfThemClosed) {
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  QPoint closedAt;
  {
    // The inner block destroys this dialog before the next is built, so the position cannot come
    // from a window that still exists.
    CRotateDlg rotate(Request(kDialogKind_Rotate));
    RunWith(rotate, [&] {
      rotate.move(rotate.pos() + QPoint(37, 23));
      closedAt = rotate.pos();
    });
  }
  CDilateDlg dilate(Request(kDialogKind_Dilate));
  RunWith(dilate, [&] {
    EXPECT_EQ(dilate.pos(), closedAt);
    // Moved again so that Translate must open where Dilate was left; a position remembered from
    // Rotate alone would fail there.
    dilate.move(dilate.pos() + QPoint(-11, 9));
    closedAt = dilate.pos();
  });
  CTranslateDlg translate(Request(kDialogKind_Translate));
  RunWith(translate, [&] { EXPECT_EQ(translate.pos(), closedAt); });
}

TEST_F(TransformDlgsTest, OKWithoutACentreSaysSoAndReadsNothing) {
  Entry(kTransformCtl_RotationAngle).value.number = 1.5;
  CRotateDlg dialog(Request(kDialogKind_Rotate));
  const int result = RunWith(dialog, [&] {
    {
      // Holds back the signal that would copy the typed 30 into the record at once. After that
      // only OK could read the field, so finding 1.5 still in place shows that the centre is
      // checked before anything is read.
      QSignalBlocker quiet(dialog.controlById(1032));
      qobject_cast<QLineEdit*>(dialog.controlById(1032))->setText(QStringLiteral("30"));
    }
    Click(dialog, kWinID_OK);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, u"You must mark a center before clicking OK.");
    EXPECT_DOUBLE_EQ(Entry(kTransformCtl_RotationAngle).value.number, 1.5);
  });
  // The refused OK left the dialog open, so the cancel in RunWith is what ended it.
  EXPECT_EQ(result, kIDCANCEL);
}

TEST_F(TransformDlgsTest, EveryKeystrokeReachesThePreview) {
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  CRotateDlg dialog(Request(kDialogKind_Rotate));
  RunWith(dialog, [&] {
    QWidget* edit = dialog.controlById(1032);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Cleared after the select-all, so previews made while the dialog opened are not counted.
    gSeen.clear();
    QTest::keyClicks(edit, QStringLiteral("45"));
    // One preview for each key: "4" gives 4 and "45" gives 45, in degrees as typed.
    EXPECT_EQ(gSeen, (std::vector<double>{4.0, 45.0}));
  });
}

TEST_F(TransformDlgsTest, AnEmptyDenominatorMarksTheDataInvalidAndKeepsTheOldOne) {
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  CDilateDlg dialog(Request(kDialogKind_Dilate));
  RunWith(dialog, [&] {
    EXPECT_TRUE(Shown(dialog, 1283)) << "the fraction bar";
    EXPECT_FALSE(Shown(dialog, 1039));
    qobject_cast<QLineEdit*>(dialog.controlById(1038))->setText(QStringLiteral("3"));
    EXPECT_EQ(Entry(kTransformCtl_DialogOpen).value.index, 1);
    // Emptying the field sends its change signal as typing would. The numerator keeps the 3 just
    // entered, while the denominator stays at its earlier 2 instead of becoming 0.
    qobject_cast<QLineEdit*>(dialog.controlById(1042))->setText(QString());
    EXPECT_EQ(Entry(kTransformCtl_DialogOpen).value.index, 0);
    EXPECT_DOUBLE_EQ(Entry(kTransformCtl_Numerator).value.number, 3.0);
    EXPECT_DOUBLE_EQ(Entry(kTransformCtl_Denominator).value.number, 2.0);
    // Takes away any box shown over the empty field, so that none is left for later.
    TestReports_TakeMessageBoxes();
  });
}

// The fixed ratio's fraction belongs to "Fixed Ratio": it stands beside that choice, and
// "Marked Ratio" starts under the denominator, not beside it.
TEST_F(TransformDlgsTest, TheFixedRatiosFractionStandsWithItsChoice) {
  CDilateDlg dialog(Request(kDialogKind_Dilate));
  RunWith(dialog, [&] {
    const QRect fixed = dialog.controlById(1036)->geometry(), marked = dialog.controlById(1037)->geometry();
    const QRect numerator = dialog.controlById(1038)->geometry(), denominator = dialog.controlById(1042)->geometry();
    // The middle of the radio has to lie between the top of the numerator and the bottom of the
    // denominator, which is what standing beside the fraction comes down to.
    EXPECT_GE(fixed.center().y(), numerator.top());
    EXPECT_LE(fixed.center().y(), denominator.bottom());
    EXPECT_GT(marked.top(), denominator.bottom());
    EXPECT_THAT(Test_LayoutFaults(&dialog), ::testing::IsEmpty());
    EXPECT_THAT(Test_EmptyBands(&dialog), ::testing::IsEmpty());
  });
}

}  // namespace
