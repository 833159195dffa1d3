// The page operations of the document options dialog: names shown by number when a page has
// none, renames that keep the old name when memory runs out, and reordering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/book.h"
#include "dialogs/document_options.h"
#include "porvane/memory/gmem.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"
#include "support/sketch_fixture.h"

namespace {

class DocumentOptionsTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    while (Book_NumSketches(book) < 3) {
      Sketch* page = nullptr;
      ASSERT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
    }
    ASSERT_EQ(Book_NumSketches(book), 3);
    Book_MarkModified(book, 0);
  }
  std::u16string Shown(int32_t index, int* named = nullptr) const {
    char16_t name[kDocPageNameUnits] = {};
    const int has = Doc_GetPageName(book, index, name);
    if (named) *named = has;
    return name;
  }
  std::vector<Sketch*> Pages() const {
    std::vector<Sketch*> pages;
    for (int32_t i = 0; i < Book_NumSketches(book); ++i) pages.push_back(Book_Sketch(book, i));
    return pages;
  }
};

TEST_F(DocumentOptionsTest, APageNamedByItsNumberOrNothingStaysUnnamed) {
  int named = -1;
  EXPECT_EQ(Doc_SetPageName(book, 2, u"3"), 0);
  EXPECT_EQ(Shown(2, &named), u"3");
  EXPECT_EQ(named, 0);
  EXPECT_EQ(Sketch_GetName(Book_Sketch(book, 2)), nullptr);
  EXPECT_FALSE(Book_IsModified(book)) << "nothing changed";

  EXPECT_EQ(Doc_SetPageName(book, 2, u"Proof"), 0);
  EXPECT_EQ(Shown(2, &named), u"Proof");
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(Book_IsModified(book));
  EXPECT_EQ(Doc_SetPageName(book, 2, u""), 0);
  EXPECT_EQ(Shown(2, &named), u"3");
  EXPECT_EQ(named, 0);

  const std::u16string longName(100, u'x');
  EXPECT_EQ(Doc_SetPageName(book, 0, longName.c_str()), 0);
  EXPECT_EQ(Shown(0), longName.substr(0, 80));
}

TEST_F(DocumentOptionsTest, ARenameRefusedForMemoryKeepsTheOldName) {
  ASSERT_EQ(Doc_SetPageName(book, 1, u"Old"), 0);
  gMemStressCountdown = 1;
  EXPECT_EQ(Doc_SetPageName(book, 1, u"New"), kUserError_Memory);
  gMemStressCountdown = 0;
  EXPECT_EQ(Shown(1), u"Old");
}

TEST_F(DocumentOptionsTest, AMovedPageShiftsThePagesBetween) {
  const std::vector<Sketch*> before = Pages();
  Doc_ChangeSketchOrder(book, 2, 0);
  EXPECT_EQ(Pages(), (std::vector<Sketch*>{before[2], before[0], before[1]}));
  EXPECT_TRUE(Book_IsModified(book));
  Doc_ChangeSketchOrder(book, 0, 2);
  EXPECT_EQ(Pages(), before);
}

}  // namespace
