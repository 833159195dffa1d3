// The notation edit bar: its seventeen picture buttons in four groups and the symbol button, and the Symbol
// button that sends its command on the press while the others send theirs on the release.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <set>
#include <vector>

#include "port/front_end/front_end_app.h"
#include "shell/bars/mfs_edit_bar.h"
#include "support/core_fixture.h"

namespace {

// Takes the place of the front-end app while a bar is tested: every command id the bar sends is
// added to ids, in the order sent, and nothing is carried out.
class Recorder : public Win_FrontEndApp {
 public:
  bool DefaultMenuBuilt() const override { return true; }
  bool OnMenuCommand(uint32_t id) override {
    ids.push_back(id);
    return true;
  }
  std::vector<uint32_t> ids;
};

TEST(MfsEditBarTest, SeventeenPictureButtonsAndFourSeparators) {
  std::set<int32_t> loaded;
  // The pictures are asked for while the bar is constructed, so the loader must be set before
  // that. It refers to the local set and is taken out again right after.
  CImageListToolBar::Debug_SetIconLoader([&](int32_t id, QSize size) {
    loaded.insert(id);
    QPixmap picture(size);
    picture.fill(Qt::gray);
    return picture;
  });
  CMfsEditBar bar;
  CImageListToolBar::Debug_SetIconLoader(nullptr);
  EXPECT_EQ(bar.windowTitle(), QStringLiteral("Symbolic Notation"));
  ASSERT_EQ(bar.GetButtonCount(), 21);
  int separators = 0;
  std::set<int32_t> images;
  // Items count buttons and separators alike, and a separator has item id 0: 21 items less 4
  // separators leaves 17 buttons. As a set drops duplicates, 17 images also means that no two
  // buttons share one.
  for (int32_t i = 0; i < bar.GetButtonCount(); ++i) {
    if (bar.GetItemID(i) == 0) ++separators;
    else images.insert(bar.GetButtonImage(i));
  }
  EXPECT_EQ(separators, 4);
  EXPECT_EQ(images.size(), 17u);
  std::set<int32_t> expected;
  // Two runs of 17 ids each; comparing whole sets fails on a missing id as well as on an extra
  // one.
  for (int32_t id = 1510; id <= 1526; ++id) expected.insert(id);
  for (int32_t id = 1590; id <= 1606; ++id) expected.insert(id);
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(bar.GetItemID(16), 32815u) << "degrees comes before pi";
  EXPECT_EQ(bar.GetItemID(19), 0u) << "the symbol choice stands apart";
  EXPECT_EQ(bar.ButtonSize(), QSize(31, 30));
  EXPECT_EQ(bar.ImageSize(), QSize(24, 24));
}

TEST(MfsEditBarTest, SymbolSendsItsCommandOnThePressOthersOnTheRelease) {
  Recorder frame;
  Win_FrontEndApp* previous = Win_GetFrontEndApp();
  Win_SetFrontEndApp(&frame);
  CMfsEditBar bar;
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QToolButton* symbol = bar.SymbolButton();
  ASSERT_NE(symbol, nullptr);
  QTest::mousePress(symbol, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.ids, std::vector<uint32_t>{32819}) << "sent while the button is held";
  QTest::mouseRelease(symbol, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.ids.size(), 1u) << "and not again on release";

  // Emptied so that the second half sees only what the fraction button sends.
  frame.ids.clear();
  QToolButton* fraction = bar.GetButtonWidget(bar.CommandToIndex(32804));
  ASSERT_NE(fraction, nullptr);
  QTest::mousePress(fraction, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame.ids.empty()) << "a plain button waits for the release";
  QTest::mouseRelease(fraction, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.ids, std::vector<uint32_t>{32804});
  // The recorder is a local of this test, so the earlier app goes back before it is destroyed.
  Win_SetFrontEndApp(previous);
}

}  // namespace
