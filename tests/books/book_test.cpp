// The book: pages and their ids, page switches through the idle job and the back stack,
// values handed from a page that is left to the page entered, the modified state and the
// menu set that is installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/book.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label_data.h"
#include "port/system/port_seams.h"
#include "porvane/jobs.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/kinds_fixture.h"
#include "support/scratch_menu_bar.h"

namespace {

class BookTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_EQ(Book_New(&book, nullptr), 0);
  }
  void TearDown() override {
    Book_Dispose(book);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }
  Sketch* AddPage() {
    Sketch* page = nullptr;
    EXPECT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
    return page;
  }
  // Runs the idle ticks that carry out pending switches.
  static void Idle() {
    for (int i = 0; i < 3; ++i) Job_ProcessTick();
  }
  // A value object (an expression, or a parameter) of the page with the label and value.
  static GObj Value(Sketch* page, int32_t genus, const std::u16string& label, double value) {
    Sketch* previous = nullptr;
    Sketch_activate(page, &previous);
    const bool parameter = genus == ScalarParameter_Genus || genus == DistanceParameter_Genus ||
                           genus == AngleParameter_Genus;
    const GObj g = parameter ? TestParameter(genus, value) : TestFreeObject(ExpressionKind, genus);
    LabelData_SetText(&GObj_Deref(g)->label, label.c_str(), static_cast<int32_t>(label.size()), "test");
    Value_Data(g)->value = value;
    Value_Data(g)->valueDefined = 1;
    Sketch_activate(previous, nullptr);
    return g;
  }
  Book* book = nullptr;
};

TEST_F(BookTest, PagesGetDistinctIdsWithTheTopBitAndTheFirstIsActive) {
  Sketch* first = AddPage();
  Sketch* second = AddPage();
  EXPECT_EQ(book->activePage, first);
  EXPECT_NE(first->header.pageID, second->header.pageID);
  EXPECT_LT(first->header.pageID, 0);
  EXPECT_LT(second->header.pageID, 0);
  int32_t index = -1;
  EXPECT_EQ(Book_GetSketchByPageID(book, second->header.pageID, &index), second);
  EXPECT_EQ(index, 1);
  // A page added with another page's id gets a new one.
  Sketch* third = Sketch_New(0, book);
  ASSERT_NE(third, nullptr);
  third->header.pageID = first->header.pageID;
  ASSERT_EQ(Book_AddComponent(book, third, kBookComponent_Page, nullptr), 0);
  EXPECT_NE(third->header.pageID, first->header.pageID);
  EXPECT_EQ(Book_GetSketchIndex(third), 2);
}

TEST_F(BookTest, SwitchingToTheActivePageDoesNothingAndPushesNothing) {
  AddPage();
  AddPage();
  EXPECT_EQ(Book_SwitchToPage(book, 0, 1), 0);
  EXPECT_EQ(book->backStack, nullptr);
  EXPECT_EQ(Book_SwitchToPage(book, 1, 1), 0);
  EXPECT_EQ(Book_GetActivePageIndex(book), 1);
  ASSERT_NE(book->backStack, nullptr);
  EXPECT_EQ(book->backStack->pageId, Book_Sketch(book, 0)->header.pageID);
}

TEST_F(BookTest, GoingBackSkipsPagesThatWereDeleted) {
  AddPage();
  Sketch* second = AddPage();
  AddPage();
  ASSERT_EQ(Book_SwitchToPage(book, 1, 1), 0);  // pushes page 0
  ASSERT_EQ(Book_SwitchToPage(book, 2, 1), 0);  // pushes page 1
  EXPECT_FALSE(Book_IsModified(book));
  ASSERT_EQ(Book_RemoveComponent(book, second, kBookComponent_Page, 1), 1);
  // An empty page that never changed is no change to the book.
  EXPECT_FALSE(Book_IsModified(book));
  Sketch_activate(book->activePage, nullptr);
  Book_Back();
  Idle();
  EXPECT_EQ(Book_GetActivePageIndex(book), 0);
  EXPECT_EQ(book->backStack, nullptr);
  // With nothing left on the stack going back does nothing.
  Book_Back();
  Idle();
  EXPECT_EQ(Book_GetActivePageIndex(book), 0);
}

TEST_F(BookTest, ASecondLinkBeforeTheIdleTickIsRefused) {
  AddPage();
  AddPage();
  AddPage();
  Sketch_activate(book->activePage, nullptr);
  EXPECT_EQ(Book_Link(1, 0), 0);
  EXPECT_EQ(Book_Link(2, 0), kBookErr_BrokenLink);
  EXPECT_EQ(Book_GetActivePageIndex(book), 0);  // nothing happens inside the handler
  Idle();
  EXPECT_EQ(Book_GetActivePageIndex(book), 1);
  EXPECT_EQ(book->pendingSwitch, nullptr);
  // A link to a page that is not there is broken.
  Sketch_activate(book->activePage, nullptr);
  EXPECT_EQ(Book_Link(3, 0), kBookErr_BrokenLink);
}

TEST_F(BookTest, OutputValuesReachInputParametersOfTheSameNameOnly) {
  Sketch* from = AddPage();
  Sketch* to = AddPage();
  Value(from, UniMeasure_Genus, u"_OUTPUT_speed", 3.0);
  const GObj matched = Value(to, ScalarParameter_Genus, u"_INPUT_speed", 1.0);
  const GObj other = Value(to, ScalarParameter_Genus, u"_INPUT_Speed", 1.0);
  ASSERT_TRUE(IsActualParameter(matched));
  ASSERT_EQ(Book_SwitchToPage(book, 1, 0), 0);
  Sketch_activate(to, nullptr);
  EXPECT_EQ(Param_GetValue(matched), 3.0);
  EXPECT_EQ(Param_GetValue(other), 1.0);
  Sketch_activate(nullptr, nullptr);

  // A lower-case prefix with another spelling of the name replaces the entry.
  Value(to, UniMeasure_Genus, u"_output_Speed", 5.0);
  ASSERT_EQ(Book_SwitchToPage(book, 0, 0), 0);
  ASSERT_EQ(book->paramCount, 1);
  EXPECT_EQ(std::u16string(book->params[0].name), u"Speed");
  EXPECT_EQ(book->params[0].value, 5.0);
}

TEST_F(BookTest, TheTableKeepsAtMostItsEntriesAndStopsAtTheFirstNewName) {
  std::vector<BookParam> table(kBookParamCount);
  int32_t count = 0;
  for (int32_t i = 0; i < kBookParamCount; ++i) {
    const std::u16string name = u"v" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
    ASSERT_EQ(ParamTable_Put(table.data(), &count, name.c_str(), i), 1);
  }
  EXPECT_EQ(ParamTable_Put(table.data(), &count, u"another", 1.0), 0);
  EXPECT_EQ(count, kBookParamCount);
  EXPECT_EQ(ParamTable_Put(table.data(), &count, u"VAA", 9.0), 1);  // a known name still replaces
  EXPECT_EQ(table[0].value, 9.0);
}

TEST_F(BookTest, TheBuiltInMenuSetIsInstalledOnceUnlessForced) {
  ScratchMenuBar scratch;
  std::vector<uint32_t> installs;  // size, or 0 for the built-in set
  Port_SetMenuSetSink([&](const void* data, uint32_t size) { installs.push_back(data ? size : 0); });
  Book* other = nullptr;
  ASSERT_EQ(Book_New(&other, nullptr), 0);
  EXPECT_EQ(Book_InstallMenuSet(book, 1), 0);
  EXPECT_EQ(Book_InstallMenuSet(other, 0), 1) << "the built-in set is still in place";
  EXPECT_EQ(Book_InstallMenuSet(book, 0), 1);
  EXPECT_EQ(installs, std::vector<uint32_t>{0});
  const std::vector<uint8_t> set = MenuSet_FileExample();
  ASSERT_EQ(Book_AddMenuSet(other, set.data(), static_cast<uint32_t>(set.size())), 0);
  EXPECT_FALSE(Book_IsModified(other));
  EXPECT_EQ(Book_InstallMenuSet(other, 0), 0);
  EXPECT_EQ(Book_InstallMenuSet(book, 0), 0);  // the book's own set replaced the built-in one
  EXPECT_EQ(installs, (std::vector<uint32_t>{0, 46, 0}));

  // A damaged set of a document gives way to the built-in one.
  Book* damaged = nullptr;
  ASSERT_EQ(Book_New(&damaged, nullptr), 0);
  const uint8_t junk[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(Book_AddMenuSet(damaged, junk, sizeof junk), 0);
  installs.clear();
  EXPECT_EQ(Book_InstallMenuSet(damaged, 0), 0);
  EXPECT_EQ(installs, (std::vector<uint32_t>{6, 0}));
  Port_SetMenuSetSink(nullptr);
  Book_Dispose(damaged);
  Book_Dispose(other);
}

}  // namespace
