// The action-button and Animate pages of the object properties sheet through their real
// widgets: the enable rules of the Hide/Show and Move pages, the Presentation page showing
// only its present mode's controls, the Link page's menus (pages shown as the user moves
// through them, a missing page, buttons highlighted on their page, literal ampersands), and
// the Animate page following the core for each root (sentences, the growing "Change Value"
// group, values applied as they are typed, the flash of the selected root).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/expression_fixture.h"
#include "calc/parameter.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/properties_pages.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/anim_button.h"
#include "port/front_end/front_end_app.h"
#include "port/text/port_mfs_backend.h"
#include "port/system/port_seams.h"
#include "porvane/geometry/packed_real.h"
#include "shell/views/fgx_view.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/views/main_frame.h"
#include "shell/controls/menu_button.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/sheets/properties_page_animation.h"
#include "shell/sheets/properties_pages_buttons.h"
#include "shell/controls/smart_edit.h"
#include "support/layout_faults.h"
#include "support/view_document.h"

namespace {

using expression_fixture::ExpressionFixture;

// Puts a real main frame and a view of the expression fixture's sketch on screen, then lets a test
// play the user on a modal properties sheet. A test builds a button with Button, passes its action
// to Open, and works the active page through Control, Shown, Enabled and Click. Open returns after
// the sheet has closed, so what the sheet wrote to the button is checked after it. Globals changed
// in SetUp are saved there and put back in TearDown.
class PropButtonPagesTest : public ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    Sketch_RegisterFrontmost();
    gFrontmostSketch = sketch;
    frame = std::make_unique<CMainFrame>();
    frame->setGeometry(50, 50, 700, 500);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Saved before it is replaced, so that TearDown can restore it.
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(frame.get());
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    view->setGeometry(100, 150, 260, 170);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
    // Registering null hands back the maker that was in place, which TearDown needs;
    // PropDlg_Register then installs the one these tests open their sheets with.
    previousMaker = Win_RegisterDialogMaker(kDialogKind_Properties, nullptr);
    PropDlg_Register();
  }
  // Undoes SetUp roughly backwards. The view goes before the document it was built on, and the
  // main window pointer is restored before the frame is destroyed, so it never points at a dead
  // window.
  void TearDown() override {
    Win_RegisterDialogMaker(kDialogKind_Properties, previousMaker);
    // The tests' menu handlers capture their locals by reference, so none may stay installed once
    // a test body has ended.
    Port_SetMenuExecHandler(nullptr);
    view.reset();
    document.reset();
    Win_SetMainWindow(previousMain);
    frame.reset();
    ExpressionFixture::TearDown();
  }

  // Builds an action button of the given type on the targets. A failed construction is recorded as
  // a test failure, but the null reference is still returned to the caller.
  GObj Button(int32_t type, std::initializer_list<GObj> targets) {
    const GObj button = Action_ConstructButton(type, TestThread(targets), kEmptyThread, 0, 0);
    EXPECT_NE(button, kNullMemRef);
    return button;
  }
  // Finds the sheet by searching the visible top-level windows, since the modal call gives the
  // test no pointer to it. The result is null when no sheet is showing.
  static CPropDlg* OpenSheet() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* sheet = dynamic_cast<CPropDlg*>(w); sheet && sheet->isVisible()) return sheet;
    return nullptr;
  }
  // Opens the object's sheet at the page; the action plays the user's part on the open sheet.
  int32_t Open(GObj g, int32_t page, const std::function<void(CPropDlg&)>& action) {
    // Queued before the modal call below, because that call does not return until the sheet
    // closes. The action is copied into the timer's function.
    QTimer::singleShot(0, frame.get(), [action] {
      CPropDlg* sheet = nullptr;
      QTRY_VERIFY((sheet = OpenSheet()) != nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
      action(*sheet);
      // The sheet is looked up again because the action may have closed it with OK. One still
      // open, as when an action only looks or stops at a failed assertion, is rejected here so
      // that the modal call can return.
      if ((sheet = OpenSheet())) sheet->reject();
    });
    return Dlg_InvokePropertiesDialog(g, page, 0, nullptr);
  }
  template <class T>
  static T* Control(const CPropDlg& sheet, int32_t id) {
    // Searches the active page alone, so ids of another page need ClickTab first. The result is
    // null if the control is of another type, which callers check where the type matters.
    return dynamic_cast<T*>(sheet.GetActivePage()->controlById(id));
  }
  // isHidden reads the control's own state, so the answer does not depend on whether its parents
  // are on screen, as isVisible would.
  static bool Shown(const CPropDlg& sheet, int32_t id) { return !sheet.GetActivePage()->controlById(id)->isHidden(); }
  static bool Enabled(const CPropDlg& sheet, int32_t id) { return sheet.GetActivePage()->controlById(id)->isEnabled(); }
  static void Click(const CPropDlg& sheet, int32_t id) {
    auto* button = Control<QAbstractButton>(sheet, id);
    ASSERT_NE(button, nullptr) << id;
    // Clicks 6 pixels from the left at mid height, where a radio button or check box has its
    // indicator. The centre of a wide control can lie beyond the end of its text, where a click
    // does nothing.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  // Changes page by a real click on the tab and checks that the page did change, so what follows
  // in the caller works on the page it means.
  static void ClickTab(CPropDlg& sheet, int index) {
    QTabBar* bar = sheet.TabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(sheet.GetActiveIndex(), index);
  }
  static void PressOK(CPropDlg& sheet) { QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton); }
  // The menu's texts in order, without separators. They are the raw action texts, so a literal
  // ampersand appears doubled.
  static std::vector<QString> Texts(const QMenu* menu) {
    std::vector<QString> texts;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) texts.push_back(action->text());
    return texts;
  }
  // The item of the text; a missing one fails the test and gives a stand-in to hover.
  static QAction* Item(QMenu* menu, const QString& text) {
    // Takes the first match. In a menu whose title repeats the current choice, asking for that
    // choice would therefore give the title.
    for (QAction* action : menu->actions())
      if (action->text() == text) return action;
    ADD_FAILURE() << "no item " << text.toStdString();
    // Static, so the returned pointer stays valid after the function ends.
    static QAction none;
    return &none;
  }
  // With DRAFTON_SCREENSHOT set, the sheet's picture is saved there (the suffix before the
  // extension) to be looked at.
  static void Snapshot(CPropDlg& sheet, const QString& suffix) {
    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    if (!path) return;
    QString name = QString::fromLocal8Bit(path);
    // The suffix goes before the last dot: "a.png" with "-move" gives "a-move.png". Without a dot
    // it is appended.
    const qsizetype dot = name.lastIndexOf(u'.');
    name.insert(dot < 0 ? name.size() : dot, suffix);
    sheet.grab().save(name);
  }
  // Every tab of the sheet as it stands: no text cut, no control over another.
  static void ExpectWholeLayout(CPropDlg& sheet, const std::string& what) {
    // Remembered so that the caller finds the sheet on the same page after the walk through the
    // tabs.
    const int active = sheet.GetActiveIndex();
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      ClickTab(sheet, i);
      EXPECT_THAT(Test_LayoutFaults(&sheet), ::testing::IsEmpty()) << what << ", " << sheet.GetPage(i)->Title().toStdString();
    }
    ClickTab(sheet, active);
  }

  std::unique_ptr<CMainFrame> frame;
  QWidget* previousMain = nullptr;
  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
  Win_DialogMaker previousMaker;
};

TEST_F(PropButtonPagesTest, SelectAfterShowingIsOfferedOnlyWhenTheButtonShowsObjects) {
  const GObj button = Button(kButton_Hide, {ab});
  Action_Data(button)->flags = 0;  // hides, not toggles
  Open(button, kPropertySheet_ShowHideButton, [&](CPropDlg& sheet) {
    ASSERT_NE(dynamic_cast<PropHideShowButtonPage*>(sheet.GetActivePage()), nullptr);
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_ShowHideHide)->isChecked());
    EXPECT_FALSE(Enabled(sheet, kPropID_SelectAfter)) << "hiding selects nothing";
    Snapshot(sheet, QStringLiteral("-hideshow"));
    Click(sheet, kPropID_ShowHideToggle);
    EXPECT_TRUE(Enabled(sheet, kPropID_SelectAfter));
    // Checked while toggling allows it. The next choice, hiding, disables the box, and showing
    // enables it again; it is not clicked a second time, so the flag expected at the end also
    // proves that the check survived being disabled.
    Click(sheet, kPropID_SelectAfter);
    Click(sheet, kPropID_ShowHideHide);
    EXPECT_FALSE(Enabled(sheet, kPropID_SelectAfter));
    Click(sheet, kPropID_ShowHideShow);
    EXPECT_TRUE(Enabled(sheet, kPropID_SelectAfter));
    Click(sheet, kPropID_Fade);
    PressOK(sheet);
  });
  const ActionKindData* d = Action_Data(button);
  // The sheet was opened on a Hide button; the last radio button chosen turned it into a Show
  // button.
  EXPECT_EQ(d->buttonType, kButton_Show);
  EXPECT_NE(d->flags & kButtonFlag_SelectAfterShowing, 0);
  EXPECT_NE(d->flags & kButtonFlag_Fade, 0);
}

TEST_F(PropButtonPagesTest, MoveSpeedsComeFromTheListAndTheDestinationChoiceStaysOpenAtEverySpeed) {
  const GObj button = Button(kButton_Move, {a, b});
  Open(button, kPropertySheet_MoveButton, [&](CPropDlg& sheet) {
    auto* speed = Control<QComboBox>(sheet, kPropID_MoveSpeed);
    ASSERT_NE(speed, nullptr);
    std::vector<QString> items;
    for (int i = 0; i < speed->count(); ++i) items.push_back(speed->itemText(i));
    EXPECT_EQ(items, (std::vector<QString>{"slow", "medium", "fast", "instant"}));
    Snapshot(sheet, QStringLiteral("-move"));
    speed->setFocus();
    // Steps down from whatever speed is current to index 3, the last item: starting at 1 takes two
    // key presses. Both destination choices are checked after each step.
    for (int i = speed->currentIndex(); i < 3; ++i) {
      QTest::keyClick(speed, Qt::Key_Down);
      EXPECT_TRUE(Enabled(sheet, kPropID_MoveFollow) && Enabled(sheet, kPropID_MoveInitial)) << speed->currentText().toStdString();
    }
    EXPECT_EQ(speed->currentText(), QStringLiteral("instant"));
    Click(sheet, kPropID_MoveInitial);
    PressOK(sheet);
  });
  // The whole flags value is compared, so no other bit may be set along with the speed. The
  // initial destination is held apart from it, as 1 in the parameter.
  EXPECT_EQ(Action_Data(button)->flags, kMoveSpeed_Instant);
  EXPECT_EQ(Action_Data(button)->param, 1);
}

TEST_F(PropButtonPagesTest, ScrollTakesTheCenterChoice) {
  const GObj button = Button(kButton_Scroll, {a});
  Open(button, kPropertySheet_ScrollButton, [&](CPropDlg& sheet) {
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_ScrollTopLeft)->isChecked());
    Snapshot(sheet, QStringLiteral("-scroll"));
    // The page's extent is its first unnamed control, the group box.
    auto* group = qobject_cast<QGroupBox*>(sheet.GetActivePage()->ExtentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Scroll Point To: "));
    Click(sheet, kPropID_ScrollCenter);
    PressOK(sheet);
  });
  // The sheet opened with the top left choice checked, so the 1 can only come from the click on
  // the center.
  EXPECT_EQ(Action_Data(button)->flags, 1);
}

TEST_F(PropButtonPagesTest, PresentationShowsOnlyTheControlsOfItsMode) {
  // Two targets give the presentation a mode to choose; the single-target button further down has
  // none.
  const GObj hide = Button(kButton_Hide, {a}), show = Button(kButton_Show, {b});
  const GObj present = Button(kButton_Presentation, {hide, show});
  Open(present, kPropertySheet_Presentation, [&](CPropDlg& sheet) {
    EXPECT_TRUE(Shown(sheet, kPropID_PresentStopGroup));
    EXPECT_FALSE(Shown(sheet, kPropID_PresentPauseGroup));
    EXPECT_FALSE(Shown(sheet, kPropID_PresentSeconds)) << "no elapsed time chosen";
    EXPECT_FALSE(Shown(sheet, kPropID_PresentSingle));
    EXPECT_TRUE(Shown(sheet, kPropID_PresentModeCaption));
    EXPECT_TRUE(Enabled(sheet, kPropID_PresentLastStops));
    Click(sheet, kPropID_PresentElapsed);
    EXPECT_TRUE(Shown(sheet, kPropID_PresentSeconds) && Shown(sheet, kPropID_PresentSecondsUnit));
    // The elapsed time is still the chosen stop rule at this point, yet its seconds must vanish
    // with the rest of the stop group when the mode changes.
    Click(sheet, kPropID_PresentInTurn);
    for (const int32_t id : {kPropID_PresentStopGroup, kPropID_PresentLastStops, kPropID_PresentElapsed,
                             kPropID_PresentSeconds})
      EXPECT_FALSE(Shown(sheet, id)) << id;
    for (const int32_t id : {kPropID_PresentPauseGroup, kPropID_PresentPause, kPropID_PresentPauseUnit})
      EXPECT_TRUE(Shown(sheet, id)) << id;
    Snapshot(sheet, QStringLiteral("-presentation"));
    auto* pause = Control<SmartEdit>(sheet, kPropID_PresentPause);
    ASSERT_NE(pause, nullptr);
    // With the old pause selected, the typed text replaces it.
    pause->selectAll();
    QTest::keyClicks(pause, QStringLiteral("2.5"));
    PressOK(sheet);
  });
  EXPECT_NE(Action_Data(present)->flags & kPresentFlag_Sequential, 0);
  // The parameter holds ten times the seconds shown, so the typed 2.5 is stored as 25.
  EXPECT_EQ(Action_Data(present)->param, 25);

  const GObj single = Button(kButton_Presentation, {hide});
  // This action never presses OK; Open rejects the sheet afterwards.
  Open(single, kPropertySheet_Presentation, [&](CPropDlg& sheet) {
    EXPECT_TRUE(Shown(sheet, kPropID_PresentSingle));
    EXPECT_FALSE(Enabled(sheet, kPropID_PresentLastStops));
    EXPECT_FALSE(Shown(sheet, kPropID_PresentTogether)) << "one action has no present mode";
    EXPECT_FALSE(Shown(sheet, kPropID_PresentModeCaption)) << "nor a caption for it";
    EXPECT_TRUE(Shown(sheet, kPropID_PresentStopGroup));
    Snapshot(sheet, QStringLiteral("-presentation-single"));
  });
}

TEST_F(PropButtonPagesTest, EachButtonsPagesShowEveryTextWholeAndNoControlCoversAnother) {
  const GObj hide = Button(kButton_Hide, {a}), show = Button(kButton_Show, {b});
  // Each case opens one button's sheet at a page and makes the listed clicks before the layout is
  // examined, so that controls hidden at first are measured too.
  const struct {
    const char* name;
    GObj button;
    int32_t page;
    std::vector<int32_t> clicks;  // choices that show other controls
  } cases[] = {
      {"hide", hide, kPropertySheet_ShowHideButton, {}},
      {"toggle", Button(kButton_Hide, {ab}), kPropertySheet_ShowHideButton, {kPropID_ShowHideToggle}},
      {"move", Button(kButton_Move, {a, b}), kPropertySheet_MoveButton, {}},
      {"scroll", Button(kButton_Scroll, {a}), kPropertySheet_ScrollButton, {}},
      {"presentation", Button(kButton_Presentation, {hide, show}), kPropertySheet_Presentation, {kPropID_PresentElapsed}},
      {"presentation in turn", Button(kButton_Presentation, {hide, show}), kPropertySheet_Presentation,
       {kPropID_PresentInTurn}},
      {"single presentation", Button(kButton_Presentation, {hide}), kPropertySheet_Presentation, {}},
  };
  for (const auto& c : cases) {
    // The layout checks run inside the queued action. Without this flag, a sheet that never opened
    // would check nothing and the case would pass.
    bool opened = false;
    Open(c.button, c.page, [&](CPropDlg& sheet) {
      opened = true;
      for (const int32_t id : c.clicks) Click(sheet, id);
      ExpectWholeLayout(sheet, c.name);
    });
    EXPECT_TRUE(opened) << c.name;
  }
}

TEST_F(PropButtonPagesTest, DoublingAmpersandsKeepsAtMost255Characters) {
  struct Case {
    QString text;
    QString doubled;
  };
  // 254 letters and two ampersands make 256 characters, and doubling would make 258. Cut to 255,
  // the result keeps the letters and a single ampersand, so the limit may split a doubled pair.
  const QString longText = QString(254, u'x') + QStringLiteral("&&");
  for (const Case& c : {Case{QStringLiteral("A&B"), QStringLiteral("A&&B")}, Case{QStringLiteral("&&"), QStringLiteral("&&&&")},
                        Case{QString(), QString()}, Case{longText, QString(254, u'x') + u'&'}}) {
    QLabel label(c.text);
    Dialog_DoubleAmpersands(&label);
    EXPECT_EQ(label.text(), c.doubled) << c.text.size();
  }
}

// ---------------------------------------------------------------------------------------
// Link page.

class PropLinkPageTest : public PropButtonPagesTest {
 protected:
  void SetUp() override {
    PropButtonPagesTest::SetUp();
    // The sketch of the button is the book's first page, on view.
    ASSERT_EQ(Book_AddComponent(book, sketch, kBookComponent_Page, nullptr), 0);
    book->activePage = sketch;
    gFrontmostBook = book;
    // The book now has three pages at indices 0, 1 and 2. Menus and PageNumber count from one, so
    // this page is "Page 2" at index 1.
    ASSERT_EQ(Book_NewComponent(book, &second, kBookComponent_Page, nullptr, 0), 0);
    ASSERT_EQ(Book_NewComponent(book, &third, kBookComponent_Page, nullptr, 0), 0);
    // A name with an ampersand, which must show in menus and captions as "R&&D" to be drawn
    // literally.
    Sketch_SetName(third, u"R&D");
    // Makes the second page current while the buttons are built, so that they belong to it and not
    // to the page of the link under test.
    const ActiveSketch on(second);
    const GObj p = PointAt(10, 10);
    // The first button offered for the second page, which makes it target number 1 in the button
    // menu.
    shown = Button(kButton_Show, {p});
    Label_SetUserLabelString(shown, u"Show & tell", 0);
    Button(kButton_LinkToURL, {});  // links are no targets
    hidden = Button(kButton_Hide, {p});
    Label_SetUserLabelString(hidden, u"Gone", 0);
    GObj_Deref(hidden)->hidden = 1;
  }
  void TearDown() override {
    // The fixture disposes of its sketch itself.
    book->activePage = nullptr;
    Book_RemoveComponent(book, sketch, kBookComponent_Page, 0);
    PropButtonPagesTest::TearDown();
  }
  // Makes a link to the page, or, for null, to 999, an id that none of the book's pages is
  // expected to have. The target is a page id and not a position, which is why the tests compare
  // it with pageID.
  GObj LinkTo(Sketch* page) {
    const GObj link = Button(kButton_LinkToPage, {});
    Action_Data(link)->buttonType = kButton_LinkToPage;  // a button without a target links to an address
    Action_Data(link)->target = static_cast<uint16_t>(page ? page->header.pageID : 999);
    return link;
  }
  static PropLinkButtonPage* Page(const CPropDlg& sheet) {
    return dynamic_cast<PropLinkButtonPage*>(sheet.GetActivePage());
  }
  // Reads the highlight bit straight from the object, so no repaint is needed to see it.
  static bool Lit(GObj g) { return (GObj_Deref(g)->appearance & kGObjAppearance_Targeted) != 0; }

  Sketch* second = nullptr;
  Sketch* third = nullptr;
  GObj shown = kNullMemRef, hidden = kNullMemRef;
};

TEST_F(PropLinkPageTest, TheMenusShowPagesAndButtonsAsTheUserMovesThroughThem) {
  const GObj link = LinkTo(second);
  // Declared outside the action because the menu handlers fill these while a menu is nested inside
  // the sheet. The -1 is no valid page index, so a handler that never ran would be noticed.
  std::vector<QString> items;
  std::vector<int32_t> activeWhileHovering;
  std::vector<std::pair<bool, bool>> litWhileHovering;
  int32_t activeOpening = -1;
  Open(link, kPropertySheet_LinkButton, [&](CPropDlg& sheet) {
    PropLinkButtonPage* page = Page(sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_LinkPage)->isChecked());
    EXPECT_FALSE(Shown(sheet, kPropID_LinkOnePage));
    EXPECT_EQ(page->PageMenuButton()->text(), QStringLiteral("Page 2"));
    EXPECT_FALSE(Enabled(sheet, kPropID_LinkURLText));
    Snapshot(sheet, QStringLiteral("-link"));
    ExpectWholeLayout(sheet, "link");

    // The page menu: moving through it shows each page; closing it without a choice returns.
    Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
      items = Texts(menu);
      activeOpening = Book_GetActivePageIndex(book);
      for (const QString& text : {QStringLiteral("R&&D"), QStringLiteral("Page 2")}) {
        // Hovering fires the same signal as moving the mouse onto the item, which is what makes
        // the sheet show that page.
        Item(menu, text)->hover();
        activeWhileHovering.push_back(Book_GetActivePageIndex(book));
      }
      // Null stands for a menu closed without a choice.
      return nullptr;
    });
    QTest::mouseClick(page->PageMenuButton(), Qt::LeftButton);
    EXPECT_EQ(items, (std::vector<QString>{"Page 2", "R&&D"})) << "the button's own page is not offered";
    EXPECT_EQ(activeOpening, 1) << "the menu opens over the chosen page";
    // R&D is the third page and is hovered first, giving index 2; "Page 2" then gives 1.
    EXPECT_EQ(activeWhileHovering, (std::vector<int32_t>{2, 1}));
    // Back on the link's own page, although the menu had led the document through two others.
    EXPECT_EQ(Book_GetActivePageIndex(book), 0);

    // The button menu: the target page's non-link buttons by label; a hidden one is not lit.
    Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
      items = Texts(menu);
      activeOpening = Book_GetActivePageIndex(book);
      for (const QString& text : {QStringLiteral("Show && tell"), QStringLiteral("Gone")}) {
        Item(menu, text)->hover();
        litWhileHovering.emplace_back(Lit(shown), Lit(hidden));
      }
      return Item(menu, QStringLiteral("Show && tell"));
    });
    QTest::mouseClick(page->ButtonMenuButton(), Qt::LeftButton);
    EXPECT_EQ(items, (std::vector<QString>{"(None)", "Show && tell", "Gone"}));
    EXPECT_EQ(activeOpening, 1);
    // Over "Show && tell" that button alone is lit. Over "Gone" neither is: the first has lost its
    // highlight, and the hidden one does not get it.
    EXPECT_EQ(litWhileHovering, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));
    EXPECT_FALSE(Lit(shown)) << "the highlight ends with the menu";
    EXPECT_EQ(Book_GetActivePageIndex(book), 0);
    // The current sketch has to come back as well as the active page, since the menu worked on
    // another one.
    EXPECT_EQ(gSketch, sketch);
    // Position 0 is "(None)", so the first real button is 1.
    EXPECT_EQ(page->TargetButton(), 1);
    EXPECT_EQ(page->ButtonMenuButton()->text(), QStringLiteral("Show && tell")) << "the ampersand shows";

    // Another page resets the button.
    Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) { return Item(menu, QStringLiteral("R&&D")); });
    QTest::mouseClick(page->PageMenuButton(), Qt::LeftButton);
    EXPECT_EQ(page->PageNumber(), 3);
    EXPECT_EQ(page->PageMenuButton()->text(), QStringLiteral("R&&D"));
    EXPECT_EQ(page->ButtonMenuButton()->text(), QStringLiteral("(None)"));
    EXPECT_EQ(Book_GetActivePageIndex(book), 0);
    PressOK(sheet);
  });
  // The page is stored by its id, and the parameter is 0 because changing the page dropped the
  // button chosen before.
  EXPECT_EQ(Action_Data(link)->target, static_cast<uint16_t>(third->header.pageID));
  EXPECT_EQ(Action_Data(link)->param, 0);
}

TEST_F(PropLinkPageTest, ADeletedPageShowsMissingAndTheDocumentStaysWhereItIs) {
  const GObj link = LinkTo(nullptr);
  std::vector<QString> items;
  // Starts as true, the opposite of what is expected, so a handler that never ran would fail the
  // test.
  bool missingEnabled = true;
  int32_t activeOpening = -1;
  Open(link, kPropertySheet_LinkButton, [&](CPropDlg& sheet) {
    PropLinkButtonPage* page = Page(sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageMenuButton()->text(), QStringLiteral("(Missing)"));
    Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
      items = Texts(menu);
      missingEnabled = menu->actions().front()->isEnabled();
      activeOpening = Book_GetActivePageIndex(book);
      return Item(menu, QStringLiteral("Page 2"));
    });
    QTest::mouseClick(page->PageMenuButton(), Qt::LeftButton);
    // The missing page gets an entry of its own at the top, disabled, so it can be seen but not
    // chosen again.
    EXPECT_EQ(items, (std::vector<QString>{"(Missing)", "Page 2", "R&&D"}));
    EXPECT_FALSE(missingEnabled);
    // With no page to show for the target, the document stays on the link's own page while the
    // menu is open.
    EXPECT_EQ(activeOpening, 0);
    EXPECT_EQ(page->PageMenuButton()->text(), QStringLiteral("Page 2"));
    PressOK(sheet);
  });
  EXPECT_EQ(Action_Data(link)->target, static_cast<uint16_t>(second->header.pageID));
}

TEST_F(PropLinkPageTest, AOnePageDocumentOffersOnlyTheAddressAndTypingItChoosesIt) {
  // Takes away both extra pages, leaving the link's own page as the only one; there is then no
  // other page to offer.
  Book_RemoveComponent(book, third, kBookComponent_Page, 1);
  Book_RemoveComponent(book, second, kBookComponent_Page, 1);
  ASSERT_EQ(Book_NumSketches(book), 1);
  const GObj link = LinkTo(sketch);
  Open(link, kPropertySheet_LinkButton, [&](CPropDlg& sheet) {
    for (const int32_t id : {kPropID_LinkPageMenu, kPropID_LinkButtonMenu, kPropID_LinkButtonCaption})
      EXPECT_FALSE(Shown(sheet, id)) << id;
    EXPECT_TRUE(Shown(sheet, kPropID_LinkOnePage));
    Snapshot(sheet, QStringLiteral("-link-one-page"));
    // The page choice is disabled but still checked. Filling in the address field while loading
    // must not count as the user typing there, which would have moved the choice to the address.
    EXPECT_FALSE(Enabled(sheet, kPropID_LinkPage));
    EXPECT_TRUE(Control<QRadioButton>(sheet, kPropID_LinkPage)->isChecked()) << "loading the address chose nothing";
    ExpectWholeLayout(sheet, "one-page link");
    Click(sheet, kPropID_LinkURL);
    auto* url = Control<QLineEdit>(sheet, kPropID_LinkURLText);
    ASSERT_TRUE(url->isEnabled());
    url->selectAll();
    QTest::keyClicks(url, QStringLiteral("https://example.org/a&b"));
    PressOK(sheet);
  });
  EXPECT_EQ(Action_Data(link)->buttonType, kButton_LinkToURL);
  ASSERT_NE(Action_Data(link)->url, kNullMemRef);
  // The address is read as a zero-terminated UTF-16 string. Its ampersand is stored once, since
  // doubling concerns only text that is displayed.
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(Action_Data(link)->url)), u"https://example.org/a&b");
}

// ---------------------------------------------------------------------------------------
// Animate page.

class PropAnimationPageTest : public PropButtonPagesTest {
 protected:
  static PropAnimationPage* Page(const CPropDlg& sheet) {
    return dynamic_cast<PropAnimationPage*>(sheet.GetActivePage());
  }
  // Selects a root with a real click. The item's rectangle is in viewport coordinates, so the
  // click must go to the viewport and not to the list itself.
  static void ChooseRoot(const CPropDlg& sheet, int row) {
    auto* list = Control<QListWidget>(sheet, kAnimID_Roots);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(list->currentRow(), row);
  }
  // The options of all roots lie in one flat array, kRootOptionCells for each root, so a cell is
  // found at root times that size plus its offset. Numbers are kept packed in a cell and are
  // decoded here; flags are read as they are.
  static double Real(GObj button, int32_t root, int32_t cell) {
    return DecodeLongAsDouble_UTIL(Web_GetThreadCells(GObj_Deref(button)->data)[root * kRootOptionCells + cell]);
  }
  static WebCell Flags(GObj button, int32_t root) {
    return Web_GetThreadCells(GObj_Deref(button)->data)[root * kRootOptionCells + kRootCell_Flags];
  }
  // Whether the control lies whole inside the page area, clear of the sheet's buttons.
  static bool Fits(const CPropDlg& sheet, int32_t id) {
    const QWidget* group = Control<QWidget>(sheet, id);
    const QWidget* tabs = sheet.TabControl();
    // Both rectangles are first brought into the sheet's coordinates, because the control and the
    // tabs have different parents and their own positions could not be compared.
    return QRect(tabs->mapTo(&sheet, QPoint(0, 0)), tabs->size())
        .contains(QRect(group->mapTo(&sheet, QPoint(0, 0)), group->size()));
  }
  static bool Flashing(GObj g) { return (GObj_Deref(g)->appearance & kGObjAppearance_Targeted) != 0; }
};

TEST_F(PropAnimationPageTest, EachRootShowsItsSentenceAndAValueGrowsTheSheetForItsDomain) {
  const GObj middle = Build(Midpoint_C, {ab});
  const TestCoordSys axes = CoordSysAt(DPoint{200, 200}, 40, 40, 0);
  const GObj parameter = TestParameter(ScalarParameter_Genus, 2.0);
  // The order of the targets is the order of the rows: free point, midpoint, unit point,
  // parameter. The cases below depend on it.
  const GObj button = Button(kButton_Animate, {a, middle, axes.xUnit, parameter});
  // A picture to look at shows the notation in the program's own fonts.
  Port_MFSBackend* measuring = std::getenv("DRAFTON_SCREENSHOT") ? Port_SetMFSBackend(nullptr) : nullptr;
  Open(button, kPropertySheet_AnimateButton, [&](CPropDlg& sheet) {
    ASSERT_NE(Page(sheet), nullptr);
    auto* list = Control<QListWidget>(sheet, kAnimID_Roots);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(Flashing(a)) << "the selected root flashes";
    struct Case {
      int row;
      int32_t sentence;  // 0: none
      bool changeValue;
    };
    QCoreApplication::processEvents();  // the page has grown the sheet for its speed group
    // The size to compare with. Taken before the pending events were handled, it would miss the
    // growth for the speed group, and each later comparison would be off.
    const QSize small = sheet.size();

    // The parameter's row is followed by row 0 again, so the sheet has to shrink back as well as
    // grow.
    for (const Case& c : {Case{0, kAnimID_FreePoint, false}, Case{1, kAnimID_ByParents, false},
                          Case{2, kAnimID_UnitPoint, false}, Case{3, 0, true}, Case{0, kAnimID_FreePoint, false}}) {
      ChooseRoot(sheet, c.row);
      // One sentence at most may show. For the parameter the expected id is 0, which matches none
      // of the three, so all must be hidden.
      for (const int32_t id : {kAnimID_FreePoint, kAnimID_UnitPoint, kAnimID_ByParents})
        EXPECT_EQ(Shown(sheet, id), id == c.sentence) << "row " << c.row << " sentence " << id;
      if (c.sentence != 0) {
        EXPECT_TRUE(Fits(sheet, c.sentence)) << "the sentence shows on the page, row " << c.row;
        EXPECT_TRUE(Control<QWidget>(sheet, c.sentence)->isEnabled()) << "not greyed, row " << c.row;
      }
      EXPECT_EQ(Shown(sheet, kAnimID_ChangeValueGroup), c.changeValue) << c.row;
      EXPECT_EQ(Shown(sheet, kAnimID_Domain), c.changeValue) << c.row;
      // Compares two truth values, so this fails both when the sheet does not grow for the
      // parameter and when it grows for another root.
      EXPECT_EQ(sheet.height() > small.height(), c.changeValue) << "the sheet grows for the group, row " << c.row;
      EXPECT_THAT(Test_LayoutFaults(&sheet), ::testing::IsEmpty()) << "row " << c.row;
      if (c.changeValue) {
        EXPECT_TRUE(Fits(sheet, kAnimID_ChangeValueGroup));
        Snapshot(sheet, QStringLiteral("-animate"));
      }
    }
    EXPECT_EQ(sheet.size(), small);
    EXPECT_TRUE(Flashing(a));
    EXPECT_FALSE(Flashing(parameter)) << "the flash moved on";
  });
  // Puts back the backend that was swapped out for the picture. When none was swapped, or there
  // was none before, the pointer is null and nothing needs restoring.
  if (measuring) Port_SetMFSBackend(measuring);
}

TEST_F(PropAnimationPageTest, ChangesThroughTheWidgetsReachTheCoreAndLeavingTheFlashEnds) {
  const GObj parameter = TestParameter(ScalarParameter_Genus, 2.0);
  const GObj on = Build(OnPath_C, {ab}, {0.5});
  const GObj onCircle = Build(OnPath_C, {Build(Circle_C, {a, b})}, {0.25});
  // Row 0 is a value, row 1 a point on a segment and row 2 a point on a circle, and each kind
  // offers its own names for the directions.
  const GObj button = Button(kButton_Animate, {parameter, on, onCircle});
  std::vector<QString> directions;
  // The one handler below reads this when a menu opens, so the test sets it before each click
  // instead of installing a new handler.
  QString chosenMenuItem;
  Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
    directions = Texts(menu);
    return Item(menu, chosenMenuItem);
  });
  Open(button, kPropertySheet_AnimateButton, [&](CPropDlg& sheet) {
    PropAnimationPage* page = Page(sheet);
    ASSERT_NE(page, nullptr);
    auto* list = Control<QListWidget>(sheet, kAnimID_Roots);
    const QString firstSentence = list->item(0)->text();
    // The sheet grows once it shows.
    for (int i = 0; i < 50 && !Fits(sheet, kAnimID_ChangeValueGroup); ++i) QTest::qWait(10);
    EXPECT_TRUE(Fits(sheet, kAnimID_ChangeValueGroup)) << "opened on a value, the sheet grows for its group";

    // The value: discretely, by a typed step, over a typed domain.
    EXPECT_TRUE(Shown(sheet, kAnimID_UnitsPer));
    EXPECT_FALSE(Shown(sheet, kAnimID_UnitsEach));
    // Changing to discrete steps swaps the unit caption beside the amount: one is hidden and the
    // other shown.
    Click(sheet, kAnimID_Discretely);
    EXPECT_FALSE(Shown(sheet, kAnimID_UnitsPer));
    EXPECT_TRUE(Shown(sheet, kAnimID_UnitsEach));
    auto* by = Control<SmartEdit>(sheet, kAnimID_ByEdit);
    ASSERT_NE(by, nullptr);
    by->selectAll();
    QTest::keyClicks(by, QStringLiteral("0.25"));
    // Nothing has been confirmed yet, neither by Tab nor by OK, so the row can only have changed
    // from the keystrokes themselves.
    EXPECT_NE(list->item(0)->text(), firstSentence) << "the sentence follows the typing";
    EXPECT_EQ(by->text(), QStringLiteral("0.25")) << "the typed text stays as typed";
    auto* high = Control<SmartEdit>(sheet, kAnimID_DomainHigh);
    high->selectAll();
    QTest::keyClicks(high, QStringLiteral("7"));
    chosenMenuItem = QStringLiteral("decreasing");
    QTest::mouseClick(page->DirectionButton(), Qt::LeftButton);
    // The current direction appears twice, first as the title and then as a choice. The same
    // pattern holds for the two other kinds of root below.
    EXPECT_EQ(directions, (std::vector<QString>{"increasing", "increasing", "decreasing", "bidirectional", "random"}))
        << "the caption as title, then the directions of a value";
    EXPECT_EQ(page->DirectionButton()->text(), QStringLiteral("decreasing"));

    // The point on its segment: linear directions, and "other…" puts the caret in its speed.
    ChooseRoot(sheet, 1);
    chosenMenuItem = QStringLiteral("random");
    QTest::mouseClick(page->DirectionButton(), Qt::LeftButton);
    EXPECT_EQ(directions, (std::vector<QString>{"forward", "forward", "backward", "bidirectional", "random"}));
    chosenMenuItem = QStringLiteral("other…");
    QTest::mouseClick(page->SpeedButton(), Qt::LeftButton);
    auto* speed = Control<SmartEdit>(sheet, kAnimID_SpeedEdit);
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(Shown(sheet, kAnimID_SpeedEdit));
    EXPECT_TRUE(speed->hasFocus());
    // Everything is selected, so the typed 2 replaces the old speed without a Ctrl+A.
    EXPECT_EQ(speed->selectedText(), speed->text());
    QTest::keyClicks(speed, QStringLiteral("2"));
    EXPECT_EQ(page->SpeedButton()->text(), QStringLiteral("other…"));
    Snapshot(sheet, QStringLiteral("-animate-point"));

    // The point on its circle: circular directions; "Once Only" can be had but for
    // bidirectional motion, which shows it unchecked and fixed.
    ChooseRoot(sheet, 2);
    // Only a step on the way: the later choice of bidirectional replaces it, and that is what the
    // final check finds.
    chosenMenuItem = QStringLiteral("clockwise");
    QTest::mouseClick(page->DirectionButton(), Qt::LeftButton);
    EXPECT_EQ(directions,
              (std::vector<QString>{"counter-clockwise", "counter-clockwise", "clockwise", "bidirectional", "random"}));
    auto* once = Control<QAbstractButton>(sheet, kAnimID_Once);
    ASSERT_TRUE(once->isEnabled());
    // Checked on purpose before the change to bidirectional, so that the change has a check mark
    // to remove and not just a box to disable.
    Click(sheet, kAnimID_Once);
    EXPECT_TRUE(once->isChecked());
    chosenMenuItem = QStringLiteral("bidirectional");
    QTest::mouseClick(page->DirectionButton(), Qt::LeftButton);
    EXPECT_TRUE(Shown(sheet, kAnimID_Once));
    EXPECT_FALSE(once->isEnabled());
    EXPECT_FALSE(once->isChecked());
    // Back to the segment's point, so that the root flashing when the page is left is the one
    // tested next.
    ChooseRoot(sheet, 1);

    EXPECT_TRUE(Flashing(on));
    // OK is then pressed from another page, so the values checked below must have reached the
    // button without the Animate page being in front.
    ClickTab(sheet, 0);
    EXPECT_FALSE(Flashing(on)) << "leaving the page ends the flash";
    PressOK(sheet);
  });
  EXPECT_NE(Flags(button, 0) & kRootFlag_Discrete, 0u);
  // A value's step is stored as typed, 0.25, unlike the point's speed further down, where the
  // typed 2 is stored as 2 × 3 = 6.
  EXPECT_DOUBLE_EQ(Real(button, 0, kRootCell_Speed), 0.25);
  EXPECT_DOUBLE_EQ(Real(button, 0, kRootCell_High), 7.0);
  // The direction is a field of several bits inside the flags: the mask isolates it and the shift
  // brings it down to a plain number. "decreasing" for a value is stored under the same code as
  // backward.
  EXPECT_EQ(static_cast<int32_t>((Flags(button, 0) & kRootFlag_DirectionMask) >> kRootFlag_DirectionShift),
            kRootDirection_Backward);
  EXPECT_EQ(static_cast<int32_t>((Flags(button, 1) & kRootFlag_DirectionMask) >> kRootFlag_DirectionShift),
            kRootDirection_Random);
  // The custom speed mark and the direction share the same cell, so choosing "other…" after
  // "random" must have left the direction alone, as the check before this one shows.
  EXPECT_NE(Flags(button, 1) & kRootFlag_CustomSpeed, 0u);
  EXPECT_DOUBLE_EQ(Real(button, 1, kRootCell_Speed), 6.0) << "2 shown is 3 times that inside";
  EXPECT_EQ(static_cast<int32_t>((Flags(button, 2) & kRootFlag_DirectionMask) >> kRootFlag_DirectionShift),
            kRootDirection_Both);
  EXPECT_FALSE(Flashing(on));
}

}  // namespace
