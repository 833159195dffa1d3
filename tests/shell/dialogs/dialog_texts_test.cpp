// The one-line prompts and the platform's own dialogs, each as it opens: every caption and
// text shows whole at the platform's font and no two controls cover each other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include <QLabel>
#include <QPushButton>

#include "port/dialogs/core_dialogs.h"
#include "porvane/os/os_strings.h"
#include "shell/dialogs/name_prompt_dialogs.h"
#include "support/core_fixture.h"
#include "support/layout_faults.h"

namespace {

TEST(DialogTextsTest, PromptsAndPlatformDialogsShowTheirTextsWhole) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
  } cases[] = {
      {"tool name", [] { return std::make_unique<CNameDialog>(); }},
      {"custom transform name", [] { return std::make_unique<CCustToolDialog>(); }},
      {"lesson access code", [] { return std::make_unique<CTarveskDialog>(0, QStringLiteral("abc"), 8, 0); }},
      {"collection access key", [] { return std::make_unique<CTarveskDialog>(1, QString(), 8, 0); }},
      {"progress with Cancel", [] { return std::make_unique<DelayDialog>(QStringLiteral("Saving"), 100, true, nullptr); }},
      {"bare progress", [] { return std::make_unique<DelayDialog>(QStringLiteral("Saving"), 0, false, nullptr); }},
      {"error",
       [] {
         return std::make_unique<ErrorDialog>(
             nullptr, QStringLiteral("Problem"),
             QStringLiteral("The document could not be read: its pages end before the last object they name."), 0,
             0);
       }},
      {"assertion warning", [] { return std::make_unique<CAssertDlg>(true, "Sketch_Thing() went wrong", nullptr); }},
      {"allocation failure control", [] { return std::make_unique<CMemFailDialog>(nullptr); }},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<QDialog> dialog = c.make();
    dialog->show();
    EXPECT_THAT(Test_LayoutFaults(dialog.get()), ::testing::IsEmpty()) << c.name;
  }
}

QString ErrorText(uint16_t entry) {
  char16_t text[1024] = {};
  OS_GetStringAsUTF16(9, entry, text, 1024);
  return QString::fromUtf16(text);
}

// The core's messages as a person meets them: reports in the error dialog, questions in the
// plain box. Each fits its text: nothing cut, no empty band under a short text, and the text
// at the margin, with no room kept for an icon.
class MessageBoxesTest : public CoreTest {};

TEST_F(MessageBoxesTest, EachFitsItsTextWithNoEmptyBandAndNoRoomForAnIcon) {
  const struct {
    uint16_t title, text;  // entries of the core's error texts
    int32_t buttons;       // 0 for the error dialog, else the question's buttons
  } cases[] = {
      {135, 136, 0},  // Help Not Found: two lines
      {92, 93, 0},    // Document Notice: four lines
      {84, 85, 0},    // Document Problem
      {4, 5, 0},      // Custom Tool
      {68, 72, 0},    // Download Problem: "That server is unavailable." alone
      {8, 9, 4 | 8},  // a question, Yes and No
      {64, 65, 4 | 8 | 2},
      {6, 7, 1},
      {6, 7, 1 | 2},
  };
  for (const auto& c : cases) {
    const QString title = ErrorText(c.title), text = ErrorText(c.text);
    SCOPED_TRACE(text.toStdString());
    std::unique_ptr<Win_TemplateDialog> box;
    if (c.buttons == 0)
      box = std::make_unique<ErrorDialog>(nullptr, title, text, 1, 0);
    else
      box = std::make_unique<Win_PlainMessageBox>(nullptr, title, text, c.buttons);
    box->show();
    EXPECT_THAT(Test_LayoutFaults(box.get()), ::testing::IsEmpty());
    EXPECT_THAT(Test_EmptyBands(box.get()), ::testing::IsEmpty());
    const QLabel* shown = nullptr;
    for (const QLabel* label : box->findChildren<QLabel*>())
      if (label->text() == text) shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->x(), box->MapDialogRect(7, 7, 0, 0).left()) << "the text starts at the margin";
    int buttons = 0;
    for (const QPushButton* button : box->findChildren<QPushButton*>()) buttons += button->isVisible();
    EXPECT_EQ(buttons, c.buttons == 0 ? 1 : __builtin_popcount(c.buttons));
  }
}

}  // namespace
