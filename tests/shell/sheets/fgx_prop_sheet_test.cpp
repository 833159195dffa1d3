// The property sheet and page bases: a two-page sheet filled from its record, typed into and
// clicked through its real widgets and confirmed; the buttons and their order; pages left only
// when they save; the sheet grown for a page's extent control and shrunk back exactly; the
// core's recomputed values shown at once; the keys that switch pages and Tab inside a page;
// one remembered place for every sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>

#include "port/front_end/front_end_app.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/sheets/fgx_prop_sheet.h"
#include "shell/controls/smart_edit.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Two small pages write into one shared record, and the tests drive the sheet with synthetic mouse
// and key events while its modal loop runs. Leaving a page or pressing OK moves the widgets'
// contents into the record and then calls the sheet's change callback, which may rewrite the
// record before the pages show it again. The fixture owns both the record and the main window, and
// that window has to be visible before a sheet will run. Each test builds its sheet first, then
// passes its steps to the fixture, which queues them ahead of the blocking modal call.
constexpr int32_t kLength = 1401;
constexpr int32_t kShow = 1402;
constexpr std::array kValueControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Length:", 7, 9, 40, 8},
    Win_TemplateControl{kLength, Win_ControlKind::Edit, u"", 50, 7, 60, 12},
    Win_TemplateControl{kShow, Win_ControlKind::CheckBox, u"&Show", 7, 26, 60, 10},
};
constexpr Win_DialogTemplate kValuePage{970, u"Value", 160, 60, kValueControls};

constexpr int32_t kCount = 1411;
constexpr int32_t kScale = 1412;
constexpr int32_t kMode = 1413;  // two buttons
// The two radio buttons take consecutive ids, 1413 and 1414, so 1414 has to stay free. The record
// holds one control for the pair, and its index tells which button is on.
constexpr std::array kStepsControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Steps:", 7, 9, 40, 8},
    Win_TemplateControl{kCount, Win_ControlKind::Edit, u"", 50, 7, 40, 12},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"S&cale:", 7, 25, 40, 8},
    Win_TemplateControl{kScale, Win_ControlKind::Edit, u"", 50, 23, 40, 12},
    Win_TemplateControl{kMode, Win_ControlKind::RadioButton, u"&Fast", 7, 42, 40, 10, kWinStyle_Group},
    Win_TemplateControl{kMode + 1, Win_ControlKind::RadioButton, u"S&low", 50, 42, 40, 10},
};
constexpr Win_DialogTemplate kStepsPage{971, u"Steps", 160, 60, kStepsControls};

// A page whose list would reach past the tab area.
constexpr int32_t kBig = 1421;
// The list ends at 7 + 260 = 267 across and 7 + 120 = 127 down, on a page of only 120 by 40, so it
// overshoots in both directions.
constexpr std::array kBigControls = {
    Win_TemplateControl{kBig, Win_ControlKind::ListBox, u"", 7, 7, 260, 120},
};
constexpr Win_DialogTemplate kBigPage{972, u"Big", 120, 40, kBigControls};

constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;

// The pages get raw pointers into these two arrays, so the record must outlive any sheet built on
// it. The order of the entries must match the id tables in MapId.
struct SheetRecord {
  DlgControl value[2];  // length, show
  DlgControl steps[3];  // count, scale, mode
  // Counts calls of the sheet's change callback, whether or not the callback alters anything.
  int changes = 0;
  bool recompute = false;  // the core keeps the length to 3 and doubles it into the scale
  SheetRecord() {
    value[0] = DlgControl{kDlgControl_Number, kShown, 0, {}, 0, 0};
    value[0].value.number = 2.5;
    value[1] = DlgControl{kDlgControl_Check, kShown, 0, {}, 1, 0};
    steps[0] = DlgControl{kDlgControl_Integer, kShown, 0, {}, 50, 1};
    steps[0].value.index = 10;
    steps[1] = DlgControl{kDlgControl_Number, kShown, 0, {}, 0, 0};
    steps[1].value.number = 1;
    steps[2] = DlgControl{kDlgControl_RadioGroup, kShown, 0, {}, 1, 0};
  }
};

// Turns a page's kind and an entry's position in its record array into a widget id; kind 1, index
// 2 gives kMode, the first radio button. Nothing checks the range, so index must stay below 2 for
// kind 0 and below 3 otherwise, the counts the two pages pass to their base.
int32_t MapId(int32_t kind, int32_t index) {
  static constexpr int32_t kValueIds[] = {kLength, kShow};
  static constexpr int32_t kStepsIds[] = {kCount, kScale, kMode};
  return kind == 0 ? kValueIds[index] : kStepsIds[index];
}

class ValuePage : public FGXPropPage {
 public:
  explicit ValuePage(SheetRecord* record) : FGXPropPage(kValuePage, 0, record->value, nullptr, MapId, 0, 2) {
    AttachSmartEdit(kLength, nullptr, false);
  }
};

class StepsPage : public FGXPropPage {
 public:
  explicit StepsPage(SheetRecord* record) : FGXPropPage(kStepsPage, 0, record->steps, nullptr, MapId, 1, 3) {
    AttachSmartEdit(kScale, nullptr, false);
  }
};

// Holds the value page at index 0 and the steps page at index 1, the page numbers the tests use.
// Pages a test adds itself follow from index 2.
class TestSheet : public CFGXPropSheet {
 public:
  explicit TestSheet(SheetRecord* record, int32_t firstPage = 0)
      : CFGXPropSheet(QStringLiteral("Properties"), false, record, true,
                      [](void* r) {
                        // The callback receives the record as an untyped pointer, so the sheet
                        // must be given a SheetRecord. It returns 0 when it leaves the values
                        // alone and 1 after rewriting them: with recompute on, a length of 4 is
                        // cut to 3 and the scale becomes 6.
                        auto* rec = static_cast<SheetRecord*>(r);
                        ++rec->changes;
                        if (!rec->recompute) return 0;
                        rec->value[0].value.number = std::min(rec->value[0].value.number, 3.0);
                        rec->steps[1].value.number = rec->value[0].value.number * 2;
                        return 1;
                      },
                      nullptr, firstPage) {
    AddSectionPage(new ValuePage(record), 11);
    AddSectionPage(new StepsPage(record), 12);
  }
  void UpdatePages(bool) override {}
  template <class T>
  T* Control(int page, int32_t id) {
    // The cast gives null when the widget is of another type than T, so asking for the wrong class
    // shows up as a null pointer.
    return dynamic_cast<T*>(GetPage(page)->controlById(id));
  }
  // Clicks the middle of the tab as a user would, so a page that refuses to save can hold the
  // change back.
  void ClickTab(int index) {
    QTabBar* bar = TabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
};

// Another class of sheet, with a page of its own.
class OtherSheet : public CFGXPropSheet {
 public:
  OtherSheet() : CFGXPropSheet(QStringLiteral("Preferences"), false, nullptr, false, {}, nullptr, 0) {
    AddSectionPage(new FGXPropPage(kBigPage), 3);
  }
  void UpdatePages(bool) override {}
};

// Supplies a shown main window and a fresh record for each test.
class PropSheetTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    main.setGeometry(100, 100, 700, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The earlier main window is kept so that TearDown can put it back before this fixture's own
    // window is destroyed; otherwise the global would point at a dead widget.
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
  }
  void TearDown() override {
    Win_SetMainWindow(previousMain);
    CoreTest::TearDown();
  }
  // DoModal blocks until the sheet closes, so the action is queued first and runs from the modal
  // loop. The returned value is DoModal's answer.
  template <class Action>
  int RunWith(CFGXPropSheet& sheet, Action action) {
    QTimer::singleShot(0, &sheet, [&sheet, action] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
      QTRY_VERIFY(sheet.isActiveWindow());
      action();
      // Closes a sheet the action left open, also when a failed ASSERT made the action return
      // early. Without this DoModal would never return.
      if (sheet.isVisible()) sheet.reject();
    });
    return sheet.DoModal();
  }

  QWidget main;
  QWidget* previousMain = nullptr;
  SheetRecord record;
};

TEST_F(PropSheetTest, WhatIsTypedAndClickedOnBothPagesReachesTheRecordOnOK) {
  TestSheet sheet(&record);
  const int result = RunWith(sheet, [&] {
    auto* length = sheet.Control<SmartEdit>(0, kLength);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->text(), QStringLiteral("2.5")) << "the first page shows the record";
    length->selectAll();
    QTest::keyClicks(length, QStringLiteral("3.5"));
    QTest::mouseClick(sheet.Control<QCheckBox>(0, kShow), Qt::LeftButton);

    sheet.ClickTab(1);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(record.value[0].value.number, 3.5) << "leaving a page saves it";
    EXPECT_EQ(record.value[1].value.index, 1);
    auto* count = sheet.Control<QLineEdit>(1, kCount);
    EXPECT_EQ(count->text(), QStringLiteral("10"));
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("12"));
    auto* scale = sheet.Control<SmartEdit>(1, kScale);
    scale->selectAll();
    QTest::keyClicks(scale, QStringLiteral("p/2"));
    QTest::mouseClick(sheet.Control<QRadioButton>(1, kMode + 1), Qt::LeftButton);

    // Back and forth with the keyboard: the pages keep what was typed.
    QTest::keyClick(scale, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.Control<SmartEdit>(0, kLength)->text(), QStringLiteral("3.5"));
    // The key goes to whichever widget has focus now, because the scale field is on the page just
    // left.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // The typed letter p appears as the pi sign, and the saved scale is pi/2, about 1.5708.
    EXPECT_EQ(sheet.Control<SmartEdit>(1, kScale)->text(), QString::fromUtf16(u"\u03C0/2"));
    QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton);
  });
  EXPECT_EQ(result, kIDOK);
  EXPECT_EQ(record.value[0].value.number, 3.5);
  EXPECT_EQ(record.value[1].value.index, 1);
  EXPECT_EQ(record.steps[0].value.index, 12);
  EXPECT_NEAR(record.steps[1].value.number, 1.5707963267949, 1e-9);
  EXPECT_EQ(record.steps[2].value.index, 1);
  // The tab click, Ctrl+Tab and Ctrl+PageDown each leave a page, which makes three saves before OK
  // is pressed.
  EXPECT_GE(record.changes, 3) << "each save tells the core";
  EXPECT_EQ(gLastExchangedSheet, 1);
}

TEST_F(PropSheetTest, TheButtonsReadHelpCancelOKAndTabStaysInThePageBeforeThem) {
  TestSheet sheet(&record);
  RunWith(sheet, [&] {
    QPushButton* help = sheet.Button(kWinID_SheetHelp);
    QPushButton* cancel = sheet.Button(kWinID_Cancel);
    QPushButton* ok = sheet.Button(kWinID_OK);
    EXPECT_LT(help->x(), cancel->x());
    EXPECT_LT(cancel->x(), ok->x());
    EXPECT_EQ(help->y(), ok->y());
    for (QPushButton* button : sheet.findChildren<QPushButton*>())
      EXPECT_NE(button->text(), QStringLiteral("Apply")) << "no Apply button";
    EXPECT_GT(help->y(), sheet.TabControl()->geometry().bottom());

    QWidget* length = sheet.Control<QWidget>(0, kLength);
    length->setFocus();
    // Sends Tab to the focused widget and returns the one that receives focus, so successive calls
    // walk the whole ring back to the length field.
    const auto next = [] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      return QApplication::focusWidget();
    };
    EXPECT_EQ(next(), sheet.Control<QWidget>(0, kShow));
    EXPECT_EQ(next(), help) << "the hidden page is skipped";
    EXPECT_EQ(next(), cancel);
    EXPECT_EQ(next(), ok);
    EXPECT_EQ(next(), length);
  });
}

TEST_F(PropSheetTest, APageWhoseValueIsRefusedKeepsItsTab) {
  TestSheet sheet(&record);
  const int result = RunWith(sheet, [&] {
    auto* length = sheet.Control<SmartEdit>(0, kLength);
    // An unfinished expression, which the page cannot save.
    length->setText(QStringLiteral("1+"));
    sheet.ClickTab(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.TabControl()->currentIndex(), 0);
    QTest::keyClick(length, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.TabControl()->setCurrentIndex(1);  // any other way of changing the tab
    EXPECT_EQ(sheet.TabControl()->currentIndex(), 0);
    QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible()) << "OK saves the page first";
    const auto boxes = TestReports_TakeMessageBoxes();
    // One box for each refused attempt: the tab click, Ctrl+Tab, the direct index change and OK.
    ASSERT_EQ(boxes.size(), 4u);
    for (const auto& box : boxes) EXPECT_EQ(box.message, u"Please enter a valid expression.");
    EXPECT_EQ(record.value[0].value.number, 2.5) << "the record keeps its last good value";
    length->setText(QStringLiteral("4"));
    EXPECT_TRUE(sheet.SetActivePage(1));
    QTest::mouseClick(sheet.Button(kWinID_Cancel), Qt::LeftButton);
  });
  EXPECT_EQ(result, kIDCANCEL);
  EXPECT_TRUE(sheet.GetPage(0)->IsDismissing());
}

TEST_F(PropSheetTest, TheCoresRecomputedValuesShowAsSoonAsAPageSaves) {
  record.recompute = true;
  TestSheet sheet(&record, 1);
  RunWith(sheet, [&] {
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the sheet opens on the page asked for";
    EXPECT_TRUE(sheet.SetActivePage(0));
    auto* length = sheet.Control<SmartEdit>(0, kLength);
    length->setText(QStringLiteral("4"));
    // Saves without leaving the page, so the new text can only come from the callback's rewrite: 4
    // is cut to 3, and the scale becomes 6.
    EXPECT_TRUE(sheet.GetPage(0)->UpdateData(true));
    EXPECT_EQ(length->text(), QStringLiteral("3.0")) << "the saving page shows the core's value at once";
    EXPECT_EQ(record.steps[1].value.number, 6);
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.Control<SmartEdit>(1, kScale)->text(), QStringLiteral("6.0"));
  });
}

TEST_F(PropSheetTest, AGrowingPageEnlargesTheSheetAndLeavingItRestoresItExactly) {
  TestSheet sheet(&record);
  // A page whose list reaches past the tab area, and one whose list fits.
  static constexpr std::array kFitting = {Win_TemplateControl{kBig, Win_ControlKind::ListBox, u"", 7, 7, 40, 20}};
  // This list ends at 47 across and 27 down, inside the 120 by 40 page, so no growth is needed.
  // The control array is static because a constexpr template can refer only to storage with a
  // fixed address.
  static constexpr Win_DialogTemplate kFittingPage{973, u"Fits", 120, 40, kFitting};
  // The second argument names the extent control, the widget whose size decides whether the sheet
  // must grow.
  auto* big = new FGXPropPage(kBigPage, kBig, nullptr, nullptr, nullptr, 2, 0);
  auto* fitting = new FGXPropPage(kFittingPage, kBig, nullptr, nullptr, nullptr, 3, 0);
  sheet.AddSectionPage(big, 0);
  sheet.AddSectionPage(fitting, 0);
  RunWith(sheet, [&] {
    // Measured while the value page is in front, before any growth, as the baseline for the later
    // comparisons.
    const QSize size = sheet.size();
    const QSize tabs = sheet.TabControl()->size();
    const QPoint ok = sheet.Button(kWinID_OK)->pos();
    ASSERT_TRUE(sheet.SetActivePage(3));
    EXPECT_EQ(sheet.size(), size) << "a fitting extent control leaves the sheet alone";
    ASSERT_TRUE(sheet.SetActivePage(2));
    EXPECT_GT(big->GrowthWidth(), 0);
    EXPECT_GT(big->GrowthHeight(), 0);
    EXPECT_EQ(sheet.size(), size + QSize(big->GrowthWidth(), big->GrowthHeight()));
    EXPECT_EQ(sheet.TabControl()->size(), tabs + QSize(big->GrowthWidth(), big->GrowthHeight()));
    EXPECT_EQ(sheet.Button(kWinID_OK)->pos(), ok + QPoint(big->GrowthWidth(), big->GrowthHeight()));
    const QWidget* list = big->controlById(kBig);
    // The list and the tab widget have different parents, so both are mapped to screen coordinates
    // before their edges are compared.
    const QRect listRect(list->mapToGlobal(QPoint(0, 0)), list->size());
    const QRect tabRect(sheet.TabControl()->mapToGlobal(QPoint(0, 0)), sheet.TabControl()->size());
    EXPECT_EQ(tabRect.bottom() - listRect.bottom(), 14) << "the list fits with room below it";
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(sheet.size(), size);
    EXPECT_EQ(sheet.TabControl()->size(), tabs);
    EXPECT_EQ(sheet.Button(kWinID_OK)->pos(), ok);
  });
}

TEST_F(PropSheetTest, EverySheetOpensWhereTheLastOneWasClosed) {
  QPoint closedAt;
  {
    TestSheet sheet(&record);
    RunWith(sheet, [&] {
      // Moved off its opening place, so that a second sheet opening at its default position would
      // not match by chance.
      sheet.move(sheet.pos() + QPoint(23, 17));
      closedAt = sheet.pos();
    });
  }
  // A different class with a different title and page, which shows that the remembered place is
  // not kept per class.
  OtherSheet other;
  RunWith(other, [&] { EXPECT_EQ(other.pos(), closedAt); });
}

TEST_F(PropSheetTest, WithoutAVisibleMainWindowTheSheetAnswersCancelUnseen) {
  main.hide();
  TestSheet sheet(&record);
  // Called directly instead of through RunWith, since no modal loop is expected to start and a
  // queued action would have nothing to run it.
  EXPECT_EQ(sheet.DoModal(), kIDCANCEL);
  EXPECT_FALSE(sheet.isVisible());
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Trying to run a modal dialog before there's a main window.");
}

}  // namespace
