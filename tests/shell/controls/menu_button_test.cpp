// The menu button: the ids of its own menu, the command it sends without items, the plain
// mnemonic letter, the arrow's place and looks, and the focused and disabled faces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <array>
#include <utility>
#include <vector>

#include "port/dialogs/dialog_template.h"
#include "port/system/port_seams.h"
#include "shell/dialogs/back_click.h"
#include "shell/controls/menu_button.h"
#include "support/test_reports.h"

namespace {

constexpr int32_t kOwnMenuButton = 1300;
constexpr int32_t kParentMenuButton = 1248;
// The second label starts with a small letter on purpose: the mnemonic test expects the capital T
// from it.
constexpr std::array kControls = {
    Win_TemplateControl{kOwnMenuButton, Win_ControlKind::PushButton, u"&Colour", 7, 7, 60, 14},
    Win_TemplateControl{kParentMenuButton, Win_ControlKind::PushButton, u"&tint", 7, 25, 60, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 80, 25, 40, 14},
};
constexpr Win_DialogTemplate kTemplate{951, u"Menu Buttons", 130, 46, kControls};

// Records each click notification before handing it to the base class, so a test can read which
// ids reached the dialog and in what order.
class CommandDialog : public Win_TemplateDialog {
 public:
  CommandDialog() : Win_TemplateDialog(kTemplate, nullptr) {}
  bool OnCommand(int32_t id, int32_t code) override {
    if (code == kWinBN_Clicked) commands.emplace_back(id, code);  // focus changes are not counted
    return Win_TemplateDialog::OnCommand(id, code);
  }
  std::vector<std::pair<int32_t, int32_t>> commands;
};

class MenuButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands in for running the menu, so no popup blocks the test. It notes every entry and
    // returns the one whose text equals choose, or null when none matches, which the button sees
    // as a dismissed menu.
    previous_ = Port_SetMenuExecHandler([this](QMenu* menu, const QPoint&) -> QAction* {
      // Sampled here because the flag is expected to be true only while the menu is up; after the
      // click the test finds it false again.
      menuOpenDuringExec = gComboListOpen;
      shown.clear();
      QAction* pick = nullptr;
      for (QAction* action : menu->actions()) {
        shown.push_back({action->isSeparator() ? QString("-") : action->text(),
                         action->isSeparator() ? -1 : action->data().toInt(), action->isEnabled()});
        if (!action->isSeparator() && action->text() == choose) pick = action;
      }
      ++menus;
      return pick;
    });
    own = new CMenuButton(0, &dialog);
    ASSERT_TRUE(own->AttachDlgItem(dialog.controlById(kOwnMenuButton)));
    own->m_itemTexts = {"A", "-", "B"};
    // Ids count up from here by position in m_itemTexts: A gets 1000, the separator uses up 1001
    // and B gets 1002.
    own->m_firstItemId = 1000;
    parentAsks = new CMenuButton(1, &dialog);
    ASSERT_TRUE(parentAsks->AttachDlgItem(dialog.controlById(kParentMenuButton)));
  }
  // The installed handler captures this fixture, so the previous one must be back before the
  // fixture is destroyed.
  void TearDown() override { Port_SetMenuExecHandler(std::move(previous_)); }

  struct Shown {
    QString text;
    int32_t id;
    bool enabled;
  };
  CommandDialog dialog;
  CMenuButton* own = nullptr;
  CMenuButton* parentAsks = nullptr;
  QString choose;
  std::vector<Shown> shown;
  int menus = 0;
  bool menuOpenDuringExec = false;

 private:
  Port_MenuExecHandler previous_;
};

TEST_F(MenuButtonTest, ItemMenuCountsSeparatorsInItsIdsAndSendsTheChoice) {
  EXPECT_EQ(dialog.controlById(kOwnMenuButton), own) << "the button takes the template control's place";
  choose = "B";
  QTest::mouseClick(own, Qt::LeftButton);
  ASSERT_EQ(menus, 1);
  // Five entries from three texts: the disabled title and a separator come first, then A, the
  // separator and B.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].text, "&Colour") << "the title item";
  EXPECT_FALSE(shown[0].enabled);
  EXPECT_EQ(shown[1].text, "-");
  EXPECT_EQ(shown[2].id, 1000);
  EXPECT_EQ(shown[3].text, "-");
  EXPECT_EQ(shown[4].id, 1002);
  EXPECT_TRUE(menuOpenDuringExec);
  EXPECT_FALSE(gComboListOpen);
  ASSERT_EQ(dialog.commands.size(), 1u) << "the press never becomes a click of the button";
  EXPECT_EQ(dialog.commands[0], std::make_pair(1002, kWinBN_Clicked));

  choose.clear();  // dismissed: nothing is sent
  QTest::mouseClick(own, Qt::LeftButton);
  EXPECT_EQ(dialog.commands.size(), 1u);
}

TEST_F(MenuButtonTest, ButtonWithoutItemsAsksItsParentWithItsIdPlus2000) {
  QTest::mouseClick(parentAsks, Qt::LeftButton);
  // The handler never ran: with no item texts the button opens no menu itself and sends 1248 +
  // 2000 = 3248 instead.
  EXPECT_EQ(menus, 0);
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].first, 3248);

  int32_t sent = 0;
  // With commandTarget set, the function receives the same computed id.
  parentAsks->commandTarget = [&sent](int32_t id) { sent = id; };
  QTest::mouseClick(parentAsks, Qt::LeftButton);
  EXPECT_EQ(sent, 3248);
}

TEST_F(MenuButtonTest, PlainMnemonicLetterReleasedOpensTheMenu) {
  EXPECT_EQ(parentAsks->Mnemonic(), u'T');
  EXPECT_EQ(own->Mnemonic(), u'C');
  dialog.show();
  // The key events below depend on the focus, so the dialog has to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  own->setFocus();
  // X is not the mnemonic of "&Colour", so the count stays at zero; C and then Space each open the
  // menu once.
  QTest::keyClick(own, Qt::Key_X);
  EXPECT_EQ(menus, 0);
  QTest::keyClick(own, Qt::Key_C);
  EXPECT_EQ(menus, 1);
  QTest::keyClick(own, Qt::Key_Space);
  EXPECT_EQ(menus, 2);
  parentAsks->setFocus();
  QTest::keyClick(parentAsks, Qt::Key_T);
  // One command in total also shows that the two menus opened above sent nothing, since choose was
  // empty and both ended without a pick.
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].first, 3248);
}

class MenuButtonLookTest : public ::testing::Test {
 protected:
  static QImage Drawn(CMenuButton& button, QSize size, uint32_t state) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Magenta is a colour the button is not expected to use, so any pixel left unpainted stands
    // out in the comparisons.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    Win_DrawItem item;
    item.dc = &painter;
    item.rect = QRect(QPoint(0, 0), size);
    item.itemState = state;
    button.DrawItem(item);
    return image;
  }
};

TEST_F(MenuButtonLookTest, ArrowSitsAtTheRightOrCentredInANarrowButton) {
  CMenuButton button;
  // The arrow's top row runs from x - 15 to x - 7 at y = 8, its tip at (x - 11, 12).
  const QImage wide = Drawn(button, QSize(60, 20), 0);
  EXPECT_EQ(wide.pixelColor(60 - 11, 9), QColor(Qt::black));
  // One row below the tip at y = 12, so the face colour shows again.
  EXPECT_EQ(wide.pixelColor(60 - 11, 13), QApplication::palette().color(QPalette::Button));
  // Below a width of 22 the arrow's reference x moves right by half the shortfall. For 15 that is
  // 15 + 7 / 2 = 18, so the top row runs from 3 to 11 and the tip sits at 7, the middle column.
  const int32_t x = 15 + (22 - 15) / 2;
  const QImage narrow = Drawn(button, QSize(15, 20), 0);
  EXPECT_EQ(narrow.pixelColor(x - 11, 9), QColor(Qt::black));
  EXPECT_EQ(narrow.pixelColor(x - 14, 8), QColor(Qt::black));

  // Turning the arrow off still leaves one drawn, in the disabled text colour.
  button.SetArrow(false);
  const QImage grey = Drawn(button, QSize(60, 20), 0);
  EXPECT_EQ(grey.pixelColor(60 - 14, 8), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(grey.pixelColor(60 - 8, 9), QColor(Qt::white)) << "the white copy one pixel down and right";
}

TEST_F(MenuButtonLookTest, FocusAddsABlackOutlineAndADottedRectangle) {
  CMenuButton button;
  const QColor face = QApplication::palette().color(QPalette::Button);
  const QImage plain = Drawn(button, QSize(60, 30), 0);
  // Without the focus the outermost column keeps the face colour and the frame starts one pixel
  // in; the focus turns that outer column black on both sides.
  EXPECT_EQ(plain.pixelColor(0, 15), face);
  EXPECT_EQ(plain.pixelColor(1, 15), QApplication::palette().color(QPalette::Light)) << "the raised frame";
  const QImage focused = Drawn(button, QSize(60, 30), kODS_Focus);
  EXPECT_EQ(focused.pixelColor(0, 15), QColor(Qt::black));
  EXPECT_EQ(focused.pixelColor(59, 15), QColor(Qt::black));
  int dots = 0;
  // Counts black pixels down column 4 over the 22 rows from 4 to 25. A solid line would give 22
  // and no rectangle 0, so a count strictly between 4 and 22 means a dotted one.
  for (int y = 4; y < 26; ++y) dots += focused.pixelColor(4, y) == QColor(Qt::black);
  EXPECT_GT(dots, 4);
  EXPECT_LT(dots, 22) << "dotted, not solid";
}

TEST_F(MenuButtonLookTest, DrawingForAMenuWarnsAndDrawsAllTheSame) {
  CMenuButton button;
  QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  Win_DrawItem item;
  item.ctlType = Win_OwnerDrawType::Menu;
  item.dc = &painter;
  item.rect = image.rect();
  button.DrawItem(item);
  painter.end();
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "CMenuButton::DrawItem called for a menu, not a window.");
  // The face colour in place of the magenta fill proves that drawing went on after the report; the
  // point lies clear of both the frame and the arrow.
  EXPECT_EQ(image.pixelColor(20, 3), QApplication::palette().color(QPalette::Button));
}

}  // namespace
