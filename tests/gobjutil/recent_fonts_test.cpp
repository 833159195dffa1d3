// The recently used fonts: six at most, the least recently used replaced, read back in the
// order of their keys, and only new fonts shouted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobjutil/recent_fonts.h"
#include "support/core_fixture.h"

namespace {

// Feeds fonts to the recent list while a listener gathers what it announces, then compares the
// sorted entries and the announcements. Both the list and the gathered numbers outlive a test, so
// SetUp empties them before it starts listening and TearDown empties the list again.
std::vector<int32_t> gShouted;
void Heard(void*, void*, int32_t message) {
  // The goodbye message is not a font number, so it is kept out of the numbers the tests compare.
  if (message != kListening_Goodbye) gShouted.push_back(message);
}

class RecentFontsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    RecentFonts_Clear();
    gShouted.clear();
    listener_ = RecentFonts_Listen(nullptr, Heard);
    ASSERT_NE(listener_, nullptr);
  }
  void TearDown() override {
    RecentFonts_StopListening(listener_);
    RecentFonts_Clear();
    CoreTest::TearDown();
  }
  std::vector<int32_t> Sorted() {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < RecentFonts_GetCount(); ++i) numbers.push_back(RecentFonts_GetSortedEntry(i)->fontNumber);
    return numbers;
  }
  Listener* listener_ = nullptr;
};

TEST_F(RecentFontsTest, SevenFontsKeepTheLastSixInTheOrderOfTheirNumbers) {
  const int32_t chosen[] = {9, 3, 7, 1, 12, 5, 8};
  for (int32_t n : chosen) RecentFonts_AddFont(n, n, u"Face");
  EXPECT_EQ(RecentFonts_GetCount(), 6);
  // The first six fill the list; 8 then takes the place of 9, the font added longest ago. All
  // seven were new when added, so all seven were announced.
  EXPECT_EQ(Sorted(), (std::vector<int32_t>{1, 3, 5, 7, 8, 12}));
  EXPECT_EQ(gShouted, (std::vector<int32_t>{9, 3, 7, 1, 12, 5, 8}));
  EXPECT_EQ(RecentFonts_GetSortedEntry(6), nullptr);
  EXPECT_EQ(RecentFonts_GetSortedEntry(-1), nullptr);
}

TEST_F(RecentFontsTest, ChoosingAListedFontAgainOnlyKeepsItLongerAndSaysNothing) {
  for (int32_t n = 1; n <= 6; ++n) RecentFonts_AddFont(n, n, u"Face");
  gShouted.clear();
  EXPECT_EQ(RecentFonts_AddFont(1, 1, u"Face"), 6);  // font 1 is now the most recent
  EXPECT_TRUE(gShouted.empty());
  RecentFonts_AddFont(7, 7, u"Face");  // replaces font 2, the least recently used
  EXPECT_EQ(Sorted(), (std::vector<int32_t>{1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(gShouted, (std::vector<int32_t>{7}));
}

TEST_F(RecentFontsTest, EqualKeysKeepEntryOrderAndLongNamesAreCut) {
  const std::u16string longName(300, u'x');
  RecentFonts_AddFont(5, 50, longName.c_str());
  RecentFonts_AddFont(5, 40, u"Second");
  RecentFonts_AddFont(2, 30, u"First");
  // Key 2 comes first; the two entries with key 5 stay in the order they were added, 50 before 40,
  // although 40 is the smaller font number.
  EXPECT_EQ(Sorted(), (std::vector<int32_t>{30, 50, 40}));
  EXPECT_EQ(std::u16string(RecentFonts_GetSortedEntry(1)->name).size(), 255u);
}

}  // namespace
