// The page operations of the document options dialog: names shown by number when a page has
// none, renames that keep the old name when memory runs out, and reordering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/book.h"
#include "gobjdefs/action_kind.h"
#include "port/system/port_seams.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/document_options.h"
#include "porvane/memory/gmem.h"
#include "porvane/user_errors.h"
#include "scripts/script_table.h"
#include "sketch/sketch.h"
#include "support/scripted_dialogs.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Gives each test a book of exactly three pages that counts as unmodified. Page indexes run from 0
// while the numbers shown run from 1, so the page at index 2 appears as 3.
class DocumentOptionsTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    while (Book_NumSketches(book) < 3) {
      Sketch* page = nullptr;
      ASSERT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
    }
    ASSERT_EQ(Book_NumSketches(book), 3);
    // Cleared after the pages are added, so that a later Book_IsModified speaks only for the
    // test's own operations.
    Book_MarkModified(book, 0);
  }
  // Returns the text a user would see, which is the page number when the page has no name. The
  // optional flag tells the two apart, as the text alone cannot.
  std::u16string Shown(int32_t index, int* named = nullptr) const {
    char16_t name[kDocPageNameUnits] = {};
    const int has = Doc_GetPageName(book, index, name);
    if (named) *named = has;
    return name;
  }
  // Takes a snapshot of the page pointers in book order. Comparing two snapshots checks identity
  // and order together, without relying on names.
  std::vector<Sketch*> Pages() const {
    std::vector<Sketch*> pages;
    for (int32_t i = 0; i < Book_NumSketches(book); ++i) pages.push_back(Book_Sketch(book, i));
    return pages;
  }
};

TEST_F(DocumentOptionsTest, APageNamedByItsNumberOrNothingStaysUnnamed) {
  int named = -1;
  // Typing the number the page already shows is treated as no name: nothing is stored and the book
  // stays unmodified. Otherwise a page moved elsewhere would keep a stale 3 as its name.
  EXPECT_EQ(Doc_SetPageName(book, 2, u"3"), 0);
  EXPECT_EQ(Shown(2, &named), u"3");
  EXPECT_EQ(named, 0);
  EXPECT_EQ(Sketch_GetName(Book_Sketch(book, 2)), nullptr);
  EXPECT_FALSE(Book_IsModified(book)) << "nothing changed";

  EXPECT_EQ(Doc_SetPageName(book, 2, u"Proof"), 0);
  EXPECT_EQ(Shown(2, &named), u"Proof");
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(Book_IsModified(book));
  // An empty string removes the stored name, so the page goes back to showing its number.
  EXPECT_EQ(Doc_SetPageName(book, 2, u""), 0);
  EXPECT_EQ(Shown(2, &named), u"3");
  EXPECT_EQ(named, 0);

  // Of the 100 units, the first 80 are kept and the rest are dropped without an error.
  const std::u16string longName(100, u'x');
  EXPECT_EQ(Doc_SetPageName(book, 0, longName.c_str()), 0);
  EXPECT_EQ(Shown(0), longName.substr(0, 80));
}

TEST_F(DocumentOptionsTest, ARenameRefusedForMemoryKeepsTheOldName) {
  ASSERT_EQ(Doc_SetPageName(book, 1, u"Old"), 0);
  // Refuses the very next allocation, the one the new name needs. The old name must not be given
  // up until the new one has its memory.
  gMemStressCountdown = 1;
  EXPECT_EQ(Doc_SetPageName(book, 1, u"New"), kUserError_Memory);
  gMemStressCountdown = 0;
  EXPECT_EQ(Shown(1), u"Old");
}

TEST_F(DocumentOptionsTest, AMovedPageShiftsThePagesBetween) {
  const std::vector<Sketch*> before = Pages();
  // Moving is an insertion, not a swap: pages 0, 1, 2 become 2, 0, 1, where a swap would give 2,
  // 1, 0. The opposite move, from 0 to 2, therefore restores the order exactly.
  Doc_ChangeSketchOrder(book, 2, 0);
  EXPECT_EQ(Pages(), (std::vector<Sketch*>{before[2], before[0], before[1]}));
  EXPECT_TRUE(Book_IsModified(book));
  Doc_ChangeSketchOrder(book, 0, 2);
  EXPECT_EQ(Pages(), before);
}

// Runs each test inside an open page cache, as if the dialog were showing. A test that finishes
// the cache itself opens another before it ends, so that TearDown has one to close.
class DocumentOptionsPagesTest : public DocumentOptionsTest {
 protected:
  void SetUp() override {
    DocumentOptionsTest::SetUp();
    // Opening the cache takes no book argument, so the frontmost book is set first.
    gFrontmostBook = book;
    ASSERT_EQ(PageCacheAllocAndInit(), 1);
  }
  void TearDown() override {
    // Closes the cache as a cancel while the book still exists; the base class takes its fixture
    // down only afterwards.
    PageCacheFinished(0);
    DocumentOptionsTest::TearDown();
  }
};

TEST_F(DocumentOptionsPagesTest, TheLastPageCannotBeDeleted) {
  const std::vector<Sketch*> before = Pages();
  // Deleting from the end keeps the lower indexes valid. The first two calls succeed; the third
  // meets a book with one page, raises the single assertion and leaves that page in place.
  Doc_DeletePage(book, 2);
  Doc_DeletePage(book, 1);
  Doc_DeletePage(book, 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(Pages(), std::vector<Sketch*>{before[0]});
}

TEST_F(DocumentOptionsPagesTest, DeletingTheActiveLastPageActivatesThePrevious) {
  const std::vector<Sketch*> before = Pages();
  // Page 2 has no page after it, so the activation has to fall back to the one before, index 1.
  ASSERT_EQ(Book_SwitchToPage(book, 2, 0), 0);
  Doc_DeletePage(book, 2);
  EXPECT_EQ(book->activePage, before[1]);
  EXPECT_EQ(Pages(), (std::vector<Sketch*>{before[0], before[1]}));
}

// Cancel, and a confirmation whose removal the user declines, put the book back as it was.
TEST_F(DocumentOptionsPagesTest, CancelRestoresPagesNamesOrderAndActivePage) {
  const std::vector<Sketch*> before = Pages();
  ASSERT_EQ(Doc_SetPageName(book, 1, u"Two"), 0);
  // Confirms the name so that Two belongs to the state a cancel must return to. The modified flag
  // is then cleared, because restoring has to bring that back as well.
  PageCacheFinished(1);
  Book_MarkModified(book, 0);
  Sketch* const active = book->activePage;
  // Cancelling asks nothing, while confirming asks once and is answered with 0. Both must end in
  // the same state, so the loop value also serves as the expected number of message boxes.
  for (const int confirm : {0, 1}) {
    ASSERT_EQ(PageCacheAllocAndInit(), 1);
    Doc_SetPageName(book, 1, u"Renamed");
    Doc_ChangeSketchOrder(book, 2, 0);
    // The index is looked up after the move, since moving page 2 to the front has shifted the
    // others. Deleting the active page also makes the restore bring back activePage.
    Doc_DeletePage(book, Book_GetSketchIndex(active));
    TestReports_SetMessageBoxAnswer(0);
    PageCacheFinished(confirm);
    EXPECT_EQ(TestReports_TakeMessageBoxes().size(), static_cast<size_t>(confirm)) << "the removal is asked about";
    EXPECT_EQ(Pages(), before);
    EXPECT_EQ(Shown(1), u"Two");
    EXPECT_EQ(book->activePage, active);
    EXPECT_FALSE(Book_IsModified(book));
  }
  // Third round: the removal is accepted, so the page is really gone.
  ASSERT_EQ(PageCacheAllocAndInit(), 1);
  Doc_DeletePage(book, 2);
  TestReports_SetMessageBoxAnswer(1);
  PageCacheFinished(1);
  TestReports_TakeMessageBoxes();
  EXPECT_EQ(Pages(), (std::vector<Sketch*>{before[0], before[1]}));
  // Leaves an open cache for TearDown to cancel.
  ASSERT_EQ(PageCacheAllocAndInit(), 1);
}

// Accepting the removal but declining the broken link puts the page back with its name and
// place; accepting both removes it.
TEST_F(DocumentOptionsPagesTest, ADeclinedBrokenLinkRestoresThePage) {
  // Ends the cache opened by SetUp, so the name and the link made next are part of the book before
  // each round's cache starts.
  PageCacheFinished(0);
  Sketch* const target = Book_Sketch(book, 1);
  ASSERT_EQ(Doc_SetPageName(book, 1, u"Target"), 0);
  Sketch_activate(Book_Sketch(book, 0), nullptr);
  const GObj link = Action_ConstructButton(kButton_LinkToPage, kEmptyThread, kEmptyThread, 0, 0);
  ASSERT_NE(link, kNullMemRef);
  // The link stores the target's page ID, not its index, so reordering pages does not redirect it.
  Action_Data(link)->target = static_cast<uint16_t>(target->header.pageID);
  Action_Data(link)->param = 0;
  EXPECT_EQ(Doc_CountBrokenLinkButtons(book, Book_Sketch(book, 0), 0), 0);
  const std::vector<Sketch*> before = Pages();
  std::vector<std::u16string> asked;
  int brokenAnswer = 0;
  // Answers by title: the broken link question gets brokenAnswer and any other gets 1. The lambda
  // holds references to locals of this test, so the previous handler must be put back before they
  // go out of scope.
  const Port_MessageBoxHandler previous = Port_SetMessageBoxHandler([&](const Port_MessageBoxRequest& r) {
    asked.push_back(r.title);
    return r.title == u"Broken Link" ? brokenAnswer : 1;
  });
  // The declined round runs first because it restores the page, which the second round needs in
  // order to delete it again.
  for (const int answer : {0, 1}) {
    brokenAnswer = answer;
    asked.clear();
    ASSERT_EQ(PageCacheAllocAndInit(), 1);
    Doc_DeletePage(book, 1);
    // The link counts as broken as soon as the page is deleted in the dialog, before anything is
    // confirmed.
    EXPECT_EQ(Doc_CountBrokenLinkButtons(book, Book_Sketch(book, 0), 0), 1);
    PageCacheFinished(1);
    // The order matters: the removal is asked about first, and the broken link only once that is
    // accepted.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"Pages Removed", u"Broken Link"}));
    if (!answer) {
      EXPECT_EQ(Pages(), before);
      EXPECT_EQ(Shown(1), u"Target");
    }
  }
  Port_SetMessageBoxHandler(previous);
  EXPECT_EQ(Pages(), (std::vector<Sketch*>{before[0], before[2]}));
  ASSERT_EQ(PageCacheAllocAndInit(), 1);
}

TEST_F(DocumentOptionsTest, ADuplicatedPageKeepsItsLinkTargets) {
  Sketch* const target = Book_Sketch(book, 2);
  Sketch_activate(Book_Sketch(book, 0), nullptr);
  const GObj link = Action_ConstructButton(kButton_LinkToPage, kEmptyThread, kEmptyThread, 0, 0);
  ASSERT_NE(link, kNullMemRef);
  Action_Data(link)->target = static_cast<uint16_t>(target->header.pageID);
  Action_Data(link)->param = 0;
  Book_MarkModified(book, 0);
  // The copy goes to the end, index 3 of what are now four pages. The flag was cleared just
  // before, so the modified state checked last comes from the duplication.
  EXPECT_EQ(Doc_DuplicatePage(book, Book_Sketch(book, 0), 0, nullptr), 0);
  TestReports_TakeAssertions();  // the test pages have no window size to read back
  ASSERT_EQ(Book_NumSketches(book), 4);
  Sketch* const copy = Book_Sketch(book, 3);
  EXPECT_NE(copy, Book_Sketch(book, 0));
  EXPECT_EQ(gSketch, Book_Sketch(book, 0)) << "the current sketch is restored";
  int32_t links = 0;
  // Walks the copy's own object list to its null end and looks only at action objects. The final
  // count of 1 guards against a loop that found no button and so checked nothing.
  for (GObj g = copy->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->kind != ActionKind) continue;
    ++links;
    // The field is unsigned, so it is cast back to a signed 16-bit value before it is compared
    // with the page ID. The copied button still points to the original target page.
    EXPECT_EQ(static_cast<int16_t>(Action_Data(g)->target), target->header.pageID);
  }
  EXPECT_EQ(links, 1);
  EXPECT_EQ(Doc_CountBrokenLinkButtons(book, copy, 0), 0);
  EXPECT_TRUE(Book_IsModified(book));
}

// Tools without scripts, told apart by their supplemental info (10, 20, 30 ...).
class DocumentOptionsToolsTest : public DocumentOptionsTest {
 protected:
  void SetUp() override {
    DocumentOptionsTest::SetUp();
    book->scriptTable = ScriptTable_new(0, book);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(ScriptTable_AddEntry(&book->scriptTable, nullptr, 10 * i), 1);
    gFrontmostBook = book;
    Book_MarkModified(book, 0);
  }
  // Reads the live table of the book, not the dialog's cache, so it shows what has really been
  // committed.
  std::vector<int32_t> Table() const {
    std::vector<int32_t> tools;
    for (int32_t i = 0; i < ScriptTable_NumEntries(book->scriptTable); ++i)
      tools.push_back(ScriptTable_GetSupplementalEntryInfo(book->scriptTable, i));
    return tools;
  }
  // Reduces each test of the bits to 1 or 0, in table order, so that the result can be compared
  // with a plain list.
  std::vector<int> Flagged(uint8_t bits) const {
    std::vector<int> flagged;
    for (int32_t i = 0; i < ScriptTable_NumEntries(book->scriptTable); ++i)
      flagged.push_back(ScriptTable_TestEntryFlag(book->scriptTable, i, bits) ? 1 : 0);
    return flagged;
  }
};

TEST_F(DocumentOptionsToolsTest, AConfirmedMoveLeavesTheTableInTheShownOrder) {
  ASSERT_EQ(ToolCacheAllocAndInit(), 1);
  EXPECT_EQ(DocOpt_GetNumScripts(), 3);
  // Changes only the cached order. Once confirmed, 10, 20, 30 becomes 30, 10, 20; all three tools
  // change position, which is why all three are flagged.
  DocOpt_ChangeIndexedScriptOrder(2, 0);
  EXPECT_EQ(Table(), (std::vector<int32_t>{10, 20, 30})) << "the table waits for the confirmation";
  EXPECT_EQ(ToolCacheFinished(1), 1);
  EXPECT_EQ(Table(), (std::vector<int32_t>{30, 10, 20}));
  EXPECT_EQ(Flagged(kScriptFlag_Renamed), (std::vector<int>{1, 1, 1})) << "every moved tool changed since saved";
  EXPECT_TRUE(Book_IsModified(book));
}

TEST_F(DocumentOptionsToolsTest, ADeletionAndAnAdditionReachTheTableOnlyWhenConfirmed) {
  for (const int confirm : {0, 1}) {
    ASSERT_EQ(ToolCacheAllocAndInit(), 1);
    // The cached list goes from 10, 20, 30 to 20, 30; the added tool makes it 20, 30, 40, and the
    // move to the front gives 40, 20, 30. The count is 3 again, but with different tools.
    DocOpt_DeleteIndexedScript(0);
    ASSERT_EQ(ScriptTable_AddEntry(&book->scriptTable, nullptr, 40), 1);  // the platform adds a tool
    // Takes no argument, so the new tool must already be in the table when this is called.
    ASSERT_EQ(DocOpt_AppendNewScript(), 1);
    DocOpt_ChangeIndexedScriptOrder(2, 0);
    EXPECT_EQ(DocOpt_GetNumScripts(), 3);
    // Cancelling has to undo both sides: tool 10 stays, and tool 40, which was already in the
    // table, is taken out. The second pass then starts from the same three tools.
    ToolCacheFinished(confirm);
    if (!confirm) {
      EXPECT_EQ(Table(), (std::vector<int32_t>{10, 20, 30})) << "Cancel keeps the tools, less the added one";
      EXPECT_EQ(Flagged(kScriptFlag_DlgDeleted | kScriptFlag_DlgAdded | kScriptFlag_DlgRenamed),
                (std::vector<int>{0, 0, 0}));
      EXPECT_FALSE(Book_IsModified(book));
    }
  }
  EXPECT_EQ(Table(), (std::vector<int32_t>{40, 20, 30}));
  EXPECT_EQ(Flagged(kScriptFlag_DlgAdded), (std::vector<int>{0, 0, 0}));
}

TEST_F(DocumentOptionsToolsTest, NamesAreCutToTheBufferAndKeptInTheCache) {
  ASSERT_EQ(ToolCacheAllocAndInit(), 1);
  const std::u16string longName(100, u'n');
  DocOpt_SetIndexedScriptName(1, longName.c_str());
  // Without a buffer the call returns the size needed, terminator included: the name is cut to 80
  // units, plus 1.
  EXPECT_EQ(DocOpt_GetIndexedScriptName(1, nullptr, 0), 81);
  char16_t shortBuffer[5] = {};
  // A buffer of 5 units receives four letters and the terminator, and the result counts both.
  EXPECT_EQ(DocOpt_GetIndexedScriptName(1, shortBuffer, 5), 5);
  EXPECT_EQ(std::u16string(shortBuffer), u"nnnn");
  ToolCacheFinished(0);
  EXPECT_EQ(Flagged(kScriptFlag_DlgRenamed), (std::vector<int>{0, 0, 0}));
}

// The command end to end: the dialog's operations run while it is open; the tool table and
// the pages change only as confirmed.
TEST_F(DocumentOptionsToolsTest, TheCommandRunsTheDialogOverBothCaches) {
  ScriptedDialogs dialogs;
  const std::vector<Sketch*> pages = Pages();
  // Cancel comes first because it must leave the pages and tools untouched for the confirmed pass,
  // which repeats the same edits.
  for (const int confirm : {0, 1}) {
    dialogs.Answer(kDialogKind_DocOptions, 1, [&](ScriptedDialogCall& call) {
      EXPECT_EQ(call.Array(0)[0].value.index, 0) << "the command opens on the pages";
      Doc_DeletePage(book, 1);
      DocOpt_ChangeIndexedScriptOrder(2, 0);
      return confirm;
    });
    // Accepts the question about the removed page; without that the confirmation would put the
    // page back.
    TestReports_SetMessageBoxAnswer(1);
    UIC_DocumentOptions_actionProc(1);
    TestReports_TakeMessageBoxes();
    if (!confirm) {
      EXPECT_EQ(Pages(), pages);
      EXPECT_EQ(Table(), (std::vector<int32_t>{10, 20, 30}));
    }
  }
  EXPECT_EQ(Pages(), (std::vector<Sketch*>{pages[0], pages[2]}));
  EXPECT_EQ(Table(), (std::vector<int32_t>{30, 10, 20}));
}

}  // namespace
