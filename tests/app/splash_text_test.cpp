// The splash text: where a page is drawn, scrolling, and the order of the pages, with pages
// of known size measured by the notation double.
#include <gtest/gtest.h>

#include <string>

#include "app/splash_text.h"
#include "mfs/mfs_node.h"
#include "support/core_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/string_table_double.h"

namespace {

constexpr int32_t kLeft = 0, kRight = 300, kTop = 20, kBottom = 220;  // a text area 200 high

class SplashTextTest : public CoreTest {
 protected:
  void TearDown() override {
    Splash_Terminate();
    CoreTest::TearDown();
  }
  // Draws and gives the first text drawn (its baseline and left end), or none.
  MFSMeasuringDouble::DrawnText Draw() {
    notation.Clear();
    Splash_DrawText(nullptr, kLeft, kRight, kTop, kBottom);
    return notation.drawn.empty() ? MFSMeasuringDouble::DrawnText{} : notation.drawn.front();
  }
  MFSMeasuringDouble notation;
};

// Pages of one line each, "p0" ... "p5", in 12-pixel text: ascent 9, descent 3.
class NumberedPages {
 public:
  NumberedPages() : table(5) {
    for (int32_t n = 0; n < kSplashPageCount; ++n) {
      markup[n] = "<T'p" + std::to_string(n) + "'>";
      table.Set(2 * n, markup[n].c_str());
      table.Set(2 * n + 1, "");
    }
  }
  SubstituteStringEntries table;
  std::string markup[kSplashPageCount];
};

TEST_F(SplashTextTest, TheFirstPageIsCentredAtTheFirstDrawAndOnlyThenScrolls) {
  SubstituteStringEntries table(5);
  // Ten lines of 12 pixels: a page 120 high.
  table.Set(0, "<VC<T'a'><T'b'><T'c'><T'd'><T'e'>");
  table.Set(1, "<T'f'><T'g'><T'h'><T'i'><T'j'>>");
  ASSERT_EQ(Splash_Initialize(), 1);
  for (int i = 0; i < 5; ++i) Splash_ScrollText();
  const auto first = Draw();
  ASSERT_EQ(notation.drawn.size(), 10u);
  EXPECT_EQ(first.text, u"a");
  EXPECT_EQ(first.y - MFSMeasuringDouble::AscentOf(12), kTop + 40) << "the page's top is 40 below the area's top";
  Splash_ScrollText();
  EXPECT_EQ(Draw().y, first.y - 1);
}

TEST_F(SplashTextTest, PagesFollowInOrderFromBelowAndPageZeroComesBack) {
  NumberedPages pages;
  ASSERT_EQ(Splash_Initialize(), 1);
  EXPECT_EQ(Splash_IsShowing(), 1);
  EXPECT_EQ(Draw().text, u"p0");
  std::u16string current = u"p0";
  for (int32_t n : {1, 2, 3, 4, 5, 0, 1}) {
    // The draw that lets a page go shows it a last time; the next draw shows the next page
    // just below the area.
    MFSMeasuringDouble::DrawnText next;
    for (int step = 0; step < 1000; ++step) {
      Draw();
      next = Draw();
      if (!next.text.empty() && next.text != current) break;
      Splash_ScrollText();
    }
    EXPECT_EQ(next.text, u"p" + std::u16string(1, static_cast<char16_t>(u'0' + n)));
    EXPECT_EQ(next.y, kBottom + 1) << n;
    current = next.text;
  }
}

TEST_F(SplashTextTest, AlignmentPlacesThePageAcrossTheArea) {
  SubstituteStringEntries table(5);
  struct Case {
    const char* markup;
    int32_t x;
  };
  // "abcd" is 24 pixels wide.
  for (const Case& c : {Case{"<VL<T'abcd'>>", kLeft}, Case{"<VC<T'abcd'>>", (kLeft + kRight - 24) / 2},
                        Case{"<VR<T'abcd'>>", kRight - 24}}) {
    table.Set(0, c.markup);
    table.Set(1, "");
    ASSERT_EQ(Splash_Initialize(), 1);
    EXPECT_EQ(Draw().x, c.x) << c.markup;
    Splash_Terminate();
  }
}

TEST_F(SplashTextTest, AnUnreadablePageIsAbsentAndParametersBuildTheirNodes) {
  {
    SubstituteStringEntries table(5);
    table.Set(0, "<T'unclosed");
    table.Set(1, "");
    EXPECT_EQ(Splash_Initialize(), 0);
    EXPECT_EQ(Splash_IsShowing(), 0);
  }
  // The real title page: the build line comes from %1 and %2, %4 is an empty node.
  ASSERT_EQ(Splash_Initialize(), 1);
  Draw();
  std::u16string all;
  for (const auto& d : notation.drawn) all += d.text + u"|";
  EXPECT_NE(all.find(u"Build |3062"), std::u16string::npos) << std::string(all.begin(), all.end());

  MFS_StreamInOptions options = {SplashMFSParameterInternalizer, nullptr, 9, 0, 0};
  MemRef node = kNullMemRef;
  EXPECT_EQ(SplashMFSParameterInternalizer(&node, "4", 1, kNullMemRef, &options), 0);
  ASSERT_NE(node, kNullMemRef);
  EXPECT_EQ(MFS_Node(node)->kind, kMFSKind_Null);
  MFS_DisposeSubexpression(node);
  EXPECT_EQ(SplashMFSParameterInternalizer(&node, "7", 1, kNullMemRef, &options), kMFSStream_SyntaxError);
  EXPECT_EQ(node, kNullMemRef);
}

TEST_F(SplashTextTest, ContractsBeforeInitialisationAndTwice) {
  EXPECT_EXIT(Splash_DrawText(nullptr, 0, 1, 0, 1), ::testing::ExitedWithCode(1), "not yet initialized");
  EXPECT_EXIT(Splash_ScrollText(), ::testing::ExitedWithCode(1), "not yet initialized");
  ASSERT_EQ(Splash_Initialize(), 1);
  EXPECT_EXIT(Splash_Initialize(), ::testing::ExitedWithCode(1), "already initialized");
}

}  // namespace
