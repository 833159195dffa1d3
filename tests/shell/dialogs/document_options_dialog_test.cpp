// The document options dialog driven through its real widgets: pages renamed, dragged,
// removed and copied from another open document, the controls that follow the book, and OK
// and Cancel through the core's command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "books/book.h"
#include "dialogs/dialog_commands.h"
#include "gobjdefs/action_kind.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/document_options.h"
#include "gobjdefs/genus_table.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/front_end/open_documents.h"
#include "port/system/port_seams.h"
#include "scripts/script_table.h"
#include "scripts/toolbox.h"
#include "select/selection.h"
#include "shell/dialogs/document_options_dialog.h"
#include "sketch/sketch.h"
#include "support/layout_faults.h"
#include "support/script_fixture.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Control numbers that Control, ListOf, Click and TextOf hand to Win_ControlById, so that the
// tests work on the dialog's real widgets. The name edit and the list serve the Pages view and the
// Tools view alike. The last three, the links group, its text and its button, are shown and hidden
// together.
constexpr int32_t kNameEdit = 1154;
constexpr int32_t kList = 1181;
constexpr int32_t kAddButton = 1177;
constexpr int32_t kRemoveButton = 1178;
constexpr int32_t kShowBox = 1159;
constexpr int32_t kPagesRadio = 1273;
constexpr int32_t kToolsRadio = 1272;
constexpr int32_t kNoToolsText = 1278;
constexpr int32_t kLinksGroup = 1202;
constexpr int32_t kLinksText = 1201;
constexpr int32_t kSelectButtons = 1200;

// Plays the user's part on the modal dialog once it is up; a part that stopped early on a
// failure leaves the dialog cancelled rather than open.
void WhenUp(std::function<void(QDialog*)> action) {
  // The zero timer waits for an event loop, and the one that runs it is the modal dialog's own.
  // WhenUp therefore has to be called before UIC_DocumentOptions_actionProc, which then returns
  // only after the dialog has closed.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (QTest::qWaitForWindowExposed(dialog)) action(dialog);
    else ADD_FAILURE() << "the dialog shows";
    // A fatal assertion inside the action returns from the action alone, so this line still runs
    // and ends the modal loop; without it the command would never return. If the action closed the
    // dialog itself, the dialog is no longer visible and keeps its result.
    if (dialog->isVisible()) dialog->reject();
  });
}

QListWidget* ListOf(QDialog* dialog) { return qobject_cast<QListWidget*>(Win_ControlById(dialog, kList)); }
QWidget* Control(QDialog* dialog, int32_t id) { return Win_ControlById(dialog, id); }
// The rectangle is in the viewport's coordinates, so mouse events at this point must be sent to
// box->viewport() and not to the box.
QPoint Center(QListWidget* box, int row) { return box->visualItemRect(box->item(row)).center(); }
void Click(QDialog* dialog, int32_t id) { qobject_cast<QAbstractButton*>(Control(dialog, id))->click(); }
// Reads the text by property name, so one helper serves buttons, labels and edits without a cast.
// A button's text comes back raw, with the ampersand of its mnemonic still in it.
QString TextOf(QDialog* dialog, int32_t id) { return Control(dialog, id)->property("text").toString(); }
// A menu item's text as the menu shows it: "&&" is an ampersand, a single "&" marks the key.
QString ShownText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the ampersand and keeps the character after it: "&Copy Tool" gives "Copy Tool" and
    // "A&&B" gives "A&B". An ampersand at the very end has nothing to mark and stays.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

void Drag(QListWidget* box, QPoint from, QPoint to) {
  QWidget* viewport = box->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  // The halfway move makes the pointer travel as a hand would: from the centre of row 0 to the
  // centre of row 2 it passes over row 1 before it reaches the target.
  QTest::mouseMove(viewport, (from + to) / 2);
  QTest::mouseMove(viewport, to);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// An open document as the page services see it: a title and the book it shows.
class TitledDocument : public Win_FrontEndDocument {
 public:
  TitledDocument(std::u16string title, Book* book) : title(std::move(title)), book(book) {}
  void UpdateAllViewsNow(int32_t) override {}
  void FadeAllOverlays() override {}
  bool UpdateSketchVisibleRect() override { return false; }
  void SyncViewDrawContexts() override {}
  void UpdateViewColors() override {}
  bool RedrawPending() const override { return false; }
  int32_t LastDrawnFrame() const override { return 0; }
  std::u16string GetTitle() const override { return title; }
  // A book with no active page answers with its first page, so the book must hold at least one.
  Sketch* GetFrontSketch() const override { return book->activePage ? book->activePage : Book_Sketch(book, 0); }
  std::u16string title;
  // Not owned. A test that makes a second book disposes of it itself, and does so while this
  // document still exists.
  Book* book;
};

// Gives the dialog a list of open documents to copy from. It lives on a test's stack, so the test
// that installs it with Win_SetFrontEndApp puts the previous app back before returning.
class OpenDocuments : public Win_FrontEndApp {
 public:
  bool DefaultMenuBuilt() const override { return true; }
  int32_t OpenDocumentCount() const override { return static_cast<int32_t>(documents.size()); }
  Win_FrontEndDocument* OpenDocumentAt(int32_t i) const override { return documents[static_cast<size_t>(i)]; }
  std::vector<Win_FrontEndDocument*> documents;
};

// Gives each test an unmodified book of three pages as the frontmost one, a visible main window
// and the real dialog's maker. A test queues the user's part with WhenUp, runs the command, and
// checks the book once the command has returned. The maker and the main window are shared by the
// whole process, so TearDown puts the earlier ones back.
class DocOptionsDialogTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    AddPages(book, 3);
    Book_SwitchToPage(book, 0, 0);
    // Done last, after the pages were added and switched, so that the later Book_IsModified checks
    // tell only what the dialog did to the book.
    Book_MarkModified(book, 0);
    gFrontmostBook = book;
    // Has to be read before DocOptionsDialog_Register puts the dialog's own maker in its place, or
    // TearDown would have nothing to return to.
    previousMaker = Win_FindDialogMaker(kDialogKind_DocOptions);
    DocOptionsDialog_Register();
    main.setGeometry(100, 100, 640, 480);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
  }
  void TearDown() override {
    // The handlers that tests install hold references to the tests' local string lists. One left
    // in place would write to a list that no longer exists when a later test opens a menu.
    Port_SetMenuExecHandler(nullptr);
    Win_RegisterDialogMaker(kDialogKind_DocOptions, previousMaker);
    // The member main is destroyed after TearDown, so the process must stop pointing at it here.
    Win_SetMainWindow(previousMain);
    SketchTest::TearDown();
  }
  // The count is the total to reach, not the number to add: a book with one page and a count of 3
  // gets two more, and a book that already has enough is left alone. To add exactly one, callers
  // pass the present number plus one. A failed assertion leaves this function only, which also
  // ends the loop.
  static void AddPages(Book* target, int32_t count) {
    while (Book_NumSketches(target) < count) {
      Sketch* page = nullptr;
      ASSERT_EQ(Book_NewComponent(target, &page, kBookComponent_Page, nullptr, 0), 0);
    }
  }
  // Pages are compared by address, so a test that expects the earlier order after Cancel also
  // expects the very same Sketch objects, not equal copies.
  std::vector<Sketch*> Pages() const {
    std::vector<Sketch*> pages;
    for (int32_t i = 0; i < Book_NumSketches(book); ++i) pages.push_back(Book_Sketch(book, i));
    return pages;
  }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < Book_NumSketches(book); ++i) {
      char16_t name[kDocPageNameUnits] = {};
      // A page without a name answers with its place in the book, so its name changes when pages
      // move: if "Intro" goes from first to second among three pages, the names read "1", "Intro",
      // "3".
      Doc_GetPageName(book, i, name);
      names.emplace_back(name);
    }
    return names;
  }

  // Named custom tools in the book's table.
  static void AddTools(Book* target, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
      // The smallest script that will do as a tool, with a single given point. Release takes the
      // script from the builder, and the book's table receives it.
      ScriptBuilder tool(name);
      tool.Given(Point_Genus);
      ASSERT_EQ(Book_AddComponent(target, tool.Release(), kBookComponent_Script, nullptr), 0);
    }
  }

  Win_DialogMaker previousMaker;
  QWidget main;
  QWidget* previousMain = nullptr;
};

TEST_F(DocOptionsDialogTest, RenamingAndDraggingAPageThenOKChangeTheBookAndCancelRestoresIt) {
  const std::vector<Sketch*> before = Pages();
  // Both passes work on the same book, Cancel first. The second pass can again expect three pages,
  // with the second one unnamed, only because Cancel undid the whole of the first pass.
  for (const bool confirm : {false, true}) {
    WhenUp([confirm](QDialog* dialog) {
      QListWidget* box = ListOf(dialog);
      auto* edit = qobject_cast<QLineEdit*>(Control(dialog, kNameEdit));
      ASSERT_EQ(box->count(), 3);
      EXPECT_EQ(box->item(1)->text(), QStringLiteral("2")) << "an unnamed page shows its number";
      QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 0));
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("Intro"));
      box->setFocus();  // the name is committed as the box loses the focus
      EXPECT_EQ(box->item(0)->text(), QStringLiteral("Intro"));
      // Page 1 dropped on page 3 lands after page 2; a drop on itself or just below moves nothing.
      Drag(box, Center(box, 0), Center(box, 1));
      EXPECT_EQ(box->item(0)->text(), QStringLiteral("Intro"));
      Drag(box, Center(box, 0), Center(box, 2));
      EXPECT_EQ(box->item(1)->text(), QStringLiteral("Intro"));
      EXPECT_EQ(box->currentRow(), 1);
      EXPECT_EQ(Book_GetActivePageIndex(gFrontmostBook), 1) << "the window follows the selected page";
      qobject_cast<QAbstractButton*>(Control(dialog, confirm ? kWinID_OK : kWinID_Cancel))->click();
    });
    UIC_DocumentOptions_actionProc(1);
    if (!confirm) {
      EXPECT_EQ(Pages(), before);
      EXPECT_EQ(Names(), (std::vector<std::u16string>{u"1", u"2", u"3"}));
      EXPECT_FALSE(Book_IsModified(book));
    }
  }
  // The renamed page, before[0], now sits between the other two. The page that was second has no
  // name of its own, so it reads "1" from its new place.
  EXPECT_EQ(Pages(), (std::vector<Sketch*>{before[1], before[0], before[2]}));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"1", u"Intro", u"3"}));
  EXPECT_TRUE(Book_IsModified(book));
}

TEST_F(DocOptionsDialogTest, EscapeDuringADragEndsTheDragNotTheDialog) {
  const std::vector<Sketch*> before = Pages();
  WhenUp([](QDialog* dialog) {
    QListWidget* box = ListOf(dialog);
    auto* options = dynamic_cast<CDocOptions*>(dialog);
    ASSERT_NE(options, nullptr);
    QWidget* viewport = box->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Center(box, 0));
    QTest::mouseMove(viewport, Center(box, 2));
    // This must hold before the key is sent. If no drag had started, Escape would close the dialog
    // and the checks below would tell nothing about drags.
    ASSERT_TRUE(options->List().IsDragging());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "Escape is the drag's";
    EXPECT_FALSE(options->List().IsDragging());
    EXPECT_NE(viewport->cursor().shape(), Qt::SizeVerCursor) << "the cursor no longer says a drop is taken";
    // The button is still down after Escape, so the release comes as it would from a user. Over
    // the third row it would have dropped the page there had the drag still been on.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Center(box, 2));
    EXPECT_EQ(box->item(0)->text(), QStringLiteral("1")) << "the release after Escape moves nothing";
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << "without a drag Escape cancels the dialog";
  });
  UIC_DocumentOptions_actionProc(1);
  EXPECT_EQ(Pages(), before);
}

TEST_F(DocOptionsDialogTest, RemoveAndTabsNeedTwoPagesAndAPlainLetterInTheListPressesNothing) {
  WhenUp([](QDialog* dialog) {
    QListWidget* box = ListOf(dialog);
    EXPECT_TRUE(Control(dialog, kRemoveButton)->isEnabled());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_R);
    EXPECT_EQ(box->count(), 3) << "r is the list's, not Remove's";
    auto* remove = qobject_cast<QAbstractButton*>(Control(dialog, kRemoveButton));
    // Two removals take the three pages down to one, the fewest the dialog leaves; from then on
    // Remove and the box for page tabs are disabled.
    remove->click();
    remove->click();
    EXPECT_EQ(box->count(), 1);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(Control(dialog, kShowBox)->isEnabled());
    qobject_cast<QAbstractButton*>(Control(dialog, kWinID_OK))->click();
  });
  // Set before the command runs, so that a message box raised on the way gets its answer and does
  // not wait for a user. The boxes collected are then taken and dropped, since this test does not
  // check them.
  TestReports_SetMessageBoxAnswer(1);
  UIC_DocumentOptions_actionProc(1);
  TestReports_TakeMessageBoxes();
  EXPECT_EQ(Book_NumSketches(book), 1);
}

// A double click on a page ends the dialog as OK would; in the Tools view it does nothing.
TEST_F(DocOptionsDialogTest, ADoubleClickOnAPageEndsTheDialogAsOK) {
  AddTools(book, {u"Bisector"});
  bool accepted = false;
  WhenUp([&accepted](QDialog* dialog) {
    QListWidget* box = ListOf(dialog);
    Click(dialog, kToolsRadio);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, Center(box, 0));
    EXPECT_TRUE(dialog->isVisible()) << "a tool is not opened";
    Click(dialog, kPagesRadio);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, Center(box, 2));
    // Read here, while the dialog still exists and before WhenUp's fallback can reject one that
    // stayed open. The check itself waits until the command has returned.
    accepted = !dialog->isVisible() && dialog->result() == QDialog::Accepted;
  });
  UIC_DocumentOptions_actionProc(1);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Book_GetActivePageIndex(book), 2);
}

// Copies from another open document take its title, with the page number when it has several.
TEST_F(DocOptionsDialogTest, CopyingAllPagesOfAnotherDocumentNamesThemByItsTitle) {
  Book* square = nullptr;
  ASSERT_EQ(Book_New(&square, nullptr), 0);
  AddPages(square, 3);
  Book_SwitchToPage(square, 0, 0);
  TitledDocument front(u"Work.fgx", book), other(u"Square.fgx", square);
  // Each book is tied to its document as in the running program, where the document is what knows
  // the title.
  book->document = &front;
  square->document = &other;
  OpenDocuments app;
  app.documents = {&front, &other};
  Win_FrontEndApp* previousApp = Win_GetFrontEndApp();
  Win_SetFrontEndApp(&app);
  QStringList seen;
  // Plays the popup menu: under Duplicate it notes the text of each entry it meets and picks "All
  // Pages" from the first submenu that has it. Entries without a submenu are noted but not picked,
  // and a null answer means that the user chose nothing.
  Port_SetMenuExecHandler([&seen](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* item : menu->actions()) {
      if (!item->menu() || item->text() != QStringLiteral("&Duplicate")) continue;
      for (QAction* sub : item->menu()->actions()) {
        seen << sub->text();
        if (sub->menu())
          for (QAction* page : sub->menu()->actions())
            if (page->text() == QStringLiteral("All Pages")) return page;
      }
    }
    return nullptr;
  });
  WhenUp([](QDialog* dialog) {
    // The handler answers during the click, so the copies are in the list by the next line: three
    // pages of the book's own and three copied make six, and the last is row 5.
    QTest::mouseClick(Control(dialog, kAddButton), Qt::LeftButton);
    QListWidget* box = ListOf(dialog);
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(box->currentRow(), 5) << "the last copy is selected";
    qobject_cast<QAbstractButton*>(Control(dialog, kWinID_OK))->click();
  });
  UIC_DocumentOptions_actionProc(1);
  TestReports_TakeAssertions();  // the test pages were never shown in a window
  EXPECT_TRUE(seen.contains(QStringLiteral("Square.fgx")));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"1", u"2", u"3", u"Square:1", u"Square:2", u"Square:3"}));
  Win_SetFrontEndApp(previousApp);
  // The document goes out of scope with this test while the fixture's book lives on until
  // TearDown, so the book must not keep pointing at it.
  book->document = nullptr;
  Book_Dispose(square);
}

// The title loses an extension of up to three characters; a one-page source adds no number.
TEST_F(DocOptionsDialogTest, ACopiedPageIsNamedByTheSourceTitle) {
  Book* source = nullptr;
  ASSERT_EQ(Book_New(&source, nullptr), 0);
  AddPages(source, 1);
  const struct {
    const char16_t* title;
    const char16_t* name;
  } cases[] = {{u"Square.fgx", u"Square"}, {u"A.fgx", u"A"}, {u"Ab.text", u"Ab.text"}, {u"Plain", u"Plain"}};
  for (const auto& c : cases) {
    // This source has no document to ask, so its title is given to the port directly.
    Port_NoteBookTitle(source, c.title);
    // Every case needs a new unnamed page at the end, because a page that already has a name would
    // be left as it is. The result is then read from the book's last page.
    AddPages(book, Book_NumSketches(book) + 1);
    CDocOptions::NameCopiedPage(source, Book_Sketch(source, 0), 0);
    EXPECT_EQ(Names().back(), c.name) << std::u16string(c.title).size();
  }
  // A page that kept its name from the source is left alone.
  AddPages(book, Book_NumSketches(book) + 1);
  Doc_SetPageName(book, Book_NumSketches(book) - 1, u"Own");
  CDocOptions::NameCopiedPage(source, Book_Sketch(source, 0), 0);
  EXPECT_EQ(Names().back(), u"Own");
  // The title is dropped while the book still exists, so that none stays noted for a disposed
  // book.
  Port_ForgetBookTitle(source);
  Book_Dispose(source);
}

// An empty Tools view explains how to get tools instead of showing the list, and Copy Tool
// waits until another open document has one.
TEST_F(DocOptionsDialogTest, AnEmptyToolsViewExplainsAndCopyToolNeedsAToolElsewhere) {
  Book* other = nullptr;
  ASSERT_EQ(Book_New(&other, nullptr), 0);
  AddPages(other, 1);
  TitledDocument front(u"Work.fgx", book), second(u"Kit.fgx", other);
  OpenDocuments app;
  app.documents = {&front, &second};
  Win_FrontEndApp* previousApp = Win_GetFrontEndApp();
  Win_SetFrontEndApp(&app);
  WhenUp([&](QDialog* dialog) {
    EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty()) << "pages";
    Click(dialog, kToolsRadio);
    for (const int32_t id : {kList, kNameEdit}) EXPECT_FALSE(Control(dialog, id)->isVisible()) << id;
    EXPECT_TRUE(Control(dialog, kNoToolsText)->isVisible());
    EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty()) << "no tools";
    EXPECT_EQ(TextOf(dialog, kAddButton), QStringLiteral("&Copy Tool"));
    EXPECT_FALSE(Control(dialog, kAddButton)->isEnabled()) << "no tool anywhere";
    EXPECT_FALSE(Control(dialog, kRemoveButton)->isEnabled());

    // The tool is added behind the open dialog's back. The test then goes to the Pages view and
    // back before it expects Copy Tool to be enabled.
    AddTools(other, {u"Square"});
    Click(dialog, kPagesRadio);
    EXPECT_TRUE(Control(dialog, kList)->isVisible());
    EXPECT_FALSE(Control(dialog, kNoToolsText)->isVisible());
    EXPECT_TRUE(Control(dialog, kAddButton)->isEnabled()) << "pages can always be added";
    Click(dialog, kToolsRadio);
    EXPECT_TRUE(Control(dialog, kNoToolsText)->isVisible()) << "this document still has none";
    EXPECT_TRUE(Control(dialog, kAddButton)->isEnabled()) << "the other document's tool can be copied";

    // Each menu opens under a title: the button's text as the button shows it.
    QStringList titles;
    // The title is the menu's first item. The null answer picks nothing, so opening both menus
    // copies no tool and adds no page.
    Port_SetMenuExecHandler([&titles](QMenu* menu, const QPoint&) -> QAction* {
      titles << ShownText(menu->actions().front()->text());
      return nullptr;
    });
    // The toolbox is swapped for this one click. The first call puts in a default toolbox and
    // hands back the one in use; the second puts that back and hands out the default one, which is
    // then disposed of here.
    MemRef previousTools = kNullMemRef;  // the tool menu lists tools under the toolbox's custom tool
    Toolbox_InstallToolbox(Toolbox_GetDefaultToolbox(), &previousTools, 0);
    QTest::mouseClick(Control(dialog, kAddButton), Qt::LeftButton);
    MemRef tools = kNullMemRef;
    Toolbox_InstallToolbox(previousTools, &tools, 0);
    if (tools) GMem_DisposeHandle(tools);
    Click(dialog, kPagesRadio);
    QTest::mouseClick(Control(dialog, kAddButton), Qt::LeftButton);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Copy Tool"), QStringLiteral("Add Page")}));
    Click(dialog, kWinID_Cancel);
  });
  UIC_DocumentOptions_actionProc(1);
  Win_SetFrontEndApp(previousApp);
  Book_Dispose(other);
}

// The Tools view comes back to the tool it showed, whatever the Pages view selected meanwhile;
// a name typed there renames the tool at once.
TEST_F(DocOptionsDialogTest, SwitchingViewsKeepsTheToolSelection) {
  AddTools(book, {u"Bisector", u"Incircle", u"Square"});
  WhenUp([](QDialog* dialog) {
    QListWidget* box = ListOf(dialog);
    Click(dialog, kToolsRadio);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->item(0)->text(), QStringLiteral("Bisector"));
    EXPECT_EQ(TextOf(dialog, 1274), QStringLiteral("&Tool Name:"));
    EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty()) << "tools";
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 2));
    auto* edit = qobject_cast<QLineEdit*>(Control(dialog, kNameEdit));
    EXPECT_EQ(edit->text(), QStringLiteral("Square"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Box"));

    // A click() made in code does not move the focus by itself, unlike a press of the mouse, so
    // the view is switched while the name edit still has it.
    Click(dialog, kPagesRadio);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentRow(), 0) << "the active page";
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 1));
    EXPECT_EQ(Book_GetActivePageIndex(gFrontmostBook), 1);

    Click(dialog, kToolsRadio);
    // The Pages view used the same list widget and had row 1 selected, so coming back to row 2
    // shows that each view remembers its own selection.
    EXPECT_EQ(box->currentRow(), 2) << "the tool selected before";
    EXPECT_EQ(box->item(2)->text(), QStringLiteral("Box"));
    EXPECT_EQ(edit->text(), QStringLiteral("Box"));
    Click(dialog, kPagesRadio);
    EXPECT_EQ(box->currentRow(), 1) << "the page selected before";
    Click(dialog, kWinID_Cancel);
  });
  UIC_DocumentOptions_actionProc(1);
  char16_t name[kDocPageNameUnits] = {};
  // Reads the script table itself, not the dialog's list. Entry 2, counted from 0, is the third
  // tool added, the one the test renamed to "Box".
  ScriptTable_GetEntryName(book->scriptTable, 2, name, kDocPageNameUnits);
  EXPECT_EQ(std::u16string(name), u"Square") << "Cancel drops the rename";
}

// A page whose link button lost its target shows the box at the bottom, and Select Buttons
// selects the button; the box goes with the Pages view or a page without broken links.
TEST_F(DocOptionsDialogTest, ABrokenLinkShowsTheBoxAndSelectButtonsSelectsTheButton) {
  Sketch* const first = Book_Sketch(book, 0);
  Sketch* const target = Book_Sketch(book, 1);
  // The first page is made active before the button is constructed, because the test needs the
  // link on that page and its target on another.
  Sketch_activate(first, nullptr);
  const GObj link = Action_ConstructButton(kButton_LinkToPage, kEmptyThread, kEmptyThread, 0, 0);
  ASSERT_NE(link, kNullMemRef);
  // The link holds the target's page ID, not its index or address. Removing the page therefore
  // leaves the button with an ID that no page answers to.
  Action_Data(link)->target = static_cast<uint16_t>(target->header.pageID);
  Action_Data(link)->param = 0;
  // Clears the selection first, so that the button found selected at the end was selected by
  // Select Buttons.
  DeselectAll();
  WhenUp([&](QDialog* dialog) {
    QListWidget* box = ListOf(dialog);
    // Counts the box as shown only when all three controls are visible. With two of them visible
    // both flags end up false, and the expectation below fails.
    const auto boxShown = [dialog] {
      bool all = true, none = true;
      for (const int32_t id : {kLinksGroup, kLinksText, kSelectButtons}) {
        all = all && Control(dialog, id)->isVisible();
        none = none && !Control(dialog, id)->isVisible();
      }
      EXPECT_TRUE(all || none) << "the group, its text and its button go together";
      return all;
    };
    EXPECT_FALSE(boxShown()) << "the target exists";
    const int closedHeight = dialog->height();
    // With the box hidden the dialog ends where the group would begin: a group whose top is at 200
    // means a height of 200.
    EXPECT_EQ(closedHeight, Control(dialog, kLinksGroup)->geometry().top());

    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 1));
    // The selected row is the link's target, so removing it breaks the link at once. The box
    // depends on the page being shown, though, and appears only when the first page is selected
    // again.
    Click(dialog, kRemoveButton);
    EXPECT_FALSE(boxShown()) << "the page shown has no link";
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 0));
    ASSERT_TRUE(boxShown());
    EXPECT_TRUE(Control(dialog, kSelectButtons)->isEnabled());
    EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty()) << "broken links";
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge, then
    // 12 for the margin. A group from 200 with a height of 60 has its bottom at 259 and gives a
    // height of 272.
    EXPECT_EQ(dialog->height(), Control(dialog, kLinksGroup)->geometry().bottom() + 1 + 12);
    EXPECT_GT(dialog->height(), closedHeight);

    Click(dialog, kSelectButtons);
    EXPECT_TRUE(GObj_IsSelected(link));
    Click(dialog, kToolsRadio);
    EXPECT_FALSE(boxShown()) << "pages only";
    EXPECT_EQ(dialog->height(), closedHeight);
    Click(dialog, kWinID_Cancel);
  });
  UIC_DocumentOptions_actionProc(1);
  EXPECT_EQ(Book_NumSketches(book), 3) << "Cancel puts the page back";
}

}  // namespace
