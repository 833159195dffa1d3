// The object properties sheet through its real widgets: the pages an object gets and their
// order, the title's length rules, switching objects by clicking them in the sketch (with
// and without Shift), through the Parents menu and through a description link, the page the
// next sheet opens at, the label's live symbol names, and the Value page's four modes on
// three buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/expression_fixture.h"
#include "calc/parameter.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/measure_appearance.h"
#include "mfs/mfs_text_node.h"
#include "port/front_end/front_end_app.h"
#include "port/input/os_keys.h"
#include "port/text/port_mfs_backend.h"
#include "port/system/port_seams.h"
#include "shell/views/fgx_view.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/views/main_frame.h"
#include "shell/controls/menu_button.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/sheets/properties_pages.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch_mouse.h"
#include "support/layout_faults.h"
#include "support/test_reports.h"
#include "support/view_document.h"
#include "ui/back_track.h"

namespace {

using expression_fixture::ExpressionFixture;

// Reads the bare label, where NameOf reads the full name; the title test subtracts the two lengths
// to learn how much the name adds around the label. The buffer starts zeroed, so the result is an
// empty string if nothing is written to it.
std::u16string LabelOf(GObj g) {
  char16_t text[300] = {};
  Label_GetLabelString(g, 0, text, 300, 1);
  return text;
}
// Returns a QString so that it can be joined to the "Properties of " prefix and compared with
// widget text directly.
QString NameOf(GObj g) {
  char16_t text[300] = {};
  Label_GetName(g, 0, 0, text, 300, 1);
  return QString::fromUtf16(text);
}

// The objects the tests open sheets for (points a and b, their segment ab, and the measurement
// length) come from the base fixture. This class adds what a click in the sketch needs: a main
// window and a shown view on the sketch's document.
class PropDlgTest : public ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    Sketch_RegisterFrontmost();
    gFrontmostSketch = sketch;
    // The segment lies inside the view, away from its edges.
    Move(a, 40, 60);
    // With a at (40, 60) and b at (160, 60) the segment's middle is (100, 60), the point the tests
    // pass to ClickSketch to pick ab. If either end moves, those clicks have to move too.
    Move(b, 160, 60);
    frame = std::make_unique<CMainFrame>();
    frame->setGeometry(50, 50, 700, 500);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Read before it is replaced, so that TearDown can put the earlier main window back.
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(frame.get());
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    // The scroll bars' thickness is added to both sides of the view, so that bars at the right and
    // bottom edges do not eat into the 240 by 150 meant for the sketch.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->setGeometry(100, 150, 240 + bar, 150 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
    // Registering a null maker is how the earlier one is fetched, since the call returns it.
    // PropDlg_Register then installs the maker under test, so the two calls cannot change places.
    previousMaker = Win_RegisterDialogMaker(kDialogKind_Properties, nullptr);
    PropDlg_Register();
  }
  void TearDown() override {
    Win_RegisterDialogMaker(kDialogKind_Properties, previousMaker);
    // Ends the forced Shift state here and not in the test that sets it, so that it is also undone
    // when that test stops at a failed assertion.
    Win_SetShiftKeyDownOverride(-1);
    // The handler set by the Parents menu test captures that test's local variables by reference,
    // so it must not stay registered once the test body has returned.
    Port_SetMenuExecHandler(nullptr);
    // The view was built on the document's raw pointer, so it goes first.
    view.reset();
    document.reset();
    // The main window pointer is turned away from the frame before the frame is destroyed, so that
    // it does not dangle.
    Win_SetMainWindow(previousMain);
    frame.reset();
    ExpressionFixture::TearDown();
  }

  // Finds the sheet by walking the application's top level widgets, because the modal call gives
  // the test no pointer to it. Hidden sheets are skipped; the result is null when no sheet is on
  // screen.
  static CPropDlg* OpenSheet() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* sheet = dynamic_cast<CPropDlg*>(w); sheet && sheet->isVisible()) return sheet;
    return nullptr;
  }
  // Opens the object's sheet at the page; the action plays the user's part on the open sheet.
  int32_t Open(GObj g, int32_t page, const std::function<void(CPropDlg&)>& action) {
    // The properties call below does not return until the sheet is closed, so the user's part is
    // queued first and runs inside the sheet's own event loop. The action is copied into the
    // timer, and the frame as context drops the timer if the frame goes first.
    QTimer::singleShot(0, frame.get(), [action] {
      CPropDlg* sheet = nullptr;
      // Polls while events run, since the timer may fire before the sheet is visible. On a timeout
      // the macro returns from the lambda and the action is not run.
      QTRY_VERIFY((sheet = OpenSheet()) != nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
      action(*sheet);
      // The sheet is looked up again because the action may have closed it with OK, after which
      // the old pointer must not be used. One that is still open is cancelled, which lets the
      // modal call return.
      if ((sheet = OpenSheet())) sheet->reject();
    });
    return Dlg_InvokePropertiesDialog(g, page, 0, nullptr);
  }
  static std::vector<QString> Titles(const CPropDlg& sheet) {
    std::vector<QString> titles;
    for (int i = 0; i < sheet.GetPageCount(); ++i) titles.push_back(sheet.GetPage(i)->Title());
    return titles;
  }
  // Looks on the active page alone, so a test has to choose the tab first. The result is null both
  // when the page has no control with this id and when the control is of another type.
  template <class T>
  static T* Control(const CPropDlg& sheet, int32_t id) {
    return dynamic_cast<T*>(sheet.GetActivePage()->controlById(id));
  }
  // Goes through the tab bar as a user would. The assertion ends this helper and not the calling
  // test, which carries on after the recorded failure.
  static void ClickTab(CPropDlg& sheet, int index) {
    QTabBar* bar = sheet.TabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(sheet.GetActiveIndex(), index);
  }
  // Tests make this the last step of their action, because it can close the sheet.
  static void PressOK(CPropDlg& sheet) { QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton); }
  // A click on the sketch at the point, as the user makes it while the sheet is open.
  void ClickSketch(int x, int y) {
    // The point goes from sketch to device coordinates and then from the viewport to the view. The
    // events are sent to the window and not to the widget, so they pass through the application's
    // normal delivery while the modal sheet is open.
    const Win_Point p = view->SketchToDevicePoint(MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)));
    const QPoint at = view->viewport()->mapTo(view.get(), QPoint(p.x, p.y));
    QTest::mouseMove(view->windowHandle(), at);
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
  }
  static int32_t PrecisionOf(GObj g) { return Value_Data(g)->precision; }
  // With DRAFTON_SCREENSHOT set, the sheet's picture is saved there (the name's suffix
  // before its extension) to be looked at.
  static void Snapshot(CPropDlg& sheet, const QString& suffix) {
    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    if (!path) return;
    QString name = QString::fromLocal8Bit(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // With "-label", "out/sheet.png" becomes "out/sheet-label.png". A name without a dot gives -1
    // above and gets the suffix at its end.
    name.insert(dot < 0 ? name.size() : dot, suffix);
    sheet.grab().save(name);
  }

  std::unique_ptr<CMainFrame> frame;
  QWidget* previousMain = nullptr;
  std::unique_ptr<ViewDocument> document;
  // Declared after the document it looks at, so that it is destroyed before it even without the
  // resets in TearDown.
  std::unique_ptr<CFGXView> view;
  Win_DialogMaker previousMaker;
};

// Edits two pages of the length, moves the sheet to the segment by a click and presses OK there.
// The length's new label and precision must both survive although its own sheet was not confirmed.
TEST_F(PropDlgTest, ALengthIsRenamedAndGivenAPrecisionThenTheSegmentIsClickedAndOK) {
  // A known start for the list on the Value page: precision 1 is shown as "tenths".
  Value_Data(length)->precision = 1;
  // A picture to look at shows the notation in the program's own fonts.
  Port_MFSBackend* measuring = std::getenv("DRAFTON_SCREENSHOT") ? Port_SetMFSBackend(nullptr) : nullptr;
  QString segmentTitle;
  std::vector<QString> segmentPages;
  const int32_t confirmed = Open(length, kPropertySheet_Object, [&](CPropDlg& sheet) {
    EXPECT_EQ(Titles(sheet), (std::vector<QString>{QStringLiteral("Object"), QStringLiteral("Label"), QStringLiteral("Value")}));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Properties of ") + NameOf(length));
    auto* object = dynamic_cast<PropObjectPage*>(sheet.GetPage(0));
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->Description()->Tree(), kNullMemRef) << "the description shows the construction";
    Snapshot(sheet, QStringLiteral("-object"));
    ClickTab(sheet, 1);
    auto* edit = Control<QLineEdit>(sheet, kPropID_LabelText);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("side"));
    Snapshot(sheet, QStringLiteral("-label"));
    ClickTab(sheet, 2);
    EXPECT_TRUE(Control<QWidget>(sheet, kPropID_ParamGroup)->isHidden()) << "a length is no parameter";
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_DisplayLabel)->isChecked()) << "the label names it now";
    auto* precision = Control<QComboBox>(sheet, kPropID_Precision);
    ASSERT_NE(precision, nullptr);
    EXPECT_EQ(precision->count(), 6);
    EXPECT_EQ(precision->currentText(), QStringLiteral("tenths"));
    // Two steps down from tenths (1) pass 2 and stop at thousandths (3), the number PrecisionOf
    // must return at the end.
    QTest::keyClick(precision, Qt::Key_Down);
    QTest::keyClick(precision, Qt::Key_Down);
    EXPECT_EQ(precision->currentText(), QStringLiteral("thousandths"));
    Snapshot(sheet, QStringLiteral("-value"));
    // The precision has been changed on the page but OK has not been pressed, so this click is
    // what makes the sheet save the page before it turns to the segment.
    ClickSketch(100, 60);
    EXPECT_EQ(sheet.Target(), ab) << "the sheet follows the click";
    // Title and pages are copied out here because they are checked after OK has closed the sheet.
    segmentTitle = sheet.windowTitle();
    segmentPages = Titles(sheet);
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "without Shift the Object page shows";
    PressOK(sheet);
  });
  if (measuring) Port_SetMFSBackend(measuring);
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(segmentTitle, QStringLiteral("Properties of ") + NameOf(ab));
  EXPECT_EQ(segmentPages, (std::vector<QString>{QStringLiteral("Object"), QStringLiteral("Label")}));
  EXPECT_EQ(LabelOf(length), u"side");
  EXPECT_EQ(PrecisionOf(length), 3) << "the page on view was saved before the sheet switched";
}

// The segment has Object and Label pages but no Value page. Opened at Label, the sheet stays at
// index 1 after the click; opened at Value, it has no such page to stay at and falls back to index
// 0.
TEST_F(PropDlgTest, AShiftClickKeepsThePageTheNewObjectHasElseShowsObject) {
  struct Case {
    int32_t openAt;
    int expectedIndex;
  };
  for (const Case& c : {Case{kPropertySheet_Label, 1}, Case{kPropertySheet_Value, 0}}) {
    // The synthetic click carries no modifier keys, so the override is what makes Shift count as
    // held.
    Win_SetShiftKeyDownOverride(1);
    // No page has index -1, so the check below also fails when the action was not run.
    int index = -1;
    Open(length, c.openAt, [&](CPropDlg& sheet) {
      ClickSketch(100, 60);
      EXPECT_EQ(sheet.Target(), ab);
      index = sheet.GetActiveIndex();
    });
    EXPECT_EQ(index, c.expectedIndex) << "opened at sheet " << c.openAt;
  }
}

// Presses OK on the Value page of one length, then opens a second length of the same segment and a
// point, both at the remembered page.
TEST_F(PropDlgTest, TheNextSheetOpensAtTheLastExchangedPageWhenTheObjectHasIt) {
  const GObj other = Build(LengthM_C, {ab});
  Open(length, kPropertySheet_Object, [&](CPropDlg& sheet) {
    ClickTab(sheet, 2);
    PressOK(sheet);
  });
  EXPECT_EQ(DlgProp_LastSheetUsed(), kPropertySheet_Value);
  int index = -1;
  Open(other, DlgProp_LastSheetUsed(), [&](CPropDlg& sheet) { index = sheet.GetActiveIndex(); });
  EXPECT_EQ(index, 2);
  // The index is still 2 from the sheet before, so 0 can only have been read from the point's own
  // sheet.
  Open(a, DlgProp_LastSheetUsed(), [&](CPropDlg& sheet) { index = sheet.GetActiveIndex(); });
  EXPECT_EQ(index, 0) << "a point has no Value page";
}

TEST_F(PropDlgTest, AParentChosenFromTheMenuRebuildsTheSheetForIt) {
  std::vector<QString> items;
  std::vector<bool> flashed;
  // Reads the appearance bit that marks a flashing object, so the test can follow the highlight
  // without looking at pixels.
  const auto Targeted = [](GObj g) { return (GObj_Deref(g)->appearance & kGObjAppearance_Targeted) != 0; };
  // Takes the place of showing the menu: it records the entries, plays the user's hovering and
  // returns the chosen action, or null for no choice.
  Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
    items.clear();
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) items.push_back(action->text());
    // Index 0 is the menu's title and index 1 a separator, so the first parent is at 2. For a
    // shorter menu value() gives null instead of reading past the end.
    QAction* first = menu->actions().value(2);
    if (!first) return nullptr;
    first->hover();
    flashed.push_back(Targeted(a));
    menu->actions().value(0)->hover();
    flashed.push_back(Targeted(a));
    // The parent is highlighted once more before it is chosen, so the flash is on when the menu
    // closes. The later check that it is off then proves that closing the menu ended it.
    first->hover();
    return first;
  });
  Open(ab, kPropertySheet_Label, [&](CPropDlg& sheet) {
    ClickTab(sheet, 0);
    // This pointer is used again after the sheet has turned to the parent, so the test also relies
    // on the Object page being kept and refreshed, not replaced.
    auto* page = dynamic_cast<PropObjectPage*>(sheet.GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ParentsButton()->text(), QStringLiteral("Parents"));
    EXPECT_TRUE(page->ParentsButton()->isEnabled());
    QTest::mouseClick(page->ParentsButton(), Qt::LeftButton);
    EXPECT_EQ(items, (std::vector<QString>{QStringLiteral("Parents"), NameOf(a), NameOf(b)}));
    EXPECT_EQ(flashed, (std::vector<bool>{true, false})) << "the highlighted parent flashes, the title ends it";
    EXPECT_FALSE(Targeted(a)) << "the flash ends with the menu";
    EXPECT_EQ(sheet.Target(), a);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Properties of ") + NameOf(a));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(page->ParentsButton()->text(), QStringLiteral("No Parents"));
    EXPECT_FALSE(page->ParentsButton()->isEnabled());
    EXPECT_EQ(page->ChildrenButton()->text(), QStringLiteral("Children"));
    // Emptied so that a handler call caused by the next click would show up as new entries.
    items.clear();
    QTest::mouseClick(page->ParentsButton(), Qt::LeftButton);
    EXPECT_TRUE(items.empty()) << "a disabled button drops no menu";
  });
}

TEST_F(PropDlgTest, ADescriptionLinkSwitchesTheSheetAndALinkWithoutAnObjectDoesNothing) {
  Open(length, kPropertySheet_Object, [&](CPropDlg& sheet) {
    auto* page = dynamic_cast<PropObjectPage*>(sheet.GetPage(0));
    ASSERT_NE(page, nullptr);
    // Value-initialised, so the link names no object; neither it nor a null link may change the
    // sheet's target or its three pages.
    HyperMFSLink none{};
    page->ActOnLink(&none);
    page->ActOnLink(nullptr);
    EXPECT_EQ(sheet.Target(), length);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    // The description keeps its links in a chain. The walk stops at the one for the segment, or at
    // null when there is none, which the assertion then reports.
    HyperMFSLink* link = page->Description()->Links();
    while (link && DescriptionLink_GObj(link) != ab) link = link->next;
    ASSERT_NE(link, nullptr) << "the length's description links its segment";
    page->ActOnLink(link);
    EXPECT_EQ(sheet.Target(), ab);
    EXPECT_EQ(sheet.GetPageCount(), 2);
  });
}

// The sheet fits the page on view: the Label page's three controls do not sit over an empty
// page as tall as the Object page's, and the Object page gets its height back.
// A point's sheet, and a length's, whose Value page hides the parameter group under its
// other controls.
TEST_F(PropDlgTest, TheSheetFitsEachPageItShows) {
  for (const GObj target : {a, length}) {
    Open(target, kPropertySheet_Object, [&](CPropDlg& sheet) {
      // Lets pending layout work finish before a height is read; the same is done after each page
      // change below.
      QCoreApplication::processEvents();
      // The reference for the whole round: the Label page must make the sheet lower than this, and
      // the return to page 0 must give exactly this height again.
      const int objectHeight = sheet.height();
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        ASSERT_TRUE(sheet.SetActivePage(i));
        QCoreApplication::processEvents();
        // Names the object and the page in a failure, since the same checks run for several pages
        // of two objects.
        const std::string title = sheet.windowTitle().toStdString() + ", " + sheet.GetPage(i)->Title().toStdString();
        EXPECT_THAT(Test_LayoutFaults(&sheet), ::testing::IsEmpty()) << title;
        EXPECT_THAT(Test_EmptyBands(sheet.GetPage(i)), ::testing::IsEmpty()) << title;
        if (sheet.GetPage(i)->PageKind() == kPropertySheet_Label) {
          EXPECT_LT(sheet.height(), objectHeight);
        }
      }
      ASSERT_TRUE(sheet.SetActivePage(0));
      QCoreApplication::processEvents();
      EXPECT_EQ(sheet.height(), objectHeight);
    });
  }
}

TEST_F(PropDlgTest, SymbolNamesInTheLabelExpandAsTypedAndReachTheCore) {
  struct Case {
    QString typed;
    std::u16string shown;
  };
  // A known name in braces becomes one character, here U+03B1. An unknown name and a brace that is
  // not closed yet must stay exactly as typed, or the user could not finish typing a name.
  for (const Case& c : {Case{QStringLiteral("{alpha}"), u"\u03B1"}, Case{QStringLiteral("a{nosuch}"), u"a{nosuch}"}, Case{QStringLiteral("{"), u"{"}}) {
    std::u16string live;
    Open(a, kPropertySheet_Label, [&](CPropDlg& sheet) {
      auto* edit = Control<QLineEdit>(sheet, kPropID_LabelText);
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
      EXPECT_EQ(edit->text().toStdU16String(), c.shown);
      // Read from the dialog's record before OK, which shows that typing alone carries the
      // expanded text to the core.
      live = sheet.Record()->sheets[kPropertySheet_Label][kPropLabel_Text].value.buffer;
      PressOK(sheet);
    });
    EXPECT_EQ(live, c.shown) << "the core has the label before OK";
    EXPECT_EQ(LabelOf(a), c.shown);
  }
}

TEST_F(PropDlgTest, ACustomNameShowsNoDisplayWithButtonAndSurvivesOK) {
  // A custom name is the fourth mode and has no button of its own, so the page must open with all
  // three radio buttons unchecked.
  ResetAppearance(length, kNameOrigin_Custom, MFS_NewTextNodeA("Side", 4, kNullMemRef));
  Open(length, kPropertySheet_Value, [&](CPropDlg& sheet) {
    ASSERT_EQ(sheet.GetActiveIndex(), 2);
    for (const int32_t id : {kPropID_DisplayOriginal, kPropID_DisplayNoName, kPropID_DisplayLabel})
      EXPECT_FALSE(Control<QRadioButton>(sheet, id)->isChecked()) << id;
    // OK without a choice must leave the origin alone: the absence of a checked button must not be
    // stored as one of the three modes.
    PressOK(sheet);
  });
  EXPECT_EQ(nameOrigin(length), kNameOrigin_Custom);
  Open(length, kPropertySheet_Value, [&](CPropDlg& sheet) {
    auto* noName = Control<QRadioButton>(sheet, kPropID_DisplayNoName);
    QTest::mouseClick(noName, Qt::LeftButton, {}, QPoint(6, noName->height() / 2));  // on its circle
    EXPECT_TRUE(noName->isChecked());
    EXPECT_EQ(sheet.Record()->sheets[kPropertySheet_Value][kPropValue_DisplayWith].value.index, kDisplayWith_NoName);
    PressOK(sheet);
  });
  EXPECT_EQ(nameOrigin(length), kNameOrigin_None);
}

// Pages of the kinds that come later, made by stand-in makers: the order of the build and
// the page a first sheet opens at.
constexpr std::array<Win_TemplateControl, 0> kNoControls{};
// These templates have no controls; their titles are what the test reads back from the tabs.
constexpr Win_DialogTemplate kScroll{186, u"Scroll", 100, 40, kNoControls};
constexpr Win_DialogTemplate kLink{187, u"Link", 100, 40, kNoControls};
constexpr Win_DialogTemplate kPresentation{252, u"Presentation", 100, 40, kNoControls};

TEST_F(PropDlgTest, PresentationComesBeforeScrollAndLinkAndAnAbsentFirstSheetOpensObject) {
  // Listed as Scroll, Link, Presentation, while the tabs are expected as Presentation, Scroll,
  // Link. The order of registering therefore cannot be what orders the pages.
  const std::array<std::pair<int32_t, PropPageMaker>, 3> makers = {{
      {kPropertySheet_ScrollButton, [](DlgControl*, GObj) -> FGXPropPage* { return new FGXPropPage(kScroll); }},
      {kPropertySheet_LinkButton, [](DlgControl*, GObj) -> FGXPropPage* { return new FGXPropPage(kLink); }},
      {kPropertySheet_Presentation,
       [](DlgControl*, GObj) -> FGXPropPage* { return new FGXPropPage(kPresentation); }},
  }};
  std::array<PropPageMaker, 3> previous{};
  // Each call returns the maker it replaces, kept at the same index for the loop at the end that
  // puts them back.
  for (size_t i = 0; i < makers.size(); ++i) previous[i] = PropDlg_RegisterPageMaker(makers[i].first, makers[i].second);
  std::array<DialogControl, 8> object{};
  object[kPropObject_Target].value.handle = a;
  object[kPropObject_Parents].type = object[kPropObject_Children].type = kDlgControl_PageOwned;
  std::array<DialogControl, 7> other{};
  DialogSheetTable table{};
  // The table starts with null entries, and a sheet without an entry gets no page. Four entries
  // are filled, so four tabs are expected.
  table.sheets[kPropertySheet_Object] = object.data();
  for (const int32_t sheet : {kPropertySheet_ScrollButton, kPropertySheet_LinkButton, kPropertySheet_Presentation})
    table.sheets[sheet] = other.data();
  struct Case {
    int32_t first;
    int active;
  };
  // Link is the fourth tab, index 3. The table has no Value entry, so asking for it must open
  // Object at index 0.
  for (const Case& c : {Case{kPropertySheet_LinkButton, 3}, Case{kPropertySheet_Value, 0}}) {
    table.firstSheet = c.first;
    CPropDlg sheet(&table, false, {});
    EXPECT_EQ(Titles(sheet),
              (std::vector<QString>{QStringLiteral("Object"), QStringLiteral("Presentation"), QStringLiteral("Scroll"), QStringLiteral("Link")}));
    QTimer::singleShot(0, &sheet, [&sheet] {
      QTRY_VERIFY(sheet.isVisible());
      sheet.reject();
    });
    int active = -1;
    // The index is taken as the dialog finishes, after the sheet has chosen its first page in
    // DoModal.
    QObject::connect(&sheet, &QDialog::finished, [&] { active = sheet.GetActiveIndex(); });
    sheet.DoModal();
    EXPECT_EQ(active, c.active) << "first sheet " << c.first;
  }
  for (size_t i = 0; i < makers.size(); ++i) PropDlg_RegisterPageMaker(makers[i].first, previous[i]);
}

TEST_F(PropDlgTest, TheTitleGivesWayToTheLabelAndThenToTheLabelAlonePast45Characters) {
  const QString prefix = QStringLiteral("Properties of ");
  // The prefix has 14 characters. If the name adds 6 around the label, 45 - 14 - 6 leaves a label
  // of 25, the longest with which the full name still fits.
  const int nameRoom = 45 - static_cast<int>(prefix.size()) - static_cast<int>(NameOf(a).size() - LabelOf(a).size());
  struct Case {
    int labelLength;
    int form;  // 0 name, 1 label, 2 label alone
  };
  // Each pair stands on both sides of a limit. One character past nameRoom the full name would
  // make 46, so the label replaces it. A label of 31 makes 14 + 31 = 45 and keeps the prefix; one
  // of 32 would make 46 and stands alone.
  for (const Case& c : {Case{nameRoom, 0}, Case{nameRoom + 1, 1}, Case{45 - 14, 1}, Case{45 - 13, 2}}) {
    const std::u16string label(static_cast<size_t>(c.labelLength), u'q');
    Label_SetUserLabelString(a, label.c_str(), 0);
    const QString expected = c.form == 0   ? prefix + NameOf(a)
                             : c.form == 1 ? prefix + QString::fromStdU16String(label)
                                           : QString::fromStdU16String(label);
    EXPECT_EQ(PropDlg_MakeTitle(a), expected) << "label of " << c.labelLength;
    if (c.form == 0) {
      EXPECT_EQ(expected.size(), 45);
    }
  }
}

}  // namespace

namespace {

// The parameter group that stays hidden for a length must be visible here. The typed 4.5 replaces
// 2 and is read back as the same number for all three genera, whatever unit stands beside the
// field.
TEST_F(PropDlgTest, AParametersValuePageShowsItsValueWithItsUnitAndTakesATypedOne) {
  struct Case {
    int32_t genus;
    QString unit;
  };
  for (const Case& c : {Case{ScalarParameter_Genus, QString()}, Case{AngleParameter_Genus, QStringLiteral("degrees")},
                        Case{DistanceParameter_Genus, QStringLiteral("cm")}}) {
    const GObj parameter = TestParameter(c.genus, 2.0);
    ASSERT_NE(parameter, kNullMemRef);
    Open(parameter, kPropertySheet_Value, [&](CPropDlg& sheet) {
      auto* page = dynamic_cast<PropMeasurePage*>(sheet.GetActivePage());
      ASSERT_NE(page, nullptr);
      for (const int32_t id : {kPropID_ParamGroup, kPropID_ParamCaption, kPropID_ParamValue, kPropID_ParamUnit,
                               kPropID_ParamEditBox})
        EXPECT_FALSE(page->controlById(id)->isHidden()) << id;
      EXPECT_EQ(Control<QLabel>(sheet, kPropID_ParamUnit)->text(), c.unit);
      SmartEdit* edit = page->ValueEdit();
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("4.5"));
      PressOK(sheet);
    });
    EXPECT_NEAR(Param_GetValue(parameter), 4.5, 1e-9) << "genus " << c.genus;
  }
}

}  // namespace
