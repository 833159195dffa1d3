// A two-page property sheet under a real X server: its tabs, pages and buttons drawn, the
// keyboard moving through a page and between pages, numbers typed into numeric edits and a
// box checked, and OK bringing everything into the record. The picture of each page is saved
// (DRAFTON_SCREENSHOT names the first; the second gets "-2" before its extension) so that it
// can be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <string>

#include "port/front_end/front_end_app.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/sheets/fgx_prop_sheet.h"
#include "shell/controls/smart_edit.h"
#include "support/core_fixture.h"

// Declared here by hand and used by PicturePath as the folder for pictures when DRAFTON_SCREENSHOT
// names none.
const char* Test_PrivateFolder();

namespace {

constexpr int32_t kWidth = 1501;
constexpr int32_t kSnap = 1502;
// The edit comes before the check box, and the test relies on that order: one Tab from the edit
// must land on the box. The caption's -1 serves as its id and is never looked up.
constexpr std::array kSizeControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Width:", 7, 9, 40, 8},
    Win_TemplateControl{kWidth, Win_ControlKind::Edit, u"", 50, 7, 60, 12},
    Win_TemplateControl{kSnap, Win_ControlKind::CheckBox, u"&Snap to grid", 7, 26, 80, 10},
};
constexpr Win_DialogTemplate kSizePage{980, u"Size", 180, 70, kSizeControls};

constexpr int32_t kAngle = 1511;
constexpr int32_t kTicks = 1512;
constexpr std::array kAngleControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Angle:", 7, 9, 40, 8},
    Win_TemplateControl{kAngle, Win_ControlKind::Edit, u"", 50, 7, 60, 12},
    Win_TemplateControl{kTicks, Win_ControlKind::CheckBox, u"Show &ticks", 7, 26, 80, 10},
};
constexpr Win_DialogTemplate kAnglePage{981, u"Angle", 180, 70, kAngleControls};

constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;

// The entries the two pages work on, read back by the test after OK. In each array the number is
// entry 0 and the check entry 1, the same order as the columns of MapId, and the length matches
// the 2 that Page passes to its base.
struct Record {
  DlgControl size[2]{{kDlgControl_Number, kShown, 0, {}, 0, 0}, {kDlgControl_Check, kShown, 0, {}, 1, 0}};
  DlgControl angle[2]{{kDlgControl_Number, kShown, 0, {}, 0, 0}, {kDlgControl_Check, kShown, 0, {}, 1, 0}};
};

// Gives the control id for an entry: the kind picks the page's row and the index the entry in it,
// so MapId(1, 0) gives 1511, the angle edit. Neither argument is range-checked.
int32_t MapId(int32_t kind, int32_t index) {
  static constexpr int32_t kIds[2][2] = {{kWidth, kSnap}, {kAngle, kTicks}};
  return kIds[kind][index];
}

class Page : public FGXPropPage {
 public:
  // The kind passed here must be the row of MapId that belongs to the template, since it is what
  // ties the entries to this page's controls.
  Page(const Win_DialogTemplate& pageTemplate, DlgControl* entries, int32_t kind, int32_t edit)
      : FGXPropPage(pageTemplate, 0, entries, nullptr, MapId, kind, 2) {
    AttachSmartEdit(edit, nullptr, false);
  }
};

class Sheet : public CFGXPropSheet {
 public:
  // The pages get pointers straight into the record, so the record must outlive the sheet; the
  // test declares it first for that reason.
  explicit Sheet(Record* record)
      : CFGXPropSheet(QStringLiteral("Segment Properties"), false, record, false, {}, nullptr, 0) {
    AddSectionPage(new Page(kSizePage, record->size, 0, kWidth), 1);
    AddSectionPage(new Page(kAnglePage, record->angle, 1, kAngle), 2);
  }
  void UpdatePages(bool) override {}
};

// Looks for one pixel darker than 100 on qGray's 0 to 255 scale. The rectangle must lie within the
// image; an empty one gives false because the loops never run.
bool HasInk(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) return true;
  return false;
}

std::string PicturePath(int page) {
  const char* path = std::getenv("DRAFTON_SCREENSHOT");
  std::string out = path && *path ? path : std::string(Test_PrivateFolder()) + "/sheet.png";
  // The second page's suffix goes before the last dot, so "sheet.png" becomes "sheet-2.png"; a
  // path without a dot gets it at the end.
  if (page > 0) out.insert(out.rfind('.') == std::string::npos ? out.size() : out.rfind('.'), "-2");
  return out;
}

class PropSheetE2E : public CoreTest {};

TEST_F(PropSheetE2E, TheKeyboardFillsBothPagesAndOKConfirmsThem) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("Drafton"));
  main.setGeometry(80, 60, 900, 640);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Win_SetMainWindow(&main);

  Record record;
  // Both starting numbers differ from those typed later, so a sheet that copied nothing back would
  // fail the checks at the end.
  record.size[0].value.number = 2;
  record.angle[0].value.number = 0.5;
  Sheet sheet(&record);
  // DoModal blocks, so the user's part is queued beforehand and runs inside its event loop.
  // Capturing by reference works because the locals outlive that loop.
  QTimer::singleShot(0, &sheet, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QTRY_VERIFY(sheet.isActiveWindow());
    QWidget* width = sheet.GetPage(0)->controlById(kWidth);
    width->setFocus();
    // Selecting everything first makes the typed digits replace the loaded 2 instead of joining
    // it.
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("3.75"));
    QTest::keyClick(width, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), sheet.GetPage(0)->controlById(kSnap));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();
    const QImage first = sheet.grab().toImage();
    EXPECT_TRUE(first.save(QString::fromStdString(PicturePath(0))));
    // Each control is examined 2 pixels in from every side, so its outer edge alone does not count
    // as something drawn: a 100 by 20 control is searched over 96 by 16.
    for (const int32_t id : {kWidth, kSnap})
      EXPECT_TRUE(HasInk(first, QRect(sheet.GetPage(0)->controlById(id)->mapTo(&sheet, QPoint(2, 2)),
                                      sheet.GetPage(0)->controlById(id)->size() - QSize(4, 4))))
          << "control " << id;
    for (const int32_t id : {kWinID_OK, kWinID_Cancel, kWinID_SheetHelp})
      EXPECT_TRUE(HasInk(first, sheet.Button(id)->geometry().adjusted(2, 2, -2, -2))) << "button " << id;

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    QWidget* angle = sheet.GetPage(1)->controlById(kAngle);
    EXPECT_EQ(QApplication::focusWidget(), angle) << "the new page's first field takes the focus";
    QTest::keyClick(angle, Qt::Key_A, Qt::ControlModifier);
    // An expression, not a plain number: p is taken as pi, and pi/3 gives the 1.0471975511966
    // expected below.
    QTest::keyClicks(angle, QStringLiteral("p/3"));
    QTest::keyClick(angle, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.grab().toImage().save(QString::fromStdString(PicturePath(1))));
    // Return is sent to the check box, not to a button; the sheet must still take it as OK, which
    // ends DoModal with kIDOK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(sheet.DoModal(), kIDOK);
  // 3.75 has an exact binary form, so plain equality holds; the angle needs a tolerance.
  EXPECT_EQ(record.size[0].value.number, 3.75);
  EXPECT_EQ(record.size[1].value.index, 1);
  EXPECT_NEAR(record.angle[0].value.number, 1.0471975511966, 1e-9);
  EXPECT_EQ(record.angle[1].value.index, 1);
  // The main window is a local about to be destroyed, so the global pointer to it is cleared
  // first.
  Win_SetMainWindow(nullptr);
}

}  // namespace
