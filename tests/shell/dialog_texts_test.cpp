// The one-line prompts and the platform's own dialogs, each as it opens: every caption and
// text shows whole at the platform's font and no two controls cover each other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "port/core_dialogs.h"
#include "shell/name_prompts.h"
#include "support/layout_faults.h"

namespace {

// Opens a table of dialogs one at a time and expects Test_LayoutFaults to return an empty list for
// each. The table holds functions that build the dialogs, so each dialog is made only when its
// turn comes and destroyed before the next. Variants whose arguments change the controls, such as
// progress with and without Cancel, have rows of their own.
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
    // show() returns at once, unlike a modal run, and Qt activates the layout on showing, so real
    // geometry is measured.
    dialog->show();
    // EXPECT lets the loop go on after a fault, and the name tells which dialog had it.
    EXPECT_THAT(Test_LayoutFaults(dialog.get()), ::testing::IsEmpty()) << c.name;
  }
}

}  // namespace
