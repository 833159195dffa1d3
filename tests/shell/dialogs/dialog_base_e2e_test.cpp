// A templated dialog under a real X server: laid out in dialog units from its font, its
// controls in place and readable, typed into and confirmed with the keyboard. The picture of
// the dialog is saved (to DRAFTON_SCREENSHOT when it is set) so that it can be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <string>

#include "port/front_end/front_end_app.h"
#include "shell/dialogs/fgx_dialog.h"

// Runs a modal dialog and plays the user from inside its event loop. The test queues a zero timer
// before DoModal, so its lambda runs once the modal loop turns; it types, clicks, checks a picture
// of the dialog and ends with Return. DoDataExchange carries values between the controls and a
// LabelRecord, which belongs to the test and is reached through a pointer, so it must outlive the
// dialog. What the record holds is checked after DoModal has returned.
const char* Test_PrivateFolder();

namespace {

constexpr int32_t kLabelEdit = 1101;
constexpr int32_t kShowBox = 1102;
// The radio buttons have consecutive ids from here, so a choice is stored as an offset: below = 1
// means 1111, "Below".
constexpr int32_t kFirst = 1110;
constexpr std::array kControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Label:", 7, 9, 30, 8},
    Win_TemplateControl{kLabelEdit, Win_ControlKind::Edit, u"", 40, 7, 120, 12},
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Placement", 7, 24, 153, 30},
    Win_TemplateControl{kFirst, Win_ControlKind::RadioButton, u"&Above", 14, 36, 60, 10, kWinStyle_Group},
    Win_TemplateControl{kFirst + 1, Win_ControlKind::RadioButton, u"&Below", 84, 36, 60, 10},
    Win_TemplateControl{kShowBox, Win_ControlKind::CheckBox, u"&Show labels", 7, 60, 80, 10},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"Help", 7, 78, 46, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 60, 78, 46, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 114, 78, 46, 14},
};
constexpr Win_DialogTemplate kTemplate{953, u"Label Objects", 167, 99, kControls};

struct LabelRecord {
  std::u16string label;
  int32_t below = 0;
  int32_t show = 0;
};

class LabelDialog : public CFGXDialog {
 public:
  explicit LabelDialog(LabelRecord* record) : CFGXDialog(kTemplate, record, CFGXChangeProc(), 0) {}
  void DoDataExchange(DataExchange& dx) override {
    // Sheet() is untyped; the cast relies on the constructor having been given a LabelRecord.
    auto* record = static_cast<LabelRecord*>(Sheet());
    auto* edit = qobject_cast<QLineEdit*>(controlById(kLabelEdit));
    auto* below = qobject_cast<QAbstractButton*>(controlById(kFirst + 1));
    auto* box = qobject_cast<QCheckBox*>(controlById(kShowBox));
    if (dx.save) {
      record->label = edit->text().toStdU16String();
      record->below = below->isChecked() ? 1 : 0;
      record->show = box->isChecked() ? 1 : 0;
    } else {
      edit->setText(QString::fromStdU16String(record->label));
      // Only 0 and 1 name a radio button of the template, so the record must hold one of them.
      qobject_cast<QAbstractButton*>(controlById(kFirst + record->below))->setChecked(true);
      box->setChecked(record->show != 0);
    }
  }
};

// Whether the picture holds dark pixels (text) inside the rectangle.
bool HasInk(const QImage& image, const QRect& rect) {
  // QRect's bottom() and right() are the last row and column inside it, hence <=. The rectangle
  // must lie within the picture.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) return true;
  return false;
}

TEST(DialogBaseE2E, ATemplatedDialogShowsItsControlsAndTakesTheKeyboard) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("Drafton"));
  main.setGeometry(80, 60, 900, 640);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Win_SetMainWindow(&main);

  LabelRecord record{u"A", 0, 0};
  LabelDialog dialog(&record);
  QTimer::singleShot(0, &dialog, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* edit = qobject_cast<QLineEdit*>(dialog.controlById(kLabelEdit));
    edit->setFocus();
    // End drops a selection and puts the caret behind "A"; without it the "1" could replace the
    // text instead of making "A1".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("1"));
    QTest::keyClick(dialog.controlById(kFirst + 1), Qt::Key_Space);
    QTest::mouseClick(dialog.controlById(kShowBox), Qt::LeftButton);
    QCoreApplication::processEvents();

    const QImage picture = dialog.grab().toImage();
    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    // An empty variable counts as unset.
    const std::string out = path && *path ? path : std::string(Test_PrivateFolder()) + "/dialog.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(out)));
    // Each button's caption and the edit's text are drawn inside their controls.
    for (const int32_t id : {kWinID_OK, kWinID_Cancel, kWinID_Help, kLabelEdit, kShowBox})
      EXPECT_TRUE(HasInk(picture, dialog.controlById(id)->geometry().adjusted(2, 2, -2, -2))) << "control " << id;
    // The counter-check to the loop above: HasInk must also be able to find nothing.
    EXPECT_FALSE(HasInk(picture, QRect(dialog.width() - 6, 2, 4, 4))) << "the corner is background";

    // The check box has no use for Return, so the dialog's default button, OK, takes it. This ends
    // DoModal and has to come last.
    QTest::keyClick(dialog.controlById(kShowBox), Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), kIDOK);
  EXPECT_EQ(record.label, u"A1");
  EXPECT_EQ(record.below, 1);
  EXPECT_EQ(record.show, 1);
  // main is a local widget, so the global pointer is cleared before it is destroyed.
  Win_SetMainWindow(nullptr);
}

}  // namespace
